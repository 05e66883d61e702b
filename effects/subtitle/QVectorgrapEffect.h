#pragma once

#include "effects/subtitle/IVectorgraphEff.h"
#include "effects/subtitle/VectorEffectInfo.h"
#include "effects/subtitle/vEffectRect.h"

#include <QBrush>
#include <QImage>
#include <QPen>

class QBaseRectImageDraw;

// True when two doubles differ by less than 0.000001.
bool equalDoubleEff(double a, double b);

// One vector shape: draws it with its drawer and keeps the picture as a BMP file in memory.
// The picture is reused while neither the size nor a parameter changes, so moving a shape
// costs no drawing. Not for concurrent use; whoever created it destroys it.
class QVectorgrapEffect : public IVectorgraphEff
{
public:
    QVectorgrapEffect();
    explicit QVectorgrapEffect(VectorEffType type);
    ~QVectorgrapEffect() override;
    QVectorgrapEffect(const QVectorgrapEffect &) = delete;
    QVectorgrapEffect &operator=(const QVectorgrapEffect &) = delete;

    bool setImageGeometry(double x, double y, double width, double height) override;
    bool getImageGeometry(double &x, double &y, double &width, double &height) override;
    bool SetParam(const char *name, double value) override;
    const unsigned char *ProcessImage() override;
    int ImageDataLength() override;
    double GetParam(const char *name) override;

    // Looks the shape up again and restores its defaults.
    void Init();
    void ReleaseDst();
    void NormalEffect();
    // The outline's pen width in pixels: thickness 0 to 100 gives 0 to 35.
    int getLineWidth();
    int GetParamIndex(const char *name);
    double GetParamValue(const char *name);
    bool isCompareSame();
    // The outline pen and the fill brush of the current values; gradient tells whether the
    // fill runs from white down to the fill colour.
    void InitDraw(QPen *pen, QBrush *brush, bool *gradient);
    // Replaces the output by the BMP file of an image; an empty image gives the headers alone.
    // The shapes draw straight into their output in the same layout.
    void saveImageData(const QImage *image);

    void RectangleEffect();
    void RoundedRectEffect();
    void Arrow1Effect();
    void CloudEffect();
    void FlowerEffect();
    void Bubble1Effect();
    void Bubble2Effect();
    void Arrow2Effect();
    void Arrow3Effect();
    void Arrow4Effect();
    void Arrow5Effect();
    void Arrow6Effect();

    // The colour of a palette position 0 to 1: 4 bits per channel, the index rounded to the
    // nearest or cut.
    static QColor paletteColor(double position, bool nearest);
    static constexpr int BmpHeaderSize = 122;

private:
    // The drawing every shape operation shares: image geometry, canvas, outline and fill.
    void drawShape(QBaseRectImageDraw &drawer, int outlineInset, int fillInset);
    // Makes the output the headers of a W x H bitmap whose pixels are still to be written
    // and returns them. An empty picture, or one too large for the format, becomes 0 x 0.
    unsigned char *newBmp(int &width, int &height);
    template <class Drawer>
    void drawWith(int outlineInset, int fillInset);

    V_EFFECT::vEffectRect m_geometry;
    V_EFFECT::vEffectRect m_lastGeometry;
    double m_imageX = 0;
    double m_imageY = 0;
    double m_imageWidth = 0;
    double m_imageHeight = 0;
    unsigned char *m_output = nullptr;
    int m_outputLength = 0;
    // The output of the drawing before, kept so that a redrawing of the same size reuses
    // memory the system has already handed over.
    unsigned char *m_retired = nullptr;
    int m_retiredLength = 0;
    VectorEffType m_type = 0;
    const VectorEffectEntry *m_entry = nullptr;
    double m_values[VectorEffectEntry::MaxParams] = {};
    double m_lastValues[VectorEffectEntry::MaxParams] = {};
};
