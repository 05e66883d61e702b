/*
 * Answers the roles that every picker pane treats the same way, and passes the display role of a
 * valid index to displayData.
 */
#include "formats/picker/QFEPaneModel.h"

#include <QColor>

QVariant QFEPaneModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QBaseDetailsModel::data(index, role);
    // Returning no value for the check state role keeps check boxes off the rows.
    if (role == Qt::CheckStateRole)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return QColor(Qt::white);
    if (role != Qt::DisplayRole)
        return QBaseDetailsModel::data(index, role);
    return displayData(index);
}
