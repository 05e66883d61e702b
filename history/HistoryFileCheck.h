#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

// Finds on a worker thread which recordings are there, which are gone and which cannot be looked
// at because their folder cannot be reached (a volume that is not mounted): with many records on
// a slow disk, looking takes long enough to freeze a window.
class HistoryFileCheck : public QObject
{
    Q_OBJECT
public:
    enum State { Present = 0, Unavailable = 1, Gone = 2 };

    explicit HistoryFileCheck(QObject* parent = nullptr);
    ~HistoryFileCheck() override;

    // Looks at each path; the result of a check still under way is not reported any more.
    void start(const QStringList& paths);

    // A file is known to be gone only where its folder can be reached; an empty path is gone.
    // `folders` remembers, over many paths, which folders can be reached.
    static State stateOf(const QString& path, QHash<QString, bool>* folders = nullptr);

signals:
    // The states of the paths handed to start(), in their order.
    void finished(const QStringList& paths, const QVector<int>& states);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
