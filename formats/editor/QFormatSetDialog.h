#pragma once

#include "formats/records/QFECostomEncoder.h"
#include "frame/dialogs/QRNStandardDialog.h"
#include "media/analysis/QXBFormatInfo.h"

#include <QMargins>

class QFormatSetWidget;
class QLabel;
class QRNBaseButton;
class QRNLineEdit;

// The format editor: a title field over the editor body. Opened on a catalogue encoder
// preset it creates a new custom preset ("Create and apply"); opened on a custom preset
// it edits that one ("OK").
class QFormatSetDialog : public QRNStandardDialog
{
    Q_OBJECT

public:
    explicit QFormatSetDialog(QWidget* parent = nullptr);
    ~QFormatSetDialog() override;

    void Init();

    virtual QFormatSetWidget* formatSetWidget() { return m_formatWgt; }
    virtual void setDlgMargins(const QMargins& margins) { m_dlgMargins = margins; }
    // Whether the user confirmed with a title, so the picker may close as well.
    virtual bool isCloseMainFormatDlg() const { return m_closeMainFormatDlg; }

    void retranslateUi() override;
    void resetControlLocation() override;

signals:
    void emitCreateAndApply();
    void emitSaveAndApply();

public slots:
    // Without the flag the dialog creates a new preset from the encoder.
    virtual void setEncoderInfo(const MEDIA_FORMAT::MediaEncoderChunk& encoder, bool flag);
    void setEncoderInfo(const MEDIA_FORMAT::MediaEncoderChunk& encoder) { setEncoderInfo(encoder, false); }
    virtual void getCostomEncoder(MEDIA_FORMAT::MediaEncoderChunk* encoder, MEDIA_FORMAT::QFECostomEncoder& preset);
    virtual QXBFormatInfo getFormatInfo(MEDIA_FORMAT::QFECostomEncoder preset);
    virtual void setCostomEncoder(const MEDIA_FORMAT::QFECostomEncoder& preset);
    // The title, unique among the preset's siblings when it changes, and the values.
    virtual void getCostomEncoder(MEDIA_FORMAT::QFECostomEncoder& preset);
    virtual void getCostomDefInfo(MEDIA_FORMAT::MediaDefInfo& info);
    virtual void onEditFormatFinsh();
    virtual void onBtnCreateAndApply();
    virtual void onBtnSaveAndApply();
    void OnFormatViewChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // False, after telling the user, when the title field is empty.
    bool hasTitle();

    QFormatSetWidget* m_formatWgt = nullptr;
    QLabel* m_labTitle = nullptr;
    QRNLineEdit* m_editTitle = nullptr;
    QRNBaseButton* m_btnConfirm = nullptr;
    QRNBaseButton* m_btnCancel = nullptr;
    bool m_createMode = false;
    QMargins m_dlgMargins = QMargins(0, 0, 0, 0);
    bool m_closeMainFormatDlg = false;
};
