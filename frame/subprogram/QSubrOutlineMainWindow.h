#pragma once

#include "frame/mainwindow/QRNInitMainWindow.h"
#include "frame/subprogram/QSubMainMiddleWare.h"

// The main-window base joined with the sub-program middle layer.
class QSubrOutlineMainWindow : public QRNInitMainWindow, public QSubMainMiddleWare
{
    Q_OBJECT
public:
    explicit QSubrOutlineMainWindow(QWidget* parent = nullptr);
    ~QSubrOutlineMainWindow() override;

    using QRNInitMainWindow::Init;
    using QRNInitMainWindow::setLanguge;

    void InitMenu() override;
    void InitLogInfo() override;
    virtual void mainInfoInit();
    virtual void Init();

public slots:
    // A message from another start of the program.
    virtual void handleMessage(const QString& message) = 0;
    void setSubProjectTitle(QString title) override;
};
