/*
 * Turns history records into table cells. The header manager's columns give the header texts and,
 * for each cell, the keys whose values are joined into the cell's text. Nothing is named or shown
 * from the manager until one is set, and retranslateUi reruns refreshHeader so the names follow
 * the language.
 */
#include "history/QHistoryModel.h"

#include "history/QHistoryChunk.h"
#include "history/QHistoryHeader.h"
#include "history/QHistoryHeaderManager.h"

QHistoryModel::QHistoryModel(QObject* parent)
    : QBaseDetailsModel(parent)
{
}

void QHistoryModel::setHeaderManager(QHistoryHeaderManager* manager)
{
    // Setting the manager rebuilds the header names at once.
    m_pHeaderManager = manager;
    refreshHeader();
}

void QHistoryModel::refreshHeader()
{
    if (!m_pHeaderManager)
        return;
    QStringList names;
    // A column whose header is missing or has no key adds no name, so names are gathered only for
    // the columns that have one, in column order.
    for (int column = 0; column < m_pHeaderManager->columnCount(); ++column) {
        const QHistoryHeader* header = m_pHeaderManager->atColumn(column);
        if (header && header->keyCount() > 0)
            names << m_pHeaderManager->getHeaderName(header->key(0));
    }
    setHeaderList(names);
}

void QHistoryModel::retranslateUi() { refreshHeader(); }

QVariant QHistoryModel::data(const QModelIndex& index, int role) const
{
    // Indexes outside the table go to the base model unchanged.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QBaseDetailsModel::data(index, role);
    // The internal pointer holds the record as an IBaseChunk, so it is cast through that type
    // first.
    auto* record = static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(index.internalPointer()));
    if (!record)
        return QVariant();
    // Every cell of a record is centred both ways.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role == Qt::DisplayRole && m_pHeaderManager) {
        const QHistoryHeader* header = m_pHeaderManager->atColumn(index.column());
        if (header && header->showText() && header->keyCount() > 0) {
            const QString first = header->key(0);
            // The cover column shows no text.
            if (first == QLatin1String("CoverPath"))
                return QString();
            QStringList values;
            for (int i = 0; i < header->keyCount(); ++i)
                values << record->Value(header->key(i), header->type());
            QString text = values.join(QLatin1Char('\n'));
            // For example, a format value "mp3" shows as "MP3".
            if (first == QLatin1String("FormatType"))
                text = text.toUpper();
            return text;
        }
    }
    return QBaseDetailsModel::data(index, role);
}
