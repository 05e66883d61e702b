// Random byte strings and random layer settings through every effect: nothing may crash or
// read out of bounds (the sanitizer build runs this too), an empty text writes nothing, and
// the output's braces are the effect's own, closed before the next one opens.

#include "effects/subtitle/ISubManager.h"

#include <QRandomGenerator>
#include <QtTest>

extern "C" ISubManager *GetSubManager(int kind);

class tst_SubtitleRandomText : public QObject
{
    Q_OBJECT

private slots:
    void randomBytesThroughEveryEffect();
};

namespace {

// Accepts only brace groups that never nest and are all closed. For example, "{a}b{c}" passes,
// while "{{}", "}" and "{" fail.
bool bracesBalanced(const QByteArray &text)
{
    bool open = false;
    for (const char c : text) {
        if (c == '{') {
            if (open)
                return false;
            open = true;
        } else if (c == '}') {
            if (!open)
                return false;
            open = false;
        }
    }
    return !open;
}

} // namespace

void tst_SubtitleRandomText::randomBytesThroughEveryEffect()
{
    // A fixed seed makes every run draw the same 10000 cases, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    ISubManager *manager = GetSubManager(0);
    const uint32_t alignments[] = {1, 2, 3, 5, 6, 7, 9, 10, 11};
    QList<QByteArray> names;
    for (int i = 0; i < manager->GetEffectCount(); ++i)
        names.append(manager->GetEffectName(i));

    for (int round = 0; round < 10000; ++round) {
        // The length is 0 to 40. Bytes are 1 to 255, with no NUL, so constData() ends exactly at
        // the text's end.
        QByteArray text(random.bounded(41), Qt::Uninitialized);
        for (char &c : text)
            c = static_cast<char>(random.bounded(1, 256));
        // bounded(1, 4) yields 1, 2 or 3, the three using types.
        const int usingType = random.bounded(1, 4);
        const bool combined = random.bounded(2);
        const quint64 duration = random.bounded(20001);
        const quint64 start = random.bounded(25001);
        const quint64 end = random.bounded(25001);
        // The angle lies in [-1000, 1000), well past a full turn either way.
        const double angle = random.bounded(2000.0) - 1000;
        const uint32_t alignment = alignments[random.bounded(9)];
        const double posX = random.bounded(1.0), posY = random.bounded(1.0);
        const double rectW = random.bounded(1.0), rectH = random.bounded(1.0);
        // Rates from -5 to 120 include zero and negative frame rates.
        const int rate = random.bounded(-5, 121);

        for (const QByteArray &name : names) {
            ISubEff *effect = manager->CreateEffect(name.constData(),
                                                    static_cast<SubtitleEffect::EffectUsingType>(usingType));
            QVERIFY(effect);
            effect->SetPosition(posX, posY);
            effect->SetAngle(angle);
            effect->SetTextRectWH(rectW, rectH);
            effect->SetAlignment(alignment);
            effect->SetFrameRate(rate, 1);
            effect->SetDuration(duration);
            effect->SetMotionTime(start, end);
            effect->SetIsCombined(combined);
            if (combined)
                effect->SetTransitionDuration(usingType == 2 ? 0 : duration / 3, usingType == 1 ? 0 : duration / 4);
            const char *out = effect->ProcessString(text.constData());
            // The clock effects produce their own text, so they may write output even for an empty
            // string.
            const bool clock = name.startsWith("Timing") || name.startsWith("Count Down");
            if (text.isEmpty() && !clock)
                QVERIFY2(!out, name.constData());
            if (out) {
                const QByteArray bytes(out);
                QVERIFY2(!bytes.isEmpty(), name.constData());
                QVERIFY2(bracesBalanced(bytes), qPrintable(QString::fromLatin1(name + ": " + bytes.toHex())));
            }
            // Both results are ignored: these calls are exercised only so that a crash or
            // out-of-bounds read would show.
            effect->GetProperTime();
            effect->GetNormalAssTypeString(text.constData());
            manager->DestroyEffect(effect);
        }
    }
}

QTEST_GUILESS_MAIN(tst_SubtitleRandomText)
#include "tst_subtitlerandomtext.moc"
