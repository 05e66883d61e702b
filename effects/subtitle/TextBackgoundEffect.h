#pragma once

#include "effects/subtitle/ITextBackgoundEff.h"
#include "effects/subtitle/TextBackgoundEffInfo.h"

#include <QImage>

// One text background: its picture stretched over the text rectangle and the picture's
// margins. The PNG is drawn again only when the picture's pixel size or its margins change.
class TextBackgoundEffect : public ITextBackgoundEff
{
public:
    explicit TextBackgoundEffect(const TextBackgoundEffInfo &info);
    ~TextBackgoundEffect() override;
    TextBackgoundEffect(const TextBackgoundEffect &) = delete;
    TextBackgoundEffect &operator=(const TextBackgoundEffect &) = delete;

    void setResolution(unsigned int width, unsigned int height) override;
    void setScale(double horizontal, double vertical) override;
    bool setImageGeometry(double x, double y, double width, double height) override;
    bool getImageGeometry(double &x, double &y, double &width, double &height) override;
    TextBackgoundImageInfo ProcessImageInfo() override;
    const unsigned char *ProcessImage() override;
    int ImageDataLength() override;
    ITextBackgoundEff *Refrence() override;
    void Release() override;

    void fillRectEffect();
    void sudokuRectEffect();
    void saveImageData(const QImage *image);
    void releaseImageData();

private:
    void releaseRawData();
    bool drawable() const;

    // What the PNG output was drawn for: output size (fractions), canvas and margin scale.
    struct DrawnFor
    {
        double width = 0;
        double height = 0;
        unsigned int canvasWidth = 0;
        unsigned int canvasHeight = 0;
        double scaleX = 0;
        double scaleY = 0;
    };
    bool pngStillFits(const DrawnFor &wanted) const;

    int m_refCount = 1;
    TextBackgoundEffInfo m_info;
    QImage m_picture;
    unsigned int m_canvasWidth = 800;
    unsigned int m_canvasHeight = 600;
    double m_scaleX = 0;
    double m_scaleY = 0;
    double m_width = 0;
    double m_height = 0;
    double m_x = 0;
    double m_y = 0;
    double m_outputWidth = 0;
    double m_outputHeight = 0;
    double m_outputX = 0;
    double m_outputY = 0;
    bool m_raw = false;
    unsigned char *m_png = nullptr;
    int m_pngLength = 0;
    DrawnFor m_pngDrawnFor;
    unsigned char *m_rawData = nullptr;
    int m_rawLength = 0;
    qint32 m_rawBytesPerLine = 0;
    qint32 m_rawBitsPerPixel = 0;
    qint32 m_rawWidth = 0;
    qint32 m_rawHeight = 0;
};
