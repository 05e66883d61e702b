#pragma once

// Shared pieces of the tests of the pattern and block transitions: a member run at any time
// in a window of any length, and masks read back as runs of rows or rectangles.

#include "WipeFixture.h"

#include <QRect>
#include <QVector>

namespace PatternFixture {

using namespace WipeFixture;

// Runs `name` at `motionTime` in a window whose length on the given time base is `window` µs.
inline WM_MN::WMMotionChangeParam runTimed(const char* name, Mask& mask, bool enter, std::uint64_t window,
                                           std::uint64_t motionTime, TimeBase base = TimeBase::Common,
                                           bool fresh = true, WM_MN::WMMotionChangeParam layer = fullFrameLayer())
{
    MotionerPtr motioner = create(name);
    WM_MN::WMMotionVariable variable = MotionFixture::window(base, enter);
    variable.duration = base == TimeBase::Common ? window + kFrame : window;
    motioner->SetMotionVariable(variable);
    mask.attach(layer);
    layer.maskUsed = !fresh;
    WM_MN::WMMotionerParam block;
    block.source = layer;
    block.result = layer;
    block.motionTime = motionTime;
    block.frameDuration = kFrame;
    motioner->ChangeWatermarkParam(block);
    return block.result;
}

// The mask as it should be: `inside` in the union of the rectangles, `outside` elsewhere.
inline bool matches(const Mask& mask, const QVector<QRect>& rects, int inside, int outside, QString* where = nullptr)
{
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            bool in = false;
            for (const QRect& rect : rects)
                in = in || rect.contains(x, y);
            if (mask.at(x, y) != (in ? inside : outside)) {
                if (where)
                    *where = QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(mask.at(x, y));
                return false;
            }
        }
    return true;
}

// Every byte of the W × H pixels equals v.
inline bool uniform(const Mask& mask, int v)
{
    return matches(mask, {}, v, v);
}

// The bytes between the W pixels of each row and its stride still hold v.
inline bool paddingIntact(const Mask& mask, unsigned char v)
{
    for (int y = 0; y < mask.height(); ++y)
        for (int x = mask.width(); x < mask.stride(); ++x)
            if (mask.data()[std::size_t(y) * std::size_t(mask.stride()) + std::size_t(x)] != v)
                return false;
    return true;
}

} // namespace PatternFixture
