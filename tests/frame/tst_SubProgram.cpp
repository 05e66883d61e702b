/*
 * Tests the launcher records that pass between a main program and its sub-programs.
 * QMainProgramInfo and QSubProgramInfo turn into "[Key:value];…" text and parse back. A
 * QSubMainMiddleWare window applies a main record by calling its hooks in a fixed order.
 * QRNEmployer finds a sub-program's bundle and names its socket. The project name is set once for
 * the whole run, and QRNProjectPath's fixed project name is global, so applyRecord clears it
 * before and after it runs.
 */
#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/QtSingleApplication.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/subprogram/QMainProgramInfo.h"
#include "frame/subprogram/QRNEmployer.h"
#include "frame/subprogram/QSubMainMiddleWare.h"
#include "frame/subprogram/QSubProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {
// Records what applying a launcher record asks of the window.
class RecordingMiddleWare : public QSubMainMiddleWare
{
public:
    // Each hook appends its name here, so a test can compare the exact order in which the window
    // was driven.
    QStringList calls;
    void retranslateUi() override { calls << "retranslateUi"; }
    void resetAllWarning() override { calls << "resetAllWarning"; }
    void resetAllOutpath() override { calls << "resetAllOutpath"; }
    void mainInfoInitSubProject() override { calls << "mainInfoInitSubProject"; }
    void setSubProjectTitle(QString title) override { calls << "setSubProjectTitle " + title; }
    void outputLog(bool on) override
    {
        calls << QStringLiteral("outputLog %1").arg(on);
        // Forwards to the base after recording, so the base's own handling of the log switch still
        // runs.
        QSubMainMiddleWare::outputLog(on);
    }
};

// The text a default main record gives: keys in this order, English as the language, every flag 0
// and every other value empty.
const char kDefaultMessage[] = "[Program_Short_Name:];[Project_Def_Name:];[Projectr_Socket_Name:];[Program_Languge:English];"
                               "[Is_Show_Logs:0];[Is_Reset_Outpath:0];[Is_Reset_warning:0];[Is_Active_Window:0];"
                               "[Project_Version:];[Device_UDID:];[Sub_Project_Title:]";
}

class TestSubProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any test runs, since later checks read paths and settings that hang on the
        // project name.
        QProjectConfig::getProjectConfig()->setProjectName(QStringLiteral("Orvantix Sonavex"));
    }

    void defaultRecords()
    {
        const QMainProgramInfo main;
        QCOMPARE(main.toStrMessage(), QString::fromLatin1(kDefaultMessage));
        // A default record survives a round trip, and an empty message parses to the defaults, as
        // the next line checks.
        QCOMPARE(QMainProgramInfo::getInfoByQString(main.toStrMessage()).toStrMessage(), main.toStrMessage());
        QCOMPARE(QMainProgramInfo::getInfoByQString(QString()).toStrMessage(), main.toStrMessage());
        const QSubProgramInfo sub;
        QCOMPARE(sub.toStrMessage(), QStringLiteral("[Program_Short_Name:];[Program_Is_Close:0]"));
        QSubProgramInfo closing;
        closing.programShortName = QStringLiteral("Studio");
        closing.isClose = true;
        // The close flag and the name come back from the text, so "[Program_Is_Close:1]" is read
        // as true.
        const QSubProgramInfo back = QSubProgramInfo::getInfoByQString(closing.toStrMessage());
        QCOMPARE(back.programShortName, QStringLiteral("Studio"));
        QVERIFY(back.isClose);
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("showLogs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        // The expected results: keys and values are trimmed, a non-number reads as false, and any
        // number but 0 reads as true.
        QTest::newRow("blanks around key and value") << "[ Is_Show_Logs : 1 ]" << true << "" << "English";
        QTest::newRow("yes is no number") << "[Is_Show_Logs:yes]" << false << "" << "English";
        QTest::newRow("any number but 0") << "[Is_Show_Logs:7]" << true << "" << "English";
        // A value ends at the first ']': "Tool]box]" gives "Tool". With ';' inside, the first part
        // "[Sub_Project_Title:Tool" has no closing bracket and sets no title.
        QTest::newRow("bracket cuts the value") << "[Sub_Project_Title:Tool]box]" << false << "Tool" << "English";
        QTest::newRow("semicolon splits the item") << "[Sub_Project_Title:Tool;box]" << false << "" << "English";
        // Items are applied in order, so a repeated key keeps its last value.
        QTest::newRow("later item wins") << "[Program_Languge:Deutsch];[Program_Languge:Français]" << false << ""
                                         << "Français";
        // A key that differs only in case is ignored, and the items after it are still read.
        QTest::newRow("keys are case-sensitive") << "[is_show_logs:1];[Sub_Project_Title:T]" << false << "T" << "English";
        QTest::newRow("part without colon") << "[Is_Show_Logs 1];garbage;;" << false << "" << "English";
    }

    void parsing()
    {
        QFETCH(QString, message);
        QFETCH(bool, showLogs);
        QFETCH(QString, title);
        QFETCH(QString, language);
        const QMainProgramInfo info = QMainProgramInfo::getInfoByQString(message);
        QCOMPARE(info.showLogs, showLogs);
        QCOMPARE(info.subProjectTitle, title);
        QCOMPARE(info.languageName, language);
    }

    void applyRecord_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("calls");
        // With no title, five hooks run in this order. A title adds setSubProjectTitle as the
        // sixth and last call.
        QTest::newRow("no title") << QString()
                                  << QStringList{"mainInfoInitSubProject", "retranslateUi", "outputLog 1", "resetAllOutpath",
                                                 "resetAllWarning"};
        QTest::newRow("title") << QStringLiteral("Studio Tool")
                               << QStringList{"mainInfoInitSubProject", "retranslateUi", "outputLog 1", "resetAllOutpath",
                                              "resetAllWarning", "setSubProjectTitle Studio Tool"};
    }

    void applyRecord()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, calls);
        // Clears the global name so the title from an earlier data row cannot pass this row's
        // check.
        QRNProjectPath::setFixProjectName(QString());
        RecordingMiddleWare window;
        QSubProgramInfo sub;
        sub.programShortName = QStringLiteral("Studio Tool Pro");
        sub.companyName = QStringLiteral("Orvantix");
        sub.productName = QStringLiteral("Studio Tool Pro");
        sub.version = QStringLiteral("1.0.2");
        // The sub record is set before the main record is applied. Its short name gives the log
        // file: "Studio Tool Pro" becomes "StudioToolPro_Log.txt".
        window.setCurSubInfo(sub);
        QMainProgramInfo info;
        info.showLogs = true;
        info.resetOutpath = true;
        info.resetWarning = true;
        info.subProjectTitle = title;
        window.mainInfoChange(info);
        MMLogEnable(false);
        QCOMPARE(window.calls, calls);
        // The title becomes the fixed project name; an empty title leaves it empty.
        QCOMPARE(QRNProjectPath::getFixProjectName(), title);
        // The window keeps the record it applied; the serialized forms are compared because the
        // record is compared field by field through its text.
        QCOMPARE(window.getCurMainInfo().toStrMessage(), info.toStrMessage());

        // The sub-program's own log, named after it without blanks.
        const QString log = QRNProjectSetting::getLogFilePath();
        QVERIFY2(log.endsWith(QLatin1String("/StudioToolPro_Log.txt")), qPrintable(log));
        QFile file(log);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(log));
        // The log opens with a banner holding the product name and the version.
        QVERIFY(file.readAll().contains("[UI] --------------- Studio Tool Pro (version 1.0.2) ---------------"));
        // Cleared again so that later tests start with no fixed project name.
        QRNProjectPath::setFixProjectName(QString());
    }

    void language()
    {
        RecordingMiddleWare window;
        // A translation file that is missing makes the call return false without calling
        // retranslateUi.
        QVERIFY(!window.setLanguge(QStringLiteral("/no/such/Translate.xml")));
        QVERIFY(window.calls.isEmpty());
        // Creates the settings instance before the language change writes to it.
        QRNProjectSetting::projectInstance();
        window.languageChange(QStringLiteral("Deutsch"));
        // "Deutsch" maps to German, and the window is retranslated exactly once.
        QCOMPARE(QRNProjectSetting::getLanguageType(), RN_PRO::German);
        QCOMPARE(window.calls, QStringList{"retranslateUi"});
    }

    void employer()
    {
        // The process id in the folder name keeps runs that happen at the same time apart.
        const QString folder = QStringLiteral("tst-employer-%1").arg(QCoreApplication::applicationPid());
        const QString root = QRNProjectPath::getApplicationDirPath() + folder;
        // The executable sits at the bundle layout path <name>.app/Contents/MacOS/<name>.
        QString program = root + QStringLiteral("/Video Tool.app/Contents/MacOS/Video Tool");
        // Before the executable exists, no socket name comes back.
        QCOMPARE(QRNEmployer::InitEmployer(QStringLiteral("Video Tool"), folder), QString());
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString socket = QRNEmployer::InitEmployer(QStringLiteral("Video Tool"), folder);
        // The folder is removed before the checks, so a failed check leaves nothing behind.
        QDir(root).removeRecursively();
        QVERIFY(!socket.isEmpty());
        // The name returned is the one QtSingleApplication derives from the executable's path.
        QCOMPARE(socket, QtSingleApplication::checkSocketNameForPath(program));
    }
};

QTEST_MAIN(TestSubProgram)
#include "tst_SubProgram.moc"
