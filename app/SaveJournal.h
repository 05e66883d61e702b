#pragma once

#include <QList>
#include <QString>

#include <functional>

// A recording saved into the output folder is written under a temporary name beside its
// final one and renamed only once it is whole, so that a kill never leaves part of a file
// under a name the user takes for a saved recording. Every such save is journaled in the
// application-data folder until its history record is stored: the next start removes what a
// killed program left half-written and gives a record to a file that was already whole.
class SaveJournal
{
public:
    struct Entry
    {
        QString temporary;
        QString target;
        // What the history record of the file is made of.
        QString title;
        QString artist;
        QString album;
        QString category;
        QString data;
    };

    // Journals the save of `entry.target`, then makes its empty temporary file in the
    // target's folder and sets `entry.temporary`. False, with nothing made, when it cannot;
    // `error` then names the file and the file system's reason.
    static bool begin(Entry& entry, QString* error = nullptr);
    // Moves the whole temporary file to its target and never over another file: when that
    // name was taken meanwhile, the next free "(n)" name is used and put into `target`. On
    // failure `error` names the file and the file system's reason.
    static bool commit(const QString& temporary, QString* target, QString* error = nullptr);
    // The save ended without a file: its temporary file and its entry go.
    static void abandon(const QString& temporary);
    // The saved file's history record is stored: the entry goes, once the record is on disk
    // where a gate is set.
    static void finish(const QString& temporary);
    // A history that writes its records some time after it took them: finish() hands the
    // dropping of the entry to `gate`, which runs it once the record is on disk (from any
    // thread; it must not run it while called). An empty gate drops entries at once.
    using FinishGate = std::function<void(std::function<void()> drop)>;
    static void setFinishGate(FinishGate gate);

    // Run once at start, before anything is saved: the temporary files of an earlier run
    // are removed with their entries. Returned are the entries whose file had reached its
    // target; they stay journaled until finish().
    static QList<Entry> recover();

    static QString journalPath();
};
