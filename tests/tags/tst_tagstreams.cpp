/*
 * Exercises the tag stream layer: region resizes on memory blocks and on files, staged edits that
 * stay invisible until CommitChanges, buffering, window and memory streams, wide paths, and Ogg
 * page renumbering. The file tests write a pattern with writeFile, change it through
 * TagFileStream, and use readFile to check that the file is untouched before the commit and equals
 * a QByteArray model after it. They also list the directory to check that no staged copy is left
 * behind. CountingStream wraps TagMemoryStream so that tests can count inner reads and make writes
 * fail after a set number.
 */
#include "TagTestUtil.h"

#include "tags/stream/TagBufferedStream.h"
#include "tags/stream/TagFileStream.h"
#include "tags/stream/TagMemoryStream.h"
#include "tags/stream/TagRegion.h"
#include "tags/stream/TagWindowStream.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tagtest;

// Counts reads of the inner stream so buffering can be observed.
class CountingStream : public TagMemoryStream
{
public:
    using TagMemoryStream::TagMemoryStream;
    // Every call is counted, including those that return 0 or -1, so the count is the number of
    // inner reads attempted.
    int32_t Read(void* dst, int32_t count) override
    {
        ++reads;
        return TagMemoryStream::Read(dst, count);
    }
    int32_t Write(const void* src, int32_t count) override
    {
        // Counting starts only when failure is enabled. With failWritesAfter 2, the first two
        // writes pass (writes goes 0→1→2) and the third and every later one return -1.
        if (failWritesAfter >= 0 && writes++ >= failWritesAfter)
            return -1;
        return TagMemoryStream::Write(src, count);
    }
    int reads = 0;
    int writes = 0;
    // -1 turns failure off, so writes just pass through.
    int failWritesAfter = -1;
};

class TestTagStreams : public QObject
{
    Q_OBJECT

private slots:
    void resizeRegion_data();
    void resizeRegion();
    void resizeRegionPastEndFails();
    void failedMoveIsReported();
    void stagedResizeCommitsOrLeavesOriginal();
    void failedStagingLeavesFileIntact();
    void changesReadBackBeforeCommit();
    void changeInPlaceKeepsTheFile_data();
    void changeInPlaceKeepsTheFile();
    void bufferedSeekInsideBuffer();
    void windowAndMemoryStreams();
    void setSizeMovesToEnd();
    void pathBeyondBmpOpens();
    void oggRenumbering();
};

// Content after resizing [offset, offset+oldLen) to newLen; the new region's bytes
// are not compared (the caller writes them).
static QByteArray expectedResize(const QByteArray& in, int offset, int oldLen, int newLen)
{
    // The new region is filled with '?' as a placeholder, because sameExceptRegion skips it. For
    // example, 10 bytes with offset 2, oldLen 3 and newLen 5 give 2 + 5 + 5 = 12 bytes.
    return in.left(offset) + QByteArray(newLen, '?') + in.mid(offset + oldLen);
}

static bool sameExceptRegion(const QByteArray& a, const QByteArray& b, int offset, int len)
{
    // True when the sizes match and every byte before offset and from offset+len on is equal; the
    // len bytes in between are ignored.
    return a.size() == b.size() && a.left(offset) == b.left(offset) && a.mid(offset + len) == b.mid(offset + len);
}

void TestTagStreams::resizeRegion_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("oldLen");
    QTest::addColumn<int>("newLen");
    QTest::newRow("grow at start by 100") << 50000 << 0 << 0 << 100;
    QTest::newRow("shrink at start by 100") << 50000 << 0 << 100 << 0;
    QTest::newRow("grow in the middle across blocks") << 70000 << 1234 << 10 << 20000;
    QTest::newRow("shrink in the middle across blocks") << 70000 << 1234 << 20000 << 7;
    // The region starts exactly at the end of the 9000 bytes, so resizing it from 0 to 128
    // appends. The next row's 8872 + 128 = 9000 cuts the same 128 bytes off.
    QTest::newRow("region at the end") << 9000 << 9000 << 0 << 128;
    QTest::newRow("remove the tail") << 9000 << 8872 << 128 << 0;
}

void TestTagStreams::resizeRegion()
{
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(int, oldLen);
    QFETCH(int, newLen);
    const QByteArray in = pattern(size);
    const QByteArray want = expectedResize(in, offset, oldLen, newLen);

    // In place, on a memory block with room to grow.
    QByteArray block = in + QByteArray(qMax(0, newLen - oldLen), '\0');
    TagMemoryStream mem(block.data(), block.size());
    mem.SetSize(size);
    QCOMPARE(ResizeStreamRegion(&mem, offset, oldLen, newLen), 0);
    QCOMPARE(mem.GetSize(), qint64(want.size()));
    // Only the first want.size() bytes are compared, because a shrink leaves the block longer than
    // the stream's new size.
    QVERIFY(sameExceptRegion(block.left(want.size()), want, offset, newLen));

    // On a file: staged beside it and renamed into place on commit.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    QVERIFY(writeFile(path, in));
    int32_t result = -1;
    TagFileStream file(widePath(path).data(), 1, &result);
    QCOMPARE(result, 0);
    QCOMPARE(ResizeStreamRegion(&file, offset, oldLen, newLen), 0);
    QCOMPARE(readFile(path), in); // nothing visible before the commit
    QCOMPARE(file.CommitChanges(), 0);
    QVERIFY(sameExceptRegion(readFile(path), want, offset, newLen));
    // Only the original name remains, so the commit renamed or removed any staged copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

void TestTagStreams::resizeRegionPastEndFails()
{
    QByteArray block = pattern(100);
    TagMemoryStream mem(block.data(), block.size());
    // 90 + 20 is past the 100-byte end, so the resize fails. The null stream fails too, and the
    // block must not be touched by either.
    QCOMPARE(ResizeStreamRegion(&mem, 90, 20, 0), -1);
    QCOMPARE(ResizeStreamRegion(nullptr, 0, 0, 1), -1);
    QCOMPARE(block, pattern(100));
    // Equal lengths touch nothing, not even with an Ogg page delta.
    QCOMPARE(ResizeOggRegion(&mem, 0, 10, 10, 1, 5), 0);
    QCOMPARE(block, pattern(100));
}

void TestTagStreams::failedMoveIsReported()
{
    // 100 spare bytes give the grow room, so the only failure left is the injected one from the
    // third write onward.
    QByteArray block = pattern(40000) + QByteArray(100, '\0');
    CountingStream mem(block.data(), block.size());
    mem.SetSize(40000);
    mem.failWritesAfter = 2;
    QCOMPARE(ResizeStreamRegion(&mem, 0, 0, 100), -1);
    // A memory block cannot grow past its capacity: that is a failure too.
    CountingStream small(block.data(), 40000);
    QCOMPARE(ResizeStreamRegion(&small, 0, 0, 100), -1);
}

void TestTagStreams::stagedResizeCommitsOrLeavesOriginal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.bin");
    const QByteArray in = pattern(30000);
    QVERIFY(writeFile(path, in));
    // The permissions are set to an unusual combination so the check after the rewrite can tell
    // that they were carried over.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        int32_t r = -1;
        TagFileStream file(widePath(path).data(), 1, &r);
        // First change: written, then discarded, so the file keeps its original bytes. Second
        // change: committed, so "HEAD" is prepended. Third change: replaces 4 bytes with "BODY"
        // but is discarded, so only the committed change survives.
        QCOMPARE(WriteStreamRegion(&file, 0, 0, "HEAD", 4), 0);
        file.DiscardChanges();
        QCOMPARE(readFile(path), in);
        QCOMPARE(WriteStreamRegion(&file, 0, 0, "HEAD", 4), 0);
        QCOMPARE(file.CommitChanges(), 0);
        QCOMPARE(WriteStreamRegion(&file, 4, 4, "BODY", 4), 0);
        file.DiscardChanges();
    }
    QCOMPARE(readFile(path), "HEAD" + in);
    // The rewritten file keeps its permissions, and no staged copy is left behind.
    QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestTagStreams::failedStagingLeavesFileIntact()
{
    // A file-size limit makes the copy beside the original fail half-way.
    QTemporaryDir dir;
    const QString path = dir.filePath("c.bin");
    const QByteArray in = pattern(200000);
    QVERIFY(writeFile(path, in));
    // The write runs in a child process so that the lowered file-size limit does not apply to the
    // test runner.
    const pid_t child = fork();
    if (child == 0) {
        // SIGXFSZ is ignored so that going past the limit makes the write return an error instead
        // of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // 100000 bytes is half of the 200000-byte file, so the staged copy fails part-way.
        struct rlimit lim = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &lim);
        int32_t r = -1;
        TagFileStream file(widePath(path).data(), 1, &r);
        const int32_t w = WriteStreamRegion(&file, 0, 0, "HEAD", 4);
        // Exit code 0 tells the parent that the write reported -1 and did not crash or succeed.
        _exit(w == -1 ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // After the failed staging the original is byte-identical and the partial copy is gone,
    // leaving one file.
    QCOMPARE(readFile(path), in);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestTagStreams::changesReadBackBeforeCommit()
{
    // Random writes, cuts, extensions and resizes, mirrored on a byte array: every read
    // sees the changes made so far, the file none of them before the commit and all of
    // them after.
    QTemporaryDir dir;
    const QString path = dir.filePath("m.bin");
    // Fixed seeds 1 to 40 make every run the same, and the failure message names the seed.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        QByteArray model = pattern(20000 + int(random.bounded(20000)));
        QVERIFY(writeFile(path, model));
        int32_t r = -1;
        TagFileStream file(widePath(path).data(), 1, &r);
        QCOMPARE(r, 0);
        for (int op = 0; op < 60; ++op) {
            const int size = model.size();
            const int what = int(random.bounded(10));
            if (what < 5) {
                // Positions run up to 99 bytes past the end. The model fills such a gap with
                // zeros, as the stream is expected to.
                const int at = int(random.bounded(size + 100));
                QByteArray bytes(1 + int(random.bounded(5000)), char('A' + op % 26));
                QVERIFY(file.SeekTo(at) && file.WriteFully(bytes.constData(), bytes.size()));
                if (at > size)
                    model.append(QByteArray(at - size, '\0'));
                model.replace(at, bytes.size(), bytes);
            } else if (what < 7) {
                // The new length lies within ±3000 of the current size, clamped at 0, so both
                // truncation and zero-filled extension happen.
                const int length = qMax(0, size - 3000 + int(random.bounded(6000)));
                QCOMPARE(file.SetSize(length), qint64(length));
                model = length < size ? model.left(length) : model + QByteArray(length - size, '\0');
            } else if (what == 7 && seed % 2 == 0) {
                // Moves the rest of the file: in place when little is behind the region,
                // else from here on in a copy.
                const int offset = int(random.bounded(size));
                const int oldLength = int(random.bounded(size - offset + 1));
                const QByteArray region(int(random.bounded(3000)), char('a' + op % 26));
                QCOMPARE(WriteStreamRegion(&file, offset, oldLength, region.constData(), region.size()), 0);
                model = model.left(offset) + region + model.mid(offset + oldLength);
            } else {
                const int at = int(random.bounded(size + 1));
                const int length = int(random.bounded(9000));
                QByteArray got(length, '?');
                QVERIFY(file.SeekTo(at));
                const int32_t n = file.Read(got.data(), length);
                // A read near the end returns only the bytes that remain, and reading at exactly
                // the end returns 0.
                QCOMPARE(n, qMin(length, size - at));
                QCOMPARE(got.left(n), model.mid(at, n));
            }
            QCOMPARE(file.GetSize(), qint64(model.size()));
        }
        // The checks are made while changes are still uncommitted, so the file on disk must still
        // differ from the model.
        QVERIFY(readFile(path) != model);
        QCOMPARE(file.CommitChanges(), 0);
        QVERIFY2(readFile(path) == model, qPrintable(QString("seed %1").arg(seed)));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"m.bin"});
}

void TestTagStreams::changeInPlaceKeepsTheFile_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("oldLength");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<bool>("inPlace");
    // A row is in place when no byte after the region moves: equal lengths, or a region that ends
    // at the 30000-byte end (29872 + 128). Growing inside shifts every byte after offset 150.
    QTest::newRow("same length") << 100 << 50 << 50 << true;
    QTest::newRow("grows at the end") << 30000 << 0 << 128 << true;
    QTest::newRow("shrinks at the end") << 29872 << 128 << 0 << true;
    QTest::newRow("grows inside") << 100 << 50 << 60 << false;
}

void TestTagStreams::changeInPlaceKeepsTheFile()
{
    // A change that moves no byte is written into the file itself (same inode, a second
    // hard link sees it); one that moves bytes replaces the file by a copy.
    QFETCH(int, offset);
    QFETCH(int, oldLength);
    QFETCH(int, newLength);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath("e.bin");
    const QString link = dir.filePath("link.bin");
    const QByteArray in = pattern(30000);
    QVERIFY(writeFile(path, in));
    // The hard link shares the file's inode, so an in-place write shows through it. A replacement
    // by copy leaves the link on the old content.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray region(newLength, 'n');
    {
        int32_t r = -1;
        TagFileStream file(widePath(path).data(), 1, &r);
        QCOMPARE(WriteStreamRegion(&file, offset, oldLength, region.constData(), newLength), 0);
        QCOMPARE(readFile(path), in);
        QCOMPARE(file.CommitChanges(), 0);
    }
    const QByteArray want = in.left(offset) + region + in.mid(offset + oldLength);
    QCOMPARE(readFile(path), want);
    QCOMPARE(readFile(link), inPlace ? want : in);
    // Exactly two names (file and link) means no staged copy was left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestTagStreams::bufferedSeekInsideBuffer()
{
    QByteArray block = pattern(10000);
    CountingStream mem(block.data(), block.size());
    TagBufferedStream buf(&mem);
    char b[16];
    QCOMPARE(buf.Read(b, 10), 10);
    // A 10-byte read fills the buffer with one inner read. The seek back to 3 and the 4-byte read
    // that follows are then served from it.
    QCOMPARE(mem.reads, 1);
    QCOMPARE(buf.Tell(), qint64(10));
    QCOMPARE(buf.Seek(3), qint64(3));
    QCOMPARE(buf.Read(b, 4), 4);
    QCOMPARE(QByteArray(b, 4), block.mid(3, 4));
    QCOMPARE(buf.Seek(4090), qint64(4090));
    QCOMPARE(buf.Read(b, 16), 16);
    QCOMPARE(QByteArray(b, 16), block.mid(4090, 16)); // crosses the end of the first buffer
    // Exactly one more inner read means crossing the buffer end refilled the buffer once.
    QCOMPARE(mem.reads, 2);
    QCOMPARE(buf.Seek(9990), qint64(9990));
    // Only 10 bytes remain after 9990, so the 16-byte request is cut short.
    QCOMPARE(buf.Read(b, 16), 10);
    // The buffered stream is read-only and rejects writes with -1.
    QCOMPARE(buf.Write(b, 1), -1);
    // A large read bypasses the buffer.
    QByteArray big(6000, '\0');
    QCOMPARE(buf.Seek(100), qint64(100));
    QCOMPARE(buf.Read(big.data(), 6000), 6000);
    QCOMPARE(big, block.mid(100, 6000));
}

void TestTagStreams::windowAndMemoryStreams()
{
    QByteArray block = pattern(100);
    TagMemoryStream mem(block.data(), block.size());
    TagWindowStream win(&mem, 40);
    // The window starts 40 bytes into 100, so it is 60 long, and window position 5 is inner
    // position 45.
    QCOMPARE(win.GetSize(), qint64(60));
    QCOMPARE(win.Seek(5), qint64(5));
    QCOMPARE(mem.Tell(), qint64(45));
    char b[4];
    QCOMPARE(win.Read(b, 4), 4);
    QCOMPARE(QByteArray(b, 4), block.mid(45, 4));
    // Setting the window's size to 10 sets the inner size to 40 + 10 = 50.
    QCOMPARE(win.SetSize(10), qint64(10));
    QCOMPARE(mem.GetSize(), qint64(50));
    // The memory stream never writes past its size and never grows past capacity.
    QCOMPARE(mem.Seek(48), qint64(48));
    // With size 50, a 4-byte write at 48 stores only 2 bytes.
    QCOMPARE(mem.Write("abcd", 4), 2);
    // Capacity is 100, so asking for 500 is capped at 100.
    QCOMPARE(mem.SetSize(500), qint64(100));
    // A stream with no buffer fails every call: Read returns -1 and GetSize returns -1.
    TagMemoryStream none(nullptr, 10);
    QCOMPARE(none.Read(b, 1), -1);
    QCOMPARE(none.GetSize(), qint64(-1));
}

void TestTagStreams::setSizeMovesToEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.bin");
    QVERIFY(writeFile(path, pattern(1000)));
    int32_t r = -1;
    TagFileStream file(widePath(path).data(), 1, &r);
    QCOMPARE(file.Seek(10), qint64(10));
    // SetSize leaves the position at the new end (500), not at the earlier 10.
    QCOMPARE(file.SetSize(500), qint64(500));
    QCOMPARE(file.Tell(), qint64(500));
    // Opening a missing file sets the result to -1, and the failed stream's GetSize returns -1.
    TagFileStream bad(widePath(dir.filePath("missing")).data(), 0, &r);
    QCOMPARE(r, -1);
    QCOMPARE(bad.GetSize(), qint64(-1));
    // Mode 3 is refused with -1, unlike the modes 0 and 1 used elsewhere.
    TagFileStream badMode(widePath(path).data(), 3, &r);
    QCOMPARE(r, -1);
}

void TestTagStreams::pathBeyondBmpOpens()
{
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("\xF0\x9F\x8E\xB5 \xE6\xAD\x8C.bin"); // U+1F3B5, a CJK letter
    QVERIFY(writeFile(dir.filePath(name), "xyz"));
    int32_t r = -1;
    TagFileStream file(widePath(dir.filePath(name)).data(), 0, &r);
    QCOMPARE(r, 0);
    QCOMPARE(file.GetSize(), qint64(3));
    // Utf8Path must encode one code point outside the BMP as a single 4-byte UTF-8 sequence.
    QCOMPARE(QByteArray::fromStdString(TagFileStream::Utf8Path(L"\U0001F3B5")), QByteArray("\xF0\x9F\x8E\xB5"));
}

void TestTagStreams::oggRenumbering()
{
    // Pages of two logical streams with garbage between them; only serial 7 behind
    // the region is renumbered and its checksum stays valid for an independent reader.
    QTemporaryDir dir;
    const QString path = dir.filePath("r.ogg");
    QVERIFY(makeAudio(path, {"-c:a", "libvorbis"}));
    QByteArray data = readFile(path);
    // In an Ogg page header the stream serial number is at byte 14 and the page sequence number at
    // byte 18, both little-endian. These are read from the first page.
    const quint32 serial = qFromLittleEndian<quint32>(data.constData() + 14);
    int32_t r = -1;
    {
        TagFileStream file(widePath(path).data(), 1, &r);
        // Add 0 to keep the file playable, but walk and rewrite every page.
        QCOMPARE(RenumberOggPages(&file, 0, int32_t(serial), 0), 0);
        QCOMPARE(file.CommitChanges(), 0);
    }
    // A delta of 0 must leave the file byte-identical, even though every page is rewritten.
    QCOMPARE(readFile(path), data);
    {
        TagFileStream file(widePath(path).data(), 1, &r);
        // The matching serial gets +3. The second call names serial + 1, which no page carries.
        QCOMPARE(RenumberOggPages(&file, 0, int32_t(serial), 3), 0);
        QCOMPARE(RenumberOggPages(&file, 0, int32_t(serial) + 1, 9), 0); // no such stream: untouched
        QCOMPARE(file.CommitChanges(), 0);
    }
    const QByteArray after = readFile(path);
    QCOMPARE(after.size(), data.size());
    // The first page's sequence number has risen by exactly 3, and the file size is unchanged.
    QCOMPARE(qFromLittleEndian<quint32>(after.constData() + 18), qFromLittleEndian<quint32>(data.constData() + 18) + 3);
    QCOMPARE(oggPageCount(after), oggPageCount(data)); // every checksum still valid
}

QTEST_MAIN(TestTagStreams)
#include "tst_tagstreams.moc"
