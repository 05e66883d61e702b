#pragma once

class QBaseAudioRefreshObject;
class QBaseVideoRefreshObject;
class QMediaBlockChunk;

// The host's loader factory: for a block, a waveform loader and a thumbnail loader, or none.
class QMediaRefreshObjectCreator
{
public:
    virtual ~QMediaRefreshObjectCreator();
    virtual QBaseAudioRefreshObject* createMediaRefreshObject(QMediaBlockChunk* block);
    virtual QBaseVideoRefreshObject* createMediaVideoRefreshObject(QMediaBlockChunk* block);
};
