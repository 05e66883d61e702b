// A block's head and tail text effects over the real effect engines: their timing within the
// block, the one ASS text both make of the block's text, and the managers' own bookkeeping.
#include "CodravaDouble.h"
#include "effects/subtitle/ISubEff.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QHeadTailEffectInfo.h"
#include "playback/effects/QHeadTailMediaSetting.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <QtTest>

namespace {

// In microseconds; the engines report their times in milliseconds, so 2 × kSecond comes back as
// 2000.
const qint64 kSecond = 1000000;

// The first intro/outro effect the registry makes.
QString headTailName()
{
    // Each name is tried by making its effect and destroying it at once; only a name whose
    // creation gives an object is taken.
    ISubManager* registry = GetSubManager(1);
    for (int i = 0; i < registry->GetEffectCount(); ++i) {
        const char* name = registry->GetEffectName(i);
        ISubEff* effect = registry->CreateEffect(name, SubtitleEffect::EffectUsingType_Both);
        registry->DestroyEffect(effect);
        if (effect)
            return QString::fromUtf8(name);
    }
    // An empty name fails initTestCase, so no test runs without an effect.
    return QString();
}

// A value of this kind yields a setting with an effect manager; onlyHeadTailValuesMakeAnEffect
// shows that mThirdEffectType 1 yields none.
QBaseMediaInfo headTailValue(const QString& name)
{
    QBaseMediaInfo value;
    value.mMediaType = 4;
    value.mThirdEffectType = 5;
    value.mThirdEffectName = name;
    return value;
}

// Walks setting, effect manager and head/tail record to the engine, giving null as soon as any
// link is missing.
ISubEff* engineOf(QHeadTailMediaSetting* setting)
{
    QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr;
    QHeadTailEffectInfo* info = effects ? effects->headTailEffect() : nullptr;
    return info ? info->engineObject() : nullptr;
}

// A plain text of asstype 0 on a 10 s block in a 1280 × 720 project; a successful refresh turns it
// into ASS text.
QTextWatermarkInfo blockText(const QByteArray& text)
{
    QTextWatermarkInfo record;
    record.text = text;
    record.asstype = 0;
    record.xpos = 0.5;
    record.ypos = 0.5;
    record.projectWidth = 1280;
    record.projectHeight = 720;
    record.blockLength = 10 * kSecond;
    return record;
}

// What one side alone makes of the text: the oracle for the merged text.
QByteArray alone(const QString& name, bool head, const QByteArray& text)
{
    // A fresh manager holding a single side, timed as mergedText times its sides, so its output is
    // what that side contributes to the merge.
    QMediaHeadTailEffectManager manager(nullptr);
    QBaseMediaInfo value = headTailValue(name);
    manager.addHeadTailEffect(value, head)->setEffectDuration(2 * kSecond, 8 * kSecond, 10 * kSecond);
    QTextWatermarkInfo record = blockText(text);
    manager.refreshEffectTextInfo(record);
    return record.text;
}

} // namespace

class tst_QMediaHeadTailEffectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Clears what the test double has recorded before each test function.
    void init() { codrava_double::reset(); }
    void timing_data();
    void timing();
    void sidesAreReplacedAndRemoved();
    void mergedText_data();
    void mergedText();
    void tailTextStartingWithLineFeed_data();
    void tailTextStartingWithLineFeed();
    void refreshFlagsOfBothSides();
    void onlyHeadTailValuesMakeAnEffect();

private:
    QString m_name;
};

void tst_QMediaHeadTailEffectManager::initTestCase()
{
    m_name = headTailName();
    QVERIFY(!m_name.isEmpty());
}

void tst_QMediaHeadTailEffectManager::timing_data()
{
    QTest::addColumn<qint64>("headLength");
    QTest::addColumn<qint64>("tailLength");
    QTest::addColumn<QList<quint64>>("head"); // motion start, end, enter, exit
    QTest::addColumn<QList<quint64>>("tail");

    const QList<quint64> none;
    // A side on its own spans the whole block: motion from 0 to 10000 ms, with the 2000 ms entry.
    QTest::newRow("2 s head on 10 s") << 2 * kSecond << qint64(0) << QList<quint64>{0, 10000, 2000, 0} << none;
    QTest::newRow("3 s tail on 10 s") << qint64(0) << 3 * kSecond << none << QList<quint64>{0, 10000, 0, 3000};
    // With both sides, the head's motion ends at 2000 ms where the tail's begins, and the tail
    // keeps its 3000 ms exit.
    QTest::newRow("2 s head, 3 s tail") << 2 * kSecond << 3 * kSecond << QList<quint64>{0, 2000, 2000, 0}
                                        << QList<quint64>{2000, 10000, 0, 3000};
    // Each length rounds to the nearest millisecond on its own.
    QTest::newRow("rounded") << qint64(1999500) << qint64(0) << QList<quint64>{0, 10001, 2000, 0} << none;
}

// Each side is timed as the play manager times it and then read back from its engine.
void tst_QMediaHeadTailEffectManager::timing()
{
    QFETCH(qint64, headLength);
    QFETCH(qint64, tailLength);
    const qint64 block = 10 * kSecond;
    QMediaHeadTailEffectManager manager(nullptr);
    QBaseMediaInfo value = headTailValue(m_name);
    if (headLength)
        manager.addHeadTailEffect(value, true);
    if (tailLength)
        manager.addHeadTailEffect(value, false);
    // As the play manager times them: the middle is what neither side covers.
    const qint64 middle = block - headLength - tailLength;
    for (bool head : {true, false}) {
        QHeadTailMediaSetting* setting = manager.getHeadTailEffect(head);
        if (setting)
            setting->setEffectDuration(head ? headLength : tailLength, middle, block);
    }
    for (bool head : {true, false}) {
        QList<quint64> want;
        if (head) {
            // QFETCH declares a local named after its column; the inner block lets it shadow the
            // loop's bool of the same name.
            QFETCH(QList<quint64>, head);
            want = head;
        } else {
            QFETCH(QList<quint64>, tail);
            want = tail;
        }
        ISubEff* engine = engineOf(manager.getHeadTailEffect(head));
        // An engine exists exactly for the sides the row expects values for.
        QCOMPARE(bool(engine), !want.isEmpty());
        if (!engine)
            continue;
        uint64_t start = 0, end = 0, enter = 0, exit = 0;
        engine->GetMotionTime(start, end);
        engine->GetTransitionDuration(enter, exit);
        // In row "rounded", the 1999500 µs head becomes 2000 ms and the 8000500 µs middle 8001 ms,
        // so the motion ends at 10001 rather than at the block's 10000.
        QCOMPARE((QList<quint64>{start, end, enter, exit}), want);
    }
}

void tst_QMediaHeadTailEffectManager::sidesAreReplacedAndRemoved()
{
    QMutex motion(QMutex::Recursive);
    QMediaHeadTailEffectManager manager(nullptr);
    // A new manager holds neither side.
    QVERIFY(manager.isEmpty());
    QBaseMediaInfo value = headTailValue(m_name);
    QHeadTailMediaSetting* first = manager.addHeadTailEffect(value, true);
    QVERIFY(first && !manager.isEmpty());
    QCOMPARE(manager.getHeadTailEffect(true), first);
    QVERIFY(!manager.getHeadTailEffect(false));
    // The motion mutex reaches the settings there are and those still to come.
    manager.setMutexObject(&motion);
    QCOMPARE(first->thirdEffectManager()->motionMutex(), &motion);
    QHeadTailMediaSetting* tail = manager.addHeadTailEffect(value, false);
    QCOMPARE(tail->thirdEffectManager()->motionMutex(), &motion);
    // Adding a side that is already there replaces it, and the other side stays.
    QHeadTailMediaSetting* second = manager.addHeadTailEffect(value, true);
    QCOMPARE(manager.getHeadTailEffect(true), second);
    QCOMPARE(manager.getHeadTailEffect(false), tail);
    manager.removeHeadTailEffect(true);
    QVERIFY(!manager.getHeadTailEffect(true));
    manager.removeHeadTailEffect(false);
    QVERIFY(manager.isEmpty());
    // Removing a side that is already gone is accepted.
    manager.removeHeadTailEffect(false);
}

void tst_QMediaHeadTailEffectManager::mergedText_data()
{
    QTest::addColumn<bool>("withHead");
    QTest::addColumn<bool>("withTail");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("head only") << true << false << QByteArray("Hello");
    QTest::newRow("tail only") << false << true << QByteArray("Hello");
    QTest::newRow("head and tail") << true << true << QByteArray("Hello");
    QTest::newRow("neither") << false << false << QByteArray("Hello");
}

void tst_QMediaHeadTailEffectManager::mergedText()
{
    QFETCH(bool, withHead);
    QFETCH(bool, withTail);
    QFETCH(QByteArray, text);
    QMediaHeadTailEffectManager manager(nullptr);
    QBaseMediaInfo value = headTailValue(m_name);
    for (bool head : {true, false})
        if (head ? withHead : withTail)
            manager.addHeadTailEffect(value, head)->setEffectDuration(2 * kSecond, 8 * kSecond, 10 * kSecond);
    QTextWatermarkInfo record = blockText(text);
    // The refresh succeeds even when neither side exists.
    QVERIFY(manager.refreshEffectTextInfo(record));

    const QByteArray head = withHead ? alone(m_name, true, text) : QByteArray();
    const QByteArray tail = withTail ? alone(m_name, false, text) : QByteArray();
    if (!withHead && !withTail) {
        QCOMPARE(record.text, text);
        return;
    }
    // Each side present must contribute text of its own.
    QVERIFY(!head.isEmpty() || !withHead);
    QVERIFY(!tail.isEmpty() || !withTail);
    if (withHead && withTail) {
        // With both sides, the texts are joined by a single line feed, head first.
        QCOMPARE(record.text, head + "\n" + tail);
    } else {
        QCOMPARE(record.text, withHead ? head : tail);
    }
    // Any side present marks the record as ASS text.
    QCOMPARE(record.asstype, 1);
}

void tst_QMediaHeadTailEffectManager::tailTextStartingWithLineFeed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("World");
    QTest::newRow("line feed first") << QByteArray("\nWorld");
}

void tst_QMediaHeadTailEffectManager::tailTextStartingWithLineFeed()
{
    QFETCH(QByteArray, text);
    // A tail effect the registry does not know leaves the text as it came, so the tail's text
    // is the block's own.
    QMediaHeadTailEffectManager manager(nullptr);
    QBaseMediaInfo value = headTailValue(m_name);
    manager.addHeadTailEffect(value, true)->setEffectDuration(2 * kSecond, 8 * kSecond, 10 * kSecond);
    QBaseMediaInfo unknown = headTailValue("no such effect");
    // An unknown name still gets an effect manager; only its engine is missing.
    QVERIFY(manager.addHeadTailEffect(unknown, false)->thirdEffectManager());
    QTextWatermarkInfo record = blockText(text);
    QVERIFY(manager.refreshEffectTextInfo(record));
    const QByteArray head = alone(m_name, true, text);
    // The head's output opens with an ASS override block in braces.
    QVERIFY(head.startsWith('{'));
    // A tail text that already starts with a line feed is not given a second one: both rows expect
    // the same merge.
    QCOMPARE(record.text, head + "\nWorld");
}

void tst_QMediaHeadTailEffectManager::refreshFlagsOfBothSides()
{
    QMediaHeadTailEffectManager manager(nullptr);
    // Before any side exists, nothing needs refreshing and text alignment counts as enabled.
    QVERIFY(!manager.getIsRefresh());
    QVERIFY(manager.getTextAlignmentEnable());
    QBaseMediaInfo value = headTailValue(m_name);
    QHeadTailMediaSetting* head = manager.addHeadTailEffect(value, true);
    QHeadTailMediaSetting* tail = manager.addHeadTailEffect(value, false);
    tail->thirdEffectManager()->setIsRefresh(true);
    // The manager needs a refresh as soon as either side does.
    QVERIFY(manager.getIsRefresh());
    // Setting the flag on the manager sets it on both sides alike.
    manager.setIsRefresh(false);
    QVERIFY(!head->thirdEffectManager()->getIsRefresh() && !tail->thirdEffectManager()->getIsRefresh());
    manager.setIsRefresh(true);
    QVERIFY(head->thirdEffectManager()->getIsRefresh() && tail->thirdEffectManager()->getIsRefresh());
    // Alignment is enabled only while both sides allow it.
    QCOMPARE(manager.getTextAlignmentEnable(), head->thirdEffectManager()->getTextAlignmentEnable()
                                                   && tail->thirdEffectManager()->getTextAlignmentEnable());
}

void tst_QMediaHeadTailEffectManager::onlyHeadTailValuesMakeAnEffect()
{
    QMediaHeadTailEffectManager manager(nullptr);
    QBaseMediaInfo value = headTailValue(m_name);
    value.mThirdEffectType = 1;
    QHeadTailMediaSetting* setting = manager.addHeadTailEffect(value, true);
    QVERIFY(setting);
    // A value of another effect type still gives a setting, but one without an effect manager.
    QVERIFY(!setting->thirdEffectManager());
    // Without an effect the timing has nowhere to go, and the text passes through.
    setting->setEffectDuration(kSecond, kSecond, 2 * kSecond);
    QTextWatermarkInfo record = blockText("plain");
    // The refresh still reports success and hands the text back as it came.
    QVERIFY(manager.refreshEffectTextInfo(record));
    QCOMPARE(record.text, QByteArray("plain"));
}

QTEST_GUILESS_MAIN(tst_QMediaHeadTailEffectManager)
#include "tst_QMediaHeadTailEffectManager.moc"
