/*
 * Checks the QUiAnyUtiliy helpers with Qt Test slots. Data-driven rows cover converting
 * microseconds to QTime and back, and cleaning characters out of file names. Direct checks cover
 * picking a free numbered name in a temporary folder, size text, the DPI scale, the resource path,
 * line wrapping and font families. Each *_data slot fills the columns that the test slot of the
 * same name fetches, one row at a time.
 */
#include "foundation/platform/QUiAnyUtiliy.h"

#include <QtTest>

class tst_QUiAnyUtiliy : public QObject
{
    Q_OBJECT

private slots:
    void timeConversions_data();
    void timeConversions();
    void findValidPathName();
    void formatFileFolderChar_data();
    void formatFileFolderChar();
    void sharedHelpers();
    void familieNames();
};

void tst_QUiAnyUtiliy::timeConversions_data()
{
    QTest::addColumn<qint64>("micro");
    QTest::addColumn<QTime>("time");
    // 3723004000 µs is 3723004 ms, which is 1 h (3600000) plus 2 min (120000) plus 3 s (3000) plus
    // 4 ms.
    QTest::newRow("01:02:03.004") << Q_INT64_C(3723004000) << QTime(1, 2, 3, 4);
    QTest::newRow("zero") << Q_INT64_C(0) << QTime(0, 0, 0, 0);
    // 1999 µs becomes 1 ms, so the leftover microseconds are cut off, not rounded up.
    QTest::newRow("sub-millisecond dropped") << Q_INT64_C(1999) << QTime(0, 0, 0, 1);
    QTest::newRow("23:59:59.999") << Q_INT64_C(86399999000) << QTime(23, 59, 59, 999);
}

void tst_QUiAnyUtiliy::timeConversions()
{
    QFETCH(qint64, micro);
    QFETCH(QTime, time);
    QCOMPARE(QUiAnyUtiliy::intConvertToTime(micro), time);
    // The reverse conversion returns whole milliseconds in microseconds, so the expectation drops
    // the sub-millisecond digits the same way: 1999 / 1000 * 1000 = 1000.
    QCOMPARE(QUiAnyUtiliy::timeConvertToInt(time), micro / 1000 * 1000);
    // 86400000000 µs is exactly 24 h, one step past the last valid QTime, so the result must be
    // invalid.
    QVERIFY(!QUiAnyUtiliy::intConvertToTime(Q_INT64_C(86400000000)).isValid());
}

void tst_QUiAnyUtiliy::findValidPathName()
{
    QTemporaryDir dir;
    // Creates an empty file, which is closed when f leaves the lambda. A failed QVERIFY here
    // returns only from the lambda, not from the test.
    const auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    touch("report.txt");
    touch("report-1.txt");
    // An empty fourth argument gives the "-N" suffix form. With report.txt and report-1.txt
    // already taken, the first free name is report-2.txt.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path(), "report", "txt", QString(), false), QStringLiteral("report-2.txt"));
    // A trailing backslash on the folder must not change the name found.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path() + "\\", "report", "txt", QString(), false), QStringLiteral("report-2.txt"));
    // A pattern with %1 replaces the dash form. report(1).txt is free, so numbering starts at 1.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path(), "report", "txt", "(%1)", false), QStringLiteral("report(1).txt"));
    // A name with no clash comes back unchanged, with no suffix.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path(), "free", "txt", QString(), false), QStringLiteral("free.txt"));
    // Folders are looked for as folders: files of the same names do not count.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path(), "report", "txt", QString(), true), QStringLiteral("report.txt"));
    QVERIFY(QDir(dir.path()).mkdir("Capture"));
    QVERIFY(QDir(dir.path()).mkdir("Capture-1"));
    // In folder mode with an empty extension, no dot is added: Capture and Capture-1 exist, so
    // Capture-2 is next.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(dir.path(), "Capture", QString(), QString(), true), QStringLiteral("Capture-2"));
}

void tst_QUiAnyUtiliy::formatFileFolderChar_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("marks, blanks, last dot") << "  a:b?.txt  " << "a_b__txt";
    QTest::newRow("all nine") << "/:*\"<>|?\\" << "_________";
    QTest::newRow("control") << QString("a\tb\x01") << "a_b_";
    QTest::newRow("dots") << "a.b.c" << "a.b_c";
    QTest::newRow("no dot") << "plain" << "plain";
    QTest::newRow("empty") << "" << "";
}

void tst_QUiAnyUtiliy::formatFileFolderChar()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(QUiAnyUtiliy::formatFileFolderChar(in), out);
}

void tst_QUiAnyUtiliy::sharedHelpers()
{
    // 1536 / 1024 = 1.5, shown with two decimals.
    QCOMPARE(QUiAnyUtiliy::converSize(1536), QStringLiteral("1.50 KB"));
    // 2^40 bytes reaches the top unit, which is spelled "T", not "TB".
    QCOMPARE(QUiAnyUtiliy::converSize(Q_UINT64_C(1099511627776)), QStringLiteral("1.00 T"));
    QCOMPARE(QUiAnyUtiliy::getDpiScale(), 1.0f);
    const QString resources = QUiAnyUtiliy::getResourcePath();
    // The expected value ends in a doubled slash before Resources.
    QVERIFY(resources.endsWith("//Resources"));
    QDir::setCurrent(QDir::tempPath());
    // Changing the working directory must leave the resource path unchanged, so the path does not
    // depend on the current directory.
    QCOMPARE(QUiAnyUtiliy::getResourcePath(), resources);
    QFont font;
    font.setPixelSize(13);
    // The width of one "W" at 13 px, so each "W" fills a whole line and the three letters must
    // land on three lines.
    const int oneChar = QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, "W").width();
    const QString wrapped = QUiAnyUtiliy::splitStringline("WWW", font, oneChar);
    // startsWith, not equality, so anything after the third line does not affect the check.
    QVERIFY2(wrapped.startsWith("W\nW\nW"), qPrintable(wrapped));
}

void tst_QUiAnyUtiliy::familieNames()
{
    const QStringList names = QUiAnyUtiliy::familieNames(QFontDatabase::Latin);
    // The helper must list the same families that QFontDatabase gives for the same writing system.
    // The emptiness check keeps two empty lists from passing as equal.
    QCOMPARE(names, QFontDatabase().families(QFontDatabase::Latin));
    QVERIFY(!names.isEmpty());
}

QTEST_MAIN(tst_QUiAnyUtiliy)
#include "tst_QUiAnyUtiliy.moc"
