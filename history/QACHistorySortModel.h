#pragma once

#include "widgets/views/QRNBaseSortModel.h"

#include <QString>

#include <vector>

class IBaseChunk;
class QBaseDetailsModel;
class QCaptureHistoryModel;
class QTimer;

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
    // Sets both and filters again when that changes which rows are kept.
    void setCategoryFilter(const QString& key, const QString& value, bool unknown);
    // Keeps the rows whose text in any column contains `text`, ignoring case; filters again
    // unless the text is the one already applied. Rows added later are filtered as they come.
    // While search keys still have to be made on this thread the text waits for them (the rows
    // shown stay as they are), and a newer text replaces a waiting one; records that bring
    // their search text made ahead (QCaptureHistoryModel::prepareSearchText) never wait.
    void setSearchText(const QString& text);
    // The text applied to the rows.
    QString searchText() const { return m_search; }
    // Whether every row's search key is prepared.
    bool searchKeysReady() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool categoryAccepts(int sourceRow, const QModelIndex& sourceParent) const;
    bool searchAccepts(int sourceRow, const QModelIndex& sourceParent) const;
    struct SearchKey;
    // The row's key, made when it is missing or belongs to another record.
    SearchKey& searchKey(int sourceRow) const;
    const IBaseChunk* recordAt(int sourceRow) const;
    void forgetKeys();
    // Prepares keys for a few milliseconds, then lets the event loop run; applies a waiting
    // text once all are prepared.
    void prepareSomeKeys();
    // Gives the rows their keys in order for as long as their records bring them made ahead.
    void takePreparedKeys();
    void applySearch(const QString& text);

    QString m_strPrimaryFilter;
    QString m_strSecondFilter;
    bool m_bUnknown = false;
    QString m_search;       // as typed
    QString m_searchFolded; // case-folded once per search
    // Each search gets a number; a row's verdict of the one before settles a row without
    // looking at its text when the new text is longer (a row lacking the old text lacks it)
    // or shorter (a row holding the old text holds it).
    quint32 m_searchNumber = 1;
    bool m_searchNarrows = false;
    bool m_searchWidens = false;
    QString m_waitingSearch;
    bool m_searchWaits = false;

    // A row's searchable text, case-folded once per record while it stays at its row; the
    // record is kept alongside so that a row that came to hold another record is read again.
    struct SearchKey
    {
        const IBaseChunk* record = nullptr;
        QString text;
        quint32 verdictOf = 0; // the search the verdict is for
        bool accepted = false;
    };
    mutable std::vector<SearchKey> m_keys;
    // The source when it is a row model, whose indexes carry their records.
    const QBaseDetailsModel* m_rowSource = nullptr;
    // The source when it is the History table, whose records may bring their keys.
    const QCaptureHistoryModel* m_historySource = nullptr;
    // Rows before this one have been given their keys by the preparation.
    int m_preparedRows = 0;
    QTimer* m_prepare = nullptr;
};
