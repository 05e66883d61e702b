/*
 * Fits a child surface into a black frame area and passes frames to it. Frame, reset and handle
 * calls go to the surface only when it exists. The surface starts at a far-off position,
 * setVideoSize places it centred at the video's ratio, and resetPlayView moves it off again.
 */
#include "media/player/QBaseVideoWindow.h"

#include "widgets/video/QRNVideoShowWidget.h"

#include <QPainter>

QBaseVideoWindow::QBaseVideoWindow(QWidget* parent)
    : QWidget(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 255));
    setPalette(palette);
    setMouseTracking(true);
    m_surface = new QRNVideoShowWidget(this);
    m_surface->setGeometry(2000, 430, 81, 21);
    m_surface->setUpdatesEnabled(false);
    m_surface->setMouseTracking(true);
}

QBaseVideoWindow::~QBaseVideoWindow()
{
    // Deleting the child here takes it out of the children list, so the QWidget destructor does
    // not delete it a second time.
    delete m_surface;
    m_surface = nullptr;
}

WId QBaseVideoWindow::getWId()
{
    return m_surface ? m_surface->winId() : 0;
}

void QBaseVideoWindow::SetOpenGl(bool)
{
}

void QBaseVideoWindow::setVideoSize(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    m_videoWidth = width;
    m_videoHeight = height;
    const int W = this->width();
    const int H = this->height();
    const float videoRatio = float(double(width) / double(height));
    const float windowRatio = float(double(W) / double(H));
    int newWidth;
    int newHeight;
    // The side with the larger relative extent fills the window; for example, 1920x1080 (1.78) in
    // 800x600 (1.33) gives 800x450 placed at y = (600 - 450) / 2 = 75.
    if (videoRatio > windowRatio) {
        newWidth = W;
        newHeight = int(double(height * W) / double(width));
    } else {
        newWidth = int(double(width * H) / double(height));
        newHeight = H;
    }
    if (m_surface)
        m_surface->setGeometry((W - newWidth) / 2, (H - newHeight) / 2, newWidth, newHeight);
}

void QBaseVideoWindow::showImage(unsigned char* data, unsigned int width, unsigned int height, unsigned int stride)
{
    if (m_surface)
        m_surface->showImage(data, width, height, stride);
}

void QBaseVideoWindow::showYUVImage(unsigned char** planes, int width, int height, int* strides)
{
    if (m_surface)
        m_surface->showYUVImage(planes, width, height, strides);
}

QRect QBaseVideoWindow::getVideoViewRect() const
{
    return m_surface ? m_surface->geometry() : QRect();
}

void QBaseVideoWindow::setBgColor(const QColor& color)
{
    // Nothing calls update here, so the new colour shows only at the next paint.
    m_bgColor = color;
}

int QBaseVideoWindow::resetOpenGl()
{
    if (!m_surface)
        return 0;
    m_surface->reset();
    return 1;
}

void QBaseVideoWindow::resetPlayView()
{
    if (m_surface)
        m_surface->setGeometry(4000, 430, 1, 1);
}

void QBaseVideoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), m_bgColor);
}
