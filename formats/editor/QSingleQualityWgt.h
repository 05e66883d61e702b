#pragma once

#include "formats/records/MediaFormatDefines.h"
#include "widgets/windows/QRNWidget.h"

class QButtonGroup;
class QLabel;
class QRNRadioButton;

// The format editor's quality row: "High Quality", "Custom" and "Small Size", one of
// which is always the preset's quality mode.
class QSingleQualityWgt : public QRNWidget
{
    Q_OBJECT

public:
    explicit QSingleQualityWgt(QWidget* parent = nullptr);
    ~QSingleQualityWgt() override;

    void Init();
    void retranslateUi();
    void resetControlLocation() override;

    // Selects the mode's button; unless silent, tells the panes to apply the mode.
    void setCurModel(MEDIA_FORMAT::FormatSetModel model, bool silent);
    MEDIA_FORMAT::FormatSetModel getSelectModel() const { return m_model; }

signals:
    void emitSetModelChange(MEDIA_FORMAT::FormatSetModel model);

public slots:
    void OnRadioChange(int id);

private:
    QLabel* m_label = nullptr;
    QButtonGroup* m_group = nullptr;
    QRNRadioButton* m_btnHigh = nullptr;
    QRNRadioButton* m_btnCustom = nullptr;
    QRNRadioButton* m_btnSmall = nullptr;
    MEDIA_FORMAT::FormatSetModel m_model = MEDIA_FORMAT::CustomModel;
    int m_spacing = 110;
};
