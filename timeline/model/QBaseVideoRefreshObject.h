#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/model/QBaseImageDataRefreshObject.h"

#include <QList>

class QMediaBlockChunk;

// A block's thumbnail loader: a request counts as unchanged only while the block's speed
// sections stay unchanged too; a Photo block always shows its icon.
class QBaseVideoRefreshObject : public QBaseImageDataRefreshObject
{
    Q_OBJECT

public:
    QBaseVideoRefreshObject(QMediaBlockChunk* block, QObject* parent);
    ~QBaseVideoRefreshObject() override;

    void addDataTimeList(QList<qint64>& times, qint64 timeStep) override;
    bool compareDataTime(QList<qint64>& times, qint64 timeStep) override;
    bool getImageForTime(qint64 time, QImage& image) override;

public slots:
    void parseDataFinish() override;

signals:
    void emitParseDataFinish(QMediaBlockChunk* chunk);

private:
    QList<QTLSpeedRateInfo> currentSpeedSections();

    QMediaBlockChunk* m_block;
    QList<QTLSpeedRateInfo> m_speedSections;
};
