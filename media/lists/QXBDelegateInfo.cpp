/*
 * Holds the default values and the member-wise copy of the record a media list fills and hands to
 * its row painter.
 */
#include "media/lists/QXBDelegateInfo.h"

namespace {
const QColor kWhite(255, 255, 255, 255);
}

// Column roles start at -1, below any valid column. Most colours start white, the cell and failure
// colours transparent, and the progress mask a half-transparent dark grey.
QXBDelegateInfo::QXBDelegateInfo()
    : m_coverColumn(-1)
    , m_lastColumn(-1)
    , m_nameColumn(-1)
    , m_cornerRadius{0, 0, 0}
    , m_normalColor(kWhite)
    , m_cellColor(Qt::transparent)
    , m_hoverColor(kWhite)
    , m_progressColor(kWhite)
    , m_progressTextColor(kWhite)
    , m_progressMaskColor(46, 46, 46, 128)
    , m_lineColor(kWhite)
    , m_selectedLineColor(kWhite)
    , m_hoverLineColor(kWhite)
    , m_failColor(Qt::transparent)
    , m_bgMargins(0, 0, 0, 0)
    , m_coverMargins(5, 5, 5, 5)
    , m_normalLine(0, 0, 0, 0)
    , m_hoverLine(0, 0, 0, 0)
    , m_selectedLine(0, 0, 0, 0)
    , m_nameRect()
    , m_nameWidthRatio(0.0)
    , m_nameMinWidth(0)
    , m_coverMode(0)
{
}

QXBDelegateInfo::QXBDelegateInfo(const QXBDelegateInfo& other) = default;
QXBDelegateInfo& QXBDelegateInfo::operator=(const QXBDelegateInfo& other) = default;
QXBDelegateInfo::~QXBDelegateInfo() = default;
