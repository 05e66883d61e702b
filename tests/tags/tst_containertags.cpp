// How each container keeps its tags: pages, blocks, boxes and objects rewritten in place or
// rebuilt, and damaged files left as they were.
#include "EncodedAudio.h"
#include "MutagenScripts.h"
#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tagtest;

namespace {

// Pages of an Ogg file: sequence, flags and lacing count, as mutagen sees them.
const char* kOggPages = R"(
import sys, json
from mutagen.ogg import OggPage
out = []
with open(sys.argv[1], 'rb') as fh:
    while True:
        try: p = OggPage(fh)
        except EOFError: break
        out.append({'seq': p.sequence, 'serial': p.serial, 'cont': p.continued, 'sizes': [len(x) for x in p.packets],
                    'complete': p.complete})
print(json.dumps(out))
)";

} // namespace

// Qt Test cases that write tags through the tag file interface and then check the container with
// outside tools (mutagen, metaflac, flac, ffprobe, vorbiscomment) and its raw bytes; each case
// works on its own fresh copy and mostly compares the audio checksum before and after, so a tag
// write must never alter the encoded audio.
class TestContainerTags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oggPacketOfExactlyTwoPages();
    void oggCommentAcrossSeveralPages();
    void flacBlocksRebuilt();
    void flacBlockTooLargeIsRefused();
    void flacTagFitsIntoPadding_data();
    void flacTagFitsIntoPadding();
    void mp4NumbersAndRemoval();
    void tagKeepsItsRoom_data();
    void tagKeepsItsRoom();
    void mp4UserDataForms();
    void mp4MovieBoxWith64BitSize();
    void asfPictureHomes();
    void asfRecordedSizeFollowsTheFile_data();
    void asfRecordedSizeFollowsTheFile();
    void malformedFilesStayIdentical_data();
    void malformedFilesStayIdentical();

private:
    // Source of fixture copies: prepared once, then copy() hands each case a fresh file and, when
    // asked, the audio checksum taken before any tag is written.
    EncodedAudio m_files;
};

void TestContainerTags::initTestCase()
{
    // Every later case copies its input from here, so a failed preparation stops the run before
    // any case works on missing fixtures.
    QVERIFY(m_files.prepare());
}

void TestContainerTags::oggPacketOfExactlyTwoPages()
{
    QByteArray md5;
    const QString path = m_files.copy("p.ogg", {}, &md5);
    // The vendor string comes from the encoder, so its length is read from the file rather than
    // assumed; the title length below depends on it.
    const QString vendor = QString::fromUtf8(python("import sys\nfrom mutagen.oggvorbis import OggVorbis\nprint(OggVorbis(sys.argv[1]).tags.vendor, end='')", {path}));
    // 7 signature bytes, vendor length and vendor, count, one comment, framing byte.
    const int titleLength = 65026 - (7 + 4 + vendor.toUtf8().size() + 4 + 4 + 6 + 1);
    // A full Ogg page holds 255 segments of 255 bytes, 65,025 bytes, so a 65,026-byte comment
    // packet ends exactly one byte into a second page; with a 10-byte vendor the overhead is 36
    // bytes and the title 64,990 characters.
    const auto title = text32(QString(titleLength, 't'));
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // Clear first so the title is the only comment and the packet size computed above is
        // exact.
        QCOMPARE(file->Clear(), 0);
        QCOMPARE(file->Add(textField(0, title)), 0);
        QCOMPARE(file->Write(), 0);
    }
    // mutagen reads page by page; each entry lists the packet sizes on that page, where the first
    // size on a continued page is the tail of a packet begun on the page before.
    const QJsonArray pages = QJsonDocument::fromJson(python(kOggPages, {path})).array();
    QVERIFY(pages.size() > 3);
    // Identification, then the comment as a full page of 65,025 bytes and a continued
    // page starting with its last byte.
    QCOMPARE(pages[1].toObject()["sizes"].toArray(), (QJsonArray{65025}));
    // The page's last lacing value is 255, so the packet does not end on it; an off-by-one in
    // lacing would mark it complete or put two bytes on the next page.
    QCOMPARE(pages[1].toObject()["complete"].toBool(), false);
    QCOMPARE(pages[2].toObject()["cont"].toBool(), true);
    QCOMPARE(pages[2].toObject()["sizes"].toArray()[0].toInt(), 1);
    // Sequence numbers must run 0, 1, 2 and so on without gaps after the pages behind the comment
    // were renumbered.
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages[i].toObject()["seq"].toInt(), i);
    // A second page count over the raw bytes must match mutagen's, so no stray bytes sit between
    // or after the pages.
    QCOMPARE(oggPageCount(readFile(path)), pages.size());
    QCOMPARE(oggInfoProblems(path), QString());
    QCOMPARE(audioMd5(path), md5);
    const QByteArray listed = run("vorbiscomment", {"-l", path});
    // vorbiscomment prints the one comment as TITLE=value, so its trimmed length is 6 plus the
    // title length.
    QCOMPARE(listed.trimmed().size(), 6 + titleLength);
}

void TestContainerTags::oggCommentAcrossSeveralPages()
{
    QByteArray md5;
    const QString path = m_files.copy("several.ogg", {}, &md5);
    // Page count before tagging, the baseline for both the growth and the shrink checks below.
    const int before = QJsonDocument::fromJson(python(kOggPages, {path})).array().size();
    QByteArray bigCover = jpegImage(400, 300);
    bigCover += QByteArray(200000, '\x5a'); // trailing bytes: a cover of several pages
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // Field 9 holds binary data; it reads back below as an md5 of the bytes written.
        QCOMPARE(file->Add(binaryField(9, bigCover)), 0);
        QCOMPARE(file->Write(), 0);
    }
    const QJsonArray grown = QJsonDocument::fromJson(python(kOggPages, {path})).array();
    // The cover alone is over 200,000 bytes and a page holds at most 65,025, so more than three
    // full pages' worth is added: at least four more pages than before.
    QVERIFY(grown.size() >= before + 4);
    for (int i = 0; i < grown.size(); ++i)
        QCOMPARE(grown[i].toObject()["seq"].toInt(), i);
    QCOMPARE(oggPageCount(readFile(path)), grown.size());
    QCOMPARE(audioMd5(path), md5);
    QCOMPARE(oggInfoProblems(path), QString());
    // And back: the packet spans several pages and shrinks to part of one.
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // The cover must read back whole from its several pages before it is removed.
        QCOMPARE(firstById(file.file).value(9), "md5:" + md5Hex(bigCover));
        QCOMPARE(file->RemoveById(9), 0);
        const auto t = text32("small");
        QCOMPARE(file->Add(textField(0, t)), 0);
        QCOMPARE(file->Write(), 0);
    }
    // With the cover gone and a short title added, the pages behind the comment must be renumbered
    // again from the shrunken packet.
    const QJsonArray shrunk = QJsonDocument::fromJson(python(kOggPages, {path})).array();
    QVERIFY(shrunk.size() <= before + 1); // the setup header may keep a page of its own
    QCOMPARE(oggInfoProblems(path), QString());
    for (int i = 0; i < shrunk.size(); ++i)
        QCOMPARE(shrunk[i].toObject()["seq"].toInt(), i);
    QCOMPARE(oggPageCount(readFile(path)), shrunk.size());
    QCOMPARE(audioMd5(path), md5);
}

void TestContainerTags::flacBlocksRebuilt()
{
    QByteArray md5;
    const QString path = m_files.copy("b.flac", {}, &md5);
    // Seek table, two comment blocks, a picture and padding, made by metaflac.
    QVERIFY(!run("metaflac", {"--add-seekpoint=10x", "--set-tag=TITLE=first", path}).isNull());
    // Appending a second comment block through mutagen gives the file two of them, which the count
    // check below confirms.
    QVERIFY(!python("import sys\nfrom mutagen.flac import FLAC, VCFLACDict, MetadataBlock\n"
                    "f = FLAC(sys.argv[1]); v = VCFLACDict(); v['ARTIST'] = ['second']\n"
                    "f.metadata_blocks.append(v); f.save()", {path}).isNull());
    QVERIFY(!run("metaflac", {"--import-picture-from=" + m_files.coverPath(), "--add-padding=1000", path}).isNull());
    // Collects block type names from metaflac --list: mid(8) drops the leading "  type: " and
    // section keeps the name in parentheses, so "  type: 4 (VORBIS_COMMENT)" gives
    // "(VORBIS_COMMENT)".
    const auto blockTypes = [&] {
        QStringList types;
        for (const QString& line : QString::fromUtf8(run("metaflac", {"--list", path})).split('\n'))
            if (QRegularExpression("^  type: \\d+ \\(([A-Z_]+)\\)$").match(line).hasMatch())
                types << line.mid(8).section(' ', 1, 1);
        return types;
    };
    QStringList expected = blockTypes();
    QCOMPARE(expected.count("(VORBIS_COMMENT)"), 2);
    QVERIFY(expected.contains("(PADDING)") && expected.contains("(SEEKTABLE)"));
    // Expected order after writing: every other block stays where it was, and one comment block
    // then the picture follow, in place of the two comment blocks and the old picture.
    expected.removeAll("(VORBIS_COMMENT)");
    expected.removeAll("(PICTURE)");
    expected << "(VORBIS_COMMENT)" << "(PICTURE)";
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    // Both comment blocks are read: the first gives field 0, the second field 1.
    QCOMPARE(firstById(file.file).value(0), QString("first"));
    QCOMPARE(firstById(file.file).value(1), QString("second"));
    QCOMPARE(firstById(file.file).value(9), "md5:" + md5Hex(m_files.coverData()));
    QCOMPARE(file->RemoveById(1), 0);
    QCOMPARE(file->Write(), 0);
    file->Close();
    const QString list = QString::fromUtf8(run("metaflac", {"--list", path}));
    QCOMPARE(blockTypes(), expected); // kept blocks in order, padding unchanged, then ours
    // Exactly one block may carry the last-metadata flag, and it must be the final one, after the
    // picture.
    QVERIFY(list.count("is last: true") == 1);
    QVERIFY(list.indexOf("is last: true") > list.indexOf("(PICTURE)"));
    // A null result from run counts as failure throughout; flac -t decodes the whole stream, so
    // the audio frames must still follow the rewritten metadata.
    QVERIFY(!run("flac", {"-t", "-s", path}).isNull());
    QCOMPARE(audioMd5(path), md5);
    const QString exported = m_files.path("exported.jpg");
    QVERIFY(!run("metaflac", {"--export-picture-to=" + exported, path}).isNull());
    // The exported picture must equal the original cover byte for byte, so the picture block was
    // copied intact.
    QCOMPARE(readFile(exported), m_files.coverData());
    QCOMPARE(QString::fromUtf8(run("metaflac", {"--export-tags-to=-", path})).trimmed(), QString("TITLE=first"));

    // An empty list keeps a comment block with the vendor and drops the picture.
    QCOMPARE(openPath(file.file, path), 0);
    QCOMPARE(file->Clear(), 0);
    QCOMPARE(file->Write(), 0);
    file->Close();
    const QString cleared = QString::fromUtf8(run("metaflac", {"--list", path}));
    QVERIFY(cleared.contains("(VORBIS_COMMENT)"));
    QVERIFY(!cleared.contains("(PICTURE)"));
    QVERIFY(!run("flac", {"-t", "-s", path}).isNull());
}

void TestContainerTags::flacTagFitsIntoPadding_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("inPlace");
    // The 40-character title is replaced by 300 characters: 260 bytes more, which 1,000 bytes of
    // padding can absorb.
    QTest::newRow("grows into the padding") << 1000 << QString(300, 'g') << true;
    QTest::newRow("shrinks: the padding takes the rest") << 1000 << QString() << true;
    // With no padding at all, a shrinking tag still stays in place because the freed bytes become
    // a new padding block.
    QTest::newRow("shrinks without padding: a padding block is added") << 0 << QString() << true;
    // 260 extra bytes do not fit 100 bytes of padding, so the file must be rewritten and grow.
    QTest::newRow("grows past the padding") << 100 << QString(300, 'g') << false;
}

void TestContainerTags::flacTagFitsIntoPadding()
{
    // New blocks that fit the old metadata's room keep the audio in its place: the
    // padding block grows or shrinks by the difference, and the file is changed in place.
    QFETCH(int, padding);
    QFETCH(QString, title);
    QFETCH(bool, inPlace);
    QByteArray md5; // metaflac leaves the audio as it is
    const QString path = m_files.copy("pad.flac", {}, &md5);
    // Start from a file with no padding block, so the only padding present is the amount this row
    // adds below.
    QVERIFY(!run("metaflac", {"--remove", "--block-type=PADDING", "--dont-use-padding", path}).isNull());
    QVERIFY(!run("metaflac", {"--set-tag=TITLE=" + QString(40, 't'), "--set-tag=ARTIST=someone", path}).isNull());
    if (padding > 0)
        QVERIFY(!run("metaflac", {"--add-padding=" + QString::number(padding), path}).isNull());
    // Size and inode are taken before writing: an in-place write keeps both, while a rewrite into
    // a new file changes the inode and, in the last row, the size.
    const qint64 size = QFileInfo(path).size();
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->RemoveById(0), 0);
        if (!title.isEmpty())
            QCOMPARE(file->Add(textField(0, text32(title))), 0);
        QCOMPARE(file->Write(), 0);
    }
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Replacing the file through a new one gives a new inode, so equal inodes mean the bytes were
    // changed in place.
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    QCOMPARE(QFileInfo(path).size() == size, inPlace);
    QVERIFY(!run("flac", {"-t", "-s", path}).isNull());
    QCOMPARE(audioMd5(path), md5);
    const QString list = QString::fromUtf8(run("metaflac", {"--list", path}));
    QCOMPARE(list.count("is last: true"), 1);
    // Every row expects padding afterwards: the in-place rows keep or add a block, and the rewrite
    // keeps the 100-byte block it could not grow into.
    QCOMPARE(list.contains("(PADDING)"), inPlace || padding > 0);
    const QString tags = QString::fromUtf8(run("metaflac", {"--export-tags-to=-", path})).trimmed();
    // metaflac lists comments in stored order; ARTIST comes first because the title was removed
    // and added again at the end.
    QCOMPARE(tags, title.isEmpty() ? QString("ARTIST=someone") : "ARTIST=someone\nTITLE=" + title);
}

void TestContainerTags::flacBlockTooLargeIsRefused()
{
    const QString path = m_files.copy("huge.flac");
    const QByteArray original = readFile(path);
    QByteArray cover = jpegImage(8, 8);
    cover += QByteArray(16 * 1024 * 1024, '\0'); // its block length cannot be said in 24 bits
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    QCOMPARE(file->Add(binaryField(9, cover)), 0);
    // A FLAC block length is a 24-bit field, at most 16,777,215 bytes, so Write must fail with -1
    // and leave the file byte for byte as it was.
    QCOMPARE(file->Write(), -1);
    QCOMPARE(readFile(path), original);
    // Over 2^24 bytes of UTF-8 in a third of the characters: three bytes each.
    const int half = 0x1000000 / 3 / 2 + 1;
    const auto title = text32(QString(half, QChar(0x4E2D)) + QString(half, QChar(0x6587)));
    // Clear drops the oversize cover, so only the comment block is too large this time.
    QCOMPARE(file->Clear(), 0);
    QCOMPARE(file->Add(textField(0, title)), 0);
    QCOMPARE(file->Write(), -1);
    QCOMPARE(readFile(path), original);
}

void TestContainerTags::mp4NumbersAndRemoval()
{
    QByteArray md5;
    // faststart places the movie box before the media, so any change in its size moves the media
    // and every chunk offset with it.
    const QString path = m_files.copy("n.m4a", {"-movflags", "+faststart"}, &md5);
    const QByteArray original = readFile(path);
    const auto track = text32("5/12");
    const auto disc = text32("1");
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->Clear(), 0);
        QCOMPARE(file->Add(textField(5, track)), 0);
        QCOMPARE(file->Add(textField(13, disc)), 0);
        QCOMPARE(file->Write(), 0);
    }
    const QByteArray bytes = readFile(path);
    const int trkn = bytes.indexOf("trkn");
    QVERIFY(trkn > 0);
    // Past the 4-byte "trkn" type comes a 16-byte data box header (size, "data", type, locale), so
    // the payload starts at +20: two zero bytes, track 5, total 12 and two zero bytes, each 16-bit
    // big-endian.
    QCOMPARE(bytes.mid(trkn + 20, 8), QByteArray("\0\0\0\x05\0\x0c\0\0", 8));
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // "5/12" reads back unchanged and the disc as "1", so the binary number form round-trips
        // through field IDs 5 and 13.
        QCOMPARE(entries(file.file), (QStringList{"5=5/12", "13=1"}));
        QCOMPARE(file->Clear(), 0);
        QCOMPARE(file->Write(), 0);
    }
    // Removing every entry removes the whole user-data box and shrinks the movie box.
    QVERIFY(!readFile(path).contains("ilst"));
    QCOMPARE(audioMd5(path), md5);
    // The file must end smaller than the tagged version, and no larger than the untagged original.
    QVERIFY(readFile(path).size() < bytes.size());
    QVERIFY(readFile(path).size() <= original.size());
}

void TestContainerTags::tagKeepsItsRoom_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("extra");
    // With the movie box before the media, user data that shrinks leaves a free box in its
    // room and a later one fits it again: the media and its chunk offsets stay.
    QTest::newRow("m4a user data before the media") << "room.m4a" << QStringList{"-movflags", "+faststart"};
    // A header that shrinks ends in a padding object that a later one fits again.
    QTest::newRow("wma header") << "room.wma" << QStringList();
}

void TestContainerTags::tagKeepsItsRoom()
{
    // The file is changed in place (a hard link sees it) until the tag needs more room.
    QFETCH(QString, name);
    QFETCH(QStringList, extra);
    QByteArray md5;
    const QString path = m_files.copy(name, extra, &md5);
    // Returns true only if every step succeeds; Clear leaves the title as the sole tag, so the
    // tag's size depends only on its length.
    const auto writeTitle = [&](const QString& title) {
        ScopedTagFile file;
        return openPath(file.file, path) == 0 && file->Clear() == 0 && file->Add(textField(0, text32(title))) == 0
            && file->Write() == 0;
    };
    const auto probedTitle = [&] {
        return jsonOf(run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}))
            .value("format").toObject().value("tags").toObject().value("title").toString();
    };
    // The first, 80-character title sets the room; later shorter titles must fit in it.
    QVERIFY(writeTitle(QString(80, 'l')));
    const qint64 size = QFileInfo(path).size();
    // A hard link made after the first write: a write that replaced the file would leave the link
    // on the old inode, and its bytes would then differ.
    const QString link = m_files.path("room-link." + QFileInfo(name).suffix());
    QFile::remove(link);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    // "Short" shrinks the tag and leaves free room; 60 characters then grow back within the
    // 80-character room, both without changing the size.
    for (const QString& title : {QString("Short"), QString(60, 'm')}) {
        QVERIFY(writeTitle(title));
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(readFile(link), readFile(path));
        QCOMPARE(probedTitle(), title);
        QCOMPARE(audioMd5(path), md5);
    }
    // 200 characters exceed the room, so the file must grow while the audio checksum stays.
    QVERIFY(writeTitle(QString(200, 'g')));
    QVERIFY(QFileInfo(path).size() > size);
    QCOMPARE(probedTitle(), QString(200, 'g'));
    QCOMPARE(audioMd5(path), md5);
}

void TestContainerTags::mp4UserDataForms()
{
    // ffmpeg puts the movie box last, its user-data box (an empty item list here) at
    // its end: that box is replaced by hand with the older text forms and a numeric genre.
    const QString path = m_files.copy("u.m4a", {"-map_metadata", "-1"});
    QByteArray data = readFile(path);
    // ffmpeg writes the movie box last; its size field sits four bytes before the last "moov".
    const int moov = data.lastIndexOf("moov") - 4;
    QVERIFY(moov > 0);
    // A size reaching exactly to the end of the file proves the movie box is last, so bytes
    // appended to data land inside it.
    QCOMPARE(qFromBigEndian<quint32>(data.constData() + moov), quint32(data.size() - moov));
    const int oldUdta = data.indexOf("udta", moov) - 4;
    QVERIFY(oldUdta > moov);
    // The same check places the user-data box at the end of the movie box, so truncating here
    // drops it and nothing else.
    QCOMPARE(qFromBigEndian<quint32>(data.constData() + oldUdta), quint32(data.size() - oldUdta));
    data.truncate(oldUdta);
    // The 32-bit size counts the 8-byte header too, so an empty payload gives size 8.
    const auto box = [](const char* type, const QByteArray& payload) {
        QByteArray b(4, '\0');
        qToBigEndian<quint32>(quint32(payload.size() + 8), b.data());
        return b + QByteArray(type, 4) + payload;
    };
    const QByteArray hdlr = box("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(10, '\0'));
    const QByteArray gnre = box("gnre", box("data", QByteArray(8, '\0') + QByteArray("\0\x11", 2)));
    // The two boxes outside the item list use the older text form, a short header before the text,
    // unlike the item form of the genre.
    const QByteArray udta = box("udta", box("\xa9nam", QByteArray("\0\x05\x15\xc7", 4) + "Quick")
                                            + box("cprt", QByteArray("\0\0\0\0\x15\xc7", 6) + "Label")
                                            + box("meta", QByteArray(4, '\0') + hdlr + box("ilst", gnre)));
    data += udta;
    // Patches the movie box's size to cover the new user data; without it the box would end before
    // the appended bytes.
    qToBigEndian<quint32>(quint32(data.size() - moov), data.data() + moov);
    QVERIFY(writeFile(path, data));
    const QByteArray md5 = audioMd5(path);
    QVERIFY(!md5.isEmpty());
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    // The older forms read back as fields 0, 7 and 3, the numeric genre as its name.
    QCOMPARE(entries(file.file), (QStringList{"0=Quick", "7=Label", "3=Rock"}));
    // Any change rewrites them as items of a fresh list.
    const auto album = text32("Album");
    QCOMPARE(file->Add(textField(2, album)), 0);
    QCOMPARE(file->Write(), 0);
    file->Close();
    const QJsonObject tags = jsonOf(python(kReadTags, {path}));
    QCOMPARE(tags["\u00a9nam"].toString(), QString("Quick"));
    QCOMPARE(tags["\u00a9cpy"].toString(), QString("Label"));
    QCOMPARE(tags["\u00a9gen"].toString(), QString("Rock"));
    QCOMPARE(tags["\u00a9alb"].toString(), QString("Album"));
    QVERIFY(!readFile(path).contains("cprt"));
    QCOMPARE(audioMd5(path), md5);
}

void TestContainerTags::mp4MovieBoxWith64BitSize()
{
    // The movie box (last in the file) rewritten with the 64-bit size form.
    QByteArray md5; // the audio stays as the encoder wrote it
    const QString path = m_files.copy("big.m4a", {}, &md5);
    QByteArray data = readFile(path);
    const int moov = data.lastIndexOf("moov") - 4;
    QCOMPARE(qFromBigEndian<quint32>(data.constData() + moov), quint32(data.size() - moov));
    // A size of 1 means a 64-bit size follows the type, so the header grows from 8 to 16 bytes and
    // the size from the header to the end of the file grows by 8.
    QByteArray header("\0\0\0\x01moov", 8);
    header += QByteArray(8, '\0');
    qToBigEndian<quint64>(quint64(data.size() - moov + 8), header.data() + 8);
    // The old 8-byte header is dropped; everything before the movie box stays at its offset, so
    // the media does not move.
    data = data.left(moov) + header + data.mid(moov + 8);
    QVERIFY(writeFile(path, data));
    QVERIFY(!md5.isEmpty());
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // A 2,000-character title makes the movie box grow.
        const auto title = text32(QString(2000, 'z'));
        QCOMPARE(file->Add(textField(0, title)), 0);
        QCOMPARE(file->Write(), 0);
    }
    const QByteArray after = readFile(path);
    // The write must keep the 64-bit form and set the large size to the new distance to the end of
    // the file.
    QCOMPARE(after.mid(moov, 8), QByteArray("\0\0\0\x01moov", 8));
    QCOMPARE(qFromBigEndian<quint64>(after.constData() + moov + 8), quint64(after.size() - moov));
    QCOMPARE(jsonOf(python(kReadTags, {path}))["\u00a9nam"].toString(), QString(2000, 'z'));
    QCOMPARE(audioMd5(path), md5);
}

void TestContainerTags::asfPictureHomes()
{
    // A small cover goes into the extended content description, a large one into the
    // metadata library; the file size in the file properties follows the header.
    for (int size : {10000, 70000}) {
        QByteArray md5;
        const QString path = m_files.copy(QString("p%1.wma").arg(size), {}, &md5);
        QByteArray cover = jpegImage(8, 8);
        // Pads the small JPEG to exactly size bytes.
        cover += QByteArray(size - cover.size(), '\x33');
        {
            ScopedTagFile file;
            QCOMPARE(openPath(file.file, path), 0);
            QCOMPARE(file->Add(binaryField(9, cover)), 0);
            QCOMPARE(file->Write(), 0);
        }
        const QByteArray bytes = readFile(path);
        const QByteArray library = QByteArray::fromHex("941c23449894d149a1411d134e457054");
        // The library object's GUID may appear only for the cover over 65,535 bytes.
        QCOMPARE(bytes.contains(library), size > 65535);
        const QByteArray properties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
        const int at = bytes.indexOf(properties);
        QVERIFY(at > 0);
        // The 64-bit value 40 bytes past the properties GUID must equal the file length after the
        // header changed size.
        QCOMPARE(qFromLittleEndian<quint64>(bytes.constData() + at + 40), quint64(bytes.size()));
        // Read through mutagen, the picture must match the written cover.
        QCOMPARE(jsonOf(python(kReadTags, {path}))["WM/Picture"].toObject()["md5"].toString(), md5Hex(cover));
        QCOMPARE(audioMd5(path), md5);
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(firstById(file.file).value(9), "md5:" + md5Hex(cover));

        // A list with nothing ASF can store removes every description object.
        QCOMPARE(file->Clear(), 0);
        const auto composer = text32("Composer");
        QCOMPARE(file->Add(textField(11, composer)), 0);
        QCOMPARE(file->Write(), 0);
        file->Close();
        const QByteArray cleared = readFile(path);
        for (const char* guid : {"3326b2758e66cf11a6d900aa0062ce6c", "40a4d0d207e3d21197f000a0c95ea850",
                                 "941c23449894d149a1411d134e457054"})
            QVERIFY2(!cleared.contains(QByteArray::fromHex(guid)), guid);
        const int props = cleared.indexOf(properties);
        // The recorded size must follow the shrunken file as well.
        QCOMPARE(qFromLittleEndian<quint64>(cleared.constData() + props + 40), quint64(cleared.size()));
        QCOMPARE(audioMd5(path), md5);
    }
}

void TestContainerTags::asfRecordedSizeFollowsTheFile_data()
{
    QTest::addColumn<bool>("largeCover");
    QTest::addColumn<quint64>("recordedSize"); // 0: as the fixture has it
    // Another tagger keeps a cover over 64 KB in the metadata library and leaves the
    // recorded file size as it was before the header grew.
    QTest::newRow("cover over 64 KB written by another tagger") << true << quint64(0);
    // 100 is far below the real length, a recorded size smaller even than the header.
    QTest::newRow("recorded size smaller than the header") << false << quint64(100);
}

void TestContainerTags::asfRecordedSizeFollowsTheFile()
{
    QFETCH(bool, largeCover);
    QFETCH(quint64, recordedSize);
    QByteArray md5;
    const QString path = m_files.copy("stale-size.wma", {}, &md5);
    QVERIFY(!path.isEmpty());
    QByteArray cover = jpegImage(8, 8);
    // 100 KB, above the 64 KB boundary that sends a cover to the metadata library.
    cover += QByteArray(100 * 1024 - cover.size(), '\x5a');
    const QString coverPath = m_files.path("large-cover.jpg");
    QVERIFY(writeFile(coverPath, cover));
    const QString tags = largeCover ? "{\"Title\": \"Old\", \"WM/Picture\": \"COVER:" + coverPath + "\"}"
                                    : QString("{\"Title\": \"Old\"}");
    // The other tagger writes the starting tags, with or without the large cover.
    QVERIFY(!python(kWriteTags, {path, tags}).isNull());
    const QByteArray properties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    QByteArray data = readFile(path);
    if (largeCover)
        QVERIFY(data.contains(QByteArray::fromHex("941c23449894d149a1411d134e457054")));
    if (recordedSize) {
        // Only the second row overwrites the recorded size; the first keeps what the other tagger
        // left.
        qToLittleEndian<quint64>(recordedSize, data.data() + data.indexOf(properties) + 40);
        QVERIFY(writeFile(path, data));
    }
    // Precondition for both rows: the recorded size is smaller than the file.
    QVERIFY(qFromLittleEndian<quint64>(data.constData() + data.indexOf(properties) + 40) < quint64(data.size()));
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // Only the title changes; the cover is not touched and must survive the rewrite.
        QCOMPARE(file->ReplaceById(0, textField(0, text32("New"))), 0);
        QCOMPARE(file->Write(), 0);
    }
    const QByteArray after = readFile(path);
    QCOMPARE(qFromLittleEndian<quint64>(after.constData() + after.indexOf(properties) + 40), quint64(after.size()));
    const QJsonObject read = jsonOf(python(kReadTags, {path}));
    QCOMPARE(read["Title"].toString(), QString("New"));
    // The row without a cover expects an empty md5 string.
    QCOMPARE(read["WM/Picture"].toObject()["md5"].toString(), largeCover ? md5Hex(cover) : QString());
    QCOMPARE(audioMd5(path), md5);
    if (largeCover) {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(firstById(file.file).value(9), "md5:" + md5Hex(cover));
    }
}


void TestContainerTags::malformedFilesStayIdentical_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("damage");
    QTest::newRow("m4a cut inside the movie box") << "x.m4a" << "cut-moov";
    QTest::newRow("m4a chunk table claiming more entries") << "y.m4a" << "stco-count";
    QTest::newRow("ogg page cut short") << "x.ogg" << "cut-page";
    QTest::newRow("ogg comment whose second page is damaged") << "z.ogg" << "comment-page";
    QTest::newRow("flac block past the end") << "x.flac" << "flac-block";
    QTest::newRow("wma header claiming more than the file") << "x.wma" << "asf-size";
    QTest::newRow("wma file size at the largest 64-bit number") << "y.wma" << "asf-file-size-max";
}

void TestContainerTags::malformedFilesStayIdentical()
{
    QFETCH(QString, name);
    QFETCH(QString, damage);
    // m4a copies use faststart so the movie box comes before the media.
    const QString path = m_files.copy(name, name.endsWith(".m4a") ? QStringList{"-movflags", "+faststart"} : QStringList());
    if (damage == "comment-page") // a comment header spanning several pages
        QVERIFY(!python("import sys\nfrom mutagen.oggvorbis import OggVorbis\n"
                        "f = OggVorbis(sys.argv[1]); f['TITLE'] = ['t' * 100000]; f.save()", {path}).isNull());
    QByteArray data = readFile(path);
    if (damage == "cut-moov") {
        // Cuts 200 bytes past the first "moov" text, leaving a box whose declared size runs past
        // the end of the file.
        data = data.left(data.indexOf("moov") + 200);
    } else if (damage == "stco-count") {
        const int at = data.indexOf("stco");
        // at is the position of the type, so at + 8 skips the type and the version and flags to
        // reach the entry count, set to 2^31 − 1.
        qToBigEndian<quint32>(0x7fffffff, data.data() + at + 8);
    } else if (damage == "cut-page") {
        // Searching from 4 skips the first page's capture pattern and finds the second page.
        data = data.left(data.indexOf("OggS", 4) + 40); // inside the comment page
    } else if (damage == "comment-page") {
        const int commentPage = data.indexOf("OggS", 4);
        // Offset 3 is the last byte of the capture pattern.
        data[data.indexOf("OggS", commentPage + 4) + 3] = 'X'; // its second page loses its capture pattern
    } else if (damage == "flac-block") {
        // After "fLaC" (4 bytes) and the stream information block (4-byte header, 34 bytes of
        // data), offset 43 is the first byte of the next block's 24-bit length; 0x7f there claims
        // over 8 MB.
        data[4 + 38 + 1] = char(0x7f); // the block after the stream information claims megabytes
    } else if (damage == "asf-size") {
        // Offset 16, right after the header object's GUID, holds its 64-bit size, set to four
        // times the file.
        qToLittleEndian<quint64>(quint64(data.size()) * 4, data.data() + 16);
    } else if (damage == "asf-file-size-max") {
        const QByteArray fileProperties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
        const int at = data.indexOf(fileProperties);
        QVERIFY(at > 0);
        // The largest signed 64-bit value is written as the recorded file size.
        qToLittleEndian<quint64>(quint64(INT64_MAX), data.data() + at + 40);
    }
    QVERIFY(writeFile(path, data));
    ScopedTagFile file;
    // Opening may reject the file; if it opens, every field must be readable and Write must still
    // refuse with -1.
    if (openPath(file.file, path) == 0) {
        for (int32_t i = 0; i < file->Count(); ++i)
            file->Get(i);
        const auto title = text32(QString(500, 't'));
        QCOMPARE(file->Add(textField(0, title)), 0);
        QCOMPARE(file->Write(), -1);
    }
    file->Close();
    // Whether opening failed or Write was refused, the file must stay byte for byte as damaged.
    QCOMPARE(readFile(path), data);
}

QTEST_MAIN(TestContainerTags)
#include "tst_containertags.moc"
