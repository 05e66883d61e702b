/*
 * Hosts one QPlayerAreaWgt in a fixed 618 by 198 frameless dialog with close, minimise and
 * maximise buttons. The area's Previous and Next signals go straight out as the dialog's own. Its
 * control bar's full-screen requests return to OnScreenFull and OnScreenExitFull, and Space
 * toggles play and pause through a shortcut. Play and OnStopPlay only forward to the area.
 */
#include "capture/widgets/QPlayDlg.h"

#include "capture/widgets/QACPlayerCtrlWgt.h"
#include "capture/widgets/QPlayerAreaWgt.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QKeyEvent>
#include <QShortcut>

namespace {

constexpr int kWidth = 618;
constexpr int kHeight = 198;

QString resource(const char* path)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(path);
}

} // namespace

QPlayDlg::QPlayDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QInitCtrlStyle::InitBg1(this);
    setFixedSize(kWidth, kHeight);
    setLogoImage(QImage());
    setTitleRect(QRect(QPoint(0, 9), QPoint(-1, 30)));
    setAlignment(Qt::AlignCenter);
    addCloseBtn(resource("/image/btn_close.png"), true);
    addMinBtn(resource("/image/btn_min.png"), true);
    addMaxBtn(resource("/image/btn_max.png"), true);
    setTransDlg(true);
    setStretchPolicy(StretchNone);
    setMouseTracking(false);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);

    // The area must exist before the shortcut, the connections below and resetControlLocation,
    // which places it.
    m_area = new QPlayerAreaWgt(this);
    setFocusPolicy(Qt::StrongFocus);
    m_area->player()->setResizeShowFrame(true);

    m_spaceKey = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(m_spaceKey, &QShortcut::activated, this, &QPlayDlg::OnShortPlay);
    // The close connection is made only when the base dialog has supplied a close button.
    if (m_btnClose)
        connect(m_btnClose, &QRNBaseButton::clicked, this, &QPlayDlg::close);
    connect(m_area, &QPlayerAreaWgt::emitBtnNextClicked, this, &QPlayDlg::emitBtnNextClicked);
    connect(m_area, &QPlayerAreaWgt::emitBtnPreClicked, this, &QPlayDlg::emitBtnPreClicked);
    connect(m_area->playCtrl(), &QACPlayerCtrlWgt::emitFullScreen, this, &QPlayDlg::OnScreenFull);
    connect(m_area->playCtrl(), &QACPlayerCtrlWgt::emitExitFullScreen, this, &QPlayDlg::OnScreenExitFull);
    resetControlLocation();
}

QPlayDlg::~QPlayDlg()
{
    delete m_spaceKey;
    delete m_area;
}

bool QPlayDlg::Play(const QString& path)
{
    return m_area->Play(path);
}

void QPlayDlg::OnStopPlay()
{
    m_area->OnStopPlay();
}

void QPlayDlg::setDlgTitle(const QString& title)
{
    QString shown = title;
    // Elides the title on the right so it fits half the dialog width in the current font.
    QInitCtrlStyle::IniTextSize(font(), width() / 2, shown, Qt::ElideRight);
    QRNStandardDialog::setDlgTitle(shown);
}

void QPlayDlg::setPlayNextEnable(bool enable)
{
    if (m_area && m_area->playCtrl())
        m_area->playCtrl()->setPlayNextEnable(enable);
}

void QPlayDlg::setPlayPreviousEnable(bool enable)
{
    if (m_area && m_area->playCtrl())
        m_area->playCtrl()->setPlayPreviousEnable(enable);
}

void QPlayDlg::OnScreenFull()
{
    // Saves the area's place in the dialog before it becomes a full-screen window, so that
    // playExitFullScreen can restore it.
    m_area->saveLocation();
    m_area->playShowFullScreen();
    m_area->playCtrl()->showFullScreen(false);
}

void QPlayDlg::OnScreenExitFull()
{
    m_area->playExitFullScreen();
    m_area->playCtrl()->showFullScreen(true);
}

void QPlayDlg::OnShortPlay()
{
    QBasePlayWidget* player = m_area->player();
    if (player->isPlaying())
        player->OnPause();
    else
        player->OnPlay();
}

void QPlayDlg::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are ignored here and never reach the base dialog's key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QRNStandardDialog::keyPressEvent(event);
}

void QPlayDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    // Insets the area 9 pixels at the sides and bottom and 31 at the top, under the title, so 618
    // by 198 gives 600 by 158.
    if (m_area)
        m_area->setGeometry(9, 31, width() - 18, height() - 40);
}
