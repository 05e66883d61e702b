// Runs every row of the motion table through a combiner over one second of frames on a
// 1920 × 1080 mask and prints the mean and worst cost of a frame against a 60 fps frame.
// Goals: the combiner itself under 1 % of a frame; each row under a quarter of one, so that
// four masked layers fit in a frame.
//
// Usage: bench_motion_frame [name ...]   (all rows without names)

#include "effects/motion/IWKMotionerManager.h"
#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionCombiner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStride = (kWidth + 63) / 64 * 64;
constexpr std::uint64_t kFrame = 40040;
constexpr std::uint64_t kWindow = 1000000 + kFrame;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Cost
{
    double meanMs = 0;
    double worstMs = 0;
};

// One pass over the window: the enter (or continuous) run without a following layer and,
// for transitions, the exit run with one, so the polygon path is timed too.
Cost run(IWatermarkMotioner* motioner, bool transition, bool enter, std::vector<unsigned char>& mask)
{
    WM_MN::WMMotionVariable v;
    v.bTransition = transition;
    v.bEnter = enter;
    v.duration = kWindow;
    motioner->SetMotionVariable(v);
    WMMotionCombiner combiner;
    WM_MN::WMMediaParam life;
    life.mediaStart = 0;
    life.mediaDuration = 10 * kWindow;
    combiner.SetWatermarkParam(life);
    combiner.AddMotioner(motioner);

    WM_MN::WMMotionChangeParam next;
    next.x = 0.3;
    next.y = 0.2;
    next.width = 0.5;
    next.height = 0.5;
    next.angle = 15;

    const std::uint64_t first = transition && !enter ? life.mediaDuration - kWindow : 0;
    double total = 0, worst = 0;
    int frames = 0;
    for (std::uint64_t t = first; t < first + kWindow; t += kFrame) {
        std::fill(mask.begin(), mask.end(), 255); // the playback's preset, not timed
        WM_MN::WMMotionChangeParam param;
        param.x = 0.1;
        param.y = 0.1;
        param.width = 0.6;
        param.height = 0.6;
        param.maskWidth = kWidth;
        param.maskHeight = kHeight;
        param.maskStride = kStride;
        param.mask = mask.data();
        param.maskSize = int(mask.size());
        param.text = "Motion engine sample caption";
        param.isText = true;
        QElapsedTimer timer;
        timer.start();
        combiner.ExecuteWatermarkParam(param, nullptr, transition && !enter ? &next : nullptr, t, kFrame);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (param.picture && param.pictureFree)
            param.pictureFree(param.picture);
        total += ms;
        worst = std::max(worst, ms);
        ++frames;
    }
    return {total / frames, worst};
}

} // namespace

int main(int argc, char** argv)
{
    QStringList wanted;
    for (int i = 1; i < argc; ++i)
        wanted << QString::fromUtf8(argv[i]);

    IWKMotionerManager* manager = GetWKMotionerManager();
    std::vector<unsigned char> mask(std::size_t(kStride) * kHeight);
    std::printf("%-4s %-30s %-6s %10s %10s %8s\n", "row", "name", "pass", "mean ms", "worst ms", "of 60fps");
    int overQuarter = 0;
    for (int row = 0; row < manager->GetWKMotionerCount(); ++row) {
        const char* name = manager->GetWKMotionerName(row);
        if (!wanted.isEmpty() && !wanted.contains(QString::fromUtf8(name)))
            continue;
        IWatermarkMotioner* motioner = manager->CreateWKMotioner(name);
        const bool transition = row < 88;
        for (bool enter : transition ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            const Cost cost = run(motioner, transition, enter, mask);
            const double share = 100.0 * cost.worstMs / kBudgetMs;
            const bool over = cost.worstMs > kBudgetMs / 4;
            overQuarter += over ? 1 : 0;
            std::printf("%-4d %-30s %-6s %10.4f %10.4f %7.2f%%%s\n", row, name,
                        transition ? (enter ? "enter" : "exit") : "period", cost.meanMs, cost.worstMs, share,
                        over ? "  over a quarter" : "");
        }
        manager->DestroyMotioner(motioner);
    }
    std::printf("rows over a quarter of a 60 fps frame: %d\n", overQuarter);
    std::printf("combiner overhead: the \"Normal\" row, whose motion changes nothing (goal under 1%%)\n");
    return 0;
}
