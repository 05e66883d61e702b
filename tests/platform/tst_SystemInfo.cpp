/*
 * Tests platform::SystemInfo with QtTest: table-driven rows check that parseRelease splits a
 * release string into major, minor and patch numbers and that osReleaseValue reads one key out of
 * os-release text, and a last case reads the running machine. Each _data slot declares columns and
 * rows, and QtTest runs the slot of the same name once per row, which takes that row's values with
 * QFETCH.
 */
#include "platform/system-info/SystemInfo.h"

#include <QtTest>

using platform::SystemInfo;

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void parsesReleases_data();
    void parsesReleases();
    void readsOsRelease_data();
    void readsOsRelease();
    void readsTheRunningSystem();
};

void TestSystemInfo::parsesReleases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVector<int>>("numbers");
    // Only the first three numbers count, and the "-18-amd64" suffix after them is expected to be
    // ignored.
    QTest::newRow("debian kernel") << "6.1.0-18-amd64" << true << QVector<int>{6, 1, 0};
    // A part that is not there is expected as 0, so "5.15" gives 5, 15, 0.
    QTest::newRow("two parts") << "5.15" << true << QVector<int>{5, 15, 0};
    QTest::newRow("one part") << "12" << true << QVector<int>{12, 0, 0};
    // A fourth number is dropped rather than failing the parse.
    QTest::newRow("four parts") << "4.19.0.1" << true << QVector<int>{4, 19, 0};
    // A failed parse is expected to leave all three outputs at the -1 the test slot starts them
    // with.
    QTest::newRow("no number") << "rolling" << false << QVector<int>{-1, -1, -1};
}

void TestSystemInfo::parsesReleases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVector<int>, numbers);
    // The -1 starting values let the "no number" row show that a failed parse writes nothing to
    // the outputs.
    int major = -1;
    int minor = -1;
    int patch = -1;
    QCOMPARE(SystemInfo::parseRelease(text, major, minor, patch), ok);
    QCOMPARE((QVector<int>{major, minor, patch}), numbers);
}

void TestSystemInfo::readsOsRelease_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // One file holds a double-quoted, a bare, a single-quoted and an escaped value, plus a comment
    // line whose key "PRETTY" is a prefix of PRETTY_NAME.
    const QByteArray file = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                            "VERSION_ID=12\nID='debian'\nQUOTE=\"say \\\"hi\\\" \\$x\"\n# PRETTY=no\n";
    QTest::newRow("double quotes") << file << "PRETTY_NAME" << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("bare") << file << "VERSION_ID" << "12";
    QTest::newRow("single quotes") << file << "ID" << "debian";
    QTest::newRow("escapes") << file << "QUOTE" << "say \"hi\" $x";
    QTest::newRow("missing") << file << "VARIANT" << QString();
    // PRETTY must match neither PRETTY_NAME nor the commented "# PRETTY=no" line.
    QTest::newRow("prefix of another key") << file << "PRETTY" << QString();
}

void TestSystemInfo::readsOsRelease()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString read = SystemInfo::osReleaseValue(content, key);
    QCOMPARE(read, value);
    // QString comparison treats null and empty as equal, so this separately requires a null result
    // exactly when the key is absent.
    QCOMPARE(read.isNull(), value.isNull());
}

void TestSystemInfo::readsTheRunningSystem()
{
    const platform::SystemInfoSnapshot info = SystemInfo::current();
    QVERIFY(info.major > 0);
    QVERIFY(!info.kernelRelease.isEmpty());
    // The description of the running system must name the kernel as "Linux " followed by the
    // release just read.
    QVERIFY(SystemInfo::versionText(info).contains("Linux " + info.kernelRelease));
}

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_SystemInfo.moc"
