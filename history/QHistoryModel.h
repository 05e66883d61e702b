#pragma once

#include "widgets/views/QBaseDetailsModel.h"

class QHistoryHeaderManager;

// Shows history records column by column as the header manager describes the columns.
class QHistoryModel : public QBaseDetailsModel
{
    Q_OBJECT
public:
    explicit QHistoryModel(QObject* parent = nullptr);

    virtual void setHeaderManager(QHistoryHeaderManager* manager);
    void refreshHeader();
    void retranslateUi();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QHistoryHeaderManager* m_pHeaderManager = nullptr;
};
