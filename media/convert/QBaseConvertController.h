#pragma once

#include <QString>

class QBaseConverterInfo;

// The behaviour of one conversion job: fills the codec library's output parameters,
// adds overlays and chapters, answers the converters' format and codec questions, and
// writes the tags into the finished file. Shared between its creator and the converter
// running it; the last release deletes it.
class QBaseConvertController
{
public:
    QBaseConvertController();
    QBaseConvertController(const QBaseConvertController&) = delete;
    QBaseConvertController& operator=(const QBaseConvertController&) = delete;

    // A null info or the one held changes nothing. Replacing the controller's own info
    // deletes it; a replacement belongs to the caller.
    virtual void setConverterInfo(QBaseConverterInfo* info);
    virtual QBaseConverterInfo* converterInfo();
    // `param` is the codec library's CodecOutputParams. False only without param or info.
    virtual bool setOutputParamConfig(void* param);
    virtual bool setWatarmarkerConfig(void* param);
    // The source's chapters within the trim range, in output time.
    virtual bool setChapter(void* param);
    virtual bool setVideoEffect(void* effects);
    virtual bool setAudioEffect(void* effects);
    virtual bool setAdvancedEffectConfig(void* param);
    // Replaces the output file's tags; false when they could not be written.
    virtual bool setAudioTag();
    virtual bool isCreateSConverter();
    virtual QString outFileFormat();
    virtual int videoEncFormatID();
    virtual int audioEncFormatID();
    // As above, except that RealMedia is never written: "rm" becomes MP4 with H.264 and AAC.
    virtual QString converterFileFormat();
    virtual int converterVideoEncFormatID();
    virtual int converterAudioEncFormatID();
    virtual int WatermakerCount();
    virtual int AudioBgCount();
    virtual int frontPresetWatermakerCount();
    virtual int frontPresetAudioBgCount();
    virtual void splitConvertTime(qint64& start, qint64& duration);
    virtual bool isLesslossConverter();
    virtual void setIsMergConverter(bool merge);
    virtual bool getIsMergConverter();

    void addRef();
    void release();
    // Well-formed UTF-8 of 1- to 3-byte sequences.
    static bool IsUTF8(const char* text);

protected:
    virtual ~QBaseConvertController();

private:
    bool m_externalInfo;
    QBaseConverterInfo* m_converterInfo;
    int m_refCount;
    bool m_isMergConverter;
};
