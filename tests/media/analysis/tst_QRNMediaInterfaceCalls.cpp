// The media interface's set-up, packet walk and picture copy on the codec library's
// recording double.
#include "CodravaDouble.h"
#include "media/analysis/QRNMediaInterface.h"
#include "media/analysis/rnMediaGlobalParam.h"
#include "media/convert/DoubleLog.h"

#include <QImage>
#include <QtTest>

#include <memory>

using namespace codrava_double;

// Drives QRNMediaInterface's static calls against the recording double and checks exactly which
// calls it makes.
class tst_QRNMediaInterfaceCalls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void globalSetUp_data();
    void globalSetUp();
    void realDurationFromPackets_data();
    void realDurationFromPackets();
    void playerPictureCopiedTopDown();
};

void tst_QRNMediaInterfaceCalls::init()
{
    // Runs before each test function so that every comparison sees only the calls made after it.
    reset();
}

// An empty folder is expected to act like no parameter at all. Only a non-empty folder adds
// Codec_SetWorkDirectory, and that call must come between the init call and the global-parameter
// call.
void tst_QRNMediaInterfaceCalls::globalSetUp_data()
{
    QTest::addColumn<bool>("withParam");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("calls");
    const QString init = "Codec_Init(1, 1)";
    const QString globals = "Codec_SetGlobalParams(ptr, 2)";
    QTest::newRow("no record") << false << "" << QStringList{init, globals};
    QTest::newRow("empty folder") << true << "" << QStringList{init, globals};
    QTest::newRow("work folder") << true << "/tmp/work"
                                 << QStringList{init, "Codec_SetWorkDirectory(\"/tmp/work\")", globals};
}

void tst_QRNMediaInterfaceCalls::globalSetUp()
{
    QFETCH(bool, withParam);
    QFETCH(QString, folder);
    QFETCH(QStringList, calls);
    rnMediaGlobalParam param{folder};
    // The parameter lives only for this call, and nullptr covers the row that has none.
    QRNMediaInterface::setMediaGlobalFunction(withParam ? &param : nullptr);
    // The whole log is compared, so any extra, missing or reordered call fails the row.
    QCOMPARE(callLog(), calls);
}

// Each expected value is the largest timestamp plus duration over the packets that have a time,
// except that a single packet gives 0.
void tst_QRNMediaInterfaceCalls::realDurationFromPackets_data()
{
    QTest::addColumn<QVector<qint64>>("pts");
    QTest::addColumn<QVector<qint64>>("dts");
    QTest::addColumn<QVector<qint64>>("durations");
    QTest::addColumn<qint64>("expected");
    // The minimum qint64 marks a packet that has no timestamp of that kind.
    const qint64 none = std::numeric_limits<qint64>::min();
    QTest::newRow("two packets") << QVector<qint64>{0, 40000} << QVector<qint64>{0, 40000}
                                 << QVector<qint64>{40000, 40000} << qint64(80000);
    QTest::newRow("one packet: a still picture") << QVector<qint64>{0} << QVector<qint64>{0}
                                                 << QVector<qint64>{40000} << qint64(0);
    // The second packet has no presentation time, so its decoding time of 100000 plus 40000 gives
    // 140000.
    QTest::newRow("decoding time stands in") << QVector<qint64>{0, none} << QVector<qint64>{0, 100000}
                                             << QVector<qint64>{40000, 40000} << qint64(140000);
    // The second packet has neither time and adds nothing, which leaves the first packet's 0 +
    // 40000.
    QTest::newRow("no time at all is skipped") << QVector<qint64>{0, none} << QVector<qint64>{0, none}
                                               << QVector<qint64>{40000, 40000} << qint64(40000);
    // The first packet read ends last: 80000 + 40000 = 120000.
    QTest::newRow("out of order") << QVector<qint64>{80000, 0, 40000} << QVector<qint64>{0, 0, 0}
                                  << QVector<qint64>{40000, 40000, 40000} << qint64(120000);
    // The duration is an unsigned 32-bit count: 0xFFFFFFFF is 4294967295, not -1.
    QTest::newRow("unsigned duration") << QVector<qint64>{0, 0} << QVector<qint64>{0, 0}
                                       << QVector<qint64>{0xFFFFFFFF, 0} << qint64(4294967295LL);
}

void tst_QRNMediaInterfaceCalls::realDurationFromPackets()
{
    QFETCH(QVector<qint64>, pts);
    QFETCH(QVector<qint64>, dts);
    QFETCH(QVector<qint64>, durations);
    QFETCH(qint64, expected);
    std::vector<int64_t> packets;
    for (int i = 0; i < pts.size(); ++i)
        packets.push_back(0x1000 + i);
    // A zero handle ends the list of packets the double hands out.
    packets.push_back(0);
    script("Info_ReadPacket", packets);
    script("Packet_GetPts", std::vector<int64_t>(pts.begin(), pts.end()));
    // The decoding time is asked for only when a packet lacks a presentation time. So only those
    // packets are scripted, in read order, to keep each answer matched to its packet.
    std::vector<int64_t> dtsAsked;
    for (int i = 0; i < pts.size(); ++i)
        if (pts[i] == std::numeric_limits<qint64>::min())
            dtsAsked.push_back(dts[i]);
    script("Packet_GetDts", dtsAsked);
    // Packets with neither timestamp are expected never to be asked for a duration.
    std::vector<int64_t> durationsAsked;
    for (int i = 0; i < pts.size(); ++i)
        if (pts[i] != std::numeric_limits<qint64>::min() || dts[i] != std::numeric_limits<qint64>::min())
            durationsAsked.push_back(durations[i]);
    script("Packet_GetDuration", durationsAsked);
    QCOMPARE(QRNMediaInterface::getMediaRealDuration("/music/a.mp3", 0), expected);
    // Every packet read is released once, and the closing zero is not.
    QCOMPARE(int(callsTo("Packet_Release").size()), pts.size());
    // The info and its stream are each let go once, the info first.
    QCOMPARE(callsOf({"Info_Free", "Stream_Release"}), (QStringList{"Info_Free(Info#1)", "Stream_Release(Stream#1)"}));
}

// Checks two things: a failed grab returns no image, and a picture stored bottom row first comes
// out top row first and is freed once.
void tst_QRNMediaInterfaceCalls::playerPictureCopiedTopDown()
{
    QVERIFY(!QRNMediaInterface::getVideoImage(nullptr, 160, 90));
    QCOMPARE(callLog(), QStringList{"Player_GrabImage(null, 160, 90, 288)"});

    // Two rows of two BGRA pixels after a 4-byte prefix, bottom row first.
    const unsigned char buffer[] = {0, 0, 0, 0,
                                    0, 0, 255, 255, 0, 255, 0, 255,   // bottom: red, green
                                    255, 0, 0, 255, 255, 255, 255, 255}; // top: blue, white
    reset();
    // The double hands the buffer's address back as the picture handle.
    script("Player_GrabImage", {int64_t(reinterpret_cast<intptr_t>(buffer))});
    script("Picture_GetWidth", {2});
    script("Picture_GetHeight", {2});
    script("Picture_GetDataOffset", {4});
    std::unique_ptr<QImage> image(QRNMediaInterface::getVideoImage(nullptr, 0, 0));
    QVERIFY(image);
    QCOMPARE(image->format(), QImage::Format_ARGB32);
    // Image row 0 comes from the buffer's last row, where the bytes 255, 0, 0, 255 read as BGRA
    // are blue.
    QCOMPARE(image->pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(image->pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(image->pixel(0, 1), qRgb(255, 0, 0));
    QCOMPARE(image->pixel(1, 1), qRgb(0, 255, 0));
    QCOMPARE(int(callsTo("Player_FreeImage").size()), 1);
}

QTEST_GUILESS_MAIN(tst_QRNMediaInterfaceCalls)
#include "tst_QRNMediaInterfaceCalls.moc"
