#include "app/SaveJournal.h"

#include "capture/utils/QACUtils.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/AtomicFileWriter.h"
#include "platform/files/BoundedFileReader.h"
#include "foundation/platform/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden, and never a name the program would give a recording.
const QString kSaveMark = QStringLiteral(".sonavex-save-");

// Copy threads and the GUI thread both change the journal.
QMutex& saveJournalLock()
{
    static QMutex lock;
    return lock;
}

QJsonObject entryToJson(const SaveJournal::Entry& entry)
{
    return QJsonObject{{QStringLiteral("temporary"), entry.temporary}, {QStringLiteral("target"), entry.target},
                       {QStringLiteral("title"), entry.title},         {QStringLiteral("artist"), entry.artist},
                       {QStringLiteral("album"), entry.album},         {QStringLiteral("category"), entry.category},
                       {QStringLiteral("data"), entry.data}};
}

SaveJournal::Entry entryFromJson(const QJsonObject& object)
{
    SaveJournal::Entry entry;
    entry.temporary = object.value(QStringLiteral("temporary")).toString();
    entry.target = object.value(QStringLiteral("target")).toString();
    entry.title = object.value(QStringLiteral("title")).toString();
    entry.artist = object.value(QStringLiteral("artist")).toString();
    entry.album = object.value(QStringLiteral("album")).toString();
    entry.category = object.value(QStringLiteral("category")).toString();
    entry.data = object.value(QStringLiteral("data")).toString();
    return entry;
}

QList<SaveJournal::Entry> readSaveJournal()
{
    QList<SaveJournal::Entry> entries;
    const QString path = SaveJournal::journalPath();
    QByteArray text;
    const BoundedFileReader::Result read = BoundedFileReader::read(path, BoundedFileReader::kDefaultLimit, &text);
    if (read == BoundedFileReader::Result::Missing)
        return entries;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!document.isArray()) {
        MMLog("[SaveJournal] %s does not read; kept aside", path.toUtf8().constData());
        DamagedFile::keepAside(path);
        return entries;
    }
    for (const QJsonValue& value : document.array()) {
        const SaveJournal::Entry entry = entryFromJson(value.toObject());
        if (!entry.temporary.isEmpty())
            entries.append(entry);
    }
    return entries;
}

// "<file>: <the file system's reason>", as the user reads it.
QString fileError(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeSaveJournal(const QList<SaveJournal::Entry>& entries, QString* why = nullptr)
{
    const QString path = SaveJournal::journalPath();
    if (entries.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    QJsonArray array;
    for (const SaveJournal::Entry& entry : entries)
        array.append(entryToJson(entry));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (AtomicFileWriter::write(path, QJsonDocument(array).toJson(QJsonDocument::Compact), &error))
        return true;
    MMLog("[SaveJournal] %s not written: %s", path.toUtf8().constData(), error.toUtf8().constData());
    if (why) {
        // The writer says which step failed ("write: ..."); the user is told the reason alone.
        const int colon = error.indexOf(QLatin1String(": "));
        *why = fileError(path, colon >= 0 ? error.mid(colon + 2) : error);
    }
    return false;
}

void dropSaveEntry(const QString& temporary)
{
    QList<SaveJournal::Entry> entries = readSaveJournal();
    const int before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const SaveJournal::Entry& e) { return e.temporary == temporary; }),
                  entries.end());
    if (entries.size() != before)
        writeSaveJournal(entries);
}

// Only a plain file of our own naming is ever removed: the journal is a file a user could edit.
bool removeOurTemporary(const QString& path, const QString& mark = kSaveMark)
{
    if (!QFileInfo(path).fileName().startsWith(mark))
        return false;
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlink(name.constData()) == 0;
}

// Files named after a temporary one (".<temporary name>…", as the tag writer stages its copies)
// were made from it and go with it.
void removeDerivedFiles(const QString& temporary)
{
    const QFileInfo info(temporary);
    if (!info.fileName().startsWith(kSaveMark))
        return;
    QDir folder = info.absoluteDir();
    const QString prefix = QLatin1Char('.') + info.fileName();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(prefix))
            removeOurTemporary(folder.filePath(name), prefix);
    }
}

// The name is free only while nothing at all is there, a dangling link included.
bool nameTaken(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Renames without ever replacing: EEXIST when the target is taken.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the flag: a hard link fails on a taken name as well.
    if (::link(from.constData(), to.constData()) == 0)
        return ::unlink(from.constData()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    if (nameTaken(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

QString SaveJournal::journalPath()
{
    return QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/SavesInProgress.json");
}

bool SaveJournal::begin(Entry& entry, QString* error)
{
    const QFileInfo target(entry.target);
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    QMutexLocker lock(&saveJournalLock());
    QList<Entry> entries = readSaveJournal();
    for (int attempt = 0; attempt < 20; ++attempt) {
        entry.temporary = target.absolutePath() + QLatin1Char('/') + kSaveMark
            + QString::number(QRandomGenerator::global()->generate(), 16) + suffix;
        // Journaled before the file exists, so that no kill can leave one the journal does not know.
        entries.append(entry);
        if (!writeSaveJournal(entries, error))
            break;
        const int fd = ::open(QFile::encodeName(entry.temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        const int code = errno;
        entries.removeLast();
        if (code != EEXIST) {
            MMLog("[SaveJournal] cannot create %s: %s", entry.temporary.toUtf8().constData(), std::strerror(code));
            if (error)
                *error = fileError(entry.target, systemError(code));
            break;
        }
    }
    writeSaveJournal(entries);
    entry.temporary.clear();
    return false;
}

bool SaveJournal::commit(const QString& temporary, QString* target, QString* error)
{
    const QByteArray from = QFile::encodeName(temporary);
    // Whole on the disk before its name says it is saved.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        MMLog("[SaveJournal] %s cannot be flushed", temporary.toUtf8().constData());
        if (error)
            *error = fileError(*target, systemError(code));
        return false;
    }
    ::close(fd);

    QMutexLocker lock(&saveJournalLock());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int code = renameNoReplace(from, QFile::encodeName(*target));
        if (code == 0)
            return true;
        if (code != EEXIST) {
            MMLog("[SaveJournal] %s not renamed to %s: %s", temporary.toUtf8().constData(),
                  target->toUtf8().constData(), std::strerror(code));
            if (error)
                *error = fileError(*target, systemError(code));
            return false;
        }
        // Another file took the name while this one was written.
        *target = QACUtils::getValidFileName(*target);
        QList<Entry> entries = readSaveJournal();
        for (Entry& entry : entries) {
            if (entry.temporary == temporary)
                entry.target = *target;
        }
        if (!writeSaveJournal(entries, error))
            return false;
    }
    if (error)
        *error = fileError(*target, systemError(EEXIST));
    return false;
}

void SaveJournal::abandon(const QString& temporary)
{
    if (temporary.isEmpty())
        return;
    QMutexLocker lock(&saveJournalLock());
    removeOurTemporary(temporary);
    dropSaveEntry(temporary);
}

namespace {

// Apart from the journal's own lock: a gate may drop an entry on another thread at any time.
QMutex& finishGateLock()
{
    static QMutex lock;
    return lock;
}

SaveJournal::FinishGate& finishGate()
{
    static SaveJournal::FinishGate gate;
    return gate;
}

} // namespace

void SaveJournal::setFinishGate(FinishGate gate)
{
    QMutexLocker lock(&finishGateLock());
    finishGate() = std::move(gate);
}

void SaveJournal::finish(const QString& temporary)
{
    if (temporary.isEmpty())
        return;
    const auto drop = [temporary] {
        QMutexLocker lock(&saveJournalLock());
        dropSaveEntry(temporary);
    };
    {
        // Held while the gate is called, so that it is never called once it was taken away.
        QMutexLocker lock(&finishGateLock());
        if (finishGate()) {
            finishGate()(drop);
            return;
        }
    }
    drop();
}

QList<SaveJournal::Entry> SaveJournal::recover()
{
    QMutexLocker lock(&saveJournalLock());
    const QList<Entry> entries = readSaveJournal();
    QList<Entry> whole;
    for (const Entry& entry : entries) {
        removeDerivedFiles(entry.temporary);
        // The rename takes the temporary name away as it gives the target: while the
        // temporary file is there, the target is not ours.
        if (QFileInfo(entry.temporary).isFile() || QFileInfo(entry.temporary).isSymLink()) {
            if (removeOurTemporary(entry.temporary))
                MMLog("[SaveJournal] removed the unfinished %s", entry.temporary.toUtf8().constData());
            continue;
        }
        if (QFileInfo(entry.target).isFile())
            whole.append(entry);
    }
    if (whole.size() != entries.size())
        writeSaveJournal(whole);
    return whole;
}
