// Text in conversions and players of the codec library: subtitles of a main file shown over a
// player's preview and burnt into conversions (embedded streams or a subtitle file, with the
// style setters), and text items drawn over converted pictures; the engine's own subtitles
// and ass filters are the oracles.
#include "CodecChecks.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <functional>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Times handed to the library are in microseconds, so 1000000 is one second and the 1500000 used
// below is 1.5 s.
constexpr int64_t kSecond = 1000000;

using namespace CodecChecks;

// The player's setters, given the fixture's subtitle file.
using PlayerSetup = std::function<void(CodecPlayer, const QByteArray&)>;
// The output's setters, given the same.
using ParamSetup = std::function<void(CodecOutputParams, const QByteArray&)>;

} // namespace

// Registering both std::function aliases lets QTest::addColumn and QFETCH carry them as row data.
Q_DECLARE_METATYPE(PlayerSetup)
Q_DECLARE_METATYPE(ParamSetup)

class tst_CodecText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void previewShowsTheChosenSubtitles_data();
    void previewShowsTheChosenSubtitles();
    void conversionBurnsInTheChosenSubtitles_data();
    void conversionBurnsInTheChosenSubtitles();
    void conversionDrawsTextItems_data();
    void conversionDrawsTextItems();
    void conversionCarriesTheChosenSubtitles_data();
    void conversionCarriesTheChosenSubtitles();

private:
    // path() names files in the fixture's directory, and make() runs the engine with the given
    // arguments; the checks after each make() treat an empty result as failure.
    MediaFixture m_files;
    QString m_media;    // 3 s of pictures with two subtitle streams
    QString m_external; // a subtitle file of its own
};

// The shared media is built once for all rows: three SRT files are written, then the first two are
// muxed with 3 s of a 320x240, 25 fps test picture, so subtitle stream 0 comes from first.srt and
// stream 1 from second.srt. FFV1 keeps the pictures lossless, so the references are drawn over the
// source's own pixels.
void tst_CodecText::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Returns the written file's name, or an empty string if opening fails or the write is short,
    // so the single check below covers all three files.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(m_files.path(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? f.fileName() : QString();
    };
    // The cue times put text on screen at 1 s in both streams and in the external file, which is
    // where the preview test looks. The italic tag and the literal braces test how markup and
    // braces come through.
    const QString first = write("first.srt", "1\n00:00:00,200 --> 00:00:01,500\nFirst line of <i>text</i>\n\n"
                                             "2\n00:00:01,600 --> 00:00:02,800\nSecond {and braces}\n");
    const QString second = write("second.srt", "1\n00:00:00,500 --> 00:00:02,000\nThe other stream\nin two lines\n");
    m_external = write("external.srt", "1\n00:00:00,000 --> 00:00:02,500\n<b>From a file</b>\n");
    QVERIFY(!first.isEmpty() && !second.isEmpty() && !m_external.isEmpty());
    m_media = m_files.make("media.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-i", first, "-i", second,
                                         "-map", "0:v", "-map", "1:s", "-map", "2:s", "-pix_fmt", "yuv420p", "-c:v", "ffv1",
                                         "-c:s", "srt"});
    QVERIFY(!m_media.isEmpty());
}

void tst_CodecText::previewShowsTheChosenSubtitles_data()
{
    QTest::addColumn<PlayerSetup>("setup");
    QTest::addColumn<QString>("filter"); // the engine's filter over the media; {media} the media, {file} the file

    // Stream indices count subtitle streams only, as the reference's si option does: 0 is
    // first.srt and 1 is second.srt.
    QTest::newRow("first embedded stream") << PlayerSetup([](CodecPlayer p, const QByteArray&) { PlayerSubtitle_SelectStream(p, 0); })
                                           << "subtitles=filename={media}:si=0";
    QTest::newRow("second embedded stream") << PlayerSetup([](CodecPlayer p, const QByteArray&) { PlayerSubtitle_SelectStream(p, 1); })
                                            << "subtitles=filename={media}:si=1";
    // A stream is selected as well, yet the reference draws only the file, so this row passes only
    // if the file is what gets shown.
    QTest::newRow("external file") << PlayerSetup([](CodecPlayer p, const QByteArray& file) {
        PlayerSubtitle_SelectStream(p, 0);
        PlayerSubtitle_SetFile(p, file.constData());
        PlayerSubtitle_SetExternal(p, 1);
    }) << "subtitles=filename={file}";
    // The expected force_style is the oracle here: the row passes only if these setters together
    // draw what that style draws.
    QTest::newRow("styled") << PlayerSetup([](CodecPlayer p, const QByteArray&) {
        PlayerSubtitle_SelectStream(p, 0);
        PlayerSubtitle_SetFontName(p, "DejaVu Serif");
        PlayerSubtitle_SetFontSize(p, 24);
        PlayerSubtitle_SetBold(p, 1);
        PlayerSubtitle_SetValue04(p, 0xFFFFFF00);
        PlayerSubtitle_SetAlpha(p, 100);
    }) << "subtitles=filename={media}:si=0:force_style='FontName=DejaVu Serif,Fontsize=24,Bold=1,PrimaryColour=&H0000FFFF'";
    // null is the engine's pass-through filter, so the reference is the bare picture.
    QTest::newRow("none chosen") << PlayerSetup([](CodecPlayer p, const QByteArray&) { PlayerSubtitle_SelectStream(p, -1); })
                                 << "null";
    // A later -1 must undo the earlier choice, which is why the reference shows no text.
    QTest::newRow("chosen, then none") << PlayerSetup([](CodecPlayer p, const QByteArray&) {
        PlayerSubtitle_SelectStream(p, 0);
        PlayerSubtitle_SelectStream(p, -1);
    }) << "null";
}

// The preview at 1 s shows what the engine's subtitles filter draws on the same frame.
void tst_CodecText::previewShowsTheChosenSubtitles()
{
    QFETCH(PlayerSetup, setup);
    QFETCH(QString, filter);
    // The reference's luma plane as stored, without any range conversion.
    const QString drawn = QString(filter).replace("{media}", m_media).replace("{file}", m_external);
    // trim keeps frame 25, which at 25 fps is the picture at 1 s, the time the player seeks to.
    // The subtitles filter runs before trim, so it still sees the source's times.
    const QString reference = m_files.make("preview.yuv", {"-i", m_media, "-vf", drawn + ",trim=start_frame=25:end_frame=26",
                                                           "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p"});
    QVERIFY(!reference.isEmpty());
    QFile f(reference);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // In raw yuv420p the luma plane comes first, 320*240 = 76800 bytes, so left() keeps Y alone
    // and drops the two chroma planes.
    const QByteArray expected = f.readAll().left(320 * 240);
    QCOMPARE(expected.size(), 320 * 240);

    qputenv("PULSE_SERVER", "unix:/nonexistent/native"); // no sound is needed
    CodecStream stream = Stream_OpenFile(utf8(m_media).constData(), 0);
    QVERIFY(stream);
    CodecPlayer player = Player_Create(-1);
    QCOMPARE(Player_OpenStream(player, stream, 0, 0, 0, 0), 1);
    Stream_Release(stream);
    LumaGrab preview;
    // The callback is registered with preview as its context, before setup and seek, so that the
    // frame drawn after the seek is caught.
    Player_SetFrameCallback(player, &LumaGrab::record, &preview);
    setup(player, utf8(m_external));
    // Setup runs before the seek and refresh, so the subtitle choice is in force when the picture
    // at 1 s is drawn.
    QVERIFY(Player_Seek(player, kSecond));
    Player_RefreshFrame(player);
    // preview is shared with the callback, so its time is read under its mutex. QTRY_VERIFY keeps
    // polling until a frame stamped exactly 1 s has been recorded.
    QTRY_VERIFY([&] { QMutexLocker lock(&preview.mutex); return preview.time == kSecond; }());
    {
        QMutexLocker lock(&preview.mutex);
        // The luma is compared under the same lock, so the callback cannot overwrite it while psnr
        // reads it.
        const double db = psnr(preview.luma, expected);
        QVERIFY2(db >= 30, qPrintable(QString("%1 dB").arg(db)));
    }
    // The player is stopped, closed and then released, in that order.
    Player_Stop(player);
    Player_Close(player);
    Object_Release(player);
}

void tst_CodecText::conversionBurnsInTheChosenSubtitles_data()
{
    QTest::addColumn<ParamSetup>("setup");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length"); // 0: to the end
    QTest::addColumn<QString>("graph"); // from [0:v] to [ref]; {media} the media, {file} the file

    QTest::newRow("embedded stream") << ParamSetup([](CodecOutputParams p, const QByteArray&) {
        ParamSubtitle_SelectStream(p, 1);
        ParamSubtitle_SetBurnIn(p, 1);
    }) << qint64(0) << qint64(0) << "[0:v]subtitles=filename={media}:si=1[ref]";
    QTest::newRow("file") << ParamSetup([](CodecOutputParams p, const QByteArray& file) {
        ParamSubtitle_SetFile(p, file.constData());
        ParamSubtitle_SetBurnIn(p, 1);
    }) << qint64(0) << qint64(0) << "[0:v]subtitles=filename={file}[ref]";
    QTest::newRow("styled, half transparent") << ParamSetup([](CodecOutputParams p, const QByteArray&) {
        ParamSubtitle_SelectStream(p, 0);
        ParamSubtitle_SetBurnIn(p, 1);
        ParamSubtitle_SetFontSize(p, 20);
        ParamSubtitle_SetItalic(p, 1);
        ParamSubtitle_SetAlpha(p, 128);
        ParamSubtitle_SetValue04(p, 0xFF00FF00);
    }) << qint64(0) << qint64(0)
       << "[0:v]subtitles=filename={media}:si=0:force_style='Fontsize=20,Italic=1,PrimaryColour=&H7F00FF00'[ref]";
    // Subtitles keep the source's times when the conversion starts later.
    QTest::newRow("from 1 s") << ParamSetup([](CodecOutputParams p, const QByteArray&) {
        ParamSubtitle_SelectStream(p, 0);
        ParamSubtitle_SetBurnIn(p, 1);
    }) << qint64(kSecond) << qint64(1500000) << "[0:v]subtitles=filename={media}:si=0,trim=start=1:duration=1.5,setpts=PTS-STARTPTS[ref]";
    // Choosing a stream without burn-in must leave the pictures untouched, hence the null graph.
    QTest::newRow("selected, not burnt in") << ParamSetup([](CodecOutputParams p, const QByteArray&) {
        ParamSubtitle_SelectStream(p, 0);
    }) << qint64(0) << qint64(0) << "[0:v]null[ref]";
}

void tst_CodecText::conversionBurnsInTheChosenSubtitles()
{
    QFETCH(ParamSetup, setup);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    QFETCH(QString, graph);
    const QString out = m_files.path("burnt.mkv");
    // Removing the output first keeps a file left by an earlier row from passing the probe checks.
    QFile::remove(out);
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    // The row's setters act on the params before OpenFile takes them; the params are released only
    // after opening.
    setup(param, utf8(m_external));
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_media).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    // The time range is set after opening and before Start.
    Converter_SetTimeRange(c, start, length);
    QCOMPARE(Converter_Start(c), 1);
    // runToEnd is given a limit of 60000 ms for the whole conversion.
    QVERIFY(runToEnd(c, nullptr, 60000));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Close(c);
    Converter_Release(c);

    // For example, 1500000 gives 1.5 s and 0 gives the media's full 3 s. The 0.04 s tolerance is
    // one frame at 25 fps.
    const double seconds = length > 0 ? length / 1e6 : 3.0;
    QVERIFY2(std::abs(MediaFixture::durationOf(out) - seconds) <= 0.04, qPrintable(QString::number(MediaFixture::durationOf(out))));
    const QJsonObject video = MediaFixture::firstStream(MediaFixture::probe(out), "video");
    // A width of 320 shows that burning in did not rescale the picture.
    QCOMPARE(video.value("width").toInt(), 320);
    const QString reference = QString(graph).replace("{media}", m_media).replace("{file}", m_external);
    // The output is scored against the graph run over the media; PSNR of 30 dB or more counts as a
    // match.
    const double db = worstFramePsnr(out, m_media, reference, m_files.path("burnt.log"));
    QVERIFY2(db >= 30, qPrintable(QString("PSNR %1 dB").arg(db)));
}

void tst_CodecText::conversionDrawsTextItems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("event"); // what the engine draws from a script file, for the whole time

    // PlayResX/Y of 384x288 make \pos(192,144) the centre, matching SetPosition(0.5, 0.5). Type
    // 2+32 expects centred \an5, type 0 takes the style's alignment 7, and type 1 passes the ASS
    // text through as written.
    QTest::newRow("plain, centred") << QByteArray("Item text") << 2 + 32 << QByteArray("{\\an5\\pos(192,144)}Item text");
    QTest::newRow("plain by the item's alignment") << QByteArray("Top left") << 0 << QByteArray("{\\an7\\pos(192,144)}Top left");
    // The \move and \t run over 0-3000 ms, the media's whole length, so each frame checks a
    // different position and angle.
    QTest::newRow("ASS, moving") << QByteArray("{\\an5\\move(40,200,340,60,0,3000)\\t(0,3000,\\frz45)}Moving item") << 1
                                 << QByteArray("{\\an5\\move(40,200,340,60,0,3000)\\t(0,3000,\\frz45)}Moving item");
}

// A text item of a file's conversion is drawn on every picture as the engine's ass filter
// draws the same event over the same pictures.
void tst_CodecText::conversionDrawsTextItems()
{
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(QByteArray, event);
    const QString script = m_files.path("item.ass");
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The style mirrors the setters below: DejaVu Sans at 28, italic as -1, green fill
        // &H0000FF00 against 0xFF00FF00, a black 1.5 outline, alignment 7 and zero margins. The
        // event runs 0-10 s, which covers all 3 s.
        f.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\nScaledBorderAndShadow: yes\nWrapStyle: 2\n\n"
                "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                "Style: Default,DejaVu Sans,28,&H0000FF00,&H0000FF00,&H00000000,&H00000000,0,-1,0,0,100,100,0,0,1,1.5,0,7,0,0,0,1\n\n"
                "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                "Dialogue: 0,0:00:00.00,0:00:10.00,Default,,0,0,0,,"
                + event + "\n");
    }
    const QString out = m_files.path("items.mkv");
    QFile::remove(out);
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    // One item is created and selected at index 0 before the ParamText setters are called.
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamText_SetText(param, text.constData());
    ParamText_SetAssType(param, type);
    ParamText_SetFontName(param, "DejaVu Sans");
    ParamText_SetSize(param, 28);
    ParamText_SetItalic(param, 1);
    ParamText_SetColor(param, 0xFF00FF00);
    ParamText_SetOutlineColor(param, 0xFF000000);
    ParamText_SetOutlineSize(param, 1.5);
    ParamText_SetPosition(param, 0.5, 0.5);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_media).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c, nullptr, 60000));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Close(c);
    Converter_Release(c);
    // The reference draws the script with the ass filter over the same source pictures.
    const double db = worstFramePsnr(out, m_media, "[0:v]ass=filename=" + script + "[ref]", m_files.path("items.log"));
    QVERIFY2(db >= 30, qPrintable(QString("PSNR %1 dB").arg(db)));
}

void tst_CodecText::conversionCarriesTheChosenSubtitles_data()
{
    QTest::addColumn<ParamSetup>("setup");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("codec"); // of the output's subtitle stream, empty: none
    QTest::addColumn<QStringList>("cues"); // start-end in seconds and text, as the engine reads them back

    // The two-line cue of second.srt comes back with its line break as ASS \N.
    QTest::newRow("second stream into Matroska") << ParamSetup([](CodecOutputParams p, const QByteArray&) { ParamSubtitle_SelectStream(p, 1); })
                                                 << "matroska" << qint64(0) << "ass"
                                                 << QStringList{"0.50-2.00 The other stream\\Nin two lines"};
    QTest::newRow("file into MP4 as MOV text") << ParamSetup([](CodecOutputParams p, const QByteArray& file) {
        ParamSubtitle_SetFile(p, file.constData());
        ParamSubtitle_SetCodec(p, 94213);
    }) << "mp4" << qint64(0) << "mov_text" << QStringList{"0.00-2.50 {\\b1}From a file"};
    // Starting at 1 s, the first cue (0.2-1.5 s) becomes 0.00-0.50, clipped at the new start, and
    // the second (1.6-2.8 s) becomes 0.60-1.80. The SRT italic tag returns as {\i1}...{\i0}, and
    // the braces stay as text.
    QTest::newRow("first stream from 1 s") << ParamSetup([](CodecOutputParams p, const QByteArray&) { ParamSubtitle_SelectStream(p, 0); })
                                           << "matroska" << qint64(kSecond) << "ass"
                                           << QStringList{"0.00-0.50 First line of {\\i1}text{\\i0}", "0.60-1.80 Second {and braces}"};
    // With no subtitle stream chosen, the output has none, so the expected codec is empty.
    QTest::newRow("none chosen") << ParamSetup([](CodecOutputParams p, const QByteArray&) { ParamSubtitle_SelectStream(p, -1); })
                                 << "matroska" << qint64(0) << "" << QStringList{};
}

// A chosen subtitle stream or file goes into a re-encoded output as a subtitle stream with
// the source's times, read back by the engine's own tools.
void tst_CodecText::conversionCarriesTheChosenSubtitles()
{
    QFETCH(ParamSetup, setup);
    QFETCH(QString, muxer);
    QFETCH(qint64, start);
    QFETCH(QString, codec);
    QFETCH(QStringList, cues);
    const QString out = m_files.path(muxer == "mp4" ? "carried.mp4" : "carried.mkv");
    QFile::remove(out);
    CodecOutputParams param = Param_Create();
    // MP4 output gets a different video codec number from the FFV1 one used for Matroska.
    Param_SetVideoCodec(param, muxer == "mp4" ? 28 : 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    setup(param, utf8(m_external));
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_media).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
    Param_Release(param);
    // A length of 0 converts to the end.
    Converter_SetTimeRange(c, start, 0);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c, nullptr, 60000));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Close(c);
    Converter_Release(c);

    // When there is no subtitle stream, codec_name reads as an empty string, which matches the
    // empty expected codec, and the row ends there.
    const QJsonObject subtitles = MediaFixture::firstStream(MediaFixture::probe(out), "subtitle");
    QCOMPARE(subtitles.value("codec_name").toString(), codec);
    if (codec.isEmpty())
        return;
    // Each cue as the engine reads it back: its times and the text of its event.
    QProcess ff;
    // ffmpeg turns the output's first subtitle stream into an ASS script written to stdout.
    ff.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", out, "-map", "0:s:0", "-c:s", "ass", "-f", "ass", "-"});
    QVERIFY(ff.waitForFinished(30000) && ff.exitCode() == 0);
    QStringList got;
    // Groups 1-3 hold the start time as h:m:s and groups 4-6 the end time. The six fields from
    // Style to Effect are skipped, and group 7 takes the rest of the line, so text containing
    // commas stays whole.
    const QRegularExpression dialogue("^Dialogue: [^,]*,(\\d+):(\\d+):(\\d+\\.\\d+),(\\d+):(\\d+):(\\d+\\.\\d+),(?:[^,]*,){6}(.*)$");
    for (const QString& line : QString::fromUtf8(ff.readAllStandardOutput()).split('\n')) {
        // trimmed() removes any trailing \r before matching.
        const QRegularExpressionMatch m = dialogue.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        // For example, 0:00:01.80 gives 0*3600 + 0*60 + 1.80 = 1.80.
        auto seconds = [&](int at) {
            return m.captured(at).toInt() * 3600 + m.captured(at + 1).toInt() * 60 + m.captured(at + 2).toDouble();
        };
        // Two decimals, as in the expected cues.
        got << QString::asprintf("%.2f-%.2f ", seconds(1), seconds(4)) + m.captured(7);
    }
    QCOMPARE(got, cues);
}

QTEST_MAIN(tst_CodecText)
#include "tst_CodecText.moc"
