/*
 * Checks the login-item helpers inside a temporary config home. initTestCase points
 * XDG_CONFIG_HOME at m_config before any other call, so every entry file later slots write lands
 * under the temporary directory. The remaining slots check how a program path is quoted into an
 * Exec value and how entries are added, listed, named and removed.
 */
#include "platform/login-items/LoginItems.h"

#include <QTemporaryDir>
#include <QtTest>

using platform::LoginItems;

class TestLoginItems : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void quotesTheProgram_data();
    void quotesTheProgram();
    void entriesPerItem();

private:
    // Deleted with the test object, so entry files written during the run do not outlive it.
    QTemporaryDir m_config;
};

void TestLoginItems::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    // The autostart folder is expected to follow the variable just set.
    QCOMPARE(LoginItems::autostartFolder(), m_config.path() + "/autostart");
}

void TestLoginItems::quotesTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/app/bin/app" << "\"/opt/app/bin/app\"";
    QTest::newRow("blanks") << "/opt/My App/bin/app" << "\"/opt/My App/bin/app\"";
    // Once the C++ escapes are undone, each $, backtick and double quote in the expected value is
    // preceded by two backslashes.
    QTest::newRow("shell marks") << "/o/$HOME`x`\"q\"" << "\"/o/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\"\"";
    // A single backslash in the path becomes four in the Exec value.
    QTest::newRow("backslash") << "/o/a\\b" << "\"/o/a\\\\\\\\b\"";
    // The percent sign is doubled so that %u is not taken as a field code.
    QTest::newRow("field code mark") << "/o/100%u" << "\"/o/100%%u\"";
}

void TestLoginItems::quotesTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(LoginItems::execValue(program), exec);
}

void TestLoginItems::entriesPerItem()
{
    const QString a = "/apps/Recorder.app";
    // b extends a's path with a blank and a suffix, yet its entry file must get a name of its own.
    const QString b = "/apps/Recorder.app Helper.app";
    QVERIFY(LoginItems::add(a, "/apps/Recorder.app/Contents/MacOS/rec", "Recorder\nInjected=1"));
    QVERIFY(LoginItems::add(b, "/apps/helper", QString()));
    QCOMPARE(LoginItems::items(), (QStringList{a, b}));
    QVERIFY(LoginItems::entryFileName(a) != LoginItems::entryFileName(b));
    // The entry file name starts with the lowercased bundle name and a dash.
    QVERIFY(LoginItems::entryFileName(a).startsWith("recorder-"));
    QFile entry(LoginItems::autostartFolder() + "/" + LoginItems::entryFileName(a));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // A line break in the name cannot add a key of its own.
    QVERIFY(text.contains("\nName=Recorder\\nInjected=1\n"));
    // No line may begin with the text smuggled in through the name.
    QVERIFY(!text.contains("\nInjected=1"));
    QVERIFY(LoginItems::remove(a));
    // Removing an item that is already gone reports failure.
    QVERIFY(!LoginItems::remove(a));
    QCOMPARE(LoginItems::items(), QStringList{b});
    // An empty item path is refused.
    QVERIFY(!LoginItems::add(QString(), "/x", "x"));
}

QTEST_GUILESS_MAIN(TestLoginItems)
#include "tst_LoginItems.moc"
