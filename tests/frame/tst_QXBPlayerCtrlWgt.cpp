// The family's player control bar: its time text, volume mapping and images, the volume
// popup's close and reopen rule, its layout, and the bar driven by a real playing player.
#include "FrameFixture.h"
#include "common/ScreenShot.h"
#include "codec/MediaFixture.h"

#include "frame/family/QXBStyleConfig.h"
#include "frame/family/QXBUtil.h"
#include "frame/player/QDownWgt.h"
#include "frame/player/QXBPlayerCtrlWgt.h"
#include "media/player/AudioDataAttribute.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"

#include <QCursor>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exposes the bar's protected child widgets through using-declarations so tests can reach them; it
// adds no behaviour.
class Bar : public QXBPlayerCtrlWgt
{
public:
    using QXBPlayerCtrlWgt::m_btnFullScreen;
    using QXBPlayerCtrlWgt::m_btnNext;
    using QXBPlayerCtrlWgt::m_btnPause;
    using QXBPlayerCtrlWgt::m_btnPlay;
    using QXBPlayerCtrlWgt::m_btnPrevious;
    using QXBPlayerCtrlWgt::m_btnRestore;
    using QXBPlayerCtrlWgt::m_btnVolume;
    using QXBPlayerCtrlWgt::m_lblTime;
    using QXBPlayerCtrlWgt::m_seekSlider;
    using QXBPlayerCtrlWgt::m_volumeDlg;
    using QXBPlayerCtrlWgt::m_volumeSlider;
};

// Gives the expected values for getButtonImage comparisons.
QImage image(const QString& name)
{
    // Button strips are double resolution.
    QImage picture(QXBUtil::XBResourcePath() + "/image/player/" + name);
    picture.setDevicePixelRatio(2);
    return picture;
}

// Screen coordinates of the widget's centre, used to put the real cursor over a button.
QPoint globalCentre(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class tst_QXBPlayerCtrlWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeLabel_data();
    void timeLabel();
    void volumeFromSlider_data();
    void volumeFromSlider();
    void volumeFromPlayer();
    void buttonsAndLayout();
    void volumePopupClosesAndReopens();
    void volumePopupScreenshot();
    void followsPlayingPlayer();
    void waveformLook();
};

void tst_QXBPlayerCtrlWgt::initTestCase()
{
    FrameFixture::setUpProject();
    // Two null images compare equal, so without this check a wrong resource path would let every
    // image comparison pass without testing anything.
    QVERIFY(!image("btn_mute.png").isNull());
}

void tst_QXBPlayerCtrlWgt::timeLabel_data()
{
    QTest::addColumn<qulonglong>("position");
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<QString>("text");
    // Times are in microseconds and truncated to whole seconds: 83500000 is 83.5 s, shown
    // 00:01:23; 3720000000 is 3720 s, shown 01:02:00.
    QTest::newRow("83.5 s of 1 h 2 min") << 83500000ull << 3720000000ull << "00:01:23 / 01:02:00";
    // A position past the end is clamped to the total.
    QTest::newRow("position past the end") << 90000000ull << 60000000ull << "00:01:00 / 00:01:00";
    // With no total both halves show zero even though the position is 5 s.
    QTest::newRow("no total") << 5000000ull << 0ull << "00:00:00 / 00:00:00";
    // Hours are not wrapped at 24 or limited to two digits: 360000 s shows as 100:00:00.
    QTest::newRow("100 hours") << 0ull << 360000000000ull << "00:00:00 / 100:00:00";
    QTest::newRow("999 us") << 999ull << 60000000ull << "00:00:00 / 00:01:00";
    // 59.999999 s shows 59: truncation, not rounding.
    QTest::newRow("just under a minute") << 59999999ull << 60000000ull << "00:00:59 / 00:01:00";
    // 2147483648000 us is 2^31 ms, about 2147483 s: 596 h, then 1883 s left is 31 min 23 s; a
    // 32-bit millisecond count would overflow here.
    QTest::newRow("2^31 ms") << 2147483648000ull << 2147483648000ull << "596:31:23 / 596:31:23";
}

void tst_QXBPlayerCtrlWgt::timeLabel()
{
    QFETCH(qulonglong, position);
    QFETCH(qulonglong, total);
    QFETCH(QString, text);
    Bar bar;
    // The initial text has no spaces around the slash, while every updated text does.
    QCOMPARE(bar.m_lblTime->text(), QString("00:00:00/00:00:00"));
    bar.setPlayLabelTime(position, total);
    QCOMPARE(bar.m_lblTime->text(), text);
    // The label is resized to its size hint on each update so longer texts like the 100-hour one
    // are not clipped.
    QCOMPARE(bar.m_lblTime->size(), bar.m_lblTime->sizeHint());
}

void tst_QXBPlayerCtrlWgt::volumeFromSlider_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<uint>("volume");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("picture");
    // The slider fraction maps to a volume of 0 to 200 (1.0 gives 200, 0.375 gives 75), while the
    // tooltip shows 0 to 100 truncated, so 37.5 shows 37.
    QTest::newRow("top") << 1.0 << 200u << "Volume: 100" << "btn_volume.png";
    QTest::newRow("three eighths") << 0.375 << 75u << "Volume: 37" << "btn_volume.png";
    // 0.002 of 200 is 0.4, truncated to volume 0, yet the speaker image stays; only the smaller
    // fraction below gets the mute image, so the image does not follow the integer volume.
    QTest::newRow("just above mute") << 0.002 << 0u << "Volume: 0" << "btn_volume.png";
    QTest::newRow("mute") << 0.0005 << 0u << "Volume: 0" << "btn_mute.png";
}

void tst_QXBPlayerCtrlWgt::volumeFromSlider()
{
    QFETCH(double, fraction);
    QFETCH(uint, volume);
    QFETCH(QString, tip);
    QFETCH(QString, picture);
    Bar bar;
    QCOMPARE(bar.m_btnVolume->toolTip(), QString("Volume: 100"));
    // The opposite image is set first so the comparison proves the slider change replaced it.
    bar.m_btnVolume->setButtonImage(image(picture == "btn_mute.png" ? "btn_volume.png" : "btn_mute.png"), true);
    QSignalSpy volumes(&bar, &QBasePlayControl::emitVolumeChange);
    emit bar.m_volumeSlider->sendProgressValue(fraction);
    QCOMPARE(volumes.count(), 1);
    QCOMPARE(volumes.at(0).at(0).toUInt(), volume);
    QCOMPARE(bar.m_btnVolume->toolTip(), tip);
    QCOMPARE(*bar.m_btnVolume->getButtonImage(), image(picture));

    QSignalSpy renderer(&bar, &QBasePlayControl::emitRendererVolumeChange);
    // These slots scale the fraction by 100, not 200: 0.375 gives 37 after truncation.
    bar.OnRenderVolumeChange(fraction);
    bar.OnVolumeSliderChange(fraction);
    QCOMPARE(renderer.at(0).at(0).toUInt(), uint(100 * fraction));
    // Index 1 because the slider emission above is already in this spy.
    QCOMPARE(volumes.at(1).at(0).toUInt(), uint(100 * fraction));
}

void tst_QXBPlayerCtrlWgt::volumeFromPlayer()
{
    Bar bar;
    // Player volume and slider value share one scale: 40 in gives 40.0 out.
    QCOMPARE(bar.m_volumeSlider->value(), 100.0);
    QSignalSpy volumes(&bar, &QBasePlayControl::emitVolumeChange);
    bar.setPlayVolumeSlider(0);
    QCOMPARE(bar.m_volumeSlider->value(), 0.0);
    QCOMPARE(*bar.m_btnVolume->getButtonImage(), image("btn_mute.png"));
    bar.setPlayVolumeSlider(40);
    QCOMPARE(bar.m_volumeSlider->value(), 40.0);
    QCOMPARE(*bar.m_btnVolume->getButtonImage(), image("btn_volume.png"));
    QCOMPARE(volumes.count(), 0); // the player's own volume is not sent back
}

void tst_QXBPlayerCtrlWgt::buttonsAndLayout()
{
    Bar bar;
    bar.resize(640, 48);
    bar.show();
    // Shown and exposed so visibility and layout are real.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QVERIFY(bar.m_btnPlay->isVisible() && bar.m_btnPlay->isEnabled());
    QVERIFY(bar.m_btnPause->isHidden() && !bar.m_btnPause->isEnabled());
    bar.showPlayOrPause(true);
    QVERIFY(bar.m_btnPause->isVisible() && bar.m_btnPause->isEnabled());
    QVERIFY(bar.m_btnPlay->isHidden() && !bar.m_btnPlay->isEnabled());
    // Play and pause share one position, and only one of them is visible and enabled at a time.
    QCOMPARE(bar.m_btnPlay->pos(), bar.m_btnPause->pos());

    QVERIFY(bar.m_btnFullScreen->isVisible() && bar.m_btnRestore->isHidden());
    bar.showFullScreen(false);
    QVERIFY(bar.m_btnRestore->isVisible() && bar.m_btnFullScreen->isHidden());
    // Restore takes the full-screen button's exact geometry.
    QCOMPARE(bar.m_btnRestore->geometry(), bar.m_btnFullScreen->geometry());

    const QSize button = bar.m_btnPlay->size();
    // Buttons are centred vertically in the 48-pixel bar.
    const int top = 24 - button.height() / 2;
    QCOMPARE(bar.m_btnPlay->pos(), QPoint(20, top));
    QCOMPARE(bar.m_btnPrevious->pos(), QPoint(20 + button.width() + 16, top));
    // geometry().right() is the last pixel column, so a 16-pixel gap appears as +17.
    QCOMPARE(bar.m_btnNext->x(), bar.m_btnPrevious->geometry().right() + 17);
    // x + width is 620, leaving 20 pixels at the right edge like the 20 at the left.
    QCOMPARE(bar.m_btnFullScreen->geometry().right(), 640 - 21);
    QCOMPARE(bar.m_btnVolume->geometry().right(), bar.m_btnFullScreen->x() - 17);
    QCOMPARE(bar.m_lblTime->geometry().right(), bar.m_btnVolume->x() - 17);
    // The seek slider fills the space from 16 pixels after Next to 16 pixels before the time
    // label, 28 pixels tall and centred on Next.
    QCOMPARE(bar.m_seekSlider->geometry(),
             QRect(bar.m_btnNext->geometry().right() + 17, bar.m_btnNext->y() + bar.m_btnNext->height() / 2 - 14,
                   bar.m_lblTime->x() - 16 - (bar.m_btnNext->geometry().right() + 17), 28));

    // String-based signals let one loop check signals with different names; QVERIFY2 prints the
    // signal name on failure.
    struct Click { QRNBaseButton* button; const char* signal; };
    // Each listed button is visible and enabled at this point, so a click reaches it.
    const Click clicks[] = {
        {bar.m_btnPause, SIGNAL(emitPause())},
        {bar.m_btnNext, SIGNAL(emitBtnNextClicked())},
        {bar.m_btnPrevious, SIGNAL(emitBtnPreClicked())},
        {bar.m_btnRestore, SIGNAL(emitExitFullScreen())},
    };
    for (const Click& click : clicks) {
        QSignalSpy spy(&bar, click.signal);
        QTest::mouseClick(click.button, Qt::LeftButton);
        QVERIFY2(spy.count() == 1, click.signal);
    }
    bar.setPlayNextEnable(false);
    bar.setPlayPreviousEnable(false);
    QVERIFY(!bar.m_btnNext->isEnabled() && !bar.m_btnPrevious->isEnabled());

    QSignalSpy begin(&bar, &QBasePlayControl::emitBeginSeekAsync);
    QSignalSpy end(&bar, &QBasePlayControl::emitEndSeekAsync);
    QSignalSpy seek(&bar, &QBasePlayControl::emitProgressChange);
    // Press, value and release in that order form one drag: begin and end fire once each, and the
    // value is passed on unscaled.
    emit bar.m_seekSlider->sendPressEvent(nullptr);
    emit bar.m_seekSlider->sendProgressValue(0.25);
    emit bar.m_seekSlider->sendReleseEvent(nullptr);
    QCOMPARE(begin.count(), 1);
    QCOMPARE(end.count(), 1);
    QCOMPARE(seek.at(0).at(0).toDouble(), 0.25);
}

// The popup hides itself when it loses activation; a click on the Volume button that took the
// activation away must close it for good, any other click leaves the button free to reopen it.
void tst_QXBPlayerCtrlWgt::volumePopupClosesAndReopens()
{
    Bar bar;
    bar.resize(640, 48);
    bar.show();
    bar.activateWindow(); // on an X server without a window manager nothing else activates it
    QVERIFY(QTest::qWaitForWindowActive(&bar));

    // On an X server activation arrives later than the click: the popup must hold it before
    // another window can take it away.
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QDownWgt* popup = bar.m_volumeDlg;
    QVERIFY(popup->isVisible() && popup->isPopupDlg());
    // Activation arrives asynchronously, so it is polled for.
    QTRY_VERIFY(popup->isActiveWindow());
    // The volume slider lives inside the popup.
    QCOMPARE(bar.m_volumeSlider->parentWidget(), popup);
    QVERIFY(bar.m_volumeSlider->isVisible());
    const QRect button(bar.m_btnVolume->mapToGlobal(QPoint(0, 0)), bar.m_btnVolume->size());
    // Centred above the button with a 1-pixel gap: a 32-wide button at x 500 under a 40-wide popup
    // gives x 500 + (32 - 40) / 2 = 496.
    QCOMPARE(popup->pos(), QPoint(button.left() + (button.width() - popup->width()) / 2,
                                  button.top() - popup->height() - 1));
    // Outside full screen the popup is not kept on top.
    QVERIFY(!(popup->windowFlags() & Qt::WindowStaysOnTopHint));

    // Pressing the Volume button: the popup loses activation, then the click arrives.
    QCursor::setPos(globalCentre(bar.m_btnVolume));
    bar.activateWindow();
    QTRY_VERIFY(popup->isHidden());
    QVERIFY(popup->isPopupDlg());
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    // The same popup object is reused rather than replaced.
    QCOMPARE(bar.m_volumeDlg, popup);
    QVERIFY(popup->isHidden() && !popup->isPopupDlg());

    // Open again, then click elsewhere: the next click on the button opens a new popup.
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QTRY_VERIFY(bar.m_volumeDlg->isActiveWindow());
    // With the cursor away from the button the flag is cleared as soon as the popup hides, so the
    // next click opens it again.
    QCursor::setPos(bar.mapToGlobal(QPoint(2, 2)));
    bar.activateWindow();
    QTRY_VERIFY(bar.m_volumeDlg->isHidden());
    QVERIFY(!bar.m_volumeDlg->isPopupDlg());
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QVERIFY(bar.m_volumeDlg->isVisible() && bar.m_volumeDlg->isPopupDlg());
    QTRY_VERIFY(bar.m_volumeDlg->isActiveWindow());

    // In full screen the popup stays above the player.
    QCursor::setPos(bar.mapToGlobal(QPoint(2, 2)));
    bar.activateWindow();
    QTRY_VERIFY(bar.m_volumeDlg->isHidden());
    // As in buttonsAndLayout, this call shows the restore button, the bar's full-screen state.
    bar.showFullScreen(false);
    QTest::mouseClick(bar.m_btnVolume, Qt::LeftButton);
    QVERIFY(bar.m_volumeDlg->windowFlags() & Qt::WindowStaysOnTopHint);
}

// For a person to look at: the bar with its volume popup open above the Volume button.
void tst_QXBPlayerCtrlWgt::volumePopupScreenshot()
{
    if (!ScreenShot::available())
        QSKIP("screenshots are taken on an X display (the _x twin of this test)");
    // On a dark player window, as the program shows it.
    QWidget host;
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, QColor(39, 41, 50));
    host.setPalette(dark);
    host.setAutoFillBackground(true);
    host.setGeometry(100, 200, 640, 220);
    // The host becomes the bar's parent and deletes it when the host goes out of scope.
    auto* bar = new Bar;
    bar->setParent(&host);
    // The bar fills the bottom 48 pixels of the 220-pixel host.
    bar->setGeometry(0, 172, 640, 48);
    host.show();
    host.activateWindow(); // no window manager activates it under Xvfb
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTest::mouseClick(bar->m_btnVolume, Qt::LeftButton);
    QDownWgt* popup = bar->m_volumeDlg;
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // frameGeometry().bottom() is the last row, so the 1-pixel gap checked earlier appears here as
    // 2.
    QCOMPARE(popup->frameGeometry().bottom(), bar->m_btnVolume->mapToGlobal(QPoint(0, 0)).y() - 2);
    QVERIFY(ScreenShot::save(host.frameGeometry(), "player_bar_volume_popup.png"));
}

void tst_QXBPlayerCtrlWgt::followsPlayingPlayer()
{
    MediaFixture files;
    // A 3-second tone, which gives the total 00:00:03 checked below.
    const QString tone = files.tone("tone.wav", 3);
    QVERIFY(!tone.isEmpty());
    // No sound server: the player keeps time by the wall clock.
    qputenv("PULSE_SERVER", "unix:" + files.path("no-server-here").toUtf8());
    QBasePlayWidget view(nullptr, true);
    Bar bar;
    view.setPlayControlWgt(&bar);
    QVERIFY(view.setPlayFile(tone, 0, 0, nullptr));
    QTest::mouseClick(bar.m_btnPlay, Qt::LeftButton);
    // Playback starts asynchronously; the enabled pause button shows that the playing state was
    // reached.
    QTRY_VERIFY(bar.m_btnPause->isEnabled());
    QVERIFY(!bar.m_btnPlay->isEnabled());
    // Waits until at least one second of the three has played.
    QTRY_VERIFY(bar.m_lblTime->text().startsWith("00:00:01 / 00:00:03"));
    QTest::mouseClick(bar.m_btnPause, Qt::LeftButton);
    QTRY_VERIFY(bar.m_btnPlay->isEnabled());
    QVERIFY(!view.isPlaying());
    // Removing the variable keeps it from affecting later tests in the process.
    qunsetenv("PULSE_SERVER");
}

void tst_QXBPlayerCtrlWgt::waveformLook()
{
    RN_MEDIA_COM::AudioDataAttribute look;
    // Fields set before the call show which ones InitAudioDataAttribute leaves alone: the last two
    // checks expect block height and peak colour unchanged.
    look.m_blockHeight = 7;
    look.m_peakColor = Qt::red;
    QXBStyleConfig::InitAudioDataAttribute(look);
    QCOMPARE(look.m_mode, 3);
    QCOMPARE(look.m_barWidth, 5);
    QCOMPARE(look.m_barSpacing, 12);
    QCOMPARE(look.m_cornerRadius, -1.0);
    QCOMPARE(look.m_meterHeight, 120);
    QCOMPARE(look.m_meterEdgeColor, QColor(0, 0, 255));
    QCOMPARE(look.m_meterCentreColor, QColor(177, 251, 255));
    QCOMPARE(look.m_blockHeight, 7);
    QCOMPARE(look.m_peakColor, QColor(Qt::red));
}

QTEST_MAIN(tst_QXBPlayerCtrlWgt)
#include "tst_QXBPlayerCtrlWgt.moc"
