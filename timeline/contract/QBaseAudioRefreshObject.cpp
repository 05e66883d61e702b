/*
 * Runs as a QThread that ignores the chunk argument, and the destructor waits for the thread to
 * finish.
 */
#include "timeline/model/QBaseAudioRefreshObject.h"

QBaseAudioRefreshObject::QBaseAudioRefreshObject(QMediaBlockChunk*, QObject* parent)
    : QThread(parent)
{
}

// wait() with no timeout blocks until run() has returned, so teardown waits for the thread.
QBaseAudioRefreshObject::~QBaseAudioRefreshObject() { wait(); }
