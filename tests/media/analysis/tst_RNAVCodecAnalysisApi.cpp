/*
 * Checks RNAVCodecAnalysisApi's static lookups row by row. It covers codec ids from codec names,
 * container formats from a name and an optional tag, formats and suffixes from codec ids, and
 * formats from demuxer lists and brands. It also covers codec ids from MP4 sample-entry tags and
 * fractions from frame rates. No application object or double is needed, hence QTEST_APPLESS_MAIN.
 */
#include "media/analysis/RNAVCodecAnalysisApi.h"

#include <QtTest>

// Each _data function feeds the plain check that follows it, with one call per row.
class tst_RNAVCodecAnalysisApi : public QObject
{
    Q_OBJECT

private slots:
    void codecIdOfName_data();
    void codecIdOfName();
    void formatOfFourCC_data();
    void formatOfFourCC();
    void formatOfCodecId_data();
    void formatOfCodecId();
    void containerLeavesDiscKinds();
    void sampleEntries_data();
    void sampleEntries();
    void frameRates_data();
    void frameRates();
};

// Names match case-sensitively: MP3 finds 86017, but mp3 gives 0, as does an empty name. Different
// names can share an id, as PCM and APE do, and also HMP2 and mp2v.
void tst_RNAVCodecAnalysisApi::codecIdOfName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("MP3") << QByteArray("MP3") << 86017;
    QTest::newRow("mp3 lower case") << QByteArray("mp3") << 0;
    QTest::newRow("PCM") << QByteArray("PCM") << 65536;
    QTest::newRow("APE") << QByteArray("APE") << 65536;
    QTest::newRow("OGV") << QByteArray("OGV") << 31;
    QTest::newRow("AV1") << QByteArray("AV1") << 0x41563120;
    QTest::newRow("H265") << QByteArray("H265") << 0x48323635;
    QTest::newRow("Xvid") << QByteArray("Xvid") << 0x44495658;
    QTest::newRow("DIVX") << QByteArray("DIVX") << 0x30355844;
    QTest::newRow("HMP2") << QByteArray("HMP2") << 2;
    QTest::newRow("mp2v") << QByteArray("mp2v") << 2;
    QTest::newRow("OGG") << QByteArray("OGG") << 86021;
    QTest::newRow("fmp3") << QByteArray("fmp3") << 69645;
    QTest::newRow("alac") << QByteArray("alac") << 86032;
    QTest::newRow("empty") << QByteArray() << 0;
}

void tst_RNAVCodecAnalysisApi::codecIdOfName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, id);
    QCOMPARE(RNAVCodecAnalysisApi::codecIDOfFourcc(name), id);
}

// For mpg, only a tag of exactly mp1v gives mpeg; any other tag gives vob, even one that starts
// with mp1v. Lower-case mkv becomes matroska, while MKV is returned unchanged.
void tst_RNAVCodecAnalysisApi::formatOfFourCC_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("mpg mp1v") << QByteArray("mpg") << QByteArray("mp1v") << QByteArray("mpeg");
    QTest::newRow("mpg mp2v") << QByteArray("mpg") << QByteArray("mp2v") << QByteArray("vob");
    QTest::newRow("mpg mp1v longer") << QByteArray("mpg") << QByteArray("mp1vx") << QByteArray("vob");
    QTest::newRow("mkv") << QByteArray("mkv") << QByteArray() << QByteArray("matroska");
    QTest::newRow("MKV stays") << QByteArray("MKV") << QByteArray() << QByteArray("MKV");
    QTest::newRow("DivX") << QByteArray("DivX") << QByteArray() << QByteArray("avi");
    QTest::newRow("WebM") << QByteArray("WebM") << QByteArray() << QByteArray("webm");
    QTest::newRow("aac") << QByteArray("aac") << QByteArray() << QByteArray("adts");
    QTest::newRow("alac") << QByteArray("alac") << QByteArray() << QByteArray("mov");
    QTest::newRow("m4r") << QByteArray("m4r") << QByteArray() << QByteArray("mp4");
}

void tst_RNAVCodecAnalysisApi::formatOfFourCC()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, format);
    QCOMPARE(RNAVCodecAnalysisApi::formatOfFourCC(name, tag), format);
}

// The suffix comes back through the reference argument, and ac3 is expected to give the same mp3
// pair as mp3.
void tst_RNAVCodecAnalysisApi::formatOfCodecId_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("suffix");
    QTest::newRow("aac") << 86018u << QByteArray("mp4") << QByteArray("m4a");
    QTest::newRow("86058") << 86058u << QByteArray("asf") << QByteArray("asf");
    QTest::newRow("mp3") << 86017u << QByteArray("mp3") << QByteArray("mp3");
    QTest::newRow("ac3") << 86019u << QByteArray("mp3") << QByteArray("mp3");
}

void tst_RNAVCodecAnalysisApi::formatOfCodecId()
{
    QFETCH(uint, id);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, suffix);
    QByteArray gotSuffix;
    QCOMPARE(RNAVCodecAnalysisApi::formatOfCodecID(id, gotSuffix), format);
    QCOMPARE(gotSuffix, suffix);
}

// A demuxer list is narrowed by the brand: "qt  " gives mov and 3gp4 gives 3gp. Matroska without a
// brand becomes mp4, and the disc kinds pass through unchanged even when a brand is given.
void tst_RNAVCodecAnalysisApi::containerLeavesDiscKinds()
{
    const QByteArray mov = "mov,mp4,m4a,3gp,3g2,mj2";
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName(mov, "qt  "), QByteArray("mov"));
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName(mov, "3gp4"), QByteArray("3gp"));
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName("matroska,webm", ""), QByteArray("mp4"));
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName("DVD", ""), QByteArray("DVD"));
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName("ACD", "FLAC"), QByteArray("ACD"));
    QCOMPARE(RNAVCodecAnalysisApi::formatForFormatName("Bluray", ""), QByteArray("Bluray"));
}

// Known sample-entry tags map to codec ids, with drmi mapped to the same id as avc1. Tags without
// a mapping, c608 among them, come back as given.
void tst_RNAVCodecAnalysisApi::sampleEntries_data()
{
    QTest::addColumn<uint>("fourcc");
    QTest::addColumn<int>("id");
    QTest::newRow("drmi") << 0x64726D69u << 28;
    QTest::newRow("avc1") << 0x61766331u << 28;
    QTest::newRow("tx3g") << 0x74783367u << 94213;
    QTest::newRow("ec-3") << 0x65632D33u << 86057;
    QTest::newRow("alaw") << 0x616C6177u << 65543;
    QTest::newRow("c608 passes") << 0x63363038u << 0x63363038;
    QTest::newRow("unknown passes") << 0x68766331u << 0x68766331;
}

void tst_RNAVCodecAnalysisApi::sampleEntries()
{
    QFETCH(uint, fourcc);
    QFETCH(int, id);
    QCOMPARE(RNAVCodecAnalysisApi::M4vCodecIDOfFourcc(fourcc), id);
}

// Rates just under a whole number become that number times 1000 over 1001, so 29.97 gives
// 30000/1001. By contrast, 29.99 is expected as 30/1, 12.5 as 12/1 and 24.995 as 25/1, and 0 gives
// 0/1.
void tst_RNAVCodecAnalysisApi::frameRates_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<uint>("num");
    QTest::addColumn<uint>("den");
    QTest::newRow("23.976") << 23.976 << 24000u << 1001u;
    QTest::newRow("24") << 24.0 << 24u << 1u;
    QTest::newRow("29.97") << 29.97 << 30000u << 1001u;
    QTest::newRow("29.99 is not below") << 29.99 << 30u << 1u;
    QTest::newRow("59.94") << 59.94 << 60000u << 1001u;
    QTest::newRow("12.5") << 12.5 << 12u << 1u;
    QTest::newRow("24.995") << 24.995 << 25u << 1u;
    QTest::newRow("0") << 0.0 << 0u << 1u;
}

void tst_RNAVCodecAnalysisApi::frameRates()
{
    QFETCH(double, fps);
    QFETCH(uint, num);
    QFETCH(uint, den);
    // Both outputs start at 7, so a call that leaves them untouched fails every row.
    unsigned gotNum = 7, gotDen = 7;
    RNAVCodecAnalysisApi::GetVideoFrameRate(fps, gotNum, gotDen);
    QCOMPARE(gotNum, num);
    QCOMPARE(gotDen, den);
}

QTEST_APPLESS_MAIN(tst_RNAVCodecAnalysisApi)
#include "tst_RNAVCodecAnalysisApi.moc"
