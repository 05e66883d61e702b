// Every per-user file the program reads at start and writes back at exit: a file that does not
// read is kept aside, byte for byte, before the program writes its own content there.

#include "capture/targets/QAppList.h"
#include "capture/targets/QAppItem.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/PresetFixture.h"
#include "history/QHistoryManager.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// One start and exit of the part of the program that owns the file.
void startAndExit(const QString& kind, const QString& folder)
{
    if (kind == "AppList.xml") {
        QVector<QAppItem> items;
        QAppList().read(folder + "/AppList.xml", items);
        QAppList().save(folder + "/AppList.xml", items);
    } else if (kind == "History.xml") {
        QHistoryManager history;
        history.SetSaveAuto(true);
        history.ReadHistory(folder + "/History.xml", true);
    } else if (kind == "ProjectDatas.xml") {
        QBaseCommonAppConfigure settings;
        settings.setAppPath(folder + "/ProjectDatas.xml");
        settings.loadValues();
        settings.saveValues();
    } else {
        const QString catalogue = folder + "/FormatConfig.xml";
        if (!QFileInfo::exists(catalogue))
            writeBytes(catalogue, fixtureCatalogue());
        QRNFormatManager formats(nullptr, QRNFormatManager::FormatFilters(20), catalogue,
                                 folder + "/FormatCostom.xml", folder + "/FormatRecent.xml",
                                 folder + "/FormatCurrent.xml");
        formats.setInitCurrentFormat("Audio", "MP3", "Same as source");
    }
}

} // namespace

class tst_DamagedUserFiles : public QObject
{
    Q_OBJECT

private slots:
    void keptAsideBeforeOverwritten_data();
    void keptAsideBeforeOverwritten();
    void readableFilesStayWhereTheyAre_data();
    void readableFilesStayWhereTheyAre();
    void otherShapesKeptAside_data();
    void otherShapesKeptAside();
};

void tst_DamagedUserFiles::keptAsideBeforeOverwritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("damaged");
    const QList<QPair<const char*, QByteArray>> variants = {
        {"empty", QByteArray()},
        {"truncated", "<?xml version=\"1.0\"?>\n<AppList><Item><appPath>/opt/Player.app</appPath><appN"},
        {"binary", QByteArray("\x00\xff\xfe\x01<\x02", 6).repeated(20)},
        {"unclosed tag", "<root><Custom><CustomDefInfos></Custom></root>"},
    };
    for (const char* kind : {"AppList.xml", "ProjectDatas.xml", "FormatCostom.xml", "FormatRecent.xml",
                             "FormatCurrent.xml"}) {
        for (const auto& variant : variants)
            QTest::addRow("%s %s", kind, variant.first) << QString(kind) << variant.second;
    }
}

void tst_DamagedUserFiles::keptAsideBeforeOverwritten()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, damaged);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kind);
    writeBytes(path, damaged);
    writeBytes(path + ".bak", "an earlier kept copy");

    startAndExit(kind, dir.path());

    QCOMPARE(bytesOf(path + ".bak"), QByteArray("an earlier kept copy"));
    QVERIFY(QFileInfo::exists(path + ".bak.2"));
    QCOMPARE(bytesOf(path + ".bak.2"), damaged);
    // What was written in its place reads at the next start, and is not moved again.
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
    startAndExit(kind, dir.path());
    QVERIFY(!QFileInfo::exists(path + ".bak.3"));
}

void tst_DamagedUserFiles::readableFilesStayWhereTheyAre_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"AppList.xml", "ProjectDatas.xml", "FormatCostom.xml", "FormatRecent.xml",
                             "FormatCurrent.xml"})
        QTest::newRow(kind) << QString(kind);
}

void tst_DamagedUserFiles::readableFilesStayWhereTheyAre()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    startAndExit(kind, dir.path()); // the first start writes the file
    QVERIFY(QFileInfo::exists(dir.filePath(kind)));
    startAndExit(kind, dir.path());
    QCOMPARE(QDir(dir.path()).entryList({"*.bak*"}, QDir::Files), QStringList());
}

void tst_DamagedUserFiles::otherShapesKeptAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shape");
    for (const char* kind : {"History.xml", "AppList.xml", "ProjectDatas.xml", "FormatCostom.xml", "FormatRecent.xml",
                             "FormatCurrent.xml"}) {
        for (const char* shape : {"link to /dev/zero", "FIFO", "folder", "past the bound"})
            QTest::addRow("%s %s", kind, shape) << QString(kind) << QString(shape);
    }
}

// Not a file the program wrote: a link to an endless device, a FIFO no one writes, a folder, a
// file larger than any the program writes (sparse). The start goes on with defaults and writes
// its own file at exit; what stood there is kept aside as it was, a link as the link.
void tst_DamagedUserFiles::otherShapesKeptAside()
{
    QFETCH(QString, kind);
    QFETCH(QString, shape);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kind);
    const QByteArray name = QFile::encodeName(path);
    if (shape == "link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (shape == "FIFO") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (shape == "folder") {
        QVERIFY(QDir().mkpath(path));
        writeBytes(path + "/inside", "kept");
    } else {
        writeBytes(path, "<");
        QCOMPARE(::truncate(name.constData(), qint64(1) << 30), 0);
    }
    struct stat before;
    QCOMPARE(::lstat(name.constData(), &before), 0);

    startAndExit(kind, dir.path());

    struct stat kept;
    QCOMPARE(::lstat(QFile::encodeName(path + ".bak").constData(), &kept), 0);
    QCOMPARE(kept.st_ino, before.st_ino);
    QCOMPARE(kept.st_mode, before.st_mode);
    if (shape == "link to /dev/zero")
        QCOMPARE(QFile::symLinkTarget(path + ".bak"), QString("/dev/zero"));
    if (shape == "folder")
        QCOMPARE(bytesOf(path + ".bak/inside"), QByteArray("kept"));
    if (shape == "past the bound")
        QCOMPARE(QFileInfo(path + ".bak").size(), qint64(1) << 30);
    struct stat zero;
    QCOMPARE(::stat("/dev/zero", &zero), 0);
    QVERIFY(S_ISCHR(zero.st_mode));
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
}

QTEST_MAIN(tst_DamagedUserFiles)
#include "tst_DamagedUserFiles.moc"
