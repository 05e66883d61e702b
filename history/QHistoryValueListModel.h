#pragma once

#include <QAbstractListModel>
#include <QMap>
#include <QStringList>
#include <QVector>

// The entries of the History page's value box: a text each with data by role (an icon, a
// marker, the value). Takes tens of thousands of values in one insertion without an object per
// entry, so that a category with many values lists at once.
class QHistoryValueListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QHistoryValueListModel(QObject* parent = nullptr);

    // Appends the texts as entries whose data (Qt::UserRole) is their text.
    void appendTexts(const QStringList& texts);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    struct Entry
    {
        QString text;
        QMap<int, QVariant> data;
        bool textIsData = false;
    };
    QVector<Entry> m_entries;
};
