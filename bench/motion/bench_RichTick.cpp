// Builds the "Rich Tick Enter" override text of one frame for texts of 20, 100 and 500
// characters and prints the bytes made and the mean and worst cost of a frame. The text grows
// with the square of the character count (one line per character, each holding the whole
// text). Goal: 100 characters under a tenth of a 60 fps frame.
//
// Usage: bench_rich_tick [characters ...]   (20 100 500 without arguments)

#include "effects/motion/IWKMotionerManager.h"
#include "effects/motion/IWatermarkMotioner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr std::uint64_t kFrame = 40040;

struct Cost
{
    double meanMs = 0;
    double worstMs = 0;
    std::size_t bytes = 0;
};

// A text of n characters, a quarter of them two-byte ones, as a mixed-language title would be.
std::string sampleText(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i % 4 == 3)
            text += "\xC3\xA9";
        else
            text += char('a' + i % 26);
    }
    return text;
}

Cost run(IWatermarkMotioner* motioner, int characters)
{
    WM_MN::WMMotionVariable variable;
    variable.bTransition = true;
    variable.duration = 3000000;
    motioner->SetMotionVariable(variable);

    WM_MN::WMMotionChangeParam layer;
    layer.isText = true;
    layer.x = 0.5;
    layer.y = 0.5;
    layer.text = sampleText(characters);
    layer.primaryColour = layer.secondaryColour = 0xFFFFFFFFu;
    layer.outlineColour = layer.backColour = 0xFF000000u;

    Cost cost;
    int frames = 0;
    QElapsedTimer timer;
    for (std::uint64_t t = 0; t < variable.duration; t += kFrame, ++frames) {
        WM_MN::WMMotionerParam block;
        block.source = layer;
        block.result = layer;
        block.motionTime = t;
        block.frameDuration = kFrame;
        timer.start();
        motioner->ChangeWatermarkParam(block);
        const double ms = timer.nsecsElapsed() / 1e6;
        cost.meanMs += ms;
        cost.worstMs = std::max(cost.worstMs, ms);
        cost.bytes = std::max(cost.bytes, block.result.text.size());
    }
    cost.meanMs /= frames;
    return cost;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {20, 100, 500};

    IWKMotionerManager* manager = GetWKMotionerManager();
    IWatermarkMotioner* motioner = manager->CreateWKMotioner("Rich Tick Enter");
    if (!motioner) {
        std::fprintf(stderr, "no \"Rich Tick Enter\" motion\n");
        return 1;
    }
    std::printf("%-10s %12s %10s %10s %8s\n", "characters", "bytes", "mean ms", "worst ms", "frame %");
    for (const int n : counts) {
        const Cost cost = run(motioner, n);
        std::printf("%-10d %12zu %10.3f %10.3f %7.1f%%\n", n, cost.bytes, cost.meanMs, cost.worstMs,
                    100.0 * cost.meanMs / kFrameMs);
    }
    manager->DestroyMotioner(motioner);
    return 0;
}
