/*
 * Creates background-audio items for its base manager. It hands each item's settings to the codec
 * library's output parameters, into the background-audio layer the caller selected beforehand.
 */
#include "media/convert/QAudioSubMediaManager.h"

#include "media/codec/QCodecRef.h"

using RN_MEDIA_COM::QAudioBackgroundSettings;
using RN_MEDIA_COM::QSubMediaSetting;

QAudioSubMediaManager::QAudioSubMediaManager() = default;

QAudioSubMediaManager::~QAudioSubMediaManager() = default;

QSubMediaSetting* QAudioSubMediaManager::addMedia()
{
    auto* setting = new QAudioBackgroundSettings;
    addSubMedia(setting);
    return setting;
}

QAudioBackgroundSettings* QAudioSubMediaManager::audioBackgroundWatermark(int index)
{
    // Assumes the item at the index was created by addMedia, as a QAudioBackgroundSettings.
    return static_cast<QAudioBackgroundSettings*>(findMedia(index));
}

void QAudioSubMediaManager::refreshMediaConfig(void* param, QSubMediaSetting* setting)
{
    if (!param || !setting)
        return;
    auto* p = static_cast<CodecOutputParams>(param);
    const auto& s = static_cast<const QAudioBackgroundSettings&>(*setting);

    // A player wins over a stream, and a stream over a path. A path is opened here, and its
    // reference is released when the if-statement ends, after the parameters have been given the
    // stream.
    if (s.m_sourcePlayer) {
        ParamAudioBg_SetSourcePlayer(p, s.m_sourcePlayer);
    } else if (s.m_sourceStream) {
        ParamAudioBg_SetSourceStream(p, s.m_sourceStream);
    } else if (!s.m_sourcePath.isEmpty()) {
        if (const QCodecStreamRef stream = QCodecStreamRef::adopted(Stream_OpenFile(s.m_sourcePath.toUtf8().constData(), 0)))
            ParamAudioBg_SetSourceStream(p, stream);
    }
    ParamAudioBg_SetLoop(p, s.m_loop ? 1 : 0);
    ParamAudioBg_SetEnable(p, 1);
    ParamAudioBg_SetValue02(p, s.m_mute ? 0 : s.m_volume);
    ParamAudioBg_SetDenoise(p, s.m_denoiseMode, s.m_denoiseParam);
    ParamAudioBg_SetVocal(p, s.m_vocalMode, s.m_vocalParam);
    ParamAudioBg_SetValue01(p, s.m_bgValue64, s.m_bgValue32);
    Param_SetEqualizer(p, s.m_eqFrequencies, s.m_eqGains, s.m_eqCount);
}
