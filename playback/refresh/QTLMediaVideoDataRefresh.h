#pragma once

#include "playback/refresh/QTLThumbnailSource.h"
#include "timeline/model/QBaseVideoRefreshObject.h"

// The thumbnail worker of one block: decodes the pictures of the block's image layer at the
// requested times on its own thread, opening the source afresh for every run.
class QBaseMediaSettings;

class QTLMediaVideoDataRefresh : public QBaseVideoRefreshObject
{
    Q_OBJECT

public:
    QTLMediaVideoDataRefresh(QMediaBlockChunk* block, QObject* parent);
    ~QTLMediaVideoDataRefresh() override;

    void addDataTimeList(QList<qint64>& times, qint64 timeStep) override;
    bool stopRefresh() override;
    void restartRefreh() override;
    bool getMediaVideoWH(int& width, int& height) override;

protected:
    void run() override;

private:
    QBaseMediaSettings* settings() const;

    QMediaBlockChunk* m_mediaBlock;
    QTLThumbnailSource m_source;
};
