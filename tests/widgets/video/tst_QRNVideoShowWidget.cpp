// Video surface: the bounded frame queue from player threads, and real drawing of packed and
// YUV frames on an OpenGL context, checked against an independent BT.601 conversion.
#include "common/ThreadSignalSpy.h"
#include "widgets/video/QRNVideoShowWidget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_0>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Collects what the process writes to standard output while it lives.
class StdoutCapture
{
public:
    // Flushes stdio first so output already buffered stays out of the capture, keeps a duplicate
    // of the real standard output to put back, then points descriptor 1 at a temporary file; the
    // redirection is process-wide, so writes from any thread are caught.
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    // Restoring here means a test that returns early on failure does not leave standard output
    // redirected.
    ~StdoutCapture() { restore(); }

    // Restores before reading, which flushes everything written into the file, then reads it from
    // the start in 4096-byte pieces.
    QByteArray finish()
    {
        restore();
        QByteArray out;
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            out.append(buffer, int(n));
        std::fclose(m_file);
        m_file = nullptr;
        return out;
    }

private:
    void restore()
    {
        // -1 marks standard output as already restored, so finish followed by the destructor
        // restores only once.
        if (m_saved < 0)
            return;
        // Flushes so text buffered during the capture reaches the file and not the real output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

// A planar 4:2:0 frame: a full-size luma plane and two chroma planes of half width and height
// rounded up, each row starting at a multiple of its plane's stride.
struct YuvFrame
{
    int width = 0;
    int height = 0;
    int strides[3] = {0, 0, 0};
    QByteArray planes[3];

    // Rounds up: a width of 101 gives 51 chroma samples.
    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }

    // Random luma; chroma constant over 8 x 8 blocks so that any chroma upsampling agrees inside them.
    static YuvFrame make(int width, int height, int sY, int sU, int sV, quint32 seed)
    {
        QRandomGenerator random(seed);
        YuvFrame f;
        f.width = width;
        f.height = height;
        f.strides[0] = sY;
        f.strides[1] = sU;
        f.strides[2] = sV;
        // Luma bytes right of the picture in each row stay 0x55.
        f.planes[0] = QByteArray(sY * height, char(0x55));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f.planes[0][y * sY + x] = char(16 + random.bounded(220));
        for (int p = 1; p < 3; ++p) {
            const int stride = f.strides[p];
            // The bytes right of the picture carry junk that must never show.
            f.planes[p] = QByteArray(stride * f.chromaHeight(), char(0xEE));
            QVector<int> blockValues;
            for (int i = 0; i < 64; ++i)
                blockValues << 16 + int(random.bounded(225));
            for (int y = 0; y < f.chromaHeight(); ++y)
                for (int x = 0; x < f.chromaWidth(); ++x)
                    f.planes[p][y * stride + x] = char(blockValues[((y / 8) * 8 + x / 8) % 64]);
        }
        return f;
    }

    // The planes without stride padding, as a raw yuv420p file lays them out.
    QByteArray packed() const
    {
        // For 100 x 50 that is 5000 luma bytes, then 50 x 25 = 1250 bytes for each chroma plane.
        QByteArray out;
        for (int y = 0; y < height; ++y)
            out.append(planes[0].constData() + y * strides[0], width);
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < chromaHeight(); ++y)
                out.append(planes[p].constData() + y * strides[p], chromaWidth());
        return out;
    }
};

// ffmpeg's own conversion of studio-range BT.601 to RGB, as the reference picture.
QImage referenceConversion(const YuvFrame& frame, QString* error)
{
    // With no ffmpeg on the path the error message becomes the caller's reason to skip.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg not found");
        return QImage();
    }
    QProcess process;
    // ffmpeg reads raw yuv420p of the frame's size from standard input and writes rgb24 to
    // standard output, expanding studio range to full range with bilinear, accurately rounded,
    // full chroma interpolation.
    process.start(ffmpeg, {"-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                           QStringLiteral("%1x%2").arg(frame.width).arg(frame.height), "-i", "pipe:0", "-vf",
                           "scale=in_range=tv:out_range=pc:flags=bilinear+accurate_rnd+full_chroma_int,format=rgb24",
                           "-f", "rawvideo", "pipe:1"});
    // The whole frame is written and input closed, so ffmpeg sees the end of its stream.
    process.write(frame.packed());
    process.closeWriteChannel();
    // 60-second limit; on a timeout or nonzero exit, whatever ffmpeg wrote to standard error
    // becomes the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return QImage();
    }
    const QByteArray rgb = process.readAllStandardOutput();
    // Exactly three bytes per pixel are expected.
    if (rgb.size() != frame.width * frame.height * 3) {
        *error = QStringLiteral("ffmpeg gave %1 bytes").arg(rgb.size());
        return QImage();
    }
    QImage image(frame.width, frame.height, QImage::Format_RGB888);
    // Copied row by row because QImage pads each scanline to 4 bytes: a width of 90 gives 270
    // bytes of pixels in a 272-byte line.
    for (int y = 0; y < frame.height; ++y)
        memcpy(image.scanLine(y), rgb.constData() + y * frame.width * 3, size_t(frame.width) * 3);
    return image;
}

// Size of level 0 of a texture as the driver reports it.
struct TextureInfo
{
    int width = 0;
    int height = 0;
};

} // namespace

// The drawing tests call openSurface first and skip with its reason when no usable context exists;
// boundTexture and textureBytes assume it succeeded.
class tst_QRNVideoShowWidget : public QObject
{
    Q_OBJECT
private slots:
    void queueKeepsAtMostNineFrames_data();
    void queueKeepsAtMostNineFrames();
    void malformedFramesAreRefused_data();
    void malformedFramesAreRefused();
    void packedFrameFillsSurface();
    void yuvFrameMatchesBt601_data();
    void yuvFrameMatchesBt601();
    void clearingFrameAndResetShowBackground();

private:
    // A shown surface with a usable legacy context, or the reason there is none.
    QString openSurface(QRNVideoShowWidget& surface, QSize size);
    // Size of the texture bound to GL_TEXTURE_2D on the given unit.
    TextureInfo boundTexture(QRNVideoShowWidget& surface, int unit);
    // That texture's contents read back as one byte per texel.
    QByteArray textureBytes(QRNVideoShowWidget& surface, int unit, TextureInfo info);
};

void tst_QRNVideoShowWidget::queueKeepsAtMostNineFrames_data()
{
    QTest::addColumn<bool>("yuv");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("packed") << false << QByteArray("showImage too slow...\n");
    QTest::newRow("yuv") << true << QByteArray("showYUVImage too slow...\n");
}

void tst_QRNVideoShowWidget::queueKeepsAtMostNineFrames()
{
    QFETCH(bool, yuv);
    QFETCH(QByteArray, message);

    QRNVideoShowWidget surface;
    // The spy watches the signal for whichever kind of frame the row offers.
    ThreadSignalSpy announced(&surface, yuv ? &QRNVideoShowWidget::emitDrawYUVImageData
                                            : &QRNVideoShowWidget::emitDrawImageData);
    // 16 x 8 frame with luma stride 16 and chroma strides 8.
    YuvFrame frame = YuvFrame::make(16, 8, 16, 8, 8, 1);
    // A 16 x 8 frame at 4 bytes per pixel, stride 64.
    QByteArray packed(16 * 8 * 4, char(0x40));
    int strides[3] = {16, 8, 8};

    // A player thread offers frames while the GUI thread is busy elsewhere.
    auto offer = [&](int count, bool clearing) {
        // Frames come from a separate thread, which is joined before offer returns, so every frame
        // is queued before the GUI thread handles any event; the captured references stay valid
        // because offer waits in join.
        std::thread player([&] {
            for (int i = 0; i < count; ++i) {
                if (yuv) {
                    unsigned char* planes[3] = {reinterpret_cast<unsigned char*>(frame.planes[0].data()),
                                                reinterpret_cast<unsigned char*>(frame.planes[1].data()),
                                                reinterpret_cast<unsigned char*>(frame.planes[2].data())};
                    surface.showYUVImage(planes, 16, 8, strides);
                } else {
                    surface.showImage(reinterpret_cast<unsigned char*>(packed.data()), 16, 8, 64);
                }
            }
            if (clearing) {
                // A null frame of size zero is the clearing frame.
                if (yuv)
                    surface.showYUVImage(nullptr, 0, 0, nullptr);
                else
                    surface.showImage(nullptr, 0, 0, 0);
            }
        });
        player.join();
    };

    StdoutCapture capture;
    offer(10, true);
    const QByteArray firstOutput = capture.finish();
    // Nine frames and the clearing frame were queued; the tenth picture was dropped. Only the
    // spy takes in its calls: the surface's draws stay queued.
    announced.flush();
    // Nine frames plus the clearing frame give 10 signals.
    QCOMPARE(announced.count(), 10);
    // Exactly one "too slow" line, for the single dropped frame.
    QCOMPARE(firstOutput, message);

    // Once the GUI thread has taken them, nine more fit again.
    QCoreApplication::processEvents();
    StdoutCapture second;
    offer(9, false);
    // Nine frames into an empty queue drop nothing, so nothing is printed.
    QCOMPARE(second.finish(), QByteArray());
    announced.flush();
    // 10 from the first offer plus 9 from the second.
    QCOMPARE(announced.count(), 19);
    // Hands the last nine draws to the surface before the test ends.
    QCoreApplication::processEvents();
}

void tst_QRNVideoShowWidget::malformedFramesAreRefused_data()
{
    QTest::addColumn<bool>("yuv");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");

    // 16 pixels of 4 bytes need 64 bytes, so a stride of 60 is 4 short.
    QTest::newRow("packed stride below its pixels") << false << 16 << 8 << 60;
    QTest::newRow("packed zero height") << false << 16 << 0 << 64;
    QTest::newRow("yuv negative height") << true << 16 << -8 << 16;
    // A luma stride of 15 for a width of 16.
    QTest::newRow("yuv luma stride below width") << true << 16 << 8 << 15;
}

void tst_QRNVideoShowWidget::malformedFramesAreRefused()
{
    QFETCH(bool, yuv);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);

    QRNVideoShowWidget surface;
    QSignalSpy packedSpy(&surface, &QRNVideoShowWidget::emitDrawImageData);
    QSignalSpy yuvSpy(&surface, &QRNVideoShowWidget::emitDrawYUVImageData);
    QByteArray bytes(4096, char(0x30));
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    // ignoreMessage also fails the test if no warning matching "refused a frame" appears, so each
    // refusal has to be reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a frame"));
    if (yuv) {
        // One buffer serves as every plane.
        unsigned char* planes[3] = {data, data, data};
        int strides[3] = {stride, 8, 8};
        surface.showYUVImage(planes, width, height, strides);
    } else {
        // The packed entry takes unsigned sizes; every packed row here is non-negative.
        surface.showImage(data, unsigned(width), unsigned(height), unsigned(stride));
    }
    // Neither signal may fire for a refused frame.
    QCOMPARE(packedSpy.count() + yuvSpy.count(), 0);
}

QString tst_QRNVideoShowWidget::openSurface(QRNVideoShowWidget& surface, QSize size)
{
    surface.resize(size);
    surface.show();
    // Without an exposed window the platform name goes into the reason to skip.
    if (!QTest::qWaitForWindowExposed(&surface))
        return QStringLiteral("the surface was never exposed on platform %1").arg(QGuiApplication::platformName());
    surface.grabFramebuffer(); // initialises the context when the platform has one
    QOpenGLContext* context = surface.context();
    if (!context || !context->isValid())
        return QStringLiteral("no OpenGL context on platform %1").arg(QGuiApplication::platformName());
    // Leaves the context current for the caller.
    surface.makeCurrent();
    // glGetTexImage, used below, is a desktop 2.0 function that OpenGL ES lacks.
    auto* gl = context->versionFunctions<QOpenGLFunctions_2_0>();
    if (!gl || !gl->initializeOpenGLFunctions())
        return QStringLiteral("the OpenGL context has no legacy 2.0 functions");
    // An empty reason means the surface is usable.
    return QString();
}

TextureInfo tst_QRNVideoShowWidget::boundTexture(QRNVideoShowWidget& surface, int unit)
{
    surface.makeCurrent();
    auto* gl = surface.context()->versionFunctions<QOpenGLFunctions_2_0>();
    // Selects the unit; level 0 of the texture bound there is queried.
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    TextureInfo info;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
    return info;
}

QByteArray tst_QRNVideoShowWidget::textureBytes(QRNVideoShowWidget& surface, int unit, TextureInfo info)
{
    surface.makeCurrent();
    auto* gl = surface.context()->versionFunctions<QOpenGLFunctions_2_0>();
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    QByteArray bytes(info.width * info.height, '\0');
    // Rows come back without padding, so a 128-wide texture gives exactly 128 bytes per row,
    // matching the width * height buffer.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_LUMINANCE with unsigned bytes gives one byte per texel.
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

void tst_QRNVideoShowWidget::packedFrameFillsSurface()
{
    QRNVideoShowWidget surface;
    const QString reason = openSurface(surface, QSize(640, 480));
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));

    // 640 pixels of 4 bytes give a stride of 2560, with no padding.
    const int width = 640, height = 480, stride = 2560;
    QByteArray bgra(stride * height, '\0');
    QRandomGenerator random(7);
    // Seed 7 gives the same random bytes, alpha included, on every run.
    for (int i = 0; i < bgra.size(); ++i)
        bgra[i] = char(random.bounded(256));
    surface.showImage(reinterpret_cast<unsigned char*>(bgra.data()), width, height, stride);

    const TextureInfo texture = boundTexture(surface, 0);
    // The texture is rounded up to powers of two: 640 to 1024, 480 to 512.
    QCOMPARE(texture.width, 1024);
    QCOMPARE(texture.height, 512);

    // With S = 0.625 and T = 0.9375 every pixel samples its texel's centre: the picture is exact.
    const QImage shown = surface.grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(width, height));
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uchar*>(bgra.constData() + y * stride);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const uchar* px = row + 4 * x;
            // Bytes run blue, green, red, alpha; alpha is left out of the comparison.
            if (qBlue(pixel) != px[0] || qGreen(pixel) != px[1] || qRed(pixel) != px[2])
                ++mismatches;
        }
    }
    QCOMPARE(mismatches, 0);
}

void tst_QRNVideoShowWidget::yuvFrameMatchesBt601_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("strideY");
    QTest::addColumn<int>("strideC");
    QTest::addColumn<int>("lumaTexture");
    QTest::addColumn<int>("chromaTexture");

    // Each row gives the luma texture width it expects, with the chroma texture at half; every row
    // expects heights of 128 and 64.
    QTest::newRow("100x50 tight strides") << 100 << 50 << 100 << 50 << 128 << 64;
    QTest::newRow("odd height 101") << 96 << 101 << 96 << 48 << 128 << 64;
    // Padded strides: luma stride 112 for 90 pixels, chroma stride 61 for 45 samples.
    QTest::newRow("padded strides") << 90 << 60 << 112 << 61 << 128 << 64;
    QTest::newRow("wide frame") << 300 << 40 << 320 << 160 << 512 << 256;
}

void tst_QRNVideoShowWidget::yuvFrameMatchesBt601()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, strideY);
    QFETCH(int, strideC);
    QFETCH(int, lumaTexture);
    QFETCH(int, chromaTexture);

    QRNVideoShowWidget surface;
    const QString reason = openSurface(surface, QSize(width, height));
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));

    // The seed is the frame's area, so each row always gets the same picture.
    const YuvFrame frame = YuvFrame::make(width, height, strideY, strideC, strideC, quint32(width * height));
    QString error;
    const QImage reference = referenceConversion(frame, &error);
    // Without ffmpeg, or when it fails, the row is skipped with the reason.
    if (reference.isNull())
        QSKIP(qPrintable("no reference conversion: " + error));

    unsigned char* planes[3];
    for (int p = 0; p < 3; ++p)
        planes[p] = reinterpret_cast<unsigned char*>(const_cast<char*>(frame.planes[p].constData()));
    int strides[3] = {strideY, strideC, strideC};
    surface.showYUVImage(planes, width, height, strides);

    // Texture sizes: powers of two of at least 128 for luma, half of them for chroma.
    const TextureInfo y = boundTexture(surface, 0);
    const TextureInfo u = boundTexture(surface, 1);
    QCOMPARE(y.width, lumaTexture);
    QCOMPARE(y.height, 128);
    QCOMPARE(u.width, chromaTexture);
    QCOMPARE(u.height, 64);

    // An odd picture height is padded with a copy of its last row; chroma right of the picture is neutral.
    const QByteArray luma = textureBytes(surface, 0, y);
    // Rounds the height up to even: 101 becomes 102, 50 stays 50.
    const int evenHeight = (height + 1) & ~1;
    for (int row = 0; row < evenHeight; ++row) {
        // For 101 rows, texture row 101 is compared with source row 100.
        const int source = std::min(row, height - 1);
        // Each texture row starts at row * texture width, and only its first width bytes are
        // picture.
        QCOMPARE(luma.mid(row * y.width, width), frame.planes[0].mid(source * strideY, width));
    }
    if (evenHeight < y.height)
        QCOMPARE(int(uchar(luma.at(evenHeight * y.width))), 16);
    const QByteArray chroma = textureBytes(surface, 1, u);
    for (int row = 0; row < evenHeight / 2; ++row) {
        QCOMPARE(chroma.mid(row * u.width, frame.chromaWidth()),
                 frame.planes[1].mid(row * strideC, frame.chromaWidth()));
        // From chromaWidth up to the stride each chroma row must hold 128 rather than the 0xEE in
        // the source: for the padded row, 16 bytes after 45 samples.
        const QByteArray padding = chroma.mid(row * u.width + frame.chromaWidth(), strideC - frame.chromaWidth());
        QCOMPARE(padding, QByteArray(strideC - frame.chromaWidth(), char(128)));
    }

    // Inside the chroma blocks the shader's picture agrees with the reference within 3 per channel.
    const QImage shown = surface.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(shown.size(), QSize(width, height));
    int compared = 0, worst = 0;
    QString where;
    // Skips the last row and column and every pixel within 2 of a 16-pixel boundary, so only
    // positions 2 to 13 of each 16 are compared, inside an 8 x 8 chroma block where any upsampled
    // chroma is constant.
    for (int py = 0; py < height - 1; ++py) {
        if (py % 16 < 2 || py % 16 > 13)
            continue;
        for (int px = 0; px < width - 1; ++px) {
            // Columns from 2 * (chromaWidth - 1) on are skipped, near the right chroma edge.
            if (px % 16 < 2 || px % 16 > 13 || px >= 2 * (frame.chromaWidth() - 1))
                continue;
            const QRgb a = shown.pixel(px, py);
            const QRgb b = reference.pixel(px, py);
            const int diff = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (diff > worst) {
                worst = diff;
                where = QStringLiteral("(%1,%2): shown %3 reference %4 yuv %5 %6 %7")
                            .arg(px).arg(py).arg(QColor(a).name(), QColor(b).name())
                            .arg(int(uchar(frame.planes[0][py * strideY + px])))
                            .arg(int(uchar(frame.planes[1][(py / 2) * strideC + px / 2])))
                            .arg(int(uchar(frame.planes[2][(py / 2) * strideC + px / 2])));
            }
            ++compared;
        }
    }
    // At least a third of the pixels must have been compared, so the filters cannot empty the
    // check.
    QVERIFY(compared > width * height / 3);
    QVERIFY2(worst <= 3, qPrintable(where));
}

void tst_QRNVideoShowWidget::clearingFrameAndResetShowBackground()
{
    QRNVideoShowWidget surface;
    const QString reason = openSurface(surface, QSize(64, 48));
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));

    // An empty surface shows black.
    QCOMPARE(surface.grabFramebuffer().pixel(10, 10), qRgb(0, 0, 0));

    surface.setUpdatesEnabled(false); // the owner's request is ignored: pictures still show
    QByteArray white(64 * 48 * 4, char(0xff));
    surface.showImage(reinterpret_cast<unsigned char*>(white.data()), 64, 48, 256);
    QCOMPARE(surface.grabFramebuffer().pixel(10, 10), qRgb(255, 255, 255));
    // The surface has turned updates back on.
    QVERIFY(surface.updatesEnabled());

    surface.setBackgroundColor(QColor(10, 20, 30));
    // The clearing frame fills the surface with its background colour.
    surface.showImage(nullptr, 0, 0, 0);
    const QImage cleared = surface.grabFramebuffer();
    // Both opposite corners have the background colour, so the whole surface is filled.
    QCOMPARE(cleared.pixel(0, 0), qRgb(10, 20, 30));
    QCOMPARE(cleared.pixel(63, 47), qRgb(10, 20, 30));

    surface.showImage(reinterpret_cast<unsigned char*>(white.data()), 64, 48, 256);
    QCOMPARE(surface.grabFramebuffer().pixel(10, 10), qRgb(255, 255, 255));
    // reset drops the picture and the surface shows its background colour.
    surface.reset();
    QCOMPARE(surface.grabFramebuffer().pixel(10, 10), qRgb(10, 20, 30));
    // The surface builds its objects again with the next frame.
    surface.showImage(reinterpret_cast<unsigned char*>(white.data()), 64, 48, 256);
    QCOMPARE(surface.grabFramebuffer().pixel(10, 10), qRgb(255, 255, 255));
}

// Builds the application the surface needs and runs every private slot with all its data rows.
QTEST_MAIN(tst_QRNVideoShowWidget)
#include "tst_QRNVideoShowWidget.moc"
