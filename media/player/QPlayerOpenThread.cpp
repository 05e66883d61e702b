#include "media/player/QPlayerOpenThread.h"

#include "media/codec/QCodecRef.h"

#include <QMutexLocker>

QPlayerOpenThread::QPlayerOpenThread(QObject* parent)
    : QThread(parent)
{
}

QPlayerOpenThread::~QPlayerOpenThread()
{
    if (isRunning()) {
        // Only this thread's open is cut short: a library-wide interrupt would also fail every
        // other open in the process, an export's or another player's.
        {
            QMutexLocker lock(&m_openingLock);
            m_abandoned = true;
            if (m_opening)
                Object_Interrupt(m_opening, 1);
        }
        wait();
    }
}

bool QPlayerOpenThread::setPlayFileForKey(const QString& path, unsigned int keySelector, unsigned int width,
                                          unsigned int height)
{
    if (isRunning())
        wait();
    m_player = nullptr; // its reference has passed to whoever took it
    m_path = path;
    m_keySelector = keySelector;
    m_width = width;
    m_height = height;
    start(QThread::InheritPriority);
    return true;
}

CodecPlayer QPlayerOpenThread::creatOpenPlayer(const QString& path, unsigned int keySelector, unsigned int width,
                                               unsigned int height)
{
    // Released in reverse: a player that failed to open goes before the stream.
    const QCodecStreamRef stream = QCodecStreamRef::adopted(Stream_OpenFile(path.toUtf8().constData(), 0));
    if (!stream)
        return nullptr;
    Stream_SetKeySelector(stream, keySelector);
    QCodecPlayerRef player = QCodecPlayerRef::adopted(creatInitPlayer());
    if (!player)
        return nullptr;
    const bool onThisThread = QThread::currentThread() == this;
    if (onThisThread) {
        QMutexLocker lock(&m_openingLock);
        m_opening = player;
        if (m_abandoned) // the destructor came before this open began
            Object_Interrupt(player, 1);
    }
    const int opened = Player_OpenStream(player, stream, int(width), int(height), 0, 0);
    if (onThisThread) {
        QMutexLocker lock(&m_openingLock);
        m_opening = nullptr;
    }
    // The player keeps its own reference on the stream.
    return opened == 0 ? nullptr : player.take();
}

CodecPlayer QPlayerOpenThread::creatInitPlayer()
{
    return Player_Create(-1);
}

void QPlayerOpenThread::initPlayerParam()
{
}

void QPlayerOpenThread::run()
{
    emit emitStartOpen();
    m_player = creatOpenPlayer(m_path, m_keySelector, m_width, m_height);
    initPlayerParam();
    emit emitFinishOpen();
}
