#pragma once

#include "widgets/views/QRNBaseSortModel.h"

class QHistoryHeaderManager;

// Sorts history rows by the typed value of their column's key (numbers as numbers, the
// derived keys by their two parts) and can keep only the records of one category.
class QHistorySortModel : public QRNBaseSortModel
{
    Q_OBJECT
public:
    explicit QHistorySortModel(QObject* parent = nullptr);

    virtual void setHeaderManager(QHistoryHeaderManager* manager);
    void setFilterCategory(QString category);
    void setFilterEnable(bool enable);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QHistoryHeaderManager* m_pHeaderManager = nullptr;
    QString m_strFilterCategory;
    bool m_bFilterEnable = false;
};
