/*
 * Implements the analytics facade entirely with static members. The configuration, release and
 * send calls and every feature slot have empty bodies, and the two merge slots only build an event
 * label. The only state is the two statics defined below, and setGAEnable writes the flag.
 */
#include "frame/family/QXBGADelegate.h"

// Shared by every instance and by the static slots; it starts as null.
QRNGAManager* QXBGADelegate::m_gaManager = nullptr;
// Sending starts enabled until setGAEnable replaces the value.
bool QXBGADelegate::m_sendEnable = true;

QXBGADelegate::QXBGADelegate(QObject* parent)
    : QObject(parent)
{
}

QXBGADelegate::~QXBGADelegate() = default;

void QXBGADelegate::initGAConfig(const QString&, const QString&, const QString&, const QString&) {}

void QXBGADelegate::initGaConfigId(const QString&, const QString&, const QString&, const QString&, const QString&,
                                   const QString&)
{
}

void QXBGADelegate::setGAEnable(bool enable)
{
    m_sendEnable = enable;
}

void QXBGADelegate::releaseGAManager() {}

void QXBGADelegate::sendXBInfo(int, const QString&) {}

// A live facade would send these labels; this one builds them and lets them go.
void QXBGADelegate::clickVideoTrimMerge(bool merge)
{
    // Example: merge true gives "Vd_Tr_Merge_1", and false gives "Vd_Tr_Merge_0".
    const QString label = QStringLiteral("Vd_Tr_Merge_%1").arg(merge ? 1 : 0);
    Q_UNUSED(label)
}

void QXBGADelegate::clickAudioTrimMerge(bool merge)
{
    const QString label = QStringLiteral("Ad_Tr_Merge_%1").arg(merge ? 1 : 0);
    Q_UNUSED(label)
}

// Each feature slot below does nothing, so a button connected to one of them costs only an empty
// call.
void QXBGADelegate::clickVideoConverter() {}
void QXBGADelegate::clickVideoCompressor() {}
void QXBGADelegate::clickVideoTrim() {}
void QXBGADelegate::clickVideoMerge() {}
void QXBGADelegate::clickVideoEdit() {}
void QXBGADelegate::clickVideoEditResize() {}
void QXBGADelegate::clickVideoEditEffect() {}
void QXBGADelegate::clickVideoEditSubtitle() {}
void QXBGADelegate::clickVideoEditAudio() {}
void QXBGADelegate::clickVideoEditSpeed() {}
void QXBGADelegate::clickVideoWatermaker() {}
void QXBGADelegate::clickVideoWatermakerAdd() {}
void QXBGADelegate::clickVideoWatermakerRemove() {}
void QXBGADelegate::clickRecorderScreen() {}
void QXBGADelegate::clickRecorderAudio() {}
void QXBGADelegate::clickRecorderWebcam() {}
void QXBGADelegate::clickRecorderGame() {}
void QXBGADelegate::clickRecorderWindow() {}
void QXBGADelegate::clickAudioConverter() {}
void QXBGADelegate::clickAudioMerge() {}
void QXBGADelegate::clickAudioTrim() {}
void QXBGADelegate::clickImageConverter() {}
void QXBGADelegate::clickImageStitcher() {}
void QXBGADelegate::clickImageWatermark() {}
void QXBGADelegate::clickImageWatermarkAdd() {}
void QXBGADelegate::clickImageWatermarkRemove() {}
void QXBGADelegate::clickSubtitleEditor() {}
void QXBGADelegate::clickVideoRepair() {}
void QXBGADelegate::clickMediaPlayer() {}
