// Keyframes: the values looked up at a time (linear between two keyframes, snapping within one
// frame of either, the media origin at the play start less the trim start) and what they do
// to a frame's change parameters and to an image record.
#include "effects/motion/WMMotionChangeParam.h"
#include "playback/effects/QKeyframeDataController.h"
#include "playback/effects/QKeyframingMotions.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QMutex>
#include <QtTest>

namespace {

constexpr qint64 kSecond = 1000000;

KeyframingVariable keyframe(qint64 time, double offsetX, int opacity, int angle, double size)
{
    KeyframingVariable k;
    k.time = time;
    k.info.offsetX = offsetX;
    k.info.opacity = opacity;
    k.info.angle = angle;
    k.info.sizeX = k.info.sizeY = size;
    return k;
}

// A block from 0 s, 1 s long, keyed at 0 s (x 0, opacity 100, angle 0, size 100) and at 1 s
// (x 0.5, opacity 50, angle 90, size 200).
QVector<KeyframingVariable> twoKeys()
{
    return {keyframe(0, 0.0, 100, 0, 100), keyframe(kSecond, 0.5, 50, 90, 200)};
}

WM_MN::WMMediaParam media(qint64 start, qint64 duration, qint64 trim)
{
    WM_MN::WMMediaParam m;
    m.mediaStart = quint64(start);
    m.mediaDuration = quint64(duration);
    m.mediaTrimLeft = quint64(trim);
    return m;
}

} // namespace

class tst_QKeyframingMotions : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void changeParameters();
    void imageRecord();
    void infoEquality();
    void dataControllerClones();
    void keyframeFinders();
};

void tst_QKeyframingMotions::lookup_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("trim");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("angle");

    QTest::newRow("before the first") << qint64(0) << qint64(0) << qint64(0) << 0.0 << 100 << 0;
    QTest::newRow("within a frame of the first") << qint64(0) << qint64(0) << qint64(20000) << 0.0 << 100 << 0;
    QTest::newRow("halfway") << qint64(0) << qint64(0) << qint64(500000) << 0.25 << 75 << 45;
    QTest::newRow("within a frame of the second") << qint64(0) << qint64(0) << qint64(970000) << 0.5 << 50 << 90;
    QTest::newRow("after the last") << qint64(0) << qint64(0) << qint64(3 * kSecond) << 0.5 << 50 << 90;
    // A quarter of the way: integers are truncated (87.5 → 87, 22.5 → 22).
    QTest::newRow("integers truncate") << qint64(0) << qint64(0) << qint64(250000) << 0.125 << 87 << 22;
    // Placed at 5 s with 2 s trimmed: the origin is 3 s, so 3.5 s is halfway.
    QTest::newRow("origin at the trim start") << qint64(5 * kSecond) << qint64(2 * kSecond)
                                              << qint64(3500000) << 0.25 << 75 << 45;
}

void tst_QKeyframingMotions::lookup()
{
    QFETCH(qint64, start);
    QFETCH(qint64, trim);
    QFETCH(qint64, time);
    QFETCH(double, offsetX);
    QFETCH(int, opacity);
    QFETCH(int, angle);
    const QKeyframeInfo r =
        QKeyframingMotions::getKeyframeInfoForTime(twoKeys(), media(start, 10 * kSecond, trim), time, 25, 1);
    QCOMPARE(r.offsetX, offsetX);
    QCOMPARE(r.opacity, opacity);
    QCOMPARE(r.angle, angle);
    QCOMPARE(QKeyframingMotions::getKeyframeInfoForTime({}, media(0, kSecond, 0), time, 25, 1), QKeyframeInfo());
}

void tst_QKeyframingMotions::changeParameters()
{
    QMutex mutex(QMutex::Recursive);
    QKeyframingMotions motions(14, &mutex);
    WM_MN::WMMotionChangeParam c;
    c.x = 0.1;
    c.y = 0.2;
    c.width = 0.4;
    c.height = 0.3;
    c.alpha = 255;
    QVERIFY(!motions.ExecuteWatermarkParam(c, 0, false)); // no keyframes: nothing changes
    QCOMPARE(c.x, 0.1);

    motions.SetWatermarkParam(media(0, kSecond, 0));
    KeyframingVariable half = keyframe(0, 0.25, 50, 30, 50);
    half.info.blur = 2;
    motions.setKeyframeInfoVector({half});
    QVERIFY(motions.ExecuteWatermarkParam(c, 0, false));
    QCOMPARE(c.alpha, 127); // opacity 50 of 255
    QCOMPARE(c.angle, 30);
    QCOMPARE(c.blurVariance, 2.0);
    QCOMPARE(c.x, 0.35);
    QCOMPARE(c.y, 0.2);
    QCOMPARE(c.width, 0.2);
    QCOMPARE(c.height, 0.15);
}

void tst_QKeyframingMotions::imageRecord()
{
    QMutex mutex(QMutex::Recursive);
    QKeyframingMotions motions(14, &mutex);
    motions.SetWatermarkParam(media(0, kSecond, 0));
    motions.setKeyframeInfoVector(twoKeys());
    QImageWatermarkInfo record;
    record.alpha = 200;
    record.xpos = 0.1;
    record.width = 0.5;
    QVERIFY(motions.getExecuteWatermarkParam(record, 500000));
    QCOMPARE(record.alpha, quint32(150));
    QCOMPARE(record.angle, 45);
    QCOMPARE(record.xpos, 0.35);
    QCOMPARE(record.width, 0.75);

    // Disabled keyframes leave a record alone; a child reaches its parent's keyframes only.
    QImageWatermarkInfo untouched;
    motions.setKeyframeEnable(false);
    QVERIFY(!motions.getExecuteWatermarkParam(untouched, 500000));
    motions.setKeyframeEnable(true);
    QKeyframingMotions child(14, &mutex);
    QVERIFY(!child.getCombinedParentWatermarkParam(untouched, 500000));
    child.setCombinedParentKeyframing(&motions);
    QVERIFY(child.getCombinedParentWatermarkParam(untouched, 500000));
    QCOMPARE(untouched.angle, 45);
}

void tst_QKeyframingMotions::infoEquality()
{
    QKeyframeInfo a;
    QKeyframeInfo b;
    b.offsetX = 0.0000009; // below the tolerance
    QVERIFY(a == b);
    b.offsetX = 0.000002;
    QVERIFY(a != b);
    b.reset();
    b.opacity = 99;
    QVERIFY(a != b);
}

void tst_QKeyframingMotions::dataControllerClones()
{
    auto* info = new QKeyframeInfo;
    info->angle = 15;
    auto* controller = new QKeyframeDataController(info);
    QBaseMediaDataController* clone = controller->mediaClone();
    QVERIFY(clone);
    QVERIFY(clone->mediaData() != controller->mediaData());
    QVERIFY(controller->compare(*clone));
    static_cast<QKeyframeInfo*>(clone->mediaData())->angle = 16;
    QVERIFY(!controller->compare(*clone));
    clone->release();
    controller->release();
}

// The finders over a block's keyframe blocks: the selected one, the one at a time, and the
// values each holds; a block that carries no keyframes answers null.
void tst_QKeyframingMotions::keyframeFinders()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QVERIFY(!QKeyframeDataController::findSelectedKeyframe(&block));
    QVERIFY(!QKeyframeDataController::findKeyframeForTime(&block, 0));
    QVERIFY(!QKeyframeDataController::getKeyframeDataInfoForMedia(nullptr));
    QVERIFY(!QKeyframeDataController::getKeyframeDataInfo(nullptr));

    auto* first = new QKeyframeChunk;
    first->setKeyframeTime(0);
    auto* second = new QKeyframeChunk;
    second->setKeyframeTime(kSecond);
    QTLKeyframeController* keyframes = block.getKeyframeController();
    keyframes->addKeyframe(first);
    keyframes->addKeyframe(second);

    // The values are copied in: the caller's stay its own, the block holds the only reference.
    QKeyframeInfo values;
    values.angle = 30;
    QVERIFY(QKeyframeDataController::setKeyframeDataInfo(second, &values));
    QVERIFY(!QKeyframeDataController::setKeyframeDataInfo(nullptr, &values));
    values.angle = 31;
    QKeyframeInfo* stored = QKeyframeDataController::getKeyframeDataInfo(second);
    QVERIFY(stored && stored != &values);
    QCOMPARE(stored->angle, 30);
    QVERIFY(!QKeyframeDataController::getKeyframeDataInfo(first));

    QVERIFY(!QKeyframeDataController::findSelectedKeyframe(&block));
    second->SetCheck(2);
    QCOMPARE(QKeyframeDataController::findSelectedKeyframe(&block), second);
    QCOMPARE(QKeyframeDataController::getKeyframeDataInfoForMedia(&block), stored);
    QCOMPARE(QKeyframeDataController::findKeyframeForTime(&block, kSecond), second);
    QCOMPARE(QKeyframeDataController::findKeyframeForTime(&block, 0), first);
    QVERIFY(!QKeyframeDataController::findKeyframeForTime(&block, kSecond / 2));

    // A block of a kind that takes no keyframes has none to find.
    keyframes->setSupportKeyframe(TL::PolicySupportNever);
    QVERIFY(!QKeyframeDataController::findSelectedKeyframe(&block));
    QVERIFY(!QKeyframeDataController::findKeyframeForTime(&block, kSecond));
}

QTEST_GUILESS_MAIN(tst_QKeyframingMotions)
#include "tst_QKeyframingMotions.moc"
