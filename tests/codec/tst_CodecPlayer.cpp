// The codec library's players on real files made with ffmpeg, its decoder as the oracle.
#include "platform/codec/Codrava.h"
#include "MediaFixture.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstring>

namespace {

// Every sample of the first audio stream as interleaved signed 16-bit values, by ffmpeg.
QVector<int16_t> decodedByFfmpeg(const QString& file)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:a:0", "-c:a", "pcm_s16le",
                       "-f", "s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray bytes = p.readAllStandardOutput();
    QVector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * 2);
    return out;
}

CodecPlayer openPlayer(const QString& file, int features, int decodeOnly, int width = 0, int height = 0)
{
    CodecStream stream = Stream_OpenFile(file.toUtf8().constData(), 0);
    if (!stream)
        return nullptr;
    CodecPlayer player = Player_Create(features);
    if (!Player_OpenStream(player, stream, width, height, 0, decodeOnly)) {
        Object_Release(player);
        player = nullptr;
    }
    Stream_Release(stream); // the player keeps its own reference
    return player;
}

} // namespace

class tst_CodecPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void decodeOnlyReadsEverySample_data();
    void decodeOnlyReadsEverySample();
    void decodeOnlyStopRewinds();
    void decodeOnlyWithoutSound();
    void speedsThatPlay_data();
    void speedsThatPlay();
    void badSourcesAreRefused();

private:
    MediaFixture m_files;
};

void tst_CodecPlayer::initTestCase()
{
    QVERIFY(m_files.isValid());
}

void tst_CodecPlayer::decodeOnlyReadsEverySample_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<int>("channels");

    QTest::newRow("wav") << "a.wav" << QStringList{} << 2;
    QTest::newRow("flac mono") << "a.flac" << QStringList{} << 1;
    QTest::newRow("mp3") << "a.mp3" << QStringList{"-b:a", "192k"} << 2;
    QTest::newRow("m4a") << "a.m4a" << QStringList{"-c:a", "aac", "-b:a", "128k"} << 2;
}

// Frames in order, each starting where the last ended, with the decoder's samples.
void tst_CodecPlayer::decodeOnlyReadsEverySample()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codec);
    QFETCH(int, channels);
    const QString file = m_files.tone(name, 1.5, 44100, channels, codec);
    QVERIFY(!file.isEmpty());
    const QVector<int16_t> expected = decodedByFfmpeg(file);
    QVERIFY(!expected.isEmpty());

    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    Player_SetDecodeMode(player, 1, 3);
    QCOMPARE(Player_HasAudio(player), 1);
    QCOMPARE(Player_SetSpeed(player, 0), 1);
    QVERIFY(qAbs(Player_GetDuration(player) - qint64(MediaFixture::durationOf(file) * 1e6)) < 30000);

    // Twice: a stop rewinds to the very first sample.
    for (int pass = 0; pass < 2; ++pass) {
        QVector<int16_t> read;
        qint64 expectedTime = -1;
        while (CodecFrame frame = Player_ReadFrame(player)) {
            QCOMPARE(MediaFrame_GetSampleRate(frame), 44100);
            const int count = MediaFrame_GetSampleCount(frame);
            QVERIFY(count > 0);
            QCOMPARE(MediaFrame_GetDuration(frame), qint64(count) * 1000000 / 44100);
            if (expectedTime >= 0)
                QVERIFY(qAbs(MediaFrame_GetTime(frame) - expectedTime) <= 1);
            expectedTime = MediaFrame_GetTime(frame) + qint64(count) * 1000000 / 44100;
            // Offset-binary values, channel after channel.
            CodecSampleBlock block = MediaFrame_GetPcmBlock(frame, 0);
            QVERIFY(block);
            QCOMPARE(SampleBlock_GetCount(block), count * channels);
            const auto* values = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(block) + SampleBlock_GetDataOffset(block));
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    read.append(int16_t(int(values[c * count + i]) - 32768));
            MediaFrame_ReleaseSampleBlock(frame, block);
            MediaFrame_Release(frame);
        }
        QCOMPARE(read.size(), expected.size());
        int worst = 0;
        for (int i = 0; i < read.size(); ++i)
            worst = qMax(worst, qAbs(int(read[i]) - int(expected[i])));
        QVERIFY2(worst <= 1, qPrintable(QString("pass %1: largest difference %2").arg(pass).arg(worst))); // rounding of float samples
        Player_Stop(player);
    }
    Object_Release(player);
}

void tst_CodecPlayer::decodeOnlyStopRewinds()
{
    const QString file = m_files.tone("rewind.wav", 1.0, 48000, 2);
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    QList<qint64> first, second;
    for (QList<qint64>* times : {&first, &second}) {
        while (CodecFrame frame = Player_ReadFrame(player)) {
            times->append(MediaFrame_GetTime(frame));
            MediaFrame_Release(frame);
        }
        Player_Stop(player);
    }
    QVERIFY(!first.isEmpty());
    QCOMPARE(first.first(), 0);
    QCOMPARE(second, first);
    // Half-way, a stop rewinds too.
    for (int i = 0; i < 3; ++i)
        MediaFrame_Release(Player_ReadFrame(player));
    Player_Stop(player);
    CodecFrame frame = Player_ReadFrame(player);
    QCOMPARE(MediaFrame_GetTime(frame), 0);
    MediaFrame_Release(frame);
    Object_Release(player);
}

void tst_CodecPlayer::decodeOnlyWithoutSound()
{
    const QString file = m_files.make("picture.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                                                      "-c:v", "mpeg4"});
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    QCOMPARE(Player_HasAudio(player), 0);
    QVERIFY(!Player_ReadFrame(player));
    // A decode-only player has no current picture.
    QVERIFY(!Player_GrabImage(player, 0, 0, 288));
    QVERIFY(!Player_GrabImage(player, 0, 0, 0));
    Object_Release(player);
}

void tst_CodecPlayer::speedsThatPlay_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("answer");
    QTest::newRow("0 is normal") << 0 << 1;
    QTest::newRow("100 is normal") << 100 << 1;
    QTest::newRow("half") << 50 << 0;
    QTest::newRow("double") << 200 << 0;
}

void tst_CodecPlayer::speedsThatPlay()
{
    QFETCH(int, speed);
    QFETCH(int, answer);
    for (int features : {2, -1}) {
        CodecPlayer player = Player_Create(features);
        QCOMPARE(Player_SetSpeed(player, speed), answer);
        Object_Release(player);
    }
}

void tst_CodecPlayer::badSourcesAreRefused()
{
    QFile text(m_files.path("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    for (int features : {2, -1}) {
        QVERIFY(!openPlayer(text.fileName(), features, features == 2));
        CodecPlayer player = Player_Create(features);
        QCOMPARE(Player_OpenStream(player, nullptr, 0, 0, 0, 0), 0);
        QVERIFY(!Player_ReadFrame(player));
        QCOMPARE(Player_GetDuration(player), 0);
        Object_Release(player);
    }
    // A released player is no longer a player.
    CodecPlayer gone = Player_Create(2);
    Object_Release(gone);
    QCOMPARE(Player_HasAudio(gone), 0);
}

QTEST_GUILESS_MAIN(tst_CodecPlayer)
#include "tst_CodecPlayer.moc"
