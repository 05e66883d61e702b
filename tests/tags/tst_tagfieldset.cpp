/*
 * Exercises the tag library's building blocks directly, without audio files: TagFieldSet adding,
 * decoding, resizing and removing entries, its genre table, number parsing and text encoding, the
 * locale's language code, Base64 both ways, MPEG and ADTS frame header parsing, and the searches
 * for where MPEG and APE audio starts in a TagMemoryStream. Most cases are data-driven: a _data
 * slot lists inputs with the expected result, where a null value or -1 marks input the code must
 * refuse, and the test slot makes one call per row and compares.
 */
#include "TagTestUtil.h"

#include "tags/fields/TagFieldSet.h"
#include "tags/stream/TagMemoryStream.h"
#include "tags/sync/AudioFrameSync.h"
#include "tags/sync/Base64.h"

#include <QtTest>

#include <cstdlib>

using namespace tagtest;

class TestTagFieldSet : public QObject
{
    Q_OBJECT

private slots:
    void addText_data();
    void addText();
    void storedSizes();
    void growsAndRemoves();
    void genreReferences_data();
    void genreReferences();
    void genreTableAndNumbers();
    void encodeText_data();
    void encodeText();
    void localeLanguage_data();
    void localeLanguage();
    void base64();
    void frameHeaders_data();
    void frameHeaders();
    void frameSearchWindows_data();
    void frameSearchWindows();
    void apeDescriptor();
};

void TestTagFieldSet::addText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("expected"); // null: refused
    const QString cjk = QString::fromUtf8("\xe6\xad\x8c\xe6\x9b\xb2");
    QTest::newRow("ascii as legacy") << QByteArray("Hello") << 1 << "Hello";
    QTest::newRow("A9 only: CP1252") << QByteArray("\xa9 2024") << 1 << QString::fromUtf8("\xc2\xa9 2024");
    // The same A9 byte decodes as CP1252 when alone but as GBK once E9 follows it, so the legacy
    // code page is chosen from the whole string.
    QTest::newRow("A9 and E9: GBK") << QByteArray("\xa9\xe9 x") << 0 << QString::fromUtf8("\xe2\x95\x85 x");
    QTest::newRow("GBK text") << QByteArray("\xb8\xe8\xc7\xfa") << 1 << cjk;
    QTest::newRow("undecided valid UTF-8") << cjk.toUtf8() << 0 << cjk;
    QTest::newRow("two-byte UTF-8") << QByteArray("caf\xc3\xa9") << 0 << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("lone C3 at the end is legacy") << QByteArray("ab\xc3") << 0 << QString();
    QTest::newRow("UTF-8 invalid sequence refused") << QByteArray("a\xff") << 2 << QString();
    QTest::newRow("UTF-16LE") << QByteArray("h\0i\0\0\0", 6) << 3 << "hi";
    QTest::newRow("UTF-16BE") << QByteArray("\0h\0i\0\0", 6) << 4 << "hi";
    QTest::newRow("UTF-16LE surrogate pair") << QByteArray("\x3c\xd8\xb5\xdf\0\0", 6) << 3
                                             << QString::fromUtf8("\xf0\x9f\x8e\xb5");
    QTest::newRow("32-bit units, big-endian 16") << QByteArray("\0A\0\0\0B\0\0\0\0\0\0", 12) << 6 << "AB";
    // Decoding stops at the first zero byte, so only the first of several zero-separated values is
    // kept.
    QTest::newRow("first value only") << QByteArray("one\0two", 7) << 2 << "one";
    QTest::newRow("empty refused") << QByteArray("") << 2 << QString();
    QTest::newRow("bad encoding") << QByteArray("x") << 7 << QString();
}

void TestTagFieldSet::addText()
{
    QFETCH(QByteArray, source);
    QFETCH(int, encoding);
    QFETCH(QString, expected);
    // Each row starts from an empty set; a refused text must return -1 and leave the set empty,
    // while an accepted one is stored in the slot passed to AddText, with kind 0.
    TagFieldSet set(20);
    const int32_t r = set.AddText(1, TagFieldTitle, encoding, source.constData(), source.size());
    QCOMPARE(r, expected.isNull() ? -1 : 0);
    QCOMPARE(set.Count(), expected.isNull() ? 0 : 1);
    if (!expected.isNull()) {
        QCOMPARE(textOf(set.Get(0)), expected);
        QCOMPARE(set.Get(0).slot, 1);
        QCOMPARE(set.Get(0).kind, 0);
    }
}

void TestTagFieldSet::storedSizes()
{
    TagFieldSet set(20);
    std::vector<uint32_t> text = text32("abcde");
    // Padding with zeros gives 12 units, 48 bytes, so both byte counts below stay inside the
    // buffer; the text itself ends after five units.
    text.resize(12, 0);
    // The library reads exactly the given bytes and stores the text's own length.
    QCOMPARE(set.Add(0, TagFieldTitle, 0, 20, text.data()), 0);
    QCOMPARE(set.Add(0, TagFieldTitle, 0, 40, text.data()), 0);
    // 20 is five characters of four bytes each; the add given 40 bytes also stops at the zero unit
    // that ends the text.
    QCOMPARE(set.Get(0).size, 20);
    QCOMPARE(set.Get(1).size, 20);
    QCOMPARE(set.Add(0, TagFieldTitle, 0, 0, text.data()), -1);
    const uint8_t bin[3] = {1, 0, 2};
    QCOMPARE(set.AddBinary(0, TagFieldPicture, 3, bin), 0);
    QCOMPARE(QByteArray(static_cast<const char*>(set.Get(2).data), 3), QByteArray("\x01\x00\x02", 3));
}

void TestTagFieldSet::growsAndRemoves()
{
    TagFieldSet set(20);
    // Twenty-one entries, one more than the number passed to the constructor, so adding must not
    // stop there.
    for (int i = 0; i < 21; ++i)
        QCOMPARE(set.AddTrackNumber(5, i + 1), 0);
    QCOMPARE(set.Count(), 21);
    for (int i = 0; i < 21; ++i)
        QCOMPARE(textOf(set.Get(i)), QString::number(i + 1));
    QCOMPARE(set.Remove(20), 0);
    // Once index 20 is gone, Get at that index returns an entry with id -1 and null data instead
    // of failing, and a second Remove there returns -1.
    QCOMPARE(set.Get(20).id, -1);
    QCOMPARE(set.Get(20).data, static_cast<const void*>(nullptr));
    QCOMPARE(set.Remove(20), -1);
    QCOMPARE(set.Remove(0), 0);
    // Removing index 0 moves every later entry down one place, so the old second entry, 2, is now
    // first.
    QCOMPARE(textOf(set.Get(0)), QString("2"));
    const auto rep = text32("x");
    QCOMPARE(set.Replace(0, textField(TagFieldTitle, rep, 5)), 0);
    QCOMPARE(textOf(set.Get(0)), QString("x"));
    QCOMPARE(set.Replace(99, textField(TagFieldTitle, rep, 5)), -1);
    // With a total, the track number is stored as number/total text.
    QCOMPARE(set.AddTrackNumber(5, 3, 12), 0);
    QCOMPARE(textOf(set.Get(set.Count() - 1)), QString("3/12"));
    QCOMPARE(set.Clear(), 0);
    QCOMPARE(set.Count(), 0);
}

void TestTagFieldSet::genreReferences_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("reference") << "(17)" << "Rock";
    // A reference is replaced by its name and the text after it is kept, joined by a space:
    // (17)Rock becomes Rock Rock.
    QTest::newRow("reference and name") << "(17)Rock" << "Rock Rock";
    QTest::newRow("plain name") << "Rock" << "Rock";
    // Only numbers the genre table knows are replaced; (200), like (1a)x below, is kept as
    // written.
    QTest::newRow("out of range") << "(200)" << "(200)";
    // A doubled opening parenthesis stands for a literal one, so ((Cover) reads as the text
    // (Cover) and not as the CR reference.
    QTest::newRow("escaped parenthesis") << "((Cover)" << "(Cover)";
    QTest::newRow("remix") << "(RX)" << "Remix";
    QTest::newRow("cover") << "(CR)" << "Cover";
    QTest::newRow("two in a row") << "(4)(RX)" << "Disco  Remix";
    QTest::newRow("other") << "(12)" << "Other";
    QTest::newRow("letters inside") << "(1a)x" << "(1a)x";
    // An unclosed reference at the end is dropped, along with the space before it.
    QTest::newRow("open at the end") << "Pop (13" << "Pop";
}

void TestTagFieldSet::genreReferences()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    TagFieldSet set(20);
    const auto text = text32(in);
    QCOMPARE(set.Add(textField(TagFieldGenre, text, 0)), 0);
    QCOMPARE(textOf(set.Get(0)), out);
}

void TestTagFieldSet::genreTableAndNumbers()
{
    // Names must match character for character as the table stores them, including Psychadelic,
    // Bebob and Rhytmic Soul.
    const QMap<int, QString> names{{0, "Blues"}, {12, "Other"}, {17, "Rock"}, {64, "Native US"},
                                   {67, "Psychadelic"}, {79, "Hard Rock"}, {85, "Bebob"},
                                   {118, "Rhytmic Soul"}, {121, "Punk Rock"}, {132, "BritPop"},
                                   {134, "Polsk Punk"}, {140, "Contemporary C"}, {147, "SynthPop"}};
    for (auto it = names.begin(); it != names.end(); ++it) {
        QCOMPARE(QString(TagFieldSet::GenreName(it.key())), it.value());
        // Looking up the uppercased name must return the same index, so GenreIndexOf ignores case.
        QCOMPARE(TagFieldSet::GenreIndexOf(text32(it.value().toUpper()).data()), it.key());
    }
    // The table ends at 147: GenreName returns null for 148, and AddGenreNumber refuses it below.
    QCOMPARE(TagFieldSet::GenreName(148), static_cast<const char*>(nullptr));
    QCOMPARE(TagFieldSet::GenreIndexOf(text32("Rockabilly").data()), -1);
    TagFieldSet set(20);
    QCOMPARE(set.AddGenreNumber(3, 148), -1);
    QCOMPARE(set.AddGenreNumber(3, 17), 0);
    QCOMPARE(textOf(set.Get(0)), QString("Rock"));
    // ParseNumber reads leading digits only: 12/14 gives 12, a string starting with a letter gives
    // 0, and a null pointer gives -1.
    QCOMPARE(TagFieldSet::ParseNumber(text32("12/14").data()), 12);
    QCOMPARE(TagFieldSet::ParseNumber(text32("x1").data()), 0);
    QCOMPARE(TagFieldSet::ParseNumber(nullptr), -1);
}

void TestTagFieldSet::encodeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("bytes"); // null: refused
    const QString cjk = QString::fromUtf8("\xe6\xad\x8c\xe6\x9b\xb2");
    QTest::newRow("GBK") << cjk << 1 << QByteArray("\xb8\xe8\xc7\xfa");
    // A character GBK has no code for makes EncodeText return false instead of substituting
    // another.
    QTest::newRow("GBK cannot say it") << QString::fromUtf8("\xf0\x9f\x8e\xb5") << 1 << QByteArray();
    QTest::newRow("UTF-8") << QString::fromUtf8("caf\xc3\xa9") << 2 << QByteArray("caf\xc3\xa9");
    QTest::newRow("UTF-8 four astral characters") << QString::fromUtf8("\xf0\x9f\x8e\xb5\xf0\x9f\x8e\xb5\xf0\x9f\x8e\xb5\xf0\x9f\x8e\xb5")
                                                  << 2 << QByteArray();
    // Each UTF-16 result carries a terminating zero unit, two bytes, after hi.
    QTest::newRow("UTF-16LE") << "hi" << 3 << QByteArray("h\0i\0\0\0", 6);
    QTest::newRow("UTF-16BE") << "hi" << 4 << QByteArray("\0h\0i\0\0", 6);
    QTest::newRow("UTF-16LE astral pair") << QString::fromUtf8("\xf0\x9f\x8e\xb5") << 3 << QByteArray("\x3c\xd8\xb5\xdf\0\0", 6);
    // In 32-bit units, A fills one four-byte unit and four zero bytes end the text, eight bytes in
    // all.
    QTest::newRow("32-bit units") << "A" << 6 << QByteArray("\0A\0\0\0\0\0\0", 8);
    QTest::newRow("unknown target") << "A" << 9 << QByteArray();
}

void TestTagFieldSet::encodeText()
{
    QFETCH(QString, text);
    QFETCH(int, target);
    QFETCH(QByteArray, bytes);
    std::string out;
    const bool ok = TagFieldSet::EncodeText(text32(text).data(), target, &out);
    // A refused row has no bytes to match, so out is compared only when EncodeText succeeds.
    QCOMPARE(ok, !bytes.isNull());
    if (ok)
        QCOMPARE(QByteArray::fromStdString(out), bytes);
}

void TestTagFieldSet::localeLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("code");
    // The expected codes are ger and fre rather than deu and fra, but ell for Greek.
    QTest::newRow("German") << "de_DE.UTF-8" << "ger";
    QTest::newRow("English") << "en_GB" << "eng";
    QTest::newRow("French") << "fr" << "fre";
    QTest::newRow("Chinese") << "zh_CN.GBK" << "chi";
    QTest::newRow("Greek") << "el_GR" << "ell";
    QTest::newRow("Japanese") << "ja_JP" << "jpn";
    QTest::newRow("Turkmen") << "tk_TM" << "tuk";
    // A language the table lacks, and the C locale, must both yield a null pointer.
    QTest::newRow("not in the table") << "xx_YY" << QString();
    QTest::newRow("C locale") << "C" << QString();
}

void TestTagFieldSet::localeLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, code);
    const QByteArray saved = qgetenv("LANG");
    // LC_ALL and LC_MESSAGES are cleared so that LANG alone decides; they are not restored
    // afterwards.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", lang.toUtf8());
    const char* got = TagFieldSet::LocaleLanguageCode();
    // LANG is put back before the comparison, so a failing row does not leave the wrong locale for
    // the next one.
    qputenv("LANG", saved);
    QCOMPARE(got ? QString(got) : QString(), code);
}

void TestTagFieldSet::base64()
{
    // The vectors of RFC 4648, then a round trip against the coreutils tool.
    const QList<QPair<QByteArray, QByteArray>> vectors{
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        char out[16];
        // Both functions return the number of bytes they wrote, checked against each vector; out
        // and back hold 16 bytes, enough for the longest, eight characters.
        QCOMPARE(Base64Encode(v.first.constData(), v.first.size(), out, sizeof out), v.second.size());
        QCOMPARE(QByteArray(out, v.second.size()), v.second);
        char back[16];
        QCOMPARE(Base64Decode(v.second.constData(), v.second.size(), back, sizeof back), v.first.size());
        QCOMPARE(QByteArray(back, v.first.size()), v.first);
    }
    char small[7];
    QCOMPARE(Base64Encode("foobar", 6, small, sizeof small), -1); // needs 8, room rounds to 4
    char out[8];
    // Line breaks inside the input are skipped: ten bytes in, six decoded.
    QCOMPARE(Base64Decode("Zm9v\r\nYmFy", 10, out, sizeof out), 6);
    QCOMPARE(QByteArray(out, 6), QByteArray("foobar"));
    // A character outside the Base64 alphabet makes the decode fail with -1.
    QCOMPARE(Base64Decode("Zm9v*", 5, out, sizeof out), -1);
    // Decoding six bytes into room for five fails rather than truncating.
    QCOMPARE(Base64Decode("Zm9vYmFy", 8, out, 5), -1);

    const QByteArray image = pngImage(7, 5);
    // Twice the size plus 8 leaves more than the four bytes per three that Base64 needs; the
    // result must equal Qt's own toBase64.
    QByteArray encoded(image.size() * 2 + 8, '\0');
    const int32_t n = Base64Encode(image.constData(), image.size(), encoded.data(), encoded.size());
    QVERIFY(n > 0);
    QCOMPARE(QByteArray(encoded.constData(), n), image.toBase64());
}

void TestTagFieldSet::frameHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("kind"); // 0 MPEG any layer, 1 Layer III only, 2 ADTS
    QTest::addColumn<int>("length"); // -1: invalid
    QTest::addColumn<int>("samples");
    // Layer III frames are 144 × bitrate / rate bytes: 144 × 128000 / 44100 = 417.96, cut to 417,
    // and one more with padding; MPEG2 uses 72, giving 208 for 64k at 22.05k.
    QTest::newRow("MPEG1 L3 128k 44.1k") << QByteArray("\xff\xfb\x90\x00", 4) << 0 << 417 << 1152;
    QTest::newRow("MPEG1 L3 padded") << QByteArray("\xff\xfb\x92\x00", 4) << 1 << 418 << 1152;
    QTest::newRow("MPEG2 L3 64k 22.05k") << QByteArray("\xff\xf3\x80\x00", 4) << 1 << 208 << 576;
    QTest::newRow("MPEG1 L1 32k 44.1k") << QByteArray("\xff\xff\x10\x00", 4) << 0 << 32 << 384;
    QTest::newRow("MPEG1 L1 padded") << QByteArray("\xff\xff\x12\x00", 4) << 0 << 36 << 384;
    QTest::newRow("Layer I is no Layer III") << QByteArray("\xff\xff\x10\x00", 4) << 1 << -1 << 0;
    QTest::newRow("free bitrate") << QByteArray("\xff\xfb\x00\x00", 4) << 0 << -1 << 0;
    QTest::newRow("reserved rate") << QByteArray("\xff\xfb\x9c\x00", 4) << 0 << -1 << 0;
    QTest::newRow("reserved version") << QByteArray("\xff\xeb\x90\x00", 4) << 0 << -1 << 0;
    QTest::newRow("emphasis 2") << QByteArray("\xff\xfb\x90\x02", 4) << 0 << -1 << 0;
    // Both Layer II rows pair a bitrate with a channel mode that Layer II does not allow, so they
    // are refused though each field alone is valid.
    QTest::newRow("MPEG1 L2 mono 224k") << QByteArray("\xff\xfd\xb0\xc0", 4) << 0 << -1 << 0;
    QTest::newRow("MPEG1 L2 stereo 48k") << QByteArray("\xff\xfd\x30\x00", 4) << 0 << -1 << 0;
    QTest::newRow("MPEG2.5 L3 above index 8") << QByteArray("\xff\xe3\x90\x00", 4) << 0 << -1 << 0;
    // The ADTS rows use seven-byte headers and the valid one expects 1024 samples per frame.
    QTest::newRow("ADTS 44.1k stereo 371") << QByteArray("\xff\xf1\x50\x80\x2e\x7f\xfc", 7) << 2 << 371 << 1024;
    QTest::newRow("ADTS no channels") << QByteArray("\xff\xf1\x50\x00\x2e\x7f\xfc", 7) << 2 << -1 << 0;
    QTest::newRow("ADTS rate 12") << QByteArray("\xff\xf1\x70\x80\x2e\x7f\xfc", 7) << 2 << -1 << 0;
}

void TestTagFieldSet::frameHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(int, kind);
    QFETCH(int, length);
    QFETCH(int, samples);
    AudioFrameInfo info;
    const auto* h = reinterpret_cast<const uint8_t*>(header.constData());
    const int32_t r = kind == 0 ? ParseMpegAudioHeader(h, &info) : kind == 1 ? ParseMp3FrameHeader(h, &info)
                                                                              : ParseAdtsHeader(h, &info);
    // Invalid rows check only the -1; info is compared only for valid ones.
    QCOMPARE(r, length < 0 ? -1 : 0);
    if (length >= 0) {
        QCOMPARE(info.frameLength, length);
        QCOMPARE(info.samplesPerFrame, samples);
    }
}

// Frames of one 128 kbit/s MPEG1 Layer III stream (417 bytes each, unpadded).
static QByteArray mpegFrames(int count)
{
    // Four header bytes plus 413 filler bytes make each frame exactly 417, the length the first
    // header row expects.
    QByteArray frame("\xff\xfb\x90\x00", 4);
    frame.append(QByteArray(413, '\x11'));
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

static QByteArray id3Tag(int bodySize)
{
    QByteArray t("ID3\x03\x00\x00", 6);
    // The size is split into four bytes of seven bits each, high bit always clear: 2038 becomes 0,
    // 0, 15, 118, since 15 × 128 + 118 = 2038.
    t += char((bodySize >> 21) & 0x7f);
    t += char((bodySize >> 14) & 0x7f);
    t += char((bodySize >> 7) & 0x7f);
    t += char(bodySize & 0x7f);
    // The tag is the 10 header bytes plus bodySize zero bytes.
    return t + QByteArray(bodySize, '\0');
}

void TestTagFieldSet::frameSearchWindows_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("start");
    // A body of 2038 bytes makes the whole tag exactly 2048.
    const QByteArray tag = id3Tag(2048 - 10);
    // Audio 500 bytes after the tag is found at 2048 + 500, but 1,500 bytes of junk put it out of
    // reach, and the search returns -1.
    QTest::newRow("tag and 500 junk bytes") << tag + QByteArray(500, 'j') + mpegFrames(3) << qint64(2048 + 500);
    QTest::newRow("tag and 1,500 junk bytes") << tag + QByteArray(1500, 'j') + mpegFrames(3) << qint64(-1);
    QTest::newRow("exactly two frames") << mpegFrames(2) << qint64(0);
    // Two frames are enough when only an ID3v1 tag (TAG plus 125 bytes, 128 in all) or an APE
    // footer (32 bytes) follows, but not when other bytes follow or there is only one frame.
    QTest::newRow("two frames then TAG") << mpegFrames(2) + "TAG" + QByteArray(125, ' ') << qint64(0);
    QTest::newRow("two frames then APETAGEX") << mpegFrames(2) + QByteArray("APETAGEX") + QByteArray(24, '\0') << qint64(0);
    QTest::newRow("two frames then garbage") << mpegFrames(2) + QByteArray(100, 'g') << qint64(-1);
    QTest::newRow("one frame") << mpegFrames(1) << qint64(-1);
    // All four size bytes at 0x7f claim a body far past the end, so the search must not jump
    // there; it finds the frames right after the ten header bytes.
    QTest::newRow("tag claiming more than the file") << id3Tag(10).left(6) + QByteArray("\x7f\x7f\x7f\x7f") + mpegFrames(3)
                                                    << qint64(10);
}

void TestTagFieldSet::frameSearchWindows()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, start);
    // Each row's bytes are searched through a memory stream; -1 means no audio start was accepted.
    TagMemoryStream mem(data.data(), data.size());
    QCOMPARE(FindMpegAudioStart(&mem), start);
}

void TestTagFieldSet::apeDescriptor()
{
    // A descriptor of version 3990 (52 bytes) followed by its header.
    QByteArray d("MAC \xa6\x0f\0\0\x34\0\0\0", 12);
    // Zero filling brings the descriptor to its 52 bytes, so the header follows at offset 52 from
    // it.
    d.append(QByteArray(52 - 12, '\0'));
    QByteArray h(24, '\0');
    h[16] = 16; // bits
    h[18] = 2;  // channels
    h[20] = char(0x44);
    h[21] = char(0xac); // 44100
    // The descriptor starts after 100 bytes of filler, which is where the search must report the
    // audio start.
    QByteArray file = QByteArray(100, 'x') + d + h + QByteArray(64, '\0');
    TagMemoryStream mem(file.data(), file.size());
    QCOMPARE(FindApeAudioStart(&mem), qint64(100));
    // Offset 100 + 52 + 16 is the header's bits field; changing it in the buffer handed to mem
    // must make the same search fail.
    file[100 + 52 + 16] = 12; // no such sample size
    QCOMPARE(FindApeAudioStart(&mem), qint64(-1));
    QByteArray old("MAC \x78\x0f\0\0\0\0\x02\0\x44\xac\0\0", 16); // version 3980 - 20
    TagMemoryStream oldMem(old.data(), old.size());
    // The older layout has no filler before it and must be found at offset 0.
    QCOMPARE(FindApeAudioStart(&oldMem), qint64(0));
}

QTEST_MAIN(TestTagFieldSet)
#include "tst_tagfieldset.moc"
