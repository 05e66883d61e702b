#pragma once

#include "widgets/views/QBaseDetailsModel.h"

class QCaptureSaveQueue;

// The capture list's cells: 0 cover, 1 title, 2 artist, 3 album, 4 duration, 5 date added,
// 6 tools. Only the text columns have display text; the cover and tools are painted. The tools
// cell of a row whose save failed tips the reason.
class QConvertModel : public QBaseDetailsModel
{
    Q_OBJECT
public:
    explicit QConvertModel(QObject* parent = nullptr);
    static constexpr int kToolsColumn = 6;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Where the reasons of failed saves are kept.
    void setSaveQueue(const QCaptureSaveQueue* queue);

private:
    const QCaptureSaveQueue* m_saveQueue = nullptr;
};
