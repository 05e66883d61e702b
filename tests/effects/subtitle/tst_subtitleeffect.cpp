// The effect object: settings and their conversions, the timing rules, the text conversion,
// the normal text, the proper time, the faults the engine guards against, and numbers that
// keep their decimal points whatever the process locale.

#include "effects/subtitle/CSubtitleEffect.h"
#include "effects/subtitle/ISubManager.h"

#include <QtTest>

#include <clocale>
#include <memory>

// Drives subtitle effects through the manager that GetSubManager(0) returns and checks their
// settings, timing and generated ASS text with Qt Test. Each test creates an effect by name, and
// sometimes by using type, through a smart pointer whose deleter hands the object back to that
// same manager. It then sets resolution, duration, motion time or named parameters, calls
// ProcessString or a getter, and compares the numbers or bytes that come back. Some results depend
// on state left by an earlier ProcessString call on the same object, so several tests use a fresh
// effect for each output they compare.
extern "C" ISubManager *GetSubManager(int kind);

namespace {

// Returns each effect to the manager that created it instead of deleting it here, so creation and
// destruction stay on the same side.
struct EffectDeleter
{
    void operator()(ISubEff *e) const { GetSubManager(0)->DestroyEffect(e); }
};
// The static_cast in create relies on every name the manager accepts yielding a CSubtitleEffect.
typedef std::unique_ptr<CSubtitleEffect, EffectDeleter> Effect;

// The default using type 3 is the one most tests run with; headHandOver passes 1 and 2 to get the
// head and tail outputs separately.
Effect create(const char *name, int usingType = 3)
{
    return Effect(static_cast<CSubtitleEffect *>(
        GetSubManager(0)->CreateEffect(name, static_cast<SubtitleEffect::EffectUsingType>(usingType))));
}

// Every decimal number of an ASS text.
QList<qulonglong> numbers(const QByteArray &text)
{
    QList<qulonglong> result;
    QByteArray digits;
    // The appended space ends the text with a non-digit, so a number at the very end is still
    // flushed into the result.
    for (const char c : text + ' ') {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.isEmpty()) {
            result.append(digits.toULongLong());
            digits.clear();
        }
    }
    return result;
}

} // namespace

class tst_SubtitleEffect : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndParameters();
    void colours();
    void outline();
    void alignment_data();
    void alignment();
    void frameRate_data();
    void frameRate();
    void durationClampsTransitions();
    void checkTime_data();
    void checkTime();
    void checkTimeWithoutDuration();
    void motionStartBeyondDuration_data();
    void motionStartBeyondDuration();
    void textConversion();
    void normalText();
    void userTextNeverActsAsTags();
    void properTime_data();
    void properTime();
    void transitionDuration();
    void angleReduction_data();
    void angleReduction();
    void beatWithoutPeriod_data();
    void beatWithoutPeriod();
    void headHandOver();
    void perCharacterSpread();
    void numbersUnderGermanLocale();
};

void tst_SubtitleEffect::defaultsAndParameters()
{
    Effect e = create("Flash");
    // The first three indices hold the defaults 0.7, 0.7 and 0.4; the name "Offset" maps to index
    // 2.
    QCOMPARE(e->GetParam(0), 0.7);
    QCOMPARE(e->GetParam(1), 0.7);
    QCOMPARE(e->GetParam(2), 0.4);
    // -65535 is what comes back for an unknown name, a null name and a negative index alike, and a
    // failed SetParam returns false.
    QCOMPARE(e->GetParam("Speed"), -65535.0);
    QCOMPARE(e->GetParam(static_cast<const char *>(nullptr)), -65535.0);
    QCOMPARE(e->GetParam(-1), -65535.0);
    QVERIFY(!e->SetParam("Speed", 1));
    QVERIFY(!e->SetParam(3, 1));
    QVERIFY(e->SetParam("Offset", 7)); // no range check
    QCOMPARE(e->GetParam("Offset"), 7.0);
    QCOMPARE(e->GetParamIndex("Offset"), 2);

    uint32_t x, y;
    e->GetResXY(x, y);
    QCOMPARE(x, 384u);
    QCOMPARE(y, 288u);
    e->GetCanvasWH(x, y);
    QCOMPARE(x, 1280u);
    QCOMPARE(y, 720u);
    e->GetScale(x, y);
    QCOMPARE(x, 100u);
    QCOMPARE(y, 100u);
    QCOMPARE(e->GetFontSize(), 20u);
    QCOMPARE(e->GetAlignment(), 10u);
    QCOMPARE(e->GetDuration(), 5000ull);
    QCOMPARE(e->GetOutlineSize(), 1.0);
    QCOMPARE(e->frameDuration(), 42);
    QVERIFY(e->GetAlignmentEnable());
    QVERIFY(!create("Arcuate")->GetAlignmentEnable());
    QVERIFY(!create("Bounce")->GetAlignmentEnable());
}

void tst_SubtitleEffect::colours()
{
    Effect e = create("Normal");
    // Each input's low three bytes come back reversed, and its top byte comes back inverted: 0xFF
    // gives alpha 0, 0x80 gives 0x7F, 0x00 gives 0xFF and 0x7F gives 0x80.
    QVERIFY(e->SetColor(0xFF112233, 0x80112233, 0x00ABCDEF, 0x7F000001));
    uint32_t c1, c2, c3, c4;
    e->GetColor(c1, c2, c3, c4);
    QCOMPARE(c1, 0x00332211u);
    QCOMPARE(c2, 0x00332211u);
    QCOMPARE(c3, 0x00EFCDABu);
    QCOMPARE(c4, 0x00010000u);
    QCOMPARE(e->alpha(0), 0u);
    QCOMPARE(e->alpha(1), 0x7Fu);
    QCOMPARE(e->alpha(2), 0xFFu);
    QCOMPARE(e->alpha(3), 0x80u);
}

void tst_SubtitleEffect::outline()
{
    Effect e = create("Normal");
    e->SetColor(0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000);
    QCOMPARE(e->alpha(2), 0u);
    // A zero outline is accepted but reads back as 0.5, and it forces the outline alpha to fully
    // transparent.
    QVERIFY(e->SetOutlineSize(0));
    QCOMPARE(e->alpha(2), 255u);
    QCOMPARE(e->GetOutlineSize(), 0.5);
    // Without an outline the outline colour stays transparent whatever colour is set.
    e->SetColor(0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000);
    QCOMPARE(e->alpha(2), 255u);
    // A non-zero size is stored as given.
    e->SetOutlineSize(2.5);
    QCOMPARE(e->GetOutlineSize(), 2.5);
}

void tst_SubtitleEffect::alignment_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("accepted");
    // Codes 4, 8 and 12 are rejected as well as 0 and the maximum, so the accepted set is not a
    // contiguous range.
    for (uint code : {1u, 2u, 3u, 5u, 6u, 7u, 9u, 10u, 11u})
        QTest::addRow("%u", code) << code << true;
    for (uint code : {0u, 4u, 8u, 12u, 0xFFFFFFFFu})
        QTest::addRow("%u", code) << code << false;
}

void tst_SubtitleEffect::alignment()
{
    QFETCH(uint, code);
    QFETCH(bool, accepted);
    Effect e = create("Normal");
    // Setting 6 first shows that a rejected code leaves the previous alignment unchanged instead
    // of resetting it.
    QVERIFY(e->SetAlignment(6));
    QCOMPARE(e->SetAlignment(code), accepted);
    QCOMPARE(e->GetAlignment(), accepted ? code : 6u);
}

void tst_SubtitleEffect::frameRate_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("frame");
    QTest::newRow("25") << 25 << 1 << 42;
    QTest::newRow("NTSC") << 30000 << 1001 << 35;
    QTest::newRow("60") << 60 << 1 << 18;
    // A non-positive numerator or a zero denominator is ignored, so the frame length stays at the
    // default 42 ms.
    QTest::newRow("negative numerator") << -1 << 1 << 42;
    QTest::newRow("zero numerator") << 0 << 1 << 42;
    QTest::newRow("zero over zero") << 0 << 0 << 42;
}

void tst_SubtitleEffect::frameRate()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, frame);
    Effect e = create("Brake");
    e->SetFrameRate(numerator, denominator);
    QCOMPARE(e->frameDuration(), frame);
}

void tst_SubtitleEffect::durationClampsTransitions()
{
    Effect e = create("Flash");
    QVERIFY(e->SetTransitionDuration(700, 700));
    QVERIFY(e->SetDuration(500));
    // With enter and exit at 700 each and duration 500, enter is cut to the full 500 and exit to
    // the 0 that remains.
    QCOMPARE(e->enterDuration(), 500ull);
    QCOMPARE(e->exitDuration(), 0ull);
    QVERIFY(e->SetTransitionDuration(300, 700));
    // After 300 and 700 are set again, exit gets what is left of the duration, 500 - 300 = 200.
    e->FixEnterDurAndExitDur();
    QCOMPARE(e->enterDuration(), 300ull);
    QCOMPARE(e->exitDuration(), 200ull);
}

void tst_SubtitleEffect::checkTime_data()
{
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<qulonglong>("duration");
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("end");
    // Enter Duration is in seconds: 2.0 means 2000 ms, which exceeds a 1000 ms span and is cut to
    // 999 so that exit keeps 1 ms.
    QTest::addColumn<double>("enterParam"); // -1: left at the default
    QTest::addColumn<qulonglong>("enter");
    QTest::addColumn<qulonglong>("exit");
    QTest::newRow("defaults") << QByteArray("Flash") << 5000ull << 0ull << 5000ull << -1.0 << 700ull << 700ull;
    QTest::newRow("enter beyond duration") << QByteArray("Flash") << 1000ull << 0ull << 1000ull << 2.0 << 999ull
                                           << 1ull;
    // 0.6 s gives enter 600, and the default 700 ms exit is shortened to the remaining 1000 - 600
    // = 400.
    QTest::newRow("exit shortened") << QByteArray("Flash") << 1000ull << 0ull << 1000ull << 0.6 << 600ull << 400ull;
    // Starting at 500 leaves a 500 ms span, so enter gets 499 and exit gets 1.
    QTest::newRow("late start") << QByteArray("Flash") << 1000ull << 500ull << 1000ull << -1.0 << 499ull << 1ull;
    QTest::newRow("motion duration sets both") << QByteArray("Bounce") << 5000ull << 0ull << 5000ull << -1.0
                                               << 2000ull << 2000ull;
    // An enter of zero is raised to 1 ms, and the exit keeps its default.
    QTest::newRow("zero enter becomes 1") << QByteArray("Flash") << 5000ull << 0ull << 5000ull << 0.0 << 1ull
                                          << 700ull;
}

void tst_SubtitleEffect::checkTime()
{
    QFETCH(QByteArray, effect);
    QFETCH(qulonglong, duration);
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, end);
    QFETCH(double, enterParam);
    QFETCH(qulonglong, enter);
    QFETCH(qulonglong, exit);
    Effect e = create(effect.constData());
    e->SetDuration(duration);
    e->SetMotionTime(start, end);
    if (enterParam >= 0)
        e->SetParam("Enter Duration", enterParam);
    // Both arguments are -1 in every row; only the stored duration, motion time and parameters
    // decide the result.
    e->CheckTime(-1, -1);
    QCOMPARE(e->enterDuration(), enter);
    QCOMPARE(e->exitDuration(), exit);
}

void tst_SubtitleEffect::checkTimeWithoutDuration()
{
    Effect e = create("Flash");
    e->SetDuration(0);
    e->SetMotionTime(10, 20);
    e->SetTransitionDuration(5, 5);
    e->CheckTime(-1, -1);
    // The outputs start at 1 so that the zeros prove GetMotionTime wrote them.
    uint64_t start = 1, end = 1;
    e->GetMotionTime(start, end);
    QCOMPARE(start, 0ull);
    QCOMPARE(end, 0ull);
    QCOMPARE(e->enterDuration(), 0ull);
    QCOMPARE(e->exitDuration(), 0ull);
    // The catch time came from the start and the enter duration left before.
    QCOMPARE(e->catchTime(), 15ull);
}

void tst_SubtitleEffect::motionStartBeyondDuration_data()
{
    QTest::addColumn<QByteArray>("effect");
    for (const char *name : {"Brake", "Fall", "Reveal", "Push", "Left Insert", "Down Scroll", "Left Roll",
                             "Fade Slide Up", "Fade All", "Zoom In 1", "Rotate Zoom In 2", "Boom", "Grow Shrink",
                             "Beat", "Flash", "Float", "Pop Up", "Pulsate", "Fly In", "Random", "Bounce", "Eddy",
                             "Pop Up Word"})
        QTest::newRow(name) << QByteArray(name);
}

void tst_SubtitleEffect::motionStartBeyondDuration()
{
    // A start at or past the layer's end is brought inside it: no time of the output may
    // leave the layer by more than the head frame (a wrapped time has 20 digits).
    QFETCH(QByteArray, effect);
    // Each of the three using types is run, because head-only and tail-only output follow separate
    // paths.
    for (const int usingType : {1, 2, 3}) {
        Effect e = create(effect.constData(), usingType);
        e->SetDuration(3000);
        // A start of 8000 is past both the 3000 ms layer and the end, and the check below requires
        // it to be pulled under 3000.
        e->SetMotionTime(8000, 3000);
        e->SetIsCombined(true);
        const QByteArray out = e->ProcessString("ab");
        QVERIFY(!out.isEmpty());
        // An unsigned time that wrapped below zero would print as a huge number, so every number
        // in the output is bounded by the layer end plus one 42 ms frame.
        for (qulonglong n : numbers(out))
            QVERIFY2(n <= 3000 + 42, qPrintable(QStringLiteral("%1 in %2").arg(n).arg(QString::fromLatin1(out))));
        uint64_t start, end;
        e->GetMotionTime(start, end);
        QVERIFY(start < 3000);
    }
}

void tst_SubtitleEffect::textConversion()
{
    Effect normal = create("Normal");
    // Each of the three single-byte characters, including the tab, becomes a three-byte sequence,
    // giving 9 bytes in all.
    QCOMPARE(QByteArray(normal->ProcessString("A\tb")), QByteArray::fromHex("e08181e080a0e081a2"));
    // A two-byte character passes through unchanged; only single-byte characters are widened.
    QCOMPARE(QByteArray(normal->ProcessString("\xc3\xa9")), QByteArray("\xc3\xa9"));
    QCOMPARE(QByteArray(normal->ProcessString("\x7f")), QByteArray::fromHex("e081bf"));
    // Empty and null input both give a null result, not an empty string.
    QVERIFY(!normal->ProcessString(""));
    QVERIFY(!normal->ProcessString(nullptr));
    std::unique_ptr<std::string> converted(CSubtitleEffect::ChangeStringToSpecialUtf8("{\\}"));
    QCOMPARE(QByteArray::fromStdString(*converted), QByteArray::fromHex("e081bbe0819ce081bd"));
    QVERIFY(!CSubtitleEffect::ChangeStringToSpecialUtf8(nullptr));
    QVERIFY(!CSubtitleEffect::IsSpecialControlChar("a", 0, 1));
}

void tst_SubtitleEffect::normalText()
{
    Effect e = create("Fade All");
    e->SetPosition(0.5, 0.5);
    // The position is a fraction of the script resolution: 0.5 of the default 384 by 288 gives
    // pos(192,144), and 0.5 of 768 by 576 gives pos(384,288).
    QCOMPARE(QByteArray(e->GetNormalAssTypeString("ab")), QByteArray("{\\a10\\pos(192,144)}\xe0\x81\xa1\xe0\x81\xa2"));
    e->SetResXY(768, 576);
    e->SetAlignment(1);
    // Even empty text still yields the alignment and position tag; only a null pointer gives no
    // result.
    QCOMPARE(QByteArray(e->GetNormalAssTypeString("")), QByteArray("{\\a1\\pos(384,288)}"));
    QVERIFY(!e->GetNormalAssTypeString(nullptr));
    // Braces and backslashes of the text are written in their three-byte forms.
    QCOMPARE(QByteArray(e->GetNormalAssTypeString("{\\b1}")),
             QByteArray("{\\a1\\pos(384,288)}") + QByteArray::fromHex("e081bbe0819ce081a2e080b1e081bd"));
}

void tst_SubtitleEffect::userTextNeverActsAsTags()
{
    // Whatever the text, the effect's own braces and backslashes are all the output has.
    ISubManager *manager = GetSubManager(0);
    for (int i = 0; i < manager->GetEffectCount(); ++i) {
        const char *name = manager->GetEffectName(i);
        // Two separate objects are used because an effect carries timing state from one
        // ProcessString call to the next, which could change the tags the second call writes.
        Effect plain = create(name);
        Effect hostile = create(name);
        const QByteArray a = plain->ProcessString("abcde");
        const QByteArray b = hostile->ProcessString("{\\}\\{");
        QCOMPARE(b.count('{'), a.count('{'));
        QCOMPARE(b.count('}'), a.count('}'));
        QCOMPARE(b.count('\\'), a.count('\\'));
    }
}

void tst_SubtitleEffect::properTime_data()
{
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<qulonglong>("time");
    QTest::newRow("static style") << QByteArray("Blur") << 0ull;
    QTest::newRow("Zoom In 2") << QByteArray("Zoom In 2") << 0ull;
    // The expected times for a 0 to 5000 motion differ by effect: a static style gives 0, Flash
    // half the span, Beat and the clock effect the whole 5000, and Bounce its 2000 ms motion
    // duration.
    QTest::newRow("halved span") << QByteArray("Flash") << 2500ull;
    QTest::newRow("motion duration") << QByteArray("Beat") << 5000ull;
    QTest::newRow("motion duration, bounce") << QByteArray("Bounce") << 2000ull;
    QTest::newRow("clock: the duration") << QByteArray("Timing 2") << 5000ull;
}

void tst_SubtitleEffect::properTime()
{
    QFETCH(QByteArray, effect);
    QFETCH(qulonglong, time);
    Effect e = create(effect.constData());
    e->SetMotionTime(0, 5000);
    e->ProcessString("ab");
    QCOMPARE(e->GetProperTime(), time);
}

void tst_SubtitleEffect::transitionDuration()
{
    Effect animated = create("Flash", 1);
    // The millisecond values are stored as parameters in seconds, so 1500 reads back as 1.5.
    QVERIFY(animated->SetTransitionDuration(1500, 0));
    QCOMPARE(animated->GetParam("Enter Duration"), 1.5);
    QCOMPARE(animated->GetParam("Exit Duration"), 0.0);
    uint64_t enter = 0, exit = 7;
    animated->GetTransitionDuration(enter, exit);
    QCOMPARE(enter, 1500ull);
    QCOMPARE(exit, 0ull);

    Effect style = create("Blur");
    // A static style like Blur refuses the call, and its getter leaves the caller's values
    // untouched, as the 7s show.
    QVERIFY(!style->SetTransitionDuration(1500, 0));
    enter = exit = 7;
    style->GetTransitionDuration(enter, exit);
    QCOMPARE(enter, 7ull);
    QCOMPARE(exit, 7ull);
}

void tst_SubtitleEffect::angleReduction_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("reduced");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("360") << 360.0 << 360.0;
    // Worked values: 1000 - 720 = 280, -400 + 720 = 320 and -30 + 360 = 330; whole positive turns
    // give 360, while zero and whole negative turns give 0.
    QTest::newRow("400") << 400.0 << 40.0;
    QTest::newRow("720") << 720.0 << 360.0;
    QTest::newRow("1000") << 1000.0 << 280.0;
    QTest::newRow("-30") << -30.0 << 330.0;
    QTest::newRow("-360") << -360.0 << 0.0;
    QTest::newRow("-400") << -400.0 << 320.0;
    QTest::newRow("-720") << -720.0 << 0.0;
    QTest::newRow("-1e12") << -1e12 << 80.0;
}

void tst_SubtitleEffect::angleReduction()
{
    QFETCH(double, angle);
    QFETCH(double, reduced);
    QCOMPARE(CSubtitleEffect::normalizedAngle(angle), reduced);
    // The slides reduce the layer's angle on every call; a large negative one must end.
    Effect e = create("Left Insert");
    e->SetAngle(angle);
    e->SetTextRectWH(0.3, 0.1);
    // Large negative angles are included so that an angle reduction that never ended would hang
    // here instead of passing.
    QVERIFY(e->ProcessString("ab"));
}

void tst_SubtitleEffect::beatWithoutPeriod_data()
{
    QTest::addColumn<double>("speed");
    // From a speed of about 1.5 upwards the Beat effect produces only the plain positioned line
    // with no transforms.
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.4999999") << 1.4999999;
    QTest::newRow("2") << 2.0;
    QTest::newRow("100") << 100.0;
}

void tst_SubtitleEffect::beatWithoutPeriod()
{
    QFETCH(double, speed);
    Effect e = create("Beat");
    e->SetMotionTime(0, 5000);
    e->SetParam("Speed", speed);
    QCOMPARE(QByteArray(e->ProcessString("a")), QByteArray("{\\a10\\pos(0,0)}\xe0\x81\xa1"));
}

void tst_SubtitleEffect::headHandOver()
{
    // The catch time of one call comes from the enter duration the previous call left.
    Effect e = create("Brake");
    e->SetMotionTime(0, 5000);
    const QByteArray first = e->ProcessString("a");
    // The first call has no earlier enter duration, so its transform runs from 0 to 0.
    QVERIFY(first.contains("{\\t(0,0,\\alphaff)}"));
    const QByteArray second = e->ProcessString("a");
    // The second call uses the 700 ms default enter left by the first call.
    QVERIFY(second.contains("{\\t(700,700,\\alphaff)}\xe0\x81\xa1\n{\\alphaff\\t(700,700,\\1a0\\2a0\\3a0\\4a0)}"));
    // Head alone: one line ending with the text; tail joined: begins with a newline.
    Effect head = create("Brake", 1);
    head->SetMotionTime(0, 5000);
    const QByteArray headOut = head->ProcessString("a");
    QVERIFY(!headOut.contains('\n'));
    QVERIFY(headOut.endsWith("\xe0\x81\xa1"));
    Effect tail = create("Brake", 2);
    tail->SetMotionTime(0, 5000);
    tail->SetIsCombined(true);
    // A tail marked as combined starts with a newline so that it can be appended straight after a
    // head line.
    QVERIFY(QByteArray(tail->ProcessString("a")).startsWith("\n{\\alphaff"));
}

void tst_SubtitleEffect::perCharacterSpread()
{
    // With the whole offset the characters follow one another, each taking its share.
    Effect e = create("Fade Singly");
    e->SetMotionTime(0, 5000);
    e->SetParam("Offset", 1);
    const QByteArray out = e->ProcessString("ab");
    // d = 700 - 42 after the head frame, n = 2: lengths 329, the second character 329 later.
    QVERIFY2(out.contains("{\\alphaff\\t(42,371,\\1a0\\2a0\\3a0\\4a0)\\t(4300,4650,\\alphaff)}\xe0\x81\xa1"), out);
    QVERIFY2(out.contains("{\\alphaff\\t(371,700,\\1a0\\2a0\\3a0\\4a0)\\t(4650,5000,\\alphaff)}\xe0\x81\xa2"), out);
    // One character keeps the whole span whatever the offset.
    const QByteArray single = e->ProcessString("a");
    QVERIFY2(single.contains("\\t(42,700,") && single.contains("\\t(4300,5000,"), single);
}

void tst_SubtitleEffect::numbersUnderGermanLocale()
{
    // The old locale name is copied into a string because a later setlocale call may overwrite the
    // buffer the returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh generates it)");
    char probe[16];
    // This probe formats a number under the new locale to confirm that the decimal separator
    // really changed.
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    const QByteArray comma(probe);
    Effect narrow = create("Narrow");
    Effect blur = create("Blur");
    Effect rotate = create("Rotate Zoom In 1");
    rotate->SetAngle(30);
    const QByteArray a = narrow->ProcessString("ab");
    const QByteArray b = blur->ProcessString("ab");
    const QByteArray c = rotate->ProcessString("ab");
    // The locale is restored before any comparison, because a failing QCOMPARE returns from the
    // function and would otherwise leave German number formatting for the remaining tests.
    std::setlocale(LC_ALL, previous.c_str());
    QCOMPARE(comma, QByteArray("1,50")); // the locale is really in force
    // Decimal points must appear in the scale, blur and rotation tags even though the process
    // locale uses a comma.
    QVERIFY2(a.contains("{\\fscx100.00\\fscy100.00}") && a.contains("{\\fscx90.00\\fscy90.00}"), a);
    QVERIFY2(b.contains("{\\blur1.0}"), b);
    QVERIFY2(c.contains("\\frz330.00") && c.contains("\\frz690.00"), c);
}

// The test runs without a GUI application object, and the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_SubtitleEffect)
#include "tst_subtitleeffect.moc"
