#pragma once

#include "timeline/model/QBaseImageDataRefreshObject.h"

class QMediaBlockChunk;

// The base of a block's thumbnail loader.
class QBaseVideoRefreshObject : public QBaseImageDataRefreshObject
{
    Q_OBJECT

public:
    QBaseVideoRefreshObject(QMediaBlockChunk* block, QObject* parent);
    ~QBaseVideoRefreshObject() override;

private:
    QMediaBlockChunk* m_block;
};
