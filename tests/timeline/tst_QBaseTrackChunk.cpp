/*
 * Unit tests for QBaseTrackChunk, the timeline block base. Each slot builds a fresh block on the
 * stack, drives it through setters and compares what its getters report. Data-driven slots load
 * expected rows from timelineExpected by key, reading times through jsonTime; the other slots list
 * their rows inline. The geometry slots pair the block with a QTimelinePrivate converter set to a
 * pixels-per-second scale. initTestCase switches QTreeNode::useCorrectVersion on before any other
 * slot runs, so every test runs in that mode.
 */
#include "TimelineExpected.h"

#include "timeline/model/QBaseTrackChunk.h"
#include "timeline/model/QTimelinePrivate.h"

#include <QtTest>

#include <functional>

class tst_QBaseTrackChunk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newBlock();
    void speed_data();
    void speed();
    void startMirrorsSortValue();
    void kindDerivesFlags_data();
    void kindDerivesFlags();
    void icon_data();
    void icon();
    void geometry_data();
    void geometry();
    void nullConverterWarns();
    void attributeBits_data();
    void attributeBits();
    void copyAttributes();
    void snapshots();
    void timeRecordDiffers_data();
    void timeRecordDiffers();
    void ghostLinks();
    void storedValues();
};

// QtTest runs initTestCase once, before every other slot, so the tree-node mode set here holds for
// the whole run.
void tst_QBaseTrackChunk::initTestCase() { QTreeNode::useCorrectVersion(true); }

void tst_QBaseTrackChunk::newBlock()
{
    QBaseTrackChunk block;
    // A default block is a video block with a stored speed of 1000.
    QCOMPARE(block.getMediaType(), BlockMediaVideo);
    QCOMPARE(block.getBlockSpeed(), 1000u);
    // The constructor stores the kind without deriving the flags.
    QVERIFY(block.stretchEnable());
    QVERIFY(!block.getHaveAudioEnable());
    QVERIFY(!block.getHaveVideoEnable());
    // The default duration bounds are a minimum of 1000 and a maximum of 0.
    QCOMPARE(block.getMinimumDuration(), qint64(1000));
    QCOMPARE(block.getMaximumDuration(), qint64(0));
    QCOMPARE(block.getMediaUniqueID(), 0);
    QCOMPARE(block.lowAttribute(), 0u);
    // The low attribute word and all four high words start clear, so no attribute is set on a new
    // block.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(block.highAttribute()[i], 0u);
    QVERIFY(block.isFile());
    QVERIFY(block.getIsValidChunk());
    QVERIFY(!block.getIsTempDrag());
    // A new block has no parent and no icon.
    QCOMPARE(block.getParent(), nullptr);
    QVERIFY(block.getBlockIcon().isNull());
}

void tst_QBaseTrackChunk::speed_data()
{
    QTest::addColumn<uint>("speed");
    QTest::addColumn<uint>("stored");
    QTest::addColumn<double>("rate");
    // Each expected row gives the requested speed, the value the block keeps and the rate it
    // reports.
    for (const QJsonValue& row : timelineExpected("speed")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("speed %d", o["speed"].toInt())
            << uint(o["speed"].toInt()) << uint(o["stored"].toInt()) << o["rate"].toDouble();
    }
}

// The block may store a different speed from the one requested, so the test compares against the
// expected stored value and rate.
void tst_QBaseTrackChunk::speed()
{
    QFETCH(uint, speed);
    QFETCH(uint, stored);
    QFETCH(double, rate);
    QBaseTrackChunk block;
    block.setBlockSpeed(speed);
    QCOMPARE(block.getBlockSpeed(), stored);
    QCOMPARE(block.getBlockSpeedRate(), rate);
    // The base rate stays 1000.0 whatever speed was set.
    QCOMPARE(block.baseSpeedRate(), 1000.0);
}

// Setting the start time also sets the sort value, as a double. The name is read back through both
// GetTitle and getBlockName.
void tst_QBaseTrackChunk::startMirrorsSortValue()
{
    QBaseTrackChunk block;
    block.setBlockStartTime(5000000);
    QCOMPARE(block.getBlockStartTime(), qint64(5000000));
    QCOMPARE(block.getSortValue(), 5000000.0);
    block.setBlockName("Clip 1");
    QCOMPARE(block.GetTitle(), std::string("Clip 1"));
    QCOMPARE(block.getBlockName(), std::string("Clip 1"));
}

void tst_QBaseTrackChunk::kindDerivesFlags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("video");
    // Each row gives a media kind and the stretch, audio and video flags that kind must produce.
    for (const QJsonValue& row : timelineExpected("kinds")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("kind %d", o["kind"].toInt()) << o["kind"].toInt() << o["stretch"].toBool()
                                                    << o["audio"].toBool() << o["video"].toBool();
    }
}

void tst_QBaseTrackChunk::kindDerivesFlags()
{
    QFETCH(int, kind);
    QFETCH(bool, stretch);
    QFETCH(bool, audio);
    QFETCH(bool, video);
    QBaseTrackChunk block;
    // Start from the opposite flags so that every one must be written.
    block.setStretchEnable(!stretch);
    block.setHaveAudioEnable(!audio);
    block.setHaveVideoEnable(!video);
    // Unlike the constructor, setMediaType derives the three flags, overwriting the opposite
    // values set just before.
    block.setMediaType(static_cast<blockMediaType>(kind));
    QCOMPARE(int(block.getMediaType()), kind);
    QCOMPARE(block.stretchEnable(), stretch);
    QCOMPARE(block.getHaveAudioEnable(), audio);
    QCOMPARE(block.getHaveVideoEnable(), video);
}

void tst_QBaseTrackChunk::icon_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<QSize>("stored");
    // With scaling, the image keeps its aspect ratio and its longer side becomes 100. For example,
    // 400x200 becomes 100x50 and 200x400 becomes 50x100.
    QTest::newRow("wide, scaled") << QSize(400, 200) << true << QSize(100, 50);
    QTest::newRow("tall, scaled") << QSize(200, 400) << true << QSize(50, 100);
    // Scaling also enlarges small images: 50x20 becomes 100x40.
    QTest::newRow("small, scaled up") << QSize(50, 20) << true << QSize(100, 40);
    QTest::newRow("wide, unscaled") << QSize(400, 200) << false << QSize(400, 200);
    // A null image stays null even when scaling is requested.
    QTest::newRow("null, scaled") << QSize() << true << QSize();
}

void tst_QBaseTrackChunk::icon()
{
    QFETCH(QSize, size);
    QFETCH(bool, scale);
    QFETCH(QSize, stored);
    QImage image;
    // An invalid size leaves the image null, which covers the null row.
    if (size.isValid()) {
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
    }
    QBaseTrackChunk block;
    block.setBlockIcon(image, scale);
    // The icon must be null exactly when the expected size is invalid, so a size is only compared
    // when one is expected.
    QCOMPARE(block.getBlockIcon().isNull(), !stored.isValid());
    if (stored.isValid())
        QCOMPARE(block.getBlockIcon().size(), stored);
}

void tst_QBaseTrackChunk::geometry_data()
{
    QTest::addColumn<double>("pps");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<int>("visibleStart");
    QTest::addColumn<int>("visibleLength");
    // Each row gives a pixels-per-second scale, a start and a duration, together with the visible
    // start and length expected in pixels.
    for (const QJsonValue& row : timelineExpected("geometry")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("%g px/s, %lld + %lld us", o["pps"].toDouble(), jsonTime(o["start"]), jsonTime(o["duration"]))
            << o["pps"].toDouble() << jsonTime(o["start"]) << jsonTime(o["duration"]) << o["visibleStart"].toInt()
            << o["visibleLength"].toInt();
    }
}

void tst_QBaseTrackChunk::geometry()
{
    QFETCH(double, pps);
    QFETCH(qint64, start);
    QFETCH(qint64, duration);
    QFETCH(int, visibleStart);
    QFETCH(int, visibleLength);
    // QTimelinePrivate does the time-to-pixel conversion. setSecondPixelLen sets how many pixels
    // one second spans.
    QTimelinePrivate info;
    info.setSecondPixelLen(pps);
    QBaseTrackChunk block;
    block.setBlockStartTime(start);
    block.setBlockDuration(duration);
    // The physical start and length are the converter's plain conversions of start and duration.
    // The visible values can differ from these, so they come from the expected rows.
    QCOMPARE(block.getPhysicalStartX(&info, false), info.timeConvertPos(start));
    QCOMPARE(block.getPhysicalLength(&info, false), info.timeConvertPos(duration));
    QCOMPARE(block.getVisibleStartX(&info, false), visibleStart);
    QCOMPARE(block.getVisibleLength(&info, false), visibleLength);

    // With the flag the values saved at the press answer, whatever the block is now.
    block.savePressValue();
    // The start moves by 7 s and the duration becomes three times longer plus 1 s, so any read of
    // the current values would give different pixels.
    block.setBlockStartTime(start + 7000000);
    block.setBlockDuration(duration * 3 + 1000000);
    QCOMPARE(block.getVisibleStartX(&info, true), visibleStart);
    QCOMPARE(block.getVisibleLength(&info, true), visibleLength);
    // The block's own conversions give the same result as calling the converter passed to them.
    QCOMPARE(block.timeConvertPos(&info, start), info.timeConvertPos(start));
    QCOMPARE(block.PosConvertTime(&info, visibleStart), info.PosConvertTime(visibleStart));
}

// Passing a null converter makes each conversion log a debug warning and return zero. Each
// QTest::ignoreMessage must be queued before the call that logs.
void tst_QBaseTrackChunk::nullConverterWarns()
{
    QBaseTrackChunk block;
    block.setMediaType(BlockMediaAudio);
    block.setBlockStartTime(4000000);
    block.setBlockDuration(2000000);

    // QtTest fails the slot if an ignored message is never logged, so the number of queued
    // messages must match the number of conversions exactly.
    QTest::ignoreMessage(QtDebugMsg, "Warning:timeConvertPos TimelineInfo() is empty 2");
    QCOMPARE(block.getPhysicalStartX(nullptr, false), 0.0);
    QTest::ignoreMessage(QtDebugMsg, "Warning:PosConvertTime TimelineInfo() is empty 2");
    QCOMPARE(block.PosConvertTime(nullptr, 10), qint64(0));
    // Start and length read as zero, so the block is drawn at its least width.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Warning:timeConvertPos TimelineInfo() is empty 2");
    // Three timeConvertPos warnings are queued above because getVisibleLength runs that conversion
    // three times. The length of 3 it returns is the block's least width.
    QCOMPARE(block.getVisibleLength(nullptr, false), 3);
}

void tst_QBaseTrackChunk::attributeBits_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    // Each row maps an attribute index to the high word that holds it and the bit inside that
    // word. A negative word means the bit is in the low word.
    for (const QJsonValue& row : timelineExpected("attributes")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("attribute %d", o["attribute"].toInt())
            << o["attribute"].toInt() << o["word"].toInt() << o["bit"].toInt();
    }
}

void tst_QBaseTrackChunk::attributeBits()
{
    QFETCH(int, attribute);
    QFETCH(int, word);
    QFETCH(int, bit);
    QBaseTrackChunk block;
    block.setAttribute(attribute, true);
    // Setting the same attribute twice still leaves exactly one bit set.
    block.setAttribute(attribute, true);
    QVERIFY(block.getAttribute(attribute));
    // For a low-word attribute, the low word holds 1u << bit and every high word stays 0.
    // Otherwise only highAttribute()[word] holds that bit.
    QCOMPARE(block.lowAttribute(), word < 0 ? 1u << bit : 0u);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(block.highAttribute()[i], i == word ? 1u << bit : 0u);
    if (word >= 0)
        QVERIFY(block.bkAttribute_helper(attribute));
    // All 160 indexes are scanned, so a setter that also touched a neighbouring bit would fail
    // here.
    for (int other = 0; other < 160; ++other) {
        if (other != attribute)
            QVERIFY2(!block.getAttribute(other), qPrintable(QString::number(other)));
    }
    block.setAttribute(attribute, false);
    QVERIFY(!block.getAttribute(attribute));
    QCOMPARE(block.lowAttribute(), 0u);
    // qMax maps a negative word to 0, so for low-word rows high word 0 is also checked to be
    // clear.
    QCOMPARE(block.highAttribute()[qMax(word, 0)], 0u);
}

void tst_QBaseTrackChunk::copyAttributes()
{
    QBaseTrackChunk source;
    QBaseTrackChunk target;
    // The source gets every third attribute: 0, 3, 6 up to 159.
    for (int a = 0; a < 160; a += 3)
        source.setAttribute(a, true);
    // Attribute 1 is not a multiple of 3, so copyBlockAttribute must clear it. The copy replaces
    // the target's attributes instead of merging them.
    target.setAttribute(1, true);
    target.copyBlockAttribute(&source);
    for (int a = 0; a < 160; ++a)
        QCOMPARE(target.getAttribute(a), a % 3 == 0);
}

// Each save call records one press snapshot. After the block is changed, every snapshot must still
// report the values it had at save time.
void tst_QBaseTrackChunk::snapshots()
{
    QBaseTrackChunk block;
    block.setBlockStartTime(1000000);
    block.setBlockDuration(4000000);
    block.setTrimLeftTimeLeng(100);
    block.setTrimRightTimeLeng(200);
    block.setBlockRightAppendLeng(300);
    block.savePressValue();
    block.savePressUndoValue();
    block.savePressUndoRow(4);
    block.svaePressSortTime();

    // The current time record is taken right after saving, so it can be compared with the undo
    // snapshot.
    const RNTLMediaTimeInfo pressed = block.getCurrtTimeInfo();
    block.setBlockStartTime(9000000);
    block.setBlockDuration(1);
    block.setTrimLeftTimeLeng(1);
    block.setTrimRightTimeLeng(2);
    block.setBlockRightAppendLeng(3);

    QCOMPARE(block.getPressStartTime(), qint64(1000000));
    QCOMPARE(block.getPressDurationTime(), qint64(4000000));
    QCOMPARE(block.getPressTrimLeftTimeLeng(), qint64(100));
    QCOMPARE(block.getPressTrimRightTimeLeng(), qint64(200));
    // The press sort time is the start time at the moment of saving, which is 1000000.
    QCOMPARE(block.getPressSortTime(), qint64(1000000));
    QCOMPARE(block.getPressUndoRow(), 4);
    const RNTLMediaTimeInfo undo = block.getPressUndoValue();
    // Only != is used on RNTLMediaTimeInfo, so equality is checked as its negation.
    QVERIFY(!(undo != pressed));
    QCOMPARE(undo.startTime, qint64(1000000));
    QCOMPARE(undo.duration, qint64(4000000));
    QCOMPARE(undo.trimLeft, qint64(100));
    QCOMPARE(undo.trimRight, qint64(200));
    QCOMPARE(undo.rightAppendLeng, qint64(300));
    const RNTLMediaTimeInfo now = block.getCurrtTimeInfo();
    QCOMPARE(now.startTime, qint64(9000000));
    QCOMPARE(now.rightAppendLeng, qint64(3));
}

void tst_QBaseTrackChunk::timeRecordDiffers_data()
{
    QTest::addColumn<int>("field");
    // Each row's number is an index into the five field pointers that timeRecordDiffers builds.
    QTest::newRow("start") << 0;
    QTest::newRow("duration") << 1;
    QTest::newRow("trim left") << 2;
    QTest::newRow("trim right") << 3;
    QTest::newRow("right-append") << 4;
}

void tst_QBaseTrackChunk::timeRecordDiffers()
{
    QFETCH(int, field);
    RNTLMediaTimeInfo a;
    // A default-built record must have fields that add up to zero.
    QCOMPARE(a.startTime + a.duration + a.trimLeft + a.trimRight + a.rightAppendLeng, qint64(0));
    RNTLMediaTimeInfo b(a);
    QVERIFY(!(a != b));
    qint64* fields[] = {&b.startTime, &b.duration, &b.trimLeft, &b.trimRight, &b.rightAppendLeng};
    *fields[field] = 7;
    // Changing any single one of the five fields is enough to make the records differ, and
    // assigning the record back makes them equal again.
    QVERIFY(a != b);
    a = b;
    QVERIFY(!(a != b));
}

void tst_QBaseTrackChunk::ghostLinks()
{
    QBaseTrackChunk real;
    QBaseTrackChunk ghost;
    // The real block and its ghost point at each other. After linking, only the real block reports
    // itself as a valid chunk.
    real.setFakeBodyChunk(&ghost);
    ghost.setRealBodyChunk(&real);
    QCOMPARE(real.getFakebodyChunk(), &ghost);
    QCOMPARE(ghost.getRealBodyChunk(), &real);
    QVERIFY(real.getIsValidChunk());
    QVERIFY(!ghost.getIsValidChunk());
    real.setMediaUniqueID(12);
    QCOMPARE(real.getMediaUniqueID(), 12);
}

void tst_QBaseTrackChunk::storedValues()
{
    // The named values live in the node's storage, where the rest of the timeline reads them.
    QBaseTrackChunk block;
    block.setMinimumDuration(2500);
    block.setMaximumDuration(9000000);
    block.setIsDraging(true);
    block.setTempCheckState(2);
    QCOMPARE(block.getInt64Value("TRACK_B_MIN_LEN_KEY"), int64_t(2500));
    QCOMPARE(block.getInt64Value("TRACK_B_MAX_LEN_KEY"), int64_t(9000000));
    QVERIFY(block.getBoolValue("TRACK_B_DRAGING_KEY"));
    QCOMPARE(block.getIntValue("TRACK_TEMP_CHECK_KEY"), 2);

    // Each entry pairs a storage key with a setter and a getter. The lambdas capture block by
    // reference, so they act on the block above.
    const struct
    {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
    } pixels[] = {
        {"TRACK_B_PRESS_START_KEY", [&](int v) { block.setPressStartPos(v); }, [&] { return block.getPressStartPos(); }},
        {"TRACK_B_PRESS_LENGTH_KEY", [&](int v) { block.setPressLength(v); }, [&] { return block.getPressLength(); }},
        {"TRACK_B_TRIM_START_KEY", [&](int v) { block.setTrimStartLength(v); }, [&] { return block.getTrimStartLength(); }},
        {"TRACK_B_TRIM_END_KEY", [&](int v) { block.setTrimEndLength(v); }, [&] { return block.getTrimEndLength(); }},
        {"TRACK_B_PRESS_TRIM_START_KEY", [&](int v) { block.setPressTrimStartLength(v); },
         [&] { return block.getPressTrimStartLength(); }},
        {"TRACK_B_PRESS_TRIM_END_KEY", [&](int v) { block.setPressTrimEndLength(v); },
         [&] { return block.getPressTrimEndLength(); }},
    };
    // Each key gets a different value, from 11 to 16. A setter that wrote another key's entry
    // would then fail the getIntValue check made straight after it.
    int value = 11;
    for (const auto& p : pixels) {
        p.set(value);
        QCOMPARE(block.getIntValue(p.key), value);
        QCOMPARE(p.get(), value);
        ++value;
    }
}

// QTEST_MAIN generates main(). The .moc include after it supplies the meta-object code for the
// Q_OBJECT test class declared in this file.
QTEST_MAIN(tst_QBaseTrackChunk)
#include "tst_QBaseTrackChunk.moc"
