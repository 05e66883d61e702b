#include "effects/motion/WMMotionCombiner.h"

#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionerParam.h"

#include <algorithm>
#include <cstdint>

namespace {

// The part of one motioner's window that contains the frame time, or none.
struct WindowHit
{
    bool runs = false;
    std::uint64_t motionTime = 0;
};

WindowHit transitionHit(const WM_MN::WMMotionVariable& v, std::uint64_t start, std::uint64_t end, std::uint64_t t)
{
    // An enter window opens `overlap` before the layer's start and runs `duration` into it; an
    // exit window opens `duration` before the layer's end and runs `overlap` past it.
    const std::uint64_t anchor = v.bEnter ? start : end;
    const std::uint64_t lead = v.bEnter ? v.overlap : v.duration;
    const std::uint64_t windowEnd = anchor + (v.bEnter ? v.duration : v.overlap);
    // A window reaching before the timeline's start is clipped at 0 and keeps its own clock:
    // a layer at the very start still shows its transition from the right point on.
    const std::uint64_t first = anchor >= lead ? anchor - lead : 0;
    WindowHit hit;
    if (t < first || t >= windowEnd)
        return hit;
    hit.runs = true;
    hit.motionTime = t + lead - anchor;
    return hit;
}

WindowHit continuousHit(const WM_MN::WMMotionVariable& v, std::uint64_t start, std::uint64_t length, std::uint64_t t)
{
    WindowHit hit;
    if (v.startTime > length || v.duration == 0)
        return hit;
    const std::uint64_t end = start + length;
    const std::uint64_t period = v.duration + v.delay;
    // A negative loop count gives no window rather than a wrapped, endless one.
    const std::uint64_t loops = v.nLoopCount > 0 ? std::uint64_t(v.nLoopCount) : 0;
    const std::uint64_t total = loops * period;

    std::uint64_t windowStart;
    std::uint64_t windowLength;
    if (!v.bFromEnd) {
        windowStart = start + v.startTime;
        const std::uint64_t available = end - windowStart;
        windowLength = (v.bLoop || total > available) ? available : total;
    } else {
        const std::uint64_t windowEnd = end - v.startTime;
        const std::uint64_t available = windowEnd - start;
        const std::uint64_t wanted = v.bLoop ? available : total;
        if (wanted > available) {
            windowStart = start;
            windowLength = available;
        } else {
            windowStart = windowEnd - wanted;
            windowLength = wanted;
        }
    }
    if (t < windowStart || t - windowStart >= windowLength)
        return hit;
    // A period too long to add up is one period without a pause.
    const std::uint64_t inside = t - windowStart;
    const std::uint64_t motionTime = period >= v.duration ? inside % period : inside;
    if (motionTime >= v.duration)
        return hit;
    hit.runs = true;
    hit.motionTime = motionTime;
    return hit;
}

// The mask the playback hands must hold every row the motions may write.
bool maskFits(const WM_MN::WMMotionChangeParam& p)
{
    if (!p.mask)
        return true;
    if (p.maskWidth < 0 || p.maskHeight < 0 || p.maskSize < 0 || p.maskStride < p.maskWidth)
        return false;
    return std::int64_t(p.maskStride) * p.maskHeight <= p.maskSize;
}

} // namespace

WMMotionCombiner::WMMotionCombiner() = default;

WMMotionCombiner::~WMMotionCombiner() = default;

bool WMMotionCombiner::ExecuteWatermarkParam(WM_MN::WMMotionChangeParam& param, WM_MN::WMMotionChangeParam* prev,
                                             WM_MN::WMMotionChangeParam* next, std::uint64_t time,
                                             std::uint64_t frameDuration)
{
    const WM_MN::WMMediaParam media = GetWatermarkParam();

    WM_MN::WMMotionerParam block;
    block.source = param;
    block.result = param;
    block.prevParam = prev;
    block.nextParam = next;
    block.mediaDuration = media.mediaDuration;
    block.frameDuration = frameDuration;
    block.motionTime = 0;

    // A mask that does not hold the frame is kept from the motioners altogether.
    const bool maskUsable = maskFits(param);
    if (!maskUsable) {
        block.source.mask = nullptr;
        block.result.mask = nullptr;
    }

    const std::uint64_t start = media.mediaStart;
    const std::uint64_t end = start + media.mediaDuration;
    for (IWatermarkMotioner* motioner : m_motioners) {
        const WM_MN::WMMotionVariable v = motioner->GetMotionVariable();
        const WindowHit hit = v.bTransition ? transitionHit(v, start, end, time)
                                            : continuousHit(v, start, media.mediaDuration, time);
        if (!hit.runs)
            continue;
        block.motionTime = hit.motionTime;
        motioner->ChangeWatermarkParam(block);
    }

    unsigned char* const mask = param.mask;
    param = block.result;
    if (!maskUsable) {
        // The buffer stays the playback's to free; nothing of this frame is in it.
        param.mask = mask;
        param.maskUsed = false;
    }
    // The layer's opacity is one byte: a motion that overshoots must not wrap to opaque.
    param.alpha = std::clamp(param.alpha, 0, 255);
    return true;
}

void WMMotionCombiner::SetWatermarkParam(WM_MN::WMMediaParam param)
{
    m_mediaParam = param;
}

WM_MN::WMMediaParam WMMotionCombiner::GetWatermarkParam()
{
    return m_mediaParam;
}

bool WMMotionCombiner::AddMotioner(IWatermarkMotioner* motioner)
{
    if (!motioner)
        return false;
    m_motioners.push_back(motioner);
    return true;
}

bool WMMotionCombiner::InsertMotioner(IWatermarkMotioner* motioner, int index)
{
    if (!motioner)
        return false;
    if (index < 0 || std::size_t(index) >= m_motioners.size())
        m_motioners.push_back(motioner);
    else
        m_motioners.insert(m_motioners.begin() + index, motioner);
    return true;
}

bool WMMotionCombiner::checkupValid(int index, const std::vector<IWatermarkMotioner*>* motioners)
{
    return index >= 0 && motioners && std::size_t(index) < motioners->size();
}

bool WMMotionCombiner::RemoveMotioner(IWatermarkMotioner* motioner)
{
    if (!motioner)
        return false;
    const auto found = std::find(m_motioners.begin(), m_motioners.end(), motioner);
    if (found == m_motioners.end())
        return false;
    m_motioners.erase(found);
    return true;
}

void WMMotionCombiner::ClearAll()
{
    m_motioners.clear();
}

int WMMotionCombiner::Count()
{
    return int(m_motioners.size());
}

bool WMMotionCombiner::IsUseMask()
{
    for (IWatermarkMotioner* motioner : m_motioners) {
        if (motioner->IsUseMask())
            return true;
    }
    return false;
}
