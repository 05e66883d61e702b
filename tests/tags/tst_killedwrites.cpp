#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"
#include "tags/stream/TagFileStream.h"
#include "tags/stream/TagRegion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <csignal>
#include <ctime>
#include <linux/magic.h>
#include <sys/prctl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tagtest;

namespace {

constexpr int kTrials = 200;
// The noise behind the cover's PNG: a cover of many pages, which a kill can cut anywhere.
constexpr int kCoverTail = 64 * 1024;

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

enum Change { Overwrites, GrowsAtEnd, ShrinksAtEnd, ResizedInside };

// Changes of each kind a tag writer makes, several writes each, so a kill can land
// between them.
bool change(TagFileStream* s, Change kind)
{
    const int64_t size = s->GetSize();
    auto put = [s](int64_t at, const QByteArray& bytes) { return s->SeekTo(at) && s->WriteFully(bytes.constData(), bytes.size()); };
    switch (kind) {
    case Overwrites:
        return put(0, "HEAD-NEW") && put(size / 2, QByteArray(3000, 'm')) && put(size - 128, QByteArray(128, 't'));
    case GrowsAtEnd:
        return put(4, "SIZE") && ResizeStreamRegion(s, size, 0, 600) == 0 && put(size, QByteArray(600, 'a'));
    case ShrinksAtEnd:
        return put(4, "SIZE") && ResizeStreamRegion(s, size - 300, 300, 0) == 0 && put(10, "tail gone");
    case ResizedInside:
        return put(size - 10, "END") && WriteStreamRegion(s, 1000, 10, QByteArray(700, 'r').constData(), 700) == 0
            && put(0, "HEAD");
    }
    return false;
}

bool changeFile(const QString& path, Change kind)
{
    int32_t result = -1;
    TagFileStream s(widePath(path).data(), 1, &result);
    return result == 0 && change(&s, kind) && s.CommitChanges() == 0;
}

// The steps of the last commit, and the one (counted from 1) at which to stop.
std::vector<TagFileStream::Step> g_steps;
size_t g_stopAt = 0;
std::function<void()> g_atStop;

void onStep(TagFileStream::Step step)
{
    g_steps.push_back(step);
    if (g_steps.size() == g_stopAt && g_atStop)
        g_atStop();
}

// The steps of the last commit and when each came, on g_clock.
QElapsedTimer g_clock;
std::vector<qint64> g_moments;

void onTimedStep(TagFileStream::Step step)
{
    g_steps.push_back(step);
    g_moments.push_back(g_clock.nsecsElapsed());
}

// Has the kernel kill this process `ns` nanoseconds from now while it goes on working.
bool killAfter(qint64 ns)
{
    if (ns <= 0)
        return ::raise(SIGKILL) == 0;
    prctl(PR_SET_TIMERSLACK, 1UL); // the default lets the timer fire 50 us late
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return false;
    itimerspec when{};
    when.it_value.tv_sec = time_t(ns / 1000000000);
    when.it_value.tv_nsec = long(ns % 1000000000);
    return timer_settime(timer, 0, &when, nullptr) == 0;
}

// The seed of the kills' moments: SONAVEX_KILL_SEED repeats an earlier run's.
quint32 killSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("SONAVEX_KILL_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

// A folder in memory where there is one: a kill cannot tell a synced file from one that
// is not, and on a disk each sync of a write waits for whatever else the machine writes.
QString trialFolderTemplate()
{
    struct statfs fs;
    if (::statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm/tst_killedwrites-XXXXXX";
    return QDir::temp().filePath("tst_killedwrites-XXXXXX");
}

} // namespace

class TestKilledWrites : public QObject
{
    Q_OBJECT

private slots:
    void killedWriteLeavesOldOrNewFile_data();
    void killedWriteLeavesOldOrNewFile();
    void killAtEveryStepLeavesOldOrNew_data();
    void killAtEveryStepLeavesOldOrNew();
    void liveWritersJournalIsLeftAlone();

private:
    // Made by the first case: listing the cases (-datatags) ends the program without
    // destroying this object, which would leave the folder behind.
    std::unique_ptr<QTemporaryDir> m_dir;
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
    if (!m_dir)
        m_dir = std::make_unique<QTemporaryDir>(trialFolderTemplate());
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(name);
    QVERIFY(makeAudio(path, args));

    const QStringList oldTexts = texts("Old");
    const QStringList newTexts = texts(growing ? "Newer and longer" : "New");
    const QByteArray oldCover = cover(kCoverTail, 1);
    const QByteArray newCover = cover(growing ? kCoverTail * 3 / 2 : kCoverTail, 2);
    QVERIFY(rewrite(path, oldTexts, oldCover));
    const QByteArray oldBytes = readFile(path);

    // The new file as an uninterrupted write makes it, the steps it takes, and how long
    // the write spends before each step and after the last.
    const QString scratch = m_dir->filePath("scratch-" + name);
    std::vector<std::vector<qint64>> spans;
    std::vector<TagFileStream::Step> steps;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(writeFile(scratch, oldBytes));
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, scratch), 0);
        QVERIFY(setFields(file.file, newTexts, newCover));
        g_steps.clear();
        g_moments.clear();
        g_clock.start();
        TagFileStream::SetStepHook(onTimedStep);
        const int32_t written = file->Write();
        g_moments.push_back(g_clock.nsecsElapsed());
        TagFileStream::SetStepHook(nullptr);
        QCOMPARE(written, 0);
        QVERIFY(i == 0 || g_steps == steps);
        steps = g_steps;
        spans.resize(g_moments.size());
        for (size_t k = 0; k < g_moments.size(); ++k)
            spans[k].push_back(g_moments[k] - (k == 0 ? 0 : g_moments[k - 1]));
    }
    const QByteArray newBytes = readFile(scratch);
    QVERIFY(newBytes != oldBytes);
    QVERIFY(growing ? newBytes.size() > oldBytes.size() : newBytes.size() == oldBytes.size());
    QFile::remove(scratch);

    // Every stretch of the write (up to its first step, between two steps, after the
    // last) takes as many kills, each at a random moment of the stretch; the kernel's
    // timer kills the child there, however late a busy machine lets the parent run.
    std::vector<qint64> stretches;
    QStringList lengths;
    for (std::vector<qint64>& span : spans) {
        std::sort(span.begin(), span.end());
        stretches.push_back(std::max<qint64>(span[2] * 3 / 2, 1));
        lengths << QString::number(stretches.back() / 1000);
    }
    const quint32 seed = killSeed();
    QRandomGenerator random(seed);
    qInfo("%s: seed %u (SONAVEX_KILL_SEED=%u repeats where in each stretch the kills land); stretches of %s us",
          qPrintable(name), seed, seed, qPrintable(lengths.join(' ')));
    int olds = 0, news = 0, finished = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        if (trial > 0 && readFile(path) != oldBytes)
            QVERIFY(writeFile(path, oldBytes));
        const size_t stretch = size_t(trial) % stretches.size();
        const qint64 delay = qint64(random.bounded(double(stretches[stretch])));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            IAudioTagFile* file = CreateAudioTagFile();
            if (openPath(file, path) != 0 || !setFields(file, newTexts, newCover))
                _exit(2);
            if (stretch == 0) {
                if (!killAfter(delay))
                    _exit(3);
            } else {
                g_steps.clear();
                g_stopAt = stretch;
                g_atStop = [delay] {
                    if (!killAfter(delay))
                        _exit(3);
                };
                TagFileStream::SetStepHook(onStep);
            }
            _exit(file->Write() == 0 ? 0 : 4);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        const QString at = QString("trial %1 (%2 ns after %3)")
                               .arg(trial)
                               .arg(delay)
                               .arg(stretch == 0 ? QString("the start") : QString("step %1").arg(stretch));
        QVERIFY2(WIFSIGNALED(status) || WEXITSTATUS(status) == 0,
                 qPrintable(QString("%1: child exit %2").arg(at).arg(WEXITSTATUS(status))));
        finished += WIFEXITED(status);

        // The next open finishes what a killed write left: it puts back a journal's old bytes.
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        const QByteArray bytes = readFile(path);
        const bool isOld = bytes == oldBytes;
        const bool isNew = bytes == newBytes;
        QVERIFY2(isOld || isNew, qPrintable(QString("%1: the file is neither the old nor the new one (%2 bytes)")
                                                .arg(at)
                                                .arg(bytes.size())));
        const QString differences = isOld ? fieldDifferences(firstById(file.file), expectedFields(oldTexts), oldCover)
                                          : fieldDifferences(firstById(file.file), expectedFields(newTexts), newCover);
        QVERIFY2(differences.isEmpty(), qPrintable(QString("%1: %2").arg(at, differences)));
        ++(isOld ? olds : news);
    }
    qInfo("%s: %d old, %d new, %d writes finished, %d copies left by killed writes", qPrintable(name), olds, news,
          finished, int(leftovers(path).size()));

    // The next write clears away what killed writes left beside the file.
    QVERIFY(rewrite(path, newTexts, newCover));
    QCOMPARE(leftovers(path), QStringList());
}

void TestKilledWrites::killAtEveryStepLeavesOldOrNew_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("overwrites") << int(Overwrites) << true;
    QTest::newRow("grows at the end") << int(GrowsAtEnd) << true;
    QTest::newRow("shrinks at the end") << int(ShrinksAtEnd) << true;
    QTest::newRow("resized inside: a copy") << int(ResizedInside) << false;
}

void TestKilledWrites::killAtEveryStepLeavesOldOrNew()
{
    // A child makes the change and is killed at one step of its commit, for every step
    // in turn; the next open must then find the old file, or the new one once the
    // commit had made it whole.
    QFETCH(int, kind);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath("file.bin");
    const QByteArray oldBytes = pattern(100000);
    QVERIFY(writeFile(path, oldBytes));
    g_steps.clear();
    g_stopAt = 0;
    TagFileStream::SetStepHook(onStep);
    QVERIFY(changeFile(path, Change(kind)));
    TagFileStream::SetStepHook(nullptr);
    const std::vector<TagFileStream::Step> steps = g_steps;
    const QByteArray newBytes = readFile(path);
    QVERIFY(newBytes != oldBytes);
    // Old until the file is first touched (after the journal's sync, or the rename of
    // the copy); new from the sync after the last write in place, or the rename. In
    // between, in place, old or new: a replay keeps a new content already whole.
    const auto touched = std::find(steps.begin(), steps.end(),
                                   inPlace ? TagFileStream::Step::JournalSynced : TagFileStream::Step::CopySynced);
    const auto whole = std::find(steps.begin(), steps.end(),
                                 inPlace ? TagFileStream::Step::FileSynced : TagFileStream::Step::CopyRenamed);
    QVERIFY(touched < whole && whole != steps.end());
    QCOMPARE(std::count(steps.begin(), steps.end(), TagFileStream::Step::JournalSynced), inPlace ? 1L : 0L);

    int torn = 0;
    for (size_t stop = 1; stop <= steps.size(); ++stop) {
        QVERIFY(writeFile(path, oldBytes));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            g_steps.clear();
            g_stopAt = stop;
            g_atStop = [] { ::raise(SIGKILL); };
            TagFileStream::SetStepHook(onStep);
            changeFile(path, Change(kind));
            _exit(3);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString("step %1 was never reached").arg(stop)));
        const QByteArray raw = readFile(path);
        torn += raw != oldBytes && raw != newBytes;
        {
            // A reader's open replays too.
            int32_t result = -1;
            TagFileStream reader(widePath(path).data(), 0, &result);
            QCOMPARE(result, 0);
        }
        const QByteArray mended = readFile(path);
        const size_t index = stop - 1;
        const bool mayBeOld = index < size_t(whole - steps.begin());
        const bool mayBeNew = index > size_t(touched - steps.begin());
        QVERIFY2((mayBeOld && mended == oldBytes) || (mayBeNew && mended == newBytes),
                 qPrintable(QString("killed at step %1 of %2: %3").arg(stop).arg(steps.size())
                                .arg(mended == oldBytes ? "old file" : mended == newBytes ? "new file" : "damaged")));
        if (inPlace)
            QCOMPARE(leftovers(path), QStringList());
    }
    // Kills in the middle of writing in place did leave torn files, which the opens mended.
    if (inPlace)
        QVERIFY(torn > 0);
    QVERIFY(changeFile(path, Change(kind)));
    QCOMPARE(leftovers(path), QStringList());
}

void TestKilledWrites::liveWritersJournalIsLeftAlone()
{
    // An open while another stream is half-way through writing in place must not take
    // that stream's journal for a crash's and put the old bytes back under it.
    QTemporaryDir dir;
    const QString path = dir.filePath("live.bin");
    QVERIFY(writeFile(path, pattern(100000)));
    g_steps.clear();
    g_stopAt = 0;
    TagFileStream::SetStepHook(onStep);
    QVERIFY(changeFile(path, Overwrites));
    const QByteArray newBytes = readFile(path);
    const auto firstWrite = std::find(g_steps.begin(), g_steps.end(), TagFileStream::Step::RangeWritten);
    QVERIFY(firstWrite != g_steps.end());

    QVERIFY(writeFile(path, pattern(100000)));
    g_stopAt = size_t(firstWrite - g_steps.begin()) + 1;
    g_steps.clear();
    bool opened = false;
    g_atStop = [&] {
        int32_t result = -1;
        TagFileStream other(widePath(path).data(), 1, &result);
        opened = result == 0;
    };
    const bool changed = changeFile(path, Overwrites);
    TagFileStream::SetStepHook(nullptr);
    g_atStop = nullptr;
    QVERIFY(opened);
    QVERIFY(changed);
    QCOMPARE(readFile(path), newBytes);
    QCOMPARE(leftovers(path), QStringList());
}

QTEST_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
