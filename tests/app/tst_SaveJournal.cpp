// Saves under a temporary name and their journal: what an earlier, killed run left is cleared
// or handed back at the next start, and a rename never replaces a file.
#include "FileCallLog.h"
#include "app/SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SaveJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recoverAfterKill();
    void journalNamingUserFiles();
    void damagedJournalKeptAside();
    void commitNeverReplaces();
    void commitFlushesBeforeTheName();

private:
    SaveJournal::Entry begun(const QString& name);

    QTemporaryDir m_out;
};

void tst_SaveJournal::init()
{
    QVERIFY(m_out.isValid());
    QFile::remove(SaveJournal::journalPath());
}

void tst_SaveJournal::cleanup()
{
    QFile::remove(SaveJournal::journalPath());
    for (const QString& name : QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_out.filePath(name));
    const QString folder = QFileInfo(SaveJournal::journalPath()).absolutePath();
    for (const QString& name : QDir(folder).entryList({"SavesInProgress.json.bak*"}, QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
}

SaveJournal::Entry tst_SaveJournal::begun(const QString& name)
{
    SaveJournal::Entry entry;
    entry.target = m_out.filePath(name);
    entry.title = name + " title";
    entry.artist = "Artist";
    entry.album = "Album";
    entry.category = "Player";
    entry.data = "/icons/player.png";
    return SaveJournal::begin(entry) ? entry : SaveJournal::Entry();
}

// Killed saves in each of their steps: written halfway, renamed but not yet recorded, and one
// whose files the user removed since.
void tst_SaveJournal::recoverAfterKill()
{
    const SaveJournal::Entry half = begun("Half.mp3");
    const SaveJournal::Entry whole = begun("Whole.mp3");
    const SaveJournal::Entry gone = begun("Gone.mp3");
    QVERIFY(!half.temporary.isEmpty() && !whole.temporary.isEmpty() && !gone.temporary.isEmpty());
    // Temporary names are hidden, beside their targets, and keep the suffix the muxer goes by.
    QCOMPARE(QFileInfo(half.temporary).absolutePath(), m_out.path());
    QVERIFY(QFileInfo(half.temporary).fileName().startsWith('.'));
    QCOMPARE(QFileInfo(half.temporary).suffix(), QString("mp3"));
    QVERIFY(QFileInfo(half.temporary).isFile());

    QVERIFY(writeFile(half.temporary, "part of a recording"));
    // The tag writer's copy of it, staged when the kill came.
    QVERIFY(writeFile(m_out.filePath('.' + QFileInfo(half.temporary).fileName() + ".sonavex-a1b2c3"), "tags"));
    QVERIFY(writeFile(whole.temporary, "a whole recording"));
    QString target = whole.target;
    QVERIFY(SaveJournal::commit(whole.temporary, &target));
    QCOMPARE(target, whole.target);
    QVERIFY(QFile::remove(gone.temporary));

    const QList<SaveJournal::Entry> recovered = SaveJournal::recover();
    QCOMPARE(recovered.size(), 1);
    const SaveJournal::Entry& entry = recovered.first();
    QCOMPARE(entry.target, whole.target);
    QCOMPARE(entry.temporary, whole.temporary);
    QCOMPARE(entry.title, QString("Whole.mp3 title"));
    QCOMPARE(entry.artist, QString("Artist"));
    QCOMPARE(entry.album, QString("Album"));
    QCOMPARE(entry.category, QString("Player"));
    QCOMPARE(entry.data, QString("/icons/player.png"));
    QCOMPARE(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Whole.mp3"});
    QCOMPARE(readFile(whole.target), QByteArray("a whole recording"));

    // Handed back until its record is stored, even to a second start; with a gate, until the
    // gate lets the entry go.
    QCOMPARE(SaveJournal::recover().size(), 1);
    std::function<void()> drop;
    SaveJournal::setFinishGate([&drop](std::function<void()> later) { drop = later; });
    SaveJournal::finish(whole.temporary);
    SaveJournal::setFinishGate({});
    QCOMPARE(SaveJournal::recover().size(), 1);
    QVERIFY(drop);
    drop();
    QVERIFY(SaveJournal::recover().isEmpty());
    QVERIFY(!QFileInfo::exists(SaveJournal::journalPath()));
}

// The journal is a file in the user's folder: one that names the user's own files as temporary
// makes the start remove nothing of them.
void tst_SaveJournal::journalNamingUserFiles()
{
    const QString notes = m_out.filePath("notes.txt");
    const QString link = m_out.filePath(".sonavex-save-1.mp3");
    QVERIFY(writeFile(notes, "mine"));
    QVERIFY(QFile::link(notes, link));
    QJsonArray entries;
    entries.append(QJsonObject{{"temporary", notes}, {"target", m_out.filePath("a.mp3")}});
    entries.append(QJsonObject{{"temporary", link}, {"target", m_out.filePath("b.mp3")}});
    QVERIFY(QDir().mkpath(QFileInfo(SaveJournal::journalPath()).absolutePath()));
    QVERIFY(writeFile(SaveJournal::journalPath(), QJsonDocument(entries).toJson()));

    QVERIFY(SaveJournal::recover().isEmpty());
    QCOMPARE(readFile(notes), QByteArray("mine"));
    QVERIFY(QFileInfo(link).isSymLink());
}

void tst_SaveJournal::damagedJournalKeptAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(SaveJournal::journalPath()).absolutePath()));
    QVERIFY(writeFile(SaveJournal::journalPath(), "[{\"temporary\": \"/x/.sonavex-save-"));
    QVERIFY(SaveJournal::recover().isEmpty());
    QCOMPARE(readFile(SaveJournal::journalPath() + ".bak"), QByteArray("[{\"temporary\": \"/x/.sonavex-save-"));
    // Saving goes on with a new journal.
    const SaveJournal::Entry entry = begun("Next.mp3");
    QVERIFY(!entry.temporary.isEmpty());
    SaveJournal::abandon(entry.temporary);
    QVERIFY(!QFileInfo::exists(entry.temporary));
    QVERIFY(!QFileInfo::exists(SaveJournal::journalPath()));
}

// A file that took the name while the recording was written stays as it was; the recording
// gets the next free name, and the journal follows it.
void tst_SaveJournal::commitNeverReplaces()
{
    const SaveJournal::Entry entry = begun("Song.mp3");
    QVERIFY(!entry.temporary.isEmpty());
    QVERIFY(writeFile(entry.target, "the user's own"));
    QVERIFY(writeFile(entry.temporary, "the recording"));
    QString target = entry.target;
    QVERIFY(SaveJournal::commit(entry.temporary, &target));
    QCOMPARE(target, m_out.filePath("Song(1).mp3"));
    QCOMPARE(readFile(entry.target), QByteArray("the user's own"));
    QCOMPARE(readFile(target), QByteArray("the recording"));
    QVERIFY(!QFileInfo::exists(entry.temporary));
    const QList<SaveJournal::Entry> recovered = SaveJournal::recover();
    QCOMPARE(recovered.size(), 1);
    QCOMPARE(recovered.first().target, target);
}

// A power cut may lose what the disk has not yet taken: the recording's bytes are flushed before
// its final name is given, so that name never stands for a file the cut emptied.
void tst_SaveJournal::commitFlushesBeforeTheName()
{
    const SaveJournal::Entry entry = begun("Song.mp3");
    QVERIFY(!entry.temporary.isEmpty());
    QVERIFY(writeFile(entry.temporary, QByteArray(64 * 1024, 'r')));
    QString target = entry.target;
    FileCallLog::watch(m_out.path());
    const bool committed = SaveJournal::commit(entry.temporary, &target);
    const QStringList calls = FileCallLog::stop();
    QVERIFY(committed);
    QCOMPARE(target, entry.target);

    const QString flush = "flush " + entry.temporary;
    const QString rename = "rename " + entry.temporary + ' ' + target;
    const QString link = "link " + entry.temporary + ' ' + target;
    const int flushed = calls.indexOf(flush);
    int named = 0;
    while (named < calls.size() && calls.at(named) != rename && calls.at(named) != link)
        ++named;
    QVERIFY2(named < calls.size(), qPrintable(calls.join(" | ")));
    QVERIFY2(flushed >= 0 && flushed < named, qPrintable(calls.join(" | ")));
    QCOMPARE(readFile(target), QByteArray(64 * 1024, 'r'));
}

QTEST_GUILESS_MAIN(tst_SaveJournal)
#include "tst_SaveJournal.moc"
