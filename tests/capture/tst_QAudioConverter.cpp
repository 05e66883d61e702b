// The per-segment recorder against the codec library's recording double: the calls it makes,
// the block times, the recognizer's window, the tags it takes and how finishing ends.
#include "capture/channel/CMCaptureFrameData.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/engine/QAudioConverter.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/waveform/QAudioDataPainter.h"
#include "common/ScopedLog.h"
#include "common/ThreadSignalSpy.h"
#include "common/Watchdog.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "media/convert/DoubleLog.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

QXBFormatInfo mp3Format(quint32 bitDepth = 0)
{
    QXBFormatInfo format;
    format.m_formatName = "mp3";
    format.m_suffix = "mp3";
    format.m_audioEncoder = "MP3 ";
    format.m_audioBitrate = 320000;
    format.m_sampleRate = 44100;
    format.m_channels = 2;
    format.m_bitDepth = bitDepth;
    return format;
}

std::unique_ptr<QCaptureMediaChunk> makeRecord(const QXBFormatInfo& format)
{
    auto record = std::make_unique<QCaptureMediaChunk>();
    record->mediaSetting()->setOutputVideoFormat(format);
    record->setLocation("/tmp/capture/20260101000000000.mp3");
    return record;
}

CMCaptureAudioFormat audioFormat(int code, int rate = 48000, int channels = 2, int layout = 3)
{
    CMCaptureAudioFormat format;
    format.sampleFormat = code;
    format.sampleRate = rate;
    format.channels = channels;
    format.channelLayout = layout;
    return format;
}

// Writes blocks of `bytes` bytes of zeros.
void writeBlocks(QAudioConverter& recorder, int count, int bytes)
{
    const QByteArray samples(bytes, '\0');
    for (int i = 0; i < count; ++i) {
        CMCaptureFrameData frame;
        frame.samples = reinterpret_cast<const uint8_t*>(samples.constData());
        frame.byteCount = bytes;
        recorder.writeFrameData(&frame);
    }
}

QStringList recorderCalls()
{
    return callsOf({"Param_", "Converter_", "Track_", "MediaFrame_", "Recognizer_", "Object_"});
}

} // namespace

class tst_QAudioConverter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void callSequence();
    void formats_data();
    void formats();
    void refusedStarts_data();
    void refusedStarts();
    void blockTimes();
    void recognizerWindow_data();
    void recognizerWindow();
    void recognisedTags();
    void waveformBlocks();
    void queueOverflow();
    void lengthWhenSoundWasLost_data();
    void lengthWhenSoundWasLost();
    void encoderThatLags_data();
    void encoderThatLags();
    void quitWithSeveralFinishing();
    void quitWithALateRecorder();
};

void tst_QAudioConverter::init()
{
    codrava_double::reset();
    QAudioConverter::setClock(nullptr);
    QAudioConverter::setQuitTimeLimit(30000);
    QAudioConverter::setWaitNoticeTime(30000);
}

void tst_QAudioConverter::callSequence()
{
    auto record = makeRecord(mp3Format(16));
    QAudioConverter recorder(7);
    ThreadSignalSpy states(&recorder, &QAudioConverter::emitConvertStateChanged);
    ThreadSignalSpy finished(&recorder, &QAudioConverter::emitConvertFinish);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder.startRecord(record.get(), &format));
    QCOMPARE(record->state(), QCaptureMediaChunk::Capturing);
    writeBlocks(recorder, 1, 1920);
    codrava_double::setDefault("Recognizer_IsCompleted", 1);
    recorder.stopRecord();
    QVERIFY(recorder.isStopped());
    QVERIFY(recorder.wait(60000));

    const QStringList expected = {
        // start
        "Param_Create()",
        "Param_SetVideoCodec(Param#1, 0)",
        "Param_SetAudioCodec(Param#1, 86017)",
        "Param_SetChannels(Param#1, 2)",
        "Param_SetSampleRate(Param#1, 44100)",
        "Param_SetAudioBitrate(Param#1, 320000)",
        "Param_SetAudioQuality(Param#1, 0)",
        "Param_SetSampleFormat(Param#1, 1)",
        "Converter_Create(-193)",
        "Track_Create(2)",
        "Track_SetCodecTag(Track#1, 1297237569)",
        "Track_SetSampleRate(Track#1, 48000)",
        "Track_SetChannels(Track#1, 2)",
        "Track_SetFormat(Track#1, 1)",
        "Track_SetBitsPerSample(Track#1, 16)",
        "Track_SetChannelLayout(Track#1, 3)",
        "Converter_OpenTracks(Converter#1, null, Track#1, null, \"/tmp/capture/20260101000000000.mp3\", \"mp3\", Param#1)",
        "Converter_Start(Converter#1)",
        "Track_Create(2)",
        "Track_SetCodecTag(Track#2, 1297237569)",
        "Track_SetSampleRate(Track#2, 48000)",
        "Track_SetChannels(Track#2, 2)",
        "Track_SetFormat(Track#2, 1)",
        "Track_SetBitsPerSample(Track#2, 16)",
        "Track_SetChannelLayout(Track#2, 3)",
        "Recognizer_Create(-1)",
        "Recognizer_OpenTrack(Recognizer#1, 0, Track#2, 0)",
        "Recognizer_Start(Recognizer#1)",
        // one block of 480 frames
        "Track_GetQueueSize(Track#1)",
        "MediaFrame_Create()",
        "MediaFrame_SetSampleFormat(MediaFrame#1, 1)",
        "MediaFrame_SetSampleRate(MediaFrame#1, 48000)",
        "MediaFrame_SetChannels(MediaFrame#1, 2)",
        "MediaFrame_SetChannelLayout(MediaFrame#1, 3)",
        "MediaFrame_SetSamples(MediaFrame#1, ptr, 480)",
        "MediaFrame_SetTime(MediaFrame#1, 0)",
        "MediaFrame_GetPcmBlock(MediaFrame#1, 1)",
        "Track_PushFrame(Track#1, MediaFrame#1)",
        "Recognizer_IsCompleted(Recognizer#1)",
        "Track_GetQueueSize(Track#2)",
        "Track_PushFrame(Track#2, MediaFrame#1)",
        "MediaFrame_Release(MediaFrame#1)",
        // finishing
        "MediaFrame_Create()",
        "MediaFrame_SetSampleFormat(MediaFrame#2, 1)",
        "MediaFrame_SetSampleRate(MediaFrame#2, 48000)",
        "MediaFrame_SetChannels(MediaFrame#2, 2)",
        "MediaFrame_SetChannelLayout(MediaFrame#2, 3)",
        "MediaFrame_SetSamples(MediaFrame#2, null, 0)",
        "Track_PushFrame(Track#1, MediaFrame#2)",
        "MediaFrame_Release(MediaFrame#2)",
        "Converter_IsFinished(Converter#1)",
        "Converter_Stop(Converter#1)",
        "Converter_Close(Converter#1)",
        "Converter_Release(Converter#1)",
        "Param_Release(Param#1)",
        "MediaFrame_Create()",
        "MediaFrame_SetSampleFormat(MediaFrame#3, 1)",
        "MediaFrame_SetSampleRate(MediaFrame#3, 48000)",
        "MediaFrame_SetChannels(MediaFrame#3, 2)",
        "MediaFrame_SetChannelLayout(MediaFrame#3, 3)",
        "MediaFrame_SetSamples(MediaFrame#3, null, 0)",
        "Track_PushFrame(Track#2, MediaFrame#3)",
        "MediaFrame_Release(MediaFrame#3)",
        "Recognizer_IsCompleted(Recognizer#1)",
        "Recognizer_Stop(Recognizer#1)",
        "Recognizer_GetTag(Recognizer#1, \"title\")",
        "Recognizer_GetTag(Recognizer#1, \"artist\")",
        "Recognizer_GetTag(Recognizer#1, \"album\")",
        "Recognizer_GetTag(Recognizer#1, \"album_artist\")",
        "Recognizer_GetTag(Recognizer#1, \"comment\")",
        "Recognizer_GetTag(Recognizer#1, \"composer\")",
        "Recognizer_GetTag(Recognizer#1, \"copyright\")",
        "Recognizer_GetTag(Recognizer#1, \"date\")",
        "Recognizer_GetTag(Recognizer#1, \"disc\")",
        "Recognizer_GetTag(Recognizer#1, \"genre\")",
        "Recognizer_GetTag(Recognizer#1, \"grouping\")",
        "Recognizer_GetTag(Recognizer#1, \"track\")",
        "Recognizer_GetTag(Recognizer#1, \"year\")",
        "Recognizer_GetTag(Recognizer#1, \"cover_image\")",
        "Recognizer_Reset(Recognizer#1)",
        "Recognizer_Release(Recognizer#1)",
        "Track_Release(Track#2)",
        "Track_Release(Track#1)",
    };
    QCOMPARE(recorderCalls(), expected);
    QCOMPARE(record->state(), QCaptureMediaChunk::Captured);
    // The start reported at once; finishing, from the recorder's own thread.
    states.flush();
    finished.flush();
    QCOMPARE(states.size(), 2);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 3);
    QBaseVEMediaInfo mediaInfo;
    record->mediaSetting()->getVideoMediaInfo(mediaInfo, false);
    QCOMPARE(mediaInfo.m_path, QString("/tmp/capture/20260101000000000.mp3"));
    QVERIFY(!record->isIncomplete());
}

void tst_QAudioConverter::formats_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("layout");
    QTest::addColumn<quint32>("bitDepth");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("sampleClass");

    QTest::newRow("u8, depth 16") << 0 << 3 << 16u << 8 << "1";
    QTest::newRow("s16, depth 24") << 1 << 0 << 24u << 16 << "2";
    QTest::newRow("s32, depth 32") << 2 << 3 << 32u << 32 << "3";
    QTest::newRow("float, depth 20") << 3 << 0 << 20u << 32 << "";
    QTest::newRow("double") << 4 << 3 << 0u << 64 << "";
    QTest::newRow("unknown code 5") << 5 << 0 << 16u << 16 << "1";
}

void tst_QAudioConverter::formats()
{
    QFETCH(int, code);
    QFETCH(int, layout);
    QFETCH(quint32, bitDepth);
    QFETCH(int, bits);
    QFETCH(QString, sampleClass);

    auto record = makeRecord(mp3Format(bitDepth));
    QAudioConverter recorder(1);
    const CMCaptureAudioFormat format = audioFormat(code, 44100, 2, layout);
    QVERIFY(recorder.startRecord(record.get(), &format));
    // Two blocks of 100 frames: the second starts 100 frames in.
    writeBlocks(recorder, 2, 100 * 2 * bits / 8);
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));

    const QStringList calls = recorderCalls();
    QCOMPARE(calls.filter("Param_SetSampleFormat"),
             sampleClass.isEmpty() ? QStringList() : QStringList{"Param_SetSampleFormat(Param#1, " + sampleClass + ")"});
    QCOMPARE(calls.filter("Track_SetBitsPerSample"),
             QStringList({QString("Track_SetBitsPerSample(Track#1, %1)").arg(bits),
                          QString("Track_SetBitsPerSample(Track#2, %1)").arg(bits)}));
    QCOMPARE(calls.filter("Track_SetFormat(Track#1"), QStringList{QString("Track_SetFormat(Track#1, %1)").arg(code)});
    // The layout is handed on only when given: two tracks, two blocks and the end frame.
    QCOMPARE(calls.filter("SetChannelLayout").size(), layout ? 5 : 0);
    QCOMPARE(calls.filter("MediaFrame_SetSamples(MediaFrame#1"), QStringList{"MediaFrame_SetSamples(MediaFrame#1, ptr, 100)"});
    QCOMPARE(calls.filter("MediaFrame_SetTime"),
             QStringList({"MediaFrame_SetTime(MediaFrame#1, 0)", "MediaFrame_SetTime(MediaFrame#2, 2267)"}));
}

void tst_QAudioConverter::refusedStarts_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<bool>("started");

    QTest::newRow("rate 0") << 0 << 2 << QString() << false;
    QTest::newRow("channels 0") << 48000 << 0 << QString() << false;
    QTest::newRow("channels 100000") << 48000 << 100000 << QString() << false;
    QTest::newRow("rate past bound") << 100000000 << 2 << QString() << false;
    QTest::newRow("open fails") << 48000 << 2 << "Converter_OpenTracks" << false;
    QTest::newRow("start fails") << 48000 << 2 << "Converter_Start" << false;
    // Without a recognizer the recording goes on, without tags.
    QTest::newRow("recognizer does not open") << 48000 << 2 << "Recognizer_OpenTrack" << true;
}

void tst_QAudioConverter::refusedStarts()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QString, failingCall);
    QFETCH(bool, started);

    if (!failingCall.isEmpty())
        codrava_double::script(failingCall.toStdString(), {0});
    auto record = makeRecord(mp3Format());
    {
        QAudioConverter recorder(1);
        const CMCaptureAudioFormat format = audioFormat(1, rate, channels);
        QCOMPARE(recorder.startRecord(record.get(), &format), started);
        QVERIFY(!recorder.startRecord(record.get(), &format));
        writeBlocks(recorder, 1, 64);
        if (!started)
            QVERIFY(recorderCalls().filter("MediaFrame_").isEmpty());
        recorder.stopRecord();
        recorder.wait(60000);
    }
    QCOMPARE(record->state(), started ? QCaptureMediaChunk::Captured : QCaptureMediaChunk::NotStarted);
    // Whatever was made is released by the end.
    const QStringList calls = recorderCalls();
    QCOMPARE(calls.filter("Converter_Release").size(), calls.filter("Converter_Create").size());
    QCOMPARE(calls.filter("Track_Release").size(), calls.filter("Track_Create").size());
    QCOMPARE(calls.filter("Param_Release").size(), calls.filter("Param_Create").size());
}

void tst_QAudioConverter::blockTimes()
{
    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    QSignalSpy times(&recorder, &QAudioConverter::emitRecordTime);
    const CMCaptureAudioFormat format = audioFormat(1, 48000, 2);
    QVERIFY(recorder.startRecord(record.get(), &format));
    // 48 kHz stereo 16-bit: 192,000 bytes a second.
    writeBlocks(recorder, 100, 1920);
    writeBlocks(recorder, 1, 1920);
    QVERIFY(recorderCalls().filter("MediaFrame_SetTime").last().contains("1000000"));
    // The length reaches the end of the last block: 101 blocks of 10 ms.
    QCOMPARE(times.at(100).first().toLongLong(), qint64(1010000));
    QCOMPARE(record->duration(), qint64(1010000));
    recorder.stopRecord();
    // A block after the stop is not taken.
    writeBlocks(recorder, 1, 1920);
    QVERIFY(recorder.wait(60000));
    QCOMPARE(times.size(), 101);
    QCOMPARE(recorderCalls().filter("MediaFrame_SetTime").size(), 101);
}

void tst_QAudioConverter::recognizerWindow_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<bool>("heard");

    QTest::newRow("119,999,999 us") << qint64(119999999) << true;
    QTest::newRow("120,000,000 us") << qint64(120000000) << false;
}

void tst_QAudioConverter::recognizerWindow()
{
    QFETCH(qint64, start);
    QFETCH(bool, heard);

    // At 500 kHz stereo 8-bit a byte is a microsecond.
    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    const CMCaptureAudioFormat format = audioFormat(0, 500000, 2, 0);
    QVERIFY(recorder.startRecord(record.get(), &format));
    writeBlocks(recorder, 1, int(start));
    const int pushed = recorderCalls().filter("Track_PushFrame(Track#2").size();
    const int asked = recorderCalls().filter("Recognizer_IsCompleted").size();
    writeBlocks(recorder, 1, 10);
    QCOMPARE(recorderCalls().filter("Track_PushFrame(Track#2").size() - pushed, heard ? 1 : 0);
    QCOMPARE(recorderCalls().filter("Recognizer_IsCompleted").size() - asked, heard ? 1 : 0);
    codrava_double::setDefault("Recognizer_IsCompleted", 1);
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));
    // A recognizer past its window gets no end frame and is not asked again.
    QCOMPARE(recorderCalls().filter("Track_PushFrame(Track#2").size(), heard ? 3 : 1);
    QCOMPARE(recorderCalls().filter("Recognizer_GetTag").isEmpty(), !heard);
}

void tst_QAudioConverter::recognisedTags()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    ThreadSignalSpy tagChanges(&recorder, &QAudioConverter::emitAudioTagChange);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder.startRecord(record.get(), &format));
    record->SetTitle("20260101000000000");

    // First answer, at the first block: a title, an artist and a picture that does not decode.
    codrava_double::scriptText("Recognizer_GetTag", {"Song", "Singer", "", "", "", "", "", "", "", "", "", "", ""});
    codrava_double::script("Recognizer_GetTag", std::vector<int64_t>(13, 0));
    codrava_double::script("Recognizer_GetTag", {1});
    codrava_double::script("TagValue_GetData", {reinterpret_cast<int64_t>("not a picture")});
    codrava_double::script("TagValue_GetSize", {13});
    writeBlocks(recorder, 1, 1920);
    QCOMPARE(tagChanges.size(), 1);
    QCOMPARE(QString::fromStdString(record->GetTitle()), QString("Song"));
    QCOMPARE(record->tagInfo()->m_artist, QString("Singer"));
    QCOMPARE(record->sourceAudioTag().m_title, QString("Song"));
    QVERIFY(!record->GetCoverImage());
    QCOMPARE(record->tagInfo()->m_coverLength, 0);

    // Once recognition is closed, later answers reach the record only through finishing.
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));
    tagChanges.flush();
    QCOMPARE(tagChanges.size(), 1);
    QCOMPARE(recorderCalls().filter("Recognizer_GetTag").size(), 14);

    // Answered at finishing: a field already set stays, a picture that decodes is the cover.
    codrava_double::reset();
    auto second = makeRecord(mp3Format());
    QAudioConverter late(2);
    ThreadSignalSpy lateChanges(&late, &QAudioConverter::emitAudioTagChange);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    QVERIFY(late.startRecord(second.get(), &format));
    writeBlocks(late, 1, 1920);
    codrava_double::setDefault("Recognizer_IsCompleted", 1);
    codrava_double::scriptText("Recognizer_GetTag", {"", "", "Album"});
    codrava_double::script("Recognizer_GetTag", std::vector<int64_t>(13, 0));
    codrava_double::script("Recognizer_GetTag", {1});
    codrava_double::script("TagValue_GetData", {reinterpret_cast<int64_t>(png.constData())});
    codrava_double::script("TagValue_GetSize", {png.size()});
    late.stopRecord();
    QVERIFY(late.wait(60000));
    lateChanges.flush();
    QCOMPARE(lateChanges.size(), 1);
    QCOMPARE(second->tagInfo()->m_album, QString("Album"));
    QVERIFY(second->tagInfo()->m_title.isEmpty());
    QVERIFY(second->GetCoverImage());
    QCOMPARE(second->GetCoverImage()->size(), QSize(4, 3));
    QCOMPARE(second->tagInfo()->m_coverData, png);
}

void tst_QAudioConverter::waveformBlocks()
{
    // A level block of 4 values with sound, as the library hands it out.
    QByteArray block(44 + 8, '\0');
    block[40] = 8;
    block[44] = 100;
    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    QSignalSpy data(&recorder, &QAudioConverter::emitAudioData);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder.startRecord(record.get(), &format));
    codrava_double::script("MediaFrame_GetPcmBlock", {reinterpret_cast<int64_t>(block.data()), 0});
    codrava_double::script("SampleBlock_GetSize", {block.size()});
    codrava_double::script("MediaFrame_GetSampleRate", {48000});
    writeBlocks(recorder, 2, 1920);
    QCOMPARE(data.size(), 2);
    auto* copy = data.at(0).at(0).value<uint8_t*>();
    QVERIFY(copy && copy != reinterpret_cast<uint8_t*>(block.data()));
    QCOMPARE(data.at(0).at(1).toInt(), 24000);
    QVERIFY(!data.at(1).at(0).value<uint8_t*>());
    QCOMPARE(data.at(1).at(1).toInt(), 0);
    QVERIFY(!record->isSilence());
    QCOMPARE(record->AudioDataObject()->storedBlocks(), 1);
    QCOMPARE(recorderCalls().filter("MediaFrame_ReleaseSampleBlock"), QStringList{"MediaFrame_ReleaseSampleBlock(MediaFrame#1, ptr)"});
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));
}

void tst_QAudioConverter::queueOverflow()
{
    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder.startRecord(record.get(), &format));
    codrava_double::script("Track_GetQueueSize", {0x8000000, 0x8000001, 0x8000001});
    writeBlocks(recorder, 2, 1920);
    const QStringList calls = recorderCalls();
    // At the bound nothing is dropped; above it the queue goes, and the record knows.
    QCOMPARE(calls.filter("Track_Flush"), QStringList({"Track_Flush(Track#2)", "Track_Flush(Track#1)"}));
    QVERIFY(record->isIncomplete());
    QCOMPARE(calls.filter("Track_PushFrame").size(), 4);
    codrava_double::setDefault("Recognizer_IsCompleted", 1);
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));
}

void tst_QAudioConverter::lengthWhenSoundWasLost_data()
{
    QTest::addColumn<bool>("overflow");
    QTest::newRow("blocks dropped") << true;
    QTest::newRow("every block kept") << false;
}

void tst_QAudioConverter::lengthWhenSoundWasLost()
{
    QFETCH(bool, overflow);
    auto record = makeRecord(mp3Format());
    QAudioConverter recorder(1);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder.startRecord(record.get(), &format));
    codrava_double::setDefault("Track_GetQueueSize", overflow ? 0x8000001 : 0);
    writeBlocks(recorder, 3, 1920);
    const qint64 delivered = record->duration();
    QVERIFY(delivered > 0);
    // What the file holds, as its reader measures it.
    const qint64 inFile = delivered / 3;
    for (const char* call : {"Info_OpenFile", "Info_GetProgramCount", "Info_SelectProgram", "Info_GetAudioStreamCount"})
        codrava_double::setDefault(call, 1);
    codrava_double::setDefault("Info_GetDuration", inFile);
    recorder.stopRecord();
    QVERIFY(recorder.wait(60000));
    QCOMPARE(record->isIncomplete(), overflow);
    QCOMPARE(record->duration(), overflow ? inFile : delivered);
    QCOMPARE(record->getSrcVideoInfo().m_duration, record->duration());
}

void tst_QAudioConverter::encoderThatLags_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("the program goes on") << false;
    QTest::newRow("the program quits") << true;
}

// The encoder and the recognizer answer only a minute after the end, by a clock the test moves
// at each poll: long after the wait is noted in the log, and past the bound a quit gives, the
// notice time and the quit limit being those the program ships with. While the program goes on
// they are waited for, the recording keeps all its sound, and the log says once what is still to
// be written and when each ended; a quit waits for them no longer than its bound, and the log
// names the sound that was dropped.
void tst_QAudioConverter::encoderThatLags()
{
    QFETCH(bool, quit);
    QTemporaryDir logs;
    ScopedLog log(logs.path());
    QVERIFY(log.isOpen());
    // Each poll of the encoder or the recognizer moves the clock 10 s on: five polls behind,
    // they end 60 s after the wait began.
    constexpr int kStep = 10000;
    constexpr int kBehind = 5;
    static std::atomic<qint64> now{0};
    QAudioConverter::setClock([] { return now.load(); });
    for (const char* poll : {"Converter_IsFinished", "Recognizer_IsCompleted"})
        codrava_double::onCall(poll, [] { now += kStep; });

    auto record = makeRecord(mp3Format());
    auto recorder = std::make_unique<QAudioConverter>(1);
    ThreadSignalSpy finished(recorder.get(), &QAudioConverter::emitConvertFinish);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(recorder->startRecord(record.get(), &format));
    // One second of sound, of which the encoder has written 0.4 s when it is asked.
    writeBlocks(*recorder, 100, 1920);
    const int asked = recorderCalls().filter("Recognizer_IsCompleted").size();
    if (quit) {
        // Behind for good, until it is interrupted: then it ends at once.
        codrava_double::setDefault("Converter_IsFinished", 0);
        codrava_double::onCall("Object_Interrupt", [] { codrava_double::setDefault("Converter_IsFinished", 1); });
    } else {
        codrava_double::script("Converter_IsFinished", std::vector<int64_t>(size_t(kBehind), 0));
    }
    codrava_double::script("Recognizer_IsCompleted", std::vector<int64_t>(size_t(kBehind), 0));
    codrava_double::setDefault("Recognizer_IsCompleted", 1);
    codrava_double::setDefault("Converter_GetPosition", 400000);
    recorder->stopRecord();
    if (quit)
        recorder.reset();
    else
        QVERIFY(recorder->wait(120000));
    finished.flush();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(record->state(), QCaptureMediaChunk::Captured);
    QCOMPARE(record->isIncomplete(), quit);

    const QStringList calls = recorderCalls();
    const int interrupt = calls.indexOf("Object_Interrupt(Converter#1, 1)");
    const int polls = calls.filter("Converter_IsFinished").size();
    const QStringList lines = log.lines();
    const QStringList quitLines = lines.filter("Quit");
    if (!quit) {
        QCOMPARE(interrupt, -1);
        QCOMPARE(polls, kBehind + 1);
        QCOMPARE(calls.filter("Recognizer_IsCompleted").size() - asked, kBehind + 1);
        QCOMPARE(calls.filter("Recognizer_GetTag").size(), 14);
        QCOMPARE(quitLines, QStringList());
        // Once each, so that a stuck encoder can be told from a slow one.
        const QString finishing = "[UI] Finishing /tmp/capture/20260101000000000.mp3";
        const QStringList noticed = lines.filter(finishing);
        QCOMPARE(noticed.size(), 4);
        QVERIFY2(noticed.at(0).endsWith(finishing + " has waited 30.0 s for the encoder: 0.600 s of sound are still to be "
                                                    "written (0.400 s to 1.000 s)"),
                 qPrintable(noticed.at(0)));
        QVERIFY2(noticed.at(1).endsWith(finishing + ": the encoder ended after 60.0 s"), qPrintable(noticed.at(1)));
        QVERIFY2(noticed.at(2).endsWith(finishing + " has waited 30.0 s for the recognizer"), qPrintable(noticed.at(2)));
        QVERIFY2(noticed.at(3).endsWith(finishing + ": the recognizer completed after 60.0 s"), qPrintable(noticed.at(3)));
        return;
    }
    // Asked at each poll from the stop on, until the bound; the stop had come just before.
    QVERIFY(interrupt > 0);
    const int pollsBefore = calls.mid(0, interrupt).filter("Converter_IsFinished").size();
    QVERIFY2(pollsBefore <= QAudioConverter::quitTimeLimit() / kStep + 2,
             qPrintable(QString("%1 polls before the interrupt").arg(pollsBefore)));
    // Interrupted, it ended at the next poll.
    QCOMPARE(polls - pollsBefore, 1);
    QVERIFY(interrupt < calls.indexOf("Converter_Stop(Converter#1)"));
    QVERIFY(calls.indexOf("Recognizer_Stop(Recognizer#1)") > calls.lastIndexOf("Recognizer_IsCompleted(Recognizer#1)"));
    QVERIFY(calls.filter("Recognizer_GetTag").isEmpty());
    QVERIFY(calls.contains("Recognizer_Release(Recognizer#1)"));
    QCOMPARE(quitLines.size(), 2);
    QVERIFY2(quitLines.at(0).endsWith("[UI] Quit before the encoder finished /tmp/capture/20260101000000000.mp3: its "
                                      "last 0.600 s of sound (0.400 s to 1.000 s) are dropped"),
             qPrintable(quitLines.at(0)));
    QVERIFY2(quitLines.at(1).endsWith("[UI] Quit before the recognizer completed: no tags for "
                                      "/tmp/capture/20260101000000000.mp3"),
             qPrintable(quitLines.at(1)));
}

// Recordings still finishing when the controller ends at a quit share the quit's bound: each
// is given up at the same moment, however many there are. Those whose encoder is stuck in a
// write, so that their stop never returns, do not hold the quit, one after the other or at all:
// their recordings are marked incomplete and the log names them; when their stop returns at
// last, they leave the record alone.
void tst_QAudioConverter::quitWithSeveralFinishing()
{
    QTemporaryDir logs;
    ScopedLog log(logs.path());
    QVERIFY(log.isOpen());
    constexpr int kLimit = 300;
    constexpr int kRecorders = 3;
    constexpr int kStuck = 2;
    QAudioConverter::setQuitTimeLimit(kLimit);
    // Every encoder is behind for good; the first two stopped are stuck in the stop until let go.
    codrava_double::setDefault("Converter_IsFinished", 0);
    codrava_double::setDefault("Recognizer_IsCompleted", 0);
    QSemaphore stuck;
    QSemaphore letGo;
    std::atomic<int> stops{0};
    codrava_double::onCall("Converter_Stop", [&] {
        if (stops++ < kStuck) {
            stuck.release();
            letGo.tryAcquire(1, 60000);
        }
    });
    auto release = qScopeGuard([&] { letGo.release(kStuck); });

    auto* controller = new QAudioCaptureThread;
    QList<QCaptureMediaChunk*> records;
    connect(controller, &QAudioCaptureThread::emitNewMediaChunk, this, [&](QCaptureMediaChunk* record) { records << record; });
    auto forget = qScopeGuard([&] { qDeleteAll(records); });
    const CMCaptureAudioFormat format = audioFormat(1);
    const QByteArray samples(1920, '\0');
    for (int id = 1; id <= kRecorders; ++id) {
        QVERIFY(controller->startConvert(id, &format));
        for (int i = 0; i < 100; ++i) {
            CMCaptureFrameData frame;
            frame.samples = reinterpret_cast<const uint8_t*>(samples.constData());
            frame.byteCount = samples.size();
            controller->CCRecvFrameData(id, &frame);
        }
    }
    QCOMPARE(records.size(), kRecorders);

    QElapsedTimer quitting;
    quitting.start();
    delete controller;
    const qint64 took = quitting.elapsed();
    QVERIFY(stuck.tryAcquire(kStuck, 0));
    // The bound, the stop grace and a second for finishing to end; one bound each takes twice
    // that at least, whichever recorder is waited for first.
    QVERIFY2(took < kLimit + QAudioConverter::StopGrace + 1000 + 3000, qPrintable(QString("the quit took %1 ms").arg(took)));
    const QStringList calls = recorderCalls();
    for (int n = 1; n <= kRecorders; ++n) {
        const int polls = calls.filter(QString("Converter_IsFinished(Converter#%1)").arg(n)).size();
        QVERIFY2(polls <= (kLimit + QAudioConverter::StopGrace) / 100 + 3, qPrintable(QString("Converter#%1 asked %2 times").arg(n).arg(polls)));
    }
    const QStringList lines = log.lines();
    QCOMPARE(lines.filter("Quit before the encoder finished").size(), kRecorders);
    QCOMPARE(lines.filter(QRegularExpression("Quit without the end of finishing .*: its encoder does not stop$")).size(), kStuck);
    QList<QCaptureMediaChunk*> left;
    for (QCaptureMediaChunk* record : qAsConst(records)) {
        QVERIFY(record->isIncomplete());
        if (record->state() != QCaptureMediaChunk::Captured)
            left << record;
    }
    QCOMPARE(left.size(), kStuck);

    // Let go, the stuck stops return: their recorders release the encoder and end, the records as they were.
    release.dismiss();
    letGo.release(kStuck);
    QTRY_COMPARE_WITH_TIMEOUT(recorderCalls().filter("Recognizer_Release").size(), kRecorders, 30000);
    QCOMPARE(recorderCalls().filter("Converter_Release").size(), kRecorders);
    for (QCaptureMediaChunk* record : qAsConst(left))
        QCOMPARE(record->state(), QCaptureMediaChunk::Capturing);
}

// A segment announced while the controller quits, after the other recordings were stopped and
// before the client closed, has a recorder that nothing stopped. The quit stops it under the
// same bound: its encoder, behind for good, is interrupted once the bound is reached, where the
// stop of an encoder not interrupted would wait on the quitting thread for it to end.
void tst_QAudioConverter::quitWithALateRecorder()
{
    QTemporaryDir logs;
    ScopedLog log(logs.path());
    QVERIFY(log.isOpen());
    constexpr int kLimit = 300;
    QAudioConverter::setQuitTimeLimit(kLimit);
    codrava_double::setDefault("Converter_IsFinished", 0);
    std::atomic<bool> interrupted{false};
    codrava_double::onCall("Object_Interrupt", [&] {
        interrupted = true;
        codrava_double::setDefault("Converter_IsFinished", 1);
    });
    codrava_double::onCall("Converter_Stop", [&] {
        while (!interrupted)
            QThread::msleep(10);
    });

    auto record = makeRecord(mp3Format());
    auto* late = new QAudioConverter(1);
    const CMCaptureAudioFormat format = audioFormat(1);
    QVERIFY(late->startRecord(record.get(), &format));
    // One second of sound, of which the encoder has written 0.4 s.
    writeBlocks(*late, 100, 1920);
    codrava_double::setDefault("Converter_GetPosition", 400000);
    QVERIFY(!late->isStopped());

    // A quit that waited for the encoder would not end: after half a minute it is interrupted.
    Watchdog encoder(30000, [&interrupted] { interrupted = true; });
    QAudioConverter::finishForQuit({late});
    encoder.end();
    QVERIFY2(!encoder.rescued(), "the quit waited for the late recorder's encoder");
    const QStringList calls = recorderCalls();
    const int interrupt = calls.indexOf("Object_Interrupt(Converter#1, 1)");
    QVERIFY(interrupt > 0);
    QVERIFY(interrupt < calls.indexOf("Converter_Stop(Converter#1)"));
    const int pollsBefore = calls.mid(0, interrupt).filter("Converter_IsFinished").size();
    QVERIFY2(pollsBefore <= kLimit / 100 + 2, qPrintable(QString("%1 polls before the interrupt").arg(pollsBefore)));
    QVERIFY(record->isIncomplete());
    QCOMPARE(record->state(), QCaptureMediaChunk::Captured);
    const QStringList quitLines = log.lines().filter("Quit");
    QCOMPARE(quitLines.size(), 1);
    QVERIFY2(quitLines.first().endsWith("[UI] Quit before the encoder finished /tmp/capture/20260101000000000.mp3: its "
                                        "last 0.600 s of sound (0.400 s to 1.000 s) are dropped"),
             qPrintable(quitLines.first()));
}

QTEST_MAIN(tst_QAudioConverter)
#include "tst_QAudioConverter.moc"
