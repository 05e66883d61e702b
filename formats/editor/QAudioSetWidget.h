#pragma once

#include "formats/editor/QBaseFormatSet.h"
#include "widgets/windows/QRNWidget.h"

#include <QColor>

#include <vector>

class QLabel;
class QRNSDComboBox;

namespace MEDIA_FORMAT {
class ChannelsParam;
}

// Sort order of channel entries: fewer channels first; null entries never precede.
bool cmpChannel(const MEDIA_FORMAT::ChannelsParam* a, const MEDIA_FORMAT::ChannelsParam* b);

// The format editor's audio pane: encoder, sample rate, channels, bit rate and bit depth
// of the preset being edited. The codec decides which channel counts, sample rates and
// bit depths exist, the channel entry which bit rates; a box offers "Auto" only for an
// encoder that keeps the source and allows it for that value.
class QAudioSetWidget : public QRNWidget, public QBaseFormatSet
{
    Q_OBJECT

public:
    explicit QAudioSetWidget(QWidget* parent = nullptr);
    ~QAudioSetWidget() override;

    void InitBtn();
    void retranslateUi();
    void resetControlLocation() override;

    // The first codec of the list with that title; the record is left alone without one.
    void getCodecInfoByName(const QString& title, MEDIA_FORMAT::AudioCodecInfo& info) const;
    void autoShowBitDepath(bool show);
    void setSplitLineColor(const QColor& color);

signals:
    void emitFormatChange();

public slots:
    void setAudioCodecInfo(const std::vector<MEDIA_FORMAT::AudioCodecInfo>& codecs);
    void setDefaultInfo(MEDIA_FORMAT::MediaDefInfo info, bool reset) override;
    void setDefaultInfo(MEDIA_FORMAT::MediaDefInfo info) { setDefaultInfo(info, true); }
    void getDefaultInfo(MEDIA_FORMAT::MediaDefInfo& info) override;
    void OnSetModelChange(MEDIA_FORMAT::FormatSetModel model) override;
    void setAutoShowBitRate(bool autoShow) { m_autoShowBitRate = autoShow; }
    void setAutoShowBitDepth(bool autoShow) { m_autoShowBitDepth = autoShow; }
    void setShowBitRate(bool show);
    void setShowDitDepth(bool show);
    void OnCmdCodecChange(const QString& text);
    void OnCmdChannelChange(const QString& text);
    void OnCmbChange(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearBox(QRNSDComboBox* box, MEDIA_FORMAT::formatAutoPolicy bit);
    // Reads a choice back: "Auto" sets the bit while the user works the box and takes
    // the catalogue default; a number is handed to `take`.
    template <typename Take>
    void takeChoice(QRNSDComboBox* box, MEDIA_FORMAT::formatAutoPolicy bit, int MEDIA_FORMAT::MediaDefInfo::*field,
                    Take take);

    QLabel* m_labTitle = nullptr;
    QLabel* m_labEncoder = nullptr;
    QLabel* m_labSampleRate = nullptr;
    QLabel* m_labChannel = nullptr;
    QLabel* m_labBitRate = nullptr;
    QLabel* m_labBitDepth = nullptr;
    QRNSDComboBox* m_cmbEncoder = nullptr;
    QRNSDComboBox* m_cmbSampleRate = nullptr;
    QRNSDComboBox* m_cmbChannel = nullptr;
    QRNSDComboBox* m_cmbBitRate = nullptr;
    QRNSDComboBox* m_cmbBitDepth = nullptr;
    std::vector<MEDIA_FORMAT::AudioCodecInfo> m_codecs;
    MEDIA_FORMAT::AudioCodecInfo m_curCodec;
    bool m_autoShowBitRate = true;
    bool m_autoShowBitDepth = true;
    QColor m_splitLineColor = QColor(240, 242, 245);
    // While the pane fills its boxes, their change signals are its own doing.
    int m_filling = 0;
};
