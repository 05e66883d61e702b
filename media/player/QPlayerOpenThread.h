#pragma once

#include "platform/codec/Codrava.h"

#include <QMutex>
#include <QString>
#include <QThread>

// Opens a media file into a view player, on the calling thread (creatOpenPlayer) or on this
// thread (setPlayFileForKey), so that a slow open does not block the interface.
class QPlayerOpenThread : public QThread
{
    Q_OBJECT
public:
    explicit QPlayerOpenThread(QObject* parent = nullptr);
    // Interrupts an open in progress, then waits for the thread.
    ~QPlayerOpenThread() override;

    // Waits for a running open, then opens the file on this thread.
    virtual bool setPlayFileForKey(const QString& path, unsigned int keySelector, unsigned int width,
                                   unsigned int height);
    // An open player (one reference for the caller) or null.
    virtual CodecPlayer creatOpenPlayer(const QString& path, unsigned int keySelector, unsigned int width,
                                        unsigned int height);
    virtual CodecPlayer creatInitPlayer();
    // Runs after a threaded open only.
    virtual void initPlayerParam();

    // The player of the last threaded open; its reference belongs to whoever takes it.
    CodecPlayer getPlayer() const { return m_player; }

signals:
    void emitStartOpen();
    void emitFinishOpen();

protected:
    void run() override;

private:
    QString m_path;
    unsigned int m_keySelector = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    CodecPlayer m_player = nullptr;
    // The player being opened on this thread, so that only its own open is interrupted.
    QMutex m_openingLock;
    CodecPlayer m_opening = nullptr;
    bool m_abandoned = false;
};
