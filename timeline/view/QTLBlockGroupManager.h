#pragma once

#include <QList>
#include <QMap>
#include <QObject>

#include <vector>

class IBaseChunk;
class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTrackItemChunk;
class QTrackManager;

// The block groups of one timeline: group number to member blocks, in the order they joined.
// A block is in at most one group and carries that group's number; a group keeps at least
// two members. Selecting one member selects the whole group on the tracks that can be
// edited; every change of the groups is recorded as one undo step holding both maps.
class QTLBlockGroupManager : public QObject
{
    Q_OBJECT

public:
    typedef QMap<int, QList<QMediaBlockChunk*> > GroupMap;

    explicit QTLBlockGroupManager(QObject* parent = nullptr);
    ~QTLBlockGroupManager() override;

    void setTimeLineView(QRNTimeLineWgt* timeLineWgt);
    void setTrackManager(QTrackManager* manager);
    // Forgets every group; the blocks keep their numbers.
    void reRefresh();
    void loadViewGroup();

    bool isHaveGroup(QMediaBlockChunk* block);
    bool isHaveGroup(QList<QMediaBlockChunk*>& blocks);
    bool isCanGroup(QList<QMediaBlockChunk*>& blocks);

    bool setSelectBkGroup();
    bool setSelectBkUnGroup();
    bool deleteSelectMediaGroup();
    bool setGroup(QList<QMediaBlockChunk*>& blocks);
    bool removeUnGroup(QList<QMediaBlockChunk*>& blocks);
    // The same without repainting the view.
    bool removeUnGroup(std::vector<IBaseChunk*>& blocks);
    bool setUnGroup(QList<QMediaBlockChunk*>& blocks);
    void deleteGroup(int group, bool erase);
    void deleteGroupList(QList<int>& groups);
    void resetGroupAll();
    void refreshValidGroup();
    // The smallest number no group uses.
    int findMinGroupIndex();
    void getcurrtGroup(GroupMap& groups);
    GroupMap& getcurrtGroup();
    void setGroupInfoList(GroupMap groups);
    bool checkGroupIsCheck(QMediaBlockChunk* block);
    void setGroupCheck(QList<QMediaBlockChunk*>& blocks);

    bool deleteTrackRefreshGroup(QTrackItemChunk* track);
    bool refreshAddMediaGroup(QList<QMediaBlockChunk*>& blocks);
    void synchrMediaGroup(QList<QMediaBlockChunk*>& blocks);
    QRNTLUndoManager* undoManager();

public slots:
    void mediaBlockSelectChange();
    void onDeletedBlock(QMediaBlockChunk* block, bool released);
    void OnDoubleClickMediaChunk(QMediaBlockChunk* block);
    void finishDoubleChick();
    bool isDoubleClick();

private:
    void selectedBlocks(QList<QMediaBlockChunk*>& blocks);
    void recordChange(const GroupMap& before);
    bool recordSelectionEdit(const QString& name, bool result, const GroupMap& before);
    void updateView();

    struct Private;
    Private* d;
};
