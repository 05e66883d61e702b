#pragma once

#include <QObject>

class QEffectHeadTailChunk;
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
    // Has the host put a deep copy of the effect's own data into the value.
    void copyEffectChunkData(QEffectHeadTailChunk* effect, QVariant& value);
};
