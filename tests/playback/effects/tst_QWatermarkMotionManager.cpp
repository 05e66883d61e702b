// The watermark motion manager on the codec library's recording double: for one composed
// frame, the exact layer-frame calls of a picture and of a text block, the motion and
// transition settings it keeps, and partners read while their block is edited.
#include "CodravaDouble.h"
#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionCombiner.h"
#include "effects/subtitle/ISubEff.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QKeyframingMotions.h"
#include "playback/effects/QHeadTailMediaSetting.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QTransitionMotionSetting.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// One second in the time unit of frames and keyframes, so 500000 below is half a second.
constexpr qint64 kSecond = 1000000;

// The settings of a block with the layers the mask names, and nothing else.
class Block : public QBaseMediaSettings
{
public:
    // The constructor creates the block's motion manager, so every test can call
    // watermarkMotionMgr() at once without further set-up.
    explicit Block(int layers) : QBaseMediaSettings(1), m_layers(layers) { creatWMMotionMgr(); }
    // The layer mask the frame procedures consult: AudioLayer alone gets no calls, and ImageLayer
    // | TextLayer sends text calls only, as the tests below expect.
    int mediaSupperData() override { return m_layers; }
    bool initSettings(QBaseMediaInfo&) override { return true; }
    // Stores a picture record through the same setter the tests also call directly, with false as
    // its second argument.
    void place(QImageWatermarkInfo record) { setImageWatermarkInfo(record, false); }

private:
    int m_layers;
};

// A non-null layer-frame handle; the double logs a pointer argument as ptr, so this value never
// appears in an expected string.
void* const kLayerFrame = reinterpret_cast<void*>(0x10);

// A composed frame of W × H at time t, as the double answers for it.
CodecFrame frameOf(int width, int height, qint64 time)
{
    // The answers are set before the frame exists, so the frame created below reports this size
    // and time when the manager asks for them.
    codrava_double::setDefault("MediaFrame_GetWidth", width);
    codrava_double::setDefault("MediaFrame_GetHeight", height);
    codrava_double::setDefault("MediaFrame_GetTime", time);
    // Every frame lasts 40000, one frame at 25 per second on the kSecond scale.
    codrava_double::setDefault("MediaFrame_GetDuration", 40000);
    return MediaFrame_Create();
}

QStringList layerFrameCalls()
{
    QStringList out;
    // rfind with position 0 is a prefix check, so only calls whose names start with LayerFrame_
    // are kept, in the order they were made.
    for (const codrava_double::Call& call : codrava_double::calls())
        if (call.name.rfind("LayerFrame_", 0) == 0)
            out << QString::fromStdString(call.text());
    return out;
}

// A picture record at (x, y), w by h, in fractions of the frame and fully opaque; every other
// field keeps its default.
QImageWatermarkInfo image(double x, double y, double w, double h)
{
    QImageWatermarkInfo r;
    r.xpos = x;
    r.ypos = y;
    r.width = w;
    r.height = h;
    r.alpha = 255;
    return r;
}

// A motion value as the managers take it; the two type numbers are the ones these tests use, and
// only the effect name changes between them.
QBaseMediaInfo motionValue(const char* name)
{
    QBaseMediaInfo value;
    value.mMediaType = 14;
    value.mThirdEffectType = 4;
    value.mMotionEffectName = QString::fromLatin1(name);
    return value;
}

} // namespace

class tst_QWatermarkMotionManager : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so layerFrameCalls() only sees calls made
    // by the current row.
    void init() { codrava_double::reset(); }

    void pictureFrame();
    void pictureAngle_data();
    void pictureAngle();
    void zeroWidthFrame();
    void keyframedPicture_data();
    void keyframedPicture();
    void textFrame_data();
    void textFrame();
    void textWinsOverPicture();
    void withoutRecordNotHandled();
    void motionsAndTransitions();
    void maskedMotionSendsGreyMask();
    void partnerEditedDuringTransition();
    void childOfTurnedCombinedBlock();
    void headTailTextOnTheFrame();
};

void tst_QWatermarkMotionManager::pictureFrame()
{
    Block block(QBaseMediaSettings::ImageLayer);
    QImageWatermarkInfo r = image(0.1, 0.2, 0.3, 0.4);
    r.alpha = 200;
    r.blur_variance = 1.5;
    r.saturation = 110;
    r.contrast = 90;
    // The hue of 12.7 is expected as 12, so it is cut toward zero rather than rounded.
    r.hue = 12.7;
    block.setImageWatermarkInfo(r, false);
    CodecFrame frame = frameOf(1920, 1080, 0);

    // Return value 1 means the picture was handled; the calls then go opacity, position, size,
    // angle, blur, saturation, contrast, hue, two filter selections and a cleared mask.
    QCOMPARE(block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frame), 1);
    // Centre and half-size on whole pixels: x 192 px, (0.1 + 0.15) × 1920 = 480 px.
    const QStringList expected = {
        "LayerFrame_SetValue01(ptr, 200)",
        "LayerFrame_SetTransform(ptr, 0.1, 0.2)",
        "LayerFrame_SetGeometry(ptr, 0.3, 0.4)",
        "LayerFrame_SetValue02(ptr, 0)",
        "LayerFrame_SetValue03(ptr, 1.5)",
        "LayerFrame_SetValue05(ptr, 110)",
        "LayerFrame_SetValue06(ptr, 90)",
        "LayerFrame_SetValue07(ptr, 12)",
        "LayerFrame_SelectFilter(ptr, 1)",
        "LayerFrame_SelectFilter(ptr, 0)",
        "LayerFrame_SetMask(ptr, null)",
    };
    QCOMPARE(layerFrameCalls(), expected);
}

void tst_QWatermarkMotionManager::pictureAngle_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("vFlip");
    QTest::addColumn<QString>("sent");
    QTest::newRow("upright") << 0 << false << "LayerFrame_SetValue02(ptr, 0)";
    QTest::newRow("turned") << 90 << false << "LayerFrame_SetValue02(ptr, 90)";
    // With vFlip the 270 record is sent as 90, the same value the unflipped 90 row expects.
    QTest::newRow("flipped 270") << 270 << true << "LayerFrame_SetValue02(ptr, 90)";
}

void tst_QWatermarkMotionManager::pictureAngle()
{
    QFETCH(int, angle);
    QFETCH(bool, vFlip);
    QFETCH(QString, sent);
    Block block(QBaseMediaSettings::ImageLayer);
    QImageWatermarkInfo r = image(0.5, 0.5, 0.5, 0.5);
    r.angle = angle;
    r.vFlip = vFlip;
    block.setImageWatermarkInfo(r, false);
    block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(640, 360, 0));
    // Only the angle call is checked; on failure the whole call list is printed so the sent value
    // can be seen.
    QVERIFY2(layerFrameCalls().contains(sent), qPrintable(layerFrameCalls().join('\n')));
}

void tst_QWatermarkMotionManager::zeroWidthFrame()
{
    Block block(QBaseMediaSettings::ImageLayer);
    block.place(image(0.5, 0.5, 0.5, 0.5));
    // A frame of zero width still counts as handled, but the first call sends opacity 0 instead of
    // the record's 255.
    QCOMPARE(block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(0, 360, 0)), 1);
    QCOMPARE(layerFrameCalls().first(), QStringLiteral("LayerFrame_SetValue01(ptr, 0)"));
}

// A picture keyed from x 0.1 at 0 s to x 0.6 at 1 s, opacity 100 to 50.
void tst_QWatermarkMotionManager::keyframedPicture_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("transform");
    QTest::addColumn<QString>("alpha");
    // At 0 s the defaulted first keyframe leaves the record as placed: x 0.1 and full opacity 255.
    QTest::newRow("0 s") << qint64(0) << "LayerFrame_SetTransform(ptr, 0.1, 0.2)" << "LayerFrame_SetValue01(ptr, 255)";
    // Half-way, x is 0.1 + 0.5 × 0.5 = 0.35 and opacity 75 gives 255 × 0.75 = 191.25, sent as 191.
    QTest::newRow("0.5 s") << qint64(500000) << "LayerFrame_SetTransform(ptr, 0.35, 0.2)"
                           << "LayerFrame_SetValue01(ptr, 191)";
    // At the last keyframe x is 0.1 + 0.5 = 0.6 and 255 × 0.5 = 127.5 is sent as 127, so the
    // product is cut, not rounded.
    QTest::newRow("1 s") << kSecond << "LayerFrame_SetTransform(ptr, 0.6, 0.2)" << "LayerFrame_SetValue01(ptr, 127)";
}

void tst_QWatermarkMotionManager::keyframedPicture()
{
    QFETCH(qint64, time);
    QFETCH(QString, transform);
    QFETCH(QString, alpha);
    Block block(QBaseMediaSettings::ImageLayer);
    block.place(image(0.1, 0.2, 0.2, 0.2));
    QKeyframingMotions* keyframes = block.watermarkMotionMgr()->keyframingMotions();
    WM_MN::WMMediaParam media;
    // The keyframes get a 1 s media span, the same as the time of the last keyframe.
    media.mediaDuration = quint64(kSecond);
    keyframes->SetWatermarkParam(media);
    KeyframingVariable first;
    KeyframingVariable last;
    // The last keyframe sets only time, x offset and opacity; its y offset keeps its default, so y
    // stays 0.2 in every row.
    last.time = kSecond;
    last.info.offsetX = 0.5;
    last.info.opacity = 50;
    keyframes->setKeyframeInfoVector({first, last});

    block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1000, 500, time));
    const QStringList calls = layerFrameCalls();
    // Alpha is the first call and the transform the second, the same order as in pictureFrame.
    QCOMPARE(calls.at(0), alpha);
    QCOMPARE(calls.at(1), transform);
}

void tst_QWatermarkMotionManager::textFrame_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("asstype");
    QTest::addColumn<QString>("angleSent");
    QTest::addColumn<QString>("position");
    // The angle is sent as 360 minus the text angle: 360 − 0 = 360, 360 − 90 = 270, 360 − (−90) =
    // 450, with no wrap into 0 to 359.
    QTest::newRow("upright") << 0 << 34 << "LayerFrame_SetTextValue03(ptr, 360)"
                             << "LayerFrame_SetTextPosition(ptr, 0.5, 0.5)";
    QTest::newRow("turned 90") << 90 << 34 << "LayerFrame_SetTextValue03(ptr, 270)"
                               << "LayerFrame_SetTextPosition(ptr, 0.5, 0.5)";
    QTest::newRow("turned -90") << -90 << 34 << "LayerFrame_SetTextValue03(ptr, 450)"
                                << "LayerFrame_SetTextPosition(ptr, 0.5, 0.5)";
    // Right-anchored with a box 0.2 wide: the anchor moves half the box to the right.
    QTest::newRow("anchored right") << 0 << 36 << "LayerFrame_SetTextValue03(ptr, 360)"
                                    << "LayerFrame_SetTextPosition(ptr, 0.6, 0.5)";
    // With 35 the anchor moves half of the 0.2 box the other way: 0.5 − 0.1 = 0.4.
    QTest::newRow("anchored left") << 0 << 35 << "LayerFrame_SetTextValue03(ptr, 360)"
                                   << "LayerFrame_SetTextPosition(ptr, 0.4, 0.5)";
}

void tst_QWatermarkMotionManager::textFrame()
{
    QFETCH(int, angle);
    QFETCH(int, asstype);
    QFETCH(QString, angleSent);
    QFETCH(QString, position);
    Block block(QBaseMediaSettings::TextLayer);
    QTextWatermarkInfo text;
    text.text = "Hello";
    text.asstype = asstype;
    text.text_angle = angle;
    text.alpha = 255;
    // Scales of 100 are expected back unchanged as the pair sent in SetTextValue04.
    text.scale_x = text.scale_y = 100;
    text.boxWidth = 0.2;
    text.boxHeight = 0.1;
    // The box size only shifts the anchored rows; the 34 rows stay at 0.5, 0.5.
    block.setTextWatermarkInfo(text, false);

    // Text has its own entry point, textMotionFrameProc, which returns 1 when it handles the
    // block.
    QCOMPARE(block.watermarkMotionMgr()->textMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1280, 720, 0)), 1);
    const QStringList expected = {
        "LayerFrame_SetText(ptr, \"Hello\")",
        QStringLiteral("LayerFrame_SetTextValue01(ptr, %1)").arg(asstype),
        "LayerFrame_SetTextValue02(ptr, 255)",
        angleSent,
        "LayerFrame_SetTextValue04(ptr, 100, 100)",
        position,
        "LayerFrame_SetTextMask(ptr, null)",
    };
    QCOMPARE(layerFrameCalls(), expected);
}

void tst_QWatermarkMotionManager::textWinsOverPicture()
{
    // Both layer bits are set and both records are stored, yet only text calls are expected.
    Block block(QBaseMediaSettings::ImageLayer | QBaseMediaSettings::TextLayer);
    block.place(image(0.1, 0.1, 0.1, 0.1));
    QTextWatermarkInfo text;
    text.text = "T";
    block.setTextWatermarkInfo(text, false);
    // Called through the picture entry point, yet the first call is SetText and no SetTransform
    // appears.
    QCOMPARE(block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(320, 240, 0)), 1);
    QVERIFY(layerFrameCalls().first().startsWith("LayerFrame_SetText("));
    QVERIFY(!layerFrameCalls().join(' ').contains("SetTransform"));
}

void tst_QWatermarkMotionManager::withoutRecordNotHandled()
{
    Block block(QBaseMediaSettings::AudioLayer);
    // AudioLayer alone names neither a picture layer nor a text layer, so the manager returns 0
    // and makes no layer-frame call.
    QCOMPARE(block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(320, 240, 0)), 0);
    QVERIFY(layerFrameCalls().isEmpty());
}

void tst_QWatermarkMotionManager::motionsAndTransitions()
{
    Block block(QBaseMediaSettings::ImageLayer);
    QWatermarkMotionManager* manager = block.watermarkMotionMgr();
    QBaseMediaInfo fade = motionValue("Fade");
    // A motion with a motioner adds one entry to the manager's combiner, which the counts here
    // track.
    QVideoMotionSetting* motion = manager->addMotionMedia(fade);
    QVERIFY(motion->watermarkMotioner());
    QCOMPARE(manager->watermarkMotionCombiner()->Count(), 1);

    QTransitionMotionSetting* head = manager->addTransition(fade, true);
    // A second head transition returns the one already there, so the combiner holds 2 entries: one
    // motion and one transition.
    QCOMPARE(manager->addTransition(fade, true), head); // one per side
    QCOMPARE(manager->getTransition(true), head);
    QVERIFY(!manager->getTransition(false));
    QCOMPARE(manager->watermarkMotionCombiner()->Count(), 2);

    // Removing the transition and then the motion takes the combiner back to 0 entries.
    manager->removeTransition(true);
    QVERIFY(!manager->getTransition(true));
    manager->removeMotionMedia(motion);
    QCOMPARE(manager->watermarkMotionCombiner()->Count(), 0);

    // A value of another effect kind gives a motion setting without a motioner.
    QBaseMediaInfo other = motionValue("Fade");
    other.mThirdEffectType = 1;
    // The setting is still returned and is not null, which is why inert can be asked for its
    // motioner.
    QVideoMotionSetting* inert = manager->addMotionMedia(other);
    QVERIFY(!inert->watermarkMotioner());
}

void tst_QWatermarkMotionManager::maskedMotionSendsGreyMask()
{
    Block block(QBaseMediaSettings::ImageLayer);
    // A full-frame picture keeps the mask offset at 0, 0 and its scale at 1, 1 in the expected
    // calls.
    block.place(image(0.0, 0.0, 1.0, 1.0));
    QWatermarkMotionManager* manager = block.watermarkMotionMgr();
    QBaseMediaInfo wipe = motionValue("Erase Left");
    QVideoMotionSetting* motion = manager->addMotionMedia(wipe);
    // The checks below depend on this motion using a mask; without IsUseMask no mask calls would
    // be expected.
    QVERIFY(motion->watermarkMotioner() && motion->watermarkMotioner()->IsUseMask());
    WM_MN::WMMotionVariable timing;
    timing.duration = quint64(kSecond);
    // A 1 s motion on 2 s media, composed at 0.5 s, so the frame falls half-way through the
    // motion.
    motion->SetMotionVariable(timing, false);
    motion->extendMediaSettingrefresh();
    WM_MN::WMMediaParam media;
    media.mediaDuration = quint64(2 * kSecond);
    manager->watermarkMotionCombiner()->SetWatermarkParam(media);

    // The mask frame is the second frame made after the reset, the first being the test's own
    // frame, which is why MediaFrame#2 is expected.
    manager->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(100, 50, 500000));
    const QStringList calls = layerFrameCalls();
    // Only the last three calls are compared: the mask's offset, its scale and the mask frame come
    // at the end.
    QCOMPARE(calls.mid(calls.size() - 3), (QStringList{"LayerFrame_SetMaskOffset(ptr, 0, 0)",
                                                        "LayerFrame_SetMaskScale(ptr, 1, 1)",
                                                        "LayerFrame_SetMask(ptr, MediaFrame#2)"}));
    // The grey frame: format 8, the frame's size, rows padded to 64 bytes, the shared palette.
    QStringList mask;
    for (const codrava_double::Call& call : codrava_double::calls())
        if (call.name.rfind("MediaFrame_Set", 0) == 0 && !call.args.empty() && call.args[0] == "MediaFrame#2")
            mask << QString::fromStdString(call.text());
    // Padding the 100-byte row up to the next multiple of 64 gives the 128-byte stride of plane 0.
    QCOMPARE(mask, (QStringList{"MediaFrame_SetTime(MediaFrame#2, 0)", "MediaFrame_SetPixelFormat(MediaFrame#2, 8)",
                                "MediaFrame_SetSize(MediaFrame#2, 100, 50)", "MediaFrame_SetPlane(MediaFrame#2, 0, ptr, 128)",
                                "MediaFrame_SetPlane(MediaFrame#2, 1, ptr, 1024)"}));
    QCOMPARE(codrava_double::callsTo("MediaFrame_Release").size(), size_t(1));
}

// Two render threads compose the two blocks of a transition, each reading the other's values,
// while the GUI thread edits the partner block; run under ThreadSanitizer this must stay clean.
void tst_QWatermarkMotionManager::partnerEditedDuringTransition()
{
    Block left(QBaseMediaSettings::ImageLayer);
    Block right(QBaseMediaSettings::ImageLayer);
    left.place(image(0.0, 0.0, 1.0, 1.0));
    right.place(image(0.0, 0.0, 1.0, 1.0));
    QBaseMediaInfo push = motionValue("Push Left");
    QTransitionMotionSetting* tail = left.watermarkMotionMgr()->addTransition(push, false);
    QTransitionMotionSetting* head = right.watermarkMotionMgr()->addTransition(push, true);
    // Each transition points at the other block, so composing either block reads its partner's
    // picture record.
    tail->setPartnerMediaSettings(&right);
    head->setPartnerMediaSettings(&left);
    CodecFrame frame = frameOf(64, 36, 100000);

    // The stop flag is atomic because the render threads poll it while the main thread sets it.
    std::atomic<bool> done{false};
    auto render = [&](Block& block) {
        // block is a reference parameter, so the inner capture refers to left or right themselves,
        // which outlive the threads because both are joined before the test returns.
        return std::thread([&] {
            while (!done.load())
                block.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frame);
        });
    };
    std::thread leftThread = render(left);
    std::thread rightThread = render(right);
    // A thousand edits move the right block's x from 0 to 0.999 while the left thread reads right
    // as its partner.
    for (int i = 0; i < 1000; ++i)
        right.place(image(i / 1000.0, 0.0, 1.0, 1.0));
    // The flag is set before joining; each thread leaves its loop after the frame it is composing.
    done = true;
    leftThread.join();
    rightThread.join();
    // Once the threads are gone the right block still handles a frame and returns 1.
    QCOMPARE(right.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frame), 1);
}

void tst_QWatermarkMotionManager::childOfTurnedCombinedBlock()
{
    // The combined block: centred, half the frame, turned a quarter, half transparent, with a
    // reference size for its texts.
    QMediaBlockChunk parentBlock;
    Block parent(QBaseMediaSettings::ImageLayer);
    // The chunk is given the parent's settings, which is how a child block reaches the combined
    // block's record.
    parentBlock.setMediaSettingData(&parent);
    QImageWatermarkInfo rectangle = image(0.5, 0.5, 0.5, 0.5);
    rectangle.angle = 90;
    rectangle.alpha = 128;
    rectangle.refWidth = 320;
    rectangle.refHeight = 180;
    parent.place(rectangle);

    QMediaBlockChunk childBlock;
    // The child chunk names parentBlock as its combiner parent, so settings on it are composed
    // inside the turned block.
    childBlock.setCombinerParent(&parentBlock);
    Block picture(QBaseMediaSettings::ImageLayer);
    picture.setMediaChunk(&childBlock);
    picture.place(image(0.25, 0, 0.5, 1));
    // Called after the record is placed, so the motion manager has the child's record and its
    // parent before composing.
    picture.synchrMediaSettingToMotionMgr();
    QCOMPARE(picture.watermarkMotionMgr()->watermarkMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1280, 720, 0)), 1);
    // A quarter of the block's width to the right turns into 0.125 × 1280 px down the frame.
    const QStringList pictureCalls = layerFrameCalls();
    // Worked through: the block is 640 px wide, a quarter is 160 px, and 160 / 720 = 0.2222 added
    // to the centre 0.5 gives 0.722222; the size is 0.5 × 0.5 = 0.25 by 1 × 0.5 = 0.5.
    QCOMPARE(pictureCalls.mid(0, 4), (QStringList{"LayerFrame_SetValue01(ptr, 128)",
                                                  "LayerFrame_SetTransform(ptr, 0.5, 0.722222)",
                                                  "LayerFrame_SetGeometry(ptr, 0.25, 0.5)",
                                                  "LayerFrame_SetValue02(ptr, 90)"}));

    // Cleared so that textCalls starts at the text block's own SetText.
    codrava_double::reset();
    Block text(QBaseMediaSettings::TextLayer);
    text.setMediaChunk(&childBlock);
    QTextWatermarkInfo words;
    words.text = "Hello";
    words.asstype = 34;
    words.text_angle = 0;
    words.alpha = 255;
    words.scale_x = words.scale_y = 100;
    words.boxWidth = 0.2;
    words.boxHeight = 0.1;
    text.setTextWatermarkInfo(words, false);
    text.synchrMediaSettingToMotionMgr();
    QCOMPARE(text.watermarkMotionMgr()->textMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1280, 720, 0)), 1);
    // The text turns with the block and scales from its reference size to the block's pixels.
    const QStringList textCalls = layerFrameCalls();
    // The block's 90 turns a text angle of 0 into 360 − 90 = 270; the block is 640 × 360 px
    // against the 320 × 180 reference, so a scale of 100 doubles to 200.
    QCOMPARE(textCalls.mid(2, 3), (QStringList{"LayerFrame_SetTextValue02(ptr, 128)",
                                               "LayerFrame_SetTextValue03(ptr, 270)",
                                               "LayerFrame_SetTextValue04(ptr, 200, 200)"}));
    // Locals are destroyed in reverse order, so parent goes before parentBlock; clearing the chunk
    // first keeps it from pointing at destroyed settings.
    parentBlock.setMediaSettingData(nullptr);
}

void tst_QWatermarkMotionManager::headTailTextOnTheFrame()
{
    Block block(QBaseMediaSettings::TextLayer);
    // The head/tail manager is created and synced into the motion manager before it holds any
    // effect.
    QMediaHeadTailEffectManager* headTail = block.createHeadTailEffectMgr();
    block.synchrEffectToMotionMgr();
    QTextWatermarkInfo words;
    words.text = "Hello";
    words.asstype = 34;
    words.alpha = 255;
    words.scale_x = words.scale_y = 100;
    words.boxWidth = 0.2;
    words.boxHeight = 0.1;
    block.setTextWatermarkInfo(words, false);

    // An empty manager leaves the text as it is.
    QCOMPARE(block.watermarkMotionMgr()->textMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1280, 720, 0)), 1);
    QCOMPARE(layerFrameCalls().first(), QString("LayerFrame_SetText(ptr, \"Hello\")"));

    QBaseMediaInfo value;
    value.mMediaType = 4;
    value.mThirdEffectType = 5;
    // The loop keeps the first effect name the registry can create for both uses, and the
    // condition stops it once mThirdEffectName is set.
    ISubManager* registry = GetSubManager(1);
    for (int i = 0; i < registry->GetEffectCount() && value.mThirdEffectName.isEmpty(); ++i) {
        ISubEff* made = registry->CreateEffect(registry->GetEffectName(i), SubtitleEffect::EffectUsingType_Both);
        registry->DestroyEffect(made);
        if (made)
            value.mThirdEffectName = QString::fromUtf8(registry->GetEffectName(i));
    }
    // true adds it as the head effect, read back through getHeadTailEffect(true).
    headTail->addHeadTailEffect(value, true);
    // The head/tail effects take the block's motion mutex.
    QCOMPARE(headTail->getHeadTailEffect(true)->thirdEffectManager()->motionMutex(),
             block.watermarkMotionMgr()->getMutexObject());
    // Reset so the checks below see only the frame composed with the effect in place.
    codrava_double::reset();
    QCOMPARE(block.watermarkMotionMgr()->textMotionFrameProc(nullptr, kLayerFrame, 0, frameOf(1280, 720, 0)), 1);
    const QStringList calls = layerFrameCalls();
    // With the effect, the sent text starts with a brace instead of the plain words, and the first
    // text value is 1 rather than the record's 34.
    QVERIFY2(calls.first().startsWith("LayerFrame_SetText(ptr, \"{"), qPrintable(calls.first()));
    QCOMPARE(calls.at(1), QString("LayerFrame_SetTextValue01(ptr, 1)"));
}

QTEST_GUILESS_MAIN(tst_QWatermarkMotionManager)
#include "tst_QWatermarkMotionManager.moc"
