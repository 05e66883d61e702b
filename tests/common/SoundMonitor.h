#pragma once

// What a private sound server's sink plays, recorded from its monitor, and how much of it is
// sound: 10 ms windows of mono 48 kHz samples above -40 dBFS count as sound.

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SoundMonitor {

constexpr int kRate = 48000;
constexpr int kWindow = kRate / 100; // 10 ms

struct SoundProfile
{
    double soundSeconds = 0;
    double rmsDb = -200; // over the sound windows, the first and last of each run left out
    double longestInnerGapSeconds = 0; // silence between two runs of sound
    double trailingSilenceSeconds = 0; // after the last sound
};

inline SoundProfile profile(const QByteArray& s16)
{
    const auto* samples = reinterpret_cast<const int16_t*>(s16.constData());
    const int windows = int(s16.size() / 2 / kWindow);
    QVector<double> power(windows);
    for (int w = 0; w < windows; ++w) {
        double sum = 0;
        for (int i = 0; i < kWindow; ++i) {
            const double v = samples[w * kWindow + i] / 32768.0;
            sum += v * v;
        }
        power[w] = sum / kWindow;
    }
    const double threshold = std::pow(10.0, -40 / 10.0);
    SoundProfile out;
    int first = -1;
    int last = -1;
    int gap = 0;
    double sum = 0;
    int counted = 0;
    for (int w = 0; w < windows; ++w) {
        const bool sound = power[w] > threshold;
        if (!sound) {
            ++gap;
            continue;
        }
        if (first < 0)
            first = w;
        else if (gap > 0)
            out.longestInnerGapSeconds = std::max(out.longestInnerGapSeconds, gap / 100.0);
        gap = 0;
        last = w;
        out.soundSeconds += 0.01;
        const bool inner = w > 0 && w + 1 < windows && power[w - 1] > threshold && power[w + 1] > threshold;
        if (inner) {
            sum += power[w];
            ++counted;
        }
    }
    if (counted)
        out.rmsDb = 10 * std::log10(sum / counted);
    out.trailingSilenceSeconds = last >= 0 ? (windows - 1 - last) / 100.0 : 0;
    return out;
}

// Mono 48 kHz signed 16-bit samples of a file, by ffmpeg.
inline QByteArray decoded(const QString& file)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-ac", "1", "-ar", QString::number(kRate),
                       "-f", "s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Records what the private server's sink "Speakers" plays, for as long as it lives.
class MonitorRecorder
{
public:
    MonitorRecorder()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_data += m_process.readAllStandardOutput(); });
        m_process.start("parec", {"-d", "Speakers.monitor", "--format=s16le", "--rate=48000", "--channels=1",
                                  "--latency-msec=10"});
    }
    ~MonitorRecorder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool running() { return m_process.waitForStarted(10000); }
    QByteArray data() const { return m_data; }

private:
    QProcess m_process;
    QByteArray m_data;
};

} // namespace SoundMonitor
