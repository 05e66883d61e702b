/*
 * Holds the value box's entries as a flat vector of plain structs, each a text plus a role-keyed
 * map of other data, and serves them through the list-model interface. appendTexts adds a whole
 * batch inside one begin/end insertion, so views get a single rows-inserted signal. data and
 * setData send the display and edit roles to the text and every other role to the map.
 * Qt::UserRole gives the text until setData stores a UserRole value of its own.
 */
#include "history/QHistoryValueListModel.h"

QHistoryValueListModel::QHistoryValueListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void QHistoryValueListModel::appendTexts(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    const int first = m_entries.size();
    // The new rows follow the current last one: with 3 entries and 5 texts, rows 3 to 7 are
    // announced.
    beginInsertRows(QModelIndex(), first, first + texts.size() - 1);
    m_entries.reserve(first + texts.size());
    for (const QString& text : texts)
        m_entries.append(Entry{text, {}, true});
    endInsertRows();
}

int QHistoryValueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant QHistoryValueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry& entry = m_entries.at(index.row());
    // UserRole reads the text only while textIsData holds; other roles, and UserRole afterwards,
    // come from the map, which gives an invalid QVariant for a role never set.
    if (role == Qt::DisplayRole || role == Qt::EditRole || (role == Qt::UserRole && entry.textIsData))
        return entry.text;
    return entry.data.value(role);
}

bool QHistoryValueListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return false;
    Entry& entry = m_entries[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        entry.text = value.toString();
    } else {
        // Any UserRole write, even an invalid value that only removes the map entry, ends the text
        // standing in for the data.
        if (role == Qt::UserRole)
            entry.textIsData = false;
        if (value.isValid())
            entry.data.insert(role, value);
        else
            entry.data.remove(role);
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags QHistoryValueListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool QHistoryValueListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_entries.size() || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // Inserted entries have an empty text and textIsData false, so their UserRole is whatever
    // setData later puts in the map.
    m_entries.insert(row, count, Entry());
    endInsertRows();
    return true;
}

bool QHistoryValueListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_entries.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_entries.remove(row, count);
    endRemoveRows();
    return true;
}
