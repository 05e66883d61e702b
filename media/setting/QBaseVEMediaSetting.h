#pragma once

#include "media/analysis/QXBFormatInfo.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"

#include <QSize>
#include <QString>

// The live settings of one media item: its source, its output format and its edits.
// It derives every value a conversion needs, estimates the output's size, tells
// whether two items can be joined by copying their streams, and pushes its edits into
// a codec-library player. Every call it makes on itself goes through its virtual
// operations, so a subclass that overrides one changes every use.
class QBaseVEMediaSetting
{
public:
    QBaseVEMediaSetting();
    virtual ~QBaseVEMediaSetting();

    // Records in and out. The edit records: flag true the default record, else the
    // current one, each made on first use.
    virtual bool getVideoMediaInfo(QBaseVEMediaInfo& info, bool isDefault);
    virtual bool setVideoMediaInfo(const QBaseVEMediaInfo& info, bool isDefault);
    virtual bool setSourceVideoFormat(const QXBSrcVideoInfo& source);
    virtual bool getSourceVideoFormat(QXBSrcVideoInfo& source);
    virtual bool setOutputVideoFormat(const QXBFormatInfo& format);
    virtual bool getOutputVideoFormat(QXBFormatInfo& format);
    // The output format, or the source's own format when the output follows the source.
    virtual bool getConverterVideoFormat(QXBFormatInfo& format);
    // Bytes; 0 without a source.
    virtual quint64 getOutputFileSize();

    // Edit bracket: open keeps a copy of the current record, cancel puts it back.
    virtual bool openEditMediaInfo();
    virtual bool cancelEditMediaInfo();
    // Whether this item and the other can be joined into one file by stream copy.
    virtual bool mergeLosslessCompare(QBaseVEMediaSetting& other);

    virtual QSize getPlayPreviewVideSize();
    virtual QSize getPlayerOpenSize();
    virtual QSize getVideoCropSize();
    virtual QSize getAspectResolution();
    virtual QSize getSrcVideoSize(QSize& size);

    // Derived conversion values.
    virtual QString getOutputFileFormat();
    virtual int getConvertVideoEncID();
    virtual unsigned int getConvertQuality();
    virtual void getVideoFramRate(unsigned int& num, unsigned int& den);
    virtual unsigned int getConvertVBitRate();
    virtual QString outFileSuffix();
    virtual int getConvertAudioEncID();
    virtual unsigned int getConvertChannel();
    virtual unsigned int getConvertSampleRate();
    virtual unsigned int getConvertAQuality();
    virtual unsigned int getConvertABitRate();
    virtual unsigned int getConvertABitDepth();

    virtual void setPreviewVideoSize(QSize size);
    virtual QSize getPreviewVideoSize();
    virtual void setSrcVideoSize(QSize size);
    virtual void setSrcAspectSize(QSize size);

    // Never null.
    virtual QBaseVEMediaInfo* videoMediaInfo(bool isDefault);
    // The next push into a player sends every part again.
    virtual void resetCompSetting();
    // The background items get new player layers on the next push.
    virtual void resetAudioBgPlayObject();
    virtual void resetTempValue();

    // Player layers of one item: the image or text watermark, the painted picture,
    // the painted text and the image effect.
    int presetWatarmarkIndex() const { return m_presetWatermarkIndex; }
    int presetImageImgWatarmarkIndex() const { return m_presetImageImgIndex; }
    int presetTextImgWatarmarkIndex() const { return m_presetTextImgIndex; }
    int presetEffectWKIndex() const { return m_presetEffectIndex; }
    int watermarkAllCount() const;

    // The crop rectangle of `info` in fractions and the output size it asks for, by its
    // fit mode; a mode it does not know leaves the output size alone.
    void calcCropValue(const QBaseVEMediaInfo& info, double& left, double& top, double& width, double& height,
                       unsigned int& outW, unsigned int& outH);

    static QBaseVEMediaInfo* createCompSetting();
    static bool equalDouble(double a, double b);
    // The centred rectangle (fractions) of an a x b picture with the aspect c : d;
    // false, writing nothing, when any of them is 0.
    static bool corpCorrectVideo(double& x, double& y, double& w, double& h, int a, int b, int c, int d);

protected:
    QXBSrcVideoInfo* m_srcVideoInfo;
    QXBFormatInfo* m_outputFormatInfo;
    QBaseVEMediaInfo* m_mediaInfo;
    QBaseVEMediaInfo* m_defaultMediaInfo;
    QBaseVEMediaInfo* m_compSetting; // as last pushed into a player; null: push all
    QBaseVEMediaInfo* m_editBackupInfo;
    QSize m_srcVideoSize;
    QSize m_srcAspectSize;
    QSize m_previewVideoSize;
    int m_presetWatermarkIndex;
    int m_presetImageImgIndex;
    int m_presetTextImgIndex;
    int m_presetEffectIndex;
    void* m_paramBuffer; // the filter plug-in's, given back by this object

private:
    // The source's value unless the output format sets its own (automatic bit `bit`).
    bool followsSource(quint32 bit) const;
    // The source's frame size, or the output format's own size when it sets one.
    QSize frameSize() const;
    unsigned int formatQuality() const;
    void releaseParamBuffer();
    static bool namesSubtitleFile(const QBaseVEMediaInfo& info, bool hasVideo);

    Q_DISABLE_COPY(QBaseVEMediaSetting)
};
