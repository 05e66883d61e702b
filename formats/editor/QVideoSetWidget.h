#pragma once

#include "formats/editor/QBaseFormatSet.h"
#include "widgets/windows/QRNWidget.h"

#include <QColor>

#include <vector>

class QLabel;
class QRNSDComboBox;

namespace MEDIA_FORMAT {
class QMediaFormatsParam;
class QResolutionsParam;
}

// Sort order of frame rates: the smaller rate first.
bool cmpFrameRate(const MEDIA_FORMAT::FrameRate& a, const MEDIA_FORMAT::FrameRate& b);
// Sort order of resolutions: narrower first, then lower; null entries never precede.
bool cmpResolution(const MEDIA_FORMAT::QResolutionsParam* a, const MEDIA_FORMAT::QResolutionsParam* b);

// The format editor's video pane: encoder, resolution, frame rate, bit rate and quality
// of the preset being edited. The resolution and bit-rate boxes take typed values. The
// codec decides the resolutions, frame rates and the audio codecs handed to the audio
// pane; the resolution decides the bit rates.
class QVideoSetWidget : public QRNWidget, public QBaseFormatSet
{
    Q_OBJECT

public:
    explicit QVideoSetWidget(QWidget* parent = nullptr);
    ~QVideoSetWidget() override;

    void InitBtn();
    void retranslateUi();
    void resetControlLocation() override;

    void setVideoCodecInfo(const std::vector<MEDIA_FORMAT::VideoCodecInfo>& codecs);
    // The first codec of the list with that title; the record is left alone without one.
    void getCodecInfoByName(const QString& title, MEDIA_FORMAT::VideoCodecInfo& info) const;
    // The bit-rate list of the current codec's resolution entry for a resolution text:
    // the entry of exactly that size, or with `nearest` the last one whose area is not
    // larger. Null without a current codec or such an entry.
    MEDIA_FORMAT::QMediaFormatsParam* getBitRate(const QString& resolution, bool nearest) const;
    void setAutoShowBitRate(bool autoShow) { m_autoShowBitRate = autoShow; }
    void setAutoShowQuality(bool autoShow) { m_autoShowQuality = autoShow; }
    void showQuality(bool show);
    void showBitRate(bool show);
    void setSplitLineColor(const QColor& color);

    void setDefaultInfo(MEDIA_FORMAT::MediaDefInfo info, bool reset) override;
    void getDefaultInfo(MEDIA_FORMAT::MediaDefInfo& info) override;
    void OnSetModelChange(MEDIA_FORMAT::FormatSetModel model) override;

signals:
    void emitFormatChange();
    void emitAudioCodeChange(std::vector<MEDIA_FORMAT::AudioCodecInfo> codecs);

public slots:
    void OnCmdCodecChange(const QString& text);
    void OnCmdResolutionChange(const QString& text);
    void OnCmbChange(const QString& text);
    void OnResolutionEditFinish();
    void OnBitRateEidtFinish();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearBox(QRNSDComboBox* box, MEDIA_FORMAT::formatAutoPolicy bit);
    QString workingResolutionText() const;
    void takeFrameRate();
    void takeBitRate();
    void keepBitRate(int rate);

    QRNSDComboBox* m_cmbResolution = nullptr;
    QRNSDComboBox* m_cmbFrameRate = nullptr;
    QRNSDComboBox* m_cmbEncoder = nullptr;
    QRNSDComboBox* m_cmbBitRate = nullptr;
    QRNSDComboBox* m_cmbQuality = nullptr;
    QLabel* m_labEncoder = nullptr;
    QLabel* m_labFrameRate = nullptr;
    QLabel* m_labBitRate = nullptr;
    QLabel* m_labTitle = nullptr;
    QLabel* m_labResolution = nullptr;
    QLabel* m_labQuality = nullptr;
    std::vector<MEDIA_FORMAT::VideoCodecInfo> m_codecs;
    MEDIA_FORMAT::VideoCodecInfo m_curCodec;
    bool m_autoShowBitRate = true;
    bool m_autoShowQuality = true;
    QColor m_splitLineColor = QColor(240, 242, 245);
    // While the pane fills its boxes, their change signals are its own doing.
    int m_filling = 0;
};
