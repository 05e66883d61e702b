#pragma once

#include "media/setting/QVEPaintImageInfo.h"
#include "media/setting/QVEPaintTextInfo.h"

#include <QObject>
#include <QSize>

class QImage;
class QPainter;
class QPoint;
class QRect;

// Paints a text watermark over a picture watermark into one transparent canvas of the
// frame's size (32-bit ARGB, BGRA bytes in memory), and writes back into the
// descriptions where the items landed and how large they were painted.
class QVEBaseTextPainter : public QObject
{
    Q_OBJECT

public:
    explicit QVEBaseTextPainter(QObject* parent = nullptr);
    ~QVEBaseTextPainter() override;

    void setPlayPreviewWH(int width, int height);
    void createImage();
    void setTextInfo(QVEPaintTextInfo info);
    QVEPaintTextInfo getTextInfo() const;
    // `first`: a newly chosen picture starts at half the preview's width (or height,
    // for a portrait picture).
    void setImageInfo(QVEPaintImageInfo info, bool first);
    QVEPaintImageInfo getImageInfo() const;
    // The canvas, or null while there is neither text nor picture.
    QImage* textImage() const;
    void refreshPainter();
    QFont drawFont() const;

protected:
    virtual void refreshPaintImage(QPainter* painter, QRect rect);
    virtual void refreshPaintText(QPainter* painter, QRect rect);
    virtual void drawText(QPainter* painter, QString text, QPoint point);
    virtual void drawImage(QPainter* painter, QImage& image, QPoint point);
    virtual bool loadImage(QImage* image, QString path);

private:
    void replaceCanvas();
    QSize textBox(const QString& text) const;

    QSize m_previewSize;
    QImage* m_canvas;
    QVEPaintTextInfo m_textInfo;
    QVEPaintImageInfo m_imageInfo;
    QImage* m_image;
};
