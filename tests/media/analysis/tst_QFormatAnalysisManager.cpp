/*
 * Checks the fixed lookup tables of QFormatAnalysisManager and the lookups built on them, each on
 * a fresh default-constructed instance. The table test reads the raw arrays through
 * getEncoderArray, getFileFormatArray and getSuffixArray, each of which returns a row count and
 * sets the pointer. The sizes and end rows it pins fail if a row is added, dropped or reordered.
 * The data-driven tests then fix how encoder keys map to codec ids, short names to muxers, probed
 * names plus brand to containers, and format names plus suffix to display text, including the zero
 * or pass-through results for unmatched input.
 */
#include "media/analysis/QFormatAnalysisManager.h"

#include <QSet>
#include <QtTest>

class tst_QFormatAnalysisManager : public QObject
{
    Q_OBJECT

private slots:
    void tablesHaveTheirRows();
    void keysAreFourCharactersAndUniquePerTable();
    void codecIdOfKey_data();
    void codecIdOfKey();
    void everyKeyFindsItsFirstRow();
    void muxerOfShortName_data();
    void muxerOfShortName();
    void containerOfSource_data();
    void containerOfSource();
    void displayName_data();
    void displayName();
};

void tst_QFormatAnalysisManager::tablesHaveTheirRows()
{
    QFormatAnalysisManager vocabulary;
    const RNEncoder* encoders = nullptr;
    // true selects the video encoder table and false the audio one; the count and both end rows
    // are checked for each.
    QCOMPARE(vocabulary.getEncoderArray(&encoders, true), 32);
    QCOMPARE(QByteArray(encoders[0].key), QByteArray("MP43"));
    QCOMPARE(QByteArray(encoders[31].displayName), QByteArray("JPG"));
    QCOMPARE(vocabulary.getEncoderArray(&encoders, false), 23);
    QCOMPARE(QByteArray(encoders[0].key), QByteArray("PLU8"));
    QCOMPARE(encoders[22].codecId, 86032);

    const RNFileFormat* formats = nullptr;
    QCOMPARE(vocabulary.getFileFormatArray(&formats), 37);
    QCOMPARE(QByteArray(formats[0].shortName), QByteArray("ipod"));
    QCOMPARE(QByteArray(formats[36].muxerName), QByteArray("jpeg"));

    const char* const* suffixes = nullptr;
    QCOMPARE(vocabulary.getSuffixArray(&suffixes), 56);
    QCOMPARE(QByteArray(suffixes[0]), QByteArray("m4v"));
    QCOMPARE(QByteArray(suffixes[55]), QByteArray("tiff"));
    QSet<QByteArray> distinct;
    // Every suffix must already be lower-case, and all 56 inserted into a set must still number
    // 56, so no suffix repeats.
    for (int i = 0; i < 56; ++i) {
        QCOMPARE(QByteArray(suffixes[i]), QByteArray(suffixes[i]).toLower());
        distinct.insert(suffixes[i]);
    }
    QCOMPARE(distinct.size(), 56);
}

void tst_QFormatAnalysisManager::keysAreFourCharactersAndUniquePerTable()
{
    QFormatAnalysisManager vocabulary;
    for (bool video : {true, false}) {
        const RNEncoder* encoders = nullptr;
        const int count = vocabulary.getEncoderArray(&encoders, video);
        QSet<QByteArray> keys;
        for (int i = 0; i < count; ++i) {
            // qstrlen is unsigned, hence 4u; keys are padded to four characters, so "MP3 " with
            // its blank passes where "MP3" would not.
            QCOMPARE(qstrlen(encoders[i].key), 4u);
            keys.insert(encoders[i].key);
        }
        // A smaller set than the row count means two rows of one table share a key.
        QCOMPARE(keys.size(), count);
    }
}

void tst_QFormatAnalysisManager::codecIdOfKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    // Matching is exact and case-sensitive: the trailing blank belongs to the key, a shorter,
    // lower-case or empty key finds nothing and yields 0. The lookup spans both tables, so FLAC
    // from the audio table is found by the same call.
    QTest::newRow("MP3 with its blank") << "MP3 " << 86017;
    QTest::newRow("MP3 without") << "MP3" << 0;
    QTest::newRow("HEVC fourcc") << "H265" << 0x48323635;
    QTest::newRow("ProRes 4444") << "PR44" << 149;
    QTest::newRow("APE is 16-bit PCM") << "APE " << 65536;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("case counts") << "h264" << 0;
    QTest::newRow("audio table") << "FLAC" << 86028;
    // Two keys may carry one id, so ids cannot be turned back into a unique key.
    QTest::newRow("JPEG shares MJPEG's id") << "JPEG" << 8;
}

void tst_QFormatAnalysisManager::codecIdOfKey()
{
    QFETCH(QString, key);
    QFETCH(int, id);
    QCOMPARE(QFormatAnalysisManager().getCodecIDForEncodeKey(key), id);
}

// Keys are unique across both tables, so every row's key finds that row's id.
void tst_QFormatAnalysisManager::everyKeyFindsItsFirstRow()
{
    QFormatAnalysisManager vocabulary;
    for (bool video : {true, false}) {
        const RNEncoder* encoders = nullptr;
        const int count = vocabulary.getEncoderArray(&encoders, video);
        // The lookup returns the first matching row, so equality for every row shows that no
        // earlier row in either table holds the same key with another id.
        for (int i = 0; i < count; ++i)
            QCOMPARE(vocabulary.getCodecIDForEncodeKey(QLatin1String(encoders[i].key)), encoders[i].codecId);
    }
}

void tst_QFormatAnalysisManager::muxerOfShortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("muxer");
    // Names with a muxer row map to its muxer; an unknown name, or a known one in the wrong case,
    // comes back unchanged rather than empty.
    QTest::newRow("mkv") << "mkv" << "matroska";
    QTest::newRow("aac") << "aac" << "adts";
    QTest::newRow("jpg") << "jpg" << "jpeg";
    QTest::newRow("frame dump") << "frame dump" << "framedump";
    QTest::newRow("mpeg2") << "mpeg2" << "vob";
    QTest::newRow("same name") << "mp3" << "mp3";
    QTest::newRow("case counts") << "MKV" << "MKV";
    QTest::newRow("unknown") << "xyz" << "xyz";
}

void tst_QFormatAnalysisManager::muxerOfShortName()
{
    QFETCH(QString, name);
    QFETCH(QString, muxer);
    QCOMPARE(QFormatAnalysisManager().getFileFormatForName(name), muxer);
}

void tst_QFormatAnalysisManager::containerOfSource_data()
{
    QTest::addColumn<QByteArray>("formatName");
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QByteArray>("container");
    // The mov family arrives as this comma list, so the brand alone picks the container.
    const QByteArray mov = "mov,mp4,m4a,3gp,3g2,mj2";
    // The brand must match with its padding: "qt  " gives mov while bare "qt" falls to the mp4
    // default, like isom or no brand at all. The versioned brands "3gp5" and "3g2a" are expected
    // to give 3gp and 3g2.
    QTest::newRow("qt brand") << mov << QByteArray("qt  ") << QByteArray("mov");
    QTest::newRow("qt without blanks") << mov << QByteArray("qt") << QByteArray("mp4");
    QTest::newRow("f4v") << mov << QByteArray("f4v ") << QByteArray("f4v");
    QTest::newRow("3gp brand") << mov << QByteArray("3gp5") << QByteArray("3gp");
    QTest::newRow("3g2 brand") << mov << QByteArray("3g2a") << QByteArray("3g2");
    QTest::newRow("isom") << mov << QByteArray("isom") << QByteArray("mp4");
    QTest::newRow("no brand") << mov << QByteArray() << QByteArray("mp4");
    // In the matroska family the brand picks matroska or webm, and no brand also falls back to
    // mp4.
    QTest::newRow("matroska") << QByteArray("matroska,webm") << QByteArray("matroska") << QByteArray("matroska");
    QTest::newRow("webm") << QByteArray("matroska,webm") << QByteArray("webm") << QByteArray("webm");
    QTest::newRow("matroska without brand") << QByteArray("matroska,webm") << QByteArray() << QByteArray("mp4");
    // Disc sources: DVD and Bluray map without a brand, while for ACD the brand names the track
    // format; BIN and OGG both come out as wav.
    QTest::newRow("DVD") << QByteArray("DVD") << QByteArray() << QByteArray("vob");
    QTest::newRow("Bluray") << QByteArray("Bluray") << QByteArray() << QByteArray("mpegts");
    QTest::newRow("CD BIN") << QByteArray("ACD") << QByteArray("BIN") << QByteArray("wav");
    QTest::newRow("CD FLAC") << QByteArray("ACD") << QByteArray("FLAC") << QByteArray("flac");
    QTest::newRow("CD APE") << QByteArray("ACD") << QByteArray("APE") << QByteArray("ape");
    QTest::newRow("CD MP3") << QByteArray("ACD") << QByteArray("MP3") << QByteArray("mp3");
    QTest::newRow("CD OGG") << QByteArray("ACD") << QByteArray("OGG") << QByteArray("wav");
    // An mp3 source ignores the brand.
    QTest::newRow("mp3 whatever the brand") << QByteArray("mp3") << QByteArray("qt  ") << QByteArray("mp3");
}

void tst_QFormatAnalysisManager::containerOfSource()
{
    QFETCH(QByteArray, formatName);
    QFETCH(QByteArray, brand);
    QFETCH(QByteArray, container);
    QCOMPARE(QFormatAnalysisManager().formatForFormatName(formatName, brand), container);
}

void tst_QFormatAnalysisManager::displayName_data()
{
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("shown");
    // The suffix replaces the format, upper-cased, only when it belongs to that format's family:
    // m4a does for MP4, avi does not, so MP4 stays.
    QTest::newRow("MP4 as m4a") << "MP4" << "m4a" << "M4A";
    QTest::newRow("MP4 as avi") << "MP4" << "avi" << "MP4";
    // Families are looked up by the exact format name, so lower-case mp4 is only upper-cased, even
    // with m4a.
    QTest::newRow("lower-case format") << "mp4" << "mp4" << "MP4";
    QTest::newRow("lower-case format, other suffix") << "mp4" << "m4a" << "MP4";
    QTest::newRow("MJPEG as jpg") << "MJPEG" << "jpg" << "JPG";
    // MJPEG outside its family shows as JPEG, not as its own name, and the disc formats have fixed
    // labels with an empty suffix.
    QTest::newRow("MJPEG as png") << "MJPEG" << "png" << "JPEG";
    QTest::newRow("Bluray") << "Bluray" << "" << "BD";
    QTest::newRow("DVD") << "DVD" << "" << "DVD";
    QTest::newRow("audio CD") << "ACD" << "" << "CD";
    QTest::newRow("WMV as asf") << "WMV" << "asf" << "ASF";
    QTest::newRow("WMA as wmv") << "WMA" << "wmv" << "WMV";
    QTest::newRow("RMVB as ra") << "RMVB" << "ra" << "RA";
    // An upper-case suffix still matches the MPG family.
    QTest::newRow("MPG as dat") << "MPG" << "DAT" << "DAT";
    QTest::newRow("TS as m2ts") << "TS" << "m2ts" << "M2TS";
    QTest::newRow("MKA as webm") << "MKA" << "webm" << "WEBM";
    QTest::newRow("MP3 as mpa") << "MP3" << "mpa" << "MPA";
    QTest::newRow("FLV as fla") << "FLV" << "fla" << "FLA";
    QTest::newRow("OGG as ogv") << "OGG" << "ogv" << "OGV";
    // A format without a family is shown upper-cased whatever the suffix.
    QTest::newRow("no family") << "flac" << "flac" << "FLAC";
}

void tst_QFormatAnalysisManager::displayName()
{
    QFETCH(QString, formatName);
    QFETCH(QString, suffix);
    QFETCH(QString, shown);
    QCOMPARE(QFormatAnalysisManager().showFormatForFormatName(formatName, suffix), shown);
}

// Only lookup tables are used, so no application object is created.
QTEST_APPLESS_MAIN(tst_QFormatAnalysisManager)
#include "tst_QFormatAnalysisManager.moc"
