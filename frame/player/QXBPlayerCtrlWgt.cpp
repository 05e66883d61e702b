/*
 * Player control bar in the family look, laid out in one row: play and pause, previous and next, a
 * seek slider, a time label, a volume button with a popup slider, and the full-screen toggles.
 * Clicks and slider moves are passed on as the base class's signals. The player calls the set and
 * show methods to reflect its state. The volume popup is a QDownWgt that hides when it loses
 * activation. Its popup flag, kept by resetVolumeDlg, lets a click on the volume button close the
 * popup instead of reopening it.
 */
#include "frame/player/QXBPlayerCtrlWgt.h"

#include "frame/family/QXBUtil.h"
#include "frame/player/QDownWgt.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

namespace {

QString playerImage(const char* name)
{
    return QXBUtil::XBResourcePath() + QStringLiteral("/image/player/") + QLatin1String(name);
}

// Top edge that centres a control vertically: a 50 px bar and a 30 px button give 25 - 15 = 10.
int centredTop(int height, int controlHeight)
{
    return height / 2 - controlHeight / 2;
}

} // namespace

QXBPlayerCtrlWgt::QXBPlayerCtrlWgt(QWidget* parent)
    : QBasePlayControl(parent)
{
    // Init builds every child the setters below use, so it runs in the constructor.
    Init();
    setMouseTracking(true);
}

QXBPlayerCtrlWgt::~QXBPlayerCtrlWgt() = default;

void QXBPlayerCtrlWgt::Init()
{
    m_btnPlay = new QRNBaseButton(this);
    m_btnPause = new QRNBaseButton(this);
    m_btnNext = new QRNBaseButton(this);
    m_btnPrevious = new QRNBaseButton(this);
    m_btnVolume = new QRNBaseButton(this);
    m_btnFullScreen = new QRNBaseButton(this);
    m_btnRestore = new QRNBaseButton(this);
    m_btnNextFrame = new QRNBaseButton(this);
    m_btnPreviousFrame = new QRNBaseButton(this);
    m_lblTime = new QLabel(this);
    m_seekSlider = new QRNBaseSlider(this);
    m_volumeDlg = new QDownWgt(this);

    connect(m_volumeDlg, &QDownWgt::emitFocusOut, this, &QXBPlayerCtrlWgt::resetVolumeDlg);
    m_volumeDlg->setBackgroundImage(playerImage("slider_bg.png"), true);
    // The popup keeps the size it has once its background image is set.
    m_volumeDlg->setFixedSize(m_volumeDlg->size());
    m_volumeDlg->hide();

    m_seekSlider->setBottomImage(playerImage("slider_bottom.png"));
    m_seekSlider->setTopImage(playerImage("slider_top.png"));
    m_seekSlider->setBtnImage(playerImage("slider_btn.png"));
    m_seekSlider->setDisableImage(QString(), playerImage("slider_top_disable.png"));
    m_seekSlider->resetFormat();
    m_seekSlider->setValue(0.0);
    // Seek slider moves go straight to the base's progress signal.
    connect(m_seekSlider, &QRNBaseSlider::sendProgressValue, this, &QBasePlayControl::emitProgressChange);

    m_volumeSlider = new QRNBaseSlider(m_volumeDlg);
    m_volumeSlider->setProgressPolicy(QRNBaseProgress::ProgressVertical);
    m_volumeSlider->setBottomImage(playerImage("slider_bottom_v.png"));
    m_volumeSlider->setTopImage(playerImage("slider_top_v.png"));
    m_volumeSlider->setBtnImage(playerImage("slider_btn_v.png"));
    m_volumeSlider->setDisableImage(QString(), playerImage("slider_top_v_disable.png"));
    // The slider leaves 18 px above it and 14 px below it inside the popup.
    m_volumeSlider->setGeometry(0, 18, m_volumeDlg->width(), m_volumeDlg->height() - 32);
    m_volumeSlider->resetFormat();
    m_volumeSlider->setRange(0.0, 100.0);
    m_volumeSlider->setValue(100.0);

    m_btnVolume->setToolTip(QStringLiteral("%1 %2").arg(tr("Volume:")).arg(100));

    connect(m_seekSlider, &QRNBaseSlider::sendPressEvent, this, &QXBPlayerCtrlWgt::sliderSendPressEvent);
    connect(m_seekSlider, &QRNBaseSlider::sendReleseEvent, this, &QXBPlayerCtrlWgt::sliderSendReleseEvent);
    connect(m_volumeSlider, &QRNBaseSlider::sendProgressValue, this, &QXBPlayerCtrlWgt::OnVolumeChange);

    m_btnPlay->setButtonImage(playerImage("btn_play.png"), true);
    m_btnPause->setButtonImage(playerImage("btn_pause.png"), true);
    m_btnNext->setButtonImage(playerImage("btn_next.png"), true);
    m_btnPrevious->setButtonImage(playerImage("btn_pre.png"), true);
    m_btnNextFrame->setButtonImage(playerImage("btn_nextFrame.png"), true);
    m_btnPreviousFrame->setButtonImage(playerImage("btn_preFrame.png"), true);
    m_btnFullScreen->setButtonImage(playerImage("btn_max.png"), true);
    m_btnRestore->setButtonImage(playerImage("btn_normal.png"), true);
    m_btnVolume->setButtonImage(playerImage("btn_volume.png"), true);
    // The frame-step buttons exist and are connected, but start hidden.
    m_btnNextFrame->hide();
    m_btnPreviousFrame->hide();

    QRNInitStyleManager::InitStyle(m_lblTime, RN_UI::CS_Label, QString(), QStringLiteral("QXBPlayerCtrlWgt::Init()"));
    m_lblTime->setText(QStringLiteral("00:00:00/00:00:00"));
    m_lblTime->adjustSize();

    // Starts with Play and the Full screen button shown.
    showPlayOrPause(false);
    showFullScreen(true);
    retranslateUi();

    connect(m_btnPlay, &QAbstractButton::clicked, this, &QBasePlayControl::emitPlay);
    connect(m_btnPause, &QAbstractButton::clicked, this, &QBasePlayControl::emitPause);
    connect(m_btnNext, &QAbstractButton::clicked, this, &QXBPlayerCtrlWgt::emitBtnNextClicked);
    connect(m_btnPrevious, &QAbstractButton::clicked, this, &QXBPlayerCtrlWgt::emitBtnPreClicked);
    connect(m_btnVolume, &QAbstractButton::clicked, this, &QXBPlayerCtrlWgt::onBtnVolume);
    connect(m_btnFullScreen, &QAbstractButton::clicked, this, &QBasePlayControl::emitFullScreen);
    connect(m_btnRestore, &QAbstractButton::clicked, this, &QBasePlayControl::emitExitFullScreen);
    connect(m_btnNextFrame, &QAbstractButton::clicked, this, &QBasePlayControl::emitFrameStepUp);
    connect(m_btnPreviousFrame, &QAbstractButton::clicked, this, &QBasePlayControl::emitFrameStepDown);
}

void QXBPlayerCtrlWgt::retranslateUi()
{
    m_btnPlay->setToolTip(tr("Play"));
    m_btnPause->setToolTip(tr("Pause"));
    m_btnNext->setToolTip(tr("Next"));
    m_btnPrevious->setToolTip(tr("Previous"));
    m_btnRestore->setToolTip(tr("Restore"));
    m_btnFullScreen->setToolTip(tr("Full screen"));
    m_btnPreviousFrame->setToolTip(tr("Previous Frame"));
    m_btnNextFrame->setToolTip(tr("Next Frame"));
}

void QXBPlayerCtrlWgt::showPlayOrPause(bool playing)
{
    // Exactly one of Play and Pause is visible and enabled.
    m_btnPlay->setVisible(!playing);
    m_btnPlay->setEnabled(!playing);
    m_btnPause->setVisible(playing);
    m_btnPause->setEnabled(playing);
}

void QXBPlayerCtrlWgt::setPlayProSlider(double value)
{
    m_seekSlider->setValue(value);
}

QString QXBPlayerCtrlWgt::timeText(qint64 milliseconds)
{
    // 64-bit throughout, so that times of 2^31 ms and beyond still read as hours.
    const QChar zero(QLatin1Char('0'));
    // Hours are not wrapped: 3,723,000 ms gives 01:02:03, and 360,000,000 ms gives 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(milliseconds / 3600000, 2, 10, zero)
        .arg(milliseconds / 60000 % 60, 2, 10, zero)
        .arg(milliseconds / 1000 % 60, 2, 10, zero);
}

void QXBPlayerCtrlWgt::setPlayLabelTime(qulonglong time, qulonglong duration)
{
    // Time and duration arrive in thousandths of a millisecond, hence the division by 1000. A zero
    // duration shows 00:00:00 for the elapsed time, and a time past the end is clamped to the
    // duration.
    const qulonglong shown = duration == 0 ? 0 : qMin(time, duration);
    m_lblTime->setText(QStringLiteral("%1 / %2")
                           .arg(timeText(static_cast<qint64>(shown / 1000)))
                           .arg(timeText(static_cast<qint64>(duration / 1000))));
    m_lblTime->adjustSize();
}

void QXBPlayerCtrlWgt::setPlayVolumeSlider(uint volume)
{
    m_volumeSlider->setValue(static_cast<double>(volume));
    // The button image follows the value as a fraction of the range: volume 50 on a 0 to 100 range
    // gives 0.5.
    ChangeBtnVolImage(m_volumeSlider->value() / (m_volumeSlider->maximum() - m_volumeSlider->minimum()));
}

void QXBPlayerCtrlWgt::showFullScreen(bool on)
{
    m_btnFullScreen->setVisible(on);
    m_btnRestore->setVisible(!on);
}

void QXBPlayerCtrlWgt::setFrameBtnEnable(bool)
{
}

void QXBPlayerCtrlWgt::setPlayNextEnable(bool enable)
{
    m_btnNext->setEnabled(enable);
}

void QXBPlayerCtrlWgt::setPlayPreviousEnable(bool enable)
{
    m_btnPrevious->setEnabled(enable);
}

void QXBPlayerCtrlWgt::OnVolumeSliderChange(double fraction)
{
    emit emitVolumeChange(static_cast<uint>(100 * fraction));
}

void QXBPlayerCtrlWgt::OnVolumeChange(double fraction)
{
    // A fraction of 0.5 gives the tooltip "Volume: 50" but emits 100, twice the shown percentage,
    // so the slider's full travel sends 200.
    m_btnVolume->setToolTip(QStringLiteral("%1 %2").arg(tr("Volume:")).arg(static_cast<int>(100 * fraction)));
    ChangeBtnVolImage(fraction);
    emit emitVolumeChange(static_cast<uint>(200 * fraction));
}

void QXBPlayerCtrlWgt::ChangeBtnVolImage(double fraction)
{
    // At or below 0.001 the mute image is shown.
    m_btnVolume->setButtonImage(playerImage(fraction <= 0.001 ? "btn_mute.png" : "btn_volume.png"), true);
    m_btnVolume->update();
    // The number follows the pointer only while the popup has focus.
    if (m_volumeSlider && m_volumeDlg->hasFocus())
        QToolTip::showText(QCursor::pos(), QString::number(static_cast<int>(100 * fraction)));
}

void QXBPlayerCtrlWgt::OnRenderVolumeChange(double fraction)
{
    emit emitRendererVolumeChange(static_cast<uint>(100 * fraction));
}

void QXBPlayerCtrlWgt::sliderSendPressEvent(QMouseEvent*)
{
    emit emitBeginSeekAsync();
}

void QXBPlayerCtrlWgt::sliderSendReleseEvent(QMouseEvent*)
{
    emit emitEndSeekAsync();
}

void QXBPlayerCtrlWgt::rebuildVolumeDlg(const QList<QWidget*>& contents)
{
    // Detached first, so deleting the old popup does not delete them with it.
    for (QWidget* widget : contents)
        widget->setParent(nullptr);
    delete m_volumeDlg;
    m_volumeDlg = new QDownWgt(this);
    connect(m_volumeDlg, &QDownWgt::emitFocusOut, this, &QXBPlayerCtrlWgt::resetVolumeDlg);
    m_volumeDlg->setBackgroundImage(playerImage("slider_bg.png"), true);
    m_volumeDlg->hide();
    for (QWidget* widget : contents) {
        // setParent keeps the geometry; a re-parented widget starts hidden.
        widget->setParent(m_volumeDlg);
        widget->show();
    }
}

void QXBPlayerCtrlWgt::placeVolumeDlg()
{
    const QRect button = m_btnVolume->geometry();
    // Centres the popup over the volume button, with its bottom edge 1 px above it: a button at x
    // 500 and 30 wide, with a popup 40 wide, gives x 495.
    const QPoint local(button.left() + (button.width() - m_volumeDlg->width()) / 2,
                       button.top() - m_volumeDlg->height() - 1);
    // Hidden Full screen button: the player fills the screen, and the popup must stay above it.
    m_volumeDlg->setWindowFlag(Qt::WindowStaysOnTopHint, m_btnFullScreen->isHidden());
    m_volumeDlg->setIsPopupDlg(true);
    // The popup is a top-level window, so the local point is mapped to screen coordinates.
    m_volumeDlg->move(mapToGlobal(local));
}

void QXBPlayerCtrlWgt::onBtnVolume()
{
    // Clicking the button while the popup is open first deactivates the popup, and resetVolumeDlg
    // sets the flag because the pointer is on the button. This click then only clears the flag, so
    // the popup stays closed.
    if (m_volumeDlg->isPopupDlg()) {
        m_volumeDlg->setIsPopupDlg(false);
        return;
    }
    // Before each opening the popup is rebuilt around the volume slider, then placed and shown. It
    // is activated and focused so that losing activation can close it.
    rebuildVolumeDlg({m_volumeSlider});
    placeVolumeDlg();
    m_volumeDlg->show();
    m_volumeDlg->activateWindow();
    m_volumeDlg->setFocus();
}

void QXBPlayerCtrlWgt::resetVolumeDlg()
{
    const QRect button(m_btnVolume->mapToGlobal(QPoint(0, 0)), m_btnVolume->size());
    const QPoint pointer = QCursor::pos();
    // Strict comparisons count the button's edge pixels as outside, so a click there opens the
    // popup again.
    const bool overButton = pointer.x() > button.left() && pointer.x() < button.left() + button.width()
        && pointer.y() > button.top() && pointer.y() < button.top() + button.height();
    m_volumeDlg->setIsPopupDlg(overButton);
}

void QXBPlayerCtrlWgt::resetControlLocation()
{
    const int h = height(), w = width();
    // Play and Pause share the left slot, 20 px in; Previous and Next follow with 16 px gaps.
    m_btnPlay->move(20, centredTop(h, m_btnPlay->height()));
    m_btnPause->move(20, centredTop(h, m_btnPause->height()));
    m_btnPrevious->move(m_btnPlay->geometry().right() + 1 + 16, centredTop(h, m_btnPrevious->height()));
    m_btnNext->move(m_btnPrevious->geometry().right() + 1 + 16, centredTop(h, m_btnNext->height()));
    // Full screen and Restore share the right slot, 20 px in from the edge; volume and the time
    // label then run leftwards with 16 px gaps.
    m_btnFullScreen->move(w - m_btnFullScreen->width() - 20, centredTop(h, m_btnFullScreen->height()));
    m_btnRestore->move(w - m_btnRestore->width() - 20, centredTop(h, m_btnRestore->height()));
    // Volume is placed from Full screen's x, which Restore shares, so it stays put in either
    // state.
    m_btnVolume->move(m_btnFullScreen->x() - 16 - m_btnVolume->width(), centredTop(h, m_btnVolume->height()));
    m_lblTime->adjustSize();
    m_lblTime->move(m_btnVolume->x() - 16 - m_lblTime->width(), centredTop(h, m_lblTime->height()));
    const int seekLeft = m_btnNext->geometry().right() + 1 + 16;
    const int seekTop = m_btnNext->y() + m_btnNext->height() / 2 - 14;
    // The seek slider is 28 px tall, centred on Next, and fills the space between Next and the
    // time label; a bar too narrow for it gives it width 0.
    m_seekSlider->setGeometry(seekLeft, seekTop, qMax(0, m_lblTime->x() - 16 - seekLeft), 28);
}

void QXBPlayerCtrlWgt::mouseMoveEvent(QMouseEvent* event)
{
    // Ignored moves go on to the parent widget, so it still sees pointer moves over the bar.
    event->ignore();
}

void QXBPlayerCtrlWgt::resizeEvent(QResizeEvent* event)
{
    QBasePlayControl::resizeEvent(event);
    // The layout is redone on every resize and every show, so it uses the current sizes of the
    // children.
    resetControlLocation();
}

void QXBPlayerCtrlWgt::showEvent(QShowEvent* event)
{
    QBasePlayControl::showEvent(event);
    resetControlLocation();
}
