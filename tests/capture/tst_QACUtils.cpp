/*
 * Exercises the QACUtils helpers slot by slot: time and date text, microsecond and QTime
 * conversion, names taken from paths, free file and folder names, temporary paths, UTF-8
 * detection, image scaling, emptying folders and deleting listed files. Most checks build their
 * files inside a QTemporaryDir, and the helpers in the anonymous namespaces hash files, list a
 * tree, run work as an unprivileged user and ask Python for a UTF-8 reference. initTestCase runs
 * first: it fixes the time zone before any date is formatted and sets the project name. Each
 * data-driven check pairs a _data slot that fills rows with a slot that fetches and compares them.
 */
#include "capture/utils/QACUtils.h"

#include "common/PlatformFixtures.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

#include <ctime>
#include <functional>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray md5Of(const QString& path)
{
    QFile file(path);
    // An empty hash for an unreadable or missing file, so it never equals the hash of a real file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
}

// Everything under `folder`, hidden entries and dangling links included.
QStringList entriesUnder(const QString& folder)
{
    QStringList found;
    // Hidden and System let dot files and dangling links show up; NoDotAndDotDot keeps . and ..
    // out.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // Sorted relative paths make the result comparable to a literal list whatever order the
    // iterator walks in.
    found.sort();
    return found;
}

// Runs `work` as an unprivileged user: the super-user may delete anything, so
// then it runs in a child process as "nobody", who is given `tree` first.
bool runUnprivileged(const QString& tree, const std::function<bool()>& work)
{
    // Only the super-user needs the detour; anyone else already meets the permission checks the
    // work relies on.
    if (geteuid() != 0)
        return work();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return false;
    QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{tree};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        // lchown changes each link itself, not what it points to, so targets outside the tree keep
        // their owner; the tree root is in the list too.
        if (lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process could no longer change its group;
        // exit code 2 marks a failed drop, 1 a false result from the work.
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = -1;
    // True only for a normal exit with status 0, so a crash, a failed drop or a false result all
    // report failure.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class tst_QACUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeToString_data();
    void timeToString();
    void dateToString();
    void dateToStringAcrossZoneChanges_data();
    void dateToStringAcrossZoneChanges();
    void intConvertToTime_data();
    void intConvertToTime();
    void getFileName_data();
    void getFileName();
    void freeNames_data();
    void freeNames();
    void tempFilePaths();
    void tempAudioPath();
    void IsUTF8_data();
    void IsUTF8();
    void scaleImage_data();
    void scaleImage();
    void removeFolderContent();
    void removeFolderContentKeepsWhatLinksPointTo();
    void removeFolderContentPassesOverWhatCannotGo();
    void disposeFilePath();
};

void tst_QACUtils::initTestCase()
{
    // A zone with summer time, set before any date is formatted: the dates below cross its changes.
    if (QFileInfo::exists("/usr/share/zoneinfo/Europe/Berlin")) {
        // TZ then tzset makes the C library reread the zone; left unset when the zone file is
        // missing, which makes dateToStringAcrossZoneChanges skip.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    QProjectConfig::getProjectConfig()->setProjectName("Orvantix Sonavex");
}

void tst_QACUtils::timeToString_data()
{
    QTest::addColumn<quint64>("microseconds");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    const quint64 t = 3723456000ULL; // 1 h 2 min 3.456 s
    // Type 0 shows hours and minutes, 1 adds seconds, 2 milliseconds after a colon, 3 hundredths
    // after a dot; any other type, negative ones included, gives the raw microsecond count.
    QTest::newRow("hours and minutes") << t << 0 << "01:02";
    QTest::newRow("seconds") << t << 1 << "01:02:03";
    QTest::newRow("milliseconds") << t << 2 << "01:02:03:456";
    // 3.456 s shows as .45: hundredths are cut, not rounded.
    QTest::newRow("hundredths") << t << 3 << "01:02:03.45";
    QTest::newRow("other type") << t << 9 << "3723456000";
    QTest::newRow("negative type") << t << -1 << "3723456000";
    // 360000000000 µs is 360000 s, 100 h; hours do not wrap at 24 and take a third digit.
    QTest::newRow("100 hours") << 360000000000ULL << 1 << "100:00:00";
    QTest::newRow("zero") << quint64(0) << 2 << "00:00:00:000";
    // 999 µs is under a millisecond, so every field stays zero.
    QTest::newRow("below a millisecond") << quint64(999) << 3 << "00:00:00.00";
    QTest::newRow("padded milliseconds") << quint64(5007000) << 2 << "00:00:05:007";
    // Whole seconds round to the nearest; finer formats keep what is there.
    QTest::newRow("seconds round down") << quint64(7499999) << 1 << "00:00:07";
    QTest::newRow("seconds round up") << quint64(7500000) << 1 << "00:00:08";
    QTest::newRow("a hair short of 8 s") << quint64(7980000) << 1 << "00:00:08";
    // 3599.6 s rounds to 3600 s and the carry turns 00:59:59 into 01:00:00.
    QTest::newRow("rounding carries into the hour") << quint64(3599600000ULL) << 1 << "01:00:00";
    // 119.9 s is shown as 1 minute, not rounded to 2.
    QTest::newRow("minutes do not round") << quint64(119900000) << 0 << "00:01";
    QTest::newRow("milliseconds do not round") << quint64(7999999) << 2 << "00:00:07:999";
}

void tst_QACUtils::timeToString()
{
    QFETCH(quint64, microseconds);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(QACUtils::timeToString(microseconds, type), text);
}

void tst_QACUtils::dateToString()
{
    const QDateTime local(QDate(2024, 3, 1), QTime(21, 7, 59, 999), Qt::LocalTime);
    // The extra 999 µs on top of 21:07:59.999 still reads 21:07, so minutes are cut, never rounded
    // up; the date lies before March's change, in winter time.
    QCOMPARE(QACUtils::dateToString(quint64(local.toMSecsSinceEpoch()) * 1000 + 999), QString("2024-03-01 21:07"));
}

void tst_QACUtils::dateToStringAcrossZoneChanges_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("text");
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // UTC midnight at the epoch is 01:00 in winter time, one hour ahead.
    QTest::newRow("epoch") << at(1970, 1, 1, 0, 0, 0) << "1970-01-01 01:00";
    QTest::newRow("last winter minute") << at(2024, 3, 31, 0, 59, 59) << "2024-03-31 01:59";
    // At 01:00 UTC on 31 March local clocks jump from 02:00 to 03:00, so 02:xx never appears.
    QTest::newRow("first summer minute") << at(2024, 3, 31, 1, 0, 0) << "2024-03-31 03:00";
    QTest::newRow("last summer minute") << at(2024, 10, 27, 0, 59, 59) << "2024-10-27 02:59";
    // On 27 October the hour from 02:00 occurs twice; 01:00 UTC is the first second of the repeat,
    // in winter time.
    QTest::newRow("repeated hour") << at(2024, 10, 27, 1, 0, 0) << "2024-10-27 02:00";
    QTest::newRow("past the zone table") << at(2100, 7, 1, 12, 0, 0) << "2100-07-01 14:00";
    // One hour ahead crosses both the day and the year.
    QTest::newRow("new year, other day") << at(2025, 12, 31, 23, 30, 0) << "2026-01-01 00:30";
    QTest::newRow("leap day") << at(2028, 2, 29, 22, 59, 0) << "2028-02-29 23:59";
    QTest::newRow("last minute of year 9999") << at(9999, 12, 31, 22, 59, 0) << "9999-12-31 23:59";
    // A five-digit year is written out in full.
    QTest::newRow("year 10000") << at(9999, 12, 31, 23, 0, 0) << "10000-01-01 00:00";
}

// Dates read in the zone of the user, summer time included, like the C library's local time.
void tst_QACUtils::dateToStringAcrossZoneChanges()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, text);
    if (qgetenv("TZ") != "Europe/Berlin")
        QSKIP("the zone Europe/Berlin is not installed");
    // Milliseconds since the epoch times 1000 give the microseconds dateToString takes.
    const quint64 microseconds = quint64(utc.toMSecsSinceEpoch()) * 1000;
    QCOMPARE(QACUtils::dateToString(microseconds), text);
    // Cross-checks each expectation against Qt's own local conversion in the same zone.
    QCOMPARE(QACUtils::dateToString(microseconds), utc.toLocalTime().toString("yyyy-MM-dd hh:mm"));
}

void tst_QACUtils::intConvertToTime_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<QTime>("time");
    QTest::newRow("example") << qint64(3723456000) << QTime(1, 2, 3, 456);
    QTest::newRow("zero") << qint64(0) << QTime(0, 0);
    // 86399999000 µs is 86399.999 s, the last millisecond of a day; a full 24 h has no QTime and
    // must come back invalid.
    QTest::newRow("last of the day") << qint64(86399999000) << QTime(23, 59, 59, 999);
    QTest::newRow("24 hours") << qint64(86400000000) << QTime();
    QTest::newRow("100 hours") << qint64(360000000000) << QTime();
    // 2^32 ms + 1 s: a 32-bit count would wrap to a valid second.
    QTest::newRow("wraps 32 bits") << qint64(4294968296000) << QTime();
    // A negative count has no time of day either.
    QTest::newRow("negative") << qint64(-1000) << QTime();
}

void tst_QACUtils::intConvertToTime()
{
    QFETCH(qint64, microseconds);
    QFETCH(QTime, time);
    const QTime result = QACUtils::intConvertToTime(microseconds);
    // Validity is compared first, so an invalid expectation only checks that the result is invalid
    // too.
    QCOMPARE(result.isValid(), time.isValid());
    if (!time.isValid())
        return;
    QCOMPARE(result, time);
    // Back to microseconds, less what a millisecond cannot hold.
    QCOMPARE(QACUtils::timeConvertToInt(result), microseconds / 1000 * 1000);
}

void tst_QACUtils::getFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("absolute") << "/t/Capture/x.mp3" << "x.mp3";
    // Backslash counts as a separator as well as slash.
    QTest::newRow("backslashes") << "C:\\t\\x.mp3" << "x.mp3";
    QTest::newRow("no folder") << "x.mp3" << "x.mp3";
    // A trailing separator leaves an empty name.
    QTest::newRow("folder path") << "/t/Capture/" << "";
}

void tst_QACUtils::getFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(QACUtils::getFileName(path), name);
}

void tst_QACUtils::freeNames_data()
{
    QTest::addColumn<QStringList>("present"); // files, or folders when ending in "/"
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("dirName");
    // getValidFileName puts the counter before the extension, getValidDirName after the whole
    // name; a free name comes back unchanged from both.
    QTest::newRow("free") << QStringList() << "Capture/x.mp3" << "Capture/x.mp3" << "Capture/x.mp3";
    // With x.mp3 and x(1).mp3 taken the file form moves on to (2), while the folder form x.mp3(1)
    // is still free.
    QTest::newRow("taken twice") << QStringList{"Capture/x.mp3", "Capture/x(1).mp3"} << "Capture/x.mp3"
                                 << "Capture/x(2).mp3" << "Capture/x.mp3(1)";
    // The dot in a.b belongs to a folder, so file has no extension and the counter goes at its
    // end.
    QTest::newRow("dot in a folder name") << QStringList{"t/a.b/file"} << "t/a.b/file" << "t/a.b/file(1)"
                                          << "t/a.b/file(1)";
    QTest::newRow("folder taken") << QStringList{"Converted/", "Converted(1)/"} << "Converted"
                                  << "Converted(2)" << "Converted(2)";
    // The doubled slash is folded to one in both answers.
    QTest::newRow("doubled separator") << QStringList{"Capture/y.wav"} << "Capture//y.wav" << "Capture/y(1).wav"
                                       << "Capture/y.wav(1)";
    // A link to nothing still holds its name, though its target is missing.
    QTest::newRow("dangling link") << QStringList{"Capture/gone.mp3@"} << "Capture/gone.mp3"
                                   << "Capture/gone(1).mp3" << "Capture/gone.mp3(1)";
}

void tst_QACUtils::freeNames()
{
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, fileName);
    QFETCH(QString, dirName);
    QTemporaryDir dir;
    // Capture is made for every row so the listed files have a folder to go in.
    const QString root = dir.path() + "/";
    QDir().mkpath(root + "Capture");
    for (const QString& entry : present) {
        if (entry.endsWith('/'))
            QVERIFY(QDir().mkpath(root + entry));
        else if (entry.endsWith('@'))
            QVERIFY(QFile::link(root + "nowhere", root + entry.chopped(1)));
        else
            QVERIFY(fixtures::writeFile(root + entry, "x"));
    }
    QCOMPARE(QACUtils::getValidFileName(root + asked), root + fileName);
    QCOMPARE(QACUtils::getValidDirName(root + asked), root + dirName);
}

void tst_QACUtils::tempFilePaths()
{
    const QString temp = QRNProjectPath::getTempSavePath(QString(), QString());
    const QString source = "/Applications/Süß Player.app";
    // The file name is the MD5 hex of the source's UTF-8 bytes; the non-ASCII characters make that
    // encoding matter.
    const QString expected =
        temp + "/AppIcon/" + QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5).toHex() + ".png";
    // The folder is removed first so the call below has to create it.
    QDir(temp + "/AppIcon").removeRecursively();
    QCOMPARE(QACUtils::getTempFilePath(source, "AppIcon", "png"), expected);
    QVERIFY(QFileInfo(temp + "/AppIcon").isDir());
    // A second call for the same source gives the same path.
    QCOMPARE(QACUtils::getTempFilePath(source, "AppIcon", "png"), expected);
    QVERIFY(QACUtils::getTempFilePath("/Applications/Other.app", "AppIcon", "png") != expected);
    // An empty folder name puts the file straight under the temp path.
    QCOMPARE(QACUtils::getTempFilePath(source, QString(), "txt"),
             temp + "/" + QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5).toHex() + ".txt");
}

void tst_QACUtils::tempAudioPath()
{
    const QString capture = QRNProjectPath::getTempSavePath(QString(), QString()) + "/Capture";
    QDir(capture).removeRecursively();
    const QString first = QACUtils::getTempAudioPath("mp3");
    QVERIFY(QFileInfo(capture).isDir());
    QCOMPARE(QFileInfo(first).absolutePath(), capture);
    // 17 digits are the yyyyMMddhhmmsszzz timestamp, 4 + 2 * 5 + 3, which the next lines parse
    // back.
    QVERIFY2(QRegularExpression("^\\d{17}\\.mp3$").match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
    const QDateTime named = QDateTime::fromString(QFileInfo(first).completeBaseName(), "yyyyMMddhhmmsszzz");
    QVERIFY(named.isValid());
    // A name already taken is never handed out again.
    QVERIFY(fixtures::writeFile(first, "x"));
    const QString second = QACUtils::getTempAudioPath("mp3");
    QVERIFY(second != first);
    // The second path must also be unused, not merely different.
    QVERIFY(!QFileInfo::exists(second));
}

namespace {

struct Utf8Row {
    const char* name;
    QByteArray bytes;
    bool fourByte; // valid UTF-8 that the one- to three-byte rule refuses
};

const QVector<Utf8Row>& utf8Rows()
{
    // One static table, so the data slot and pythonDecodes see the same rows in the same order;
    // the row index links each row to its Python answer.
    static const QVector<Utf8Row> rows{
        {"empty", QByteArray(), false},
        {"ASCII", "Capture 01.mp3", false},
        {"two-byte", "caf\xC3\xA9", false},
        {"three-byte", "\xE2\x82\xAC 5", false},
        {"CJK", "\xE9\x9F\xB3\xE4\xB9\x90", false},
        {"four-byte", "\xF0\x9F\x8E\xB5", true},
        {"four-byte after text", "a\xF0\x90\x8D\x88", true},
        {"stray continuation", "a\x80", false},
        {"two-byte cut", "a\xC3", false},
        {"three-byte cut", "\xE2\x82", false},
        {"lead then ASCII", "\xE2x\xAC", false},
        {"Latin-1", "caf\xE9", false},
        {"FF", "\xFF", false},
    };
    return rows;
}

// Python's strict decoder on every row at once, in row order; empty when it
// cannot run.
QVector<bool> pythonDecodes()
{
    QProcess python;
    // Each input line is a row in hex, so any byte passes through stdin intact; Python prints 1
    // for a row its strict decoder accepts, else 0, and the empty row's empty line decodes and
    // prints 1.
    python.start("python3", {"-c", "import sys\n"
                                   "for line in sys.stdin:\n"
                                   "    try:\n"
                                   "        bytes.fromhex(line.strip()).decode('utf-8', 'strict'); print(1)\n"
                                   "    except UnicodeDecodeError:\n"
                                   "        print(0)\n"});
    if (!python.waitForStarted())
        return {};
    for (const Utf8Row& row : utf8Rows())
        python.write(row.bytes.toHex() + "\n");
    python.closeWriteChannel();
    // A crash, a hang or a nonzero exit gives no reference at all.
    if (!python.waitForFinished() || python.exitCode() != 0)
        return {};
    QVector<bool> valid;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        // Blank lines, like the one after the final newline, are skipped.
        if (!line.isEmpty())
            valid << (line == "1");
    }
    // A count that differs from the rows would misalign the answers, so it counts as no reference.
    return valid.size() == utf8Rows().size() ? valid : QVector<bool>();
}

} // namespace

void tst_QACUtils::IsUTF8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fourByte");
    QTest::addColumn<int>("row");
    for (int i = 0; i < utf8Rows().size(); ++i)
        QTest::newRow(utf8Rows().at(i).name) << utf8Rows().at(i).bytes << utf8Rows().at(i).fourByte << i;
}

void tst_QACUtils::IsUTF8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fourByte);
    QFETCH(int, row);
    // Computed once for all rows; the static keeps later rows from restarting Python.
    static const QVector<bool> reference = pythonDecodes();
    if (reference.isEmpty())
        QSKIP("python3 does not run");
    // Checks the table itself: a row marked fourByte must be valid UTF-8.
    if (fourByte)
        QVERIFY(reference.at(row));
    // IsUTF8 must accept exactly what Python accepts, minus the four-byte sequences it refuses.
    QCOMPARE(QACUtils::IsUTF8(bytes.constData()), reference.at(row) && !fourByte);
}

void tst_QACUtils::scaleImage_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("bands"); // the band seen at each point, -1 the fill
    // The centre 100 x 100 of 400 x 100 is the end of band 1 and the start of band 2.
    QTest::newRow("wider: centre kept") << QSize(400, 100) << QSize(100, 100)
                                        << QList<QPoint>{{0, 50}, {49, 0}, {50, 99}, {99, 50}}
                                        << QList<int>{1, 1, 2, 2};
    // A 50 x 50 source is not enlarged: it is centred at (100 - 50) / 2 = 25, so pixels 25 to 74
    // hold it and 24 and 75 are fill.
    QTest::newRow("smaller: drawn at (25, 25)")
        << QSize(50, 50) << QSize(100, 100)
        << QList<QPoint>{{25, 25}, {74, 74}, {24, 50}, {75, 50}, {50, 24}, {50, 75}}
        << QList<int>{0, 3, -1, -1, -1, -1};
    // The 50 rows are kept and centred at y 25 to 74, while the 400 columns are cut to the middle
    // 100.
    QTest::newRow("larger one way: cut and centred")
        << QSize(400, 50) << QSize(100, 100) << QList<QPoint>{{0, 25}, {99, 74}, {50, 24}, {50, 75}}
        << QList<int>{1, 2, -1, -1};
    // Same 2:1 shape, so the whole image shrinks by 4 and no fill shows.
    QTest::newRow("same shape: scaled whole")
        << QSize(800, 400) << QSize(200, 100) << QList<QPoint>{{0, 0}, {60, 50}, {140, 50}, {199, 99}}
        << QList<int>{0, 1, 2, 3};
    QTest::newRow("taller: full width kept")
        << QSize(100, 400) << QSize(100, 100) << QList<QPoint>{{0, 0}, {99, 99}} << QList<int>{0, 3};
}

void tst_QACUtils::scaleImage()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, bands);
    const QColor fill(10, 20, 30);
    QImage image = fixtures::bandedImage(source);
    // scaleImage works in place on `image` and returns whether it succeeded.
    QVERIFY(QACUtils::scaleImage(image, target, fill));
    QCOMPARE(image.size(), target);
    // The result must be premultiplied ARGB.
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < points.size(); ++i) {
        // -1 expects the opaque fill colour, any other value the colour of that band.
        const QRgb expected = bands.at(i) < 0 ? fill.rgb() : fixtures::kBands[bands.at(i)];
        QVERIFY2(image.pixel(points.at(i)) == expected,
                 qPrintable(QString("pixel (%1, %2)").arg(points.at(i).x()).arg(points.at(i).y())));
    }
}

void tst_QACUtils::removeFolderContent()
{
    QTemporaryDir dir;
    const QString capture = dir.path() + "/Capture";
    // Hidden files, nested files and a hidden folder must all go.
    for (const char* file : {"a.mp3", ".hidden", "sub/b.mp3", "sub/deep/c.mp3", "sub/.h/d"})
        QVERIFY(fixtures::writeFile(capture + "/" + file, "x"));
    // Empty nested folders must go too, not only files.
    QVERIFY(QDir().mkpath(capture + "/e1/e2/e3"));
    QVERIFY(QACUtils::removeFolderContent(capture));
    QVERIFY(QFileInfo(capture).isDir());
    QCOMPARE(entriesUnder(capture), QStringList());
    // An already empty folder still succeeds; a missing path or a plain file fails.
    QVERIFY(QACUtils::removeFolderContent(capture));
    QVERIFY(!QACUtils::removeFolderContent(dir.path() + "/none"));
    QVERIFY(fixtures::writeFile(dir.path() + "/file", "x"));
    QVERIFY(!QACUtils::removeFolderContent(dir.path() + "/file"));
}

void tst_QACUtils::removeFolderContentKeepsWhatLinksPointTo()
{
    QTemporaryDir dir;
    const QString capture = dir.path() + "/Capture";
    const QString outside = dir.path() + "/Outside";
    QVERIFY(fixtures::writeFile(outside + "/o1.mp3", "outside one"));
    QVERIFY(fixtures::writeFile(outside + "/inner/o2.mp3", "outside two"));
    QVERIFY(fixtures::writeFile(capture + "/sub/a.mp3", "x"));
    // Three links: to a folder, to a file, and one a level down to a folder.
    QVERIFY(QFile::link(outside, capture + "/folder-link"));
    QVERIFY(QFile::link(outside + "/o1.mp3", capture + "/file-link"));
    QVERIFY(QFile::link(outside + "/inner", capture + "/sub/inner-link"));
    const QByteArray before1 = md5Of(outside + "/o1.mp3");
    const QByteArray before2 = md5Of(outside + "/inner/o2.mp3");

    // Removing the links must neither descend into nor delete their targets.
    QVERIFY(QACUtils::removeFolderContent(capture));
    QCOMPARE(entriesUnder(capture), QStringList());
    QCOMPARE(entriesUnder(outside), (QStringList{"inner", "inner/o2.mp3", "o1.mp3"}));
    // The hashes show the outside files' contents are untouched, not merely that they still exist.
    QCOMPARE(md5Of(outside + "/o1.mp3"), before1);
    QCOMPARE(md5Of(outside + "/inner/o2.mp3"), before2);
}

void tst_QACUtils::removeFolderContentPassesOverWhatCannotGo()
{
    QTemporaryDir dir;
    const QString capture = dir.path() + "/Capture";
    for (const char* file : {"a.mp3", "keep/secret", "nest/inner/secret", "nest/inner/go.mp3", "z.mp3"})
        QVERIFY(fixtures::writeFile(capture + "/" + file, "x"));
    // Files the user may neither read nor write are not the program's to delete,
    // and keep their folders.
    QVERIFY(QFile::setPermissions(capture + "/keep/secret", QFile::Permissions()));
    QVERIFY(QFile::setPermissions(capture + "/nest/inner/secret", QFile::Permissions()));

    // Run as an unprivileged user, since the super-user passes any permission check.
    const bool emptied = runUnprivileged(dir.path(), [&capture] { return QACUtils::removeFolderContent(capture); });
    // The call still reports success when it only passes over what it must keep.
    QVERIFY(emptied);
    // Everything else goes, go.mp3 included though its sibling stays; folders still holding a kept
    // file remain.
    QCOMPARE(entriesUnder(capture), (QStringList{"keep", "keep/secret", "nest", "nest/inner", "nest/inner/secret"}));
}

void tst_QACUtils::disposeFilePath()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeFile(dir.path() + "/a.mp3", "x"));
    QVERIFY(fixtures::writeFile(dir.path() + "/b.mp3", "x"));
    QVERIFY(fixtures::writeFile(dir.path() + "/c.mp3", "x"));
    // A doubled slash, a missing file and a backslash separator: the two real files go, and the
    // missing one is passed over without stopping the rest.
    QACUtils::disposeFilePath({dir.path() + "//a.mp3", dir.path() + "/missing.mp3", dir.path() + "\\b.mp3"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"c.mp3"});
}

// Without a GUI application; QImage work in scaleImage needs no display.
QTEST_GUILESS_MAIN(tst_QACUtils)
#include "tst_QACUtils.moc"
