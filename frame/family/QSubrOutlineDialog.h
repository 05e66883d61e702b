/*
 * Declares the sub-program frame: a QRNStandardDialog that also implements QSubMainMiddleWare. A
 * subclass supplies project info, message box setup and the translucent margins through three pure
 * virtual methods, and calls Init once it is constructed.
 */
#pragma once

#include "frame/dialogs/QRNStandardDialog.h"
#include "frame/subprogram/QSubMainMiddleWare.h"

#include <QMargins>

// The family frame of a sub-program that runs as a frameless dialog.
class QSubrOutlineDialog : public QRNStandardDialog, public QSubMainMiddleWare
{
    Q_OBJECT
public:
    explicit QSubrOutlineDialog(QWidget* parent = nullptr);
    ~QSubrOutlineDialog() override;

    void retranslateUi() override;
    void addRestoreBtn(const QString& image, bool visible) override;
    void resetControlLocation() override;

    virtual void InitProjectInfo() = 0;
    virtual void InitMessageBox() = 0;
    virtual QMargins mainTransparentMargins() = 0;
    virtual void InitSize();
    void setSubProjectTitle(QString title) override;
    virtual bool haveCustomTrayIcon();
    virtual void Init();
    virtual void InitBtn();

    void setMainProgramInfo(QMainProgramInfo info);
    void setWindowsFixed();
    void resizeShow();

public slots:
    virtual void OnMaxSize();
    virtual void OnRestoreSize();
    // Shared by the maximize and restore slots. It toggles the size and then updates which of the
    // two buttons is visible.
    void OnBtnMax() override;

signals:
    void emitSubProjectClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
