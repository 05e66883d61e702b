#pragma once

#include "widgets/views/QRNTableView.h"

#include <vector>

class IBaseChunk;
class QRNBaseSortModel;

// The media list's table over a caller-owned vector of rows whose location is a media
// file: turns row actions into player signals and keeps the vector consistent when rows
// are removed. Rows it removes it deletes.
class QXBBaseTableView : public QRNTableView
{
    Q_OBJECT
public:
    explicit QXBBaseTableView(QWidget* parent = nullptr);
    ~QXBBaseTableView() override;

    void setSourceModel(QBaseDetailsModel* model);
    void setSortModel(QRNBaseSortModel* model);
    void setDatas(std::vector<IBaseChunk*>* datas);
    IBaseChunk* getCurChunk() const;
    void setCurChunk(IBaseChunk* chunk);

    // Whether the row's file is still there; a row whose file is gone is dropped from
    // the list and deleted, silently.
    bool checkPlayChunk(IBaseChunk* chunk);
    void deleteDatasItem(IBaseChunk* chunk);
    void clearDatas();

signals:
    void emitPlayFilePath(const QString& path);
    void emitPause();
    void emitStopPlayer();
    void emitHaveDatas(bool haveDatas);

public slots:
    void OnOpenLocation();
    void OnOpenLocation(const QModelIndex& index);
    void OnPlayerNext();
    void OnPlayerPrevious();
    void OnBtnClickPause(const QModelIndex& index);
    void OnBtnClickPlay(const QModelIndex& index);
    void OnRemove();
    void OnRemove(const QModelIndex& index);
    void OnRemoveAll();
    void OnBtnRename(const QModelIndex& index);

private:
    IBaseChunk* rowOfIndex(const QModelIndex& index) const;
    // Plays the row `step` places from the current one, wrapping at the ends.
    void playNeighbour(int step);
    // Erases the row from the vector and deletes it; rows not in the vector are not ours.
    bool eraseAndDelete(IBaseChunk* chunk);
    void refreshSourceModel();

    IBaseChunk* m_curChunk = nullptr;
    std::vector<IBaseChunk*>* m_datas = nullptr;
    QBaseDetailsModel* m_sourceModel = nullptr;
    QRNBaseSortModel* m_sortModel = nullptr;
};
