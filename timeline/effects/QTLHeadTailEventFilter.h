#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

class QEffectHeadTailChunk;
class QEvent;
class QMediaBlockChunk;
class QMimeData;
class QTLHeadTailManager;

// The head/tail effect filter of the track view.
class QTLHeadTailEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLHeadTailEventFilter(QWidget* trackView);
    ~QTLHeadTailEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QTLHeadTailManager* headTailManager();
    // Deletes every selected head/tail effect, with undo.
    void deleteSelectHeadTailChunk();
    void resetHeadTailCheckState();
    // Whether the block's head and tail follow its duration by ratio.
    bool getIsChangeRatioFollowParent(QMediaBlockChunk* block);

public slots:
    void mediaOperatedTrimChange(QMediaBlockChunk* block, int operation);

signals:
    // A head/tail effect is dragged in from outside: the receiver describes it.
    void emitDragAddHeadTail(QMimeData* data);
};
