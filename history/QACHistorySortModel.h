#pragma once

#include "widgets/views/QRNBaseSortModel.h"

// Filters the recorder's history rows by a record key ("Category", "Artist", "Album") and its
// value, or by the value being empty ("Unknown"), on top of the search text.
class QACHistorySortModel : public QRNBaseSortModel
{
    Q_OBJECT
public:
    explicit QACHistorySortModel(QObject* parent = nullptr);

    // Neither setter filters again: the new values count from the next filtering.
    void setPrimaryFilter(QString key);
    void setSecondFilter(QString value, bool unknown);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_strPrimaryFilter;
    QString m_strSecondFilter;
    bool m_bUnknown = false;
};
