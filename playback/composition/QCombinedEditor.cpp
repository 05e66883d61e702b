/*
 * Runs the editing of one combined block on a second timeline. Its own play manager has no
 * timeline at first and is given the edit timeline through setTimeline. setEditCombinerMedia then
 * makes that manager borrow the main manager's player, backs up the block's combiner controller,
 * and shows the block's sub-tracks. finishEdit, cancelEdit and restoreEdit each give the play
 * state back to the main manager and show the main tracks again. Only restoreEdit copies the
 * backup into the block.
 */
#include "playback/composition/QCombinedEditor.h"

#include "playback/composition/QTLPlayManager.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/blockMediaType.h"
#include "timeline/view/QRNTimeLineWgt.h"

// The play manager gets no Qt parent, so the destructor deletes it. With a null timeline, its
// constructor connects to nothing.
QCombinedEditor::QCombinedEditor(QObject* parent)
    : QObject(parent)
    , m_playManager(new QTLPlayManager(nullptr))
{
}

QCombinedEditor::~QCombinedEditor()
{
    delete m_backup;
    delete m_playManager;
}

// The play manager disconnects from its previous timeline before it follows this one.
void QCombinedEditor::setTimeline(QRNTimeLineWgt* timeline)
{
    m_timeline = timeline;
    m_playManager->setTimelineWgt(timeline);
}

void QCombinedEditor::setTrustTLPlayMgr(QTLPlayManager* main)
{
    m_playManager->setTrustPlayManagerData(main);
}

void QCombinedEditor::setEditCombinerMedia(QTLPlayManager* main, QMediaBlockChunk* block)
{
    // Without a timeline nothing happens, not even the lending of the main player.
    if (!m_timeline)
        return;
    m_playManager->setTrustPlayManagerData(main);
    // A null or non-combined block leaves any earlier backup as it was.
    if (!block || block->getMediaType() != BlockMediaCombined)
        return;
    // A backup left from an earlier edit is replaced, never stacked.
    delete m_backup;
    // The backup is a new controller for the block, filled with a copy of the block's current
    // controller. restoreEdit copies it back.
    m_backup = new QTLCombinerController(block);
    QCombinerTrackManger::copyCombinerController(m_backup, block->getCombinerController());
    // The edit timeline is fixed to the block's play duration before it shows the block, so
    // startEdit can find the block through currentMediaChunk.
    m_timeline->setTimelineFixedMode(block->getPlayDuration());
    m_timeline->setCombinedMediaEdit(block);
    startEdit();
}

QMediaBlockChunk* QCombinedEditor::currentMediaChunk() const
{
    // The block under edit is the one that the edit timeline's track manager reports as combined.
    // It is null without a timeline or a track manager.
    QTrackManager* tracks = m_timeline ? m_timeline->trackManager(false) : nullptr;
    return tracks ? tracks->getCombinedMediaChunk() : nullptr;
}

QTLPlayManager* QCombinedEditor::getCurrtPlayMgr() const { return m_playManager; }

void QCombinedEditor::startEdit()
{
    // The sub-blocks are edited where the block stands without its keyframes.
    if (QMediaBlockChunk* block = currentMediaChunk())
        m_playManager->setKeyframeEnable(block, false);
    // Main-timeline tracks whose ID is greater than that of the track holding the block are
    // hidden. Their earlier visibility is saved so that leaveEdit can bring it back.
    m_playManager->combinedObjectToHide(QTLPlayManager::HideTracksAbove);
}

void QCombinedEditor::handPlayStateBack()
{
    // Only a manager that borrowed from a main one has something to give back. The main manager
    // copies the layer counts, format, play type and file from it.
    if (QTLPlayManager* main = m_playManager->tristMainPlayManger())
        main->synchrPlayManagerPlayInfo(m_playManager);
}

void QCombinedEditor::leaveEdit(QMediaBlockChunk* block)
{
    // A null block keeps its keyframes as they are, but the main tracks are still shown again
    // below.
    if (block)
        m_playManager->setKeyframeEnable(block, true);
    if (m_playManager->combinedObjectIsToHide())
        m_playManager->combinedObjectToRestore();
}

void QCombinedEditor::finishEdit()
{
    // Dropping the backup keeps the edits. The pointer is cleared so that the destructor and a
    // later restoreEdit do not use it.
    delete m_backup;
    m_backup = nullptr;
    handPlayStateBack();
    QMediaBlockChunk* block = currentMediaChunk();
    if (!block)
        return;
    // A combiner with no parent is set on the block only to sync its media parents. Only
    // finishEdit also calls syncTimeToRatio.
    QCombinerTrackManger combiner(nullptr);
    combiner.setCombinerMediaChunk(block);
    combiner.syncMediaParentObject();
    combiner.syncTimeToRatio();
    leaveEdit(block);
}

void QCombinedEditor::cancelEdit()
{
    // The backup is kept here, so a later restoreEdit can still bring back the state from the
    // start of the edit.
    handPlayStateBack();
    QMediaBlockChunk* block = currentMediaChunk();
    if (!block)
        return;
    QCombinerTrackManger combiner(nullptr);
    combiner.setCombinerMediaChunk(block);
    combiner.syncMediaParentObject();
    leaveEdit(block);
}

void QCombinedEditor::restoreEdit()
{
    // The player layers of the block's sub-tracks are removed before the controller is reset, so
    // no layer is left behind by tracks that go away.
    m_playManager->releaseCombinedMediaObject();
    QMediaBlockChunk* block = currentMediaChunk();
    QTLCombinerController* controller = block ? block->getCombinerController() : nullptr;
    if (controller) {
        // Without a backup the controller is only reset. With one, the reset controller is then
        // filled from the backup.
        controller->resetAllData();
        if (m_backup)
            QCombinerTrackManger::copyCombinerController(controller, m_backup);
    }
    handPlayStateBack();
    // After the restore, the main manager refreshes the block so that its layers follow the
    // restored sub-tracks.
    if (block) {
        m_playManager->setKeyframeEnable(block, true);
        if (QTLPlayManager* main = m_playManager->tristMainPlayManger())
            main->refreshBlockData(block);
    }
    if (m_playManager->combinedObjectIsToHide())
        m_playManager->combinedObjectToRestore();
}
