/*
 * Plain holder for one history column's settings: its keys, column number, display kind, show-text
 * flag and tool tip kind. Each value is read and replaced as it stands, with no checks or signals.
 * QHistoryHeaderManager renumbers the columns and finds a header by its first key.
 */
#include "history/QHistoryHeader.h"

QHistoryHeader::QHistoryHeader(const QStringList& keys, int column, HistoryDisplay kind)
    : m_keys(keys)
    , m_nColumn(column)
    , m_eType(kind)
{
}

// QStringList::at asserts on an index outside the list, and does no bounds checking in release
// builds.
QString QHistoryHeader::key(int index) const { return m_keys.at(index); }
int QHistoryHeader::keyCount() const { return m_keys.size(); }
void QHistoryHeader::appendKey(QString key) { m_keys.append(key); }
// Replacing the list also replaces the first key that the manager matches by name.
void QHistoryHeader::setKeyS(const QStringList& keys) { m_keys = keys; }
QStringList QHistoryHeader::keys() const { return m_keys; }
int QHistoryHeader::column() const { return m_nColumn; }
void QHistoryHeader::setColumn(int column) { m_nColumn = column; }
HistoryDisplay QHistoryHeader::type() const { return m_eType; }
void QHistoryHeader::setType(HistoryDisplay kind) { m_eType = kind; }
bool QHistoryHeader::showText() const { return m_bShowText; }
void QHistoryHeader::setShowText(bool show) { m_bShowText = show; }
HistoryToolTipDisplay QHistoryHeader::toolTip() const { return m_eToolTip; }
void QHistoryHeader::setToolTip(HistoryToolTipDisplay kind) { m_eToolTip = kind; }
