#pragma once

#include "formats/records/QFECostomEncoder.h"
#include "media/analysis/QXBFormatInfo.h"
#include "widgets/windows/QRNWidget.h"

class QAudioSetWidget;
class QSingleQualityWgt;
class QVideoSetWidget;

// The body of the format editor: the quality row over the video and audio panes. It
// loads a catalogue encoder preset or a custom preset into the panes, shows the panes
// the preset has, and reads the edited values back.
class QFormatSetWidget : public QRNWidget
{
    Q_OBJECT

public:
    explicit QFormatSetWidget(QWidget* parent = nullptr);
    ~QFormatSetWidget() override;

    void Init();
    void InitCtrl();

    virtual void retranslateUi();
    virtual void setAutoShowAudioWgt(bool autoShow) { m_autoShowAudio = autoShow; }
    virtual void setAutoShowVideoWgt(bool autoShow) { m_autoShowVideo = autoShow; }
    virtual void setSplitLineColor(const QColor& color);
    virtual void setShowQualityWgt(bool show);
    virtual void setInitSetModel(MEDIA_FORMAT::FormatSetModel model) { m_initSetModel = model; }
    virtual QAudioSetWidget* getAudioWgt() const { return m_audioWgt; }
    virtual QVideoSetWidget* getVideoWgt() const { return m_videoWgt; }
    virtual QSingleQualityWgt* getQualityWgt() const { return m_qualityWgt; }

    // Replace a part; the old one is deleted, a null one changes nothing.
    void setQualityWgt(QSingleQualityWgt* quality);
    void setVideoWgt(QVideoSetWidget* video);
    void setAudioWgt(QAudioSetWidget* audio);

    void resetControlLocation() override;

signals:
    void emitrefreshFormatView();

public slots:
    virtual void setEncoderInfo(const MEDIA_FORMAT::MediaEncoderChunk& encoder, bool flag);
    void setEncoderInfo(const MEDIA_FORMAT::MediaEncoderChunk& encoder) { setEncoderInfo(encoder, false); }
    // A new preset from a catalogue encoder preset: the edited values, bound to it.
    virtual void getCostomEncoder(MEDIA_FORMAT::MediaEncoderChunk* encoder, MEDIA_FORMAT::QFECostomEncoder& preset);
    // The conversion record of a preset as it is stored; the edits play no part.
    virtual QXBFormatInfo getFormatInfo(MEDIA_FORMAT::QFECostomEncoder preset);
    virtual void setCostomEncoder(const MEDIA_FORMAT::QFECostomEncoder& preset);
    virtual void getCostomEncoder(MEDIA_FORMAT::QFECostomEncoder& preset);
    virtual void getCostomDefInfo(MEDIA_FORMAT::MediaDefInfo& info);
    virtual void onRestoreDefaultInfo();
    void onModelChange(MEDIA_FORMAT::FormatSetModel model);
    void OnFormatChange();

private:
    void connectPart(QObject* part);
    void applyInitSetModel();

    QAudioSetWidget* m_audioWgt = nullptr;
    QVideoSetWidget* m_videoWgt = nullptr;
    QSingleQualityWgt* m_qualityWgt = nullptr;
    bool m_autoShowAudio = true;
    bool m_autoShowVideo = true;
    MEDIA_FORMAT::MediaDefInfo m_defaultInfo;
    MEDIA_FORMAT::FormatSetModel m_initSetModel = MEDIA_FORMAT::CustomModel;
};
