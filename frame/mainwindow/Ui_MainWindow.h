#pragma once

class QMainWindow;
class QWidget;

namespace Ui {
// The main window's form: one central widget that covers the whole window.
class MainWindow
{
public:
    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);

    QWidget* centralWidget = nullptr;
};
}
