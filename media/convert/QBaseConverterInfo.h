#pragma once

#include "media/convert/QAudioEffectSetting.h"
#include "media/convert/QAudioEncParam.h"
#include "media/convert/QAudioTagSetting.h"
#include "media/convert/QCropSettings.h"
#include "media/convert/QSubtitleSettings.h"
#include "media/convert/QSubtitleValueInfo.h"
#include "media/convert/QTrimTimeSet.h"
#include "media/convert/QVideoEffectSettings.h"
#include "media/convert/QVideoEncParam.h"
#include "platform/codec/Codrava.h"

#include <QString>

class QAudioSubMediaManager;
class QImageSubMediaManager;
class QTextSubMediaManager;

// The data of one conversion job: source and target, output format, flags, the
// encoding, tag, subtitle, trim, effect and crop records, and the shared overlay
// managers. Streams and tracks held are references of ours.
class QBaseConverterInfo
{
public:
    QBaseConverterInfo();
    QBaseConverterInfo(const QBaseConverterInfo& other);
    QBaseConverterInfo& operator=(const QBaseConverterInfo& other);
    virtual ~QBaseConverterInfo();

    // Each setter takes a reference on the new manager and lets the old one go.
    virtual void setImageWatarmarkManager(QImageSubMediaManager* manager);
    virtual void setTextWatarmarkManager(QTextSubMediaManager* manager);
    virtual void setAudioBgManager(QAudioSubMediaManager* manager);
    virtual QImageSubMediaManager* imageWatarmarkManager();
    virtual QTextSubMediaManager* textWatarmarkManager();
    virtual QAudioSubMediaManager* audioBgManager();

    QString m_srcPath;
    QString m_destPath; // also the file whose tags are written
    QString m_formatName; // muxer name, e.g. "mp3", "mov"
    bool m_lossless; // stream copy: nothing is configured
    bool m_discSource;
    CodecStream m_srcStream;
    CodecStream m_destStream;
    bool m_copyOnly; // a plain file copy, not a conversion
    CodecTrack m_videoTrack;
    CodecTrack m_audioTrack;
    CodecTrack m_extraTrack;
    RN_MEDIA_COM::QVideoEncParam m_videoParam;
    RN_MEDIA_COM::QAudioEncParam m_audioParam;
    RN_MEDIA_COM::QCropSettings m_cropSettings;
    RN_MEDIA_COM::QAudioTagSetting m_tagSetting;
    RN_MEDIA_COM::QSubtitleValueInfo m_subtitleValue;
    RN_MEDIA_COM::QSubtitleSettings m_subtitleSettings;
    RN_MEDIA_COM::QTrimTimeSet m_trimTime;
    RN_MEDIA_COM::QAudioEffectSetting m_audioEffect;
    RN_MEDIA_COM::QVideoEffectSettings m_videoEffect;

private:
    void releaseHandles();

    QImageSubMediaManager* m_imageWatermarkManager;
    QTextSubMediaManager* m_textWatermarkManager;
    QAudioSubMediaManager* m_audioBgManager;
};
