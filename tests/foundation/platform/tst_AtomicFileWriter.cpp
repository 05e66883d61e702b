#include "foundation/platform/AtomicFileWriter.h"
#include "foundation/platform/MMComUtils.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/xml/QXMLElement.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <QMutex>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Saver { Writer, XmlElement, DomDocument, CreateFile };

// Larger than the room left, smaller than a stream's buffer: the failure only shows when the
// buffer is flushed at the end.
QByteArray largeText()
{
    return QByteArray("x").repeated(8 * 1024);
}

bool saveWith(Saver saver, const QString& path)
{
    const QString text = QString::fromLatin1(largeText());
    switch (saver) {
    case Saver::Writer:
        return AtomicFileWriter::write(path, largeText());
    case Saver::XmlElement: {
        QXMLElement* root = QXMLElement::CreateElementByName(QStringLiteral("History"));
        root->AddChild(QStringLiteral("Title"), QNodeValue(text));
        const bool written = root->ExportXmlFile(path);
        QXMLElement::ReleaseElement(root);
        return written;
    }
    case Saver::DomDocument: {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Settings"));
        root.setAttribute(QStringLiteral("value"), text);
        document.appendChild(root);
        return QRNProjectSetting::SaveXml(path, document);
    }
    case Saver::CreateFile:
        return MMComUtils::creatFile(path, largeText(), {});
    }
    return false;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void addSavers()
{
    QTest::addColumn<Saver>("saver");
    QTest::newRow("writer") << Saver::Writer;
    QTest::newRow("xml element") << Saver::XmlElement;
    QTest::newRow("dom document") << Saver::DomDocument;
    QTest::newRow("create file") << Saver::CreateFile;
}

const QByteArray kOriginal = "<History><Item title=\"kept\"/></History>\n";

// A tmpfs of its own, unmounted however the test ends.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    SmallDisk()
    {
        if (::geteuid() == 0 && dir.isValid())
            mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
};

// The settings are written from exit handlers, after main has returned: the writer must still
// work then. A failure ends the process with status 3; a crash, with its signal.
struct WriteAtExit
{
    QString path;
    ~WriteAtExit()
    {
        if (!AtomicFileWriter::write(path, "written at exit\n"))
            std::_Exit(3);
        QFile::remove(path);
    }
};

} // namespace

Q_DECLARE_METATYPE(Saver)

class TestAtomicFileWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDiskKeepsTheOriginal_data() { addSavers(); }
    void fullDiskKeepsTheOriginal();
    void failedWriteKeepsTheOriginal_data() { addSavers(); }
    void failedWriteKeepsTheOriginal();
    void replacesContentKeepingModeAndLink();
    void newFileFollowsTheUmask();
    void refusesWhatCannotBeReplaced();
    void leftoversOfKilledWritesGo();
    void cleanupsSpareWritesUnderWay_data();
    void cleanupsSpareWritesUnderWay();
};

void TestAtomicFileWriter::initTestCase()
{
    // Made before the writer's first use, so it goes after anything that use made.
    static WriteAtExit late{QDir::temp().filePath(QStringLiteral("tst_AtomicFileWriter-%1").arg(QCoreApplication::applicationPid()))};
}

void TestAtomicFileWriter::fullDiskKeepsTheOriginal()
{
    QFETCH(Saver, saver);
    SmallDisk disk;
    if (!disk.mounted)
        QSKIP("mounting a small tmpfs needs root");
    const QString path = disk.dir.filePath(QStringLiteral("History.xml"));
    QVERIFY(AtomicFileWriter::write(path, kOriginal));

    // Fill what is left, to the last byte.
    QFile filler(disk.dir.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    filler.close();

    QVERIFY(!saveWith(saver, path));
    QCOMPARE(readAll(path), kOriginal);
    QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("filler"), QStringLiteral("History.xml")}));

    // Once there is room again the same save goes through.
    QVERIFY(QFile::remove(filler.fileName()));
    QVERIFY(saveWith(saver, path));
    QVERIFY(readAll(path).contains(largeText()));
}

void TestAtomicFileWriter::failedWriteKeepsTheOriginal()
{
    QFETCH(Saver, saver);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("AppList.xml"));
    QVERIFY(AtomicFileWriter::write(path, kOriginal));

    // A file-size limit makes every write past it fail, as a full disk does.
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved_ok = saveWith(saver, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved_ok);
    QCOMPARE(readAll(path), kOriginal);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("AppList.xml")));
}

void TestAtomicFileWriter::replacesContentKeepingModeAndLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.xml"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    QVERIFY(AtomicFileWriter::write(real, "old"));
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QVERIFY(QFile::link(real, link));

    QVERIFY(AtomicFileWriter::write(link, "new content"));
    QCOMPARE(readAll(real), QByteArray("new content"));
    QVERIFY(QFileInfo(link).isSymLink());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);

    // An empty content is a content too.
    QVERIFY(AtomicFileWriter::write(real, QByteArray()));
    QCOMPARE(QFileInfo(real).size(), 0);
}

void TestAtomicFileWriter::newFileFollowsTheUmask()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const mode_t previous = ::umask(027);
    const bool written = AtomicFileWriter::write(dir.filePath(QStringLiteral("new.xml")), "x");
    ::umask(previous);
    QVERIFY(written);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("new.xml"))).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);
}

void TestAtomicFileWriter::refusesWhatCannotBeReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QVERIFY(!AtomicFileWriter::write(QString(), "x", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!AtomicFileWriter::write(dir.path(), "x", &error));
    QVERIFY(QFileInfo(dir.path()).isDir());
    QVERIFY(!AtomicFileWriter::write(dir.filePath(QStringLiteral("missing/file.xml")), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // A FIFO in the file's place, or a link to one, is neither replaced nor opened (which
    // would wait for a reader), and nothing is made beside what the link names.
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(fifo, link));
    for (const QString& path : {fifo, link}) {
        error.clear();
        QVERIFY(!AtomicFileWriter::write(path, "x", &error));
        QVERIFY(!error.isEmpty());
    }
    struct stat status;
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({QStringLiteral("fifo.xml"), QStringLiteral("link.xml")}));
}

// A write killed before its rename leaves "<name>.tmp-<hex>" beside its file. The next write of
// that file removes such files, and the sweep at start those of every file of the folder; no
// other file goes, nor a link of that name (nor what it names), nor a folder.
void TestAtomicFileWriter::leftoversOfKilledWritesGo()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(dir.isValid() && elsewhere.isValid());
    const QString path = dir.filePath(QStringLiteral("ProjectDatas.xml"));
    QVERIFY(AtomicFileWriter::write(path, kOriginal));
    const QString named = elsewhere.filePath(QStringLiteral("named.xml"));
    QVERIFY(AtomicFileWriter::write(named, "named by a link"));
    const auto plant = [&](const QString& name) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("part") == 4);
    };
    plant(QStringLiteral("ProjectDatas.xml.tmp-1a2b3c4d"));
    plant(QStringLiteral("ProjectDatas.xml.tmp-0"));
    QStringList kept{QStringLiteral("History.xml"),
                           QStringLiteral("ProjectDatas.xml"),
                           QStringLiteral("ProjectDatas.xml.tmp-123456789"),
                           QStringLiteral("ProjectDatas.xml.tmp-ABC"),
                           QStringLiteral("ProjectDatas.xml.tmp-folder"),
                           QStringLiteral("ProjectDatas.xml.tmp-fe"),
                           QStringLiteral("ProjectDatas.xml.tmp-link"),
                           QStringLiteral("ProjectDatas.xml.tmp-x1"),
                           QStringLiteral("ProjectDatas.xml.tmp-"),
                           QStringLiteral("ProjectDatas.xml.tmp-ff")};
    kept.sort();
    const auto entries = [&dir] {
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    plant(QStringLiteral("History.xml"));
    plant(QStringLiteral("History.xml.tmp-77"));
    for (const QString& name : {QStringLiteral("ProjectDatas.xml.tmp-123456789"), QStringLiteral("ProjectDatas.xml.tmp-ABC"),
                                QStringLiteral("ProjectDatas.xml.tmp-x1"), QStringLiteral("ProjectDatas.xml.tmp-"),
                                QStringLiteral("xProjectDatas.xml.tmp-1")})
        plant(name);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ProjectDatas.xml.tmp-fe")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ProjectDatas.xml.tmp-folder")));
    QVERIFY(QFile::link(named, dir.filePath(QStringLiteral("ProjectDatas.xml.tmp-ff"))));
    QVERIFY(QFile::link(named, dir.filePath(QStringLiteral("ProjectDatas.xml.tmp-link"))));

    QVERIFY(AtomicFileWriter::write(path, "next"));
    QStringList expected = kept;
    // Those of other files wait for their own writes, or for the start.
    expected << QStringLiteral("History.xml.tmp-77") << QStringLiteral("xProjectDatas.xml.tmp-1");
    expected.sort();
    QCOMPARE(entries(), expected);
    QCOMPARE(readAll(path), QByteArray("next"));
    QCOMPARE(readAll(named), QByteArray("named by a link"));

    AtomicFileWriter::removeLeftovers(dir.path());
    QCOMPARE(entries(), kept);
    QCOMPARE(readAll(named), QByteArray("named by a link"));
}

void TestAtomicFileWriter::cleanupsSpareWritesUnderWay_data()
{
    QTest::addColumn<QString>("spelling");       // of the folder, after its path, for the sweep
    QTest::addColumn<QString>("secondSpelling"); // the same for the second writer
    QTest::newRow("folder as the writes name it") << QString() << QString();
    QTest::newRow("sweep over the folder with a trailing separator") << QStringLiteral("/") << QString();
    QTest::newRow("sweep over the folder with a dot step") << QStringLiteral("/.") << QString();
    QTest::newRow("second writer names the folder with a dot step") << QString() << QStringLiteral("/.");
}

// Two threads write one file while the sweep at start runs over its folder again and again: each
// write's own cleanup and the sweep remove leftovers, never the temporary file of a write under
// way, so every write succeeds and the file holds one of the last two contents, whole.
void TestAtomicFileWriter::cleanupsSpareWritesUnderWay()
{
    QFETCH(QString, spelling);
    QFETCH(QString, secondSpelling);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("History.xml"));
    const QString paths[] = {path, dir.path() + secondSpelling + QStringLiteral("/History.xml")};
    constexpr int kWrites = 60;
    const auto content = [](int writer, int write) {
        return QByteArray::number(writer) + '.' + QByteArray::number(write) + ' ' + QByteArray(32 * 1024, char('a' + writer));
    };
    std::atomic<int> writersLeft{2};
    QStringList failures;
    QMutex failuresLock;
    std::atomic<int> sweeps{0};
    std::unique_ptr<QThread> sweeper(QThread::create([&] {
        while (writersLeft > 0) {
            AtomicFileWriter::removeLeftovers(dir.path() + spelling);
            ++sweeps;
        }
    }));
    std::vector<std::unique_ptr<QThread>> writers;
    for (int writer = 0; writer < 2; ++writer) {
        writers.emplace_back(QThread::create([&, writer] {
            for (int write = 0; write < kWrites; ++write) {
                QString error;
                if (!AtomicFileWriter::write(paths[writer], content(writer, write), &error)) {
                    QMutexLocker lock(&failuresLock);
                    failures << QStringLiteral("writer %1, write %2: %3").arg(writer).arg(write).arg(error);
                }
            }
            --writersLeft;
        }));
    }
    sweeper->start();
    for (auto& thread : writers)
        thread->start();
    for (auto& thread : writers)
        QVERIFY(thread->wait(600000));
    QVERIFY(sweeper->wait(60000));

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(sweeps > 0);
    const QByteArray last = readAll(path);
    QVERIFY2(last == content(0, kWrites - 1) || last == content(1, kWrites - 1), last.left(16).constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("History.xml")});
}

QTEST_GUILESS_MAIN(TestAtomicFileWriter)
#include "tst_AtomicFileWriter.moc"
