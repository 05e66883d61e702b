#pragma once

#include "widgets/views/QRNTableView.h"

class QHistoryHeaderManager;

// The table of a general history list: its cells' tool tips come from the columns' records
// values as each column's tool-tip kind says.
class QHistoryTableView : public QRNTableView
{
    Q_OBJECT
public:
    explicit QHistoryTableView(QWidget* parent = nullptr);

    virtual void setHeaderManager(QHistoryHeaderManager* manager);

public slots:
    QString showToolTipText(const QModelIndex& index) override;

private:
    QHistoryHeaderManager* m_pHeaderManager = nullptr;
};
