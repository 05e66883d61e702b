/*
 * Tests the tag library against independent tools. ffmpeg makes real audio. mutagen, run through
 * python, writes tags the library must read and reads tags it writes. ffprobe and ffmpeg's audio
 * md5 check that the audio survives. Hand-built byte strings cover exact layouts,
 * unsynchronisation, extended headers, and malformed or overclaimed sizes. fixture gives each test
 * its file: it encodes each kind once and restores the named file from its ".orig" copy. Two tests
 * fork, one to drop root rights and one to cap the file size.
 */
#include "TagTestUtil.h"

#include "tags/IAudioTagFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tagtest;

namespace {

// Writes ID3v2 frames with mutagen: path, version, encoding, v1 mode, {frame: value}.
const char* kWriteId3 = R"(
import sys, json
from mutagen.id3 import ID3, Frames, COMM, USLT, APIC
p, ver, enc, v1 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
t = ID3()
for k, v in json.loads(sys.argv[5]).items():
    if k == 'COMM': t.add(COMM(encoding=enc, lang='eng', desc='', text=[v]))
    elif k == 'USLT': t.add(USLT(encoding=enc, lang='eng', desc='', text=v))
    elif k == 'APIC': t.add(APIC(encoding=enc, mime='image/jpeg', type=3, desc='front', data=open(v, 'rb').read()))
    else: t.add(Frames[k](encoding=enc, text=[v]))
t.save(p, v2_version=ver, v1=v1)
)";

// What mutagen reads from the ID3v2 tag: version, encodings and texts, cover md5.
const char* kReadId3 = R"(
import sys, json, hashlib
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
out = {'version': '%d.%d' % t.version[:2]}
for f in t.values():
    if f.FrameID == 'APIC':
        out['APIC'] = hashlib.md5(f.data).hexdigest(); out['APIC.mime'] = f.mime; out['APIC.type'] = int(f.type)
    else:
        out[f.FrameID] = str(f.text[0]) if f.FrameID != 'USLT' else f.text
        out[f.FrameID + '.enc'] = int(f.encoding)
        if f.FrameID == 'COMM': out['COMM.lang'] = f.lang
print(json.dumps(out))
)";

// Writes an APEv2 tag with mutagen from a path and {key: value}. A key beginning "Cover Art" takes
// a file path and stores a binary value: the name front.jpg, a zero, then the file's bytes.
const char* kWriteApe = R"(
import sys, json
from mutagen.apev2 import APEv2, APEValue, BINARY
a = APEv2()
for k, v in json.loads(sys.argv[2]).items():
    if k.startswith('Cover Art'): a[k] = APEValue(b'front.jpg\0' + open(v, 'rb').read(), BINARY)
    else: a[k] = v
a.save(sys.argv[1])
)";

// Reads APEv2 items back as text. A cover becomes "name:md5" of the bytes after its first zero.
const char* kReadApe = R"(
import sys, json, hashlib
from mutagen.apev2 import APEv2
a = APEv2(sys.argv[1])
out = {}
for k, v in a.items():
    if k.startswith('Cover Art'):
        name, data = v.value.split(b'\0', 1)
        out[k] = name.decode() + ':' + hashlib.md5(data).hexdigest()
    else:
        out[k] = str(v)
print(json.dumps(out))
)";

// Parses only the last 128 bytes, where an ID3v1 tag sits, and prints each frame's first text;
// with no tag it prints {}.
const char* kReadId3v1 = R"(
import sys, json
from mutagen.id3 import ParseID3v1
t = ParseID3v1(open(sys.argv[1], 'rb').read()[-128:])
print(json.dumps({k: str(v.text[0]) for k, v in (t or {}).items()}))
)";

// ffmpeg writes no ID3v2, ID3v1 or Xing header, so every tag in these files comes from mutagen or
// the library under test.
const QStringList kMp3Args{"-c:a", "libmp3lame", "-b:a", "64k", "-fflags", "+bitexact", "-flags:a", "+bitexact",
                           "-id3v2_version", "0", "-write_id3v1", "0", "-write_xing", "0"};
// A raw ADTS stream with no container, so tags sit directly in front of the frames.
const QStringList kAacArgs{"-c:a", "aac", "-b:a", "64k", "-fflags", "+bitexact", "-flags:a", "+bitexact", "-f", "adts"};
const QStringList kWavArgs{"-c:a", "pcm_s16le", "-fflags", "+bitexact", "-flags:a", "+bitexact"};

// A Monkey's Audio descriptor and header (version 3990) with a short payload.
QByteArray apeFile()
{
    QByteArray d("MAC \xa6\x0f\0\0\x34\0\0\0", 12);
    // The descriptor takes 52 bytes: the 12 given, then zeros.
    d.append(QByteArray(52 - 12, '\0'));
    // A 24-byte header with a few fields set and the rest zero.
    QByteArray h(24, '\0');
    h[16] = 16;
    h[18] = 2;
    h[20] = char(0x44);
    h[21] = char(0xac);
    // A varying payload, so moved or cut bytes show when whole files are compared.
    QByteArray payload(4000, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7);
    return d + h + payload;
}

// Seven bits per byte, highest first, top bit always clear: 23 gives 00 00 00 17 in hex, and 200
// gives 00 00 01 48. Only the low 28 bits survive, so 0x0fffffff gives 7f 7f 7f 7f.
QByteArray synchsafe(int v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (21 - 7 * i)) & 0x7f);
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Inserts a zero after each FF that ends the data or is followed by a byte with its top three bits
// set, or by a zero. FF E0 becomes FF 00 E0, while FF 41 stays as it is.
QByteArray unsync(const QByteArray& in)
{
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        out += in[i];
        if (uchar(in[i]) == 0xff && (i + 1 == in.size() || (uchar(in[i + 1]) & 0xe0) == 0xe0 || in[i + 1] == 0))
            out += '\0';
    }
    return out;
}

// An ID3 text body in encoding 1: the encoding byte, a little-endian byte order mark, then
// UTF-16LE units with no terminator. "Hello" gives 3 + 10 = 13 bytes, the frame size exactLayouts
// expects.
QByteArray utf16Text(const QString& s)
{
    QByteArray b("\x01\xff\xfe", 3);
    for (QChar c : s) {
        b += char(c.unicode() & 0xff);
        b += char(c.unicode() >> 8);
    }
    return b;
}

} // namespace

class TestAudioTagFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatOtherToolsWrote_data();
    void readsWhatOtherToolsWrote();
    void writesWhatOtherToolsRead_data();
    void writesWhatOtherToolsRead();
    void apeAndId3v1Slots();
    void clearRemovesEveryTag();
    void exactLayouts();
    void shorterTagKeepsItsPlace();
    void wavListKeepsItsRoom();
    void listOrderAndFactory();
    void unsynchronisedAndHiddenFrames();
    void extendedHeaderIsSkipped_data();
    void extendedHeaderIsSkipped();
    void malformedTags_data();
    void malformedTags();
    void overclaimedTagKeepsItsRealRoom_data();
    void overclaimedTagKeepsItsRealRoom();
    void readOnlyFileIsRefused();
    void failedWriteLeavesFileIntact_data();
    void failedWriteLeavesFileIntact();

private:
    QString fixture(const QString& name, const QStringList& args);
    QTemporaryDir m_dir;
    QHash<QString, QString> m_encoded; // encoder arguments -> the file they made
    QString m_cover;
    QByteArray m_coverData;
};

void TestAudioTagFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_coverData = jpegImage(40, 30);
    m_cover = m_dir.filePath("cover.jpg");
    QVERIFY(writeFile(m_cover, m_coverData));
    // writesWhatOtherToolsRead expects the comment language "ger", which follows from this locale.
    // LC_ALL and LC_MESSAGES are cleared so that LANG decides.
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
}

QString TestAudioTagFile::fixture(const QString& name, const QStringList& args)
{
    // Each kind is encoded once; every name gets a copy and, beside it, its ".orig".
    const QString suffix = QFileInfo(name).suffix();
    // The key includes the suffix, so the same arguments under two suffixes give two encodings.
    const QString key = suffix + ' ' + args.join(' ');
    QString encoded = m_encoded.value(key);
    if (encoded.isEmpty()) {
        encoded = m_dir.filePath(QString("encoded-%1.%2").arg(m_encoded.size()).arg(suffix));
        if (!makeAudio(encoded, args))
            return QString();
        m_encoded.insert(key, encoded);
    }
    const QString path = m_dir.filePath(name);
    // The ".orig" is made once per name and never overwritten. A test that rewrites its file still
    // gets the untouched audio next time, and the ".orig" serves as the reference for audioMd5.
    if (!QFile::exists(path + ".orig") && !QFile::copy(encoded, path + ".orig"))
        return QString();
    // QFile::copy refuses to overwrite, so the file left by an earlier row or test is removed
    // first.
    QFile::remove(path);
    return QFile::copy(path + ".orig", path) ? path : QString();
}

void TestAudioTagFile::readsWhatOtherToolsWrote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // how the tag is written
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QVariantMap>("expected");

    const QString cjk = QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2");        // a CJK title
    const QString accented = QString::fromUtf8("Bj\xc3\xb6rk \xc3\x89lise"); // accented letters
    QJsonObject frames{{"TIT2", cjk}, {"TPE1", accented}, {"TALB", "Album"}, {"TCON", "(17)"},
                       {"TRCK", "3/12"}, {"COMM", "A comment"}, {"TCOP", "2024 Label"}, {"USLT", "Lyrics"},
                       {"TPE2", "Band"}, {"TCOM", "Composer"}, {"TPOS", "1/2"}, {"APIC", "COVER"}};
    // Expected values by library id. Frame TCON "(17)" must come back as the genre name "Rock",
    // and the cover as id 9.
    QVariantMap all{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Rock"}, {"5", "3/12"}, {"6", "A comment"},
                    {"7", "2024 Label"}, {"8", "Lyrics"}, {"10", "Band"}, {"11", "Composer"}, {"13", "1/2"},
                    {"9", "COVER"}};
    // Version 2.3 carries the year in TYER and version 2.4 in TDRC; both land in id 4.
    QJsonObject v23 = frames;
    v23["TYER"] = "2024";
    QVariantMap all23 = all;
    all23["4"] = "2024";
    QJsonObject v24 = frames;
    v24["TDRC"] = "2023";
    QVariantMap all24 = all;
    all24["4"] = "2023";
    const auto json = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };

    // The kind "id3:V:E" passes an ID3v2 version and a text encoding to mutagen: "id3:4:2" is
    // version 2.4 in UTF-16BE, as the row names give.
    QTest::newRow("mp3 ID3v2.3 UTF-16") << "a.mp3" << "id3:3:1" << kMp3Args << json(v23) << all23;
    QTest::newRow("mp3 ID3v2.4 UTF-8") << "b.mp3" << "id3:4:3" << kMp3Args << json(v24) << all24;
    QTest::newRow("mp3 ID3v2.4 UTF-16BE") << "c.mp3" << "id3:4:2" << kMp3Args << json(v24) << all24;
    QTest::newRow("aac ID3v2.3 UTF-16") << "d.aac" << "id3:3:1" << kAacArgs << json(v23) << all23;
    QJsonObject ascii{{"TIT2", "Plain"}, {"TPE1", "Artist"}, {"TALB", "Album"}, {"TCON", "Jazz"}, {"TYER", "1999"},
                      {"TRCK", "7"}, {"COMM", "Note"}};
    // ISO-8859-1 frames are read through the legacy 8-bit rule, which keeps ASCII and a lone copyright sign.
    QJsonObject latin1 = ascii;
    latin1["TCOP"] = QString::fromUtf8("\xc2\xa9 2024 Label");
    latin1["APIC"] = "COVER";
    QTest::newRow("mp3 ID3v2.3 ISO-8859-1") << "j.mp3" << "id3:3:0" << kMp3Args << json(latin1)
                                            << QVariantMap{{"0", "Plain"}, {"1", "Artist"}, {"2", "Album"},
                                                           {"3", "Jazz"}, {"4", "1999"}, {"5", "7"}, {"6", "Note"},
                                                           {"7", QString::fromUtf8("\xc2\xa9 2024 Label")},
                                                           {"9", "COVER"}};
    // Only the listed ids are compared; fields outside the map, such as the comment in the
    // payload, are not checked.
    QTest::newRow("mp3 ID3v1 only") << "e.mp3" << "id3v1" << kMp3Args << json(ascii)
                                    << QVariantMap{{"0", "Plain"}, {"1", "Artist"}, {"2", "Album"}, {"3", "Jazz"},
                                                   {"4", "1999"}, {"5", "7"}};
    QJsonObject ape{{"Title", cjk}, {"Artist", accented}, {"Album", "Album"}, {"Genre", "Pop"}, {"Year", "2020"},
                    {"Track", "4"}, {"Comment", "Remark"}, {"Copyright", "C"}, {"Lyrics", "La"},
                    {"Cover Art (Back)", "COVER"}};
    QTest::newRow("mp3 APEv2") << "f.mp3" << "ape" << kMp3Args << json(ape)
                               << QVariantMap{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Pop"}, {"4", "2020"},
                                              {"5", "4"}, {"6", "Remark"}, {"7", "C"}, {"8", "La"}, {"9", "COVER"}};
    // The .ape file is built by apeFile, not encoded; only title, artist and cover are checked.
    QTest::newRow("ape APEv2") << "g.ape" << "ape" << QStringList() << json(ape)
                               << QVariantMap{{"0", cjk}, {"1", accented}, {"9", "COVER"}};
    // These tags are written by ffmpeg's own -metadata, so the payload is empty; the expected
    // values follow the ones set in the test body.
    QTest::newRow("mp3 by ffmpeg") << "h.mp3" << "ffmpeg" << kMp3Args << QString()
                                   << QVariantMap{{"0", cjk}, {"1", accented}, {"2", "Album"}, {"3", "Rock"},
                                                  {"5", "5"}};
    QTest::newRow("wav by ffmpeg") << "i.wav" << "ffmpeg" << kWavArgs << QString()
                                   << QVariantMap{{"0", "Plain Title"}, {"1", "Artist"}, {"2", "Album"},
                                                  {"3", "Rock"}, {"5", "5"}, {"6", "Note"}, {"7", "C"}};
}

void TestAudioTagFile::readsWhatOtherToolsWrote()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    QFETCH(QString, payload);
    QFETCH(QVariantMap, expected);

    QString path;
    // An .ape file is written whole from apeFile, since ffmpeg is not asked to encode it.
    if (name.endsWith(".ape")) {
        path = m_dir.filePath(name);
        QVERIFY(writeFile(path, apeFile()));
    } else {
        path = fixture(name, args);
    }
    QVERIFY(!path.isEmpty());
    // Swaps the COVER placeholder for the cover's path, which the mutagen scripts open and read.
    payload.replace("COVER", m_cover);
    if (kind.startsWith("id3:")) {
        const QStringList p = kind.split(':');
        // mutagen's v1 argument: 0 writes no ID3v1 tag, and 2, used in the next branch, creates
        // one.
        QVERIFY(!python(kWriteId3, {path, p[1], p[2], "0", payload}).isNull());
    } else if (kind == "id3v1") {
        QVERIFY(!python(kWriteId3, {path, "3", "0", "2", payload}).isNull());
        // The ID3v2 tag is then deleted, leaving only ID3v1 for the library to read.
        QVERIFY(!python("import sys\nfrom mutagen.id3 import ID3\nID3(sys.argv[1]).delete(sys.argv[1], delete_v1=False, delete_v2=True)",
                        {path}).isNull());
    } else if (kind == "ape") {
        QVERIFY(!python(kWriteApe, {path, payload}).isNull());
    } else {
        const bool wav = name.endsWith(".wav");
        const QString title = wav ? "Plain Title" : QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2");
        const QString artist = wav ? "Artist" : QString::fromUtf8("Bj\xc3\xb6rk \xc3\x89lise");
        // ffmpeg cannot write over its own input, so it writes a sibling file with the same
        // suffix, which then replaces the fixture.
        const QString tmp = path + ".tagged." + QFileInfo(path).suffix();
        QVERIFY(!run("ffmpeg", {"-v", "error", "-y", "-i", path, "-c", "copy", "-fflags", "+bitexact",
                                "-metadata", "title=" + title, "-metadata", "artist=" + artist,
                                "-metadata", "album=Album", "-metadata", "genre=Rock", "-metadata", "track=5",
                                "-metadata", "comment=Note", "-metadata", "copyright=C", tmp}).isNull());
        QVERIFY(QFile::remove(path) && QFile::rename(tmp, path));
    }
    // A snapshot to prove that opening and reading leave the bytes alone.
    const QByteArray before = readFile(path);

    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    const QString differences = fieldDifferences(firstById(file.file), expected, m_coverData);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    file->Close();
    QCOMPARE(readFile(path), before); // reading never writes
}

void TestAudioTagFile::writesWhatOtherToolsRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    // The Format() code the library must report for each file: 2 for mp3, 3 for aac, 0 for wav.
    QTest::addColumn<int>("format");
    QTest::newRow("mp3") << "w.mp3" << kMp3Args << 2;
    QTest::newRow("aac") << "w.aac" << kAacArgs << 3;
    QTest::newRow("wav") << "w.wav" << kWavArgs << 0;
}

void TestAudioTagFile::writesWhatOtherToolsRead()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(int, format);
    const QString path = fixture(name, args);
    QVERIFY(!path.isEmpty());
    // The reference checksum of the decoded audio, which the tags written below must not change.
    const QByteArray md5 = audioMd5(path);
    QVERIFY(!md5.isEmpty());

    // The title ends with a four-byte UTF-8 sequence, a character that needs a surrogate pair in
    // UTF-16.
    const QString title = QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2 \xf0\x9f\x8e\xb5");
    const QString artist = QString::fromUtf8("Bj\xc3\xb6rk");
    const bool wav = format == 0;
    // WAV gets ASCII title and artist; values[9] is the cover slot, which writeEveryField skips.
    const QStringList values{wav ? QString("Title") : title, wav ? QString("Artist") : artist, "Album", "Rock",
                             "2024", "5/12", "Comment", "(c) Label", "Lyrics", "", "Band", "Composer",
                             "Group", "1/2"};
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->Format(), format);
        QVERIFY(writeEveryField(file.file, values, m_coverData));
    }
    // The block above released the tag file, so the checks from here on see what reached the disk.
    QCOMPARE(audioMd5(path), md5);

    if (!wav) {
        const QJsonObject id3 = jsonOf(python(kReadId3, {path}));
        // The library writes ID3v2.3 with UTF-16 text, which is encoding 1.
        QCOMPARE(id3["version"].toString(), QString("2.3"));
        QCOMPARE(id3["TIT2"].toString(), title);
        QCOMPARE(id3["TIT2.enc"].toInt(), 1);
        QCOMPARE(id3["TPE1"].toString(), artist);
        QCOMPARE(id3["TCON"].toString(), QString("Rock"));
        QCOMPARE(id3["TDRC"].toString(), QString("2024")); // mutagen shows TYER as TDRC
        QCOMPARE(id3["TRCK"].toString(), QString("5/12"));
        QCOMPARE(id3["COMM"].toString(), QString("Comment"));
        // The comment language comes from the German locale set in initTestCase.
        QCOMPARE(id3["COMM.lang"].toString(), QString("ger"));
        QCOMPARE(id3["USLT"].toString(), QString("Lyrics"));
        QCOMPARE(id3["TCOP"].toString(), QString("(c) Label"));
        QCOMPARE(id3["TPE2"].toString(), QString("Band"));
        QCOMPARE(id3["TCOM"].toString(), QString("Composer"));
        QCOMPARE(id3["TPOS"].toString(), QString("1/2"));
        QVERIFY(!id3.contains("TIT1")); // grouping has no frame
        QCOMPARE(id3["APIC"].toString(), md5Hex(m_coverData));
        QCOMPARE(id3["APIC.mime"].toString(), QString("image/jpeg"));
        QCOMPARE(id3["APIC.type"].toInt(), 3);
    }
    // ffprobe is a second, independent reader of title, artist and album for all three formats.
    const QJsonObject probe = jsonOf(run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}))
                                  ["format"].toObject()["tags"].toObject();
    QCOMPARE(probe["title"].toString(), values[0]);
    QCOMPARE(probe["artist"].toString(), values[1]);
    QCOMPARE(probe["album"].toString(), QString("Album"));

    // Our own reading of our own writing: every field the format stores comes back.
    ScopedTagFile again;
    QCOMPARE(openPath(again.file, path), 0);
    const QMap<int, QString> got = firstById(again.file);
    for (int id = 0; id < 14; ++id) {
        // Ids each format keeps: only 0 to 7 for WAV, and every id but 12 for the ID3 files. An id
        // that is not kept must read back empty.
        const bool stored = wav ? id <= 7 && id != 9 : id != 12;
        if (id == 9)
            QCOMPARE(got.value(9), wav ? QString() : "md5:" + md5Hex(m_coverData));
        else
            QCOMPARE(got.value(id), stored ? values[id] : QString());
    }
}

void TestAudioTagFile::apeAndId3v1Slots()
{
    const QString path = fixture("s.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    // Slot 6 entries go to the APE tag and slot 0 entries to ID3v1, as the two readers below
    // confirm.
    const auto title = text32(QString::fromUtf8("T\xc3\xaftle"));
    const auto gbkTitle = text32(QString::fromUtf8("\xe5\xa4\x9c\xe6\x9b\xb2"));
    const auto genre = text32("rock");
    const auto track = text32("3/12");
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->Add(textField(0, title, 6)), 0);
        QCOMPARE(file->Add(binaryField(9, m_coverData, 6)), 0);
        QCOMPARE(file->Add(binaryField(9, QByteArray("not an image"), 6)), 0);
        // ID3v1 text is 8-bit; the bytes of this title are checked at offset 3 of the last 128.
        QCOMPARE(file->Add(textField(0, gbkTitle, 0)), 0);
        QCOMPARE(file->Add(textField(3, genre, 0)), 0);
        QCOMPARE(file->Add(textField(5, track, 0)), 0);
        QCOMPARE(file->Write(), 0);
        QCOMPARE(file->Count(), 5); // the unrecognised picture was dropped
    }
    const QJsonObject ape = jsonOf(python(kReadApe, {path}));
    QCOMPARE(ape["Title"].toString(), QString::fromUtf8("T\xc3\xaftle"));
    QCOMPARE(ape["Cover Art (front)"].toString(), "conver.jpg:" + md5Hex(m_coverData));
    const QJsonObject v1 = jsonOf(python(kReadId3v1, {path}));
    // ID3v1 stores the genre as a number, so "rock" comes back as 17. It also keeps only the track
    // number, 3 of "3/12".
    QCOMPARE(v1["TCON"].toString(), QString("17"));
    QCOMPARE(v1["TRCK"].toString(), QString("3"));
    const QByteArray bytes = readFile(path);
    QCOMPARE(bytes.left(audio.size()), audio);  // the audio is untouched
    QCOMPARE(bytes.right(128).mid(3, 4), QByteArray("\xd2\xb9\xc7\xfa")); // the title in GBK
    // The APE footer is 32 bytes and sits right before the 128-byte ID3v1 tag, so it starts 160
    // bytes from the end.
    QCOMPARE(bytes.mid(bytes.size() - 160, 8), QByteArray("APETAGEX")); // APE footer before ID3v1
}

void TestAudioTagFile::clearRemovesEveryTag()
{
    const QString path = fixture("clear.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    QVERIFY(!python(kWriteApe, {path, R"({"Title":"z"})"}).isNull());
    // v1 mode 2 also puts the same title and artist in an ID3v1 tag at the end.
    QVERIFY(!python(kWriteId3, {path, "3", "1", "2", R"({"TIT2":"x","TPE1":"y"})"}).isNull());
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    QCOMPARE(entries(file.file), (QStringList{"0=x", "1=y", "0=z", "0=x", "1=y"})); // ID3v2, APE, ID3v1
    QCOMPARE(file->Clear(), 0);
    QCOMPARE(file->Write(), 0);
    // Clear and Write strip all three tags, leaving exactly the bytes ffmpeg encoded.
    QCOMPARE(readFile(path), audio);
    QCOMPARE(file->Count(), 0);
}

void TestAudioTagFile::exactLayouts()
{
    const QString path = fixture("l.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    const auto hello = text32("Hello");
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    QCOMPARE(file->Add(textField(0, hello)), 0);
    QCOMPARE(file->Write(), 0);
    // The expected layout is a 10-byte header ("ID3", version 3.0, no flags, size 23), a 10-byte
    // frame header (id, size 13, two flag bytes), then 13 bytes of text. That is 33 bytes with no
    // padding, and 23 is the size without the header.
    QByteArray want = QByteArray("ID3\x03\0\0", 6) + synchsafe(23) + "TIT2" + be32(13) + QByteArray(2, '\0')
        + utf16Text("Hello");
    const QByteArray bytes = readFile(path);
    QCOMPARE(bytes.left(33), want);
    QCOMPARE(bytes.mid(33), audio); // the audio moved up by exactly the tag
    // ID3v1 with a five-letter title only.
    QCOMPARE(file->Clear(), 0);
    // After Clear only ID3v1, through slot 0, gets a title.
    QCOMPARE(file->Add(textField(0, hello, 0)), 0);
    QCOMPARE(file->Write(), 0);
    const QByteArray tail = readFile(path).right(128);
    // "TAG", the title in its field, zeros for the other fields, and the genre byte FF last: 8 +
    // 119 + 1 = 128.
    QCOMPARE(tail, QByteArray("TAGHello") + QByteArray(127 - 8, '\0') + '\xff');
    // The ID3v2 tag is gone, so the file is exactly the audio plus 128 bytes.
    QCOMPARE(readFile(path).size(), audio.size() + 128);
}

void TestAudioTagFile::shorterTagKeepsItsPlace()
{
    // A tag that fits the old one's room is written over it with zeros as padding: the
    // audio stays where it is and the file is changed in place (a hard link sees it).
    const QString path = fixture("p.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    const auto writeTitle = [&](const QString& title) {
        ScopedTagFile file;
        return openPath(file.file, path) == 0 && file->Clear() == 0 && file->Add(textField(0, text32(title))) == 0
            && file->Write() == 0;
    };
    QVERIFY(writeTitle("A title long enough to leave room"));
    // room is the first tag's whole size, header included.
    const int room = readFile(path).size() - audio.size();
    const QString link = m_dir.filePath("p-link.mp3");
    QFile::remove(link);
    // A hard link shares the file's data. If Write replaced the file with a new one, the link
    // would keep the old bytes.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    QVERIFY(writeTitle("Short"));
    const QByteArray bytes = readFile(path);
    QCOMPARE(bytes.size(), room + audio.size());
    QCOMPARE(bytes.mid(room), audio);
    // The header size still names the whole room, less its own 10 bytes.
    QCOMPARE(bytes.mid(6, 4), synchsafe(room - 10));
    // After the header (10), the frame header (10) and "Short" with encoding byte and byte order
    // mark (3 + 10), everything from byte 33 on is zero padding.
    QCOMPARE(bytes.mid(33, room - 33), QByteArray(room - 33, '\0'));
    QCOMPARE(readFile(link), bytes);
    const QJsonObject read = jsonOf(python(kReadId3, {path}));
    QCOMPARE(read.value("TIT2").toString(), QString("Short"));
    // The ".orig" holds the untagged encoding, so its decoded audio is the reference.
    QCOMPARE(audioMd5(path), audioMd5(path + ".orig"));
    // One that does not fit moves the audio up by exactly the new tag.
    QVERIFY(writeTitle("A title longer than the room the first one left behind"));
    // No padding this time: a 10-byte header, a 10-byte frame header, 3 bytes for encoding and
    // byte order mark, and two bytes for each of the 54 characters.
    QCOMPARE(readFile(path).size(), 10 + 10 + 3 + 2 * 54 + audio.size());
    QCOMPARE(readFile(path).right(audio.size()), audio);
}

void TestAudioTagFile::wavListKeepsItsRoom()
{
    // An INFO list before the audio that shrinks leaves a JUNK chunk behind it, and a
    // later one that fits the list and the JUNK uses both: the file keeps its size and
    // is changed in place until a list needs more room.
    const QString path = fixture("j.wav", kWavArgs + QStringList{"-metadata", "title=" + QString(60, 'o')});
    const QString link = m_dir.filePath("j-link.wav");
    QFile::remove(link);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray md5 = audioMd5(path);
    const qint64 size = QFileInfo(path).size();
    const auto writeTitle = [&](const QString& title) {
        ScopedTagFile file;
        return openPath(file.file, path) == 0 && file->Clear() == 0 && file->Add(textField(0, text32(title))) == 0
            && file->Write() == 0;
    };
    const auto probedTitle = [&] {
        return jsonOf(run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}))
            .value("format").toObject().value("tags").toObject().value("title").toString();
    };
    // Titles shorter than the first, and one a letter longer, must all keep the file size, the
    // hard link and the audio unchanged.
    for (const QString& title : {QString("Short"), QString(40, 'l'), QString(61, 'x')}) {
        QVERIFY(writeTitle(title));
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(readFile(link), readFile(path));
        QCOMPARE(probedTitle(), title);
        QCOMPARE(audioMd5(path), md5);
        QCOMPARE(readFile(path).contains("JUNK"), title.size() < 60); // the last one fills the room
    }
    // 100 letters exceed the list and its JUNK together, so the file must grow, and the audio must
    // still decode the same.
    QVERIFY(writeTitle(QString(100, 'g')));
    QVERIFY(QFileInfo(path).size() > size);
    QCOMPARE(probedTitle(), QString(100, 'g'));
    QCOMPARE(audioMd5(path), md5);
}

void TestAudioTagFile::listOrderAndFactory()
{
    // An mp3 suffix on ADTS frames is taken as aac; an unknown suffix is probed.
    const QString aac = fixture("o.aac", kAacArgs);
    const QString misnamed = m_dir.filePath("aac-inside.mp3");
    QVERIFY(QFile::copy(aac, misnamed));
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, misnamed), 0);
    // 3 is the aac code, as in the rows of writesWhatOtherToolsRead.
    QCOMPARE(file->Format(), 3);
    const QString wav = fixture("o.wav", kWavArgs);
    const QString unknown = m_dir.filePath("sound.bin");
    QVERIFY(QFile::copy(wav, unknown));
    QCOMPARE(openPath(file.file, unknown), 0);
    QCOMPARE(file->Format(), 0);
    const QString junk = m_dir.filePath("junk.mp3");
    QVERIFY(writeFile(junk, QByteArray(5000, 'j')));
    // Bytes that are no audio fail to open, and the object reused from the last open then reports
    // -1 for both Format and Count.
    QCOMPARE(openPath(file.file, junk), -1);
    QCOMPARE(file->Format(), -1);
    QCOMPARE(file->Count(), -1);
    QCOMPARE(openPath(file.file, m_dir.filePath("missing.mp3")), -1);

    const QString mp3 = fixture("order.mp3", kMp3Args);
    QVERIFY(!python(kWriteApe, {mp3, R"({"Title":"ape"})"}).isNull());
    QCOMPARE(openPath(file.file, mp3), 0);
    const auto t = text32("id3");
    QCOMPARE(file->Add(textField(0, t)), 0); // goes to ID3v2 though the file has none yet
    QCOMPARE(entries(file.file), (QStringList{"0=id3", "0=ape"}));
    // An index at Count, or below zero, gives an empty field with slot, id and kind all -1.
    const TagField empty = file->Get(file->Count());
    QCOMPARE(empty.slot, -1);
    QCOMPARE(empty.id, -1);
    QCOMPARE(empty.kind, -1);
    QCOMPARE(file->Get(-1).id, -1);
    QCOMPARE(file->Replace(1, textField(0, t, 1)), -1); // index 1 is the APE entry
    // Slot 6 matches the APE entry at index 1, so the same replacement now succeeds.
    QCOMPARE(file->Replace(1, textField(0, t, 6)), 0);
    QCOMPARE(file->Add(textField(0, t, 8)), -1);
    QCOMPARE(file->Add(textField(0, t, 2)), -1); // no WAV handler in an mp3 file
    // With slot 1 the id-wide replacement fails. With the default slot -1 it replaces the id 0
    // entry in both tags.
    QCOMPARE(file->ReplaceById(0, textField(0, text32("both"), 1)), -1);
    QCOMPARE(file->ReplaceById(0, textField(0, text32("both"))), 0);
    QCOMPARE(entries(file.file), (QStringList{"0=both", "0=both"}));
    QCOMPARE(file->Write(), 0);
    // RemoveById drops both entries, one from each tag.
    QCOMPARE(file->RemoveById(0), 0);
    QCOMPARE(file->Count(), 0);
    QCOMPARE(file->Write(), 0);
    // With the list empty, index 0 is out of range.
    QCOMPARE(file->Remove(0), -1);
    QCOMPARE(file->ClearSlot(8), -1);
    file->Close();
    // After Close no file is held, so Write and Clear both fail.
    QCOMPARE(file->Write(), -1);
    QCOMPARE(file->Clear(), -1);
}

void TestAudioTagFile::unsynchronisedAndHiddenFrames()
{
    const QString path = fixture("u.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    const QString title = QString::fromUtf8("\xc3\xbf\xc3\xbf yes"); // U+00FF gives FF bytes
    const QByteArray picture = m_coverData;                           // JPEG: full of FF bytes

    // Version 2.3: the whole tag is unsynchronised; a compressed and an encrypted frame.
    QByteArray frames;
    const QByteArray t = utf16Text(title);
    frames += "TIT2" + be32(t.size()) + QByteArray(2, '\0') + t;
    // APIC body: encoding 0, the MIME type with its zero, picture type 3, an empty description
    // with its zero, then the JPEG.
    const QByteArray apic = QByteArray("\0image/jpeg\0\x03\0", 14) + picture;
    frames += "APIC" + be32(apic.size()) + QByteArray(2, '\0') + apic;
    const QByteArray hidden = utf16Text("hidden");
    // Flag 0x80 in the second flag byte with a 4-byte size before the data marks a compressed
    // frame, which the reader must leave out.
    frames += "TPE1" + be32(hidden.size() + 4) + QByteArray("\0\x80", 2) + be32(100) + hidden;
    // Flag 0x40 with one method byte marks an encrypted frame, which is also left out.
    frames += "TALB" + be32(hidden.size() + 1) + QByteArray("\0\x40", 2) + '\x01' + hidden;
    const QByteArray body = unsync(frames);
    // The JPEG's FF bytes make the unsynchronised body longer, so reading succeeds only if the
    // reader undoes the scheme.
    QVERIFY(body.size() > frames.size());
    // Header flag 0x80 marks the whole tag as unsynchronised, and the size counts the longer body
    // as stored.
    QVERIFY(writeFile(path, QByteArray("ID3\x03\0\x80", 6) + synchsafe(body.size()) + body + audio));
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // Only the plain title and the picture are read; the compressed artist and the encrypted
        // album yield no entries.
        QCOMPARE(entries(file.file), (QStringList{"0=" + title, QString("9=<%1>").arg(picture.size())}));
        QCOMPARE(QByteArray(static_cast<const char*>(file->Get(1).data), picture.size()), picture);
    }

    // Version 2.2: three-letter ids and sizes, a picture with a three-letter image
    // format; the whole tag unsynchronised.
    const auto frame22 = [](const char* id, const QByteArray& data) {
        QByteArray size(3, '\0');
        for (int i = 0; i < 3; ++i)
            size[i] = char(data.size() >> (16 - 8 * i));
        return QByteArray(id, 3) + size + data;
    };
    QByteArray f2 = frame22("TT2", t) + frame22("TP1", utf16Text("Artist"))
        + frame22("COM", QByteArray("\0eng\0Note", 9)) + frame22("PIC", QByteArray("\0JPG\x03\0", 6) + picture)
        + frame22("TRK", QByteArray("\0" "3/12", 5)) + frame22("TCM", QByteArray("\0", 1));
    const QByteArray body22 = unsync(f2);
    QVERIFY(writeFile(path, QByteArray("ID3\x02\0\x80", 6) + synchsafe(body22.size()) + body22 + audio));
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        // Version 2.2 ids map like the 2.3 ones: TT2 to 0, TP1 to 1, COM to 6, PIC to 9 and TRK to
        // 5, in frame order.
        QCOMPARE(entries(file.file), (QStringList{"0=" + title, "1=Artist", "6=Note",
                                                  QString("9=<%1>").arg(picture.size()), "5=3/12"}));
        QCOMPARE(QByteArray(static_cast<const char*>(file->Get(3).data), picture.size()), picture);
    }

    // Version 2.4: frame-level unsynchronisation with a data length, a grouped frame.
    QByteArray f4;
    const QByteArray apicData = unsync(apic);
    // Second flag byte 0x03 sets unsynchronisation and a data length indicator. The frame size
    // counts the 4-byte length plus the stored bytes, while the length gives the size before
    // unsynchronising.
    f4 += "APIC" + synchsafe(apicData.size() + 4) + QByteArray("\0\x03", 2) + synchsafe(apic.size()) + apicData;
    // 0x40 marks grouping: one group byte, 7, comes before the text.
    f4 += "TIT2" + synchsafe(t.size() + 1) + QByteArray("\0\x40", 2) + '\x07' + t;
    f4 += "TPE1" + synchsafe(hidden.size() + 4) + QByteArray("\0\x09", 2) + synchsafe(100) + hidden; // compressed
    f4 += "TPE2" + synchsafe(0) + QByteArray(2, '\0'); // zero-length frame
    f4 += "TCOM" + synchsafe(hidden.size()) + QByteArray(2, '\0') + hidden;
    // The 50 zero bytes after the frames are padding counted in the tag size.
    QVERIFY(writeFile(path, QByteArray("ID3\x04\0\0", 6) + synchsafe(f4.size() + 50) + f4 + QByteArray(50, '\0') + audio));
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    // The compressed TPE1 and the empty TPE2 give no entries, and TCOM maps to id 11.
    QCOMPARE(entries(file.file), (QStringList{QString("9=<%1>").arg(picture.size()), "0=" + title, "11=hidden"}));
    QCOMPARE(QByteArray(static_cast<const char*>(file->Get(0).data), picture.size()), picture);

    // Version 2.4 with the tag's unsynchronisation flag: every frame is unsynchronised
    // on its own, and the frame sizes count the bytes as stored.
    const QByteArray tu = unsync(t);
    QVERIFY(tu.size() > t.size());
    const QByteArray g4 = "TIT2" + synchsafe(tu.size()) + QByteArray(2, '\0') + tu;
    QVERIFY(writeFile(path, QByteArray("ID3\x04\0\x80", 6) + synchsafe(g4.size()) + g4 + audio));
    QCOMPARE(openPath(file.file, path), 0);
    // This reads correctly only if each frame is undone on its own, with sizes taken as stored.
    QCOMPARE(entries(file.file), (QStringList{"0=" + title}));
}

void TestAudioTagFile::extendedHeaderIsSkipped_data()
{
    QTest::addColumn<QByteArray>("tag");
    const QByteArray title = utf16Text("Title");
    const QByteArray artist = utf16Text("Artist");
    const QByteArray composer = utf16Text("Composer");
    QByteArray f3;
    f3 += "TIT2" + be32(title.size()) + QByteArray(2, '\0') + title;
    f3 += "TPE1" + be32(artist.size()) + QByteArray(2, '\0') + artist;
    f3 += "TCOM" + be32(composer.size()) + QByteArray(2, '\0') + composer;
    QByteArray f4;
    f4 += "TIT2" + synchsafe(title.size()) + QByteArray(2, '\0') + title;
    f4 += "TPE1" + synchsafe(artist.size()) + QByteArray(2, '\0') + artist;
    f4 += "TCOM" + synchsafe(composer.size()) + QByteArray(2, '\0') + composer;
    // Version 2.3: the size does not count its own 4 bytes; flags, padding size, then the CRC.
    const QByteArray plain3 = be32(6) + QByteArray(2, '\0') + be32(0);
    // The CRC flag 0x80 adds 4 bytes, so the size grows from 6 to 10.
    const QByteArray crc3 = be32(10) + QByteArray("\x80\0", 2) + be32(0) + be32(0x1234abcd);
    // Version 2.4: the size counts the whole header; one flag byte with the CRC flag, its 5 bytes.
    const QByteArray crc4 = synchsafe(12) + QByteArray("\x01\x20\x05", 3) + QByteArray("\x01\x02\x03\x04\x05", 5);
    // Header flag 0x40 marks an extended header; the tag size counts it along with the frames.
    QTest::newRow("2.3 without CRC") << QByteArray("ID3\x03\0\x40", 6) + synchsafe(plain3.size() + f3.size()) + plain3 + f3;
    QTest::newRow("2.3 with CRC") << QByteArray("ID3\x03\0\x40", 6) + synchsafe(crc3.size() + f3.size()) + crc3 + f3;
    QTest::newRow("2.4 with CRC") << QByteArray("ID3\x04\0\x40", 6) + synchsafe(crc4.size() + f4.size()) + crc4 + f4;
}

void TestAudioTagFile::extendedHeaderIsSkipped()
{
    QFETCH(QByteArray, tag);
    const QString path = fixture("x.mp3", kMp3Args);
    QVERIFY(writeFile(path, tag + readFile(path)));
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    // The same three frames must come back, whichever extended header comes before them.
    QCOMPARE(entries(file.file), (QStringList{"0=Title", "1=Artist", "11=Composer"}));
}

void TestAudioTagFile::malformedTags_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QStringList>("expected"); // the entries read
    // Whether Write must fail and leave the file alone; otherwise it must succeed.
    QTest::addColumn<bool>("writeFails");

    const QByteArray t = utf16Text("ok");
    const QByteArray good = "TIT2" + be32(t.size()) + QByteArray(2, '\0') + t;
    // A version 2.3 header with no flags and the given size, followed by the frames.
    const auto id3 = [](const QByteArray& frames, int size) { return QByteArray("ID3\x03\0\0", 6) + synchsafe(size) + frames; };
    // The size runs far past the file, yet the frame that is there must still be read.
    QTest::newRow("tag claiming 256 MB") << id3(good, 0x0fffffff) << QByteArray() << QStringList{"0=ok"} << false;
    // A frame whose size runs past the tag's end is dropped, and the frames before it are kept.
    QTest::newRow("frame size past the tag") << id3(good + "TPE1" + be32(5000) + QByteArray(2, '\0') + t, good.size() + 10 + t.size())
                                             << QByteArray() << QStringList{"0=ok"} << false;
    QTest::newRow("frame size of 4 GB") << id3(good + "TPE1" + be32(0xffffffff) + QByteArray(2, '\0') + t, good.size() + 10 + t.size())
                                        << QByteArray() << QStringList{"0=ok"} << false;
    // A zero-size frame is skipped, and reading goes on with the next frame.
    QTest::newRow("zero-length frames") << id3("TPE1" + be32(0) + QByteArray(2, '\0') + good, good.size() + 10)
                                        << QByteArray() << QStringList{"0=ok"} << false;
    // A size byte with its top bit set is not synchsafe, so nothing is read from the tag.
    QTest::newRow("bad synchsafe size") << QByteArray("ID3\x03\0\0\x80\0\0\x10", 10) + good << QByteArray()
                                        << QStringList{} << false;
    // An extended header whose size runs past the tag leaves no frames to read.
    QTest::newRow("extended header past the tag") << QByteArray("ID3\x03\0\x40", 6) + synchsafe(good.size() + 4) + be32(0x7fffffff) + good
                                                  << QByteArray() << QStringList{} << false;
    // A two-byte COMM has no room for its language, so it is dropped.
    QTest::newRow("comment too short") << id3("COMM" + be32(2) + QByteArray(2, '\0') + "\x01x" + good, good.size() + 12)
                                       << QByteArray() << QStringList{"0=ok"} << false;
    // The MIME type has no terminating zero within the frame, so the picture is dropped and the
    // title kept.
    QTest::newRow("picture without MIME end") << id3("APIC" + be32(6) + QByteArray(2, '\0') + QByteArray("\0image", 6) + good, good.size() + 16)
                                              << QByteArray() << QStringList{"0=ok"} << false;
    QByteArray apeFooter("APETAGEX", 8);
    apeFooter += QByteArray::fromHex("d0070000") + QByteArray::fromHex("00004001") + QByteArray::fromHex("01000000")
        + QByteArray(4, '\0') + QByteArray(8, '\0'); // claims 20 MB
    QTest::newRow("APE tag size of 20 MB") << QByteArray() << apeFooter << QStringList{} << false;
    QByteArray apeCount("APETAGEX", 8);
    apeCount += QByteArray::fromHex("d0070000") + QByteArray::fromHex("40000000") + QByteArray::fromHex("70110100")
        + QByteArray(4, '\0') + QByteArray(8, '\0'); // 70,000 items
    QTest::newRow("APE item count of 70,000") << QByteArray() << apeCount << QStringList{} << false;
    // One item: its value size, its flags, the key "Title" with its zero, then a one-byte value.
    QByteArray apeItem = QByteArray::fromHex("ffffff7f00000000") + "Title" + '\0' + "x";
    QByteArray apeBig("APETAGEX", 8);
    // The size byte is 32 plus the item's length, so the footer claims exactly this item as the
    // tag's only one.
    apeBig += QByteArray::fromHex("d0070000") + be32(0).left(0) + QByteArray(1, char(32 + apeItem.size()))
        + QByteArray(3, '\0') + QByteArray::fromHex("01000000") + QByteArray(4, '\0') + QByteArray(8, '\0');
    QTest::newRow("APE value past the tag") << QByteArray() << apeItem + apeBig << QStringList{} << false;
}

void TestAudioTagFile::malformedTags()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    QFETCH(QStringList, expected);
    QFETCH(bool, writeFails);
    const QString path = fixture("m.mp3", kMp3Args);
    // prefix and suffix wrap freshly restored audio, so every row starts from the untouched
    // fixture.
    const QByteArray original = prefix + readFile(path) + suffix;
    QVERIFY(writeFile(path, original));
    ScopedTagFile file;
    QCOMPARE(openPath(file.file, path), 0);
    QStringList got = entries(file.file);
    QCOMPARE(got, expected);
    file->Close();
    // Reading a malformed tag must leave the file exactly as it was.
    QCOMPARE(readFile(path), original);
    QCOMPARE(openPath(file.file, path), 0);
    const auto title = text32("new");
    QCOMPARE(file->Add(textField(0, title, 1)), 0);
    QCOMPARE(file->Write(), writeFails ? -1 : 0);
    // When Write must fail, the file must still hold the original bytes.
    if (writeFails)
        QCOMPARE(readFile(path), original);
}

void TestAudioTagFile::overclaimedTagKeepsItsRealRoom_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("room"); // the bytes known to be the tag's

    const QByteArray t = utf16Text("ok");
    const QByteArray frame3 = "TIT2" + be32(t.size()) + QByteArray(2, '\0') + t;
    const QByteArray frame4 = "TIT2" + synchsafe(t.size()) + QByteArray(2, '\0') + t;
    const QByteArray claim = synchsafe(0x0fffffff);
    // The room is the header plus the frame that is really there, not the claimed size.
    QTest::newRow("2.3 claiming 256 MB") << QByteArray("ID3\x03\0\0", 6) + claim + frame3 << 10 + frame3.size();
    QTest::newRow("2.4 claiming 256 MB") << QByteArray("ID3\x04\0\0", 6) + claim + frame4 << 10 + frame4.size();
    // The zero padding after the frame counts as room and the audio after it does not, though the
    // claim of 1 << 20 bytes covers both.
    QTest::newRow("padding, claiming just past the end")
        << QByteArray("ID3\x03\0\0", 6) + synchsafe(1 << 20) + frame3 + QByteArray(300, '\0') << 10 + frame3.size() + 300;
    const QByteArray ff = utf16Text(QString::fromUtf8("\xc3\xbf\xc3\xbf")); // U+00FF gives FF bytes
    const QByteArray body = unsync("TIT2" + be32(ff.size()) + QByteArray(2, '\0') + ff);
    QTest::newRow("unsynchronised, claiming 256 MB") << QByteArray("ID3\x03\0\x80", 6) + claim + body << 10 + body.size();
    // An extended header claiming past the end leaves only the 10-byte header as room, and the
    // bytes after it stay as an unreadable rest.
    QTest::newRow("extended header past the end") << QByteArray("ID3\x03\0\x40", 6) + claim + be32(0x7fffffff) + frame3 << 10;
}

void TestAudioTagFile::overclaimedTagKeepsItsRealRoom()
{
    // A header whose size runs past the end of the file: the new tag takes the room the old
    // one really had (or its own size), never the claim, and the audio behind it stays.
    QFETCH(QByteArray, tag);
    QFETCH(int, room);
    const QString path = fixture("o.mp3", kMp3Args);
    const QByteArray audio = readFile(path);
    const QByteArray md5 = audioMd5(path);
    QVERIFY(!md5.isEmpty());
    QVERIFY(writeFile(path, tag + audio));
    const QString title = "A new title";
    {
        ScopedTagFile file;
        QCOMPARE(openPath(file.file, path), 0);
        QCOMPARE(file->Clear(), 0);
        QCOMPARE(file->Add(textField(0, text32(title))), 0);
        QCOMPARE(file->Write(), 0);
    }
    const QByteArray written = readFile(path);
    // The new tag is a 10-byte header, a 10-byte frame header, 3 bytes for encoding and byte order
    // mark, and two bytes per character. "A new title" has 11 characters, which gives 43, or the
    // old room if that is larger.
    const int newTag = qMax(room, 10 + 10 + 3 + 2 * int(title.size()));
    // What lies behind the room (an unreadable rest) stays as it was.
    QCOMPARE(written.size(), newTag + tag.size() - room + audio.size());
    QCOMPARE(written.mid(6, 4), synchsafe(newTag - 10));
    // The unreadable rest behind the old room, then the audio, follow the new tag unchanged.
    QCOMPARE(written.mid(newTag), tag.mid(room) + audio);
    QCOMPARE(jsonOf(python(kReadId3, {path})).value("TIT2").toString(), title);
    QCOMPARE(audioMd5(path), md5);
    const QJsonObject probe = jsonOf(run("ffprobe", {"-v", "error", "-show_entries", "format=format_name,duration",
                                                     "-of", "json", path}))["format"].toObject();
    // ffprobe must still detect an mp3 with a positive duration, so the rest left behind does not
    // hide the audio.
    QCOMPARE(probe["format_name"].toString(), QString("mp3"));
    QVERIFY(probe["duration"].toString().toDouble() > 0);
}

// Runs fn directly unless the test runs as root, since root may open a read-only file for writing;
// in that case fn runs in a forked child as the nobody user. The child exits with fn's result plus
// 10, so results from -10 to 245 come through, and -1 returns as 9 - 10.
static int asUnprivileged(const std::function<int()>& fn)
{
    if (geteuid() != 0)
        return fn();
    // Only the child gives up root, so later tests still run with the parent's rights.
    const pid_t child = fork();
    if (child == 0) {
        const passwd* nobody = getpwnam("nobody");
        // If the child cannot become nobody it exits with 99, which the parent reports as 89
        // rather than -1.
        if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(99);
        _exit(fn() + 10);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -99 when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : -99;
}

void TestAudioTagFile::readOnlyFileIsRefused()
{
    const QString path = fixture("ro.mp3", kMp3Args);
    QVERIFY(!python(kWriteId3, {path, "3", "1", "0", R"({"TIT2":"x"})"}).isNull());
    const QByteArray original = readFile(path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // nobody must be able to enter and list the folder, or the open would fail for a different
    // reason.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
    const int r = asUnprivileged([&] {
        IAudioTagFile* file = CreateAudioTagFile();
        const int32_t opened = openPath(file, path);
        ReleaseAudioTagFile(file);
        return int(opened);
    });
    // Open must refuse a file it may only read, and the file must stay as it was.
    QCOMPARE(r, -1);
    QCOMPARE(readFile(path), original);
}

void TestAudioTagFile::failedWriteLeavesFileIntact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    const QStringList exact{"-fflags", "+bitexact", "-flags:a", "+bitexact"};
    QTest::newRow("wav") << "big.wav" << kWavArgs;
    QTest::newRow("mp3") << "big.mp3" << kMp3Args;
    QTest::newRow("m4a, movie box before the media")
        << "big.m4a" << QStringList{"-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart"} + exact;
    QTest::newRow("ogg") << "big.ogg" << QStringList{"-c:a", "libvorbis", "-q:a", "1"} + exact;
    QTest::newRow("flac") << "big.flac" << QStringList{"-c:a", "flac"} + exact;
    QTest::newRow("wma") << "big.wma" << QStringList{"-c:a", "wmav2", "-b:a", "64k"} + exact;
}

void TestAudioTagFile::failedWriteLeavesFileIntact()
{
    // The file may not grow: the copy beside it fails, the original stays as it was.
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    const QString path = fixture(name, args);
    QVERIFY(!path.isEmpty());
    const QByteArray original = readFile(path);
    const pid_t child = fork();
    if (child == 0) {
        // Writing past the size limit then returns an error instead of the signal killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // Only 10 bytes more than the file are allowed, so a new copy carrying the long title
        // cannot be written.
        struct rlimit lim = {rlim_t(original.size() + 10), rlim_t(original.size() + 10)};
        setrlimit(RLIMIT_FSIZE, &lim);
        IAudioTagFile* file = CreateAudioTagFile();
        const auto title = text32(QString(10000, 'x')); // more than the encoder's padding
        // The child reports through its exit code: 0 when open and add succeed and Write returns
        // -1, 2 when open or add fails, and 3 when Write succeeds.
        int code = openPath(file, path) == 0 && file->Add(textField(0, title)) == 0 ? 0 : 2;
        if (code == 0)
            code = file->Write() == -1 ? 0 : 3;
        ReleaseAudioTagFile(file);
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readFile(path), original);
    // No hidden copy named after the file (a dot, the name, anything after) may be left in the
    // folder.
    QCOMPARE(QDir(m_dir.path()).entryList({"." + name + "*"}, QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestAudioTagFile)
#include "tst_audiotagfile.moc"
