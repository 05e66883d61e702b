// What the codec library's tests share: converters run to their end, the samples of written
// WAV files, preview frames copied inside the callback, and ffmpeg's psnr filter as the
// oracle for converted pictures.
#pragma once

#include "platform/codec/Codrava.h"
#include "MediaFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace CodecChecks {

inline QByteArray utf8(const QString& s) { return s.toUtf8(); }

// While it lives, this process cannot write a file past `bytes`: a disk that fills up on the way.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The write then fails with EFBIG instead of ending the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_active = false;
};

// Polls like the recorder does, until the converter reports the end; false on a hang.
inline bool runToEnd(CodecConverter c, QVector<qint64>* positions = nullptr, int limitMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!Converter_IsFinished(c)) {
        if (positions)
            positions->append(Converter_GetPosition(c));
        if (t.elapsed() > limitMs)
            return false;
        QThread::msleep(5);
    }
    if (positions)
        positions->append(Converter_GetPosition(c));
    return true;
}

// The interleaved 16-bit samples of a WAV file's data chunk; empty when there is none.
inline QVector<int16_t> wavSamples(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    const int at = b.indexOf("data");
    if (at < 0)
        return {};
    const QByteArray data = b.mid(at + 8);
    QVector<int16_t> out(data.size() / 2);
    std::memcpy(out.data(), data.constData(), size_t(out.size()) * 2);
    return out;
}

// The same samples as fractions of full scale.
inline QVector<double> wavFractions(const QString& file)
{
    QVector<double> out;
    for (int16_t v : wavSamples(file))
        out.append(v / 32768.0);
    return out;
}

// A second of two tones (one in both channels, one in each alone), then a second of faint
// noise, made once per fixture as 16-bit WAV; empty when ffmpeg fails.
inline QString tonesThenNoise(MediaFixture& files)
{
    const QString file = files.path("mix.wav");
    if (QFile::exists(file))
        return file;
    return files.make("mix.wav", {"-f", "lavfi", "-i",
                                  "aevalsrc=exprs='if(lt(t,1),0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1000*t),0.0007*(random(0)*2-1))"
                                  "|if(lt(t,1),0.3*sin(2*PI*440*t)-0.1*sin(2*PI*3000*t),0.0007*(random(1)*2-1))'"
                                  ":s=44100:d=2",
                                  "-c:a", "pcm_s16le"});
}

// The planes of the last frame a callback saw, copied inside the call as a view must: the
// luma alone, and all three one after another.
struct LumaGrab {
    QMutex mutex;
    int width = 0;
    int height = 0;
    qint64 time = -1;
    QByteArray luma;
    QByteArray picture;

    static void record(void* context, void* frame)
    {
        auto* grab = static_cast<LumaGrab*>(context);
        CodecFrame f = static_cast<CodecFrame>(frame);
        QMutexLocker lock(&grab->mutex);
        grab->width = MediaFrame_GetWidth(f);
        grab->height = MediaFrame_GetHeight(f);
        grab->time = MediaFrame_GetTime(f);
        grab->luma.clear();
        for (int y = 0; y < grab->height; ++y)
            grab->luma.append(reinterpret_cast<const char*>(MediaFrame_GetPlaneData(f, 0)) + y * MediaFrame_GetLineSize(f, 0),
                              grab->width);
        grab->picture = grab->luma;
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < (grab->height + 1) / 2; ++y)
                grab->picture.append(reinterpret_cast<const char*>(MediaFrame_GetPlaneData(f, plane)) + y * MediaFrame_GetLineSize(f, plane),
                                     (grab->width + 1) / 2);
        }
    }
};

// The PSNR (dB) of two planes of 8-bit values: 100 when they are equal, 0 when their sizes differ.
inline double psnr(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 0;
    double squares = 0;
    for (int i = 0; i < a.size(); ++i) {
        const double d = double(uchar(a[i])) - double(uchar(b[i]));
        squares += d * d;
    }
    return squares == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / (squares / a.size()));
}

// Runs ffmpeg's psnr filter on [ours] against [ref], both made by `graph` from the inputs (each
// "-i" given among `inputs`); each frame's average PSNR by its number (the first is 1), 1000
// for equal frames. Empty when the comparison could not run.
inline QMap<int, double> framePsnr(const QStringList& inputs, const QString& graph, const QString& stats)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + inputs
                          + QStringList{"-filter_complex", graph + ";[ours][ref]psnr=stats_file=" + stats, "-f", "null", "-"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("ffmpeg: %s", p.readAllStandardError().constData());
        return {};
    }
    QFile f(stats);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QMap<int, double> frames;
    const QRegularExpression line("n:(\\d+) .*psnr_avg:(\\S+)");
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(l));
        if (m.hasMatch())
            frames.insert(m.captured(1).toInt(), m.captured(2) == "inf" ? 1000.0 : m.captured(2).toDouble());
    }
    return frames;
}

// The lowest PSNR among those frame numbers; -1 when any of them is missing.
inline double lowestAt(const QMap<int, double>& frames, const QList<int>& numbers)
{
    double lowest = 1000;
    for (int n : numbers) {
        if (!frames.contains(n))
            return -1;
        lowest = std::min(lowest, frames.value(n));
    }
    return lowest;
}

// The lowest PSNR over every frame of ours against the source through a graph that reads
// [0:v] (and the extra inputs from [1:v] on) and ends in [ref]; -1 when the comparison could
// not run. `frames`, when given, takes how many frames were compared.
inline double worstFramePsnr(const QString& ours, const QString& source, const QString& graph, const QString& stats,
                             const QStringList& extraInputs = {}, int* frames = nullptr)
{
    const QMap<int, double> psnr = framePsnr(QStringList{"-i", source} + extraInputs + QStringList{"-i", ours},
                                             graph + QString(";[%1:v]null[ours]").arg(extraInputs.count("-i") + 1), stats);
    if (frames)
        *frames = psnr.size();
    return psnr.isEmpty() ? -1 : *std::min_element(psnr.cbegin(), psnr.cend());
}

} // namespace CodecChecks
