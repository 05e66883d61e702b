#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

class QLabel;
class QRNBaseProgress;

// Progress of a long task: a thin bar with the task name above its left end and a progress
// text above its right end, Cancel and the title-bar close button.
class QXBProgressDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    explicit QXBProgressDlg(QWidget* parent = nullptr);
    ~QXBProgressDlg() override;

    // Builds the bar, the labels and the buttons; the constructor already did, and a second
    // run keeps the bar and labels it finds.
    void Init();
    void setProgressRange(int minimum, int maximum);
    // When set, Cancel and close only report the click and the owner closes the dialog.
    void setCustomClose(bool custom);

    QRNBaseProgress* progressBar() const { return m_progressBar; }
    QLabel* loadNameLabel() const { return m_labLoadName; }
    QLabel* progressLabel() const { return m_labprogress; }

    void resetControlLocation() override;

signals:
    void btnCancelClicked();
    void btnCloseClicked();

public slots:
    void setProgress(int value);
    void setLoadTitleAndProgressText(const QString& title, const QString& text);
    void setProgressText(const QString& text);
    void setLoadTitie(const QString& title);
    void OnBtnCancel();
    void OnBtnClose();

private:
    void InitProgressBar();
    void InitLab();
    void InitBtn();
    void placeProgressLabel();

    QRNBaseProgress* m_progressBar = nullptr;
    QLabel* m_labLoadName = nullptr;
    QLabel* m_labprogress = nullptr;
    bool m_customClose = false;
};
