// What an independent renderer makes of the effects' text: libass through FFmpeg's ass
// filter draws each output line as one Dialogue of a 384 x 288 script, the line's bytes
// untouched, timed by its \sts tag or else by the layer. Frames are 40 ms apart.

#include "effects/subtitle/ISubManager.h"

#include <QDir>
#include <QHash>
#include <QPair>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

extern "C" ISubManager *GetSubManager(int kind);

namespace {

// These match the script's PlayResX and PlayResY and the 384x288 colour source, so one script unit
// is one pixel.
const int width = 384;
const int height = 288;
// 40 ms per frame matches the source's r=25, so frame n shows time n * 40 ms.
const int frameMs = 40;

struct Frame
{
    // Row-major, width * height bytes per frame.
    QByteArray pixels; // 8-bit grey

    // A pixel counts as lit above 64 of 255, which ignores faint anti-aliasing.
    bool lit(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]) > 64; }
    int litCount() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += lit(x, y);
        return n;
    }
    // Grows a union of 1x1 rectangles around every lit pixel; the result is an empty QRect when
    // nothing is lit.
    QRect litBox() const
    {
        QRect box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (lit(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

// Formats as H:MM:SS.CC, truncating to centiseconds. For example, 3500 ms gives 350 cs, which is
// "0:00:03.50", and 1234 ms gives "0:00:01.23".
QByteArray assTime(qulonglong ms)
{
    const qulonglong cs = ms / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(cs / 360000)
        .arg(cs / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(cs % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Writes one Dialogue per non-empty line. A line carrying \sts(start,length) is timed by it; any
// other line runs from 0 to duration. For example, \sts(1000,500) gives 0:00:01.00 to 0:00:01.50.
QByteArray assScript(const QByteArray &text, qulonglong duration)
{
    QByteArray script = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\nWrapStyle: 2\n\n"
                        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                        "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                        "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                        "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
                        "100,0,0,1,1,0,5,0,0,0,1\n\n"
                        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    static const QRegularExpression sts(QStringLiteral("\\\\sts\\((\\d+),(\\d+)\\)"));
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        qulonglong start = 0, length = duration;
        // Latin-1 maps each byte to one character, so high bytes in the line cannot stop the
        // digits from matching.
        const QRegularExpressionMatch m = sts.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            start = m.captured(1).toULongLong();
            length = m.captured(2).toULongLong();
        }
        // The line's bytes are appended unchanged, tags and all.
        script += "Dialogue: 0," + assTime(start) + "," + assTime(start + length) + ",Default,,0,0,0,," + line + "\n";
    }
    return script;
}

// Renders the effect texts of layers of the given duration, text i into `dir`/frames<i>.raw,
// in one FFmpeg run (its start-up costs more than a short render); false with the reason in
// *error when FFmpeg with libass is not there.
bool renderToFiles(const QList<QByteArray> &texts, qulonglong duration, const QString &dir, QString *error)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg is not installed");
        return false;
    }
    // One colour input is split into one branch per text, and each branch gets its own ass filter.
    // For two texts the graph is
    // "[0]split=2[in0][in1];[in0]ass=layer0.ass[out0];[in1]ass=layer1.ass[out1]".
    QString graph = QStringLiteral("[0]split=%1").arg(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        graph += QStringLiteral("[in%1]").arg(i);
    QStringList outputs;
    for (int i = 0; i < texts.size(); ++i) {
        QFile file(QDir(dir).filePath(QStringLiteral("layer%1.ass").arg(i)));
        const QByteArray script = assScript(texts[i], duration);
        // The QFile is closed when it leaves scope at the end of the iteration, so every script is
        // flushed before FFmpeg reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
            *error = QStringLiteral("cannot write the script");
            return false;
        }
        // The filter names the script relative to the working directory that is set below.
        graph += QStringLiteral(";[in%1]ass=layer%1.ass[out%1]").arg(i);
        // Each branch becomes its own grey rawvideo file, framesN.raw, 384*288 bytes per frame.
        outputs << QStringLiteral("-map") << QStringLiteral("[out%1]").arg(i) << QStringLiteral("-pix_fmt")
                << QStringLiteral("gray") << QStringLiteral("-f") << QStringLiteral("rawvideo")
                << QStringLiteral("frames%1.raw").arg(i);
    }
    QProcess process;
    process.setWorkingDirectory(dir);
    // The input's length ends every output.
    process.start(ffmpeg, QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-t"),
                                      QString::number((duration + 999) / 1000 + 1), QStringLiteral("-i"),
                                      QStringLiteral("color=black:s=384x288:r=25"), QStringLiteral("-filter_complex"),
                                      graph}
                              + outputs);
    // A timeout or a non-zero exit, as when libass support is absent, returns FFmpeg's stderr as
    // the reason.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg cannot render ASS: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// Splits the file into whole frames and drops any trailing partial frame. A missing file gives an
// empty list.
QList<Frame> readFrames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = file.readAll();
    QList<Frame> frames;
    for (int at = 0; at + width * height <= raw.size(); at += width * height)
        frames.append(Frame{raw.mid(at, width * height)});
    return frames;
}

// Layers rendered ahead by a data function, by duration and text: their frame files.
QHash<QPair<qulonglong, QByteArray>, QString> &renderedAhead()
{
    // Maps (duration, text) to a frame file. The static lives for the whole run, so data functions
    // can fill it for later rows.
    static QHash<QPair<qulonglong, QByteArray>, QString> files;
    return files;
}

void renderAhead(const QList<QByteArray> &texts, qulonglong duration)
{
    // The static directory outlives every row and is removed only at program exit, so cached files
    // stay readable.
    static QTemporaryDir dir;
    static int batch = 0;
    // Each call gets its own numbered folder, so a later batch cannot overwrite an earlier one's
    // framesN.raw.
    const QString folder = dir.filePath(QString::number(++batch));
    QString error;
    if (!QDir().mkpath(folder) || !renderToFiles(texts, duration, folder, &error))
        return; // each row renders on its own and reports why
    for (int i = 0; i < texts.size(); ++i)
        renderedAhead().insert({duration, texts[i]}, QDir(folder).filePath(QStringLiteral("frames%1.raw").arg(i)));
}

// Renders the effect texts of layers of the given duration; empty with the reason in
// *error when FFmpeg with libass is not there.
QList<QList<Frame>> renderEach(const QList<QByteArray> &texts, qulonglong duration, QString *error)
{
    // The directory is deleted on return, but the frames have already been read into memory.
    QTemporaryDir dir;
    if (!renderToFiles(texts, duration, dir.path(), error))
        return {};
    QList<QList<Frame>> each;
    for (int i = 0; i < texts.size(); ++i)
        each.append(readFrames(dir.filePath(QStringLiteral("frames%1.raw").arg(i))));
    return each;
}

// Renders the effect text of a layer of the given duration; empty with the reason in
// *error when FFmpeg with libass is not there. With events, FFmpeg's own ASS reader also
// counts the script's events.
QList<Frame> render(const QByteArray &text, qulonglong duration, QString *error, int *events = nullptr)
{
    // The cache is used only when no event count is asked for, because counting needs the script
    // on disk for ffprobe.
    const QString ahead = renderedAhead().value({duration, text});
    if (!ahead.isEmpty() && !events)
        return readFrames(ahead);
    if (events) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("layer.ass")));
        const QByteArray script = assScript(text, duration);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
            *error = QStringLiteral("cannot write the script");
            return {};
        }
        file.close();
        QProcess probe;
        probe.setWorkingDirectory(dir.path());
        // ffprobe prints one packet line per event. If ffprobe is missing or fails, the count is
        // -1.
        probe.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("packet=pts"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                     QStringLiteral("layer.ass")});
        *events = probe.waitForFinished(60000) && probe.exitCode() == 0
            ? probe.readAllStandardOutput().trimmed().split('\n').size()
            : -1;
    }
    // This always renders afresh, outside the cache.
    const QList<QList<Frame>> each = renderEach({text}, duration, error);
    return each.isEmpty() ? QList<Frame>() : each.first();
}

// Destroys through the plain manager, so an effect is released even when QSKIP or a failed check
// returns early.
struct EffectDeleter
{
    void operator()(ISubEff *e) const { GetSubManager(0)->DestroyEffect(e); }
};

std::unique_ptr<ISubEff, EffectDeleter> create(const char *name, int usingType)
{
    // Every effect starts centred, on a 5 s layer whose motion spans the whole layer.
    std::unique_ptr<ISubEff, EffectDeleter> e(
        GetSubManager(0)->CreateEffect(name, static_cast<SubtitleEffect::EffectUsingType>(usingType)));
    e->SetPosition(0.5, 0.5);
    e->SetDuration(5000);
    e->SetMotionTime(0, 5000);
    return e;
}

// The enter part alone of an effect in a small line box: its move ends at 700 ms.
QByteArray enterText(const QByteArray &effect, uint alignment, bool *aligned)
{
    // Using type 1 keeps only the enter part.
    auto e = create(effect.constData(), 1);
    e->SetTextRectWH(0.1, 0.05);
    *aligned = e->SetAlignment(alignment);
    return e->ProcessString("ab");
}

// Declares renderError and frames in the caller's scope and skips the row when nothing was
// rendered, so it can be used only once per scope.
#define RENDER(frames, text, duration)                                                                              \
    QString renderError;                                                                                            \
    const QList<Frame> frames = render(text, duration, &renderError);                                              \
    if (frames.isEmpty())                                                                                           \
        QSKIP(qPrintable(renderError));

} // namespace

class tst_SubtitleRender : public QObject
{
    Q_OBJECT

private slots:
    void blackBeforeEnter_data();
    void blackBeforeEnter();
    void moveEndsAtTarget_data();
    void moveEndsAtTarget();
    void clipHidesOutside();
    void clockChangesAtEachWindow_data();
    void clockChangesAtEachWindow();
    void userTextDrawsGlyphs();
};

void tst_SubtitleRender::blackBeforeEnter_data()
{
    QTest::addColumn<QByteArray>("effect");
    QTest::newRow("Fade All") << QByteArray("Fade All");
    QTest::newRow("Flash") << QByteArray("Flash");
}

// Checks frames at 0 ms, 1000 ms (frame 25), 3000 ms (frame 75) and 5200 ms (frame 130). A 5 s
// layer renders for 6 s, so frame 130 exists.
void tst_SubtitleRender::blackBeforeEnter()
{
    QFETCH(QByteArray, effect);
    auto e = create(effect.constData(), 3);
    // The playback refreshes the layer again and again: the second text is the steady one.
    e->ProcessString("ab");
    const QByteArray text = e->ProcessString("ab");
    RENDER(frames, text, 5000);
    QCOMPARE(frames[0].litCount(), 0); // before the enter starts at 42 ms
    QVERIFY(frames[1000 / frameMs].litCount() > 20);
    QVERIFY(frames[3000 / frameMs].litCount() > 20);
    QCOMPARE(frames[5200 / frameMs].litCount(), 0); // the layer is over
}

void tst_SubtitleRender::moveEndsAtTarget_data()
{
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<uint>("alignment");
    for (const char *name : {"Left Scroll", "Down Scroll", "Brake", "Right Insert", "Reveal"}) {
        // The switch in moveEndsAtTarget reads 10 as centred on the position, 5 as the box's
        // top-left at it and 3 as its bottom-right at it.
        QTest::addRow("%s, middle centre", name) << QByteArray(name) << 10u;
        QTest::addRow("%s, top left", name) << QByteArray(name) << 5u;
        QTest::addRow("%s, bottom right", name) << QByteArray(name) << 3u;
    }
    QList<QByteArray> texts;
    for (const char *name : {"Left Scroll", "Down Scroll", "Brake", "Right Insert", "Reveal"}) {
        for (uint alignment : {10u, 5u, 3u}) {
            bool aligned = false;
            texts << enterText(name, alignment, &aligned);
        }
    }
    // Renders all 15 texts in one FFmpeg run. enterText is deterministic, so each row rebuilds the
    // same bytes and finds its cached frames.
    renderAhead(texts, 5000);
}

void tst_SubtitleRender::moveEndsAtTarget()
{
    QFETCH(QByteArray, effect);
    QFETCH(uint, alignment);
    bool aligned = false;
    const QByteArray text = enterText(effect, alignment, &aligned);
    QVERIFY(aligned);
    RENDER(frames, text, 5000);
    // Frame 50 (2000 ms) comes well after the move ends at 700 ms.
    const QRect box = frames[2000 / frameMs].litBox();
    QVERIFY2(!box.isEmpty(), text.constData());
    // (192,144) is position 0.5, 0.5 on the 384 x 288 frame.
    const int x = 192, y = 144, slack = 6;
    // The glyphs sit inside the line box: a small gap from its edges is allowed.
    switch (alignment) {
    case 10:
        // Horizontally the glyphs are centred to within 2 px. Vertically, slack allows for the gap
        // between the glyphs and the line box.
        QVERIFY2(qAbs(box.center().x() - x) <= 2 && qAbs(box.center().y() - y) <= slack,
                 qPrintable(QString("%1,%2").arg(box.center().x()).arg(box.center().y())));
        break;
    case 5:
        QVERIFY2(box.left() >= x - 2 && box.left() <= x + 2 && box.top() >= y - 1 && box.top() <= y + slack,
                 qPrintable(QString("%1,%2").arg(box.left()).arg(box.top())));
        break;
    case 3:
        QVERIFY2(box.right() <= x + 2 && box.right() >= x - 2 && box.bottom() <= y + 1 && box.bottom() >= y - slack,
                 qPrintable(QString("%1,%2").arg(box.right()).arg(box.bottom())));
        break;
    }
}

void tst_SubtitleRender::clipHidesOutside()
{
    auto e = create("Left Insert", 1);
    e->SetTextRectWH(0.3, 0.1); // the clip's left edge is then at trunc(192 - 117.87 / 2) = 133
    const QByteArray text = e->ProcessString("abcdef");
    QVERIFY2(text.startsWith("{\\a10\\clip(133,0,384,288)"), text.constData());
    // The same text with only the clip removed serves as the reference for where the glyphs would
    // be.
    QByteArray unclipped = text;
    unclipped.replace("\\clip(133,0,384,288)", "");
    QString error;
    // Both texts are rendered in one FFmpeg run.
    const QList<QList<Frame>> both = renderEach({text, unclipped}, 5000, &error);
    if (both.isEmpty())
        QSKIP(qPrintable(error));
    const QList<Frame> &frames = both[0];
    const QList<Frame> &reference = both[1];
    const int at = 400 / frameMs; // half way in: the text straddles the clip's edge
    // The reference must reach left of 133; otherwise the clip would have nothing to hide and the
    // check below would prove nothing.
    QVERIFY(reference[at].litBox().left() < 133);
    QVERIFY(frames[at].litCount() > 0);
    QVERIFY2(frames[at].litBox().left() >= 133, qPrintable(QString::number(frames[at].litBox().left())));
}

void tst_SubtitleRender::clockChangesAtEachWindow_data()
{
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<qulonglong>("duration");
    // Durations that are not whole seconds exercise a shorter first or last window.
    QTest::newRow("Timing 1, 3.5 s") << QByteArray("Timing 1") << 3500ull;
    QTest::newRow("Count Down 1, 5.3 s") << QByteArray("Count Down 1") << 5300ull;
    QTest::newRow("Count Down 2, 3.2 s") << QByteArray("Count Down 2") << 3200ull;
}

void tst_SubtitleRender::clockChangesAtEachWindow()
{
    QFETCH(QByteArray, effect);
    QFETCH(qulonglong, duration);
    auto e = create(effect.constData(), 3);
    e->SetDuration(duration);
    // An empty text still gets the clock's own lines.
    const QByteArray text = e->ProcessString("");
    QString renderError;
    int events = 0;
    const QList<Frame> frames = render(text, duration, &renderError, &events);
    if (frames.isEmpty())
        QSKIP(qPrintable(renderError));
    // Expects one event per line, where a trailing newline adds no line. For example, "a\nb" and
    // "a\nb\n" both expect 2.
    QCOMPARE(events, text.count('\n') + (text.endsWith('\n') ? 0 : 1));
    static const QRegularExpression sts(QStringLiteral("\\\\sts\\((\\d+),(\\d+)\\)"));
    QList<qulonglong> starts;
    qulonglong last = 0;
    for (const QByteArray &line : text.split('\n')) {
        const QRegularExpressionMatch m = sts.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            // Collects each window's start. last ends up as the final window's start plus its
            // length.
            starts.append(m.captured(1).toULongLong());
            last = starts.last() + m.captured(2).toULongLong();
        }
    }
    QVERIFY(starts.size() >= 3);
    for (int i = 0; i < starts.size(); ++i) {
        // The first frame at or after the start. For example, a start of 1000 gives frame 25, and
        // a start of 1010 gives frame 26 (1040 ms).
        const int first = static_cast<int>((starts[i] + frameMs - 1) / frameMs);
        const qulonglong end = i + 1 < starts.size() ? starts[i + 1] : last;
        // The last frame before the window ends. For example, an end of 2000 gives frame 49 (1960
        // ms).
        const int lastFrame = static_cast<int>((end - 1) / frameMs);
        QVERIFY(frames[first].litCount() > 0);
        // One value for the whole window, another from the next window on.
        QCOMPARE(frames[lastFrame].pixels, frames[first].pixels);
        if (i > 0)
            QVERIFY2(frames[first - 1].pixels != frames[first].pixels, qPrintable(QString::number(starts[i])));
    }
}

void tst_SubtitleRender::userTextDrawsGlyphs()
{
    auto hostile = create("Blur", 3);
    auto plain = create("Blur", 3);
    // With no edge blur on either side, the glyphs are sharp and only the text differs.
    hostile->SetParam("Edge Blur", 0);
    plain->SetParam("Edge Blur", 0);
    QString error;
    const QList<QList<Frame>> both =
        renderEach({hostile->ProcessString("{\\alpha&HFF&}x"), plain->ProcessString("x")}, 5000, &error);
    if (both.isEmpty())
        QSKIP(qPrintable(error));
    const QList<Frame> &withTags = both[0];
    const QList<Frame> &alone = both[1];
    // Had the braces acted, the text would be invisible; instead they are drawn as text.
    QVERIFY(alone[10].litCount() > 0);
    // The brace text is drawn as glyphs, so its box is many times wider than a lone "x" and lights
    // more pixels.
    QVERIFY(withTags[10].litBox().width() > 4 * alone[10].litBox().width());
    QVERIFY(withTags[10].litCount() > alone[10].litCount());
}

QTEST_GUILESS_MAIN(tst_SubtitleRender)
#include "tst_subtitlerender.moc"
