#pragma once

#include "widgets/views/QTreeNode.h"

#include <QList>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

class IBaseChunk;
class QMediaBlockChunk;

// One track of the timeline: a tree node whose children are its blocks. It carries what the
// header shows, the three switches (visible, locked, muted), the flags of the special tracks
// the widget keeps, the link to the combined block owning a sub-track, two opaque objects of
// the host's player, a list used while blocks are dragged between tracks and a saved block
// order. The same class serves as a plain container node (the manager's root, the root of a
// combined block's sub-tracks). A track's row lives in the node's id. It does not delete
// its blocks: the track manager does.
class QTrackItemChunk : public QTreeNode
{
public:
    QTrackItemChunk();
    ~QTrackItemChunk() override;

    QTrackItemChunk(const QTrackItemChunk&) = delete;
    QTrackItemChunk& operator=(const QTrackItemChunk&) = delete;

    // Virtual operations in slot order.
    virtual int getItemHeight();
    virtual void setTrackName(std::string name);
    virtual std::string getTrackName();
    virtual void setHeaderImage(std::string image);
    virtual std::string getHeaderImage();
    virtual void setItemHeight(int height);

    void setTrackVisible(bool visible);
    bool trackIsVisible();
    void setTrackLocked(bool locked);
    bool trackIsLocked();
    void setTrackMuted(bool muted);
    bool trackIsMuted();
    void setTrackTypeId(int id);
    int getTrackTypeId();

    void setIsMainTrack(bool main);
    bool getIsMainTrack();
    // Bit 1: fixed main track; bit 2: the main track stays gap-free.
    void setMainTrackAttribute(int attribute);
    int getMainTrackAttribute();
    void setIsReverseTrack(bool reverse);
    bool getIsReverseTrack();
    void setIsEmptyTrack(bool empty);
    bool getIsEmptyTrack();
    void setIsReverseEmptyTrack(bool reverseEmpty);
    bool getIsReverseEmptyTrack();
    void setIsFixedTrack(bool fixed);
    bool getIsFixedTrack();
    void setIsSubitemTrack(bool subitem);
    bool getIsSubitemTrack();
    void setCombinerMedia(QMediaBlockChunk* combined);
    QMediaBlockChunk* getCombinerMedia();
    void setWatermarkObject(void* object);
    void* getWatermarkObject();
    void setAudioBgObject(void* object);
    void* getAudioBgObject();

    // The blocks in time order; equal times keep checked blocks first (ascending) or last.
    void getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, bool byPressTime);
    // The blocks ordered by check state (unchecked first), then by start.
    void getMainLocationSortList(std::vector<IBaseChunk*>& list, bool ascending);
    // The same two orders over the blocks that may show between two times, found by binary
    // search in an index the track keeps by start, so a paint or a hit test costs the blocks
    // in view rather than the whole track. Blocks just outside may be included.
    void getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, qint64 from, qint64 to);
    void getMainLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, qint64 from, qint64 to);
    // A block of this track tells it that its start or length changed.
    void blockTimeChanged();
    QMediaBlockChunk* getFirstLocationNode();
    QMediaBlockChunk* getLastLocationNode();
    QMediaBlockChunk* getNextLocationNode(QMediaBlockChunk* block);
    QMediaBlockChunk* getPreviousLocationNode(QMediaBlockChunk* block);

    // Media ids of the real blocks in time order; a drag compares them before and after.
    void getMediaSortID(QList<int>& ids);
    void saveMediaTempSortID();
    void getMediaTempSortID(QList<int>& ids);
    bool isSameMediaSort();

    void saveChildCheckState();
    void restoreChildCheckState();

    void addTempBlock(QTreeNode* block);
    const QList<QTreeNode*>& getTempBlock() const;
    void saveTempBlock();
    void clearTempBlockList();

    void copyTrackData(QTrackItemChunk* source);

    void addChildren(QTreeNode* child) override;
    void addChildrenSort(QTreeNode* child, bool ascending) override;
    void insertChildren(QTreeNode* child, int index) override;
    bool removeChildNote(QTreeNode* child, bool unused) override;
    void removeAllchildren() override;

private:
    void buildTimeIndex();

    struct Private;
    std::unique_ptr<Private> d;
};

// The tracks right under a root (the track manager's, a combined block's) and the blocks of a
// track, in child order; empty for none.
QList<QTrackItemChunk*> childTracks(QTrackItemChunk* root);
QList<QMediaBlockChunk*> trackBlocks(QTrackItemChunk* track);
