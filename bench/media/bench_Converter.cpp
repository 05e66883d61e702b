// Two measurements of the converter thread, printed with their goals:
// - a copy-only job of a 1 GiB file: growth of resident memory (goal: under 16 MiB)
//   and its time against cp (goal: at most 1.5 times);
// - ten minutes of WAV to MP3 through QRNConverter against the codec library called
//   directly with the same settings (goal: at most 1.05 times).
// Exits 1 when a goal is missed, 2 when a run fails.
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConverter.h"
#include "platform/codec/Codrava.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Kibibytes of the named line of /proc/self/status.
qint64 statusKiB(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// Runs one job on a converter and returns its final state.
int runJob(QBaseConvertController* job)
{
    QRNConverter converter;
    QEventLoop loop;
    int finalState = -1;
    QObject::connect(&converter, &QRNConverter::emitConvertState, [&](int state) {
        if (state == 3 || state == 4 || state == 6) {
            finalState = state;
            loop.quit();
        }
    });
    if (!converter.startConvert(job))
        return -1;
    loop.exec();
    return finalState;
}

qint64 libraryAlone(const QByteArray& source, const QByteArray& output)
{
    QElapsedTimer t;
    t.start();
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, -1);
    Param_SetAudioCodec(param, 86017);
    Param_SetAudioBitrate(param, 320000);
    CodecConverter c = Converter_Create(-1);
    if (Converter_OpenFile(c, source.constData(), output.constData(), "mp3", param) != 1 || Converter_Start(c) != 1)
        return -1;
    // Polled as often as the converter thread polls.
    while (!Converter_IsFinished(c))
        QThread::msleep(100);
    const bool ok = !Converter_IsStopped(c);
    Converter_Close(c);
    Converter_Release(c);
    Param_Release(param);
    return ok ? t.elapsed() : -1;
}

qint64 throughConverter(const QString& source, const QString& output)
{
    QElapsedTimer t;
    t.start();
    auto* job = new QBaseConvertController;
    QBaseConverterInfo& info = *job->converterInfo();
    info.m_srcPath = source;
    info.m_destPath = output;
    info.m_formatName = "mp3";
    info.m_videoParam.m_videoCodecId = -1;
    info.m_audioParam.m_audioCodecId = 86017;
    info.m_audioParam.m_audioBitrate = 320000;
    const int state = runJob(job);
    job->release();
    return state == 4 ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool goalsMet = true;

    // Copy-only job of 1 GiB.
    const QString big = dir.filePath("big.bin");
    if (!run("dd", {"if=/dev/urandom", "of=" + big, "bs=1M", "count=1024", "status=none"})) {
        std::fprintf(stderr, "could not make the 1 GiB file\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    if (!run("cp", {big, dir.filePath("by-cp.bin")})) {
        std::fprintf(stderr, "cp failed\n");
        return 2;
    }
    const qint64 cpMs = t.elapsed();
    QFile::remove(dir.filePath("by-cp.bin"));

    auto* copy = new QBaseConvertController;
    copy->converterInfo()->m_copyOnly = true;
    copy->converterInfo()->m_srcPath = big;
    copy->converterInfo()->m_destPath = dir.filePath("by-job.bin");
    const qint64 rssBefore = statusKiB("VmRSS:");
    t.restart();
    const int copyState = runJob(copy);
    const qint64 jobMs = t.elapsed();
    const qint64 growthKiB = statusKiB("VmHWM:") - rssBefore;
    copy->release();
    if (copyState != 4) {
        std::fprintf(stderr, "the copy-only job ended with state %d\n", copyState);
        return 2;
    }
    const double copyRatio = double(jobMs) / double(qMax<qint64>(1, cpMs));
    std::printf("copy-only 1 GiB: resident memory grew %.1f MiB (goal under 16), %lld ms against cp %lld ms, ratio %.3f (goal at most 1.5)\n",
                growthKiB / 1024.0, (long long)jobMs, (long long)cpMs, copyRatio);
    goalsMet = goalsMet && growthKiB < 16 * 1024 && copyRatio <= 1.5;
    QFile::remove(big);
    QFile::remove(dir.filePath("by-job.bin"));

    // Ten minutes of WAV to MP3: the better of two runs on each side.
    const QString wav = dir.filePath("ten-minutes.wav");
    if (!run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100:duration=600", "-ac", "2", wav})) {
        std::fprintf(stderr, "could not make the source\n");
        return 2;
    }
    qint64 alone = -1, converter = -1;
    for (int round = 0; round < 2; ++round) {
        const qint64 a = libraryAlone(wav.toUtf8(), dir.filePath("alone.mp3").toUtf8());
        const qint64 c = throughConverter(wav, dir.filePath("converter.mp3"));
        if (a < 0 || c < 0) {
            std::fprintf(stderr, "a conversion failed\n");
            return 2;
        }
        alone = alone < 0 ? a : qMin(alone, a);
        converter = converter < 0 ? c : qMin(converter, c);
    }
    const double ratio = double(converter) / double(alone);
    std::printf("WAV to MP3, 10 min: QRNConverter %lld ms, library alone %lld ms, ratio %.3f (goal at most 1.05)\n",
                (long long)converter, (long long)alone, ratio);
    goalsMet = goalsMet && ratio <= 1.05;
    return goalsMet ? 0 : 1;
}
