// Tags that other tools wrote, read by us, and tags we wrote, read by other tools.
#include "EncodedAudio.h"
#include "MutagenScripts.h"
#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"
#include "tags/stream/TagFileStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tagtest;

namespace {

// The title as ffprobe reports it, whatever the case of its key, from the format
// tags or the first stream's tags.
QString probedTitle(const QJsonObject& probe)
{
    // Format tags are searched before the first stream's tags, so a title present in both comes
    // from the format tags; the key match ignores case, so TITLE, Title and title all count.
    const QJsonArray streams = probe.value("streams").toArray();
    for (const QJsonValue& tags : {probe.value("format").toObject().value("tags"), streams.at(0).toObject().value("tags")}) {
        const QJsonObject object = tags.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key().compare("title", Qt::CaseInsensitive) == 0)
                return it.value().toString();
    }
    // An empty string means neither tag object had a title key, and it makes the QCOMPARE against
    // the written title fail.
    return QString();
}

// An ID3v2 tag with a title and a front cover, by mutagen: path, version, cover file.
const char* const kWriteId3Cover = R"(
import sys
from mutagen.id3 import ID3, TIT2, APIC
t = ID3()
t.add(TIT2(encoding=3, text=['Title']))
t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='front', data=open(sys.argv[3], 'rb').read()))
t.save(sys.argv[1], v2_version=int(sys.argv[2]))
)";

// The file's stream, counting the bytes read through it.
class CountingStream : public ITagStream
{
public:
    // Forwards every call to the inner stream and adds only the read count. The inner stream is
    // never deleted here, so the caller keeps it alive while this wrapper is in use.
    explicit CountingStream(ITagStream* inner) : m_inner(inner) {}
    int32_t Read(void* dst, int32_t count) override
    {
        const int32_t n = m_inner->Read(dst, count);
        // Only positive results are added, so an error (-1) or an end-of-stream read (0) leaves
        // the count unchanged.
        if (n > 0)
            bytesRead += n;
        return n;
    }
    // Writes, sizing, seeking and staging pass through unchanged, so a tag file attached to this
    // wrapper behaves exactly as it would on the inner stream.
    int32_t Write(const void* src, int32_t count) override { return m_inner->Write(src, count); }
    int64_t GetSize() override { return m_inner->GetSize(); }
    int64_t SetSize(int64_t length) override { return m_inner->SetSize(length); }
    int64_t Tell() override { return m_inner->Tell(); }
    int64_t Seek(int64_t position) override { return m_inner->Seek(position); }
    int32_t StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength) override
    {
        return m_inner->StageRegionResize(offset, oldLength, newLength);
    }
    int32_t CommitChanges() override { return m_inner->CommitChanges(); }
    void DiscardChanges() override { m_inner->DiscardChanges(); }

    // Public so the test can sample it before and after a Get and compare the difference with the
    // cover's size.
    int64_t bytesRead = 0;

private:
    ITagStream* m_inner;
};

} // namespace

class TestTagsByOtherTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatOtherToolsWrote_data();
    void readsWhatOtherToolsWrote();
    void writesWhatOtherToolsRead_data();
    void writesWhatOtherToolsRead();
    void coverStaysInTheFileUntilAsked_data();
    void coverStaysInTheFileUntilAsked();

private:
    // Shared by every row: prepared once in initTestCase, and each row works on its own copy from
    // copy().
    EncodedAudio m_files;
};

void TestTagsByOtherTools::initTestCase()
{
    // Every later row copies files from here, so a failed preparation stops the whole test case.
    QVERIFY(m_files.prepare());
}

void TestTagsByOtherTools::readsWhatOtherToolsWrote_data()
{
    // Each row gives a file name, a tag map for the mutagen script, and the expected values keyed
    // by field id written as a string.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tags"); // JSON for mutagen
    QTest::addColumn<QVariantMap>("expected");
    const QString cjk = QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2");
    const QString accented = QString::fromUtf8("Bj\xc3\xb6rk \xc3\x89lise");
    // Compact JSON keeps each tag map on a single line, so it can be passed as one script
    // argument.
    const auto json = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };

    // The list values are turned into pairs: trkn [5, 12] is expected as "5/12" and disk [1, 2] as
    // "1/2". "COVER:" is completed with the cover path in the test itself.
    QTest::newRow("m4a") << "r.m4a"
                         << json({{"\u00a9nam", cjk}, {"\u00a9ART", accented}, {"\u00a9alb", "Album"}, {"\u00a9gen", "Jazz"},
                                  {"\u00a9day", "2021"}, {"trkn", QJsonArray{5, 12}}, {"\u00a9cmt", "Note"},
                                  {"cprt", "(c) Label"}, {"\u00a9lyr", "La"}, {"covr", "COVER:"}, {"aART", "Band"},
                                  {"\u00a9wrt", "Writer"}, {"\u00a9grp", "Group"}, {"disk", QJsonArray{1, 2}}})
                         << QVariantMap{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Jazz"}, {"4", "2021"},
                                        {"5", "5/12"}, {"6", "Note"}, {"7", "(c) Label"}, {"8", "La"}, {"9", "COVER"},
                                        {"10", "Band"},
                                        {"11", "Writer"}, {"12", "Group"}, {"13", "1/2"}};
    // Ogg and FLAC both carry Vorbis comments, so the same tag names and the same expected values
    // serve both rows.
    const QJsonObject vorbis{{"TITLE", cjk}, {"ARTIST", accented}, {"ALBUM", "Album"}, {"GENRE", "Pop"},
                             {"DATE", "2020"}, {"TRACKNUMBER", "4"}, {"DESCRIPTION", "Note"}, {"COPYRIGHT", "C"},
                             {"LYRICIST", "La"}, {"METADATA_BLOCK_PICTURE", "COVER:"}};
    const QVariantMap vorbisExpected{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Pop"}, {"4", "2020"},
                                     {"5", "4"}, {"6", "Note"}, {"7", "C"}, {"8", "La"}, {"9", "COVER"}};
    QTest::newRow("ogg") << "r.ogg" << json(vorbis) << vorbisExpected;
    QTest::newRow("flac") << "r.flac" << json(vorbis) << vorbisExpected;
    // WM/Track is written as 4 but expected as "5", so the reader must map this value to track 5.
    QTest::newRow("wma") << "r.wma"
                         << json({{"Title", cjk}, {"Author", accented}, {"WM/AlbumTitle", "Album"},
                                  {"WM/Genre", "Rock"}, {"WM/Year", "2019"}, {"WM/Track", 4}, {"Description", "Note"},
                                  {"Copyright", "C"}, {"WM/Lyrics", "La"}, {"WM/Picture", "COVER:"}})
                         << QVariantMap{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Rock"}, {"4", "2019"},
                                        {"5", "5"}, {"6", "Note"}, {"7", "C"}, {"8", "La"}, {"9", "COVER"}};
}

void TestTagsByOtherTools::readsWhatOtherToolsWrote()
{
    QFETCH(QString, name);
    QFETCH(QString, tags);
    QFETCH(QVariantMap, expected);
    const QString path = m_files.copy(name);
    QVERIFY(!path.isEmpty());
    // QString::replace changes tags in place, turning "COVER:" into "COVER:" plus the cover path
    // so that the script can load the image. A null result from python fails the row.
    QVERIFY(!python(kWriteTags, {path, tags.replace("COVER:", "COVER:" + m_files.coverPath())}).isNull());
    // The bytes are saved before opening so the last check can prove that reading and closing
    // wrote nothing.
    const QByteArray before = readFile(path);
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    // An expected value of "COVER" is checked against the cover bytes passed in. fieldDifferences
    // returns an empty string when every field matches.
    const QString differences = fieldDifferences(firstById(file.file), expected, m_files.coverData());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // The file is closed before the byte comparison, so anything written on close would show up as
    // a difference.
    file->Close();
    QCOMPARE(readFile(path), before);
}

void TestTagsByOtherTools::writesWhatOtherToolsRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("extra");
    // The number that Format() must report for the file. The two m4a rows share it and differ only
    // in the ffmpeg flags passed to copy().
    QTest::addColumn<int>("format");
    QTest::newRow("m4a, movie box behind the media") << "w.m4a" << QStringList() << 4;
    QTest::newRow("m4a, movie box before the media") << "f.m4a" << QStringList{"-movflags", "+faststart"} << 4;
    QTest::newRow("ogg") << "w.ogg" << QStringList() << 5;
    QTest::newRow("flac") << "w.flac" << QStringList() << 7;
    QTest::newRow("wma") << "w.wma" << QStringList() << 1;
}

void TestTagsByOtherTools::writesWhatOtherToolsRead()
{
    QFETCH(QString, name);
    QFETCH(QStringList, extra);
    QFETCH(int, format);
    QByteArray md5;
    // copy() also returns an MD5 of the encoded audio, which is compared after writing to prove
    // the tags changed without touching the payload.
    const QString path = m_files.copy(name, extra, &md5);
    QVERIFY(!path.isEmpty());
    QVERIFY(!md5.isEmpty());
    const QString title = QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2 ") + QString(3000, 'x'); // long: the tag grows
    const QString artist = QString::fromUtf8("Bj\xc3\xb6rk");
    // The order follows writeEveryField. The tenth entry is empty because the cover goes in
    // separately as image bytes.
    const QStringList values{title, artist, "Album", "Rock", "2024", "5/12", "Comment", "(c) Label", "Lyrics", "",
                             "Band", "Composer", "Group", "1/2"};
    {
        // Scoped to the block so the tag file is gone before audioMd5, ffprobe and mutagen read
        // the file.
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->Format(), format);
        QVERIFY(writeEveryField(file.file, values, m_files.coverData()));
    }
    QCOMPARE(audioMd5(path), md5); // the audio payload is unchanged
    // Ogg comments show up as stream tags, the others as format tags.
    const QJsonObject probe = jsonOf(run("ffprobe", {"-v", "error", "-show_entries", "format_tags:stream_tags",
                                                     "-of", "json", path}));
    QCOMPARE(probedTitle(probe), title);

    const QJsonObject tags = jsonOf(python(kReadTags, {path}));
    const QString cover = md5Hex(m_files.coverData());
    // Format 4 is checked with MP4 atom names and format 1 with ASF attribute names. The Ogg (5)
    // and FLAC (7) rows fall through to Vorbis comment keys.
    if (format == 4) {
        QCOMPARE(tags["\u00a9nam"].toString(), title);
        QCOMPARE(tags["\u00a9ART"].toString(), artist);
        QCOMPARE(tags["trkn"].toArray(), (QJsonArray{5, 12}));
        QCOMPARE(tags["disk"].toArray(), (QJsonArray{1, 2}));
        QCOMPARE(tags["\u00a9grp"].toString(), QString("Group"));
        // The picture is identified by the MD5 of its bytes, so the written cover must match the
        // source exactly.
        QCOMPARE(tags["covr"].toObject()["md5"].toString(), cover);
        QCOMPARE(tags["covr"].toObject()["format"].toInt(), 13);
    } else if (format == 1) {
        QCOMPARE(tags["Title"].toString(), title);
        QCOMPARE(tags["Author"].toString(), artist);
        QCOMPARE(tags["WM/AlbumTitle"].toString(), QString("Album"));
        QCOMPARE(tags["WM/TrackNumber"].toString(), QString("5/12"));
        QCOMPARE(tags["Copyright"].toString(), QString("(c) Label"));
        QCOMPARE(tags["WM/Picture"].toObject()["md5"].toString(), cover);
    } else {
        QCOMPARE(tags["title"].toString(), title);
        QCOMPARE(tags["artist"].toString(), artist);
        QCOMPARE(tags["tracknumber"].toString(), QString("5/12"));
        // Our reader takes YEAR too; other tools read the year from DATE only.
        QCOMPARE(tags["date"].toString(), QString("2024"));
        QVERIFY(!tags.contains("year"));
        QCOMPARE(tags["lyricist"].toString(), QString("Lyrics"));
        QCOMPARE(tags["picture"].toObject()["md5"].toString(), cover);
        QCOMPARE(tags["picture"].toObject()["type"].toInt(), 3);
        QCOMPARE(tags["picture"].toObject()["mime"].toString(), QString("image/jpeg"));
        QCOMPARE(tags["picture"].toObject()["width"].toInt(), 40);
        QCOMPARE(tags["picture"].toObject()["height"].toInt(), 30);
    }
    // Each container also gets its own validator: an Ogg file must yield no problem report, and a
    // FLAC file must pass flac's test decode (a null result means it failed).
    if (format == 5)
        QCOMPARE(oggInfoProblems(path), QString());
    if (format == 7)
        QVERIFY(!run("flac", {"-t", "-s", path}).isNull());

    // Our own reading of our own writing.
    ScopedTagFile again;
    QCOMPARE(openPath(again.file, path), 0);
    const QMap<int, QString> got = firstById(again.file);
    QCOMPARE(got.value(0), title);
    // Our reader reports a picture as "md5:" plus the hex digest of its bytes, so this compares
    // the cover without moving the image itself.
    QCOMPARE(got.value(9), "md5:" + cover);
    QCOMPARE(got.value(4), QString("2024"));
}

void TestTagsByOtherTools::coverStaysInTheFileUntilAsked_data()
{
    QTest::addColumn<QString>("name");
    // For mp3 rows this column is passed as the script's version argument instead of JSON.
    QTest::addColumn<QString>("tags"); // JSON for mutagen; an ID3v2 version for mp3
    QTest::addColumn<bool>("unread");  // the cover's bytes are not even read (Ogg: not decoded)
    QTest::addColumn<QString>("coverKey"); // where mutagen's reading shows the cover
    // mp3 rows leave coverKey empty, so the mutagen check at the end is skipped for them.
    QTest::newRow("mp3, ID3v2.3") << "c.mp3" << "3" << true << QString();
    QTest::newRow("mp3, ID3v2.4") << "c.mp3" << "4" << true << QString();
    QTest::newRow("m4a") << "c.m4a" << R"({"©nam": "Title", "covr": "COVER:"})" << true << "covr";
    QTest::newRow("flac") << "c.flac" << R"({"TITLE": "Title", "METADATA_BLOCK_PICTURE": "COVER:"})" << true
                          << "picture";
    QTest::newRow("ogg") << "c.ogg" << R"({"TITLE": "Title", "METADATA_BLOCK_PICTURE": "COVER:"})" << false
                         << "picture";
}

void TestTagsByOtherTools::coverStaysInTheFileUntilAsked()
{
    QFETCH(QString, name);
    QFETCH(QString, tags);
    QFETCH(bool, unread);
    QFETCH(QString, coverKey);
    // A large cover: reading it at all would show in the bytes read.
    const QByteArray cover = m_files.coverData() + pattern(1 << 20);
    const QString coverPath = m_files.path("large.jpg");
    QVERIFY(writeFile(coverPath, cover));
    const QString path = m_files.copy(name);
    QVERIFY(!path.isEmpty());
    // mp3 uses the dedicated ID3 script, with the version from the tags column. Other formats use
    // the generic script with the cover path filled in.
    if (name.endsWith(".mp3"))
        QVERIFY(!python(kWriteId3Cover, {path, tags, coverPath}).isNull());
    else
        QVERIFY(!python(kWriteTags, {path, tags.replace("COVER:", "COVER:" + coverPath)}).isNull());

    const std::vector<wchar_t> wide = widePath(path);
    int32_t result = -1;
    // The disk stream is opened by hand, not through openPath, so that the counting wrapper can
    // sit between it and the tag file.
    TagFileStream disk(wide.data(), 1, &result);
    QCOMPARE(result, 0);
    CountingStream counted(&disk);
    ScopedTagFile file;
    QCOMPARE(file->Attach(&counted), 0);
    int32_t coverIndex = -1;
    QString title;
    // Describe gives the picture's kind and full size but no data pointer, which shows the cover
    // is listed without being loaded.
    for (int32_t i = 0; i < file->Count(); ++i) {
        const TagField f = file->Describe(i);
        if (f.id == TagFieldPicture) {
            coverIndex = i;
            QCOMPARE(f.kind, 1);
            QCOMPARE(f.size, int32_t(cover.size()));
            QVERIFY(!f.data);
        } else if (f.id == TagFieldTitle) {
            title = textOf(f);
        }
    }
    QCOMPARE(title, QString("Title"));
    QVERIFY(coverIndex >= 0);
    if (unread)
        QVERIFY2(counted.bytesRead < cover.size(), qPrintable(QString::number(counted.bytesRead)));

    // Asked for, the cover comes whole, read once.
    const int64_t before = counted.bytesRead;
    // Get loads the whole cover on demand. For formats that skip it at attach time, this costs at
    // least cover.size() more bytes.
    const TagField picture = file->Get(coverIndex);
    QCOMPARE(QByteArray(static_cast<const char*>(picture.data), picture.size), cover);
    if (unread)
        QVERIFY(counted.bytesRead - before >= cover.size());
    const int64_t once = counted.bytesRead;
    // A second Get returns the same buffer and reads nothing more, so the first load is kept and
    // reused.
    QCOMPARE(file->Get(coverIndex).data, picture.data);
    QCOMPARE(counted.bytesRead, once);

    // A write that moves the cover (a longer title) keeps it, whether asked for or not.
    file->Close();
    ScopedTagFile writer;
    QCOMPARE(openPath(writer.file, path), 0);
    // A 5000-character title grows the tag, so the cover has to move within the file. Both readers
    // below must still find its exact bytes.
    const QString longTitle(5000, 'T');
    QCOMPARE(writer->ReplaceById(TagFieldTitle, textField(TagFieldTitle, text32(longTitle))), 0);
    QCOMPARE(writer->Write(), 0);
    writer->Close();
    ScopedTagFile again;
    QCOMPARE(openPath(again.file, path), 0);
    const QMap<int, QString> got = firstById(again.file);
    QCOMPARE(got.value(TagFieldTitle), longTitle);
    QCOMPARE(got.value(TagFieldPicture), "md5:" + md5Hex(cover));
    if (!coverKey.isEmpty())
        QCOMPARE(jsonOf(python(kReadTags, {path}))[coverKey].toObject()["md5"].toString(), md5Hex(cover));
}

QTEST_MAIN(TestTagsByOtherTools)
#include "tst_tagsbyothertools.moc"
