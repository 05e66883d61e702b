#pragma once

#include "effects/motion/WMMotionChangeParam.h"
#include "effects/motion/WMScanLine.h"

#include <cstddef>
#include <vector>

class CWatermarkMotioner;

// One frame of a turning front over the mask: the mask's size and centre, the crossings of the
// lines through the centre with its rows and columns, the following layer's polygon, and the
// writing of whole rows and columns, where band pixels inside that polygon show the layer.
class WMScanFrame
{
public:
    // The result must have a mask. The polygon lives as long as the frame.
    WMScanFrame(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& result);
    ~WMScanFrame();
    WMScanFrame(const WMScanFrame&) = delete;
    WMScanFrame& operator=(const WMScanFrame&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int CentreX() const { return m_cx; }
    int CentreY() const { return m_cy; }

    // Where the line through the centre with tangent k crosses row y (column x), saturated.
    int RowCrossing(double k, int y) const;
    int ColumnCrossing(double k, int x) const;

    // Rows [from, to), or columns [from, to) of row y, take one value; clipped to the mask.
    void FillRows(int from, int to, int value);
    void FillSpan(int y, int from, int to, int value);

    // Band pixel (x, y) takes 255 inside the polygon, otherwise value(x, y) (0 to 255).
    template<typename Value>
    void WriteRow(int y, const WMScanLine& line, Value&& value)
    {
        line.Write(Row(y), 1, m_multiply,
                   [&](int x) { return HasPolygon() && Shows(x, y) ? WMScanLine::kShow : value(x, y); });
    }
    template<typename Value>
    void WriteColumn(int x, const WMScanLine& line, Value&& value)
    {
        line.Write(m_result.mask + x, std::ptrdiff_t(m_result.maskStride), m_multiply,
                   [&](int y) { return HasPolygon() && Shows(x, y) ? WMScanLine::kShow : value(x, y); });
    }

    // Inside the following layer's polygon: within its box and by the even-odd rule. The
    // edges' crossings with a row are worked out once for the row.
    bool Shows(int x, int y) const
    {
        if (m_count <= 0 || x < m_minX || x > m_maxX || y < m_minY || y > m_maxY)
            return false;
        if (y != m_crossingsRow)
            FindCrossings(y);
        bool inside = false;
        for (double crossing : m_crossings)
            if (x < crossing)
                inside = !inside;
        return inside;
    }
    bool HasPolygon() const { return m_count > 0; }

private:
    void FindCrossings(int y) const;
    unsigned char* Row(int y) const { return m_result.mask + std::size_t(y) * std::size_t(m_result.maskStride); }

    WM_MN::WMMotionChangeParam& m_result;
    int m_width;
    int m_height;
    int m_cx;
    int m_cy;
    bool m_multiply;
    int m_count = 0;
    double* m_xs = nullptr;
    double* m_ys = nullptr;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    mutable int m_crossingsRow = -1;
    mutable std::vector<double> m_crossings;
};
