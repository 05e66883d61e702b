#pragma once

// How a painted watermark repeats over the frame.
class QVETiledInfo
{
public:
    QVETiledInfo();
    virtual ~QVETiledInfo();

    void reset();
    bool operator==(const QVETiledInfo& other) const;
    bool operator!=(const QVETiledInfo& other) const;

    bool m_tiled;
    int m_spacing; // pixels on each side of a tile, scaled with it
    int m_stagger; // shift of every second row, percent of a tile step
};
