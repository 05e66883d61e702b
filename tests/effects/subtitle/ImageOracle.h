/*
 * Runs external image tools as child processes so tests can check pictures with readers other than
 * the code under test. runTool starts a program, feeds the input to its stdin and then closes
 * stdin, and collects the exit state and both output streams. missingTool and REQUIRE_TOOLS skip a
 * test when a program is not on the PATH. ffmpegRaw and alphaPixelsDiffering are built on runTool.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// Pictures checked by other readers: file(1), FFmpeg, ImageMagick, pngcheck.
struct ToolRun
{
    // finished stays false when the program did not start within 30 s, ran past 60 s or did not
    // exit normally. exitCode keeps -1 only when the program never started.
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QByteArray &input = QByteArray())
{
    ToolRun run;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return run;
    process.write(input);
    // Closing stdin gives a tool that reads "-" its end of input; without it, the tool would wait
    // until the 60 s timeout.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The first of the programs that is not installed, or an empty string.
inline QString missingTool(const QStringList &programs)
{
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return QString();
}

// Skips the current test function, naming the first missing program. Because QSKIP returns, the
// macro works only inside a test function's body.
#define REQUIRE_TOOLS(...)                                                                     \
    do {                                                                                       \
        const QString missing__ = missingTool({__VA_ARGS__});                                  \
        if (!missing__.isEmpty())                                                              \
            QSKIP(qPrintable(missing__ + QStringLiteral(" is not installed")));                \
    } while (false)

// Decodes a picture with FFmpeg into raw pixels of the given layout.
inline ToolRun ffmpegRaw(const QByteArray &picture, const char *demuxer, const char *pixelFormat)
{
    // Reads the picture from stdin and writes raw frames to stdout, while "-v error" limits stderr
    // to real errors.
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                    QString::fromLatin1(demuxer), QStringLiteral("-i"), QStringLiteral("-"),
                    QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                    QString::fromLatin1(pixelFormat), QStringLiteral("-")},
                   picture);
}

// How many pixels of two pictures differ in their alpha channel, by ImageMagick; -1 when it
// could not compare them.
inline double alphaPixelsDiffering(const QString &first, const QString &second)
{
    const ToolRun run = runTool(QStringLiteral("compare"),
                                {QStringLiteral("-channel"), QStringLiteral("alpha"),
                                 QStringLiteral("-metric"), QStringLiteral("AE"), first, second,
                                 QStringLiteral("null:")});
    bool ok = false;
    // compare writes the AE count on stderr, and the first space-separated token is taken, so a
    // leading "12" gives 12.
    const double count = QString::fromLatin1(run.err).trimmed().section(QLatin1Char(' '), 0, 0)
                             .toDouble(&ok);
    // compare exits 0 for alike pictures and 1 for different ones, so both count as a result. A
    // higher code, a failed parse or an unfinished run gives -1.
    return run.finished && run.exitCode <= 1 && ok ? count : -1;
}
