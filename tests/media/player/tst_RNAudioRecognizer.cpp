// The recognizer's calls and log lines, on the codec library's recording double.
#include "CodravaDouble.h"
#include "foundation/log/MMLog.h"
#include "media/convert/DoubleLog.h"
#include "media/player/RNAudioRecognizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace codrava_double;

class tst_RNAudioRecognizer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void logLines_data();
    void logLines();
    void trackFromFormat_data();
    void trackFromFormat();
    void feedingStopsAtOverflowAndCompletion();
    void framesIgnoredUnlessTrackFed();
    void tagsTakenOnlyWhenPresent();
    void releaseAndDestruction();
    void bitDepths_data();
    void bitDepths();

private:
    // Returns the "[UI]" lines added to log.txt since the previous call, each cut to start at its
    // "[UI]" tag.
    QStringList newLogLines();

    QTemporaryDir m_logs;
    // Number of log lines already consumed, so that each call returns only newer lines.
    int m_logLinesSeen = 0;
};

void tst_RNAudioRecognizer::initTestCase()
{
    // Logging is switched on and written to log.txt in a temporary directory that lives as long as
    // the test object.
    MMLogEnable(1);
    QVERIFY(MMLogInit(QFile::encodeName(m_logs.path()).constData(), "log.txt"));
}

void tst_RNAudioRecognizer::init()
{
    reset();
    // Resets the recording double, then reads the log once so that every line from earlier tests
    // counts as seen.
    newLogLines();
}

// The recognizer's lines written since the last call, without their time stamps.
QStringList tst_RNAudioRecognizer::newLogLines()
{
    QFile file(m_logs.filePath("log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The whole file is re-read on every call, so starting at m_logLinesSeen is what keeps old
    // lines out.
    for (int i = m_logLinesSeen; i < lines.size(); ++i)
        if (lines[i].contains("[UI]"))
            out << lines[i].mid(lines[i].indexOf("[UI]"));
    m_logLinesSeen = lines.size();
    return out;
}

void tst_RNAudioRecognizer::logLines_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("opens");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QStringList>("lines");
    const QString openOk = "[UI] Recognizer_OpenTrack   Success!";
    const QString openFailed = "[UI] Recognizer_OpenTrack   Failure!";
    const QString startOk = "[UI] Recognizer_Start   Success!";
    const QString startFailed = "[UI] Recognizer_Start   Failure!";
    QTest::newRow("track, started") << false << 1 << 1 << QStringList{openOk, startOk};
    QTest::newRow("track, start refused") << false << 1 << 0 << QStringList{openOk, startFailed};
    // When the open is refused, only the failure line is written and Start is never called,
    // whatever answer is scripted for it.
    QTest::newRow("track, open refused") << false << 0 << 1 << QStringList{openFailed};
    QTest::newRow("file, started") << true << 1 << 1 << QStringList{openOk, startOk};
    QTest::newRow("file, start refused") << true << 1 << 0 << QStringList{openOk, startFailed};
    QTest::newRow("file, open refused") << true << 0 << 1 << QStringList{openFailed};
}

void tst_RNAudioRecognizer::logLines()
{
    QFETCH(bool, fromFile);
    QFETCH(int, opens);
    QFETCH(int, starts);
    QFETCH(QStringList, lines);
    // The open call used depends on the row, and its scripted answer decides whether the open
    // succeeds.
    script(fromFile ? "Recognizer_OpenFile" : "Recognizer_OpenTrack", {opens});
    script("Recognizer_Start", {starts});
    RNAudioRecognizer recognizer;
    if (fromFile)
        recognizer.CreateAudioRecognizerFromFilepath("/music/song.mp3");
    else
        recognizer.CreateAudioRecognizer(RNRecognizerAudioFormat{1, 44100, 2, 0});
    QCOMPARE(newLogLines(), lines);
    // Start is called as many times as the open succeeded, either 1 or 0.
    QCOMPARE(int(callsTo("Recognizer_Start").size()), opens);
}

void tst_RNAudioRecognizer::trackFromFormat_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("calls");
    // Format 3 sets format 3 and 32 bits per sample, matching getBitDepth(3); these calls are the
    // same in both rows.
    const QStringList common{"Track_Create(2)", "Track_SetCodecTag(Track#1, 1297237569)",
                             "Track_SetSampleRate(Track#1, 48000)", "Track_SetChannels(Track#1, 2)",
                             "Track_SetFormat(Track#1, 3)", "Track_SetBitsPerSample(Track#1, 32)"};
    const QStringList open{"Recognizer_OpenTrack(Recognizer#1, 0, Track#1, 0)", "Recognizer_Start(Recognizer#1)"};
    QTest::newRow("library's layout") << 0 << common + open;
    // A non-zero layout adds one Track_SetChannelLayout call with that value, while 0 makes no
    // such call.
    QTest::newRow("stereo mask") << 3 << common + QStringList{"Track_SetChannelLayout(Track#1, 3)"} + open;
}

void tst_RNAudioRecognizer::trackFromFormat()
{
    QFETCH(int, layout);
    QFETCH(QStringList, calls);
    RNAudioRecognizer recognizer;
    // The fields, in order, are sample format, sample rate, channels and channel layout.
    recognizer.CreateAudioRecognizer(RNRecognizerAudioFormat{3, 48000, 2, layout});
    QCOMPARE(callsOf({"Track_", "Recognizer_OpenTrack", "Recognizer_Start"}), calls);
}

void tst_RNAudioRecognizer::feedingStopsAtOverflowAndCompletion()
{
    RNAudioRecognizer recognizer;
    recognizer.CreateAudioRecognizer(RNRecognizerAudioFormat{1, 44100, 2, 0});
    void* frame = MediaFrame_Create();
    setDefault("Recognizer_IsCompleted", 0);
    script("Track_GetQueueSize", {RNAudioRecognizer::kQueueLimit, RNAudioRecognizer::kQueueLimit + 1, 0});
    recognizer.RecognizerAudioFrane(frame); // at the limit: pushed
    recognizer.RecognizerAudioFrane(frame); // above: overflow
    recognizer.RecognizerAudioFrane(frame); // room again, but feeding has stopped
    // A null frame is ignored and adds no push.
    recognizer.RecognizerAudioFrane(nullptr);
    QCOMPARE(int(callsTo("Track_PushFrame").size()), 1);
    // mid(2) skips the open and start success lines, which leaves only the overflow line.
    QCOMPARE(newLogLines().mid(2), QStringList{"[UI] Track_GetQueueSize Overflow!"});

    reset();
    RNAudioRecognizer completing;
    completing.CreateAudioRecognizer(RNRecognizerAudioFormat{1, 44100, 2, 0});
    // Completion is asked before each push. The first frame sees 0 and is pushed. The second sees
    // 1, logs Completed and is dropped. The last two frames make no check at all.
    script("Recognizer_IsCompleted", {0, 1});
    frame = MediaFrame_Create();
    for (int i = 0; i < 4; ++i)
        completing.RecognizerAudioFrane(frame);
    QCOMPARE(int(callsTo("Track_PushFrame").size()), 1);
    QCOMPARE(int(callsTo("Recognizer_IsCompleted").size()), 2); // nothing is tested after completion
    QCOMPARE(newLogLines().mid(2), QStringList{"[UI] Recognizer_IsCompleted Completed!"});
}

void tst_RNAudioRecognizer::framesIgnoredUnlessTrackFed()
{
    RNAudioRecognizer recognizer;
    void* frame = MediaFrame_Create();
    recognizer.RecognizerAudioFrane(frame); // nothing started
    recognizer.CreateAudioRecognizerFromFilepath("/music/song.mp3");
    // A recognizer opened from a file takes no frames.
    recognizer.RecognizerAudioFrane(frame);
    script("Recognizer_Start", {0});
    recognizer.CreateAudioRecognizer(RNRecognizerAudioFormat{1, 44100, 2, 0});
    recognizer.RecognizerAudioFrane(frame); // its start failed
    QVERIFY(callsTo("Recognizer_IsCompleted").empty());
    QVERIFY(callsTo("Track_PushFrame").empty());

    // The caller's own track gets a reference of its own, given back at the next start.
    void* track = Track_Create(1);
    recognizer.CreateAudioRecognizer(track);
    recognizer.CreateAudioRecognizerFromFilepath("/music/other.mp3");
    // mid(2) drops the entries left by the earlier format-built attempt. What remains is the
    // retain, the open, and then the release made during the file start.
    QCOMPARE(callsOf({"Track_Retain", "Track_Release", "Recognizer_OpenTrack"}).mid(2),
             (QStringList{"Track_Retain(Track#2)", "Recognizer_OpenTrack(Recognizer#1, 0, Track#2, 0)",
                          "Track_Release(Track#2)"}));
}

void tst_RNAudioRecognizer::tagsTakenOnlyWhenPresent()
{
    RNAudioRecognizer recognizer;
    // Keys are asked in a fixed order; title answers, then dvd_clip (the tenth), and
    // nothing after it, genre included.
    scriptText("Recognizer_GetTag", {"Song", "", "", "", "", "", "", "", "", "0,3"});
    // Keys answered with an empty string leave their field empty, and cover_image with no answer
    // leaves m_coverLength at 0.
    const RNRecognizerTagInfo tags = recognizer.GetAudioTagInfo();
    QCOMPARE(tags.m_title, QByteArray("Song"));
    QCOMPARE(tags.m_dvdClip, QByteArray("0,3"));
    QVERIFY(tags.m_genre.isEmpty());
    QCOMPARE(tags.m_coverLength, 0);
    QStringList keys;
    for (const Call& call : callsTo("Recognizer_GetTag"))
        keys << QString::fromStdString(call.args.at(1));
    // All 17 keys are asked, even though most of them answer empty.
    QCOMPARE(keys.join(' '), QString("\"title\" \"artist\" \"album\" \"album_artist\" \"comment\" \"composer\" "
                                     "\"copyright\" \"date\" \"disc\" \"dvd_clip\" \"dvd_size\" \"genre\" "
                                     "\"grouping\" \"lyrics\" \"track\" \"year\" \"cover_image\""));
}

void tst_RNAudioRecognizer::releaseAndDestruction()
{
    {
        RNAudioRecognizer recognizer;
        recognizer.CreateAudioRecognizer(RNRecognizerAudioFormat{1, 44100, 2, 0});
        reset();
        // Because of the reset just before release, callLog holds only what release does: stop,
        // reset, and the release of the track.
        recognizer.ReleaseAudioRecognizer();
        QCOMPARE(callLog(), (QStringList{"Recognizer_Stop(ptr)", "Recognizer_Reset(ptr)", "Track_Release(ptr)"}));
        // Resetting again leaves only the destructor's calls: stop and reset once more, then the
        // recognizer's own release, with no second track release.
        reset();
    }
    QCOMPARE(callLog(), (QStringList{"Recognizer_Stop(ptr)", "Recognizer_Reset(ptr)", "Recognizer_Release(ptr)"}));
}

void tst_RNAudioRecognizer::bitDepths_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bits");
    // Formats 0 to 4 map to 8, 16, 32, 32 and 64 bits, and 7 and -1 give 0.
    const int expected[] = {8, 16, 32, 32, 64, 0, 0};
    const int formats[] = {0, 1, 2, 3, 4, 7, -1};
    for (int i = 0; i < 7; ++i)
        QTest::addRow("format %d", formats[i]) << formats[i] << expected[i];
}

void tst_RNAudioRecognizer::bitDepths()
{
    QFETCH(int, format);
    QFETCH(int, bits);
    QCOMPARE(RNAudioRecognizer::getBitDepth(format), bits);
}

QTEST_GUILESS_MAIN(tst_RNAudioRecognizer)
#include "tst_RNAudioRecognizer.moc"
