#pragma once

#include "media/convert/QSubMediaSetting.h"
#include "platform/codec/Codrava.h"

#include <QString>

namespace RN_MEDIA_COM {

// An audio file, stream or media-source player mixed under the output, with its own
// volume, denoise, vocal and equaliser settings. Handles held are references of ours.
class QAudioBackgroundSettings : public QSubMediaSetting
{
public:
    QAudioBackgroundSettings();
    QAudioBackgroundSettings(const QAudioBackgroundSettings& other);
    QAudioBackgroundSettings& operator=(const QAudioBackgroundSettings& other);
    ~QAudioBackgroundSettings() override;

    void reset();
    // Copies `count` bands of both arrays; 0 leaves none.
    void setEqInfo(unsigned int count, const double* frequencies, const double* gains);
    void resetEq();

    QString m_sourcePath;
    bool m_loop;
    int m_volume; // percent
    bool m_mute; // hands over volume 0
    int m_denoiseMode;
    int m_denoiseParam;
    int m_vocalMode;
    int m_vocalParam;
    qint64 m_bgValue64;
    int m_bgValue32;
    double* m_eqFrequencies; // owned, m_eqCount entries
    double* m_eqGains; // owned, m_eqCount entries
    unsigned int m_eqCount;
    CodecStream m_sourceStream;
    CodecPlayer m_sourcePlayer;

private:
    void releaseHandles();
};

} // namespace RN_MEDIA_COM
