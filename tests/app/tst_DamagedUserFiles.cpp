// Every per-user file the program reads at start and writes back at exit: a file that does not
// read is kept aside, byte for byte, before the program writes its own content there.

#include "capture/targets/QAppList.h"
#include "capture/targets/QAppItem.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/PresetFixture.h"

#include <QTemporaryDir>
#include <QtTest>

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

QTEST_MAIN(tst_DamagedUserFiles)
#include "tst_DamagedUserFiles.moc"
