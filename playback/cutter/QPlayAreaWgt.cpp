/*
 * Builds the cutter's playback strip from a hidden QTLPlayerWgt and a QPlayerCtrlWgt that the
 * player drives and that fills the strip. The player opens files asynchronously unless told
 * otherwise; when an open starts, onPlayerOpenStart holds a modal indicator over the parent until
 * the parent reports that the open finished. Full screen turns the strip into a window of its own.
 * saveLocation must run before playFullScreen so that playExitFullScreen can return the strip to
 * its place.
 */
#include "playback/cutter/QPlayAreaWgt.h"

#include "capture/widgets/QProIndicatorDlg.h"
#include "frame/family/QXBStyleConfig.h"
#include "media/player/QBaseAudioDataWidget.h"
#include "playback/cutter/QPlayerCtrlWgt.h"
#include "playback/cutter/QTLPlayerWgt.h"
#include "widgets/windows/QRNWindowSurface.h"

QPlayAreaWgt::QPlayAreaWgt(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(QColor(36, 38, 48));
    Init();
}

QPlayAreaWgt::~QPlayAreaWgt() = default;

void QPlayAreaWgt::Init()
{
    mPlayerWgt = new QTLPlayerWgt(this);
    mPlayerCtrlWgt = new QPlayerCtrlWgt(this);
    // Asynchronous by default; setEditChunk in the dialog turns this off before each open.
    mPlayerWgt->setAsyncOpen(true);
    mPlayerWgt->setPlayControlWgt(mPlayerCtrlWgt);
    mPlayerWgt->setPlayWgtMargin(QMargins(0, 0, 0, 0));
    mPlayerWgt->setBackgrounColor(Qt::black);
    if (QBaseAudioDataWidget* waveform = mPlayerWgt->AudioDataWidget()) {
        RN_MEDIA_COM::AudioDataAttribute look;
        QXBStyleConfig::InitAudioDataAttribute(look);
        waveform->setAudioDataAttribute(look);
    }
    mPlayerWgt->hide();
    connect(mPlayerWgt, &QTLPlayerWgt::emitPlayerOpenStart, this, &QPlayAreaWgt::onPlayerOpenStart);
}

void QPlayAreaWgt::setTLPlayManager(QTLPlayManager* manager) { mPlayerWgt->setTLPlayManager(manager); }

void QPlayAreaWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    mPlayerCtrlWgt->setGeometry(rect());
    mPlayerCtrlWgt->resetControlLocation();
}

void QPlayAreaWgt::saveLocation() { mSaveRect = geometry(); }

void QPlayAreaWgt::playFullScreen()
{
    // The player becomes a window of its own here, made at once: one that shows video.
    const QRNWindowSurface surface(true);
    // Changing the flags hides the widget, so it must be shown again. Here it is shown full
    // screen; on exit it is shown normal.
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    showFullScreen();
}

void QPlayAreaWgt::playExitFullScreen()
{
    setWindowFlags(windowFlags() & ~(Qt::Dialog | Qt::FramelessWindowHint));
    showNormal();
    // This is the rectangle from saveLocation; without one it is an empty QRect.
    setGeometry(mSaveRect);
}

void QPlayAreaWgt::onPlayerOpenStart()
{
    QWidget* host = parentWidget();
    // Only a drawn page that tells when the open finished can carry the indicator.
    if (!dynamic_cast<QRNWidget*>(host) || !mPlayerWgt
        || host->metaObject()->indexOfSignal("emitPlayerOpenFinish()") < 0)
        return;
    QProIndicatorDlg indicator(host);
    // The connection is made by name, since the signal's existence was only checked at run time
    // above. exec blocks until that signal accepts the indicator.
    connect(host, SIGNAL(emitPlayerOpenFinish()), &indicator, SLOT(accept()));
    if (auto* drawn = dynamic_cast<QBaseDrawWidget*>(host))
        drawn->CenterDlg(indicator);
    indicator.exec();
}
