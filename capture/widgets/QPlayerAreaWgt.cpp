/*
 * Pairs a QBasePlayWidget with its QACPlayerCtrlWgt control bar, with the player on top and a
 * 48-pixel bar below. Opening a file raises a modal loading indicator from onPlayerOpenStart that
 * closes on emitPlayerOpenFinish, and the finish handler then starts playback. For full screen the
 * whole area is lifted out as a frameless window, and its saved geometry puts it back.
 */
#include "capture/widgets/QPlayerAreaWgt.h"

#include "capture/widgets/QACPlayerCtrlWgt.h"
#include "capture/widgets/QProIndicatorDlg.h"
#include "media/player/AudioDataAttribute.h"
#include "media/player/QBaseAudioDataWidget.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/windows/QRNWindowSurface.h"

namespace {

constexpr int kBarHeight = 48;

} // namespace

QPlayerAreaWgt::QPlayerAreaWgt(QWidget* parent)
    : QRNWidget(parent)
{
    Init();
    setBackgrounColor(Qt::transparent);
}

QPlayerAreaWgt::~QPlayerAreaWgt()
{
    delete m_player;
    delete m_playCtrl;
}

void QPlayerAreaWgt::Init()
{
    InitPlayer();
    InitCtrl();
}

void QPlayerAreaWgt::InitPlayer()
{
    // The control bar is made before the player so it can be handed to the player just below.
    m_playCtrl = new QACPlayerCtrlWgt(this);
    m_player = new QBasePlayWidget(this, true);
    m_player->setPlayControlWgt(m_playCtrl);
    if (QBaseAudioDataWidget* strip = m_player->AudioDataWidget()) {
        RN_MEDIA_COM::AudioDataAttribute look;
        look.m_barWidth = 4;
        look.m_blockHeight = 1;
        look.m_barSpacing = 5;
        look.m_blockSpacing = 0;
        look.m_showPeaks = false;
        look.m_acceleratedFall = 0;
        look.m_cornerRadius = -1.0;
        look.m_barColor = Qt::white;
        look.m_peakColor = Qt::white;
        look.m_mode = 3;
        look.m_meterHeight = 120;
        look.m_meterBase = 3;
        look.m_meterEdgeColor = Qt::white;
        look.m_meterCentreColor = Qt::white;
        strip->setAudioDataAttribute(look);
    }
    m_player->setAudioDataWidgetMargin(QMargins());
    m_player->show();
    m_player->setBackgrounColor(QColor(26, 26, 26));
}

void QPlayerAreaWgt::InitCtrl()
{
    connect(m_playCtrl, &QACPlayerCtrlWgt::emitBtnNextClicked, this, &QPlayerAreaWgt::emitBtnNextClicked);
    connect(m_playCtrl, &QACPlayerCtrlWgt::emitBtnPreClicked, this, &QPlayerAreaWgt::emitBtnPreClicked);
    connect(m_player, &QBasePlayWidget::emitPlayerOpenStart, this, &QPlayerAreaWgt::onPlayerOpenStart);
    connect(m_player, &QBasePlayWidget::emitPlayerOpenFinish, this, &QPlayerAreaWgt::onPlayerOpenFinish);
}

bool QPlayerAreaWgt::Play(const QString& path)
{
    const bool accepted = m_player->setPlayFile(path, 0, 0, nullptr);
    if (accepted)
        m_player->OnPlay();
    // The indicator cannot be dismissed from the keyboard: a refused file must not leave it open.
    if (!accepted && m_indicator)
        m_indicator->close();
    return accepted;
}

void QPlayerAreaWgt::OnStopPlay()
{
    m_player->OnStop();
}

void QPlayerAreaWgt::saveLocation()
{
    m_savedGeometry = geometry();
}

void QPlayerAreaWgt::playShowFullScreen()
{
    // The player becomes a window of its own here, made at once: one that shows video.
    const QRNWindowSurface surface(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    showFullScreen();
}

void QPlayerAreaWgt::playExitFullScreen()
{
    showNormal();
    setWindowFlags(windowFlags() & ~(Qt::Dialog | Qt::FramelessWindowHint));
    // setWindowFlags hides the widget, so it is shown again and then returned to the place
    // saveLocation recorded.
    showNormal();
    setGeometry(m_savedGeometry);
}

void QPlayerAreaWgt::onPlayerOpenStart()
{
    if (m_indicator)
        return;
    // exec blocks here until the indicator closes. Meanwhile the QPointer holds this local dialog
    // and drops to null when the dialog is destroyed at the end of the scope, which lets the early
    // return above prevent a second, nested indicator.
    QProIndicatorDlg indicator(this);
    m_indicator = &indicator;
    const QPoint centre = mapToGlobal(rect().center());
    indicator.move(centre.x() - indicator.width() / 2, centre.y() - indicator.height() / 2);
    connect(m_player, &QBasePlayWidget::emitPlayerOpenFinish, &indicator, &QProIndicatorDlg::close);
    indicator.exec();
}

void QPlayerAreaWgt::onPlayerOpenFinish()
{
    if (m_indicator)
        m_indicator->close();
    // Closes the indicator if it is still up, then starts playback once opening has finished.
    m_player->OnPlay();
}

void QPlayerAreaWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    if (!m_player || !m_playCtrl)
        return;
    // A height of 158 gives the player rows 0 to 109 and the bar 48 rows starting at 110.
    m_player->setGeometry(0, 0, width(), height() - kBarHeight);
    m_playCtrl->setGeometry(0, m_player->geometry().bottom() + 1, width(), kBarHeight);
}
