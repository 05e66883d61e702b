#include "widgets/windows/QRNWindowSurface.h"

#include <QCoreApplication>
#include <QOpenGLWidget>
#include <QWindow>

QRNWindowSurface::QRNWindowSurface(bool openGL)
{
    apply(openGL);
}

QRNWindowSurface::QRNWindowSurface(QWidget* widget, bool showing)
{
    if (!showing || !widget->isWindow() || widget->testAttribute(Qt::WA_WState_Created))
        return;
    const bool openGL = widget->findChild<QOpenGLWidget*>() != nullptr;
    apply(openGL);
    // The toolkit reads the attribute when it makes a window's handle, mostly when the window is
    // first shown; a handle made earlier is set directly.
    if (QWindow* handle = widget->windowHandle())
        handle->setSurfaceType(openGL ? QSurface::RasterGLSurface : QSurface::RasterSurface);
}

QRNWindowSurface::~QRNWindowSurface()
{
    if (m_active)
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, m_rasterOnly);
}

void QRNWindowSurface::apply(bool openGL)
{
    m_active = true;
    m_rasterOnly = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, !openGL);
}
