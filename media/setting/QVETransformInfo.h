#pragma once

// Where and how a painted text or picture lies on the canvas. Positions and painted
// sizes are fractions of the canvas; scales are percentages.
class QVETransformInfo
{
public:
    QVETransformInfo();
    virtual ~QVETransformInfo();

    virtual void reset();
    // Every field but the painted size.
    bool operator==(const QVETransformInfo& other) const;
    bool operator!=(const QVETransformInfo& other) const;

    int m_opacity;
    int m_rotation; // degrees about the item's centre
    double m_scaleX; // painted at 1.0 at least
    double m_scaleY;
    double m_posX; // left edge
    double m_posY; // top edge
    double m_relWidth; // painted width, set by the painter
    double m_relHeight;
    // Horizontal part 1 left, 16 centred, 32 right plus vertical part 2 middle, 4 bottom,
    // 8 top; any other code, 0 included, places the item at the position.
    int m_align;
    bool m_tiled;
    int m_tileSpacing; // pixels on each side of a tile before scaling
    int m_tileOffset; // every second row starts (100 - this) percent of a tile further left
    double m_sourceWidth; // pixel size of the loaded picture, set by the painter
    double m_sourceHeight;
};
