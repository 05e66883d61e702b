#pragma once

#include "widgets/views/QRNBaseSortModel.h"

#include <QString>

#include <vector>

class IBaseChunk;

// Filters the recorder's history rows by a record key ("Category", "Artist", "Album") and its
// value, or by the value being empty ("Unknown"), and by the search text.
class QACHistorySortModel : public QRNBaseSortModel
{
    Q_OBJECT
public:
    explicit QACHistorySortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    // Neither setter filters again: the new values count from the next filtering.
    void setPrimaryFilter(QString key);
    void setSecondFilter(QString value, bool unknown);
    // Keeps the rows whose text in any column contains `text`, ignoring case; filters again
    // unless the text is the one already applied.
    void setSearchText(const QString& text);
    QString searchText() const { return m_search; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool categoryAccepts(int sourceRow, const QModelIndex& sourceParent) const;
    bool searchAccepts(int sourceRow, const QModelIndex& sourceParent) const;
    void forgetKeys();

    QString m_strPrimaryFilter;
    QString m_strSecondFilter;
    bool m_bUnknown = false;
    QString m_search;       // as typed
    QString m_searchFolded; // case-folded once per search

    // A row's searchable text, case-folded once per record while it stays at its row; the
    // record is kept alongside so that a row that came to hold another record is read again.
    struct SearchKey
    {
        const IBaseChunk* record = nullptr;
        QString text;
    };
    mutable std::vector<SearchKey> m_keys;
};
