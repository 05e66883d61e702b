// The start-up benchmark's children: the report of a window's first painted frame, and the empty
// window that the recorder's start is measured against.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Reports a window's first painted frame on standard output ("shown") and ends the process: at
// once, or through the program's normal exit.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(bool normalExit = false)
        : m_normalExit(normalExit)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) {
            object->removeEventFilter(this);
            // Queued, so that the whole first frame (every child's paint) is drawn before it counts.
            const bool normalExit = m_normalExit;
            QMetaObject::invokeMethod(
                qApp,
                [normalExit] {
                    std::printf("shown\n");
                    std::fflush(stdout);
                    if (!normalExit)
                        std::_Exit(0);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(object, event);
    }

private:
    bool m_normalExit;
};

// An empty widget window of the recorder's size and font size, shown until its first frame.
inline int showEmptyWindow(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    FirstPaint watch;
    QWidget window;
    window.resize(918, 610);
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}
