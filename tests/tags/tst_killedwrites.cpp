#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tagtest;

namespace {

constexpr int kTrials = 200;

// A PNG followed by `tail` bytes of noise: covers of one size with other bytes.
QByteArray cover(int tail, quint32 seed)
{
    QByteArray data = pngImage(16, 16);
    QRandomGenerator noise(seed);
    for (int i = 0; i < tail; ++i)
        data += char(noise.bounded(256));
    return data;
}

QStringList texts(const QString& stem)
{
    QStringList values;
    for (int id = 0; id < 14; ++id)
        values << QString("%1 %2").arg(stem).arg(id);
    return values;
}

// The fields of a whole state as every format reads them back: the texts of ids 0 to 8
// and the cover.
QVariantMap expectedFields(const QStringList& values)
{
    QVariantMap expected;
    for (int id = 0; id < 10; ++id)
        expected.insert(QString::number(id), id == 9 ? QString("COVER") : values[id]);
    return expected;
}

// Replaces every entry by the texts of ids 0 to 13 and the cover, without writing.
bool setFields(IAudioTagFile* file, const QStringList& values, const QByteArray& picture)
{
    if (file->Clear() != 0)
        return false;
    for (int id = 0; id < 14; ++id) {
        if (id != 9 && file->Add(textField(id, text32(values[id]))) != 0)
            return false;
    }
    return file->Add(binaryField(9, picture)) == 0;
}

bool rewrite(const QString& path, const QStringList& values, const QByteArray& picture)
{
    ScopedTagFile file;
    return openPath(file.file, path) == 0 && setFields(file.file, values, picture) && file->Write() == 0;
}

QStringList leftovers(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().entryList({"." + info.fileName() + ".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestKilledWrites : public QObject
{
    Q_OBJECT

private slots:
    void killedWriteLeavesOldOrNewFile_data();
    void killedWriteLeavesOldOrNewFile();

private:
    QTemporaryDir m_dir;
};

void TestKilledWrites::killedWriteLeavesOldOrNewFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("growing");
    const QStringList mp3{"-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0", "-write_id3v1", "0"};
    const QStringList flac{"-c:a", "flac"};
    QTest::newRow("mp3, same size") << "same.mp3" << mp3 << false;
    QTest::newRow("mp3, growing") << "grow.mp3" << mp3 << true;
    QTest::newRow("flac, same size") << "same.flac" << flac << false;
    QTest::newRow("flac, growing") << "grow.flac" << flac << true;
}

void TestKilledWrites::killedWriteLeavesOldOrNewFile()
{
    // A child rewrites every tag and the cover and is killed at a random moment of
    // the write; the file must then be the old one or the new one, whole.
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(bool, growing);
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(name);
    QVERIFY(makeAudio(path, args));

    const QStringList oldTexts = texts("Old");
    const QStringList newTexts = texts(growing ? "Newer and longer" : "New");
    const QByteArray oldCover = cover(256 * 1024, 1);
    const QByteArray newCover = cover(growing ? 384 * 1024 : 256 * 1024, 2);
    QVERIFY(rewrite(path, oldTexts, oldCover));
    const QByteArray oldBytes = readFile(path);

    // The new file as an uninterrupted write makes it, and how long the write itself takes.
    const QString scratch = m_dir.filePath("scratch-" + name);
    QVector<qint64> durations;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(writeFile(scratch, oldBytes));
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, scratch), 0);
        QVERIFY(setFields(file.file, newTexts, newCover));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(file->Write(), 0);
        durations << clock.nsecsElapsed();
    }
    std::sort(durations.begin(), durations.end());
    const qint64 window = durations[2] * 3 / 2;
    const QByteArray newBytes = readFile(scratch);
    QVERIFY(newBytes != oldBytes);
    QFile::remove(scratch);

    QRandomGenerator random(QRandomGenerator::global()->generate());
    int olds = 0, news = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        if (trial > 0 && readFile(path) != oldBytes)
            QVERIFY(writeFile(path, oldBytes));
        int ready[2];
        QVERIFY(pipe(ready) == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            IAudioTagFile* file = CreateAudioTagFile();
            if (openPath(file, path) != 0)
                _exit(2);
            // Everything but the write itself is done before the parent starts its clock.
            if (!setFields(file, newTexts, newCover))
                _exit(2);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1)
                _exit(3);
            _exit(file->Write() == 0 ? 0 : 4);
        }
        ::close(ready[1]);
        char go = 0;
        QCOMPARE(::read(ready[0], &go, 1), ssize_t(1));
        ::close(ready[0]);
        // A spin, not a sleep: the kill lands within microseconds of the chosen moment.
        const qint64 delay = qint64(random.bounded(double(window)));
        QElapsedTimer clock;
        clock.start();
        while (clock.nsecsElapsed() < delay) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(!WIFEXITED(status) || WEXITSTATUS(status) == 0, qPrintable(QString("child exit %1").arg(WEXITSTATUS(status))));

        const QByteArray bytes = readFile(path);
        const bool isOld = bytes == oldBytes;
        const bool isNew = bytes == newBytes;
        QVERIFY2(isOld || isNew, qPrintable(QString("trial %1: the file is neither the old nor the new one (%2 bytes)")
                                                .arg(trial)
                                                .arg(bytes.size())));
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        const QString differences = isOld ? fieldDifferences(firstById(file.file), expectedFields(oldTexts), oldCover)
                                          : fieldDifferences(firstById(file.file), expectedFields(newTexts), newCover);
        QVERIFY2(differences.isEmpty(), qPrintable(QString("trial %1: %2").arg(trial).arg(differences)));
        ++(isOld ? olds : news);
    }
    qInfo("%s: %d old, %d new, %d copies left by killed writes", qPrintable(name), olds, news,
          int(leftovers(path).size()));

    // The next write clears away what killed writes left beside the file.
    QVERIFY(rewrite(path, newTexts, newCover));
    QCOMPARE(leftovers(path), QStringList());
}

QTEST_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
