#pragma once

// Shared pieces of the tests of the whole-frame wipes: one member run over a full-frame layer,
// a following layer, and the comparison of a mask's A region with an ImageMagick drawing.

#include "MotionFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace WipeFixture {

using namespace MotionFixture;

// A layer at the given top-left corner and size, in fractions of the frame.
inline WM_MN::WMMotionChangeParam layerAt(double x, double y, double width, double height)
{
    WM_MN::WMMotionChangeParam layer;
    layer.x = x;
    layer.y = y;
    layer.width = width;
    layer.height = height;
    return layer;
}

inline WM_MN::WMMotionChangeParam fullFrameLayer()
{
    return layerAt(0, 0, 1, 1);
}

// Runs one member on the mask at progress p; the mask keeps its bytes unless `fresh` is false,
// in which case the motion multiplies into them.
inline WM_MN::WMMotionChangeParam run(const char* name, Mask& mask, bool enter, double p, bool fresh = true,
                                      WM_MN::WMMotionChangeParam* next = nullptr, double acceleration = 0,
                                      TimeBase base = TimeBase::Common)
{
    MotionerPtr motioner = create(name);
    motioner->SetMotionVariable(window(base, enter, acceleration));
    WM_MN::WMMotionChangeParam layer = fullFrameLayer();
    mask.attach(layer);
    layer.maskUsed = !fresh;
    return runAt(motioner.get(), layer, p, next);
}

// Same as run but with an empty window: no time at all, or a single frame where one is taken off.
inline WM_MN::WMMotionChangeParam runEmptyWindow(const char* name, Mask& mask, bool enter, bool wholeWindow = false)
{
    MotionerPtr motioner = create(name);
    WM_MN::WMMotionVariable variable = window(TimeBase::Common, enter);
    variable.duration = wholeWindow ? 0 : kFrame;
    motioner->SetMotionVariable(variable);
    WM_MN::WMMotionChangeParam layer = fullFrameLayer();
    mask.attach(layer);
    return runAt(motioner.get(), layer, 0);
}

// Runs a member that no descriptor row names, on the same terms as run.
class Spare : public CWatermarkMotioner
{
public:
    Spare()
        : CWatermarkMotioner("")
    {
    }

    WM_MN::WMMotionChangeParam run(void (CWatermarkMotioner::*member)(), Mask& mask, bool enter, double p)
    {
        m_variable = window(TimeBase::Full, enter);
        m_param = {};
        m_param.result = fullFrameLayer();
        mask.attach(m_param.result);
        m_param.source = m_param.result;
        m_param.motionTime = timeAt(p);
        m_param.frameDuration = kFrame;
        (this->*member)();
        return m_param.result;
    }
};

// Number of pixels that differ between the mask's 255 region and an ImageMagick drawing of
// white primitives on black; -1 when ImageMagick cannot be run.
inline long differingPixels(const Mask& mask, const QString& draw)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString compare = QStandardPaths::findExecutable(QStringLiteral("compare"));
    QTemporaryDir dir;
    if (convert.isEmpty() || compare.isEmpty() || !dir.isValid())
        return -1;
    Mask binary(mask.width(), mask.height(), 0);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            binary.set(x, y, mask.at(x, y) == 255 ? 255 : 0);
    const QString ours = dir.filePath(QStringLiteral("ours.pgm"));
    const QString theirs = dir.filePath(QStringLiteral("reference.pgm"));
    if (!binary.savePgm(ours))
        return -1;
    const QString size = QStringLiteral("%1x%2").arg(mask.width()).arg(mask.height());
    if (QProcess::execute(convert, {QStringLiteral("-size"), size, QStringLiteral("xc:black"), QStringLiteral("-fill"),
                                    QStringLiteral("white"), QStringLiteral("-stroke"), QStringLiteral("none"),
                                    QStringLiteral("+antialias"), QStringLiteral("-draw"), draw,
                                    QStringLiteral("-depth"), QStringLiteral("8"), theirs})
        != 0)
        return -1;
    QProcess process;
    process.start(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), ours, theirs, QStringLiteral("null:")});
    if (!process.waitForFinished(60000))
        return -1;
    bool ok = false;
    const long count = QString::fromLatin1(process.readAllStandardError()).trimmed().section(' ', 0, 0).toDouble(&ok);
    return ok ? count : -1;
}

} // namespace WipeFixture
