/*
 * Sets up one frame's mask geometry and writes to it. The constructor clips the mask size to
 * non-negative values, takes the centre by halving, and asks the motioner for the following
 * layer's polygon, whose arrays the destructor frees. The fill helpers clip to the mask before
 * writing through WMMaskRule, and FindCrossings caches one row's edge crossings for Shows.
 */
#include "effects/motion/WMScanFrame.h"

#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/WMMaskRule.h"

#include <algorithm>

WMScanFrame::WMScanFrame(CWatermarkMotioner& motioner, WM_MN::WMMotionChangeParam& result)
    : m_result(result)
    , m_width(std::max(result.maskWidth, 0))
    , m_height(std::max(result.maskHeight, 0))
    , m_cx(m_width >> 1)
    , m_cy(m_height >> 1)
    , m_multiply(result.maskUsed)
    , m_maxX(m_width)
    , m_maxY(m_height)
{
    // m_maxX and m_maxY already hold the mask's width and height when they are handed to
    // GetIntersection.
    motioner.GetIntersection(m_count, m_xs, m_ys, m_minX, m_maxX, m_minY, m_maxY);
}

WMScanFrame::~WMScanFrame()
{
    delete[] m_xs;
    delete[] m_ys;
}

int WMScanFrame::RowCrossing(double k, int y) const
{
    return WMScanLine::Crossing(WMScanLine::Quotient(y - m_cy, k) + m_cx);
}

int WMScanFrame::ColumnCrossing(double k, int x) const
{
    return WMScanLine::Crossing(k * (x - m_cx) + m_cy);
}

void WMScanFrame::FillRows(int from, int to, int value)
{
    for (int y = std::max(from, 0); y < std::min(to, m_height); ++y)
        WMMaskRule::PutRun(Row(y), m_width, value, m_multiply);
}

void WMScanFrame::FillSpan(int y, int from, int to, int value)
{
    from = std::clamp(from, 0, m_width);
    // Clamping to to the value of from keeps to − from non-negative, so an inverted span writes
    // nothing: from 5 and to 2 give a run of length 0.
    to = std::clamp(to, from, m_width);
    WMMaskRule::PutRun(Row(y) + from, to - from, value, m_multiply);
}

void WMScanFrame::FindCrossings(int y) const
{
    // The crossings the even-odd rule compares a point of this row with, in the same
    // arithmetic as WMMaskRule::IsInside.
    m_crossingsRow = y;
    m_crossings.clear();
    // j trails k by one vertex and starts at the last one, so each pair (j, k) is one polygon
    // edge, the closing edge included.
    for (int k = 0, j = m_count - 1; k < m_count; j = k++) {
        if ((m_ys[k] > y) == (m_ys[j] > y))
            continue;
        m_crossings.push_back((m_xs[j] - m_xs[k]) * (y - m_ys[k]) / (m_ys[j] - m_ys[k]) + m_xs[k]);
    }
}
