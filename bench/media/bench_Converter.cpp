// The converter thread against the command-line tools that do the same work, every run a process
// of its own, measured from outside the same way on both sides (the processor time and the peak
// resident memory the kernel reports for the ended process, and the wall time):
// - a copy-only job of a 1 GiB file against cp: wall time (goal: at most 1.5 times) and how far the
//   job's resident memory grows while it runs (goal: under 16 MiB, it must not hold the file);
// - sources of several kinds (rates, channels, containers, content) to MP3 and AAC through
//   QRNConverter against ffmpeg's command line with the same codec, bit rate, rate, channels and
//   container: processor time (goal: at most 1.05 times) and peak memory.
// The two sides run in turn, A B then B A; each figure is the median of all runs, each ratio the
// median of the ratios pair by pair. Nothing is dropped.
// Run by hand: `bench_media_converter [pairs]` (default 5). Exits 1 when a goal is missed, 2 when a
// run fails.
#include "PairedRuns.h"

#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConverter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// What one ended process cost.
struct Cost {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0; // user and system, all threads
    double peakMiB = 0;
};

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the program (found on PATH) to its end, its standard output into `output` (none: discarded).
Cost runMeasured(const QStringList& command, const QString& output = QString())
{
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const QByteArray outputPath = output.isEmpty() ? QByteArray("/dev/null") : output.toLocal8Bit();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Cost cost;
    const double started = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return cost;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return cost;
    cost.wallMs = nowMs() - started;
    cost.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    cost.peakMiB = usage.ru_maxrss / 1024.0;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

bool ffmpeg(const QStringList& args)
{
    return runMeasured(QStringList{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args).ok;
}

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

// The measured side of this program, in a process of its own:
//   --copy <source> <output>: a copy-only job; prints how many KiB resident memory grew;
//   --convert <source> <output> <muxer> <codec id> <bit rate> <rate> <channels>.
int jobProcess(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto* job = new QBaseConvertController;
    QBaseConverterInfo& info = *job->converterInfo();
    info.m_srcPath = args.value(2);
    info.m_destPath = args.value(3);
    const bool copy = args.value(1) == QLatin1String("--copy");
    if (copy) {
        info.m_copyOnly = true;
    } else {
        info.m_formatName = args.value(4);
        info.m_videoParam.m_videoCodecId = -1;
        info.m_audioParam.m_audioCodecId = args.value(5).toInt();
        info.m_audioParam.m_audioBitrate = args.value(6).toInt();
        info.m_audioParam.m_sampleRate = args.value(7).toInt();
        info.m_audioParam.m_channels = args.value(8).toInt();
    }
    const qint64 before = statusKiB("VmRSS:");
    const int state = runJob(job);
    if (copy)
        std::printf("%lld\n", (long long)(statusKiB("VmHWM:") - before));
    job->release();
    return state == 4 ? 0 : 1;
}

// One conversion, described once for both sides.
struct Conversion {
    const char* name;
    const char* source; // file name of the source
    const char* muxer;
    const char* suffix;
    int codecId;
    const char* encoder; // ffmpeg's name of the encoder the job's codec id selects
    int bitrate;
    int rate;
    int channels;
};

// Sources that differ in what the encoders see: tonal, noisy, dynamic and quiet passages; rates,
// channel counts and containers of what users convert.
struct Source {
    const char* name;
    QStringList lavfi; // inputs and the graph that mixes them
    QStringList output;
};

QStringList synthArgs(const Source& source, const QString& path)
{
    return source.lavfi + source.output + QStringList{path};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--copy") == 0 || std::strcmp(argv[1], "--convert") == 0))
        return jobProcess(argc, argv);

    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    bool goalsMet = true;

    // Copy-only job of 1 GiB against cp.
    const QString big = dir.filePath("big.bin");
    if (!runMeasured({"dd", "if=/dev/urandom", "of=" + big, "bs=1M", "count=1024", "status=none"}).ok) {
        std::fprintf(stderr, "could not make the 1 GiB file\n");
        return 2;
    }
    PairedRuns copyWall;
    std::vector<double> growth;
    const QString growthFile = dir.filePath("growth.txt");
    for (int i = 0; i < pairs; ++i) {
        Cost job, cp;
        auto runJobSide = [&] {
            job = runMeasured({self, "--copy", big, dir.filePath("by-job.bin")}, growthFile);
            QFile::remove(dir.filePath("by-job.bin"));
        };
        auto runCp = [&] {
            cp = runMeasured({"cp", big, dir.filePath("by-cp.bin")});
            QFile::remove(dir.filePath("by-cp.bin"));
        };
        if (PairedRuns::aFirst(i)) {
            runJobSide();
            runCp();
        } else {
            runCp();
            runJobSide();
        }
        QFile report(growthFile);
        if (!job.ok || !cp.ok || !report.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "a copy failed\n");
            return 2;
        }
        growth.push_back(report.readAll().trimmed().toDouble() / 1024.0);
        copyWall.add(job.wallMs, cp.wallMs);
    }
    QFile::remove(big);
    const double mostGrowth = *std::max_element(growth.begin(), growth.end());
    copyWall.print("copy-only 1 GiB, wall time", "job", "cp", "ms");
    std::printf("  resident memory of the job grew %.1f MiB at most, median %.1f (goal under 16); goal: ratio at most 1.5\n",
                mostGrowth, PairedRuns::median(growth));
    goalsMet = goalsMet && mostGrowth < 16 && copyWall.ratio() <= 1.5;

    const QStringList music{"-f", "lavfi", "-i",
                            "aevalsrc=0.3*sin(2*PI*(220+20*sin(2*PI*t/7))*t)*(0.6+0.4*sin(2*PI*t/3))"
                            "+0.2*sin(2*PI*330*t)*gt(mod(t\\,2)\\,1)+0.1*sin(2*PI*1320*t)*exp(-4*mod(t\\,0.5))"
                            "|0.3*sin(2*PI*(277+15*sin(2*PI*t/5))*t)+0.15*sin(2*PI*554*t)*lt(mod(t\\,4)\\,3):s=44100:d=240",
                            "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.08:r=44100:d=240:seed=7",
                            "-filter_complex", "[1]aformat=channel_layouts=stereo[n];[0][n]amix=inputs=2:normalize=0"};
    const QStringList noisy{"-f", "lavfi", "-i", "anoisesrc=c=brown:a=0.3:r=48000:d=180:seed=3",
                            "-f", "lavfi", "-i", "anoisesrc=c=white:a=0.05:r=48000:d=180:seed=11",
                            "-filter_complex", "[0][1]join=inputs=2:channel_layout=stereo,"
                                               "volume='0.4+0.6*abs(sin(t/4))':eval=frame"};
    const QStringList speech{"-f", "lavfi", "-i",
                             "aevalsrc=(0.4*sin(2*PI*(140+40*sin(2*PI*t*3))*t)+0.2*random(0)-0.1)"
                             "*gt(sin(2*PI*t*0.7)\\,-0.3)*abs(sin(2*PI*t*4)):s=22050:d=300",
                             "-filter_complex", "anull"};
    const std::vector<Source> sources{
        {"music.wav", music, {"-c:a", "pcm_s16le"}},
        {"noisy.flac", noisy, {"-c:a", "flac", "-sample_fmt", "s16"}},
        {"speech.wav", speech, {"-c:a", "pcm_s16le", "-ac", "1"}},
    };
    for (const Source& source : sources) {
        if (!ffmpeg(synthArgs(source, dir.filePath(source.name)))) {
            std::fprintf(stderr, "could not make %s\n", source.name);
            return 2;
        }
    }
    const std::vector<Conversion> conversions{
        {"music WAV 44.1 kHz stereo to MP3 320 kbit/s", "music.wav", "mp3", ".mp3", 86017, "libmp3lame", 320000, 44100, 2},
        {"noisy FLAC 48 kHz stereo to MP3 192 kbit/s at 44.1 kHz", "noisy.flac", "mp3", ".mp3", 86017, "libmp3lame", 192000, 44100, 2},
        {"speech WAV 22.05 kHz mono to AAC 128 kbit/s M4A, 44.1 kHz stereo", "speech.wav", "ipod", ".m4a", 86018, "aac", 128000, 44100, 2},
        {"music WAV 44.1 kHz stereo to AAC 256 kbit/s M4A", "music.wav", "ipod", ".m4a", 86018, "aac", 256000, 44100, 2},
    };
    for (const Conversion& c : conversions) {
        const QString source = dir.filePath(c.source);
        const QString byJob = dir.filePath(QStringLiteral("job") + c.suffix);
        const QString byTool = dir.filePath(QStringLiteral("tool") + c.suffix);
        const QStringList jobCommand{self, "--convert", source, byJob, c.muxer, QString::number(c.codecId),
                                     QString::number(c.bitrate), QString::number(c.rate), QString::number(c.channels)};
        const QStringList toolCommand{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", source,
                                      "-vn", "-c:a", c.encoder, "-b:a", QString::number(c.bitrate),
                                      "-ar", QString::number(c.rate), "-ac", QString::number(c.channels),
                                      "-f", c.muxer, byTool};
        PairedRuns cpu, memory, wall;
        for (int i = 0; i < pairs; ++i) {
            Cost job, tool;
            if (PairedRuns::aFirst(i)) {
                job = runMeasured(jobCommand);
                tool = runMeasured(toolCommand);
            } else {
                tool = runMeasured(toolCommand);
                job = runMeasured(jobCommand);
            }
            if (!job.ok || !tool.ok) {
                std::fprintf(stderr, "%s: the %s failed\n", c.name, job.ok ? "tool" : "job");
                return 2;
            }
            cpu.add(job.cpuMs, tool.cpuMs);
            memory.add(job.peakMiB, tool.peakMiB);
            wall.add(job.wallMs, tool.wallMs);
        }
        std::printf("%s\n", c.name);
        cpu.print("  processor time", "QRNConverter", "ffmpeg", "ms");
        memory.print("  peak resident memory", "QRNConverter", "ffmpeg", "MiB");
        wall.print("  wall time", "QRNConverter", "ffmpeg", "ms");
        std::printf("  goal: processor time ratio at most 1.05\n");
        goalsMet = goalsMet && cpu.ratio() <= 1.05;
    }
    return goalsMet ? 0 : 1;
}
