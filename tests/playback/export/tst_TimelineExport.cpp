// Real exports of a timeline through the codec library: the play manager mirrors the
// timeline into a composition, the export thread writes it, and ffprobe and ffmpeg's own
// filter graphs say what came out.

#include "ConverterReports.h"
#include "TimelineFixture.h"
#include "codec/CodecChecks.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/effects/QKeyframingMotions.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/export/QTLConverterManager.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Timeline, player and converter times are counted in units of kSecond. Frame n at 25 fps starts
// at n * kSecond / 25, so frame 12 starts at 480000.
constexpr qint64 kSecond = 1000000;
// This offset is added to AV_CODEC_ID_FFV1 to form the video codec value that the FFV1 exports
// hand the converter. The three values below go into the output parameters unchanged.
constexpr int kPrivateIds = 0x7F000000;
constexpr int kH264 = 28;
constexpr int kAac = 86018;
constexpr int kPcm16 = 65536;

// A timeline mirrored into a composition player of the codec library, blocks made from values
// as the host makes them.
struct Scene
{
    // Members are built in declaration order. The fixture and its widget therefore exist before
    // the player is handed timeline.widget(), and the delegate exists before the constructor
    // attaches it.
    TimelineFixture timeline{false, false};
    QTrackMediaDelegate delegate;
    QTLPlayManager player{timeline.widget()};

    // Sets the composition's canvas size by reading the player's format, changing only width and
    // height, and writing it back. It then switches the player to composition play.
    Scene(int width, int height)
    {
        player.setMediaDelegate(&delegate);
        QMediaFormatInfo format = player.getMediaFormatInfo();
        format.mVwidth = width;
        format.mVheight = height;
        player.setMediaFormatInfo(format);
        player.setPlayType(QTLPlayManager::CompositionPlay, false);
    }
    QTrackManager* tracks() { return timeline.manager(); }
    // Builds a block the way the host does. creatAddBlockChunk takes the duration before the
    // start, the value rides on the block as a variant, and the delegate builds the block's
    // settings from it. The watermark and sound flags are then copied onto the block, and only
    // after that does refreshBlockData mirror the finished block into the composition.
    QMediaBlockChunk* add(QTrackItemChunk* track, qint64 start, qint64 duration, blockMediaType type,
                          const QBaseMediaInfo& value)
    {
        QMediaBlockChunk* block = tracks()->creatAddBlockChunk(track, duration, start, type, 0, 0);
        block->setVariant(QVariant::fromValue(value));
        delegate.addMediaSettings(block);
        block->setWatermarkEnable(value.mBWatermarkEnable);
        block->setAudioBgEnable(value.mBAudioBgEnable);
        player.refreshBlockData(block);
        return block;
    }
    // Describes an export of everything the timeline holds, read through the same delegate and
    // track manager the player uses. The output format starts from the player's canvas, and each
    // test then sets its own output values through mOutput.
    QTLConverterInfo job(const QString& output, const QString& format)
    {
        QTLConverterInfo info;
        info.mOutputPath = output;
        info.mFormatName = format;
        info.mMediaDelegate = &delegate;
        info.mTrackManager = tracks();
        info.mPresetDelegate = player.presetMediaDelegate();
        info.mFormat = player.getMediaFormatInfo();
        return info;
    }
};

// A picture layer with its left-top corner at (x, y), w by h, in fractions of the frame.
QBaseMediaInfo picture(int mediaType, const QString& file, double x, double y, double w, double h, bool sound)
{
    // The position and size land in the image watermark record as canvas fractions. On a 320 x 240
    // canvas, x = 0.375 and w = 0.25 give an 80 px wide picture whose left edge is at 120 px.
    QBaseMediaInfo value;
    value.mMediaType = mediaType;
    value.mFilePath = file.toUtf8();
    value.mBWatermarkEnable = true;
    value.mBAudioBgEnable = sound;
    QImageWatermarkInfo image;
    image.filePath = file;
    image.xpos = x;
    image.ypos = y;
    image.width = w;
    image.height = h;
    value.setImageWatermarkInfo(image, false);
    return value;
}

QBaseMediaInfo sound(const QString& file)
{
    // Sets no watermark record, only the file and mBAudioBgEnable, which Scene::add copies onto
    // the block.
    QBaseMediaInfo value;
    value.mMediaType = 2;
    value.mFilePath = file.toUtf8();
    value.mBAudioBgEnable = true;
    return value;
}

QBaseMediaInfo text(const QByteArray& words)
{
    // Builds a text layer at the record's default position with text size 40. Callers can read the
    // record back, change it and store it again, as the turned text does.
    QBaseMediaInfo value;
    value.mMediaType = 4;
    value.mBWatermarkEnable = true;
    QTextWatermarkInfo record;
    record.text = words;
    record.text_size = 40;
    value.setTextWatermarkInfo(record, false);
    return value;
}

bool runExport(QTLConverterManager& manager, ConverterReports& reports, const QTLConverterInfo& job)
{
    // Succeeds only when startConvert accepts the job and, within 240 s, the manager has stopped
    // running and the reports have seen the end. A refused job returns false at once without
    // waiting.
    return manager.startConvert(job)
           && QTest::qWaitFor([&] { return !manager.isRunning() && reports.ended(); }, 240000);
}

// The lowest PSNR (dB) of two videos' frames at the given numbers (the first is 1); -1 when it
// could not run.
double lowestPsnr(const QString& ours, const QString& reference, const QList<int>& frames, const QString& stats)
{
    // Both inputs are converted to yuv420p inside the graph, so the comparison does not depend on
    // the pixel formats the two files were written in. lowestAt keeps the minimum over the listed
    // frames.
    return CodecChecks::lowestAt(
        CodecChecks::framePsnr({"-i", ours, "-i", reference}, "[0:v]format=yuv420p[ours];[1:v]format=yuv420p[ref]", stats),
        frames);
}

// The composition player's pictures as the preview gets them, luma only.
struct PreviewFrames
{
    // The mutex guards y, time and count, which the frame callback writes and the test reads.
    QMutex mutex;
    QByteArray y;
    // Stays -1 until a first picture arrives, so no requested time can match before then.
    int64_t time = -1;
    int count = 0;

    // Copies the luma plane row by row because a plane's line size can exceed its width; only w
    // bytes of each row are kept. It then records the picture's time and counts the picture.
    static void take(void* context, void* frame)
    {
        auto* self = static_cast<PreviewFrames*>(context);
        auto* f = static_cast<CodecFrame>(frame);
        QMutexLocker lock(&self->mutex);
        const int w = MediaFrame_GetWidth(f), h = MediaFrame_GetHeight(f);
        self->y = QByteArray(w * h, 0);
        for (int r = 0; r < h; ++r)
            std::memcpy(self->y.data() + r * w, MediaFrame_GetPlaneData(f, 0) + r * MediaFrame_GetLineSize(f, 0),
                        size_t(w));
        self->time = MediaFrame_GetTime(f);
        ++self->count;
    }
    // Seeks and waits for the picture of that time.
    bool showAt(CodecPlayer player, int64_t time)
    {
        // The count is read before seeking, so a picture delivered before the seek cannot end the
        // wait. The wait ends only on a later picture whose time equals the requested one, and
        // fails after 20 s.
        int before;
        {
            QMutexLocker lock(&mutex);
            before = count;
        }
        Player_Seek(player, time);
        return QTest::qWaitFor([&] {
            QMutexLocker lock(&mutex);
            return count > before && this->time == time;
        }, 20000);
    }
    // Returns a copy taken under the lock, so a picture arriving later does not change what the
    // caller holds.
    QByteArray luma()
    {
        QMutexLocker lock(&mutex);
        return y;
    }
};

// The luma plane of one frame (the first is 0) of a video, decoded by ffmpeg.
QByteArray lumaOf(const QString& file, int frame, int width, int height)
{
    QProcess p;
    // The select filter keeps only frame N. Its comma is escaped for the filter parser.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-vf",
                       QString("select=eq(n\\,%1)").arg(frame), "-frames:v", "1", "-pix_fmt", "yuv420p", "-f",
                       "rawvideo", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray out = p.readAllStandardOutput();
    // One raw yuv420p frame is the luma plane plus two quarter-size chroma planes: 320 x 240 gives
    // 115200 bytes, of which the first 76800 are luma. Any other size gives an empty result.
    return out.size() == width * height * 3 / 2 ? out.left(width * height) : QByteArray();
}

double lumaPsnr(const QByteArray& a, const QByteArray& b)
{
    // An empty or mismatched pair gives -1, which fails every threshold the tests use. Identical
    // planes give 1000 in place of infinity.
    if (a.isEmpty() || a.size() != b.size())
        return -1;
    double sum = 0;
    for (int i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        sum += d * d;
    }
    const double mse = sum / a.size();
    // For example, a mean squared error of 6.5 gives 10 * log10(65025 / 6.5) ≈ 40 dB, the preview
    // threshold.
    return mse == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Interleaved samples of a 16-bit WAV as fractions of full scale.
QVector<double> wavSamples(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    // The first "data" bytes mark the sample chunk, and skipping 8 steps over that tag and its
    // 4-byte size. Without the tag the loop starts at the end and the result is empty.
    const int at = b.indexOf("data");
    QVector<double> out;
    // The i + 1 test drops a trailing odd byte.
    for (int i = at < 0 ? b.size() : at + 8; i + 1 < b.size(); i += 2) {
        int16_t v;
        // Samples are read in host byte order.
        std::memcpy(&v, b.constData() + i, 2);
        // Division by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
        out.append(v / 32768.0);
    }
    return out;
}

// The export's tool item filled anew from its layer's record in place of the copy of the layer.
struct ToolItem
{
    // The struct's address travels through the job's 64-bit hook value, so it must outlive the
    // export. index names the output item to refill.
    QTLConverterManager* manager;
    QBaseMediaSettings* settings;
    int index;

    // Runs as the job's parameter hook, casting the value back to the ToolItem. With index 1, the
    // counts 1 then 2 leave item 0 as it was and an empty item 1. That empty item is selected, so
    // setImageWatermarkConfig writes the layer's image watermark record and settings into it.
    static void refill(CodecOutputParams param, quint64 value)
    {
        const auto* item = reinterpret_cast<const ToolItem*>(value);
        // Fewer items drop the last ones: the copied item goes and an empty one takes its place.
        ParamWatermark_SetCount(param, item->index);
        ParamWatermark_SetCount(param, item->index + 1);
        ParamWatermark_SelectIndex(param, item->index);
        item->manager->setImageWatermarkConfig(param, item->settings->imageWatermarkInfo(false), item->settings);
    }
};

} // namespace

// addColumn and QFETCH need this registration for the data table to carry QImageWatermarkInfo
// rows.
Q_DECLARE_METATYPE(QImageWatermarkInfo)

class tst_TimelineExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mp4KeepsThePlayDurationRateAndSize();
    void framesMatchPreviewAndGraphsSoundMatchGraph();
    void fixedFileKeepsRangeTurnCropChaptersAndTags();
    void userStopEndsTheRun();
    void slotsAfterAFinishedExportTouchNothing();
    void toolItemFilledFromItsRecordAsThePreview_data();
    void toolItemFilledFromItsRecordAsThePreview();

private:
    MediaFixture m_media;
    QString m_video;   // 320 x 240 testsrc2 at 25 fps, 4 s
    QString m_picture; // 160 x 120 PNG
    QString m_tone;    // 440 Hz stereo, 3 s
    QString m_source;  // 320 x 240 at 25 fps with a tone, 10 s
};

void tst_TimelineExport::initTestCase()
{
    TimelineFixture::beforeConstruction();
    QVERIFY(m_media.isValid());
    // Each test decodes or compares through the command-line tools, so without them the whole case
    // is skipped rather than failed.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
        QSKIP("ffmpeg and ffprobe are not installed");
    // Lossless FFV1 keeps the generated pictures exact, so differences measured later come from
    // the export rather than the source.
    m_video = m_media.make("video.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-c:v", "ffv1"});
    m_picture = m_media.make("picture.png", {"-f", "lavfi", "-i", "testsrc2=s=160x120:d=1", "-frames:v", "1"});
    m_tone = m_media.make("tone.wav", {"-f", "lavfi", "-i",
                                       "aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=3"});
    // Two lavfi inputs muxed into one file put a picture and a 16-bit tone together for the
    // fixed-file export.
    m_source = m_media.make("source.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=10", "-f", "lavfi", "-i",
                                           "sine=f=440:r=44100:d=10", "-c:v", "ffv1", "-c:a", "pcm_s16le"});
    QVERIFY(!m_video.isEmpty() && !m_picture.isEmpty() && !m_tone.isEmpty() && !m_source.isEmpty());
}

void tst_TimelineExport::mp4KeepsThePlayDurationRateAndSize()
{
    // The 640 x 360 canvas differs from the 320 x 240 source. The sound block ends at 3 s while
    // the video runs to 4 s.
    Scene scene(640, 360);
    scene.add(scene.timeline.track(0), 0, 4 * kSecond, BlockMediaVideo, picture(1, m_video, 0, 0, 1, 1, false));
    scene.add(scene.timeline.track(1), 1 * kSecond, 2 * kSecond, BlockMediaPhoto,
              picture(3, m_picture, 0.5, 0.5, 0.25, 0.25, false));
    scene.add(scene.timeline.track(1), 3 * kSecond, 1 * kSecond, BlockMediaText, text("Export"));
    // The sound goes on a newly added track, apart from picture tracks 0 and 1.
    QTrackItemChunk* soundTrack = scene.timeline.widget()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    scene.add(soundTrack, 0, 3 * kSecond, BlockMediaAudio, sound(m_tone));
    const qint64 playDuration = scene.tracks()->getPlayDuration();
    QCOMPARE(playDuration, 4 * kSecond);

    QTLConverterManager manager;
    ConverterReports reports(manager);
    QTLConverterInfo job = scene.job(m_media.path("timeline.mp4"), "mp4");
    QTLConverterOutputParam& out = job.mOutput;
    out.mVideoCodec = kH264;
    out.mWidth = 640;
    out.mHeight = 360;
    out.mFrameRateNum = 25;
    out.mFrameRateDen = 1;
    out.mVideoBitrate = 1000000;
    out.mAudioCodec = kAac;
    out.mSampleRate = 44100;
    out.mChannels = 2;
    out.mAudioBitrate = 128000;
    QVERIFY(runExport(manager, reports, job));
    // A completed run reports state 3 then 2; a stopped run ends in 1 instead.
    QCOMPARE(reports.states, (QList<int>{3, 2}));
    QVERIFY(!reports.progress.isEmpty());
    // Progress is on a 0 to 1000000 scale, ends at 1000000, and each report must be strictly above
    // the one before.
    QCOMPARE(reports.progress.last(), 1000000);
    for (int i = 1; i < reports.progress.size(); ++i)
        QVERIFY(reports.progress[i] > reports.progress[i - 1]);

    const QJsonObject probe = MediaFixture::probe(job.mOutputPath);
    const QJsonObject video = MediaFixture::firstStream(probe, "video");
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QCOMPARE(video["codec_name"].toString(), QString("h264"));
    QCOMPARE(audio["codec_name"].toString(), QString("aac"));
    QCOMPARE(video["width"].toInt(), 640);
    QCOMPARE(video["height"].toInt(), 360);
    QCOMPARE(video["r_frame_rate"].toString(), QString("25/1"));
    // 0.04 s is one frame at 25 fps. The 1e-9 absorbs rounding in the probed decimal string.
    const double duration = video["duration"].toString().toDouble();
    // Within one frame of the play duration.
    QVERIFY2(std::fabs(duration - 4.0) <= 0.04 + 1e-9, qPrintable(QString::number(duration)));
}

void tst_TimelineExport::framesMatchPreviewAndGraphsSoundMatchGraph()
{
    // The video, at half size, covers 160 x 120 at (0, 0). The picture covers 80 x 60 at (120,
    // 90), which is 0.375 of 320 and of 240.
    Scene scene(320, 240);
    // The video in the top left quarter.
    scene.add(scene.timeline.track(0), 0, 4 * kSecond, BlockMediaVideo, picture(1, m_video, 0, 0, 0.5, 0.5, false));
    // The picture, on the track above, starts over the video's bottom right corner and slides
    // 100 px to the right over its 2 s, 2 px a frame.
    QMediaBlockChunk* moving = scene.add(scene.timeline.track(1), 1 * kSecond, 2 * kSecond, BlockMediaPhoto,
                                         picture(3, m_picture, 0.375, 0.375, 0.25, 0.25, false));
    QBaseMediaSettings* settings = scene.delegate.findSettingsForChunk(moving);
    QVERIFY(settings && settings->watermarkMotionMgr());
    // from stays at time 0 with no offset. to, 2 s later, moves the picture by 0.3125 of 320 px,
    // i.e. 100 px or 50 px a second, which the reference graph counts from t = 1 s.
    KeyframingVariable from, to;
    to.time = 2 * kSecond;
    to.info.offsetX = 0.3125;
    settings->watermarkMotionMgr()->keyframingMotions()->setKeyframeInfoVector({from, to});
    scene.player.setKeyframeEnable(moving, true);
    // A text turned by -90 degrees in the top right quarter from 3 s.
    QBaseMediaInfo turned = text("Turned");
    // The record is read back from the value, so only the angle and position change; the words and
    // size set by text() stay.
    QTextWatermarkInfo words;
    turned.getTextWatermarkInfo(words, false);
    words.text_angle = -90;
    words.xpos = 0.25;
    words.ypos = -0.25;
    turned.setTextWatermarkInfo(words, false);
    scene.add(scene.timeline.track(1), 3 * kSecond, 1 * kSecond, BlockMediaText, turned);
    QTrackItemChunk* soundTrack = scene.timeline.widget()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    // The tone is heard from 1 s to 4 s, matching the reference's 1000 ms delay.
    scene.add(soundTrack, 1 * kSecond, 3 * kSecond, BlockMediaAudio, sound(m_tone));

    QTLConverterManager manager;
    ConverterReports reports(manager);
    QTLConverterInfo job = scene.job(m_media.path("timeline.mkv"), "matroska");
    // FFV1 video and 16-bit PCM sound are lossless, so the comparisons below measure the
    // composition and not coding loss.
    job.mOutput.mVideoCodec = kPrivateIds + AV_CODEC_ID_FFV1;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    job.mOutput.mAudioCodec = kPcm16;
    job.mOutput.mSampleRate = 44100;
    job.mOutput.mChannels = 2;
    QVERIFY(runExport(manager, reports, job));
    QCOMPARE(reports.states, (QList<int>{3, 2}));

    // Near 0.5 s (the video alone), 1.5 s and 2.5 s (with the moving picture) and 3.5 s (with
    // the turned text).
    const QList<int> frames{12, 37, 62};
    // The preview's pictures at those times.
    PreviewFrames preview;
    // The preview is the same player that mirrors the timeline. The callback is attached only for
    // these checks and cleared after the loop.
    auto* player = static_cast<CodecPlayer>(scene.player.playObject());
    Player_SetFrameCallback(player, &PreviewFrames::take, &preview);
    // Frame 87 (3.48 s) is checked only against the preview, because the reference graph below
    // draws no text.
    for (int frame : frames + QList<int>{87}) {
        // frame * kSecond / 25 is the frame's start time; for example, frame 37 gives 1480000,
        // i.e. 1.48 s. lumaOf counts frames from 0, the same numbering.
        QVERIFY(preview.showAt(player, frame * kSecond / 25));
        const QByteArray exported = lumaOf(job.mOutputPath, frame, 320, 240);
        const double psnr = lumaPsnr(preview.luma(), exported);
        QVERIFY2(psnr >= 40, qPrintable(QString("frame %1: PSNR %2 dB against the preview").arg(frame).arg(psnr)));
        if (frame == 87) {
            // The text is drawn: light pixels over the black canvas in the top right quarter.
            int lit = 0;
            // The top right quarter is rows 0 to 119 and columns 160 to 319 of the 320 px luma
            // plane. More than 50 pixels above 100 show text was drawn there.
            for (int y = 0; y < 120; ++y)
                for (int x = 160; x < 320; ++x)
                    lit += uint8_t(exported[y * 320 + x]) > 100;
            QVERIFY2(lit > 50, qPrintable(QString("%1 light pixels").arg(lit)));
        }
    }
    Player_SetFrameCallback(player, nullptr, nullptr);

    // The same pictures from ffmpeg but the text: the video in the top left quarter of the black
    // canvas, the picture over it from 1 s to 3 s, moving as its keyframes move it.
    const QString reference = m_media.make("reference.mkv", {
        "-i", m_video, "-loop", "1", "-i", m_picture, "-filter_complex",
        "color=c=black:s=320x240:r=25:d=4,format=yuv420p[bg];[0:v]scale=160:120[v];[bg][v]overlay=0:0[b];"
        "[1:v]scale=80:60,format=rgba[p];"
        "[b][p]overlay=x='120+50*(t-1)':y=90:eval=frame:enable='between(t,1,2.999)':shortest=1,format=yuv420p",
        "-t", "4", "-c:v", "ffv1"});
    QVERIFY(!reference.isEmpty());
    // framePsnr numbers frames from 1, so export frames 12, 37 and 62 become 13, 38 and 63.
    QList<int> numbered;
    for (int frame : frames)
        numbered << frame + 1;
    const double psnr = lowestPsnr(job.mOutputPath, reference, numbered, m_media.path("psnr.log"));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB against the graph").arg(psnr)));

    // The tone from 1 s to 4 s over silence.
    const QString ours = m_media.make("ours.wav", {"-i", job.mOutputPath, "-vn", "-c:a", "pcm_s16le"});
    // Delaying both channels by 1000 ms, padding with silence and trimming to 4 s puts the 3 s
    // tone at 1 s to 4 s.
    const QString theirs = m_media.make("theirs.wav", {"-i", m_tone, "-filter_complex",
                                                       "adelay=1000|1000,apad,atrim=0:4", "-c:a", "pcm_s16le"});
    const QVector<double> a = wavSamples(ours), b = wavSamples(theirs);
    QVERIFY(!b.isEmpty());
    // The lengths may differ by up to 3528 samples, which is one 25 fps frame of interleaved
    // stereo at 44100 Hz (2 x 1764).
    QVERIFY2(std::abs(a.size() - b.size()) <= 2 * 44100 / 25, qPrintable(QString("%1 %2").arg(a.size()).arg(b.size())));
    const int n = std::min(a.size(), b.size());
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    // This is the mean squared sample difference in dB of full scale. The 1e-20 keeps log10 finite
    // when the signals are identical, giving -200. A limit of -50 means a mean square of at most
    // 1e-5.
    const double residual = 10 * std::log10(sum / n + 1e-20);
    QVERIFY2(residual <= -50, qPrintable(QString("residual %1 dBFS").arg(residual)));
}

void tst_TimelineExport::fixedFileKeepsRangeTurnCropChaptersAndTags()
{
    // The block below starts at 2 s and lasts 5 s (creatAddBlockChunk takes the duration first),
    // which the reference cuts with -ss 2 -t 5.
    Scene scene(320, 240);
    QTrackItemChunk* main = scene.timeline.track(0);
    main->setIsMainTrack(true);
    QBaseMediaInfo value;
    value.mMediaType = 6;
    value.mFilePath = m_source.toUtf8();
    QMainFilePlayInfo record;
    // Turning the cropped 160 x 240 region by 90 degrees gives the 240 x 160 output checked below.
    record.video.rotation = 90;
    // The right half of the picture.
    record.video.cropRect1[0] = 0.5;
    // The four values match crop=160:240:160:0 in the reference: start at half the width, top,
    // half the width, full height.
    record.video.cropRect1[1] = 0;
    record.video.cropRect1[2] = 0.5;
    record.video.cropRect1[3] = 1;
    record.streams.metadata.insert("title", "Cut");
    // Chapter times are in kSecond units, so the second chapter runs from 2 s to 3 s and is probed
    // at start_time 2.0.
    record.streams.chapters.append({0, 2 * kSecond, "First"});
    record.streams.chapters.append({2 * kSecond, 3 * kSecond, "Second"});
    value.setMainFilePlayInfo(record, false);
    QMediaBlockChunk* block = scene.tracks()->creatAddBlockChunk(main, 5 * kSecond, 2 * kSecond, BlockMediaVideo, 0, 0);
    block->setVariant(QVariant::fromValue(value));
    // Unlike Scene::add, this block only gets settings and is never passed to refreshBlockData.
    // The job names the source file itself through mSourcePath and mFixedFile.
    QVERIFY(scene.delegate.addMediaSettings(block));

    QTLConverterManager manager;
    ConverterReports reports(manager);
    QTLConverterInfo job = scene.job(m_media.path("fixed.mkv"), "matroska");
    job.mFixedFile = true;
    job.mSourcePath = m_source;
    job.mOutput.mVideoCodec = kPrivateIds + AV_CODEC_ID_FFV1;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    job.mOutput.mAudioCodec = kPcm16;
    QVERIFY(runExport(manager, reports, job));
    QCOMPARE(reports.states, (QList<int>{3, 2}));

    const QJsonObject probe = MediaFixture::probe(job.mOutputPath);
    const QJsonObject video = MediaFixture::firstStream(probe, "video");
    QCOMPARE(video["width"].toInt(), 240);
    QCOMPARE(video["height"].toInt(), 160);
    const double duration = MediaFixture::durationOf(job.mOutputPath);
    QVERIFY2(std::fabs(duration - 5.0) <= 0.04, qPrintable(QString::number(duration)));
    const QJsonArray chapters = probe["chapters"].toArray();
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters[1].toObject()["tags"].toObject()["title"].toString(), QString("Second"));
    QCOMPARE(chapters[1].toObject()["start_time"].toString().toDouble(), 2.0);
    QCOMPARE(probe["format"].toObject()["tags"].toObject()["title"].toString(), QString("Cut"));

    // The source from 2 s to 7 s, cropped to its right half and turned a quarter clockwise.
    const QString reference = m_media.make("fixed-ref.mkv", {"-ss", "2", "-t", "5", "-i", m_source, "-vf",
                                                             "crop=160:240:160:0,transpose=1", "-an", "-c:v", "ffv1"});
    // Frames 1, 50 and 120 sit at 0 s, 1.96 s and 4.76 s into the 5 s cut, i.e. (n - 1) / 25.
    const double psnr = lowestPsnr(job.mOutputPath, reference, {1, 50, 120}, m_media.path("fixed-psnr.log"));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_TimelineExport::userStopEndsTheRun()
{
    // A 60 s block at 1280 x 720 keeps the export running well past the first progress report.
    Scene scene(1280, 720);
    scene.add(scene.timeline.track(0), 0, 60 * kSecond, BlockMediaVideo, picture(1, m_video, 0.5, 0.5, 1, 1, false));
    QTLConverterManager manager;
    ConverterReports reports(manager);
    // Stopped as soon as the first progress shows the conversion under way.
    connect(&manager, &QTLConverterManager::emitConvertProgress, &manager, [&](int progress) {
        if (progress < 1000000 && manager.isRunning())
            manager.stopConvert();
    });
    QTLConverterInfo job = scene.job(m_media.path("stopped.mp4"), "mp4");
    job.mOutput.mVideoCodec = kH264;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    job.mOutput.mAudioCodec = kAac;
    QVERIFY(runExport(manager, reports, job));
    // A stopped run ends in state 1 where a completed run ends in 2. Yet the last progress is
    // still 1000000, and it follows at least one earlier report.
    QCOMPARE(reports.states, (QList<int>{3, 1}));
    QCOMPARE(reports.progress.last(), 1000000);
    QVERIFY(reports.progress.size() >= 2);
    QVERIFY(!manager.getIsPaused());
}

// The converter of a finished export is gone: pausing, continuing and stopping afterwards reach
// no converter (the sanitizer build sees any touch of the released one), and the next export
// writes its file as the first did.
void tst_TimelineExport::slotsAfterAFinishedExportTouchNothing()
{
    Scene scene(320, 240);
    scene.add(scene.timeline.track(0), 0, 1 * kSecond, BlockMediaVideo, picture(1, m_video, 0, 0, 1, 1, false));
    QTLConverterManager manager;
    ConverterReports reports(manager);
    QTLConverterInfo job = scene.job(m_media.path("first.mkv"), "matroska");
    job.mOutput.mVideoCodec = kPrivateIds + AV_CODEC_ID_FFV1;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    QVERIFY(runExport(manager, reports, job));
    QCOMPARE(reports.states, (QList<int>{3, 2}));

    // With the converter gone, pause and continue leave the paused flag false. Stop appends states
    // 6 and 3 and leaves the manager idle.
    manager.pauseConvert();
    QVERIFY(!manager.getIsPaused());
    manager.continueConvert();
    QVERIFY(!manager.getIsPaused());
    manager.stopConvert();
    QVERIFY(!manager.isRunning());
    QCOMPARE(reports.states, (QList<int>{3, 2, 6, 3}));

    // The states are cleared so the second run's list is compared on its own.
    reports.states.clear();
    job.mOutputPath = m_media.path("second.mkv");
    QVERIFY(runExport(manager, reports, job));
    QCOMPARE(reports.states, (QList<int>{3, 2}));
    // Both files must last 1 s within one frame, so the calls between the runs left the second
    // export unaffected.
    for (const QString& file : {m_media.path("first.mkv"), job.mOutputPath}) {
        const double duration = MediaFixture::durationOf(file);
        QVERIFY2(std::fabs(duration - 1.0) <= 0.04, qPrintable(QString("%1: %2 s").arg(file).arg(duration)));
    }
}

void tst_TimelineExport::toolItemFilledFromItsRecordAsThePreview_data()
{
    // type goes into mAreaEffectType and record into the layer's image watermark record.
    QTest::addColumn<int>("type");
    QTest::addColumn<QImageWatermarkInfo>("record");
    // A region over the middle of the frame, changing nothing as it is.
    QImageWatermarkInfo plain;
    plain.xpos = plain.ypos = 0.25;
    plain.width = plain.height = 0.5;
    QImageWatermarkInfo chain = plain;
    // Mosaic and brightness are combined in one record.
    chain.mosaic = 16;
    chain.brightness = 200;
    QTest::newRow("mosaic over a brightened area") << 0 << chain;
    QImageWatermarkInfo strength = plain;
    // On 320 x 240 this region spans -64 to 128 px across and 120 to 264 px down, so it is clipped
    // on the left and at the bottom.
    strength.xpos = -0.2;
    strength.ypos = 0.5;
    strength.width = strength.height = 0.6;
    strength.contrast = 0;
    strength.param_strength = 50;
    QTest::newRow("contrast at half strength, clipped") << 8 << strength;
    QImageWatermarkInfo magnifier = plain;
    // The plain region, with overlay scale 200 on both axes.
    magnifier.overlayScaleW = magnifier.overlayScaleH = 200;
    QTest::newRow("magnifier") << 0 << magnifier;
}

// A tool layer over a video: its output item, filled from the layer's record rather than copied
// from the layer, changes the exported frames as the preview shows them.
void tst_TimelineExport::toolItemFilledFromItsRecordAsThePreview()
{
    QFETCH(int, type);
    QFETCH(QImageWatermarkInfo, record);
    Scene scene(320, 240);
    scene.add(scene.timeline.track(0), 0, 2 * kSecond, BlockMediaVideo, picture(1, m_video, 0, 0, 1, 1, false));
    QBaseMediaInfo value;
    // The settings built for this value must carry the ToolLayer flag, which is checked below.
    value.mMediaType = 13;
    value.mAreaEffectType = type;
    value.mBWatermarkEnable = true;
    value.setImageWatermarkInfo(record, false);
    QMediaBlockChunk* tool = scene.add(scene.timeline.track(1), 0, 2 * kSecond, BlockMediaPhoto, value);
    QBaseMediaSettings* settings = scene.delegate.findSettingsForChunk(tool);
    QVERIFY(settings && (settings->mediaSupperData() & QBaseMediaSettings::ToolLayer));

    QTLConverterManager manager;
    ConverterReports reports(manager);
    // Each run of non-word characters becomes one dash, so "contrast at half strength, clipped"
    // names the file tool-contrast-at-half-strength-clipped.mkv.
    const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
    QTLConverterInfo job = scene.job(m_media.path("tool-" + tag + ".mkv"), "matroska");
    job.mOutput.mVideoCodec = kPrivateIds + AV_CODEC_ID_FFV1;
    job.mOutput.mFrameRateNum = 25;
    job.mOutput.mFrameRateDen = 1;
    job.mOutput.mAudioCodec = kPcm16;
    // The item refills output item 1. It lives on the stack until after runExport, which waits for
    // the end of the run.
    ToolItem item{&manager, settings, 1};
    job.mParamHook = &ToolItem::refill;
    job.mHookValue = reinterpret_cast<quint64>(&item);
    QVERIFY(runExport(manager, reports, job));
    QCOMPARE(reports.states, (QList<int>{3, 2}));

    PreviewFrames preview;
    auto* player = static_cast<CodecPlayer>(scene.player.playObject());
    Player_SetFrameCallback(player, &PreviewFrames::take, &preview);
    // The guard clears the callback on every exit, including a failed QVERIFY that returns early.
    auto detach = qScopeGuard([player] { Player_SetFrameCallback(player, nullptr, nullptr); });
    for (int frame : {12, 37}) {
        QVERIFY(preview.showAt(player, frame * kSecond / 25));
        const QByteArray exported = lumaOf(job.mOutputPath, frame, 320, 240);
        const double psnr = lumaPsnr(preview.luma(), exported);
        QVERIFY2(psnr >= 40, qPrintable(QString("frame %1: PSNR %2 dB against the preview").arg(frame).arg(psnr)));
        // The effect shows: the frame is not the video's own.
        const double untouched = lumaPsnr(lumaOf(m_video, frame, 320, 240), exported);
        QVERIFY2(untouched < 35, qPrintable(QString("frame %1: PSNR %2 dB against the video").arg(frame).arg(untouched)));
    }
}

// QTEST_MAIN builds the application and runs the slots. The .moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_MAIN(tst_TimelineExport)
#include "tst_TimelineExport.moc"
