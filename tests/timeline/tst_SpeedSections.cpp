/*
 * Checks the speed section model without any view: QTLSpeedRateController on standalone
 * QMediaBlockChunk objects, and the section helpers of QTLSpeedRateEventFilter built with a null
 * parent. Each block is made an audio block through shape, with its source, trims and right append
 * set directly. Expected values for multi-speed loading, single speed, section splitting and valid
 * durations come from timelineExpected tables, with times read through jsonTime and sections
 * through sectionsOf. init turns speed editing back on before every test because multiSpeedRefused
 * turns it off.
 */
#include "TimelineExpected.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QtTest>

// Lets a list of sections be a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(QList<QTLSpeedRateInfo>)

namespace {
// Each entry is a two-element array read as source duration, then play duration.
QList<QTLSpeedRateInfo> sectionsOf(const QJsonValue& value)
{
    QList<QTLSpeedRateInfo> sections;
    for (const QJsonValue& pair : value.toArray())
        sections.append(QTLSpeedRateInfo(jsonTime(pair.toArray().at(0)), jsonTime(pair.toArray().at(1))));
    return sections;
}

// An audio clip block: not stretchable, so its speed may change.
void shape(QMediaBlockChunk& block, qint64 source, qint64 left, qint64 duration, qint64 right, qint64 append = 0)
{
    block.setMediaType(BlockMediaAudio);
    block.setSourceDoration(source);
    block.setTrimLeftTimeLeng(left);
    block.setBlockDuration(duration);
    block.setTrimRightTimeLeng(right);
    block.setBlockRightAppendLeng(append);
}
}

class tst_SpeedSections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sectionRecord();
    void defaultSections();
    void speedIsChange_data();
    void speedIsChange();
    void speedRateTime();
    void copySections();
    void multiSpeed_data();
    void multiSpeed();
    void multiSpeedRefused();
    void singleSpeed_data();
    void singleSpeed();
    void sectionSplit_data();
    void sectionSplit();
    void validDuration_data();
    void validDuration();
};

void tst_SpeedSections::initTestCase() { QTreeNode::useCorrectVersion(true); }
void tst_SpeedSections::init() { QTLBasePrivateCommonApi::setEitdSpeedEnable(true); }

// A default section is 0 over 0; equality looks at both durations, so changing only the play
// duration breaks it and assigning back restores it.
void tst_SpeedSections::sectionRecord()
{
    QTLSpeedRateInfo none;
    QCOMPARE(none.sourceDuration, qint64(0));
    QCOMPARE(none.playDuration, qint64(0));
    QTLSpeedRateInfo a(5, 10);
    QTLSpeedRateInfo b = a;
    QVERIFY(a == b);
    b.playDuration = 11;
    QVERIFY(!(a == b));
    b = a;
    QVERIFY(a == b);
}

void tst_SpeedSections::defaultSections()
{
    QMediaBlockChunk block;
    shape(block, 8000000, 1000000, 5000000, 2000000, 500000);
    QTLSpeedRateController* speed = block.getSpeedRateController();
    // Nothing has been read yet, so no sections exist, and the trim duration falls back to the
    // block duration, 5 s.
    QVERIFY(!speed->isInitSpeedRate());
    QCOMPARE(speed->getSrcTrimDuration(), qint64(5000000));
    QCOMPARE(speed->getSelectSection(), qint64(-1));
    // With no sections, the total play time is the 8 s source.
    QCOMPARE(speed->getSpeedRateAllTime(), qint64(8000000));
    // Reading the sections makes one default section over the whole 8 s source, played over the
    // trims plus the duration less the append (7.5 s); from then on the controller counts as
    // initialised.
    const QList<QTLSpeedRateInfo> sections = speed->getMultiSpeedRate();
    QCOMPARE(sections, (QList<QTLSpeedRateInfo>{{8000000, 1000000 + 2000000 + 5000000 - 500000}}));
    QVERIFY(speed->isInitSpeedRate());

    // Play durations that add up to nothing fall back to the source duration.
    QList<QTLSpeedRateInfo> zero{{8000000, 0}};
    speed->setMultiSpeedRate(zero);
    QCOMPARE(speed->getSpeedRateAllTime(), qint64(8000000));

    // The stored trims, once set, answer; synchronising keeps them.
    speed->setSrcTrimDuration(3000000);
    speed->setSrcTrimStartTime(100);
    speed->setSrcTrimRightTime(200);
    speed->synchroMediaTime();
    QCOMPARE(speed->getSrcTrimDuration(), qint64(3000000));
    QCOMPARE(speed->getSrcTrimStartTime(), qint64(100));
    QCOMPARE(speed->getSrcTrimRightTime(), qint64(200));
}

// A block counts as changed when its only section plays at another speed or when it has more than
// one section; a photo block has speed disabled and never counts as changed.
void tst_SpeedSections::speedIsChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QTLSpeedRateInfo>>("sections");
    QTest::addColumn<bool>("changed");
    QTest::newRow("no sections") << int(BlockMediaAudio) << QList<QTLSpeedRateInfo>{} << false;
    QTest::newRow("normal speed") << int(BlockMediaAudio) << QList<QTLSpeedRateInfo>{{8000000, 8000000}} << false;
    QTest::newRow("double speed") << int(BlockMediaAudio) << QList<QTLSpeedRateInfo>{{8000000, 4000000}} << true;
    QTest::newRow("two normal sections")
        << int(BlockMediaAudio) << QList<QTLSpeedRateInfo>{{4000000, 4000000}, {4000000, 4000000}} << true;
    QTest::newRow("stretchable block") << int(BlockMediaPhoto) << QList<QTLSpeedRateInfo>{{8000000, 4000000}}
                                       << false;
}

void tst_SpeedSections::speedIsChange()
{
    QFETCH(int, kind);
    QFETCH(QList<QTLSpeedRateInfo>, sections);
    QFETCH(bool, changed);
    QMediaBlockChunk block;
    block.setMediaType(static_cast<blockMediaType>(kind));
    QTLSpeedRateController* speed = block.getSpeedRateController();
    speed->setMultiSpeedRate(sections);
    QCOMPARE(speed->getIsSpeedEnable(), kind != BlockMediaPhoto);
    QCOMPARE(speed->getSpeedIsChange(), changed);

    // A controller with no block has speed disabled and reports no change.
    QTLSpeedRateController lonely(nullptr);
    QVERIFY(!lonely.getIsSpeedEnable());
    QVERIFY(!lonely.getSpeedIsChange());
}

void tst_SpeedSections::speedRateTime()
{
    QMediaBlockChunk block;
    shape(block, 6000000, 0, 3000000, 0);
    QTLSpeedRateController* speed = block.getSpeedRateController();
    // A zero time sets nothing: the controller stays uninitialised and reports the block duration,
    // 3 s, with one section of 6 s over 3 s.
    speed->setSpeedRateTime(0);
    QVERIFY(!speed->isInitSpeedRate());
    QCOMPARE(speed->getSpeedRateTime(), qint64(3000000));
    QCOMPARE(speed->getMultiSpeedRate(), (QList<QTLSpeedRateInfo>{{6000000, 3000000}}));
    // A positive time becomes the one section's play duration.
    speed->setSpeedRateTime(12000000);
    QCOMPARE(speed->getMultiSpeedRate(), (QList<QTLSpeedRateInfo>{{6000000, 12000000}}));
    // A negative time is ignored, and 12 s stays.
    speed->setSpeedRateTime(-4);
    QCOMPARE(speed->getSpeedRateTime(), qint64(12000000));

    QMediaBlockChunk other;
    shape(other, 6000000, 0, 3000000, 0);
    // On a block whose sections were never read, a positive time still gives one section over the
    // whole 6 s source.
    other.getSpeedRateController()->setSpeedRateTime(9000000);
    QCOMPARE(other.getSpeedRateController()->getMultiSpeedRate(), (QList<QTLSpeedRateInfo>{{6000000, 9000000}}));
}

void tst_SpeedSections::copySections()
{
    QMediaBlockChunk source;
    shape(source, 8000000, 0, 4000000, 0);
    QMediaBlockChunk target;
    shape(target, 8000000, 0, 2000000, 0);
    // The source's default section is made and copied; its unset trim duration reads as its
    // block duration.
    target.getSpeedRateController()->copySpeedRateData(source.getSpeedRateController());
    QCOMPARE(target.getSpeedRateController()->getMultiSpeedRate(), (QList<QTLSpeedRateInfo>{{8000000, 4000000}}));
    QCOMPARE(target.getSpeedRateController()->getSrcTrimDuration(), qint64(4000000));
    // Copying from nullptr leaves the target as it was.
    target.getSpeedRateController()->copySpeedRateData(nullptr);
    QCOMPARE(target.getSpeedRateController()->getSrcTrimDuration(), qint64(4000000));
}

void tst_SpeedSections::multiSpeed_data()
{
    QTest::addColumn<qint64>("source");
    QTest::addColumn<QList<QTLSpeedRateInfo>>("given");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("right");
    QTest::addColumn<qint64>("append");
    QTest::addColumn<QList<QTLSpeedRateInfo>>("sections");
    QTest::addColumn<qint64>("srcLeft");
    QTest::addColumn<qint64>("srcTrim");
    QTest::addColumn<qint64>("srcRight");
    QTest::addColumn<qint64>("played");
    // One row per object of the multiSpeed table; srcLeft, srcTrim and srcRight are not fetched
    // but read by name through QTEST.
    for (const QJsonValue& row : timelineExpected("multiSpeed")) {
        const QJsonObject o = row.toObject();
        QTest::newRow(qPrintable(o["name"].toString()))
            << jsonTime(o["source"]) << sectionsOf(o["given"]) << jsonTime(o["left"]) << jsonTime(o["duration"])
            << jsonTime(o["right"]) << jsonTime(o["append"]) << sectionsOf(o["sections"]) << jsonTime(o["srcLeft"])
            << jsonTime(o["srcTrim"]) << jsonTime(o["srcRight"]) << jsonTime(o["played"]);
    }
}

void tst_SpeedSections::multiSpeed()
{
    QFETCH(qint64, source);
    QFETCH(QList<QTLSpeedRateInfo>, given);
    QFETCH(qint64, left);
    QFETCH(qint64, duration);
    QFETCH(qint64, right);
    QFETCH(qint64, append);
    QFETCH(QList<QTLSpeedRateInfo>, sections);
    QFETCH(qint64, played);
    QMediaBlockChunk block;
    shape(block, source, left, duration, right, append);

    // The list is passed as a variable and may be rewritten, so it must equal the expected
    // sections as well as what the controller stores.
    QList<QTLSpeedRateInfo> list = given;
    QVERIFY(QTLSpeedRateEventFilter::initMediaMultiSpeedData(&block, list));
    QCOMPARE(list, sections);
    QTLSpeedRateController* speed = block.getSpeedRateController();
    QCOMPARE(speed->getMultiSpeedRate(), sections);
    QTEST(speed->getSrcTrimStartTime(), "srcLeft");
    QTEST(speed->getSrcTrimDuration(), "srcTrim");
    QTEST(speed->getSrcTrimRightTime(), "srcRight");
    // The block's own trim getters must give the same answers as the controller's.
    QTEST(block.getTrimStartTime(), "srcLeft");
    QTEST(block.getTrimDuration(), "srcTrim");
    QTEST(block.getTrimRightTime(), "srcRight");

    // The sections cover the whole source and the whole played span.
    qint64 sourceSum = 0;
    qint64 playSum = 0;
    for (const QTLSpeedRateInfo& section : speed->getMultiSpeedRate()) {
        sourceSum += section.sourceDuration;
        playSum += section.playDuration;
    }
    QCOMPARE(sourceSum, source);
    QCOMPARE(playSum, played);
    // Together these mean that played equals the block's trims plus duration less the append.
    QCOMPARE(playSum, left + duration + right - append);
}

void tst_SpeedSections::multiSpeedRefused()
{
    QMediaBlockChunk noSource;
    // A block with no source is refused, logs the required warning, and stays uninitialised with a
    // source trim start of 0.
    shape(noSource, 0, 0, 4000000, 0);
    QList<QTLSpeedRateInfo> list{{4000000, 4000000}};
    QTest::ignoreMessage(QtWarningMsg, "QTLSpeedRateEventFilter::initMediaSpeedData file Duration is 0!");
    QVERIFY(!QTLSpeedRateEventFilter::initMediaMultiSpeedData(&noSource, list));
    QVERIFY(!noSource.getSpeedRateController()->isInitSpeedRate());
    QCOMPARE(noSource.getSpeedRateController()->getSrcTrimStartTime(), qint64(0));

    QMediaBlockChunk photo;
    shape(photo, 4000000, 0, 4000000, 0);
    photo.setMediaType(BlockMediaPhoto);
    // A photo block and a null block are refused too.
    QVERIFY(!QTLSpeedRateEventFilter::initMediaMultiSpeedData(&photo, list));
    QVERIFY(!photo.getSpeedRateController()->isInitSpeedRate());
    QVERIFY(!QTLSpeedRateEventFilter::initMediaMultiSpeedData(nullptr, list));

    // With speed editing off, a block gets no controller at all, and both the multi-section and
    // the single-speed loaders refuse.
    QTLBasePrivateCommonApi::setEitdSpeedEnable(false);
    QMediaBlockChunk plain;
    shape(plain, 4000000, 0, 4000000, 0);
    QVERIFY(!QTLSpeedRateEventFilter::initMediaMultiSpeedData(&plain, list));
    QCOMPARE(plain.getSpeedRateController(), nullptr);
    QTLSpeedRateEventFilter filter(nullptr);
    QVERIFY(!filter.initMediaSpeedData(&plain, 0));
}

void tst_SpeedSections::singleSpeed_data()
{
    QTest::addColumn<qint64>("source");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("right");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("speedTime");
    QTest::addColumn<qint64>("srcLeft");
    QTest::addColumn<qint64>("srcTrim");
    QTest::addColumn<qint64>("srcRight");
    for (const QJsonValue& row : timelineExpected("singleSpeed")) {
        const QJsonObject o = row.toObject();
        // Rows are named by their source and asked time.
        QTest::addRow("source %lld over %lld", jsonTime(o["source"]), jsonTime(o["time"]))
            << jsonTime(o["source"]) << jsonTime(o["left"]) << jsonTime(o["duration"]) << jsonTime(o["right"])
            << jsonTime(o["time"]) << jsonTime(o["speedTime"]) << jsonTime(o["srcLeft"]) << jsonTime(o["srcTrim"])
            << jsonTime(o["srcRight"]);
    }
}

void tst_SpeedSections::singleSpeed()
{
    QFETCH(qint64, source);
    QFETCH(qint64, left);
    QFETCH(qint64, duration);
    QFETCH(qint64, right);
    QFETCH(qint64, time);
    QMediaBlockChunk block;
    shape(block, source, left, duration, right);
    QTLSpeedRateEventFilter filter(nullptr);
    // time is the play duration asked for; the controller must end with the row's speed time and
    // source trims.
    QVERIFY(filter.initMediaSpeedData(&block, time));
    QTLSpeedRateController* speed = block.getSpeedRateController();
    QTEST(speed->getSpeedRateTime(), "speedTime");
    QTEST(speed->getSrcTrimStartTime(), "srcLeft");
    QTEST(speed->getSrcTrimDuration(), "srcTrim");
    QTEST(speed->getSrcTrimRightTime(), "srcRight");
}

void tst_SpeedSections::sectionSplit_data()
{
    QTest::addColumn<QList<QTLSpeedRateInfo>>("sections");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("inside");
    QTest::addColumn<qint64>("after");
    // A running index keeps row names apart when two rows split at the same time.
    int i = 0;
    for (const QJsonValue& row : timelineExpected("sectionSplit")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("case %d at %lld", i++, jsonTime(o["time"]))
            << sectionsOf(o["sections"]) << jsonTime(o["left"]) << jsonTime(o["duration"]) << jsonTime(o["time"])
            << o["ok"].toBool() << jsonTime(o["before"]) << jsonTime(o["inside"]) << jsonTime(o["after"]);
    }
}

void tst_SpeedSections::sectionSplit()
{
    QFETCH(QList<QTLSpeedRateInfo>, sections);
    QFETCH(qint64, left);
    QFETCH(qint64, duration);
    QFETCH(qint64, time);
    QFETCH(bool, ok);
    // The right trim is the played total less the left trim and the duration, so the block's span
    // matches the sections exactly; for example, sections with 4 s and 6 s of play, a 1 s left
    // trim and a 5 s duration give a 4 s right trim.
    qint64 source = 0;
    qint64 played = 0;
    for (const QTLSpeedRateInfo& section : sections) {
        source += section.sourceDuration;
        played += section.playDuration;
    }
    QMediaBlockChunk block;
    shape(block, source, left, duration, played - left - duration);
    block.getSpeedRateController()->setMultiSpeedRate(sections);
    QTLSpeedRateEventFilter filter(nullptr);
    // -7 marks an output the call did not write; the outputs are checked only when the split
    // succeeds.
    qint64 before = -7;
    qint64 inside = -7;
    qint64 after = -7;
    QCOMPARE(filter.getMediaSectionTrimInfo(&block, time, before, inside, after), ok);
    if (ok) {
        QTEST(before, "before");
        QTEST(inside, "inside");
        QTEST(after, "after");
    }
}

void tst_SpeedSections::validDuration_data()
{
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QList<qint64>>("parts");
    for (const QJsonValue& row : timelineExpected("validDuration")) {
        const QJsonObject o = row.toObject();
        QList<qint64> parts;
        for (const QJsonValue& part : o["parts"].toArray())
            parts << jsonTime(part);
        QTest::addRow("span %lld + %lld", jsonTime(o["start"]), jsonTime(o["length"]))
            << jsonTime(o["left"]) << jsonTime(o["duration"]) << jsonTime(o["start"]) << jsonTime(o["length"])
            << parts;
    }
}

void tst_SpeedSections::validDuration()
{
    QFETCH(qint64, left);
    QFETCH(qint64, duration);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    QFETCH(QList<qint64>, parts);
    QMediaBlockChunk block;
    // A 20 s source with no right trim; only the left trim and the duration come from the row.
    shape(block, 20000000, left, duration, 0);
    QTLSpeedRateEventFilter filter(nullptr);
    // parts[i] is the expected answer for the i-th sectionLogic value in order, so the table must
    // list them in the enum's order.
    for (int part = 0; part < parts.size(); ++part) {
        const auto logic = static_cast<QTLSpeedRateEventFilter::sectionLogic>(part);
        QCOMPARE(filter.getMediaValidDuration(&block, start, length, logic), parts[part]);
    }
    // With no block the answer is 0.
    QCOMPARE(filter.getMediaValidDuration(nullptr, start, length, QTLSpeedRateEventFilter::SectionInsideWindow),
             qint64(0));
}

QTEST_MAIN(tst_SpeedSections)
#include "tst_SpeedSections.moc"
