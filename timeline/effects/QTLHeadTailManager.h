#pragma once

#include <QObject>

#include <vector>

class IBaseChunk;
class QEffectHeadTailChunk;
class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QVariant;

// The head/tail effects of one timeline: puts them on blocks, removes, resizes and selects
// them, records their undo commands and tells the host through its signals.
class QTLHeadTailManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLHeadTailManager(QObject* parent = nullptr);
    ~QTLHeadTailManager() override;

    // The current manager: the first one built, until it goes; then another live one. Null
    // when none exists.
    static QTLHeadTailManager* getHeadTailManger();
    static void setHeadTailManager(QTLHeadTailManager* manager);
    // The manager of the timeline the block sits on; null when it sits on none.
    static QTLHeadTailManager* managerOfBlock(QMediaBlockChunk* block);

    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);

    // A new effect, owned by the caller.
    QEffectHeadTailChunk* createHeadTailChunk();
    // Puts the effect on the block, replacing the one on its side; false, with the effect
    // still the caller's, when the block carries no head/tail effects.
    bool addHeadTail(QMediaBlockChunk* block, QEffectHeadTailChunk* effect);
    // Takes the effect off its block and deletes it.
    void deleteHeadTail(QEffectHeadTailChunk* effect);
    void changeHeadTailDuration(QEffectHeadTailChunk* effect, qint64 duration);
    // Deletes the selected head/tail effects.
    void deleteSelectTransChunk();

    int getHeadTailSelectCount();
    // Appends the selected head/tail effects of visible tracks.
    void getHeadTailSelectList(std::vector<IBaseChunk*>& list);
    void headTailCheckStateChanged();
    // Has the host put a deep copy of the effect's own data into the value.
    void copyEffectChunkData(QEffectHeadTailChunk* effect, QVariant& value);

public slots:
    void headTailkMoveOperated(QEffectHeadTailChunk* effect);

signals:
    void emitHeadTailSelectChange();
    void emitAddedHeadTail(QEffectHeadTailChunk* effect);
    void emitDeleteHeadTail(QEffectHeadTailChunk* effect);
    void emitHeadTailDurtionChange(QEffectHeadTailChunk* effect);
    void emitHeadTailCopyData(QEffectHeadTailChunk* effect, QVariant& value);

private:
    struct Private;
    Private* d;
};
