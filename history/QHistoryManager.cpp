#include "history/QHistoryManager.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"
#include "history/HistoryInfo.h"
#include "history/QHistoryChunk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {
const QString kRootName = QStringLiteral("ROOTITEM");
const QString kVersionName = QStringLiteral("VERSION");
const QString kItemElement = QStringLiteral("HISTORY_ITEM");
const QString kCategoryKey = QStringLiteral("Category");
constexpr int kVersion = 1;

struct ReleaseElement
{
    void operator()(QXMLElement* element) const { QXMLElement::ReleaseElement(element); }
};
using ElementPtr = std::unique_ptr<QXMLElement, ReleaseElement>;

QHistoryChunk* asRecord(IBaseChunk* chunk) { return static_cast<QHistoryChunk*>(chunk); }

// The first records come on their own, for the page to show them at once; then larger batches,
// or what was read in a tenth of a second.
constexpr size_t kFirstBatch = 100;
constexpr size_t kBatch = 4000;
constexpr qint64 kBatchMs = 100;

// Up to this many places, a removal of several records tells each range that went. A table takes
// a range in a pass over its rows; past about this many passes (measured at 100,000 rows, with
// and without a search) filtering every row again once is cheaper.
constexpr size_t kToldRanges = 16;

enum class RootCheck { Accepted, Foreign, OtherVersion };

RootCheck checkRoot(const QXMLElement* root)
{
    if (!root || root->GetName() != kRootName || !root->GetChild(kVersionName))
        return RootCheck::Foreign;
    return root->GetChild(kVersionName)->GetValue().toInt() == kVersion ? RootCheck::Accepted
                                                                         : RootCheck::OtherVersion;
}
} // namespace

// What a load on its worker thread shares with its store. The worker only ever reaches the
// store through `store`, which the store clears when it gives the load up.
struct QHistoryManager::Load
{
    QString path;
    std::function<void(QHistoryChunk*)> prepare;
    std::mutex mutex;
    std::condition_variable ended;
    QHistoryManager* store = nullptr;
    bool cancelled = false;
    bool woken = false;
    std::deque<std::vector<QHistoryChunk*>> batches;
    bool done = false;
    bool read = false;
    bool otherVersion = false;
    // Records read again whole, to replace the ones handed over (see run()).
    bool replace = false;
    std::vector<QHistoryChunk*> replacement;
    // The store has taken the end of the load in (a slot it signals may wait for the load again).
    bool taken = false;

    ~Load()
    {
        for (auto& batch : batches)
            for (QHistoryChunk* record : batch)
                delete record;
        for (QHistoryChunk* record : replacement)
            delete record;
    }

    bool isCancelled()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cancelled;
    }

    // Under the lock: the store hears once that there is something to take.
    void wake()
    {
        if (store && !woken) {
            woken = true;
            QHistoryManager* target = store;
            QMetaObject::invokeMethod(target, [target] { target->takeLoaded(); }, Qt::QueuedConnection);
        }
    }

    void handOver(std::vector<QHistoryChunk*>& batch)
    {
        if (batch.empty())
            return;
        prepared(batch);
        std::lock_guard<std::mutex> lock(mutex);
        if (cancelled) {
            for (QHistoryChunk* record : batch)
                delete record;
        } else {
            batches.push_back(std::move(batch));
            wake();
        }
        batch = {};
    }

    // Prepared a batch at a time, after its records: what the preparation makes of a batch lies
    // together in memory, in the records' order, which the walks over all of them read faster.
    void prepared(const std::vector<QHistoryChunk*>& records) const
    {
        if (prepare) {
            for (QHistoryChunk* record : records)
                prepare(record);
        }
    }

    void run()
    {
        std::vector<QHistoryChunk*> batch;
        size_t handed = 0;
        QElapsedTimer sinceHandOver;
        sinceHandOver.start();
        RootCheck root = RootCheck::Foreign;
        bool rootSeen = false;
        const auto onRoot = [&](QXMLElement* element) {
            rootSeen = true;
            root = checkRoot(element);
            QXMLElement::ReleaseElement(element);
            return root == RootCheck::Accepted;
        };
        const auto onChild = [&](QXMLElement* element) {
            if (element->GetName() == kItemElement)
                batch.push_back(new QHistoryChunk(element, false));
            QXMLElement::ReleaseElement(element);
            const size_t wanted = handed == 0 ? kFirstBatch : kBatch;
            if (batch.size() >= wanted || (!batch.empty() && sinceHandOver.elapsed() >= kBatchMs)) {
                if (isCancelled())
                    return false;
                handed += batch.size();
                handOver(batch);
                sinceHandOver.restart();
            }
            return true;
        };
        bool read = QXMLElement::ReadFileByChild(path, BoundedFileReader::kHistoryLimit, onRoot, onChild);
        handOver(batch);
        std::vector<QHistoryChunk*> whole;
        bool replace = false;
        if (!read && !isCancelled() && (!rootSeen || root == RootCheck::Accepted)) {
            // Read part by part the file failed somewhere: the whole file is read again the
            // way it always was, which decides, so that any file reads as it did before.
            ElementPtr tree(QXMLElement::CreateElementByFile(path, BoundedFileReader::kHistoryLimit));
            root = checkRoot(tree.get());
            if (tree && root == RootCheck::Accepted) {
                read = replace = true;
                for (int i = 0, n = tree->GetChildCount(); i < n; ++i) {
                    QXMLElement* child = tree->GetChildAt(i);
                    if (child && child->GetName() == kItemElement)
                        whole.push_back(new QHistoryChunk(child, false));
                }
                prepared(whole);
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        this->read = read;
        otherVersion = root == RootCheck::OtherVersion;
        this->replace = replace;
        replacement = std::move(whole);
        wake();
        ended.notify_all();
    }
};

// The writes of History.xml made on a worker thread, one at a time and in order; a write that
// waits is replaced by a newer one. A write reads the records themselves, which the store leaves
// unchanged and alive until every write that may still read them has ended (see retire()).
struct QHistoryManager::Writer
{
    std::mutex mutex;
    std::condition_variable idle;
    std::condition_variable work;
    bool quit = false;
    QHistoryManager* store = nullptr;
    bool busy = false;
    bool pending = false;
    QString path;
    std::vector<const QHistoryChunk*> records;
    // The store's change that the waiting records are as of.
    quint64 serial = 0;
    // The latest change whose write has ended, written or not.
    quint64 ended = 0;
    // The length of the last text written: the next is made in one piece of about that size,
    // not grown step by step through copies.
    size_t lastLength = 0;

    // Hands the snapshot over and returns. The write thread holds the lock only to take what it
    // writes and to say it is done, and wakes nobody while it holds it.
    void post(const QString& target, std::vector<const QHistoryChunk*> snapshot, quint64 change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            records = std::move(snapshot);
            path = target;
            serial = change;
            pending = busy = true;
        }
        work.notify_one();
    }

    // The write thread, one per store for as long as the store writes in the background. Its
    // work is batch work to the system's scheduler: woken by a save, it waits for a free
    // processor or its turn instead of taking the window's processor at once (which cost the
    // window the write's first slice, some milliseconds).
    static void start(const std::shared_ptr<Writer>& writer)
    {
        std::thread([writer] {
            sched_param none{};
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
            writer->serve();
        }).detach();
    }

    // Ends the write thread once the writes waiting are done.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        work.notify_one();
    }

    void serve()
    {
        for (;;) {
            std::vector<const QHistoryChunk*> snapshot;
            QString target;
            quint64 change = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                work.wait(lock, [this] { return pending || quit; });
                if (!pending)
                    return;
                pending = false;
                snapshot = std::move(records);
                records = {};
                target = path;
                change = serial;
            }
            const bool written = write(target, snapshot, &lastLength);
            QHistoryManager* receiver = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex);
                receiver = store;
            }
            // The store lives on while this write is not over: one that goes waits for it.
            if (receiver)
                QMetaObject::invokeMethod(
                    receiver,
                    [receiver, written, change] {
                        receiver->releaseRetired(change);
                        if (written)
                            receiver->markWritten(change);
                        emit receiver->emitHistoryWritten(written);
                    },
                    Qt::QueuedConnection);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ended = change;
                busy = pending;
            }
            // The window is woken only once the lock is let go: woken while this thread holds
            // it, it would wait for this thread's next turn, which on a busy machine comes late.
            idle.notify_all();
        }
    }

    // The change a record taken out now must outlive, or 0 when no write can be reading it.
    quint64 readingUpTo()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return busy ? serial : 0;
    }

    // Waits until no write as of `change` or earlier is under way or waiting.
    void waitEnded(quint64 change)
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&] { return !busy || ended >= change; });
    }

    // The layout ExportXmlFile gives the tree of the records, written straight from them:
    // building the tree took most of the time of a write.
    static bool write(const QString& path, const std::vector<const QHistoryChunk*>& records,
                      size_t* length = nullptr)
    {
        std::string root;
        if (length)
            root.reserve(*length + *length / 16);
        root += "<" + kRootName.toStdString();
        QXMLElement::AppendAttribute(root, "VERSION", QString::number(kVersion));
        if (records.empty()) {
            root += " />";
        } else {
            root += '>';
            for (const QHistoryChunk* record : records) {
                root += '\n';
                record->AppendHistoryLine(root);
            }
            root += "\n</" + kRootName.toStdString() + '>';
        }
        if (length)
            *length = root.size();
        const bool written = QXMLElement::ExportRootText(path, root);
        if (!written && !path.isEmpty())
            MMLog("[UI] History cannot be saved to %s", QFile::encodeName(path).constData());
        return written;
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return !busy; });
    }
};

// The distinct values of one key, each with the records holding it and the first of them, and
// the non-empty ones in order of first appearance. A value whose last record went leaves a null
// text in its place until the list is next asked for; an addition before other records, or the
// removal of a value's first record while others hold it, may change the order: the list is
// then `stale` and made again from the records when it is asked for.
struct QHistoryManager::ValueList
{
    struct Entry
    {
        int count = 0;
        const IBaseChunk* first = nullptr;
        int place = -1;
    };
    QString key;
    QHistoryChunk::TextField field = nullptr;
    QHash<QString, Entry> entries;
    QStringList ordered;
    int gone = 0;
    bool stale = false;

    void clear()
    {
        entries.clear();
        ordered.clear();
        gone = 0;
        stale = false;
    }
};

QHistoryManager::QHistoryManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QSet<QString>>("QSet<QString>");
    // Saves hand their records over through queued connections from their own threads.
    Sonavex::HistoryInfo::registerMetaType();
    // Category first: it keeps the category set.
    for (const QString& key : {kCategoryKey, QStringLiteral("Artist"), QStringLiteral("Album")}) {
        m_valueLists.emplace_back();
        m_valueLists.back().key = key;
        m_valueLists.back().field = QHistoryChunk::textField(key);
    }
}

QHistoryManager::~QHistoryManager()
{
    // Its owner may be half destroyed already: what the store still does now (the end of a
    // load, the last write) must not call back into it.
    blockSignals(true);
    // A store read in part would write a history with records missing: a load is waited for
    // only when something changed meanwhile, and given up otherwise, the file left as it is.
    bool write = m_bSaveAuto;
    if (m_load && m_saveAfterLoad) {
        finishLoading();
    } else if (m_load) {
        cancelLoad();
        write = false;
    }
    if (m_writer) {
        {
            std::lock_guard<std::mutex> lock(m_writer->mutex);
            m_writer->store = nullptr;
        }
        m_writer->wait();
        m_writer->stop();
    }
    if (write && SaveHistory(m_strSavePath))
        markWritten(m_changes);
    releaseRetired(std::numeric_limits<quint64>::max());
    for (IBaseChunk* record : m_records)
        delete asRecord(record);
}

void QHistoryManager::LoadHistory(const QString& path)
{
    ClearList();
    m_strKeptAside.clear();
    m_saveAfterLoad = false;
    m_loadInsert = 0;
    m_addedWhileLoading.clear();
    auto load = std::make_shared<Load>();
    load->path = path;
    load->prepare = m_prepare;
    load->store = this;
    m_load = load;
    QThreadPool::globalInstance()->start([load] { load->run(); });
}

void QHistoryManager::cancelLoad()
{
    if (!m_load)
        return;
    {
        std::lock_guard<std::mutex> lock(m_load->mutex);
        m_load->cancelled = true;
        m_load->store = nullptr;
    }
    m_load.reset();
    m_addedWhileLoading.clear();
}

void QHistoryManager::finishLoading()
{
    if (!m_load)
        return;
    {
        std::unique_lock<std::mutex> lock(m_load->mutex);
        m_load->ended.wait(lock, [this] { return m_load->done; });
    }
    takeLoaded();
}

void QHistoryManager::takeLoaded()
{
    const std::shared_ptr<Load> load = m_load;
    if (!load)
        return;
    std::vector<QHistoryChunk*> records;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(load->mutex);
        load->woken = false;
        for (auto& batch : load->batches)
            records.insert(records.end(), batch.begin(), batch.end());
        load->batches.clear();
        done = load->done;
    }
    if (!records.empty()) {
        const int first = int(m_loadInsert);
        const int before = m_categories.size();
        m_records.insert(m_records.begin() + std::ptrdiff_t(m_loadInsert), records.begin(), records.end());
        m_loadInsert += records.size();
        for (QHistoryChunk* record : records)
            countValues(record, 1, m_addedWhileLoading.isEmpty());
        if (m_categories.size() != before)
            emit emitCategoryChange(m_categories);
        emit emitHistoryInserted(first, int(records.size()));
    }
    // A slot may have waited for the load and taken in the rest already.
    if (!done || m_load != load)
        return;
    bool read = false;
    bool replace = false;
    bool otherVersion = false;
    std::vector<QHistoryChunk*> replacement;
    {
        std::lock_guard<std::mutex> lock(load->mutex);
        if (load->taken)
            return;
        load->taken = true;
        read = load->read;
        replace = load->replace;
        otherVersion = load->otherVersion;
        replacement = std::move(load->replacement);
        load->replacement.clear();
    }
    if (otherVersion)
        MMLog("[UI] History XML Version > %d", kVersion);
    if (replace || !read) {
        // What was handed over goes, then the whole reading (or nothing) comes in its place, each
        // change told apart: as many records may come back, and whoever shows them must let go of
        // the ones that went before it meets the new ones.
        for (size_t i = 0; i < m_loadInsert; ++i)
            delete asRecord(m_records[i]);
        m_records.erase(m_records.begin(), m_records.begin() + std::ptrdiff_t(m_loadInsert));
        m_loadInsert = 0;
        recomputeCategories();
        emit emitCategoryChange(m_categories);
        emit emitHistoryChange();
        if (!replacement.empty()) {
            m_records.insert(m_records.begin(), replacement.begin(), replacement.end());
            m_loadInsert = replacement.size();
            recomputeCategories();
            emit emitCategoryChange(m_categories);
            emit emitHistoryChange();
        }
        // A slot may have emptied the store, which gives the load up.
        if (m_load != load)
            return;
    }
    endLoad(read);
}

void QHistoryManager::endLoad(bool read)
{
    const QString path = m_load->path;
    m_load.reset();
    m_addedWhileLoading.clear();
    if (read)
        m_strSavePath = path;
    else
        keepUnreadable(path);
    if (m_saveAfterLoad) {
        m_saveAfterLoad = false;
        saveAfterChange();
    }
    emit emitHistoryLoaded(read);
}

void QHistoryManager::keepUnreadable(const QString& path)
{
    // The file becomes the save target only when nothing in it can be lost: it is missing, or
    // it was moved aside first. Otherwise the next save would replace the user's history with
    // an empty one.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        m_strSavePath = path;
    } else if (moveAside(path)) {
        m_strSavePath = path;
        SaveHistory(m_strSavePath);
    }
}

void QHistoryManager::setRecordPreparation(std::function<void(QHistoryChunk*)> prepare)
{
    m_prepare = std::move(prepare);
}

void QHistoryManager::SetWriteInBackground(bool background)
{
    if (!background) {
        waitForWrites();
        if (m_writer)
            m_writer->stop();
        m_writer.reset();
        releaseRetired(std::numeric_limits<quint64>::max());
    } else if (!m_writer) {
        m_writer = std::make_shared<Writer>();
        m_writer->store = this;
        Writer::start(m_writer);
    }
}

void QHistoryManager::waitForWrites()
{
    if (m_writer)
        m_writer->wait();
}

void QHistoryManager::saveAfterChange()
{
    if (!m_bSaveAuto)
        return;
    const quint64 change = ++m_changes;
    if (m_load) {
        m_saveAfterLoad = true;
        return;
    }
    if (!m_writer) {
        if (SaveHistory(m_strSavePath))
            markWritten(change);
        return;
    }
    // The records themselves, not copies: copying them all cost the window a tenth of a second
    // at 100,000 records. The ones taken out meanwhile live on until the write has ended.
    std::vector<const QHistoryChunk*> records;
    records.reserve(m_records.size());
    for (IBaseChunk* record : m_records) {
        if (record)
            records.push_back(asRecord(record));
    }
    m_writer->post(m_strSavePath, std::move(records), change);
}

void QHistoryManager::retire(IBaseChunk* record)
{
    if (!record)
        return;
    const quint64 reading = m_writer ? m_writer->readingUpTo() : 0;
    if (reading == 0)
        delete asRecord(record);
    else
        m_retired.emplace_back(reading, record);
}

void QHistoryManager::handBack()
{
    // The caller may change or delete them at once: no write may still be reading them.
    if (const quint64 reading = m_writer ? m_writer->readingUpTo() : 0)
        m_writer->waitEnded(reading);
}

void QHistoryManager::releaseRetired(quint64 ended)
{
    auto kept = m_retired.begin();
    for (auto& entry : m_retired) {
        if (entry.first <= ended)
            delete asRecord(entry.second);
        else
            *kept++ = entry;
    }
    m_retired.erase(kept, m_retired.end());
}

void QHistoryManager::countValues(const IBaseChunk* record, int step, bool atEnd)
{
    if (!record)
        return;
    if (step > 0)
        ++m_counted;
    else
        --m_counted;
    for (ValueList& list : m_valueLists) {
        const QString& value = static_cast<const QHistoryChunk*>(record)->text(list.field);
        const bool category = &list == &m_valueLists.front();
        auto found = list.entries.find(value);
        if (step > 0) {
            if (found == list.entries.end()) {
                found = list.entries.insert(value, {0, record, -1});
                if (category)
                    m_categories.insert(value);
                if (!value.isEmpty() && atEnd && !list.stale) {
                    found->place = list.ordered.size();
                    list.ordered << value;
                } else if (!value.isEmpty()) {
                    list.stale = true;
                }
            } else if (!atEnd) {
                list.stale = true;
            }
            found->count += step;
        } else if (found != list.entries.end()) {
            found->count += step;
            if (found->count <= 0) {
                if (found->place >= 0 && !list.stale) {
                    list.ordered[found->place] = QString();
                    ++list.gone;
                }
                list.entries.erase(found);
                if (category)
                    m_categories.remove(value);
            } else if (found->first == record) {
                list.stale = true;
            }
        }
    }
}

QHistoryManager::ValueList* QHistoryManager::valueList(const QString& key)
{
    for (ValueList& list : m_valueLists) {
        if (list.key == key)
            return &list;
    }
    return nullptr;
}

void QHistoryManager::settle(ValueList& list)
{
    if (list.stale) {
        // Counted again over the records in their order; the counts stay as they were.
        list.ordered.clear();
        list.gone = 0;
        list.stale = false;
        for (auto entry = list.entries.begin(); entry != list.entries.end(); ++entry)
            entry->place = -1;
        for (IBaseChunk* record : m_records) {
            if (!record)
                continue;
            const QString& value = asRecord(record)->text(list.field);
            auto entry = list.entries.find(value);
            if (entry == list.entries.end() || entry->place >= 0 || value.isEmpty())
                continue;
            entry->first = record;
            entry->place = list.ordered.size();
            list.ordered << value;
        }
    } else if (list.gone > 0) {
        QStringList kept;
        kept.reserve(list.ordered.size() - list.gone);
        for (const QString& value : qAsConst(list.ordered)) {
            if (value.isNull())
                continue;
            list.entries[value].place = kept.size();
            kept << value;
        }
        list.ordered = kept;
        list.gone = 0;
    }
}

void QHistoryManager::whenWritten(std::function<void()> action)
{
    if (!action)
        return;
    if (!m_bSaveAuto || m_written >= m_changes) {
        action();
        return;
    }
    m_afterWrites.emplace_back(m_changes, std::move(action));
}

void QHistoryManager::markWritten(quint64 change)
{
    m_written = std::max(m_written, change);
    std::vector<std::function<void()>> due;
    for (auto it = m_afterWrites.begin(); it != m_afterWrites.end();) {
        if (it->first <= m_written) {
            due.push_back(std::move(it->second));
            it = m_afterWrites.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& action : due)
        action();
}

void QHistoryManager::forgetWhileLoading(IBaseChunk* record)
{
    if (!m_load)
        return;
    m_addedWhileLoading.remove(record);
    m_loadInsert = m_records.size() - size_t(m_addedWhileLoading.size());
}

bool QHistoryManager::ReadHistory(const QString& path, bool rememberPath)
{
    cancelLoad();
    ClearList();
    m_strKeptAside.clear();

    ElementPtr root(QXMLElement::CreateElementByFile(path, BoundedFileReader::kHistoryLimit));
    bool readable = root && root->GetName() == kRootName;
    QXMLElement* version = readable ? root->GetChild(kVersionName) : nullptr;
    readable = readable && version;
    if (readable && version->GetValue().toInt() != kVersion) {
        MMLog("[UI] History XML Version > %d", kVersion);
        readable = false;
    }

    if (!readable) {
        if (rememberPath)
            keepUnreadable(path);
        return false;
    }

    if (rememberPath)
        m_strSavePath = path;
    // Visited in one pass: looking each item up by its index would cost a scan per record.
    const int children = root->GetChildCount();
    m_records.reserve(size_t(children));
    for (int i = 0; i < children; ++i) {
        QXMLElement* child = root->GetChildAt(i);
        if (child && child->GetName() == kItemElement) {
            m_records.push_back(new QHistoryChunk(child, false));
            if (m_prepare)
                m_prepare(asRecord(m_records.back()));
        }
    }
    root.reset();
    recomputeCategories();
    emit emitCategoryChange(m_categories);
    emit emitHistoryChange();
    return true;
}

bool QHistoryManager::moveAside(const QString& path)
{
    const QString target = DamagedFile::keepAside(path);
    if (target.isEmpty()) {
        MMLog("[UI] History file %s stays as it is and the history is not saved", QFile::encodeName(path).constData());
        return false;
    }
    MMLog("[UI] History file cannot be read; it is kept as %s", QFile::encodeName(target).constData());
    m_strKeptAside = target;
    return true;
}

QString QHistoryManager::keptAsidePath() const { return m_strKeptAside; }

bool QHistoryManager::SaveHistory(const QString& path)
{
    // Never from a store read in part.
    finishLoading();
    // An earlier state written later would replace this one.
    waitForWrites();
    std::vector<const QHistoryChunk*> records;
    records.reserve(m_records.size());
    for (IBaseChunk* record : m_records) {
        if (record) {
            asRecord(record)->normalisePaths();
            records.push_back(asRecord(record));
        }
    }
    const bool written = Writer::write(path, records);
    emit emitHistoryWritten(written);
    return written;
}

bool QHistoryManager::AddHistoryItem(QHistoryChunk* item, bool copy)
{
    if (!item)
        return false;
    QHistoryChunk* record = copy ? new QHistoryChunk(item, false) : item;
    if (m_prepare)
        m_prepare(record);
    m_records.push_back(record);
    if (m_load)
        m_addedWhileLoading.insert(m_records.back());
    saveAfterChange();
    countValues(record, 1);
    emit emitCategoryChange(m_categories);
    emit emitHistoryInCrease();
    emit emitHistoryChange();
    return true;
}

void QHistoryManager::addHistoryInfo(Sonavex::HistoryInfo* info)
{
    if (!info)
        return;
    auto* record = new QHistoryChunk(false);
    record->SetValue(QStringLiteral("FilePath"), QNodeValue(info->filePath));
    record->SetValue(QStringLiteral("Title"), QNodeValue(info->title));
    record->SetValue(QStringLiteral("CoverPath"), QNodeValue(info->coverPath));
    record->SetValue(QStringLiteral("Duration"), QNodeValue(static_cast<unsigned long long>(info->duration)));
    record->SetValue(QStringLiteral("CreateTime"), QNodeValue(static_cast<unsigned long long>(info->createTime)));
    record->SetValue(QStringLiteral("Category"), QNodeValue(info->category));
    record->SetValue(QStringLiteral("Data"), QNodeValue(info->data));
    record->SetValue(QStringLiteral("Artist"), QNodeValue(info->artist));
    record->SetValue(QStringLiteral("Album"), QNodeValue(info->album));
    record->SetValue(QStringLiteral("Incomplete"), QNodeValue(info->incomplete));
    delete info;
    AddHistoryItem(record, false);
}

bool QHistoryManager::DeleteHistoryItem(QHistoryChunk* item, bool deleteItem)
{
    if (!item)
        return false;
    const auto found = std::find(m_records.begin(), m_records.end(), static_cast<IBaseChunk*>(item));
    if (found == m_records.end())
        return false;
    const int categoriesBefore = m_categories.size();
    const int index = int(found - m_records.begin());
    m_records.erase(found);
    forgetWhileLoading(item);
    countValues(item, -1);
    emit emitHistoryRangeRemoved(index, {item});
    if (deleteItem)
        retire(item);
    else
        handBack();
    afterRemoval(categoriesBefore);
    return true;
}

int QHistoryManager::DeleteHistoryItems(const QList<QHistoryChunk*>& items, bool deleteItems)
{
    QSet<IBaseChunk*> doomed;
    doomed.reserve(items.size());
    for (QHistoryChunk* item : items) {
        if (item)
            doomed.insert(item);
    }
    if (doomed.isEmpty())
        return 0;
    // Each pointer leaves once, at its first entry, as a removal by pointer would take it; the
    // places that go, as ranges of (first, count).
    QSet<IBaseChunk*> removed;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < m_records.size(); ++i) {
        IBaseChunk* record = m_records[i];
        if (!doomed.contains(record) || removed.contains(record))
            continue;
        removed.insert(record);
        if (!ranges.empty() && ranges.back().first + ranges.back().second == i)
            ++ranges.back().second;
        else
            ranges.emplace_back(i, 1);
    }
    if (removed.isEmpty())
        return 0;
    const int categoriesBefore = m_categories.size();
    if (ranges.size() <= kToldRanges) {
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            const auto first = m_records.begin() + std::ptrdiff_t(range->first);
            const auto last = first + std::ptrdiff_t(range->second);
            const std::vector<IBaseChunk*> records(first, last);
            m_records.erase(first, last);
            for (IBaseChunk* record : records) {
                forgetWhileLoading(record);
                countValues(record, -1);
            }
            emit emitHistoryRangeRemoved(int(range->first), records);
        }
    } else {
        size_t out = 0;
        size_t next = 0;
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (next < ranges.size() && i >= ranges[next].first) {
                if (i + 1 == ranges[next].first + ranges[next].second)
                    ++next;
                continue;
            }
            m_records[out++] = m_records[i];
        }
        m_records.resize(out);
        for (IBaseChunk* record : removed) {
            forgetWhileLoading(record);
            countValues(record, -1);
        }
    }
    for (IBaseChunk* record : removed) {
        if (deleteItems)
            retire(record);
    }
    if (!deleteItems)
        handBack();
    afterRemoval(categoriesBefore);
    return removed.size();
}

bool QHistoryManager::DeleteHistoryItemAt(int index)
{
    if (!IsValid(index))
        return false;
    IBaseChunk* record = m_records[size_t(index)];
    m_records.erase(m_records.begin() + index);
    forgetWhileLoading(record);
    if (!record)
        return true;
    const int categoriesBefore = m_categories.size();
    countValues(record, -1);
    emit emitHistoryRangeRemoved(index, {record});
    retire(record);
    afterRemoval(categoriesBefore);
    return true;
}

void QHistoryManager::afterRemoval(int categoriesBefore)
{
    if (m_categories.size() != categoriesBefore)
        emit emitCategoryChange(m_categories);
    saveAfterChange();
    emit emitHistoryChange();
}

void QHistoryManager::ClearList()
{
    // Emptied on purpose: what a load would still bring is not wanted.
    cancelLoad();
    for (IBaseChunk* record : m_records)
        retire(record);
    m_records.clear();
    m_categories.clear();
    m_counted = 0;
    for (ValueList& list : m_valueLists)
        list.clear();
    emit emitHistoryChange();
    emit emitCategoryChange(m_categories);
}

void QHistoryManager::DeleteHistory()
{
    // Everything goes, the records not read yet too.
    finishLoading();
    ClearList();
    saveAfterChange();
    emit emitHistoryChange();
}

void QHistoryManager::GetHistoryCategory(QSet<QString>& categories) const
{
    categories.clear();
    for (IBaseChunk* record : m_records) {
        if (record)
            categories.insert(asRecord(record)->Value(QStringLiteral("Category")).toQString());
    }
}

void QHistoryManager::countAnew()
{
    // Records put into the sequence from outside the store were not counted.
    if (m_counted != m_records.size())
        recomputeCategories();
}

QStringList QHistoryManager::GetHistoryValues(const QString& key)
{
    countAnew();
    if (ValueList* list = valueList(key)) {
        settle(*list);
        return list->ordered;
    }
    QStringList values;
    QSet<QString> seen;
    const QHistoryChunk::TextField field = QHistoryChunk::textField(key);
    for (IBaseChunk* record : m_records) {
        if (!record)
            continue;
        const QString value = field ? asRecord(record)->text(field) : asRecord(record)->Value(key).toQString();
        if (!value.isEmpty() && !seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    }
    return values;
}

const QHistoryChunk* QHistoryManager::firstRecordWith(const QString& key, const QString& value)
{
    countAnew();
    ValueList* list = valueList(key);
    if (!list)
        return nullptr;
    settle(*list);
    const auto found = list->entries.constFind(value);
    return found == list->entries.constEnd() ? nullptr : static_cast<const QHistoryChunk*>(found->first);
}

void QHistoryManager::recomputeCategories()
{
    m_counted = 0;
    m_categories.clear();
    for (ValueList& list : m_valueLists)
        list.clear();
    for (IBaseChunk* record : m_records)
        countValues(record, 1);
}

bool QHistoryManager::haveCategory(QString text)
{
    // The categories are kept as records come and go; a walk over every record would also
    // throw away the kept order of every value list.
    countAnew();
    return m_categories.contains(text.trimmed());
}

void QHistoryManager::SetSavePath(const QString& path) { m_strSavePath = path; }
void QHistoryManager::SetSaveAuto(bool save) { m_bSaveAuto = save; }
int QHistoryManager::GetItemCount() const { return int(m_records.size()); }

QHistoryChunk* QHistoryManager::GetItemAt(int index) const
{
    return IsValid(index) ? asRecord(m_records[size_t(index)]) : nullptr;
}

bool QHistoryManager::IsValid(int index) const { return index >= 0 && index < GetItemCount(); }
std::vector<IBaseChunk*>* QHistoryManager::GetHistoryDatas() { return &m_records; }
