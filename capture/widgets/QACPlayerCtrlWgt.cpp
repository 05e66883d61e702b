/*
 * Adapts the shared player control bar for the play dialog. The constructor hides both screen-mode
 * buttons. onBtnVolume toggles a fixed-size volume popup. resetControlLocation lets the base lay
 * out the bar, then places the volume button, the time label and the seek slider from right to
 * left, because each one's position depends on the one to its right. The accessors return the
 * controls as plain widgets.
 */
#include "capture/widgets/QACPlayerCtrlWgt.h"

#include "frame/player/QDownWgt.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"

#include <QLabel>

namespace {

constexpr int kVolumeWidth = 42;
constexpr int kVolumeHeight = 96;

} // namespace

QACPlayerCtrlWgt::QACPlayerCtrlWgt(QWidget* parent)
    : QXBPlayerCtrlWgt(parent)
{
    m_btnFullScreen->hide();
    m_btnRestore->hide();
    QInitCtrlStyle::InitFont(m_lblTime, 12, false);
}

QWidget* QACPlayerCtrlWgt::volumeButton() const { return m_btnVolume; }
QWidget* QACPlayerCtrlWgt::seekSlider() const { return m_seekSlider; }
QWidget* QACPlayerCtrlWgt::timeLabel() const { return m_lblTime; }
QWidget* QACPlayerCtrlWgt::nextButton() const { return m_btnNext; }

void QACPlayerCtrlWgt::onBtnVolume()
{
    // A second click closes the popup.
    if (m_volumeDlg && m_volumeDlg->isPopupDlg()) {
        m_volumeDlg->setIsPopupDlg(false);
        return;
    }
    rebuildVolumeDlg({m_volumeSlider});
    m_volumeDlg->setFixedSize(kVolumeWidth, kVolumeHeight);
    // The slider sits 16 pixels from the left and 14 from the top of the 42x96 popup. At 96 - 24 =
    // 72 pixels tall, it leaves 10 pixels below it.
    m_volumeSlider->setGeometry(16, 14, 10, kVolumeHeight - 24);
    placeVolumeDlg();
    m_volumeDlg->show();
    m_volumeDlg->activateWindow();
    m_volumeDlg->setFocus();
}

void QACPlayerCtrlWgt::resetControlLocation()
{
    QXBPlayerCtrlWgt::resetControlLocation();
    const int w = width();
    const int h = height();
    m_btnVolume->move(w - m_btnVolume->width() - 20, h / 2 - m_btnVolume->height() / 2);
    // The label is sized to its text first, because its x is worked out from its width.
    m_lblTime->adjustSize();
    m_lblTime->move(m_btnVolume->x() - m_lblTime->width() - 16, h / 2 - m_lblTime->height() / 2);
    const int left = m_btnNext->x() + m_btnNext->width() + 16;
    // The slider is 28 pixels tall, so placing its top 14 pixels above the centre of Next lines
    // the two up vertically.
    const int top = m_btnNext->y() + m_btnNext->height() / 2 - 14;
    // Its right edge 17 pixels left of the label: 16 free pixels between them.
    m_seekSlider->setGeometry(left, top, std::max(0, m_lblTime->x() - 16 - left), 28);
}
