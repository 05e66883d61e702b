/*
 * Builds the main window's form: it names an unnamed window, then creates one central widget and
 * installs it. Retranslation has no texts to update.
 */
#include "frame/mainwindow/Ui_MainWindow.h"

#include <QMainWindow>

namespace Ui {

void MainWindow::setupUi(QMainWindow* window)
{
    // An existing object name is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    window->setCentralWidget(centralWidget);
    retranslateUi(window);
}

void MainWindow::retranslateUi(QMainWindow*) {}

}
