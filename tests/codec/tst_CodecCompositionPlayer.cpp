// Composition players of the codec library: frames handed to the frame callback at the
// composition's times, the canvas asked for through the seek callback, bracketed changes,
// and the mixed sound heard through a private sound server.
#include "platform/codec/Codrava.h"
#include "common/PrivateSoundServer.h"
#include "common/SoundMonitor.h"
#include "CodecChecks.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;

using namespace CodecChecks;

// The system's side of a canvas: the seek callback refills both tracks with the colour from
// the asked time to the end, as a play manager does.
struct Canvas {
    CodecTrack video = nullptr;
    CodecTrack audio = nullptr;
    int width, height;
    int64_t duration;
    std::vector<uint8_t> buffer;
    std::atomic<int> seeks{0};
    std::atomic<int64_t> lastSeek{-1};

    Canvas(int w, int h, int64_t length) : width(w), height(h), duration(length)
    {
        video = Track_Create(1);
        Track_SetVideoSize(video, w, h);
        Track_SetFormat(video, 0);
        audio = Track_Create(2);
        Track_SetSampleRate(audio, 48000);
        Track_SetChannels(audio, 2);
        Track_SetFormat(audio, 2);
        const CodecColor c = Color_FromRgba(0xFF000000u, 5, 0);
        const int L = w * h;
        buffer.assign(size_t(3 * L), 0);
        std::memset(buffer.data(), Color_GetY(c), size_t(L));
        std::memset(buffer.data() + L, Color_GetU(c), size_t(L / 2));
        Track_SetSeekCallback(video, &Canvas::refill, this);
        Track_EnableCallback(video, 1);
        Track_SetSeekCallback(audio, &Canvas::refill, this);
    }
    ~Canvas()
    {
        Track_Release(video);
        Track_Release(audio);
    }

    static int refill(void* context, int64_t time)
    {
        auto* c = static_cast<Canvas*>(context);
        ++c->seeks;
        c->lastSeek = time;
        const int L = c->width * c->height;
        Track_Flush(c->video);
        CodecFrame f = MediaFrame_Create();
        MediaFrame_SetSize(f, c->width, c->height);
        MediaFrame_SetPixelFormat(f, 0);
        MediaFrame_SetColorSpace(f, 5);
        MediaFrame_SetPlane(f, 0, c->buffer.data(), c->width);
        MediaFrame_SetPlane(f, 1, c->buffer.data() + L, c->width / 2);
        MediaFrame_SetPlane(f, 2, c->buffer.data() + L + L / 4, c->width / 2);
        for (int64_t t : {time, c->duration}) {
            MediaFrame_SetTime(f, t);
            Track_PushFrame(c->video, f);
        }
        MediaFrame_SetPlane(f, 0, nullptr, 0);
        Track_PushFrame(c->video, f);
        MediaFrame_Release(f);
        return 2;
    }
};

// What the frame callback saw last: time and a copy of the planes.
struct Frames {
    QMutex mutex;
    int count = 0;
    int64_t time = -1;
    int width = 0, height = 0;
    QByteArray y, u, v;
    std::function<void(const Frames&)> check;

    static void take(void* context, void* frame)
    {
        auto* self = static_cast<Frames*>(context);
        auto* f = static_cast<CodecFrame>(frame);
        QMutexLocker lock(&self->mutex);
        if (MediaFrame_GetPixelFormat(f) != 0)
            return;
        self->width = MediaFrame_GetWidth(f);
        self->height = MediaFrame_GetHeight(f);
        const int cw = (self->width + 1) / 2, ch = (self->height + 1) / 2;
        auto copy = [&](int plane, int w, int h) {
            QByteArray out(w * h, 0);
            for (int r = 0; r < h; ++r)
                std::memcpy(out.data() + r * w, MediaFrame_GetPlaneData(f, plane) + r * MediaFrame_GetLineSize(f, plane), size_t(w));
            return out;
        };
        self->y = copy(0, self->width, self->height);
        self->u = copy(1, cw, ch);
        self->v = copy(2, cw, ch);
        self->time = MediaFrame_GetTime(f);
        ++self->count;
        if (self->check)
            self->check(*self);
    }
    int luma(int x, int y)
    {
        QMutexLocker lock(&mutex);
        return uint8_t(this->y[y * width + x]);
    }
};

CodecPlayer openComposition(Canvas& canvas, Frames& frames)
{
    CodecPlayer p = Player_Create(-10241);
    Player_SetFrameCallback(p, &Frames::take, &frames);
    Player_OpenTracks(p, canvas.video, canvas.audio, 0, 0, 0, 0, 0);
    Player_SetFrameRate(p, 25, 1);
    return p;
}

// Seeks and waits for the picture of that time.
bool showAt(CodecPlayer p, Frames& frames, int64_t time)
{
    int before;
    {
        QMutexLocker lock(&frames.mutex);
        before = frames.count;
    }
    Player_Seek(p, time);
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        {
            QMutexLocker lock(&frames.mutex);
            if (frames.count > before && frames.time == time)
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

using Setup = std::function<void(CodecPlayer, CodecStream)>;

// ffmpeg's PSNR of its two inputs, from the summary line; -1 when it did not run.
double enginePsnr(const QStringList& arguments, QString& log)
{
    QProcess ff;
    ff.start("ffmpeg", QStringList{"-hide_banner"} + arguments + QStringList{"-f", "null", "-"});
    if (!ff.waitForFinished(60000) || ff.exitCode() != 0)
        return -1;
    log = QString::fromUtf8(ff.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression("average:(\\S+)").match(log);
    if (!m.hasMatch())
        return -1;
    return m.captured(1) == "inf" ? 1000 : m.captured(1).toDouble();
}

// The system's text conventions, written here apart from the library: every ASCII byte of
// user text in its overlong three-byte form.
QByteArray overlong(const QByteArray& text)
{
    QByteArray out;
    for (char c : text) {
        const auto b = uchar(c);
        out += char(0xE0);
        out += char(0x80 | (b >> 6));
        out += char(0x80 | (b & 0x3F));
    }
    return out;
}

// An ASS script at the text play resolution with one style and the events given as
// (start ms, end ms, text).
struct AssEvent {
    int start, end;
    QByteArray text;
};

QByteArray assScript(const QByteArray& style, const QVector<AssEvent>& events)
{
    QByteArray s = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\nScaledBorderAndShadow: yes\nWrapStyle: 2\n\n"
                   "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                   "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                   "Alignment, MarginL, MarginR, MarginV, Encoding\nStyle: Default,"
                   + style + "\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    auto stamp = [](int ms) {
        return QString::asprintf("%d:%02d:%02d.%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100).toLatin1();
    };
    for (const AssEvent& e : events)
        s += "Dialogue: 0," + stamp(e.start) + "," + stamp(e.end) + ",Default,,0,0,0,," + e.text + "\n";
    return s;
}

// A text layer over the whole composition with the style the scripts of the tests use.
void pushText(CodecPlayer p, const QByteArray& text, int type, double x, double y)
{
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 1);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerWatermark_SetTimeRange(p, 0, 3 * kSecond);
    PlayerText_SetValue01(p, 0, 0);
    PlayerText_SetText(p, text.constData());
    PlayerText_SetAssType(p, type);
    PlayerText_SetFontName(p, "DejaVu Sans");
    PlayerText_SetSize(p, 32);
    PlayerText_SetBold(p, 1);
    PlayerText_SetColor(p, 0xFFFFC020);
    PlayerText_SetOutlineColor(p, 0xFF200080);
    PlayerText_SetOutlineSize(p, 2);
    PlayerText_SetShadowColor(p, 0x80000000);
    PlayerText_SetShadowOffset(p, 2);
    PlayerText_SetPosition(p, x, y);
    Player_EndUpdate(p);
}

// A layer-frame callback that writes a text layer's values for each frame, as a motion
// manager does.
struct FrameText {
    QByteArray text;
    int type = 1;
    double x = 0, y = 0;
    bool masked = false; // a grey mask hides the frame's left half


    static int write(void* context, void* layerState, int, void*)
    {
        auto* self = static_cast<FrameText*>(context);
        LayerFrame_SetText(layerState, self->text.constData());
        LayerFrame_SetTextValue01(layerState, self->type);
        LayerFrame_SetTextValue02(layerState, 255);
        LayerFrame_SetTextValue03(layerState, 360);
        LayerFrame_SetTextValue04(layerState, 100, 100);
        LayerFrame_SetTextPosition(layerState, self->x, self->y);
        if (self->masked) {
            uint8_t grey[64];
            std::memset(grey, 0, 32);
            std::memset(grey + 32, 255, 32);
            CodecFrame mask = MediaFrame_Create();
            MediaFrame_SetTime(mask, 0);
            MediaFrame_SetPixelFormat(mask, 8);
            MediaFrame_SetSize(mask, 64, 1);
            MediaFrame_SetPlane(mask, 0, grey, 64);
            LayerFrame_SetTextMaskOffset(layerState, 0, 0);
            LayerFrame_SetTextMaskScale(layerState, 1, 1);
            LayerFrame_SetTextMask(layerState, mask); // copied at the call
            MediaFrame_Release(mask);
        }
        return 1;
    }
};

// A grab of the player's picture written as the file it is: a PNG, or the bitmap's complete
// BMP file. False when the grab gave nothing or it is not of that size.
bool saveGrab(CodecPlayer p, int width, int height, int mode, const QSize& size, const QString& path)
{
    CodecPicture picture = Player_GrabImage(p, width, height, mode);
    if (!picture)
        return false;
    const bool sized = Picture_GetWidth(picture) == size.width() && Picture_GetHeight(picture) == size.height();
    QFile f(path);
    const bool written = f.open(QIODevice::WriteOnly)
                         && f.write(reinterpret_cast<const char*>(picture), Picture_GetSize(picture)) == Picture_GetSize(picture);
    Player_FreeImage(p, picture);
    return sized && written;
}

const QByteArray kTestStyle = "DejaVu Sans,32,&H0020C0FF,&H0020C0FF,&H00800020,&H80000000,-1,0,0,0,100,100,0,0,1,2,2,7,0,0,0,1";

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(QVector<AssEvent>)

class tst_CodecCompositionPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheSourceFrameOfItsTime_data();
    void showsTheSourceFrameOfItsTime();
    void frameMatchesTheEngineAtOneSecond();
    void asksForTheCanvasOncePerCallback();
    void layerFrameCallbackRunsOnOneThread();
    void bracketedChangesArriveTogether();
    void playsToTheEnd();
    void soundIsHeardAtItsTimes();
    void survivesAnyOrderOfCalls();
    void textMatchesTheEngine_data();
    void textMatchesTheEngine();
    void textRectIsTheEnginesBox_data();
    void textRectIsTheEnginesBox();
    void topmostTextStaysOverLaterLayers_data();
    void topmostTextStaysOverLaterLayers();

private:
    MediaFixture m_media;
    QString m_numbered; // 4 s at 25 fps, frame N has luma 16 + 2N
};

void tst_CodecCompositionPlayer::initTestCase()
{
    QVERIFY(m_media.isValid());
    m_numbered = m_media.make("numbered.mkv", {"-f", "lavfi", "-i", "color=c=black:s=64x48:r=25:d=4,format=yuv420p,geq=lum='16+2*N':cb=128:cr=128",
                                               "-c:v", "ffv1"});
    QVERIFY(!m_numbered.isEmpty());
}

void tst_CodecCompositionPlayer::showsTheSourceFrameOfItsTime_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("frame"); // -1: the canvas alone

    QTest::newRow("plain") << Setup([](CodecPlayer, CodecStream) {}) << qint64(1480000) << 37;
    QTest::newRow("starting at 2 s, before") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetTimeRange(p, 2 * kSecond, 0); })
                                             << qint64(1480000) << -1;
    QTest::newRow("starting at 2 s, after") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetTimeRange(p, 2 * kSecond, 0); })
                                            << qint64(2480000) << 12;
    QTest::newRow("ended") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetTimeRange(p, 0, kSecond); }) << qint64(1480000) << -1;
    QTest::newRow("hidden") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetVisible(p, 1); }) << qint64(480000) << -1;
    QTest::newRow("disabled") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetEnabled(p, 1); }) << qint64(480000) << -1;
    QTest::newRow("shown again") << Setup([](CodecPlayer p, CodecStream) {
        PlayerWatermark_SetVisible(p, 1);
        PlayerWatermark_SetVisible(p, 0);
    }) << qint64(480000) << 12;
    QTest::newRow("double speed") << Setup([](CodecPlayer p, CodecStream) {
        const int64_t starts[1] = {0};
        const int32_t speeds[1] = {20000};
        PlayerWatermark_SetSpeedCurve(p, starts, speeds, 10000, 1);
    }) << qint64(kSecond) << 50;
    QTest::newRow("frozen after 1 s") << Setup([](CodecPlayer p, CodecStream) {
        const int64_t starts[2] = {0, kSecond};
        const int32_t speeds[2] = {10000, 0};
        PlayerWatermark_SetSpeedCurve(p, starts, speeds, 10000, 2);
    }) << qint64(2 * kSecond) << 25;
    QTest::newRow("split, first run") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetSplitTime(p, kSecond, kSecond); })
                                      << qint64(480000) << 37;
    QTest::newRow("split, wrapped") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetSplitTime(p, kSecond, kSecond); })
                                    << qint64(1480000) << 12;
    QTest::newRow("trimmed start") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetSplitTime(p, kSecond, 0); })
                                   << qint64(1480000) << 62;
    QTest::newRow("looped") << Setup([](CodecPlayer p, CodecStream) { PlayerWatermark_SetLoop(p, 2); }) << qint64(4480000) << 12;
    QTest::newRow("not looped: last held") << Setup([](CodecPlayer, CodecStream) {}) << qint64(4480000) << 99;
    QTest::newRow("reversed") << Setup([](CodecPlayer p, CodecStream s) { PlayerWatermark_SetReverseSource(p, s, 1, 0); })
                              << qint64(480000) << 87;
}

// The layer covers the canvas; the luma at its centre tells which source frame is shown.
void tst_CodecCompositionPlayer::showsTheSourceFrameOfItsTime()
{
    QFETCH(Setup, setup);
    QFETCH(qint64, time);
    QFETCH(int, frame);
    Canvas canvas(160, 120, 6 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    CodecStream stream = Stream_OpenFile(utf8(m_numbered).constData(), 0);
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 1);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerWatermark_SetSourceStream(p, stream);
    setup(p, stream);
    Player_EndUpdate(p);
    Stream_Release(stream);
    QVERIFY(showAt(p, frames, time));
    const int y = frames.luma(80, 60);
    if (frame < 0)
        QCOMPARE(y, 16);
    else
        QVERIFY2(std::abs(y - (16 + 2 * frame)) <= 1, qPrintable(QString("luma %1, frame %2").arg(y).arg((y - 16) / 2.0)));
    Player_Stop(p);
    Player_Close(p);
    Object_Release(p);
}

// A testsrc file as the layer over the whole canvas shows at 1 s what the engine decodes
// there, scaled.
void tst_CodecCompositionPlayer::frameMatchesTheEngineAtOneSecond()
{
    const QString file = m_media.make("testsrc.mkv", {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=3", "-c:v", "ffv1"});
    QVERIFY(!file.isEmpty());
    Canvas canvas(640, 480, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    CodecStream stream = Stream_OpenFile(utf8(file).constData(), 0);
    PlayerWatermark_SetCount(p, 1);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerWatermark_SetSourceStream(p, stream);
    PlayerWatermark_SetTimeRange(p, 0, 3 * kSecond);
    PlayerWatermark_SetPosition(p, 0.0, 0.0);
    PlayerWatermark_SetSize(p, 1.0, 1.0);
    Stream_Release(stream);
    QVERIFY(showAt(p, frames, kSecond));
    const QString ours = m_media.path("ours.yuv");
    {
        QMutexLocker lock(&frames.mutex);
        QFile f(ours);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(frames.y + frames.u + frames.v);
    }
    // Grabbed, the composed picture: as a PNG of its own size and as a bitmap of half that size.
    const QString png = m_media.path("grab.png"), bmp = m_media.path("grab.bmp");
    QVERIFY(saveGrab(p, 0, 0, 0, QSize(640, 480), png));
    QVERIFY(saveGrab(p, 320, 240, 288, QSize(320, 240), bmp));
    Object_Release(p);
    QString log;
    const double psnr = enginePsnr({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "640x480", "-i", ours, "-ss", "1", "-i", file,
                                    "-filter_complex", "[1:v]scale=640:480:flags=bicubic,format=yuv420p[ref];[0:v][ref]psnr",
                                    "-frames:v", "1"},
                                   log);
    QVERIFY2(psnr >= 35, qPrintable(log));
    for (const auto& [grab, scale] : {std::pair<QString, QString>{png, ""}, {bmp, ",scale=320:240:flags=bicubic"}}) {
        const double grabbed = enginePsnr({"-i", grab, "-ss", "1", "-i", file, "-filter_complex",
                                           "[1:v]scale=640:480:flags=bicubic" + scale + ",format=yuv420p[ref];[0:v]format=yuv420p[a];[a][ref]psnr",
                                           "-frames:v", "1"},
                                          log);
        QVERIFY2(grabbed >= 35, qPrintable(grab + ": " + log.right(400)));
    }
}

// Open, seek and rewind each ask the system once, although both tracks carry the callback.
void tst_CodecCompositionPlayer::asksForTheCanvasOncePerCallback()
{
    Canvas canvas(64, 48, 2 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    QTRY_COMPARE(canvas.seeks.load(), 1);
    QCOMPARE(canvas.lastSeek.load(), int64_t(0));
    QVERIFY(showAt(p, frames, 700000));
    QCOMPARE(canvas.seeks.load(), 2);
    QCOMPARE(canvas.lastSeek.load(), int64_t(700000));
    Player_Stop(p);
    QTRY_COMPARE(canvas.seeks.load(), 3);
    QCOMPARE(canvas.lastSeek.load(), int64_t(0));
    QCOMPARE(Player_GetDuration(p), 2 * kSecond);
    QCOMPARE(Player_GetVideoWidth(p), 64);
    Object_Release(p);

    // A second context on the audio track is a second pair: both are asked.
    Canvas other(64, 48, kSecond);
    Track_SetSeekCallback(canvas.audio, &Canvas::refill, &other);
    Frames more;
    CodecPlayer q = openComposition(canvas, more);
    QTRY_COMPARE(canvas.seeks.load(), 4);
    QTRY_COMPARE(other.seeks.load(), 1);
    Object_Release(q);
}

namespace {

struct Blocks {
    CodecPlayer player = nullptr;
    QMutex mutex;
    QSet<void*> seen;
    QSet<Qt::HANDLE> threads;
    std::atomic<int> calls{0};
};

// Hides layer 1 for the frame through its per-frame alpha and calls back into the library
// (user data, a setter of the same player) as a system's callback does.
int hideSecond(void* context, void* state, int index, void* frame)
{
    auto* b = static_cast<Blocks*>(context);
    ++b->calls;
    {
        QMutexLocker lock(&b->mutex);
        b->seen.insert(Player_GetLayerUserData(state));
        b->threads.insert(QThread::currentThreadId());
    }
    PlayerWatermark_SetMaxSize(b->player, 160, 120);
    if (MediaFrame_GetWidth(static_cast<CodecFrame>(frame)) != 160 || index != 1)
        return 0;
    LayerFrame_SetValue01(state, 0);
    return 1;
}

} // namespace

// The callback gets each visible layer's user data on the composition's one render thread,
// may call the library back, and what it writes holds for that frame.
void tst_CodecCompositionPlayer::layerFrameCallbackRunsOnOneThread()
{
    Canvas canvas(160, 120, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    Blocks blocks;
    blocks.player = p;
    static int first, second;
    Player_SetLayerFrameCallback(p, &hideSecond, &blocks);
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 2);
    for (int i = 0; i < 2; ++i) {
        PlayerWatermark_SelectIndex(p, i);
        PlayerWatermark_SetSourceFile(p, utf8(m_numbered).constData());
        PlayerWatermark_SetUserData(p, i == 0 ? &first : &second);
        PlayerWatermark_SetSize(p, 0.5, 1.0);
        PlayerWatermark_SetPosition(p, i == 0 ? 0.0 : 0.5, 0.0);
    }
    Player_EndUpdate(p);
    Player_Play(p);
    QTRY_VERIFY(blocks.calls.load() > 20);
    Player_Pause(p);
    QVERIFY(showAt(p, frames, 480000));
    QVERIFY(std::abs(frames.luma(40, 60) - (16 + 2 * 12)) <= 1); // the first layer is drawn
    QCOMPARE(frames.luma(120, 60), 16);                         // the second is not
    Object_Release(p);
    QMutexLocker lock(&blocks.mutex);
    QCOMPARE(blocks.seen, (QSet<void*>{&first, &second}));
    QCOMPARE(blocks.threads.size(), 1);
}

// A layer moved and resized a thousand times in brackets while the composition plays is
// never drawn with the new place and the old size: each picture shows one whole state.
void tst_CodecCompositionPlayer::bracketedChangesArriveTogether()
{
    const QString white = m_media.make("white.png", {"-f", "lavfi", "-i", "color=c=white:s=16x16", "-frames:v", "1"});
    QVERIFY(!white.isEmpty());
    Canvas canvas(160, 120, 60 * kSecond);
    Frames frames;
    std::atomic<int> torn{0}, checked{0};
    // State A: (0, 0) size 0.5 -> 80 x 60 white pixels at the top left; state B: (0.5, 0.5)
    // size 0.25 -> 40 x 30 at the centre. Anything else is half a change.
    CodecPlayer p = openComposition(canvas, frames);
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 1);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerWatermark_SetSourceFile(p, utf8(white).constData());
    PlayerWatermark_SetPosition(p, 0, 0);
    PlayerWatermark_SetSize(p, 0.5, 0.5);
    Player_EndUpdate(p);
    // Pictures from before the layer was set up are not looked at.
    QVERIFY(showAt(p, frames, 40000));
    {
        QMutexLocker lock(&frames.mutex);
        frames.check = [&](const Frames& f) {
            int bright = 0, minX = f.width, minY = f.height;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    if (uint8_t(f.y[y * f.width + x]) > 128) {
                        ++bright;
                        minX = std::min(minX, x);
                        minY = std::min(minY, y);
                    }
            const bool a = std::abs(bright - 4800) < 200 && minX == 0 && minY == 0;
            const bool b = std::abs(bright - 1200) < 120 && std::abs(minX - 80) <= 1 && std::abs(minY - 60) <= 1;
            if (!a && !b)
                ++torn;
            ++checked;
        };
    }
    Player_Play(p);
    for (int i = 0; i < 1000; ++i) {
        const bool b = i % 2 == 0;
        Player_BeginUpdate(p);
        Player_BeginUpdate(p); // nested: only the outermost end applies
        PlayerWatermark_SelectIndex(p, 0);
        PlayerWatermark_SetPosition(p, b ? 0.5 : 0.0, b ? 0.5 : 0.0);
        Player_EndUpdate(p);
        // Half the change stands for a while: a renderer that saw it would draw it.
        QThread::usleep(1000);
        PlayerWatermark_SetSize(p, b ? 0.25 : 0.5, b ? 0.25 : 0.5);
        Player_EndUpdate(p);
    }
    QTRY_VERIFY(checked.load() > 20);
    Object_Release(p);
    QCOMPARE(torn.load(), 0);
}

// Play runs the clock to the composition's end, stops there, and a rewind starts again.
void tst_CodecCompositionPlayer::playsToTheEnd()
{
    Canvas canvas(64, 48, 600000);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    Player_Play(p);
    QTRY_VERIFY(Player_IsPlaying(p) == 1);
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(p) != 0, 10000);
    QCOMPARE(Player_IsPlaying(p), 0);
    QCOMPARE(Player_GetTime(p), int64_t(600000));
    Player_Stop(p);
    QCOMPARE(Player_IsEnd(p), 0);
    QCOMPARE(Player_GetTime(p), int64_t(0));
    Player_Close(p);
    Object_Release(p);
}

// Two tones at their times in a playing composition, recorded from the speaker.
void tst_CodecCompositionPlayer::soundIsHeardAtItsTimes()
{
    PrivateSoundServer sound;
    QString missing;
    if (!sound.start(&missing))
        QSKIP(qPrintable(missing));
    const QString tone = m_media.make("tone.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=48000:d=0.5",
                                                   "-c:a", "pcm_s16le"});
    QVERIFY(!tone.isEmpty());
    SoundMonitor::MonitorRecorder speakers;
    QVERIFY(speakers.running());
    QTRY_VERIFY_WITH_TIMEOUT(!speakers.data().isEmpty(), 30000);

    Canvas canvas(64, 48, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    PlayerAudioBg_SetCount(p, 2);
    for (int i = 0; i < 2; ++i) {
        PlayerAudioBg_SelectIndex(p, i);
        PlayerAudioBg_SetSourceFile(p, utf8(tone).constData());
        PlayerAudioBg_SetTimeRange(p, i == 0 ? 500000 : 2000000, 0);
    }
    Player_Play(p);
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(p) != 0, 15000);
    const int atEnd = speakers.data().size();
    QTRY_VERIFY_WITH_TIMEOUT(speakers.data().size() > atEnd + 48000, 10000);
    Object_Release(p);

    const QByteArray bytes = speakers.data();
    const int n = bytes.size() / 2;
    const auto* s = reinterpret_cast<const int16_t*>(bytes.constData());
    // Runs of sound, as (start, end) sample indexes.
    QVector<QPair<int, int>> runs;
    int quiet = 0;
    for (int i = 0; i < n; ++i) {
        if (std::abs(int(s[i])) > 1000) {
            if (runs.isEmpty() || quiet > 4800)
                runs.append({i, i});
            runs.last().second = i;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    QCOMPARE(runs.size(), 2);
    for (const auto& r : runs)
        QVERIFY2(std::abs((r.second - r.first) / 48000.0 - 0.5) < 0.05, qPrintable(QString::number((r.second - r.first) / 48000.0)));
    // 1.5 s from the first tone's start to the second's.
    const double apart = (runs[1].first - runs[0].first) / 48000.0;
    QVERIFY2(std::abs(apart - 1.5) < 0.1, qPrintable(QString::number(apart)));
}

// Layers made, linked, unlinked, counted down and released in every order; null handles and
// indexes past the count are refused without a crash.
void tst_CodecCompositionPlayer::survivesAnyOrderOfCalls()
{
    QCOMPARE(Player_OpenTracks(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0), 0);
    Canvas canvas(64, 48, kSecond);
    CodecPlayer p = Player_Create(-10241);
    QCOMPARE(Player_OpenTracks(p, canvas.audio, nullptr, 0, 0, 0, 0, 0), 0); // the wrong kind
    QVERIFY(PlayerWatermark_Get(p, 0) == nullptr);
    PlayerWatermark_SetCount(p, 4);
    CodecWatermarkObject front = PlayerWatermark_Get(p, 0), back = PlayerWatermark_Get(p, 1);
    CodecWatermarkObject a = PlayerWatermark_Get(p, 2), b = PlayerWatermark_Get(p, 3);
    QVERIFY(PlayerWatermark_Get(p, 4) == nullptr);
    PlayerWatermark_LinkAfter(p, back, front);
    PlayerWatermark_LinkAfter(p, a, front);
    PlayerWatermark_LinkBlock(p, b, a);
    // A layer handle in place of the player sets that layer.
    PlayerWatermark_SetAlpha(reinterpret_cast<CodecPlayer>(b), 10);
    PlayerWatermark_LinkAfter(p, a, nullptr);
    PlayerWatermark_SetCount(p, 3); // the unlinked layer goes first
    QVERIFY(PlayerWatermark_Get(p, 2) == b);
    PlayerWatermark_Select(p, a); // gone: nothing selected
    PlayerWatermark_SetSize(p, 0, 0);
    QCOMPARE(Player_OpenTracks(p, canvas.video, canvas.audio, 0, 0, 0, 0, 0), 1);
    QCOMPARE(Player_OpenTracks(p, canvas.video, canvas.audio, 0, 0, 0, 0, 0), 0); // once only
    PlayerWatermark_SetCount(p, 0);
    Object_Release(p);
    // A composition player opens a single file too.
    CodecPlayer single = Player_Create(-10241);
    QCOMPARE(Player_OpenFile(single, utf8(m_media.path("missing.mkv")).constData(), 0, 0, 0, 0), 0);
    QCOMPARE(Player_OpenFile(single, utf8(m_numbered).constData(), 0, 0, 0, 0), 1);
    QCOMPARE(Player_GetDuration(single), 4 * kSecond);
    Object_Release(single);
    // The player is gone: its layer handles answer nothing.
    PlayerWatermark_SetAlpha(reinterpret_cast<CodecPlayer>(b), 10);
    PlayerWatermark_SetSpeedCurve(nullptr, nullptr, nullptr, 10000, 3);
    PlayerWatermark_SelectIndex(nullptr, 3);
}

void tst_CodecCompositionPlayer::textMatchesTheEngine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("type"); // 1 ASS, else 2 + the anchor's alignment code
    QTest::addColumn<QVector<AssEvent>>("events"); // what the engine draws from a script file
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("perFrame"); // the layer-frame callback writes text, type and anchor
    QTest::addColumn<bool>("masked");   // and a mask hiding the left half

    QTest::newRow("plain, centred") << QByteArray("Sonavex 42") << 2 + 32
                                    << QVector<AssEvent>{{0, 3000, "{\\an5\\pos(192,144)}Sonavex 42"}} << 10 << false << false;
    QTest::newRow("plain, written per frame") << QByteArray("Per frame") << 2 + 32
                                              << QVector<AssEvent>{{0, 3000, "{\\an5\\pos(192,144)}Per frame"}} << 10 << true << false;
    QTest::newRow("plain, right middle") << QByteArray("Right") << 2 + 34
                                         << QVector<AssEvent>{{0, 3000, "{\\an6\\pos(96,72)}Right"}} << 10 << false << false;
    // Braces and backslashes of user text are never tags.
    QTest::newRow("plain, tags shown literally") << QByteArray("a{\\fs80}b\\c") << 2 + 17
                                                 << QVector<AssEvent>{{0, 3000, "{\\an7\\pos(96,72)}" + overlong("a{\\fs80}b\\c")}}
                                                 << 10 << false << false;
    // Two lines, each its own event in its own window, moving, turning and fading.
    const QByteArray animated = "{\\sts(0,2000)\\a10\\move(40,144,340,144,0,1000)\\t(0,1000,\\frz30\\fscx150)\\1cff00ff}Moving\n"
                                "{\\sts(500,1500)\\an8\\pos(192,40)\\fad(300,0)\\3c00ff00}Second";
    const QVector<AssEvent> events{{0, 2000, "{\\a10\\move(40,144,340,144,0,1000)\\t(0,1000,\\frz30\\fscx150)\\1cff00ff}Moving"},
                                   {500, 2000, "{\\an8\\pos(192,40)\\fad(300,0)\\3c00ff00}Second"}};
    QTest::newRow("effect, first line alone") << animated << 1 << events << 5 << false << false;
    QTest::newRow("effect, both lines fading in") << animated << 1 << events << 18 << false << false;
    QTest::newRow("effect, moved to its end") << animated << 1 << events << 30 << false << false;
    QTest::newRow("effect, both gone") << animated << 1 << events << 55 << false << false;
    QTest::newRow("effect, written per frame") << animated << 1 << events << 18 << true << false;
    QTest::newRow("plain, masked per frame") << QByteArray("Half hidden line") << 2 + 32
                                             << QVector<AssEvent>{{0, 3000, "{\\an5\\pos(192,144)\\clip(192,0,384,288)}Half hidden line"}}
                                             << 10 << true << true;
}

// A text layer on a black canvas shows what the text engine draws from a script file with
// the same style and events, over the same black.
void tst_CodecCompositionPlayer::textMatchesTheEngine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(QVector<AssEvent>, events);
    QFETCH(int, frame);
    QFETCH(bool, perFrame);
    QFETCH(bool, masked);
    const int W = 640, H = 360;
    Canvas canvas(W, H, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    const double at = type == 2 + 32 ? 0.5 : 0.25;
    FrameText written{text, type, at, at, masked};
    if (perFrame) {
        // The layer's own text and anchor differ: what the callback writes wins.
        Player_SetLayerFrameCallback(p, &FrameText::write, &written);
        pushText(p, "not shown", 2 + 17, 0.9, 0.9);
    } else {
        pushText(p, text, type, at, at);
    }
    QVERIFY(showAt(p, frames, frame * 40000));
    const QString ours = m_media.path("text.yuv");
    {
        QMutexLocker lock(&frames.mutex);
        QFile f(ours);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(frames.y + frames.u + frames.v);
    }
    Player_Stop(p);
    Object_Release(p);
    const QString script = m_media.path("text.ass");
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(assScript(kTestStyle, events));
    }
    QString log;
    const QString size = QString("%1x%2").arg(W).arg(H);
    const double psnr = enginePsnr({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-i", ours, "-f", "lavfi", "-i",
                                    "color=c=black:s=" + size + ":r=25:d=3,format=yuv420p", "-filter_complex",
                                    QString("[1:v]ass=filename=%1,trim=start_frame=%2:end_frame=%3[ref];[0:v][ref]psnr")
                                        .arg(script).arg(frame).arg(frame + 1),
                                    "-frames:v", "1"},
                                   log);
    QVERIFY2(psnr >= 30, qPrintable(QString("PSNR %1 dB\n%2").arg(psnr).arg(log.right(400))));
}

void tst_CodecCompositionPlayer::textRectIsTheEnginesBox_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code"); // alignment code: 16 x row (0 bottom, 1 top, 2 middle) + column (0 centre, 1 left, 2 right)
    QTest::addColumn<int>("angle"); // as sent: counter-clockwise
    QTest::addColumn<QByteArray>("event");

    QTest::newRow("top left") << QByteArray("Box of text") << 17 << 360 << QByteArray("{\\an7\\pos(96,72)}Box of text");
    QTest::newRow("middle centre") << QByteArray("Wide centred line") << 32 << 360 << QByteArray("{\\an5\\pos(96,72)}Wide centred line");
    QTest::newRow("bottom right") << QByteArray("gjpqy") << 2 << 0 << QByteArray("{\\an3\\pos(96,72)}gjpqy");
    QTest::newRow("two lines") << QByteArray("one\nsecond line") << 33 << 360
                               << QByteArray("{\\an4\\pos(96,72)}one\\Nsecond line");
    QTest::newRow("braces") << QByteArray("{\\b1}x") << 17 << 360 << QByteArray("{\\an7\\pos(96,72)}" + overlong("{\\b1}x"));
    QTest::newRow("turned a quarter") << QByteArray("Turned") << 32 << 90 << QByteArray("{\\an5\\pos(96,72)\\frz90}Turned");
}

// The rectangle of a text layer is the box of what the engine draws for the same text: the
// bounding box of its lit pixels on black, within a pixel.
void tst_CodecCompositionPlayer::textRectIsTheEnginesBox()
{
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(int, angle);
    QFETCH(QByteArray, event);
    const int W = 640, H = 360;
    Canvas canvas(W, H, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    QVERIFY(showAt(p, frames, 0));
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 1);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerText_SetText(p, text.constData());
    PlayerText_SetAssType(p, 2 + code);
    PlayerText_SetFontName(p, "DejaVu Sans");
    PlayerText_SetSize(p, 30);
    PlayerText_SetAngle(p, angle);
    PlayerText_SetPosition(p, 0.25, 0.25);
    double xs[4] = {0, 0, 0, 0}, ys[4] = {0, 0, 0, 0};
    QCOMPARE(PlayerText_GetRect(p, xs, ys), 1); // what was pushed counts before the bracket ends
    Player_EndUpdate(p);
    Object_Release(p);
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        left = std::min(left, xs[i] * W);
        right = std::max(right, xs[i] * W);
        top = std::min(top, ys[i] * H);
        bottom = std::max(bottom, ys[i] * H);
    }
    const QString script = m_media.path("box.ass");
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(assScript("DejaVu Sans,30,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,7,0,0,0,1",
                          {{0, 1000, event}}));
    }
    // The luma plane as drawn, without any range conversion.
    const QString luma = m_media.path("box.yuv");
    QProcess ff;
    ff.start("ffmpeg", {"-hide_banner", "-y", "-f", "lavfi", "-i", QString("color=c=black:s=%1x%2:r=25:d=1").arg(W).arg(H), "-vf",
                        "format=yuv420p,ass=filename=" + script, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", luma});
    QVERIFY(ff.waitForFinished(30000) && ff.exitCode() == 0);
    QFile f(luma);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray y = f.readAll().left(W * H);
    QCOMPARE(y.size(), W * H);
    int l = W, t = H, r = -1, b = -1;
    for (int row = 0; row < H; ++row)
        for (int col = 0; col < W; ++col)
            if (uchar(y[row * W + col]) > 16) {
                l = std::min(l, col);
                r = std::max(r, col + 1);
                t = std::min(t, row);
                b = std::max(b, row + 1);
            }
    QVERIFY(r > l && b > t);
    const QString got = QString("ours (%1, %2)-(%3, %4), engine (%5, %6)-(%7, %8)")
                            .arg(left).arg(top).arg(right).arg(bottom).arg(l).arg(t).arg(r).arg(b);
    QVERIFY2(std::abs(left - l) <= 1 && std::abs(right - r) <= 1 && std::abs(top - t) <= 1 && std::abs(bottom - b) <= 1,
             qPrintable(got));
    // Corners 0 -> 1 run along the text, 0 -> 2 across it.
    const double along = std::hypot((xs[1] - xs[0]) * W, (ys[1] - ys[0]) * H);
    const double across = std::hypot((xs[2] - xs[0]) * W, (ys[2] - ys[0]) * H);
    QVERIFY2(along > across || text.contains('\n'), qPrintable(got));
}

void tst_CodecCompositionPlayer::topmostTextStaysOverLaterLayers_data()
{
    QTest::addColumn<bool>("topmost");
    QTest::newRow("topmost") << true;
    QTest::newRow("in chain order") << false;
}

// A white text layer under a grey picture layer covering the canvas shows only when topmost.
void tst_CodecCompositionPlayer::topmostTextStaysOverLaterLayers()
{
    QFETCH(bool, topmost);
    Canvas canvas(320, 180, 3 * kSecond);
    Frames frames;
    CodecPlayer p = openComposition(canvas, frames);
    CodecStream stream = Stream_OpenFile(utf8(m_numbered).constData(), 0);
    Player_BeginUpdate(p);
    PlayerWatermark_SetCount(p, 2);
    PlayerWatermark_SelectIndex(p, 0);
    PlayerText_SetText(p, "MMMM");
    PlayerText_SetAssType(p, 2 + 32);
    PlayerText_SetSize(p, 80);
    PlayerText_SetPosition(p, 0.5, 0.5);
    PlayerText_SetTopmost(p, topmost ? 1 : 0);
    PlayerWatermark_SelectIndex(p, 1);
    PlayerWatermark_SetSourceStream(p, stream);
    Player_EndUpdate(p);
    Stream_Release(stream);
    QVERIFY(showAt(p, frames, kSecond));
    int brightest = 0;
    for (int x = 120; x < 200; ++x)
        brightest = std::max(brightest, frames.luma(x, 90));
    QCOMPARE(brightest > 200, topmost);
    Player_Stop(p);
    Object_Release(p);
}

QTEST_MAIN(tst_CodecCompositionPlayer)
#include "tst_CodecCompositionPlayer.moc"
