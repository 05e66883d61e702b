// Tick text: the override text built for a frame, byte for byte, and what an independent
// subtitle renderer (libass through ffmpeg's ass filter) draws from it.
#include "MotionFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

using namespace MotionFixture;

namespace {

// The overlong three-byte form of each ASCII byte; other bytes as they are.
QByteArray overlong(const QByteArray& text)
{
    QByteArray out;
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            out.append(c);
            continue;
        }
        out.append(char(0xE0)).append(char(0x80 | (b >> 6))).append(char(0x80 | (b & 0x3F)));
    }
    return out;
}

QByteArray position(int alignment, int x, int y)
{
    return "{\\a" + QByteArray::number(alignment) + "\\pos(" + QByteArray::number(x) + ',' + QByteArray::number(y) + ")}";
}

QByteArray alphas(const QByteArray& a1, const QByteArray& a2, const QByteArray& a3, const QByteArray& a4)
{
    return "{\\1a" + a1 + "\\2a" + a2 + "\\3a" + a3 + "\\4a" + a4 + '}';
}

// One line: the whole text, every character but the one at `shown` fully transparent.
QByteArray line(const QByteArray& pos, const QList<QByteArray>& characters, int shown, const QByteArray& own)
{
    QByteArray out = pos;
    for (int k = 0; k < characters.size(); ++k)
        out += (k == shown ? own : QByteArray("{\\alphaff}")) + characters[k];
    return out;
}

const std::uint32_t kOpaque = 0xFF000000u;

WM_MN::WMMotionChangeParam textLayer(const QByteArray& text)
{
    WM_MN::WMMotionChangeParam layer;
    layer.isText = true;
    layer.x = 0.5;
    layer.y = 0.5;
    layer.text = text.toStdString();
    layer.primaryColour = kOpaque | 0xFFFFFF;
    layer.secondaryColour = kOpaque | 0xFFFFFF;
    layer.outlineColour = kOpaque;
    layer.backColour = kOpaque;
    return layer;
}

WM_MN::WMMotionChangeParam runTick(const char* name, const WM_MN::WMMotionChangeParam& layer, std::uint64_t duration,
                                   std::uint64_t time)
{
    MotionerPtr motioner = create(name);
    WM_MN::WMMotionVariable variable = window(TimeBase::Text);
    variable.duration = duration;
    motioner->SetMotionVariable(variable);
    WM_MN::WMMotionerParam block;
    block.source = layer;
    block.result = layer;
    block.motionTime = time;
    block.frameDuration = kFrame;
    motioner->ChangeWatermarkParam(block);
    return block.result;
}

QByteArray textOf(const WM_MN::WMMotionChangeParam& param)
{
    return QByteArray(param.text.data(), int(param.text.size()));
}

} // namespace

class tst_TickTextMotions : public QObject
{
    Q_OBJECT

private slots:
    // Two characters over three seconds: each starts a second after the one before and takes
    // two. C = 57.6 and D = 11.52 script pixels on the 288-pixel script.
    void twoCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qulonglong>("time");
        QTest::addColumn<QByteArray>("expected");

        const QList<QByteArray> ab{overlong("a"), overlong("b")};
        const QByteArray hidden = alphas("ff", "ff", "ff", "ff");
        const QByteArray shown = alphas("0", "0", "0", "0");

        QTest::newRow("enter, start") << "Rich Tick Enter" << 0ull
                                      << line(position(5, 192, 190), ab, 0, hidden) + '\n'
                                             + line(position(5, 192, 190), ab, 1, hidden);
        // a rises past its place (q = 5/6) and is a quarter shown; b is a quarter of the way.
        QTest::newRow("enter, middle") << "Rich Tick Enter" << 1500000ull
                                       << line(position(5, 192, 143), ab, 0, alphas("3f", "3f", "3f", "3f")) + '\n'
                                              + line(position(5, 192, 174), ab, 1, alphas("bf", "bf", "bf", "bf"));
        QTest::newRow("enter, settling") << "Rich Tick Enter" << 1900000ull
                                         << line(position(5, 192, 139), ab, 0, alphas("c", "c", "c", "c")) + '\n'
                                                + line(position(5, 192, 161), ab, 1, alphas("8c", "8c", "8c", "8c"));
        QTest::newRow("enter, at rest") << "Rich Tick Enter" << 3000000ull
                                        << line(position(5, 192, 144), ab, 0, shown) + '\n'
                                               + line(position(5, 192, 144), ab, 1, shown);
        QTest::newRow("exit, start") << "Rich Tick Exit" << 0ull
                                     << line(position(5, 192, 144), ab, 0, shown) + '\n'
                                            + line(position(5, 192, 144), ab, 1, shown);
        QTest::newRow("exit, middle") << "Rich Tick Exit" << 1500000ull
                                      << line(position(5, 192, 174), ab, 0, alphas("bf", "bf", "bf", "bf")) + '\n'
                                             + line(position(5, 192, 143), ab, 1, alphas("3f", "3f", "3f", "3f"));
        QTest::newRow("exit, gone") << "Rich Tick Exit" << 5000000ull
                                    << line(position(5, 192, 190), ab, 0, hidden) + '\n'
                                           + line(position(5, 192, 190), ab, 1, hidden);
    }

    void twoCharacters()
    {
        QFETCH(QString, name);
        QFETCH(qulonglong, time);
        QFETCH(QByteArray, expected);
        const WM_MN::WMMotionChangeParam out = runTick(name.toLatin1().constData(), textLayer("ab"), 3000000, time);
        QCOMPARE(textOf(out), expected);
        QCOMPARE(out.assType, 1);
    }

    // The first example spelt out byte by byte, so the units themselves are pinned down.
    void enterStartBytes()
    {
        const WM_MN::WMMotionChangeParam out = runTick("Rich Tick Enter", textLayer("ab"), 3000000, 0);
        const QByteArray expected = QByteArray("{\\a5\\pos(192,190)}{\\1aff\\2aff\\3aff\\4aff}") +
                                    QByteArray::fromHex("E081A1") + "{\\alphaff}" + QByteArray::fromHex("E081A2") +
                                    "\n{\\a5\\pos(192,190)}{\\alphaff}" + QByteArray::fromHex("E081A1") +
                                    "{\\1aff\\2aff\\3aff\\4aff}" + QByteArray::fromHex("E081A2");
        QCOMPARE(textOf(out), expected);
    }

    // Each colour's own opacity, in lowercase hexadecimal without leading zeros; the anchor from
    // the layer's place and the script size; the alignment from the layer's code.
    void layoutAndColours()
    {
        WM_MN::WMMotionChangeParam layer = textLayer(QByteArray("\t") + QByteArray::fromHex("C3A9"));
        layer.primaryColour = 0xFF123456u;
        layer.secondaryColour = 0x80FFFFFFu;
        layer.outlineColour = 0x00000000u;
        layer.backColour = 0x40000000u;
        layer.x = 0.3;
        layer.y = 0.7;
        layer.playResX = 768;
        layer.playResY = 576;
        layer.assType = 2 + 0x20 + 2; // right, middle
        const QList<QByteArray> characters{overlong(" "), QByteArray::fromHex("C3A9")};
        const QByteArray own = alphas("0", "7f", "ff", "bf");

        const WM_MN::WMMotionChangeParam shown = runTick("Rich Tick Exit", layer, 3000000, 0);
        QCOMPARE(textOf(shown), line(position(11, 230, 403), characters, 0, own) + '\n'
                                    + line(position(11, 230, 403), characters, 1, own));
        // Gone: C − D = 0.16 of the 576-pixel script below the anchor.
        const WM_MN::WMMotionChangeParam gone = runTick("Rich Tick Exit", layer, 3000000, 3000000);
        QVERIFY(textOf(gone).startsWith(position(11, 230, 403 + 92)));
    }

    // A window shorter than one step per character puts every character in its final state.
    void noTimeForSteps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("own");
        QTest::newRow("enter shows all at rest") << "Rich Tick Enter" << 0 << alphas("0", "0", "0", "0");
        QTest::newRow("exit hides all") << "Rich Tick Exit" << 46 << alphas("ff", "ff", "ff", "ff");
    }

    void noTimeForSteps()
    {
        QFETCH(QString, name);
        QFETCH(int, offset);
        QFETCH(QByteArray, own);
        const QList<QByteArray> abc{overlong("a"), overlong("b"), overlong("c")};
        for (const quint64 duration : {0ull, 3ull}) {
            const WM_MN::WMMotionChangeParam out = runTick(name.toLatin1().constData(), textLayer("abc"), duration, 0);
            QByteArray expected;
            for (int j = 0; j < 3; ++j)
                expected += (j ? "\n" : "") + line(position(5, 192, 144 + offset), abc, j, own);
            QCOMPARE(textOf(out), expected);
        }
    }

    void textLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("assType");
        QTest::newRow("already converted") << "Rich Tick Enter" << QByteArray("{\\a5}x") << 1;
        QTest::newRow("empty enter") << "Rich Tick Enter" << QByteArray() << 0;
        QTest::newRow("empty exit") << "Rich Tick Exit" << QByteArray() << 18;
        QTest::newRow("no first byte of a character") << "Rich Tick Exit" << QByteArray::fromHex("8081") << 0;
    }

    // Only the first text motion of a frame converts; an empty text stays empty.
    void textLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(int, assType);
        WM_MN::WMMotionChangeParam layer = textLayer(text);
        layer.assType = assType;
        const WM_MN::WMMotionChangeParam out = runTick(name.toLatin1().constData(), layer, 3000000, 1000000);
        QCOMPARE(textOf(out), text);
        QCOMPARE(out.assType, 1);
    }

    // A second text motion in the same frame sees assType 1 and keeps the first one's text.
    void oneConversionPerFrame()
    {
        MotionerPtr enter = create("Rich Tick Enter");
        MotionerPtr exit = create("Rich Tick Exit");
        enter->SetMotionVariable(window(TimeBase::Text));
        exit->SetMotionVariable(window(TimeBase::Text));
        const WM_MN::WMMotionChangeParam once = runAt(enter.get(), textLayer("ab"), 0.5);
        const WM_MN::WMMotionChangeParam twice = runAt(exit.get(), once, 0.5);
        QCOMPARE(textOf(twice), textOf(once));
    }

    // A text whose override text could not be held in memory is shown still: its rewritten
    // bytes, no tags, nothing the renderer could take for one.
    void overlongTextShownStill()
    {
        const QByteArray text(12000, 'a');
        const WM_MN::WMMotionChangeParam out = runTick("Rich Tick Enter", textLayer(text), 3000000, 0);
        QCOMPARE(out.assType, 1);
        QCOMPARE(textOf(out), overlong(text));
    }

    // Layers and windows far outside any sane range still give one line per character (the
    // sanitizer build halts on undefined arithmetic).
    void extremeLayers()
    {
        WM_MN::WMMotionChangeParam layer = textLayer("xyz");
        layer.x = 1e300;
        layer.y = -1e300;
        layer.playResX = -5;
        layer.playResY = INT_MAX;
        for (const quint64 duration : {~0ull, 1ull}) {
            for (const quint64 time : {0ull, ~0ull, duration / 2}) {
                for (const char* name : {"Rich Tick Enter", "Rich Tick Exit"}) {
                    const WM_MN::WMMotionChangeParam out = runTick(name, layer, duration, time);
                    QCOMPARE(textOf(out).count('\n'), 2);
                }
            }
        }
    }

    // Every line lays out the whole text; the text's bytes never appear as ASCII.
    void longTextStructure()
    {
        const QByteArray text = "Hello, {\\b1}world!";
        const WM_MN::WMMotionChangeParam out = runTick("Rich Tick Enter", textLayer(text), 10000000, 4000000);
        const QList<QByteArray> lines = textOf(out).split('\n');
        QCOMPARE(lines.size(), text.size());
        for (const QByteArray& l : lines) {
            QCOMPARE(l.count("{\\alphaff}"), text.size() - 1);
            QCOMPARE(l.count("{\\1a"), 1);
            // Only the engine's own tags are ASCII: without them the line is the rewritten text.
            QCOMPARE(l.count('{'), text.size() + 1);
            const QString plain = QString::fromLatin1(l).remove(QRegularExpression("\\{[^}]*\\}"));
            QCOMPARE(plain.toLatin1(), overlong(text));
        }
    }

    void rendersThroughLibass_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<qulonglong>("time");
        QTest::addColumn<bool>("lit");
        QTest::newRow("enter at the start is black") << QByteArray("ab") << true << 0ull << false;
        QTest::newRow("enter at rest is drawn") << QByteArray("ab") << true << 3000000ull << true;
        QTest::newRow("second character only") << QByteArray("ab") << true << 2500000ull << true;
        QTest::newRow("user tags are drawn as text") << QByteArray("{\\alpha&HFF&}X") << true << 3000000ull << true;
        QTest::newRow("the same bytes raw draw nothing") << QByteArray("{\\alpha&HFF&}X") << false << 0ull << false;
    }

    // Each line is its own Dialogue event of a 384 × 288 script, as the playback must hand them.
    void rendersThroughLibass()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, convert);
        QFETCH(qulonglong, time);
        QFETCH(bool, lit);

        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed");
        QProcess probe;
        probe.start(ffmpeg, {"-hide_banner", "-filters"});
        QVERIFY(probe.waitForFinished(30000));
        if (!probe.readAllStandardOutput().contains(" ass "))
            QSKIP("ffmpeg has no ass filter");

        QList<QByteArray> lines{text};
        if (convert) {
            const WM_MN::WMMotionChangeParam out = runTick("Rich Tick Enter", textLayer(text), 3000000, time);
            lines = textOf(out).split('\n');
        }
        QByteArray script = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
                            "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                            "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                            "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                            "Style: Default,DejaVu Sans,40,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
                            "100,0,0,1,1,0,5,10,10,10,1\n\n"
                            "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
        for (const QByteArray& l : lines)
            script += "Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,," + l + '\n';

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("tick.ass"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();

        QProcess render;
        render.setWorkingDirectory(dir.path());
        render.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "color=black:s=384x288", "-vf", "ass=tick.ass",
                              "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QByteArray frame = render.readAllStandardOutput();
        QCOMPARE(frame.size(), 384 * 288);
        int litPixels = 0;
        for (const char c : frame)
            litPixels += static_cast<unsigned char>(c) > 64;
        if (lit)
            QVERIFY2(litPixels > 20, qPrintable(QString::number(litPixels)));
        else
            QCOMPARE(litPixels, 0);
    }
};

QTEST_APPLESS_MAIN(tst_TickTextMotions)
#include "tst_TickTextMotions.moc"
