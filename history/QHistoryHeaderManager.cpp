/*
 * Owns the headers of a history list in a plain list. Each header carries its own column number,
 * so the column-based look-ups scan the list instead of indexing it. Adding, deleting and clearing
 * emit emitHeaderChange. The display, tool tip and show-text setters change a header silently.
 * Display names come through a function pointer that defaults to headerNameCallBack.
 */
#include "history/QHistoryHeaderManager.h"

#include "history/QHistoryHeader.h"

#include <QCoreApplication>

QHistoryHeaderManager::QHistoryHeaderManager(QObject* parent)
    : QObject(parent)
{
}

QHistoryHeaderManager::~QHistoryHeaderManager()
{
    qDeleteAll(m_headers);
}

QString QHistoryHeaderManager::headerNameCallBack(const QString& key)
{
    const QByteArray source = key.toUtf8();
    // The source text is taken as UTF-8; an empty result falls back to the key.
    const QString name = QCoreApplication::translate("QObject", source.constData());
    return name.isEmpty() ? key : name;
}

int QHistoryHeaderManager::addHistoryHeader(QStringList keys, int column, HistoryDisplay kind)
{
    // A negative column, or one at or past the count, appends. With 3 headers, column 7 becomes
    // column 3.
    if (!isValid(column)) {
        column = columnCount();
    } else {
        // The walk runs backwards so takeAt does not shift entries not yet checked. The
        // replacement is appended, so list order can stop following column order.
        for (int i = m_headers.size() - 1; i >= 0; --i) {
            if (m_headers.at(i)->column() == column)
                delete m_headers.takeAt(i);
        }
    }
    m_headers.append(new QHistoryHeader(keys, column, kind));
    emit emitHeaderChange();
    return column;
}

void QHistoryHeaderManager::deleteColumn(int column)
{
    if (!isValid(column))
        return;
    for (int i = m_headers.size() - 1; i >= 0; --i) {
        if (m_headers.at(i)->column() == column)
            delete m_headers.takeAt(i);
    }
    // Closes the gap left by the removal. With columns 0 to 3, deleting 1 turns 2 and 3 into 1 and
    // 2.
    for (QHistoryHeader* header : qAsConst(m_headers)) {
        if (header->column() > column)
            header->setColumn(header->column() - 1);
    }
    emit emitHeaderChange();
}

void QHistoryHeaderManager::clear()
{
    qDeleteAll(m_headers);
    m_headers.clear();
    emit emitHeaderChange();
}

int QHistoryHeaderManager::columnCount() const { return m_headers.size(); }
bool QHistoryHeaderManager::isValid(int column) const { return column >= 0 && column < columnCount(); }

QHistoryHeader* QHistoryHeaderManager::atColumn(int column) const
{
    // Only a column below columnCount is searched.
    if (!isValid(column))
        return nullptr;
    for (QHistoryHeader* header : m_headers) {
        if (header->column() == column)
            return header;
    }
    return nullptr;
}

QHistoryHeader* QHistoryHeaderManager::at(int index) const
{
    // By list position, which can differ from the column number after a replacement.
    return index >= 0 && index < m_headers.size() ? m_headers.at(index) : nullptr;
}

QHistoryHeader* QHistoryHeaderManager::atColumn(QString key) const
{
    // The first header whose first key equals the trimmed key wins; headers without keys never
    // match.
    key = key.trimmed();
    for (QHistoryHeader* header : m_headers) {
        if (header->keyCount() > 0 && header->key(0) == key)
            return header;
    }
    return nullptr;
}

int QHistoryHeaderManager::getColumn(QString key) const
{
    const QHistoryHeader* header = atColumn(key);
    return header ? header->column() : -1;
}

QString QHistoryHeaderManager::getKey(int column) const
{
    const QHistoryHeader* header = atColumn(column);
    return header && header->keyCount() > 0 ? header->key(0) : QString();
}

void QHistoryHeaderManager::setHistoryToolTip(int column, HistoryToolTipDisplay kind)
{
    if (QHistoryHeader* header = atColumn(column))
        header->setToolTip(kind);
}

void QHistoryHeaderManager::setColumnDisplay(int column, HistoryDisplay kind)
{
    if (QHistoryHeader* header = atColumn(column))
        header->setType(kind);
}

void QHistoryHeaderManager::setColumnDisplay(QString key, HistoryDisplay kind)
{
    if (QHistoryHeader* header = atColumn(key))
        header->setType(kind);
}

void QHistoryHeaderManager::setAllShowText(bool show)
{
    for (QHistoryHeader* header : qAsConst(m_headers))
        header->setShowText(show);
}

void QHistoryHeaderManager::setHeaderCallBack(HeaderNameFunction function) { m_pHeaderName = function; }

QString QHistoryHeaderManager::getHeaderName(QString key) const
{
    // A null function gives an empty name.
    return m_pHeaderName ? m_pHeaderName(key) : QString();
}
