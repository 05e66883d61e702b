#pragma once

// Shared pieces of the motion tests: masks as the playback hands them (stride rounded up to
// 64, canary bytes after the buffer), row and PGM dumps, and motion variables whose window
// is exactly one second on each time base, so that motionTime = e × 10^6 gives progress e.

#include "effects/motion/CWKMotionerManager.h"
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/WMMotionProgress.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

namespace MotionFixture {

constexpr std::uint64_t kSecond = 1000000;
constexpr std::uint64_t kFrame = 40040; // one frame at the engine's 25 frames per second
constexpr int kCanary = 64;
constexpr unsigned char kCanaryByte = 0xA5;

// A mask of W × H pixels, rows of W rounded up to 64 bytes, followed by canary bytes that no
// motion may touch. The bytes between W and the stride belong to the buffer.
class Mask
{
public:
    Mask(int width, int height, unsigned char fill = 255)
        : m_width(width)
        , m_height(height)
        , m_stride(width <= 0 ? 0 : (width + 63) / 64 * 64)
        , m_bytes(std::size_t(m_stride) * std::size_t(height > 0 ? height : 0) + kCanary, kCanaryByte)
    {
        fillAll(fill);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_stride; }
    int size() const { return int(m_bytes.size()) - kCanary; }
    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }
    unsigned char at(int x, int y) const { return m_bytes[std::size_t(y) * m_stride + x]; }
    void set(int x, int y, unsigned char v) { m_bytes[std::size_t(y) * m_stride + x] = v; }

    void fillAll(unsigned char v) { std::fill(m_bytes.begin(), m_bytes.begin() + size(), v); }

    bool canariesIntact() const
    {
        for (std::size_t i = std::size_t(size()); i < m_bytes.size(); ++i)
            if (m_bytes[i] != kCanaryByte)
                return false;
        return true;
    }

    // The W pixels of row y as numbers, easy to compare and to print.
    QVector<int> row(int y) const
    {
        QVector<int> out;
        for (int x = 0; x < m_width; ++x)
            out << at(x, y);
        return out;
    }

    // Binary PGM of the W × H pixels, for image tools.
    QByteArray pgm() const
    {
        QByteArray out = QByteArray("P5\n") + QByteArray::number(m_width) + ' ' + QByteArray::number(m_height) + "\n255\n";
        for (int y = 0; y < m_height; ++y)
            out.append(reinterpret_cast<const char*>(m_bytes.data()) + std::size_t(y) * m_stride, m_width);
        return out;
    }

    bool savePgm(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(pgm()) == pgm().size();
    }

    // Hands the mask to a layer record the way the playback does.
    void attach(WM_MN::WMMotionChangeParam& param)
    {
        param.maskWidth = m_width;
        param.maskHeight = m_height;
        param.maskStride = m_stride;
        param.mask = data();
        param.maskSize = size();
        param.maskUsed = false;
    }

private:
    int m_width;
    int m_height;
    int m_stride;
    std::vector<unsigned char> m_bytes;
};

enum class TimeBase { Common, Full, Continuous, Text };

// A motion variable whose window on the given time base is exactly one second long.
inline WM_MN::WMMotionVariable window(TimeBase base, bool enter = true, double acceleration = 0)
{
    WM_MN::WMMotionVariable variable;
    variable.bTransition = base == TimeBase::Common || base == TimeBase::Full;
    variable.bEnter = enter;
    variable.acceleration = acceleration;
    switch (base) {
    case TimeBase::Common:
        variable.duration = kSecond + kFrame;
        break;
    case TimeBase::Continuous:
        variable.duration = kSecond + kFrame; // with frameDuration = kFrame
        break;
    case TimeBase::Full:
    case TimeBase::Text:
        variable.duration = kSecond;
        break;
    }
    return variable;
}

// The motionTime at which the window's linear progress is p.
inline std::uint64_t timeAt(double p)
{
    return std::uint64_t(p * double(kSecond) + 0.5);
}

// Motioners made through the registry and released through it.
struct MotionerDeleter
{
    void operator()(IWatermarkMotioner* motioner) const { GetWKMotionerManager()->DestroyMotioner(motioner); }
};
using MotionerPtr = std::unique_ptr<IWatermarkMotioner, MotionerDeleter>;

inline MotionerPtr create(const char* name)
{
    return MotionerPtr(GetWKMotionerManager()->CreateWKMotioner(name));
}

// Runs one motioner on one frame's block at linear progress p and returns the result.
inline WM_MN::WMMotionChangeParam runAt(IWatermarkMotioner* motioner, const WM_MN::WMMotionChangeParam& param,
                                        double p, WM_MN::WMMotionChangeParam* next = nullptr)
{
    WM_MN::WMMotionerParam block;
    block.source = param;
    block.result = param;
    block.nextParam = next;
    block.motionTime = timeAt(p);
    block.frameDuration = kFrame;
    motioner->ChangeWatermarkParam(block);
    return block.result;
}

} // namespace MotionFixture
