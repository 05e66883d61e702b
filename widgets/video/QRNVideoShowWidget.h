#pragma once

#include <QColor>
#include <QOpenGLWidget>

// The OpenGL surface the players show decoded video on. Frames come from any thread, are
// copied into a bounded queue and uploaded on the GUI thread; packed BGRA frames are drawn by
// the fixed-function pipeline, planar YUV 4:2:0 frames are converted by a shader.
class QRNVideoShowWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit QRNVideoShowWidget(QWidget* parent = nullptr);
    ~QRNVideoShowWidget() override;

    // Packed 32-bit BGRA pixels; a null data pointer queues a clearing frame.
    void showImage(unsigned char* data, unsigned int width, unsigned int height, unsigned int stride);
    // Three planes (Y, U, V) with their strides; null planes queue a clearing frame.
    void showYUVImage(unsigned char** planes, int width, int height, int* strides);

    void setBackgroundColor(const QColor& color);
    // The surface keeps repainting whatever its owner asks.
    void setUpdatesEnabled(bool enable);
    // Drops every queued frame and all GL objects; the next frame builds them again.
    void reset();

signals:
    void emitDrawImageData();
    void emitDrawYUVImageData();

public slots:
    void drawImageData();
    void drawYUVImageData();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    struct Frame;
    struct Private;
    bool reserveSlot(const char* dropMessage);
    void enqueue(Frame* frame);
    void takeFrame();
    void uploadPacked(Frame& frame);
    void uploadYUV(Frame& frame);
    bool buildProgram();
    void releaseGL();

    Private* d;
};
