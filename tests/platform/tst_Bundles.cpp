/*
 * Tests reading XML property lists and the bundles built on them. PropertyList::readData turns
 * plist XML into nested QVariant values, and it refuses malformed input with an error text and an
 * invalid root. Bundle reads a bundle folder's Contents/Info.plist through it and answers
 * identifier, version and executable path from that dictionary. Further cases replace Info.plist
 * with a device link, FIFO, folder or oversized file, or pad it to 16 MB and one byte past, and
 * expect no information, no blocking and an exact size limit. The main bundle is pointed at a
 * folder named by the environment.
 */
#include "platform/bundles/Bundle.h"
#include "platform/bundles/PropertyList.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::Bundle;
using platform::PropertyList;

using fixtures::plist;
using fixtures::writeFile;

class TestBundles : public QObject {
    Q_OBJECT
private slots:
    void readsEveryValueKind();
    void refusesMalformedLists_data();
    void refusesMalformedLists();
    void readsBundleInformation();
    void bundleWithoutInformation();
    void informationOfAnyShape_data();
    void informationOfAnyShape();
    void informationUpTo16MB_data();
    void informationUpTo16MB();
    void mainBundleIsTheBuiltProgram();
};

void TestBundles::readsEveryValueKind()
{
    QVariant root;
    QString error;
    // One key per value kind: the string carries an entity, the data element base64 text, and the
    // array and inner dict nest further values.
    const QByteArray data = plist(
        "<dict>"
        "<key>s</key><string>a &amp; b</string>"
        "<key>i</key><integer>-42</integer>"
        "<key>r</key><real>2.5</real>"
        "<key>t</key><true/>"
        "<key>f</key><false/>"
        "<key>d</key><date>2024-03-01T12:30:00Z</date>"
        "<key>b</key><data>aGVsbG8=</data>"
        "<key>a</key><array><string>x</string><integer>1</integer><dict/></array>"
        "<key>n</key><dict><key>inner</key><string></string></dict>"
        "</dict>");
    QVERIFY2(PropertyList::readData(data, root, &error), qPrintable(error));
    const QVariantMap map = root.toMap();
    QCOMPARE(map.value("s").toString(), QString("a & b"));
    // Integers come back as 64-bit values with their sign.
    QCOMPARE(map.value("i").toLongLong(), -42LL);
    QCOMPARE(map.value("r").toDouble(), 2.5);
    QCOMPARE(map.value("t").toBool(), true);
    // false must still be a Bool value, since toBool alone would also give false for an absent
    // key.
    QCOMPARE(map.value("f").type(), QVariant::Bool);
    QCOMPARE(map.value("f").toBool(), false);
    // The date's trailing Z is read as UTC.
    QCOMPARE(map.value("d").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
    // The data element is base64-decoded into raw bytes.
    QCOMPARE(map.value("b").toByteArray(), QByteArray("hello"));
    const QVariantList array = map.value("a").toList();
    QCOMPARE(array.size(), 3);
    QCOMPARE(array.at(0).toString(), QString("x"));
    QCOMPARE(array.at(1).toLongLong(), 1LL);
    // The empty dict inside the array keeps its kind as a map.
    QCOMPARE(array.at(2).type(), QVariant::Map);
    // An empty string element gives a String value, not an invalid one.
    QCOMPARE(map.value("n").toMap().value("inner").type(), QVariant::String);
}

void TestBundles::refusesMalformedLists_data()
{
    QTest::addColumn<QByteArray>("data");
    // Binary plist bytes are not XML and are refused.
    QTest::newRow("not xml") << QByteArray("bplist00\x01\x02");
    // A bare dict without the enclosing plist element is refused.
    QTest::newRow("other root") << QByteArray("<dict><key>a</key><string>b</string></dict>");
    QTest::newRow("empty plist") << plist("");
    QTest::newRow("key without value") << plist("<dict><key>a</key></dict>");
    QTest::newRow("value without key") << plist("<dict><string>a</string></dict>");
    QTest::newRow("bad integer") << plist("<integer>12x</integer>");
    QTest::newRow("unknown element") << plist("<colour>red</colour>");
    // A plist must hold exactly one top value.
    QTest::newRow("two top values") << plist("<string>a</string><string>b</string>");
    QTest::newRow("unclosed") << QByteArray("<plist><dict><key>a</key><string>b</string>");
    // 200 nested arrays are refused as too deep, though each element alone is well formed.
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += "<array>";
    for (int i = 0; i < 200; ++i)
        deep += "</array>";
    QTest::newRow("too deep") << plist(deep);
}

void TestBundles::refusesMalformedLists()
{
    QFETCH(QByteArray, data);
    QVariant root;
    QString error;
    // Every refusal gives a non-empty error and leaves root invalid, so no partly built tree
    // reaches the caller.
    QVERIFY(!PropertyList::readData(data, root, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!root.isValid());
}

void TestBundles::readsBundleInformation()
{
    QTemporaryDir dir;
    const QString app = dir.path() + "/Some Tool.app";
    QVERIFY(writeFile(app + "/Contents/Info.plist",
                      plist("<dict><key>CFBundleIdentifier</key><string>com.example.tool</string>"
                            "<key>CFBundleVersion</key><string>3.2.1</string>"
                            "<key>CFBundleExecutable</key><string>Some Tool</string>"
                            "<key>LSItems</key><integer>7</integer></dict>")));
    // The trailing slash is dropped: path() answers the folder without it.
    const Bundle bundle(app + "/");
    QVERIFY(bundle.isValid());
    QCOMPARE(bundle.path(), app);
    QCOMPARE(bundle.identifier(), QString("com.example.tool"));
    QCOMPARE(bundle.version(), QString("3.2.1"));
    // The executable path is Contents/MacOS/ plus the CFBundleExecutable entry, spaces kept.
    QCOMPARE(bundle.executablePath(), app + "/Contents/MacOS/Some Tool");
    // A value of another kind is not a string entry.
    QVERIFY(bundle.infoString("LSItems").isNull());
    // The whole dictionary still holds the integer as read.
    QCOMPARE(bundle.infoDictionary().value("LSItems").toInt(), 7);

    // An executable entry that points outside the bundle is ignored.
    const QString bad = dir.path() + "/Bad.app";
    QVERIFY(writeFile(bad + "/Contents/Info.plist",
                      plist("<dict><key>CFBundleExecutable</key><string>../../evil</string></dict>")));
    QCOMPARE(Bundle(bad).executablePath(), QString());
}

void TestBundles::bundleWithoutInformation()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/Empty.app/Contents"));
    // An unclosed Info.plist, a Contents folder without one, a missing bundle and an empty path
    // each leave the bundle invalid.
    QVERIFY(writeFile(dir.path() + "/Broken.app/Contents/Info.plist", "<plist><dict>"));
    for (const QString& path : {dir.path() + "/Empty.app", dir.path() + "/Broken.app",
                                dir.path() + "/Missing.app", QString()}) {
        const Bundle bundle(path);
        QVERIFY2(!bundle.isValid(), qPrintable(path));
        // Null strings, not merely empty ones, mark information that is missing.
        QVERIFY(bundle.identifier().isNull());
        QVERIFY(bundle.version().isNull());
    }
}

void TestBundles::informationOfAnyShape_data()
{
    QTest::addColumn<QString>("shape");
    // Each shape puts something in Info.plist's place that is not a regular file within the size
    // limit.
    for (const char* shape : {"link to /dev/zero", "FIFO", "folder", "past the bound"})
        QTest::newRow(shape) << QString(shape);
}

// Another program's Info.plist is read at start: whatever stands in its place, the bundle has no
// information at once, without waiting for a writer or reading without end. A list past any
// information file's size is not read, however well formed its beginning.
void TestBundles::informationOfAnyShape()
{
    QFETCH(QString, shape);
    QTemporaryDir dir;
    const QString app = dir.path() + "/Player.app";
    const QString info = app + "/Contents/Info.plist";
    const QByteArray name = QFile::encodeName(info);
    QVERIFY(QDir().mkpath(app + "/Contents"));
    if (shape == "link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", info));
    } else if (shape == "FIFO") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (shape == "folder") {
        QVERIFY(QDir().mkpath(info));
    } else {
        // The valid dict is written first and then extended by truncate, so its beginning parses
        // but its size is far past any limit.
        QVERIFY(writeFile(info, plist("<dict><key>CFBundleVersion</key><string>1.0</string></dict>")));
        // Sparse: 300 MB that cost no disk.
        QCOMPARE(::truncate(name.constData(), qint64(300) << 20), 0);
    }
    // A reader that waits for the FIFO's writer is let go after a while, and the test fails.
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    // The watchdog ticks every 100 ms. After 300 ticks, 30 seconds, with the reader still busy on
    // the FIFO, it opens the FIFO for writing without blocking and closes it again. That lets a
    // reader blocked in open go on, and it marks released so the test fails.
    std::thread watchdog([&] {
        for (int i = 1; !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (i % 300 == 0 && !done && shape == "FIFO") {
                released = true;
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    });
    // Both the Bundle constructor and a direct readFile run under the watchdog, since each opens
    // the file.
    const Bundle bundle(app);
    QString error;
    QVariant root;
    const bool read = PropertyList::readFile(info, root, &error);
    // done is set before join so the watchdog leaves its loop at the next tick.
    done = true;
    watchdog.join();

    // released means some reader waited 30 seconds for a writer of the FIFO.
    QVERIFY2(!released, "waited for a writer of the FIFO");
    QVERIFY(!bundle.isValid());
    QVERIFY(bundle.version().isNull());
    QVERIFY(!read);
    QVERIFY(!error.isEmpty());
    QVERIFY(!root.isValid());
}

void TestBundles::informationUpTo16MB_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // 16 << 20 is 16,777,216 bytes.
    const qint64 bound = qint64(16) << 20;
    QTest::newRow("16 MB") << bound << true;
    QTest::newRow("a byte past 16 MB") << bound + 1 << false;
}

// Another program's information is read up to 16 MB, far above any such list, and not a byte
// past it: a well formed list that long is refused whole, not read for its beginning.
void TestBundles::informationUpTo16MB()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString app = dir.path() + "/Player.app";
    QByteArray info = plist("<dict><key>CFBundleVersion</key><string>1.0</string></dict>");
    // The short list is padded with spaces to exactly size bytes; trailing whitespace keeps it
    // well formed, so only its size decides.
    info.append(int(size - info.size()), ' ');
    QVERIFY(writeFile(app + "/Contents/Info.plist", info));

    const Bundle bundle(app);
    // At 16,777,216 bytes the bundle is read; at 16,777,217 it is invalid and its version null.
    QCOMPARE(bundle.isValid(), read);
    QCOMPARE(bundle.version(), read ? QStringLiteral("1.0") : QString());
}

void TestBundles::mainBundleIsTheBuiltProgram()
{
    // The bundle folder comes from an environment variable, and the test fails if it is unset.
    const QString root = qEnvironmentVariable("SONAVEX_BUNDLE_DIR");
    QVERIFY(!root.isEmpty());
    // setMainBundlePath decides where mainBundle looks; the empty path at the end puts back the
    // default for later tests.
    Bundle::setMainBundlePath(root);
    const Bundle main = Bundle::mainBundle();
    QVERIFY(main.isValid());
    // Here Info.plist sits directly under the cleaned root, not under Contents.
    QCOMPARE(main.infoPlistPath(), QDir::cleanPath(root) + "/Info.plist");
    QCOMPARE(main.infoString("CFBundleName"), QString("Orvantix Sonavex"));
    QVERIFY(!main.identifier().isEmpty());
    // The version has four dot-separated parts, such as 1.2.3.4.
    QCOMPARE(main.version().split('.').size(), 4);
    Bundle::setMainBundlePath(QString());
}

QTEST_GUILESS_MAIN(TestBundles)
#include "tst_Bundles.moc"
