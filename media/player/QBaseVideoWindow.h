#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QRNVideoShowWidget;

// The frame view of a player view: a black area that hosts the OpenGL surface and keeps it
// centred at the video's aspect ratio.
class QBaseVideoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QBaseVideoWindow(QWidget* parent = nullptr);
    ~QBaseVideoWindow() override;

    // The surface's native window identifier; 0 without a surface.
    virtual WId getWId();
    // The surface always draws through OpenGL.
    virtual void SetOpenGl(bool on);
    // Fits the surface into this widget at the ratio width : height; sizes below 1 are ignored.
    virtual void setVideoSize(int width, int height);
    // A packed BGRA frame.
    virtual void showImage(unsigned char* data, unsigned int width, unsigned int height, unsigned int stride);
    // The three planes of a planar YUV 4:2:0 frame with their line sizes.
    virtual void showYUVImage(unsigned char** planes, int width, int height, int* strides);

    QRect getVideoViewRect() const;
    void setBgColor(const QColor& color);
    // Drops the surface's textures, shaders and queued frames: 1 done, 0 without a surface.
    int resetOpenGl();
    // Parks the surface out of view until the next setVideoSize, so no stale frame shows.
    void resetPlayView();

    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    QRNVideoShowWidget* surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_videoWidth = 1;
    int m_videoHeight = 1;
    QRNVideoShowWidget* m_surface = nullptr;
    QColor m_bgColor = QColor(0, 0, 0, 255);
};
