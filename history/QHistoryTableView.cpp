/*
 * Builds cell tool tips from the header manager's column descriptions. Depending on the column, a
 * tip lists the cell's own values one per line, lists every column's name with its values, or
 * shows nothing. Without a manager, or without a record behind the index, the base view's tip is
 * used.
 */
#include "history/QHistoryTableView.h"

#include "history/HistoryToolTipDisplay.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryHeader.h"
#include "history/QHistoryHeaderManager.h"
#include "widgets/views/QBaseDetailsModel.h"

namespace {

QStringList headerValues(QHistoryChunk* record, QHistoryHeader* header)
{
    // Values come in the header's key order, each formatted by the header's type.
    QStringList values;
    for (int i = 0; i < header->keyCount(); ++i)
        values << record->Value(header->key(i), header->type());
    return values;
}

} // namespace

QHistoryTableView::QHistoryTableView(QWidget* parent)
    : QRNTableView(parent)
{
}

void QHistoryTableView::setHeaderManager(QHistoryHeaderManager* manager) { m_pHeaderManager = manager; }

QString QHistoryTableView::showToolTipText(const QModelIndex& index)
{
    if (!m_pHeaderManager)
        return QRNTableView::showToolTipText(index);
    if (!index.isValid())
        return QString();
    auto* record = static_cast<QHistoryChunk*>(QBaseDetailsModel::chunkFromIndex(index));
    if (!record)
        return QRNTableView::showToolTipText(index);
    QHistoryHeader* header = m_pHeaderManager->atColumn(index.column());
    // A column without a header shows no tip rather than the base one.
    if (!header)
        return QString();
    switch (header->toolTip()) {
    // The cell's own values, one per line.
    case HTT_Values:
        return headerValues(record, header).join(QLatin1Char('\n'));
    // For example, columns Title and Artist give "Title: X", a line break, then "Artist: Y". A
    // column with several keys puts each value on its own line, and one with no key is named by
    // the manager's name for an empty key.
    case HTT_AllColumns: {
        QString tip;
        for (int column = 0; column < m_pHeaderManager->columnCount(); ++column) {
            QHistoryHeader* each = m_pHeaderManager->atColumn(column);
            if (!each)
                continue;
            const QString key = each->keyCount() > 0 ? each->key(0) : QString();
            tip += m_pHeaderManager->getHeaderName(key) + QStringLiteral(": ");
            for (const QString& value : headerValues(record, each))
                tip += value + QLatin1Char('\n');
        }
        // No line break after the last value.
        if (tip.endsWith(QLatin1Char('\n')))
            tip.chop(1);
        return tip;
    }
    // Any other tool-tip choice shows no tip.
    default:
        return QString();
    }
}
