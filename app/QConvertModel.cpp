/*
 * Supplies the capture list's cells from the recording behind each row. Rows get text for title,
 * artist, album, duration and date, and every cell gets a fixed font and background. No cell has a
 * check state. The tools cell's tooltip is the reason a save failed, read from the save queue once
 * one is set. Other roles and invalid indexes go to the base model.
 */
#include "app/QConvertModel.h"

#include "app/QCaptureSaveQueue.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"

#include <QBrush>
#include <QColor>
#include <QFont>

QConvertModel::QConvertModel(QObject* parent)
    : QBaseDetailsModel(parent)
{
}

QVariant QConvertModel::data(const QModelIndex& index, int role) const
{
    // Negative rows or columns, and indexes without a model, are left to the base.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QBaseDetailsModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole: {
        // A row whose chunk is not a recording has no text in any column.
        auto* chunk = dynamic_cast<QCaptureMediaChunk*>(chunkAt(index.row()));
        if (!chunk)
            return QVariant();
        switch (index.column()) {
        case 1:
            return QString::fromStdString(chunk->GetTitle());
        case 2:
            return chunk->tagInfo()->m_artist;
        case 3:
            return chunk->tagInfo()->m_album;
        case 4:
            return QACUtils::timeToString(quint64(chunk->keptDuration()), 1);
        case 5:
            // A negative creation time is clamped to zero before the unsigned conversion, so it
            // cannot wrap to a huge value.
            return QACUtils::dateToString(quint64(qMax<qint64>(0, chunk->createTime())));
        default:
            return QString();
        }
    }
    case Qt::ToolTipRole: {
        // The "Failed" mark's reason; the row tools that show there under the mouse tip their own.
        auto* chunk = dynamic_cast<QCaptureMediaChunk*>(chunkAt(index.row()));
        if (index.column() != kToolsColumn || !chunk || !m_saveQueue)
            return QVariant();
        const QString reason = m_saveQueue->failureReason(chunk);
        // An empty reason becomes no value, so the view shows no tip.
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    case Qt::CheckStateRole:
        return QVariant();
    case Qt::FontRole: {
        QFont font(QStringLiteral("helvetica neue"));
        font.setPixelSize(13);
        return font;
    }
    case Qt::BackgroundRole:
        return QColor(39, 41, 50);
    default:
        return QBaseDetailsModel::data(index, role);
    }
}

void QConvertModel::setSaveQueue(const QCaptureSaveQueue* queue)
{
    m_saveQueue = queue;
}

Qt::ItemFlags QConvertModel::flags(const QModelIndex&) const
{
    // Every index gets the same flags, invalid ones included.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}
