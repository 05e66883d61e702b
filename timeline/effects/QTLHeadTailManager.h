#pragma once

#include <QObject>

#include <vector>

class IBaseChunk;
class QEffectHeadTailChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QVariant;

// The head/tail effects of one timeline.
class QTLHeadTailManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLHeadTailManager(QObject* parent = nullptr);
    ~QTLHeadTailManager() override;

    // The timeline's manager; null when none exists.
    static QTLHeadTailManager* getHeadTailManger();
    void setUndoManager(QRNTLUndoManager* undoManager);
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    // Appends the selected head/tail effects of visible tracks.
    void getHeadTailSelectList(std::vector<IBaseChunk*>& list);
    void headTailCheckStateChanged();
    void headTailkMoveOperated(QEffectHeadTailChunk* effect);
    // Has the host put a deep copy of the effect's own data into the value.
    void copyEffectChunkData(QEffectHeadTailChunk* effect, QVariant& value);

signals:
    void emitDeleteHeadTail(QEffectHeadTailChunk* effect);
    void emitHeadTailSelectChange();
};
