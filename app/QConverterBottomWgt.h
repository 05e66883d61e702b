#pragma once

#include "capture/actions/QCaptureObserver.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "widgets/windows/QRNWidget.h"

#include <QPointer>

class QLabel;
class QMainFormatDlg;
class QRNBaseButton;
class QRNCheckBox;
class QRNFormatManager;

// The bar under the capture list: "Format:", the button that shows the current output preset
// and opens the format picker above itself, "Merge all into one file", and Save or Stop.
class QConverterBottomWgt : public QRNWidget, public QXBFormatSettingObserver, public QCaptureObserver
{
    Q_OBJECT
public:
    explicit QConverterBottomWgt(QWidget* parent = nullptr);
    ~QConverterBottomWgt() override;

    void setFormatMgr(QRNFormatManager* manager);
    bool getCheckMerge() const;

    void updateToAction() override;
    void updatedFormatInfoUi() override;
    void resetControlLocation() override;

    QRNBaseButton* formatButton() const { return m_btnFormat; }
    QRNBaseButton* saveButton() const { return m_btnSave; }
    QRNBaseButton* stopButton() const { return m_btnStop; }
    QRNCheckBox* mergeCheck() const { return m_checkMerge; }
    QLabel* formatLabel() const { return m_label; }
    // The format picker, made on first use; null without a manager.
    QMainFormatDlg* formatPicker();

    // The format button's text for a format record.
    static QString formatText(const QXBFormatInfo& info);

signals:
    void emitClickBtnSave();
    void emitClickBtnStop();

public slots:
    void OnBtnFormat();
    void OnFormatHidePopup();
    void OnCheckMerge(bool checked);
    void retranslateUi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    void InitCtrl();
    void retranslatePicker();
    void deletePicker();

    QLabel* m_label = nullptr;
    QRNBaseButton* m_btnFormat = nullptr;
    QPointer<QRNFormatManager> m_formatMgr;
    QMainFormatDlg* m_formatDlg = nullptr;
    // The picker is closing itself on losing activation, after OnFormatHidePopup.
    bool m_pickerHidesItself = false;
    QRNCheckBox* m_checkMerge = nullptr;
    QRNBaseButton* m_btnSave = nullptr;
    QRNBaseButton* m_btnStop = nullptr;
};
