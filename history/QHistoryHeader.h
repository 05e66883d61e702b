#pragma once

#include "history/HistoryDisplay.h"
#include "history/HistoryToolTipDisplay.h"

#include <QStringList>

// One column of a history list: the record keys it shows (the first names the column and
// selects its sort rule), the display kind of their values, and its text and tool tip.
class QHistoryHeader
{
public:
    QHistoryHeader(const QStringList& keys, int column, HistoryDisplay kind);

    // The caller keeps the index within 0 to keyCount() - 1.
    QString key(int index) const;
    int keyCount() const;
    void appendKey(QString key);
    void setKeyS(const QStringList& keys);
    QStringList keys() const;
    int column() const;
    void setColumn(int column);
    HistoryDisplay type() const;
    void setType(HistoryDisplay kind);
    bool showText() const;
    void setShowText(bool show);
    HistoryToolTipDisplay toolTip() const;
    void setToolTip(HistoryToolTipDisplay kind);

private:
    QStringList m_keys;
    int m_nColumn;
    HistoryDisplay m_eType;
    bool m_bShowText = true;
    HistoryToolTipDisplay m_eToolTip = HTT_Values;
};
