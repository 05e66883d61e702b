#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IBaseChunk;
class QHistoryChunk;

namespace Sonavex {
class HistoryInfo;
}

// The recording history: the records in file order, the set of their categories and the file
// History.xml, rewritten whole after every change while saving after changes is on. The program
// has one, kept by the page host; saves record into it whether or not a History page exists.
// The file can be read on a worker thread and written on another: the window goes on answering
// however long the history is. A write in the background reads the records themselves: a record
// in the store is not changed but by SaveHistory, which waits for the writes, and one taken out
// is deleted once no write reads it any more.
class QHistoryManager : public QObject
{
    Q_OBJECT
public:
    explicit QHistoryManager(QObject* parent = nullptr);
    ~QHistoryManager() override;

    // Replaces the store's content with the file's. With `rememberPath`, the file becomes the
    // save target; a file that exists but cannot be read is first moved aside, never overwritten.
    bool ReadHistory(const QString& path, bool rememberPath);
    // Reads the file as ReadHistory(path, true) does, on a worker thread: the records come in
    // file order, some at a time (emitHistoryInserted), and emitHistoryLoaded tells the end.
    // Records added or removed meanwhile stay so; nothing is written until the whole file is
    // in, and then once when anything changed. An unreadable file leaves the store empty but
    // for the records added meanwhile, with the file moved aside as ReadHistory does.
    void LoadHistory(const QString& path);
    bool isLoading() const { return m_load != nullptr; }
    // Waits for the load under way, if any, and takes in the rest of its records.
    void finishLoading();
    // Called with every record the store takes in (read, loaded or added), before anyone else
    // sees it; a load calls it on its worker thread, so that what the window derives from a
    // record is made there.
    void setRecordPreparation(std::function<void(QHistoryChunk*)> prepare);
    // With `background`, the writes after changes are made on a worker thread, the latest state
    // only when several wait; SaveHistory still writes at once.
    void SetWriteInBackground(bool background);
    // Waits until the writes made in the background are done.
    void waitForWrites();
    // Runs `action` once History.xml holds the records as they are now: at once when nothing
    // is left to write, else after the write that takes them in (not after a failed one). A
    // save lets go of its journal entry this way, so that a kill never loses its record.
    void whenWritten(std::function<void()> action);
    // Writes the records now; during a load, once the load has ended.
    bool SaveHistory(const QString& path);
    bool AddHistoryItem(QHistoryChunk* item, bool copy);
    bool DeleteHistoryItem(QHistoryChunk* item, bool deleteItem);
    bool DeleteHistoryItemAt(int index);
    // Removes the given records, then saves and signals a change once: the file ends as the
    // removals one by one would leave it. Records that were together go as one range; when they
    // are in a few places each range is told (emitHistoryRangeRemoved), else only the change.
    // Records not in the store are passed over; returns how many were removed.
    int DeleteHistoryItems(const QList<QHistoryChunk*>& items, bool deleteItems);
    void ClearList();
    void DeleteHistory();
    void GetHistoryCategory(QSet<QString>& categories) const;
    // The distinct non-empty values of a key over the records, in order of first appearance.
    // Those of "Category", "Artist" and "Album" are kept as records come and go: asking for them
    // walks the records only after a change that may have moved a value's first appearance.
    QStringList GetHistoryValues(const QString& key);
    // The first record whose value of `key` is `value`, for the keys whose values are kept.
    const QHistoryChunk* firstRecordWith(const QString& key, const QString& value);
    bool haveCategory(QString text);
    void SetSavePath(const QString& path);
    void SetSaveAuto(bool save);
    int GetItemCount() const;
    QHistoryChunk* GetItemAt(int index) const;
    bool IsValid(int index) const;
    // The records themselves, in order, as the row models take them; the store owns them.
    std::vector<IBaseChunk*>* GetHistoryDatas();

    // Where an unreadable history file was moved by the last read; empty when none was.
    QString keptAsidePath() const;

public slots:
    // Stores the saved file's record at the end and deletes `info`; a null one is passed over.
    void addHistoryInfo(Sonavex::HistoryInfo* info);

signals:
    // A record was added at the end.
    void emitHistoryInCrease();
    void emitCategoryChange(QSet<QString> categories);
    // Records were added, removed or replaced.
    void emitHistoryChange();
    // The records that were together from `first` on were taken out: a record removed alone, or
    // one of the ranges of a removal of several (the last range first, so that each range's
    // place is as before). They are alive until the slots have returned; emitHistoryChange
    // follows once all are out.
    void emitHistoryRangeRemoved(int first, const std::vector<IBaseChunk*>& records);
    // A load put `count` records in at `first`, as the rows of the file that follow the ones
    // already in; the records added meanwhile stay after them.
    void emitHistoryInserted(int first, int count);
    // The load has ended; `read` tells whether the file could be read.
    void emitHistoryLoaded(bool read);
    // History.xml was written (or a write of it failed), whether at once or in the background.
    void emitHistoryWritten(bool written);

private:
    struct Load;
    struct Writer;

    struct ValueList;
    void recomputeCategories();
    // Keeps the category and the listed values of a record added (step 1) or taken out (-1)
    // counted; `atEnd` tells an addition after every record already in.
    void countValues(const IBaseChunk* record, int step, bool atEnd = true);
    ValueList* valueList(const QString& key);
    void countAnew();
    // Walks the records again when the list's order may be off; drops the values gone.
    void settle(ValueList& list);
    void afterRemoval(int categoriesBefore);
    // Deletes a record taken out of the store once no write can still be reading it.
    void retire(IBaseChunk* record);
    // Returns once no write reads the records that the store gives back to its caller.
    void handBack();
    // Deletes the retired records that only writes up to `ended` could read.
    void releaseRetired(quint64 ended);
    bool moveAside(const QString& path);
    // Where a read file leads when it cannot be read: the save target only when nothing in it
    // can be lost.
    void keepUnreadable(const QString& path);
    void saveAfterChange();
    void markWritten(quint64 change);
    void forgetWhileLoading(IBaseChunk* record);
    // Takes in what the load has read so far; ends the load when it is done.
    void takeLoaded();
    void endLoad(bool read);
    void cancelLoad();

    QString m_strSavePath;
    bool m_bSaveAuto = true;
    std::vector<IBaseChunk*> m_records;
    QSet<QString> m_categories;
    // The values of "Category" (counted with the empty one), "Artist" and "Album".
    std::vector<ValueList> m_valueLists;
    // How many records the categories and values count.
    size_t m_counted = 0;
    // Records taken out, each with the change whose write must end before it is deleted.
    std::vector<std::pair<quint64, IBaseChunk*>> m_retired;
    QString m_strKeptAside;

    std::function<void(QHistoryChunk*)> m_prepare;
    std::shared_ptr<Load> m_load;
    // Where the load puts its records: after the ones it brought, before the ones added since.
    size_t m_loadInsert = 0;
    QSet<IBaseChunk*> m_addedWhileLoading;
    bool m_saveAfterLoad = false;
    std::shared_ptr<Writer> m_writer;
    // Changes made that are to be written, the last one written, and what waits for a write.
    quint64 m_changes = 0;
    quint64 m_written = 0;
    std::vector<std::pair<quint64, std::function<void()>>> m_afterWrites;
};
