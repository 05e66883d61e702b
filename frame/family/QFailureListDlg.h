#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

#include <QImage>
#include <QStringList>

class QLabel;
class QRNScrollBar;
class QTextEdit;

// Lists the files that failed to import, under a warning icon.
class QFailureListDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    // frameImage is drawn stretched behind the list.
    explicit QFailureListDlg(const QString& frameImage, QWidget* parent = nullptr);
    ~QFailureListDlg() override;

    void appendFailPath(const QString& path);
    void setFailPathsList(const QStringList& paths);
    QTextEdit* textEdit() const;

    void resetControlLocation() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();

    QTextEdit* m_textEdit = nullptr;
    QRNBaseButton* m_btnOk = nullptr;
    QLabel* m_lblMessage = nullptr;
    QRNScrollBar* m_scrollbar = nullptr;
    QImage m_warningImage;
    QImage m_frameImage;
};
