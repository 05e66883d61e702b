/*
 * Checks TimelineSnapshot::take, which turns the fixture's timeline into lines of text. Taking it
 * twice must give equal text. Each data row applies one change, expects its trace in the text,
 * then reverts it and needs the first text back. A change is a std::function called with true to
 * apply and false to revert, so one row carries both directions.
 */
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"

#include <QtTest>

#include <functional>

namespace {

using Change = std::function<void(TimelineFixture&, bool apply)>;

} // namespace

// Registers Change so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Change)

class tst_TimelineSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void sameModelSameText();
    void everyKeptValueShows_data();
    void everyKeptValueShows();
};

void tst_TimelineSnapshot::sameModelSameText()
{
    // The counts below expect four block lines in this fixture; nothing is selected, so the
    // closing line starts with selected=0.
    TimelineFixture fixture(true, false);
    const QStringList first = TimelineSnapshot::take(fixture.widget());
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), first);
    // Every track and block has its line, and the selection line closes the text.
    QCOMPARE(first.filter(QRegularExpression(QStringLiteral("^  block "))).size(), 4);
    QVERIFY(first.last().startsWith(QStringLiteral("selected=0 ")));
}

// Each change alters what the snapshot shows, and taking it back gives the first text again:
// a value the snapshot missed would let a faulty undo pass unseen.
void tst_TimelineSnapshot::everyKeptValueShows_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");

    QTest::newRow("block start") << Change([](TimelineFixture& f, bool on) {
        // Each revert value must equal the fixture's starting value or the final comparison fails.
        // The text writes times in the fixture's units, 11 s as 11000000.
        f.video1->setBlockStartTime(on ? 11 * TimelineFixture::kSecond : 10 * TimelineFixture::kSecond);
    }) << QStringLiteral("start=11000000");
    QTest::newRow("block duration") << Change([](TimelineFixture& f, bool on) {
        f.video2->setBlockDuration(on ? 4 * TimelineFixture::kSecond : 10 * TimelineFixture::kSecond);
    }) << QStringLiteral("duration=4000000");
    QTest::newRow("left trim") << Change([](TimelineFixture& f, bool on) {
        f.video0->setTrimLeftTimeLeng(on ? 7 : 0);
    }) << QStringLiteral("trimLeft=7");
    QTest::newRow("right trim") << Change([](TimelineFixture& f, bool on) {
        f.video0->setTrimRightTimeLeng(on ? 9 : 0);
    }) << QStringLiteral("trimRight=9");
    QTest::newRow("right append") << Change([](TimelineFixture& f, bool on) {
        f.audio->setBlockRightAppendLeng(on ? 5 : 0);
    }) << QStringLiteral("append=5");
    QTest::newRow("speed") << Change([](TimelineFixture& f, bool on) {
        f.audio->setBlockSpeed(on ? 2000 : 1000);
    }) << QStringLiteral("speed=2000");
    // Check 2 selects the block; the closing line then counts one selected block.
    QTest::newRow("check") << Change([](TimelineFixture& f, bool on) { f.video2->SetCheck(on ? 2 : 0); })
                           << QStringLiteral("selected=1");
    QTest::newRow("group") << Change([](TimelineFixture& f, bool on) {
        // Both blocks join group 3 and go back to −1, ungrouped.
        f.video0->setGroupIndex(on ? 3 : -1);
        f.video2->setGroupIndex(on ? 3 : -1);
    }) << QStringLiteral("group 3: ");
    QTest::newRow("track name") << Change([](TimelineFixture& f, bool on) {
        f.track(1)->setTrackName(on ? "Voice" : "Track");
    }) << QStringLiteral("name=\"Voice\"");
    QTest::newRow("track lock") << Change([](TimelineFixture& f, bool on) { f.track(0)->setTrackLocked(on); })
                                << QStringLiteral("locked=1");
    QTest::newRow("track mute") << Change([](TimelineFixture& f, bool on) { f.track(0)->setTrackMuted(on); })
                                << QStringLiteral("muted=1");
    QTest::newRow("track hidden") << Change([](TimelineFixture& f, bool on) { f.track(1)->setTrackVisible(!on); })
                                  << QStringLiteral("visible=0");
    QTest::newRow("in-block marker") << Change([](TimelineFixture& f, bool on) {
        QTLMediaSignController* signs = f.video2->getSignController();
        // The marker is pushed straight into the controller's list; reverting empties that list
        // with releaseAll.
        if (!on) {
            signs->releaseAll();
            return;
        }
        auto* sign = new QTimeSignInfo;
        sign->time = 3 * TimelineFixture::kSecond;
        sign->name = QStringLiteral("Chorus");
        signs->signList()->push_back(sign);
    }) << QStringLiteral("marker time=3000000 name=\"Chorus\"");
    QTest::newRow("ruler marker") << Change([](TimelineFixture& f, bool on) {
        QTimeSignView* strip = f.widget()->timeSignView();
        if (!on) {
            // Reverting removes and deletes the marker at index 0, the one added on apply.
            QTimeSignInfo* sign = strip->at(0);
            strip->deleteSign(sign);
            delete sign;
            return;
        }
        QTimeSignInfo* sign = strip->addSign(2 * TimelineFixture::kSecond);
        sign->note = QStringLiteral("Bridge");
    }) << QStringLiteral("ruler marker time=2000000 name=\"\" note=\"Bridge\"");
    QTest::newRow("placeholder") << Change([](TimelineFixture& f, bool on) { f.track(1)->setIsEmptyTrack(on); })
                                 << QStringLiteral("empty=1");
}

// Applies the change and checks that the text differs and contains the expected piece, printing
// the whole text on failure. It then reverts and needs the first text exactly.
void tst_TimelineSnapshot::everyKeptValueShows()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    TimelineFixture fixture(true, false);
    const QStringList before = TimelineSnapshot::take(fixture.widget());

    change(fixture, true);
    const QStringList changed = TimelineSnapshot::take(fixture.widget());
    QVERIFY(changed != before);
    QVERIFY2(changed.join(QLatin1Char('\n')).contains(expected), qPrintable(changed.join(QLatin1Char('\n'))));

    change(fixture, false);
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
}

QTEST_MAIN(tst_TimelineSnapshot)
#include "tst_TimelineSnapshot.moc"
