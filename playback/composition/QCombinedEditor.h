#pragma once

#include <QObject>

class QMediaBlockChunk;
class QRNTimeLineWgt;
class QTLCombinerController;
class QTLPlayManager;

// Edits one combined block on a timeline of its own: its play manager borrows the main
// manager's player, the timeline shows the block's sub-tracks, and the main timeline's tracks
// above the block hide meanwhile. A backup of the sub-tracks taken at the start lets an edit
// be undone; leaving keeps, cancels or restores the edits.
class QCombinedEditor : public QObject
{
    Q_OBJECT

public:
    explicit QCombinedEditor(QObject* parent = nullptr);
    ~QCombinedEditor() override;

    void setTimeline(QRNTimeLineWgt* timeline);
    void setTrustTLPlayMgr(QTLPlayManager* main);
    // Starts editing the combined block; any other block only lends the main player.
    void setEditCombinerMedia(QTLPlayManager* main, QMediaBlockChunk* block);
    QMediaBlockChunk* currentMediaChunk() const;
    QTLPlayManager* getCurrtPlayMgr() const;

public slots:
    void startEdit();
    void restoreEdit();
    void finishEdit();
    void cancelEdit();

private:
    // The main manager takes over the play state the editing manager reached.
    void handPlayStateBack();
    // The block's keyframes play again and the main timeline's tracks show as before.
    void leaveEdit(QMediaBlockChunk* block);

    QRNTimeLineWgt* m_timeline = nullptr;
    QTLPlayManager* m_playManager;
    QTLCombinerController* m_backup = nullptr;
};
