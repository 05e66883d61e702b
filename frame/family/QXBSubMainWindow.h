#pragma once

#include "frame/subprogram/QSubrOutlineMainWindow.h"

// Main-window base of a family application.
class QXBSubMainWindow : public QSubrOutlineMainWindow
{
    Q_OBJECT
public:
    explicit QXBSubMainWindow(QWidget* parent = nullptr);

    void retranslateUi() override;
    void InitMessageBox() override;
    void Init() override;
    void mainInfoInitSubProject() override;
    // Process-wide set-up of an application; runs first in Init.
    virtual void InitGlobalFunction();

public slots:
    void OnClose() override;
    void handleMessage(const QString& message) override;
};
