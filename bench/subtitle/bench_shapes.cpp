// Draws every vector shape and a text background on a 1920 x 1080 canvas and prints, per
// picture, the median times of drawing and of encoding against the 16.7 ms of one frame at
// 60 fps. A shape draws straight into its bitmap, so its drawing includes the file; the
// encoding column shows what writing that file from a finished picture alone costs. The
// background's drawing makes raw pixels, its encoding is the PNG on top.
// Goal: every drawing within a frame.
#include "effects/subtitle/IVectorgraphManager.h"
#include "effects/subtitle/QVectorgrapEffect.h"
#include "effects/subtitle/ShapeEntryPoints.h"
#include "effects/subtitle/TextBackgoundEffect.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Runs = 15;
constexpr double FrameMs = 1000.0 / 60;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *name, const char *encoding, double drawMs, double encodeMs, bool *allFit)
{
    const bool fits = drawMs <= FrameMs;
    *allFit = *allFit && fits;
    std::printf("%-16s %9.2f %9.2f  %-4s %s\n", name, drawMs, encodeMs, encoding,
                fits ? "within a frame" : "OVER A FRAME");
}
}

int main()
{
    bool allFit = true;
    std::printf("%-16s %9s %9s  (ms, median of %d; one frame = %.1f ms)\n", "picture", "drawing",
                "encoding", Runs, FrameMs);

    IVectorgraphManager *shapes = GetVectorgraphManager();
    for (int i = 0; i < shapes->GetEffectCount(); ++i) {
        const char *name = shapes->GetEffectName(i);
        auto *effect = static_cast<QVectorgrapEffect *>(shapes->CreateEffect(name));
        effect->SetParam("Outline Thickness", 30);
        effect->SetParam("Fill Style", 1);
        // A shape over most of the canvas; the width alternates so that every run draws.
        int run = 0;
        const double total = medianMs([&] {
            effect->setImageGeometry(240, 135, 1440 + (run++ & 1), 810);
            effect->ProcessImage();
        });
        double x, y, w, h;
        effect->getImageGeometry(x, y, w, h);
        const QImage picture(int(w), int(h), QImage::Format_ARGB32);
        const double encode = medianMs([&] { effect->saveImageData(&picture); });
        report(name, "BMP", total, encode, &allFit);
        shapes->DestroyEffect(effect);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("banner.png"));
    QImage banner(640, 160, QImage::Format_ARGB32);
    banner.fill(QColor(30, 90, 200, 220));
    banner.save(path, "PNG");
    TextBackgoundEffInfo info;
    info.kind = 1;
    info.name = "Banner";
    info.imagePath = path.toUtf8();
    info.values[TextBackgoundEffInfo::BaseScale] = 1;
    info.values[TextBackgoundEffInfo::LeftMargin] = 0.05;
    info.values[TextBackgoundEffInfo::RightMargin] = 0.05;
    info.values[TextBackgoundEffInfo::TopMargin] = 0.04;
    info.values[TextBackgoundEffInfo::BottomMargin] = 0.04;
    auto *background = new TextBackgoundEffect(info);
    background->setResolution(1920, 1080);
    background->setScale(1, 1);
    background->setImageGeometry(0.2, 0.7, 0.6, 0.15);
    // A raw request draws without encoding; a PNG request that must draw adds the encoding.
    const double draw = medianMs([&] { delete[] background->ProcessImageInfo().data; });
    unsigned canvasHeight = 1080;
    const double withPng = medianMs([&] {
        background->setResolution(1920, canvasHeight ^= 1); // a new size, so it draws
        background->ProcessImage();
    });
    report("text background", "PNG", draw, withPng - draw, &allFit);
    background->Release();

    std::printf(allFit ? "every drawing fits in one frame\n" : "some drawing takes longer than a frame\n");
    return 0;
}
