#include "platform/files/BoundedFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The one reader of the files kept between runs: whatever stands in a file's place, it answers
// at once, reads no more than its bound and opens nothing but a regular file.
class tst_BoundedFileReader : public QObject
{
    Q_OBJECT

private slots:
    void answersForEveryShape_data();
    void answersForEveryShape();
    void boundHoldsPastTheMeasure_data();
    void boundHoldsPastTheMeasure();
};

using Result = BoundedFileReader::Result;
Q_DECLARE_METATYPE(Result)

void tst_BoundedFileReader::answersForEveryShape_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<Result>("expected");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("file") << "file" << Result::Read << QByteArray("<AppList/>");
    QTest::newRow("empty file") << "empty" << Result::Read << QByteArray();
    QTest::newRow("file at the bound") << "at bound" << Result::Read << QByteArray(4096, 'x');
    QTest::newRow("link to a file") << "link to file" << Result::Read << QByteArray("<AppList/>");
    QTest::newRow("missing") << "missing" << Result::Missing << QByteArray();
    QTest::newRow("dangling link") << "dangling link" << Result::Missing << QByteArray();
    QTest::newRow("file past the bound") << "past bound" << Result::TooLarge << QByteArray();
    // Sparse: its size is far past the bound, its blocks cost nothing.
    QTest::newRow("huge sparse file") << "sparse" << Result::TooLarge << QByteArray();
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << Result::NotAFile << QByteArray();
    QTest::newRow("FIFO") << "fifo" << Result::NotAFile << QByteArray();
    QTest::newRow("link to a FIFO") << "link to fifo" << Result::NotAFile << QByteArray();
    QTest::newRow("folder") << "folder" << Result::NotAFile << QByteArray();
}

void tst_BoundedFileReader::answersForEveryShape()
{
    QFETCH(QString, shape);
    QFETCH(Result, expected);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("AppList.xml");
    const QString other = dir.filePath("other");
    const auto writeFile = [](const QString& at, const QByteArray& bytes) {
        QFile file(at);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    };
    if (shape == "file" || shape == "empty" || shape == "at bound") {
        writeFile(path, content);
    } else if (shape == "past bound") {
        writeFile(path, QByteArray(4097, 'x'));
    } else if (shape == "sparse") {
        writeFile(path, "<");
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), qint64(1) << 32), 0);
    } else if (shape == "link to file") {
        writeFile(other, content);
        QVERIFY(QFile::link(other, path));
    } else if (shape == "dangling link") {
        QVERIFY(QFile::link(other, path));
    } else if (shape == "link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (shape == "fifo" || shape == "link to fifo") {
        const QString fifo = shape == "fifo" ? path : other;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (fifo != path)
            QVERIFY(QFile::link(fifo, path));
    } else if (shape == "folder") {
        QVERIFY(QDir().mkdir(path));
    }

    QByteArray read("left from before");
    QCOMPARE(BoundedFileReader::read(path, 4096, &read), expected);
    QCOMPARE(read, content);
}

void tst_BoundedFileReader::boundHoldsPastTheMeasure_data()
{
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<Result>("expected");
    QTest::newRow("bound at its length") << 0 << Result::Read;
    QTest::newRow("bound a byte short") << 1 << Result::TooLarge;
}

// A file may read longer than it measured, as one that grows between the two does. The kernel's
// own files measure 0 bytes and read their text: only the read can hold the bound, and a file
// it cuts there is too large, not read.
void tst_BoundedFileReader::boundHoldsPastTheMeasure()
{
    QFETCH(int, shortBy);
    QFETCH(Result, expected);
    const QString path = QStringLiteral("/proc/version");
    QFile file(path);
    if (QFileInfo(path).size() != 0 || !file.open(QIODevice::ReadOnly))
        QSKIP("no kernel file here that measures 0 bytes and reads its text");
    const QByteArray text = file.readAll();
    QVERIFY(text.size() > 16);

    QByteArray read("left from before");
    QCOMPARE(BoundedFileReader::read(path, text.size() - shortBy, &read), expected);
    QCOMPARE(read, expected == Result::Read ? text : QByteArray());
}

QTEST_GUILESS_MAIN(tst_BoundedFileReader)
#include "tst_BoundedFileReader.moc"
