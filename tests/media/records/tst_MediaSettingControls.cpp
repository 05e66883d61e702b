// The media-setting subject tells its observers per aspect; the per-aspect controls
// write their part of the setting and keep every other observer informed.
#include "media/records/QVEAudioControl.h"
#include "media/records/QVECropControl.h"
#include "media/records/QVEEffectControl.h"
#include "media/records/QVEMediaSettingSubject.h"
#include "media/records/QVESpeedControl.h"
#include "media/records/QVESubtitleControl.h"
#include "media/records/QVEWatermarkControl.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Shared by every Logged observer, each of which appends "name:hook" entries in the order hooks
// arrive. init clears it before each test, and tests compare whole lists, so both which hooks ran
// and their order are checked.
QStringList g_log;

// An observer (or a control) that writes every hook it gets into the log.
template <typename Base>
class Logged : public Base
{
public:
    // Hands the subject straight to Base. A null subject is allowed, for observers that start
    // without one and are attached later.
    Logged(const QString& name, QVEMediaSettingSubject* subject) : Base(subject), m_name(name) {}
    // Each override logs first and then calls the Base version, so a wrapped control still runs
    // its own update code. Any notification that code sends on also shows up in the log after this
    // entry.
    void updatedCropInfoUi() override { note("crop"); Base::updatedCropInfoUi(); }
    void updatedEffectInfoUi() override { note("effect"); Base::updatedEffectInfoUi(); }
    void updatedWatermarkInfoUi() override { note("watermark"); Base::updatedWatermarkInfoUi(); }
    void updatedSubtitleInfoUi() override { note("subtitle"); Base::updatedSubtitleInfoUi(); }
    void updatedAudioInfoUi() override { note("audio"); Base::updatedAudioInfoUi(); }
    void updatedSpeedInfoUi() override { note("speed"); Base::updatedSpeedInfoUi(); }
    void updatedPlayerSettingUi() override { note("player"); Base::updatedPlayerSettingUi(); }

private:
    // Entries look like "b:crop": the observer's name, then the hook it received.
    void note(const char* hook) { g_log << m_name + ":" + hook; }
    QString m_name;
};

using Probe = Logged<QVEMediaSettingObserver>;
using Notification = std::function<void(QVEMediaSettingSubject&, QVEBaseObserver*)>;
using ControlEdit = std::function<void(QVEMediaSettingSubject&, QVEMediaSettingObserver*&)>;
using WatermarkChange = std::function<void(QVEWatermarkInfo&)>;

} // namespace

// Registers the callable types so they can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Notification)
Q_DECLARE_METATYPE(WatermarkChange)

class tst_MediaSettingControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void notificationsSkipTheSender_data();
    void notificationsSkipTheSender();
    void newSettingRefreshesPlayersFirst();
    void observerWithoutSubject();
    void controlsStoreAndNotify_data();
    void controlsStoreAndNotify();
    void resetDefaultRestoresTheDefaultRecord();
    void cropWidthInPixels_data();
    void cropWidthInPixels();
    void cropHeightInPixels();
    void sourceMinimumSize();
    void textBoxStaleness_data();
    void textBoxStaleness();
    void pictureFiles();

private:
    // Builds fresh probes b and c on the given subject, replacing earlier ones. It then attaches
    // first, b and c in that order, which is the order notifications reach them.
    void attachProbes(QVEMediaSettingSubject& subject, QVEMediaSettingObserver* first);

    // One setting record reused by every test; init resets both of its video media infos so no
    // edit carries over.
    QBaseVEMediaSetting m_setting;
    std::unique_ptr<Probe> m_b;
    std::unique_ptr<Probe> m_c;
};

// Runs before every test function. It empties the log and replaces the video media info for both
// values of the bool argument with a default one, undoing crop, audio and other edits from the
// previous test.
void tst_MediaSettingControls::init()
{
    g_log.clear();
    m_setting.setVideoMediaInfo(QBaseVEMediaInfo(), false);
    m_setting.setVideoMediaInfo(QBaseVEMediaInfo(), true);
}

void tst_MediaSettingControls::attachProbes(QVEMediaSettingSubject& subject, QVEMediaSettingObserver* first)
{
    m_b = std::make_unique<Probe>("b", &subject);
    m_c = std::make_unique<Probe>("c", &subject);
    subject.attach(first);
    subject.attach(m_b.get());
    subject.attach(m_c.get());
}

void tst_MediaSettingControls::notificationsSkipTheSender_data()
{
    // Each row pairs one notify method of the subject with the hook name its observers should log
    // for it.
    QTest::addColumn<Notification>("notification");
    QTest::addColumn<QString>("hook");
    QTest::newRow("crop") << Notification(&QVEMediaSettingSubject::updateCropSubject) << "crop";
    QTest::newRow("effect") << Notification(&QVEMediaSettingSubject::updateEffectSubject) << "effect";
    QTest::newRow("watermark") << Notification(&QVEMediaSettingSubject::updateWatermarkSubject) << "watermark";
    QTest::newRow("subtitle") << Notification(&QVEMediaSettingSubject::updateSubtitleSubject) << "subtitle";
    QTest::newRow("audio") << Notification(&QVEMediaSettingSubject::updateAudioSubject) << "audio";
    QTest::newRow("speed") << Notification(&QVEMediaSettingSubject::updateSpeedSubject) << "speed";
    QTest::newRow("player") << Notification(&QVEMediaSettingSubject::updateSettingPlayerDataSubject) << "player";
}

void tst_MediaSettingControls::notificationsSkipTheSender()
{
    QFETCH(Notification, notification);
    QFETCH(QString, hook);
    QVEMediaSettingSubject subject;
    Probe a("a", &subject);
    attachProbes(subject, &a);
    // With a as sender, only b and c hear the notification, in attach order.
    notification(subject, &a);
    QCOMPARE(g_log, QStringList({"b:" + hook, "c:" + hook}));
    g_log.clear();
    // A null sender excludes nobody, so all three hear it, again in attach order.
    notification(subject, nullptr);
    QCOMPARE(g_log, QStringList({"a:" + hook, "b:" + hook, "c:" + hook}));
}

void tst_MediaSettingControls::newSettingRefreshesPlayersFirst()
{
    QVEMediaSettingSubject subject;
    Probe a("a", &subject);
    Probe b("b", &subject);
    subject.attach(&a);
    subject.attach(&b);
    // setMediaSetting hands the record to the observers as well. Every observer's player refresh
    // comes before any aspect hook: a:player and b:player first, then all six aspects for a, then
    // all six for b. Each set runs in the order crop, effect, watermark, subtitle, audio, speed.
    subject.setMediaSetting(&m_setting);
    QCOMPARE(subject.getMediaSetting(), &m_setting);
    QCOMPARE(a.getMediaSetting(), &m_setting);
    const QStringList aspects{"crop", "effect", "watermark", "subtitle", "audio", "speed"};
    QStringList expected{"a:player", "b:player"};
    for (const char* name : {"a", "b"})
        for (const QString& aspect : aspects)
            expected << QString(name) + ":" + aspect;
    QCOMPARE(g_log, expected);

    g_log.clear();
    // Storing the frame size is silent: no observer hook runs.
    subject.setFrameVideoFrame(QSize(960, 540));
    QCOMPARE(subject.getFrameVideoFrame(), QSize(960, 540));
    QVERIFY(g_log.isEmpty());
}

void tst_MediaSettingControls::observerWithoutSubject()
{
    // An observer built with no subject has no setting, and refreshPlayerData then does nothing
    // that shows in the log.
    Probe lonely("x", nullptr);
    QVERIFY(!lonely.getMediaSetting());
    QVERIFY(!lonely.settingSubject());
    lonely.refreshPlayerData();
    QVERIFY(g_log.isEmpty());

    // A control without a setting reads defaults and ignores writes.
    QVEMediaSettingSubject subject;
    // The subject never gets a setting and the control is not attached. So even after 200 is set
    // and resetDefault is called, the read gives the default speed of 100.
    QVESpeedControl speed(&subject);
    QVESpeedInfo fast;
    fast.m_speed = 200;
    speed.setSpeedInfo(fast);
    speed.resetDefault();
    QCOMPARE(speed.getSpeedInfo().m_speed, 100);
    QVECropControl crop(&subject);
    // With no setting to read a source from, every crop size query returns an empty QSize.
    QCOMPARE(crop.getVideoCropSize(), QSize(0, 0));
    QCOMPARE(crop.getAspectResolution(), QSize(0, 0));
    QCOMPARE(crop.getSrcVideoSize(), QSize(0, 0));
    QVERIFY(g_log.isEmpty());
}

void tst_MediaSettingControls::controlsStoreAndNotify_data()
{
    QTest::addColumn<QString>("hook");
    // playersFirst is true only for the watermark row. There the player hooks come before the
    // aspect hooks; for the other five aspects they come after.
    QTest::addColumn<bool>("playersFirst");
    QTest::newRow("crop") << "crop" << false;
    QTest::newRow("effect") << "effect" << false;
    QTest::newRow("subtitle") << "subtitle" << false;
    QTest::newRow("speed") << "speed" << false;
    QTest::newRow("audio") << "audio" << false;
    QTest::newRow("watermark") << "watermark" << true;
}

void tst_MediaSettingControls::controlsStoreAndNotify()
{
    QFETCH(QString, hook);
    QFETCH(bool, playersFirst);
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);

    // Each control edits its own part: one change, then the same value again.
    std::unique_ptr<QVEMediaSettingObserver> control;
    std::function<void()> edit;
    std::function<bool()> stored;
    if (hook == "crop") {
        auto* c = new QVECropControl(&subject);
        control.reset(c);
        // Reads the current record first, so rotation is the only field that differs from what is
        // stored.
        edit = [c] { QVECropInfo i = c->getCropInfo(); i.m_rotation = 90; c->setCropInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_cropInfo.m_rotation == 90; };
    } else if (hook == "effect") {
        auto* c = new QVEEffectControl(&subject);
        control.reset(c);
        edit = [c] { QVEEffectInfo i = c->getEffectInfo(); i.m_colorParam.m_contrast = 20; c->setEffectInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_effectInfo.m_colorParam.m_contrast == 20; };
    } else if (hook == "subtitle") {
        auto* c = new QVESubtitleControl(&subject);
        control.reset(c);
        edit = [c] { QVESubtitleInfo i = c->getSubtitleInfo(); i.m_fontSize = 30; c->setSubtitleInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_subtitleInfo.m_fontSize == 30; };
    } else if (hook == "speed") {
        auto* c = new QVESpeedControl(&subject);
        control.reset(c);
        // Builds a fresh speed record instead of reading the current one.
        edit = [c] { QVESpeedInfo i; i.m_speed = 150; c->setSpeedInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_speedInfo.m_speed == 150; };
    } else if (hook == "audio") {
        auto* c = new QVEAudioControl(&subject);
        control.reset(c);
        edit = [c] { QVEAudioInfo i = c->getAudioInfo(); i.m_volume = 40; c->setAudioInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_audioInfo.m_volume == 40; };
    } else {
        auto* c = new QVEWatermarkControl(&subject);
        control.reset(c);
        edit = [c] { QVEWatermarkInfo i = c->getWatermarkInfo(); i.m_imageWatermark.m_opacity = 30; c->setWatermarkInfo(i); };
        stored = [this] { return m_setting.videoMediaInfo(false)->m_watermarkInfo.m_imageWatermark.m_opacity == 30; };
    }
    Probe a("a", &subject);
    // The control is attached first and a last, so the expected order is b, c, a. The control
    // itself is the sender and is left out of both rounds.
    attachProbes(subject, control.get());
    subject.attach(&a);
    g_log.clear();

    edit();
    QVERIFY(stored());
    const QStringList others{"b:" + hook, "c:" + hook, "a:" + hook};
    const QStringList players{"b:player", "c:player", "a:player"};
    // For crop the log is b:crop, c:crop, a:crop, then b:player, c:player, a:player. For watermark
    // the two groups swap places.
    QCOMPARE(g_log, playersFirst ? players + others : others + players);

    g_log.clear();
    edit(); // the same value again: neither stored nor told
    QVERIFY(g_log.isEmpty());
    subject.detach(&a);
}

void tst_MediaSettingControls::resetDefaultRestoresTheDefaultRecord()
{
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);
    QVEAudioControl audio(&subject);
    attachProbes(subject, &audio);
    QVEAudioInfo quiet = audio.getAudioInfo();
    quiet.m_volume = 20;
    // Sets a non-default volume first so resetDefault has something to undo. The log is then
    // cleared so only the reset's hooks are checked.
    audio.setAudioInfo(quiet);
    g_log.clear();

    audio.resetDefault();
    // The reset brings the volume back to 100. It tells b and c the audio hook, then the player
    // hook, and skips the audio control as sender.
    QCOMPARE(audio.getAudioInfo().m_volume, 100);
    QCOMPARE(g_log, QStringList({"b:audio", "c:audio", "b:player", "c:player"}));
    g_log.clear();
    audio.resetDefault(); // already the default
    QVERIFY(g_log.isEmpty());
}

void tst_MediaSettingControls::cropWidthInPixels_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    // A source width of 1000 with left 0.1 and width 0.2 puts the left edge at 100 pixels and the
    // right edge at 300. 150 pixels is narrower, so the left edge stays and width becomes 0.15.
    // 250 pixels is wider, so the right edge stays at 300, left moves to 300 - 250 = 50 (0.05) and
    // width becomes 0.25.
    QTest::newRow("narrower: left edge stays") << 150 << 0.1 << 0.15;
    QTest::newRow("wider: right edge stays") << 250 << 0.05 << 0.25;
    // 300 - 400 = -100 would put the left edge below zero, so the crop becomes the whole width
    // (left 0, width 1.0), even though 400 is less than the source width.
    QTest::newRow("past the left edge: whole width") << 400 << 0.0 << 1.0;
}

void tst_MediaSettingControls::cropWidthInPixels()
{
    QFETCH(int, pixels);
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);
    m_setting.setSrcVideoSize(QSize(1000, 500));
    QVECropControl crop(&subject);
    QVECropInfo info;
    info.m_cropLeft = 0.1;
    info.m_cropWidth = 0.2;
    crop.setCropInfo(info);
    crop.setVideoCropSizeW(pixels);
    QTEST(crop.getCropInfo().m_cropLeft, "left");
    QTEST(crop.getCropInfo().m_cropWidth, "width");
}

void tst_MediaSettingControls::cropHeightInPixels()
{
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);
    m_setting.setSrcVideoSize(QSize(1000, 1000));
    QVECropControl crop(&subject);
    QVECropInfo info;
    info.m_cropTop = 0.1009; // 100.9 pixels: truncated, not rounded
    info.m_cropHeight = 0.2;
    crop.setCropInfo(info);
    // The top is taken as 100 pixels and the height 0.2 as 200, so the bottom edge sits at 300. A
    // taller 250-pixel crop keeps that bottom, giving top 50 (0.05) and height 0.25; a top of 101
    // would have given 0.051.
    crop.setVideoCropSizeH(250);
    QCOMPARE(crop.getCropInfo().m_cropTop, 0.05);
    QCOMPARE(crop.getCropInfo().m_cropHeight, 0.25);
    // 2000 pixels reaches past the top edge, so the crop covers the whole height.
    crop.setVideoCropSizeH(2000);
    QCOMPARE(crop.getCropInfo().m_cropTop, 0.0);
    QCOMPARE(crop.getCropInfo().m_cropHeight, 1.0);
}

void tst_MediaSettingControls::sourceMinimumSize()
{
    QVEMediaSettingSubject subject;
    QVECropControl crop(&subject);
    QCOMPARE(crop.getSrcVideoMinSize(10, 10), QSize(1, 1)); // no setting
    subject.setMediaSetting(&m_setting);
    m_setting.setSrcVideoSize(QSize(1920, 1080));
    // The source is 1920x1080 and the frame 960x540, a factor of 2 on each axis, so a 10x10
    // minimum on screen becomes 20x20 source pixels.
    crop.setSubjectFrameVideoFrame(QSize(960, 540));
    QCOMPARE(crop.getSrcVideoMinSize(10, 10), QSize(20, 20));
    // A frame width of zero gives the 1x1 floor instead of a scaled size.
    crop.setSubjectFrameVideoFrame(QSize(0, 540));
    QCOMPARE(crop.getSrcVideoMinSize(10, 10), QSize(1, 1));
}

void tst_MediaSettingControls::textBoxStaleness_data()
{
    QTest::addColumn<WatermarkChange>("change");
    // carried is the m_sizeStale value put into the record before it is stored. stored is the
    // value expected to read back after setWatermarkInfo.
    QTest::addColumn<bool>("carried");
    QTest::addColumn<bool>("stored");
    // Wraps an edit of the text watermark as a change to the whole watermark record.
    const auto text = [](std::function<void(QVETextWatermarkInfo&)> f) {
        return WatermarkChange([f](QVEWatermarkInfo& w) { f(w.m_textWatermark); });
    };
    // A colour change alone leaves the flag as it came in, whether clear or set.
    QTest::newRow("colour only keeps a clear flag") << text([](QVETextWatermarkInfo& t) { t.m_textColor = 0xFF00FF00; })
                                                    << false << false;
    QTest::newRow("colour only keeps a set flag") << text([](QVETextWatermarkInfo& t) { t.m_textColor = 0xFF00FF00; })
                                                  << true << true;
    // Font size, text, outline size and scale each set the flag even when it came in clear.
    QTest::newRow("font size") << text([](QVETextWatermarkInfo& t) { t.m_fontSize = 40; }) << false << true;
    QTest::newRow("text") << text([](QVETextWatermarkInfo& t) { t.m_text = "mark"; }) << false << true;
    QTest::newRow("outline size") << text([](QVETextWatermarkInfo& t) { t.m_outlineSize = 2; }) << false << true;
    // A scale difference of 1e-7 counts as no change, while the 1e-5 difference in the next row
    // counts as one.
    QTest::newRow("tiny scale change") << text([](QVETextWatermarkInfo& t) { t.m_scaleX += 1e-7; }) << false
                                       << false;
    QTest::newRow("scale change") << text([](QVETextWatermarkInfo& t) { t.m_scaleY += 1e-5; }) << false << true;
    // Editing the image watermark leaves the text flag clear.
    QTest::newRow("another watermark") << WatermarkChange([](QVEWatermarkInfo& w) { w.m_imageWatermark.m_posX = 0.5; })
                                       << false << false;
}

void tst_MediaSettingControls::textBoxStaleness()
{
    QFETCH(WatermarkChange, change);
    QFETCH(bool, carried);
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);
    // Default-constructed with no subject; attach supplies the subject, through which the control
    // reaches the setting.
    QVEWatermarkControl control;
    subject.attach(&control);
    QVEWatermarkInfo info = control.getWatermarkInfo();
    change(info);
    // Set after the change so the carried flag is exactly what the control sees on the way in.
    info.m_textWatermark.m_sizeStale = carried;
    control.setWatermarkInfo(info);
    QTEST(control.getWatermarkInfo().m_textWatermark.m_sizeStale, "stored");
}

void tst_MediaSettingControls::pictureFiles()
{
    QVEMediaSettingSubject subject;
    subject.setMediaSetting(&m_setting);
    // The wrapped control logs its own hooks as "w" and still runs the real watermark control
    // code. attachProbes puts it first in line, ahead of b and c.
    Logged<QVEWatermarkControl> control("w", nullptr);
    attachProbes(subject, &control);
    QVEWatermarkInfo info = control.getWatermarkInfo();
    info.m_imageWatermark.m_imagePath = "/pics/logo.png";
    // Stores a known picture with its size marked initialised, so the later calls can show whether
    // that mark is kept or cleared.
    info.m_imageWatermark.m_sizeInitialised = true;
    control.setWatermarkInfo(info);
    g_log.clear();

    control.setWKImageFile("\\pics\\logo.png"); // the same file
    // For a path that differs only in its separators, no one is told and the initialised size mark
    // survives.
    QVERIFY(g_log.isEmpty());
    QVERIFY(control.getWatermarkInfo().m_imageWatermark.m_sizeInitialised);
    // A different file is stored, and its size mark is cleared.
    control.setWKImageFile("/pics/other.png");
    QCOMPARE(control.getWatermarkInfo().m_imageWatermark.m_imagePath, QString("/pics/other.png"));
    QVERIFY(!control.getWatermarkInfo().m_imageWatermark.m_sizeInitialised);

    g_log.clear();
    // Setting the data picture stores its path and turns m_textDataActive off.
    control.setWKDataImageFile("/pics/tile.png");
    const QVEWatermarkInfo stored = control.getWatermarkInfo();
    QCOMPARE(stored.m_imageDataWatermark.m_imageInfo.m_imagePath, QString("/pics/tile.png"));
    QVERIFY(!stored.m_textDataActive);
    // Expected order: a player refresh that reaches every observer including w, then the watermark
    // hook for b and c with w left out as sender. After that comes the watermark hook for w, b and
    // c.
    QCOMPARE(g_log, QStringList({"w:player", "b:player", "c:player", "b:watermark", "c:watermark", "w:watermark",
                                 "b:watermark", "c:watermark"}));
}

QTEST_GUILESS_MAIN(tst_MediaSettingControls)
#include "tst_MediaSettingControls.moc"
