#pragma once

class QWidget;

// How the native windows made while it lives are made: ready for OpenGL, or raster-only. A
// window ready for OpenGL has the display's OpenGL driver loaded before it shows, so only the
// windows that show video (that hold an OpenGL widget) are made so. Windows made afterwards are
// made as before.
class QRNWindowSurface
{
public:
    explicit QRNWindowSurface(bool openGL);
    // For a widget about to show: a window of its own, not made yet, is made ready for OpenGL
    // exactly when it holds an OpenGL widget; nothing changes for anything else.
    QRNWindowSurface(QWidget* widget, bool showing);
    ~QRNWindowSurface();

    QRNWindowSurface(const QRNWindowSurface&) = delete;
    QRNWindowSurface& operator=(const QRNWindowSurface&) = delete;

private:
    void apply(bool openGL);

    bool m_active = false;
    bool m_rasterOnly = false;
};
