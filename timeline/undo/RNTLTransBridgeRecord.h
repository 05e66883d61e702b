#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

class QMediaBlockChunk;
class QRNTimeLineWgt;
class QTLTransitionEventFilter;
class QTLTransitionManager;
class QTrackItemChunk;
class QTransitionBlockChunk;
class QTransitionBridgeChunk;

// What the transition commands keep of a bridge instead of pointers into the timeline: the
// track row, one record per transition (its side, its block's start, its length and bridge
// duration) and an owned copy of the bridge with the host's data; and the replay steps they
// share, each run with recording off.
class RNTLTransBridgeRecord
{
public:
    struct Side
    {
        bool head = false;
        qint64 blockStart = -1;
        qint64 length = 0;
        qint64 bridgeDuration = 0;
    };

    // Switches the timeline's undo recording off for its scope.
    class RecordingOff
    {
    public:
        explicit RecordingOff(QRNTimeLineWgt* timeLineWgt);
        ~RecordingOff();

    private:
        QRNTimeLineWgt* m_timeLineWgt;
        bool m_saved = true;
    };

    explicit RNTLTransBridgeRecord(QRNTimeLineWgt* timeLineWgt);
    ~RNTLTransBridgeRecord();

    RNTLTransBridgeRecord(const RNTLTransBridgeRecord&) = delete;
    RNTLTransBridgeRecord& operator=(const RNTLTransBridgeRecord&) = delete;

    static Side sideOf(QTransitionBlockChunk* transition, qint64 blockStart);
    // The row of the block's track among the track manager's tracks; -1 without track.
    int rowOf(QMediaBlockChunk* block);
    // Copies the bridge, letting the host put its own data into the copy.
    void copyBridge(QTransitionBridgeChunk* bridge);
    // The whole bridge: row, tail-side and head-side records and the copy. With disconnect,
    // a side fixed to the block that stayed is recorded where its block touched that one.
    bool recordBridge(QTransitionBridgeChunk* bridge, bool disconnect);
    void removeBridge();
    void rebuildBridge();
    // One transition joining (add) or leaving (remove) a bridge whose other side may stay.
    void addSide(const Side& own, const std::optional<Side>& partner, bool select);
    void removeSide(const Side& own, const std::optional<Side>& partner, bool select, bool restorePartner,
                    bool repaint);

    QTrackItemChunk* track();
    QMediaBlockChunk* blockAt(qint64 start);
    QTLTransitionEventFilter* filter();
    QTLTransitionManager* manager();
    // Unselects every block and every bridge.
    void deselectAll();

    QRNTimeLineWgt* timeLineWgt() const { return m_timeLineWgt; }
    QTransitionBridgeChunk* bridgeCopy() const { return m_copy.get(); }
    int trackRow = -1;
    std::optional<Side> tailSide;
    std::optional<Side> headSide;

private:
    QRNTimeLineWgt* m_timeLineWgt;
    std::unique_ptr<QTransitionBridgeChunk> m_copy;
};
