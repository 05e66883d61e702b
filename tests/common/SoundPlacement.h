#pragma once

// Where a piece of decoded sound lies in a longer one, by its samples: an export of a lossy
// cut is coded again, which changes its samples but must not change their place. Both are
// decoded by ffmpeg to mono floats at the piece's own rate.
#include <QProcess>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundPlacement {

using Samples = QVector<float>;

// ffmpeg's output arguments for the samples decode() gives: mixed to mono, raw floats.
inline QStringList monoFloats()
{
    return {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("f32le")};
}

// The samples of what ffmpeg wrote as monoFloats() asks.
inline Samples fromMonoFloats(const QByteArray& bytes)
{
    Samples out(bytes.size() / int(sizeof(float)));
    std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * sizeof(float));
    return out;
}

// The first audio stream decoded as the engine's own tool plays it (declared encoder delay
// and padding dropped), mixed to mono; empty when ffmpeg fails.
inline Samples decode(const QString& file)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                                       QStringLiteral("-map"), QStringLiteral("0:a:0")}
                                               + monoFloats() + QStringList{QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return {};
    return fromMonoFloats(ffmpeg.readAllStandardOutput());
}

inline double energy(const Samples& s, qint64 from, qint64 to)
{
    double sum = 0;
    for (qint64 i = std::max<qint64>(0, from); i < std::min<qint64>(to, s.size()); ++i)
        sum += double(s[int(i)]) * s[int(i)];
    return sum;
}

inline double rms(const Samples& s, qint64 from, qint64 to)
{
    const qint64 n = std::min<qint64>(to, s.size()) - std::max<qint64>(0, from);
    return n > 0 ? std::sqrt(energy(s, from, to) / double(n)) : 0.0;
}

// How far `piece` at index i differs from `whole` at i + offset over [from, to): the energy
// of the difference against the energy of `whole` there. About 0 where the piece holds that
// part of the whole, 1 where it is silent, 2 where it holds other sound.
inline double mismatch(const Samples& whole, const Samples& piece, qint64 offset, qint64 from, qint64 to)
{
    double diff = 0, reference = 0;
    for (qint64 i = from; i < to; ++i) {
        const qint64 j = i + offset;
        const double w = j >= 0 && j < whole.size() ? whole[int(j)] : 0.0;
        const double p = i >= 0 && i < piece.size() ? piece[int(i)] : 0.0;
        diff += (p - w) * (p - w);
        reference += w * w;
    }
    return reference > 0 ? diff / reference : (diff > 0 ? 2.0 : 0.0);
}

// The offset o in [lo, hi] for which piece[at, at + length) best matches whole[at + o, ...].
// Tens of thousands of offsets are tried: the energy of the whole's window slides along, and
// the cross sum runs in four parts at once.
inline qint64 offsetOf(const Samples& whole, const Samples& piece, qint64 at, qint64 length, qint64 lo, qint64 hi)
{
    qint64 best = lo;
    double bestScore = -2;
    const double own = energy(piece, at, at + length);
    const qint64 first = std::max(lo, -at);
    const qint64 last = std::min(hi, qint64(whole.size()) - at - length);
    if (first > last || at < 0 || at + length > piece.size())
        return best;
    const float* p = piece.constData() + at;
    double other = energy(whole, at + first, at + first + length);
    for (qint64 o = first; o <= last; ++o) {
        if (o > first) {
            const double gone = whole[int(at + o - 1)];
            const double come = whole[int(at + o + length - 1)];
            other += come * come - gone * gone;
        }
        const float* w = whole.constData() + at + o;
        double cross[4] = {0, 0, 0, 0};
        qint64 i = 0;
        for (; i + 4 <= length; i += 4)
            for (int k = 0; k < 4; ++k)
                cross[k] += double(w[i + k]) * p[i + k];
        for (; i < length; ++i)
            cross[0] += double(w[i]) * p[i];
        const double score = (cross[0] + cross[1] + cross[2] + cross[3]) / std::sqrt(own * std::max(other, 0.0) + 1e-30);
        if (score > bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}

// Where `piece`, which holds `whole` at `offset` between silences, begins to hold it (its
// first sample; `last` false) or ends (its end; `last` true): the middle of the first (last)
// window of `window` samples in which the piece is at least half as loud as the whole there.
inline qint64 soundEdge(const Samples& whole, const Samples& piece, qint64 offset, bool last, qint64 window = 44)
{
    // Where the whole is near silence (an encoder's priming or padding) it has nothing to hold.
    const double quiet = energy(whole, 0, whole.size()) / double(std::max<qint64>(1, whole.size())) * double(window) / 100;
    const auto loud = [&](qint64 i) {
        const double reference = energy(whole, i + offset, i + offset + window);
        return reference > quiet && energy(piece, i, i + window) >= reference / 2;
    };
    if (!last) {
        for (qint64 i = 0; i + window <= piece.size(); ++i)
            if (loud(i))
                return i == 0 ? 0 : i + window / 2;
        return piece.size();
    }
    for (qint64 i = piece.size() - window; i >= 0; --i)
        if (loud(i))
            return i + window >= piece.size() ? piece.size() : i + window / 2;
    return 0;
}

} // namespace SoundPlacement
