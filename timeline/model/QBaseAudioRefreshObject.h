#pragma once

#include <QThread>

class QMediaBlockChunk;

// The base of the background waveform loaders: one value pair per pixel column of a block.
class QBaseAudioRefreshObject : public QThread
{
    Q_OBJECT

public:
    QBaseAudioRefreshObject(QMediaBlockChunk* block, QObject* parent);
    ~QBaseAudioRefreshObject() override;
};
