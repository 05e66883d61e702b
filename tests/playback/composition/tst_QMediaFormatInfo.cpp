// The canvas tracks' configuration and refills, call by call on the recording double.

#include "CallLog.h"
#include "media/player/QMediaFormatInfo.h"

#include <QtTest>

namespace {

// Returns the address of a function-local static int, so each call gives the same non-null handle;
// the double logs it as "ptr" rather than with a number.
CodecTrack fakeTrack()
{
    static int track;
    return reinterpret_cast<CodecTrack>(&track);
}

// Collects argument `index` of every recorded call to `name`, in call order, as text.
QStringList argumentsOf(const char* name, int index)
{
    QStringList values;
    for (const codrava_double::Call& call : codrava_double::callsTo(name))
        values << QString::fromStdString(call.args.at(size_t(index)));
    return values;
}

// The time each frame was stamped with before it was pushed, one entry per MediaFrame_SetTime
// call.
QStringList framesPushedAt()
{
    return argumentsOf("MediaFrame_SetTime", 1);
}

} // namespace

class tst_QMediaFormatInfo : public QObject
{
    Q_OBJECT

private slots:
    // Clears the double's log before each test, so every test reads only its own calls and frame
    // handles start again at MediaFrame#1.
    void init() { codrava_double::reset(); }
    void defaultsAndComparison();
    void seeksAlignToFrames_data();
    void seeksAlignToFrames();
    void videoCanvasPlanes_data();
    void videoCanvasPlanes();
    void unsupportedPixelFormatPushesNothing();
    void initConfiguresTracks();
    void nullTrackIsIgnored();
};

void tst_QMediaFormatInfo::defaultsAndComparison()
{
    // A default-built info is the 1280x720, 25/1, opaque-black canvas the other tests start from.
    const QMediaFormatInfo info;
    QCOMPARE(info.mBackColor, QColor(0, 0, 0, 255));
    // 0x4D524656 is 1297237590 in decimal, the value the initConfiguresTracks log shows for the
    // video track; the audio tag 0x4D524641 is 1297237569.
    QCOMPARE(info.mVcodecTag, 0x4D524656u);
    QCOMPARE(info.mAcodecTag, 0x4D524641u);
    QCOMPARE(QSize(info.mVwidth, info.mVheight), QSize(1280, 720));
    // At 25/1 one frame lasts 1000000 / 25 = 40000.
    QCOMPARE(info.frameDuration(), qint64(40000));

    QMediaFormatInfo other = info;
    other.mReserved1 = 7;
    other.mReserved2 = 8;
    other.mAcodecTag = 1;
    // The two reserved fields and the audio codec tag are left out of the comparison, so changing
    // them still compares equal.
    QVERIFY(!(other != info));
    other.mBackColor = Qt::white;
    QVERIFY(other != info);
    other = info;
    other.mFrameRateDen = 2;
    QVERIFY(other != info);

    // Denominators above 4294 overflowed 32 bits; the duration is the same as at 25/1.
    other = info;
    // 125000/5000 reduces to 25/1, so the duration must stay 40000.
    other.mFrameRateNum = 125000;
    other.mFrameRateDen = 5000;
    QCOMPARE(other.frameDuration(), qint64(40000));
}

void tst_QMediaFormatInfo::seeksAlignToFrames_data()
{
    QTest::addColumn<quint32>("num");
    QTest::addColumn<quint32>("den");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("audio");
    // At 25/1 a frame is 40000, so the start 1234567 floors to frame 30, 1200000; the end 5000000
    // is frame 125 and extending gives 5040000 for video and 5080000 for audio, one frame more.
    QTest::newRow("25/1 extended") << 25u << 1u << qint64(1234567) << qint64(5000000) << true
                                   << QStringList{"1200000", "5040000"} << QStringList{"1200000", "5080000"};
    // Without extending, video stops one frame before the end (4960000) and audio ends on it
    // (5000000).
    QTest::newRow("25/1 to the end") << 25u << 1u << qint64(1234567) << qint64(5000000) << false
                                     << QStringList{"1200000", "4960000"} << QStringList{"1200000", "5000000"};
    // An empty range still gives audio a second time one frame after the start, 40000, while video
    // gets 0 twice.
    QTest::newRow("empty range") << 25u << 1u << qint64(0) << qint64(0) << false << QStringList{"0", "0"}
                                 << QStringList{"0", "40000"};
    // A frame at 30000/1001 lasts 33366.67, so 1234567 floors to 37 frames, 1234566; 5000000 is
    // 149.85 frames and the next boundary, 150 frames, is 5005000; audio's extra frame gives 151
    // frames, 5038366.
    QTest::newRow("30000/1001") << 30000u << 1001u << qint64(1234567) << qint64(5000000) << true
                                << QStringList{"1234566", "5005000"} << QStringList{"1234566", "5038366"};
    // Dividing both terms by 3 gives 30000/1001, and the expected times are the same.
    QTest::newRow("90000/3003 as 30000/1001") << 90000u << 3003u << qint64(1234567) << qint64(5000000) << true
                                              << QStringList{"1234566", "5005000"} << QStringList{"1234566", "5038366"};
    QTest::newRow("125000/5000 as 25/1") << 125000u << 5000u << qint64(1234567) << qint64(5000000) << true
                                         << QStringList{"1200000", "5040000"} << QStringList{"1200000", "5080000"};
    // With no frame rate the times pass through unaligned.
    QTest::newRow("no frame rate") << 0u << 1u << qint64(1234567) << qint64(5000000) << true
                                   << QStringList{"1234567", "5000000"} << QStringList{"1234567", "5000000"};
}

void tst_QMediaFormatInfo::seeksAlignToFrames()
{
    QFETCH(quint32, num);
    QFETCH(quint32, den);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(bool, extend);
    QFETCH(QStringList, video);
    QFETCH(QStringList, audio);
    QMediaFormatInfo info;
    info.mFrameRateNum = num;
    info.mFrameRateDen = den;

    QMediaFormatInfo::seekVideoTrack(fakeTrack(), info, start, end, extend);
    QCOMPARE(framesPushedAt(), video);
    // Three pushes: the two timed frames and, as the audio log below shows, a final empty frame.
    QCOMPARE(codrava_double::callsTo("Track_PushFrame").size(), size_t(3));
    // The audio seek is checked from a clean log so its frame is MediaFrame#1 again.
    codrava_double::reset();
    QMediaFormatInfo::seekAudioTrack(fakeTrack(), info, start, end, extend);
    QCOMPARE(framesPushedAt(), audio);
    QCOMPARE(CallLog::textsFrom(), (QStringList{
        "Track_Flush(ptr)", "MediaFrame_Create()", "MediaFrame_SetSampleRate(MediaFrame#1, 44100)",
        "MediaFrame_SetChannels(MediaFrame#1, 2)", "MediaFrame_SetSampleFormat(MediaFrame#1, 2)",
        "MediaFrame_SetSamples(MediaFrame#1, ptr, 1)", "MediaFrame_SetTime(MediaFrame#1, " + audio[0] + ")",
        "Track_PushFrame(ptr, MediaFrame#1)", "MediaFrame_SetTime(MediaFrame#1, " + audio[1] + ")",
        "Track_PushFrame(ptr, MediaFrame#1)", "MediaFrame_SetSamples(MediaFrame#1, null, 0)",
        "Track_PushFrame(ptr, MediaFrame#1)", "MediaFrame_Release(MediaFrame#1)"}));
}

void tst_QMediaFormatInfo::videoCanvasPlanes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colorSpace");
    QTest::addColumn<QStringList>("lineSizes");
    // An odd 1281 width is rounded up to 1282 for the first plane and halved to 641 for the other
    // two.
    QTest::newRow("odd canvas") << 0 << QSize(1281, 721) << 1 << QStringList{"1282", "641", "641"};
    // Heights of 576 and 577 are given different colour-space values, 5 and 1.
    QTest::newRow("height 576") << 0 << QSize(720, 576) << 5 << QStringList{"720", "360", "360"};
    QTest::newRow("height 577") << 0 << QSize(720, 577) << 1 << QStringList{"720", "360", "360"};
    // Format 35 adds a fourth plane as wide as the canvas.
    QTest::newRow("alpha plane") << 35 << QSize(640, 360) << 5 << QStringList{"640", "320", "320", "640"};
    // Format 30 has one plane of 4 bytes per pixel on the rounded-up width: 1282 * 4 = 5128; it
    // sets no colour space.
    QTest::newRow("BGRA") << 30 << QSize(1281, 720) << -1 << QStringList{"5128"};
}

void tst_QMediaFormatInfo::videoCanvasPlanes()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, colorSpace);
    QFETCH(QStringList, lineSizes);
    QMediaFormatInfo info;
    info.mVframeFormat = format;
    info.mVwidth = size.width();
    info.mVheight = size.height();
    info.mBackColor = QColor(10, 20, 30, 200);

    // Each row seeks 0 to 1 s with the extend flag so the plane layout is filled once.
    QMediaFormatInfo::seekVideoTrack(fakeTrack(), info, 0, 1000000, true);

    // Plane calls whose data argument is "null" are left out, so only filled planes are counted.
    QStringList lines;
    for (const codrava_double::Call& call : codrava_double::callsTo("MediaFrame_SetPlane"))
        if (call.args[2] != "null")
            lines << QString::fromStdString(call.args[3]);
    QCOMPARE(lines, lineSizes);
    QCOMPARE(argumentsOf("MediaFrame_SetSize", 1), QStringList{QString::number(size.width())});
    QCOMPARE(argumentsOf("MediaFrame_SetSize", 2), QStringList{QString::number(size.height())});
    const QStringList spaces = argumentsOf("MediaFrame_SetColorSpace", 1);
    // A row's -1 means no MediaFrame_SetColorSpace call at all.
    QCOMPARE(spaces, colorSpace < 0 ? QStringList{} : QStringList{QString::number(colorSpace)});
    if (colorSpace > 0)
        QCOMPARE(argumentsOf("Color_FromRgba", 1), QStringList{QString::number(colorSpace)});
    // The background colour goes through Color_FromRgba once whenever a colour space is set, and
    // never otherwise.
    QCOMPARE(argumentsOf("Color_FromRgba", 1).size(), colorSpace < 0 ? 0 : 1);
    QCOMPARE(codrava_double::callsTo("Track_PushFrame").size(), size_t(3));
}

void tst_QMediaFormatInfo::unsupportedPixelFormatPushesNothing()
{
    QMediaFormatInfo info;
    // Format 8 is not one of those the canvas fills.
    info.mVframeFormat = 8;
    QTest::ignoreMessage(QtDebugMsg, "info.mVframeFormat is no support");
    QMediaFormatInfo::seekVideoTrack(fakeTrack(), info, 0, 1000000, true);
    // The track is still flushed and the created frame still released, but nothing is pushed.
    QCOMPARE(codrava_double::callsTo("Track_Flush").size(), size_t(1));
    QCOMPARE(codrava_double::callsTo("Track_PushFrame").size(), size_t(0));
    QCOMPARE(codrava_double::callsTo("MediaFrame_Release").size(), size_t(1));
}

void tst_QMediaFormatInfo::initConfiguresTracks()
{
    const QMediaFormatInfo info;
    QMediaFormatInfo::InitVideoTrack(fakeTrack(), info, 1);
    // A duration of -1 produces no Track_SetDuration call, which is why the audio part of the log
    // below has none.
    QMediaFormatInfo::InitAudioTrack(fakeTrack(), info, -1);
    QCOMPARE(CallLog::textsFrom(), (QStringList{
        "Track_SetCodecTag(ptr, 1297237590)", "Track_SetVideoSize(ptr, 1280, 720)", "Track_SetFormat(ptr, 0)",
        "Track_Enable(ptr, 1)", "Track_SetDuration(ptr, 1)", "Track_SetCodecTag(ptr, 1297237569)",
        "Track_SetSampleRate(ptr, 44100)", "Track_SetChannels(ptr, 2)", "Track_SetFormat(ptr, 2)",
        "Track_Enable(ptr, 1)"}));
}

void tst_QMediaFormatInfo::nullTrackIsIgnored()
{
    const QMediaFormatInfo info;
    QMediaFormatInfo::InitVideoTrack(nullptr, info, 1);
    QMediaFormatInfo::InitAudioTrack(nullptr, info, 1);
    QMediaFormatInfo::seekVideoTrack(nullptr, info, 0, 1, true);
    QMediaFormatInfo::seekAudioTrack(nullptr, info, 0, 1, true);
    // A null track makes no call to the double at all, not even a flush.
    QVERIFY(codrava_double::calls().empty());
}

// Runs without a GUI application, as the tests touch no widgets.
QTEST_GUILESS_MAIN(tst_QMediaFormatInfo)
#include "tst_QMediaFormatInfo.moc"
