// The yardstick of the start-up benchmark: an empty widget window of the recorder's size and font
// size, shown until the benchmark ends the process. By default it is made ready for OpenGL, as the
// toolkit makes every widget window; rasterOnly makes it as the recorder makes its main window.
#pragma once

#include <QApplication>
#include <QWidget>

inline int showEmptyWindow(int& argc, char** argv, bool rasterOnly = false)
{
    if (rasterOnly)
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    QWidget window;
    window.resize(918, 610);
    window.show();
    return app.exec();
}
