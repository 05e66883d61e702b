/*
 * Runs the presence check on the global thread pool and reports it back on the check's own thread.
 * start() raises a generation counter under the shared mutex. The worker compares its own
 * generation with that counter every 256 paths and again before it queues the report. The queued
 * call compares it once more before it emits finished(). The shared block lives as long as any
 * worker holds it, and the destructor clears `receiver` so that a late worker has nowhere to
 * report.
 */
#include "history/HistoryFileCheck.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include <mutex>

// The worker reaches the check only through `receiver`, which the check clears when it goes.
struct HistoryFileCheck::Shared
{
    std::mutex mutex;
    HistoryFileCheck* receiver = nullptr;
    quint64 generation = 0;
};

HistoryFileCheck::HistoryFileCheck(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = this;
    // Lets finished() carry its states vector through a queued connection.
    qRegisterMetaType<QVector<int>>("QVector<int>");
}

HistoryFileCheck::~HistoryFileCheck()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->receiver = nullptr;
}

HistoryFileCheck::State HistoryFileCheck::stateOf(const QString& path, QHash<QString, bool>* folders)
{
    if (path.isEmpty())
        return Gone;
    if (QFileInfo::exists(path))
        return Present;
    // The folder is looked at only when the file itself is missing.
    const QString folder = QFileInfo(path).path();
    if (!folders)
        return QFileInfo(folder).isDir() ? Gone : Unavailable;
    auto known = folders->find(folder);
    // Each folder is asked about once per check. For example, 300 missing files in one unmounted
    // folder cost a single isDir() call, and all of them read Unavailable.
    if (known == folders->end())
        known = folders->insert(folder, QFileInfo(folder).isDir());
    return *known ? Gone : Unavailable;
}

void HistoryFileCheck::start(const QStringList& paths)
{
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Raised under the lock so that any worker reading the counter sees either the old value
        // or the new one.
        generation = ++m_shared->generation;
    }
    const std::shared_ptr<Shared> shared = m_shared;
    QThreadPool::globalInstance()->start([shared, paths, generation] {
        QVector<int> states;
        states.reserve(paths.size());
        QHash<QString, bool> folders;
        for (const QString& path : paths) {
            states << stateOf(path, &folders);
            // A newer check makes this one useless.
            if ((states.size() & 255) == 0) {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (!shared->receiver || shared->generation != generation)
                    return;
            }
        }
        // The lock stays held across invokeMethod. The destructor takes the same lock, so the
        // check cannot be destroyed between reading `receiver` and queuing the call.
        std::lock_guard<std::mutex> lock(shared->mutex);
        HistoryFileCheck* check = shared->receiver;
        if (!check || shared->generation != generation)
            return;
        // `check` is the context object, so the call runs on its thread, and Qt drops the call if
        // the object is deleted before it runs.
        QMetaObject::invokeMethod(
            check,
            [check, shared, generation, paths, states] {
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    // A start() made after this report was queued supersedes it.
                    if (shared->generation != generation)
                        return;
                }
                emit check->finished(paths, states);
            },
            Qt::QueuedConnection);
    });
}
