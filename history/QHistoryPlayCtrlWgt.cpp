/*
 * Builds the History page's play bar on the general player controls. It swaps in the History
 * button and slider pictures and lays the controls out around the bar's middle. Title and artist
 * are shown beside a cover whose corners a mask rounds, and the volume popup gets a percentage
 * label. Volume changes from either override refresh that label, and the end of play is turned
 * into a Next click.
 */
#include "history/QHistoryPlayCtrlWgt.h"

#include "frame/family/QXBUtil.h"
#include "frame/player/QDownWgt.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

QString resource(const char* path)
{
    // Each given path starts with a slash and is appended to the program's resource directory.
    return QXBUtil::XBResourcePath() + QLatin1String(path);
}

// The picture's whole area in logical units of a double-resolution image.
QRect halfSource(const QImage& image)
{
    // For example, a 160 x 120 image gives the rectangle from (0,0) to (79,59), its size at a
    // device pixel ratio of 2.
    return QRect(QPoint(0, 0), QPoint(image.width() / 2 - 1, image.height() / 2 - 1));
}

} // namespace

QHistoryPlayCtrlWgt::QHistoryPlayCtrlWgt(QWidget* parent)
    : QXBPlayerCtrlWgt(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    m_maskImage = createMaskImg();

    m_lblArtist = new QLabel(this);
    m_lblTitle = new QLabel(this);
    // The volume label is a child of the volume popup, not of the bar.
    m_lblVolume = new QLabel(m_volumeDlg);
    QInitCtrlStyle::InitLabel(m_lblTitle, 12, true);
    QInitCtrlStyle::InitLabel(m_lblArtist, 11, false);
    QInitCtrlStyle::InitLabel(m_lblVolume, 11, false);

    // Full screen and restore have no place on this bar, and Play starts disabled until
    // setPlayBtnEnable turns it on.
    m_btnFullScreen->hide();
    m_btnRestore->hide();
    m_btnPlay->setEnabled(false);

    // The History pictures are paired this way round on purpose.
    m_btnPause->setButtonImage(resource("/image/History/btn_play.png"), true);
    m_btnPlay->setButtonImage(resource("/image/History/btn_pause.png"), true);

    // The seek slider takes the player's first slider pictures; for the disabled look, the first
    // picture is given empty.
    m_seekSlider->setBottomImage(resource("/image/player/slider_bottom1.png"));
    m_seekSlider->setTopImage(resource("/image/player/slider_top1.png"));
    m_seekSlider->setBtnImage(resource("/image/player/slider_btn1.png"));
    m_seekSlider->setDisableImage(QString(), resource("/image/player/slider_top_disable.png"));
}

QHistoryPlayCtrlWgt::~QHistoryPlayCtrlWgt() = default;

QImage QHistoryPlayCtrlWgt::createMaskImg()
{
    // A new QImage's pixels are not initialised, so the picture is cleared to transparent before
    // anything is painted.
    QImage mask(80, 80, QImage::Format_ARGB32);
    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(mask.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QPainterPath corners;
    // With odd-even filling, the square and the rounded square cancel inside, so only the four
    // corner pieces outside the 8-pixel rounding are painted, in one solid colour.
    corners.setFillRule(Qt::OddEvenFill);
    corners.addRect(0, 0, 80, 80);
    corners.addRoundedRect(0, 0, 80, 80, 8, 8, Qt::AbsoluteSize);
    painter.fillPath(corners, QColor(36, 38, 48));
    return mask;
}

void QHistoryPlayCtrlWgt::setPlayInfo(const QString& coverPath, const QString& title, const QString& artist)
{
    m_coverPath = coverPath;
    // Title and artist are elided to half the bar's width less 160 pixels; for example, a
    // 900-pixel bar leaves 290 pixels.
    const int room = width() / 2 - 160;
    QInitCtrlStyle::InitLabelTextSize(m_lblTitle, room, title, Qt::ElideRight);
    QInitCtrlStyle::InitLabelTextSize(m_lblArtist, room, artist, Qt::ElideRight);
    // The labels are resized to the elided text, which resetControlLocation uses when it places
    // the title by its height.
    m_lblTitle->adjustSize();
    m_lblArtist->adjustSize();
    update();
}

void QHistoryPlayCtrlWgt::setPlayBtnEnable(bool enable)
{
    m_btnPlay->setEnabled(enable);
}

void QHistoryPlayCtrlWgt::retranslateUi()
{
    QXBPlayerCtrlWgt::retranslateUi();
}

void QHistoryPlayCtrlWgt::playFinished()
{
    // The end of play is sent as a Next click, so whatever handles Next picks the following
    // record.
    emit emitBtnNextClicked();
}

void QHistoryPlayCtrlWgt::onBtnVolume()
{
    // A press while the popup flag is set only clears the flag and shows nothing.
    if (m_volumeDlg->isPopupDlg()) {
        m_volumeDlg->setIsPopupDlg(false);
        return;
    }
    // The popup is rebuilt with the slider and the label, placed, and given the current value
    // before it appears and takes focus.
    rebuildVolumeDlg({m_volumeSlider, m_lblVolume});
    placeVolumeDlg();
    setVolumeText(static_cast<int>(m_volumeSlider->value()));
    m_volumeDlg->show();
    m_volumeDlg->activateWindow();
    m_volumeDlg->setFocus(Qt::OtherFocusReason);
}

void QHistoryPlayCtrlWgt::OnVolumeChange(double fraction)
{
    QXBPlayerCtrlWgt::OnVolumeChange(fraction);
    // The cast truncates; for example, 0.457 shows as 45%.
    setVolumeText(static_cast<int>(fraction * 100));
}

void QHistoryPlayCtrlWgt::ChangeBtnVolImage(double fraction)
{
    QXBPlayerCtrlWgt::ChangeBtnVolImage(fraction);
    setVolumeText(static_cast<int>(fraction * 100));
}

void QHistoryPlayCtrlWgt::setVolumeText(int percent)
{
    // Guards against a call made before the label exists.
    if (!m_lblVolume)
        return;
    m_lblVolume->setText(QStringLiteral("%1%").arg(percent));
    m_lblVolume->adjustSize();
    // The label is centred across the popup, 26 pixels above its bottom.
    m_lblVolume->move(m_volumeDlg->width() / 2 - m_lblVolume->width() / 2, m_volumeDlg->height() - 26);
}

void QHistoryPlayCtrlWgt::resetControlLocation()
{
    QXBPlayerCtrlWgt::resetControlLocation();
    // m is the bar's vertical middle.
    const int w = width(), m = height() / 2;
    const int sliderHeight = m_seekSlider->height();
    // The seek slider spans the full width, centred near y = 4; for example, a 10-pixel slider
    // runs from y = -1 to 8, so it reaches above the top edge.
    m_seekSlider->setGeometry(QRect(QPoint(0, 4 - sliderHeight / 2), QPoint(w - 1, sliderHeight - sliderHeight / 2 + 3)));

    // Each control is centred 3 pixels below the middle.
    const auto middleTop = [m](QWidget* widget) { return m - widget->height() / 2 + 3; };
    m_btnPlay->move(w / 2 - m_btnPlay->width() / 2, middleTop(m_btnPlay));
    m_btnPause->move(w / 2 - m_btnPause->width() / 2, middleTop(m_btnPause));
    // Previous ends and Next starts 44 pixels either side of the centre, around Play and Pause,
    // which share one spot.
    m_btnPrevious->move(w / 2 - m_btnPrevious->width() - 44, middleTop(m_btnPrevious));
    m_btnNext->move(w / 2 + 44, middleTop(m_btnNext));
    m_btnVolume->move(w - m_btnVolume->width() - 18, middleTop(m_btnVolume));
    m_lblTime->adjustSize();
    // The time sits 20 pixels left of the volume button, which is 18 pixels from the right edge.
    m_lblTime->move(m_btnVolume->x() - m_lblTime->width() - 20, middleTop(m_lblTime));
    // Both labels start 67 pixels in, right of the cover; the title ends just below the middle,
    // and the artist starts 5 pixels below it.
    m_lblTitle->move(67, m - m_lblTitle->height() + 2);
    m_lblArtist->move(67, m + 5);
    // The volume slider fills the popup from y = 18 to 28 pixels above its bottom, which leaves
    // room for the percentage label.
    m_volumeSlider->setGeometry(QRect(QPoint(0, 18), QPoint(m_volumeDlg->width() - 1, m_volumeDlg->height() - 28)));
}

void QHistoryPlayCtrlWgt::paintEvent(QPaintEvent* event)
{
    QXBPlayerCtrlWgt::paintEvent(event);
    QPainter painter(this);
    // An empty path is a record without a cover: asking for it would only warn at every repaint.
    QImage cover = m_coverPath.isEmpty() ? QImage() : QImage(m_coverPath);
    // A cover that cannot be loaded falls back to the default audio picture.
    if (cover.isNull())
        cover.load(resource("/image/ViewControl/def_cover_audio.png"));
    // Covers are treated as double-resolution images, so halfSource gives their logical area.
    cover.setDevicePixelRatio(2);
    // For example, a 66-pixel-high bar gives a = 30 and a 40 x 40 target from (14,16) to (53,55).
    const int a = (height() - 6) / 2;
    const QRect target(QPoint(14, a - 14), QPoint(53, a + 25));
    if (!cover.isNull())
        QBaseImageDraw::drawImage(painter, target, halfSource(cover), cover);
    // The mask is drawn last, over the cover, in the same target.
    QBaseImageDraw::drawImage(painter, target, halfSource(m_maskImage), m_maskImage);
}
