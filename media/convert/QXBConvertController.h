#pragma once

#include "media/convert/QBaseConvertController.h"

class QBaseVEMediaSetting;
class QImage;
class QVEAudioInfo;
class QVESubtitleInfo;
class QXBAudioTagInfo;
class subltItemInfo;

// The conversion job of one clip of a recording: every value comes from the recording's
// media setting (its source, output format and media-edit record) and becomes the codec
// library's output parameters. The media setting is not owned; it must outlive the job
// and stay unchanged while a converter runs it.
class QXBConvertController : public QBaseConvertController
{
public:
    QXBConvertController();

    bool setOutputParamConfig(void* param) override;
    // Exports carry no chapters.
    bool setChapter(void* param) override;
    QString outFileFormat() override;
    int videoEncFormatID() override;
    int audioEncFormatID() override;
    int frontPresetWatermakerCount() override;
    int frontPresetAudioBgCount() override;
    // A track of an audio CD starts at the track's own start.
    void splitConvertTime(qint64& start, qint64& duration) override;
    bool isLesslossConverter() override;

    virtual void setVEAudioTagInfo(QXBAudioTagInfo& tags);
    // Codecs, sizes, rates, quality and the main sound; false without param or records.
    virtual bool setVideoBaseConfig(void* param);
    // Hands a 32-bit BGRA picture to the selected watermark item as a one-frame track
    // covering the whole frame.
    virtual bool setQImageToConfig(void* param, QImage* image);

    // False for a null setting, or when it has no source record yet (it is kept anyway).
    bool setVEMediaSetting(QBaseVEMediaSetting* setting);
    // The first enabled audio stream and the mask of every enabled stream.
    bool getAudioLossless(QVEAudioInfo* audio, int& first, quint64& mask);
    // The first subtitle stream in use and the mask of those the output can copy.
    bool getSubltLossless(QVESubtitleInfo* subtitles, subltItemInfo& item, quint64& mask);
    // An APE source into APE is re-encoded: there is nothing to copy it into.
    bool isAPEFileToAPEConvert();

protected:
    ~QXBConvertController() override;

private:
    bool configureLossless(void* param);
    bool configureConverted(void* param);

    QBaseVEMediaSetting* m_mediaSetting;
    void* m_filterParamBuffer;
};
