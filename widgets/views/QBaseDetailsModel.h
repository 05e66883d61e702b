#pragma once

#include "widgets/views/QRNViewModelDrawAttribute.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <vector>

class IBaseChunk;

// The flat model behind every list: a caller-owned array of rows, one column per header text,
// an optional check column and the row colours. The lists' own models add the display text.
class QBaseDetailsModel : public QAbstractItemModel, public QRNViewModelDrawAttribute
{
    Q_OBJECT
public:
    explicit QBaseDetailsModel(QObject* parent = nullptr);

    virtual void setDatas(std::vector<IBaseChunk*>* datas);
    virtual void refreshData(int row, int column);
    virtual void insertRefeshLastRow();
    // Announces `count` rows that are already in the array at `first`.
    void insertRefreshRows(int first, int count);
    // Announces that `removed`, rows that were together from `first` on, in their order, are out
    // of the array already; views see them there until the removal is announced.
    void removeRefreshRows(int first, const std::vector<IBaseChunk*>& removed);
    virtual void refeshRow(int row);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void refresh();
    void setCheckInColumn(int column);
    int checkInColum() const;
    void refreshCheckState();
    void OnItemStateChange();
    void refreshColumn(int column);
    void setHeaderList(const QStringList& headers);

    // The row object carried by an index of this model (or of any model answering role 259).
    static IBaseChunk* chunkFromIndex(const QModelIndex& index);

signals:
    void itemCheckChange(int state);

public slots:
    void OnStateChanged(int state);
    void OnStateChanged(bool checked);

protected:
    IBaseChunk* chunkAt(int row) const;
    int aggregateCheckState() const;

    std::vector<IBaseChunk*>* m_pDatas = nullptr;
    QStringList m_listHeader;
    int m_nCheckColumn = 0;

private:
    int m_nPendingRows = 0;
    // Rows taken out of the array that views see until their removal is announced.
    int m_nRemovedRow = -1;
    const std::vector<IBaseChunk*>* m_pRemovedChunks = nullptr;
};
