#pragma once

#include "playback/cutter/QXBBaseTimeLineWgt.h"

class QBaseMediaInfo;
class QTrackItemChunk;
class QXBBaseMediaEditInfo;

// The cutter's page: one recording's clips as audio blocks at their own places on a timeline
// as long as the recording, split at the playhead and removed with undo, and written back as
// clips in time order, numbered Clip 1, Clip 2 and so on by time.
class QXBTimeLineWgt : public QXBBaseTimeLineWgt
{
    Q_OBJECT

public:
    explicit QXBTimeLineWgt(QWidget* parent = nullptr);
    ~QXBTimeLineWgt() override;

    QCaptureMediaChunk* editChunk() const { return mEditChunk; }
    // Writes the blocks into the shown recording's working clip list.
    void saveMediaInfoList() override;
    bool AddMediaFile(QXBBaseMediaChunk* media) override;
    // Saves the recording shown so far, then shows this one's working clips; the player handle
    // is not used.
    bool AddMediaFile(QCaptureMediaChunk* media, void* player) override;
    void clearMediaFile() override;
    void refreshBKChunkUi() override;
    // The block media value of a recording, from its source description.
    void getFileMediaInfo(QCaptureMediaChunk* media, QBaseMediaInfo& value);

public slots:
    void blockSelectChange() override;
    void onBtnDeleteBkChunk() override;
    void onBtnCutBkChunk() override;
    void onCutChunkFinish();
    void setFileMerge(bool merge);

protected:
    void InitCtrl() override;
    void InitFilter() override;

private:
    QMediaBlockChunk* addBkChunkByInfo(const QXBBaseMediaEditInfo& clip, QTrackItemChunk* track);
    QTrackItemChunk* lastTrack() const;
    void afterEdit();

    QCaptureMediaChunk* mEditChunk = nullptr;
};
