// The turning fronts against a reference of their own: each pixel's angle about the centre or
// pivot by atan2 (clockwise on the screen) says whether the front has reached it, holds it in
// its band or has not come to it yet; the mask must agree everywhere but within one pixel of
// the fronts. Then the ray sweeps over every whole degree and over degenerate frames with a
// gap after each row: no byte outside the rows, no canary, is touched.
#include "WipeFixture.h"

#include <QtTest>

#include <cmath>

using namespace WipeFixture;

namespace {

enum class Reach { Reached, Band, Unreached, NearFront };

constexpr double kDegree = M_PI / 180;

// Degrees in [0, 360), clockwise on the screen from the direction of increasing column.
double screenAngle(double dx, double dy)
{
    const double a = std::atan2(dy, dx) / kDegree;
    return a < 0 ? a + 360 : a;
}

// Distance of a point from the whole line through the origin at the given screen angle.
double fromLine(double dx, double dy, double degrees)
{
    return std::fabs(dx * std::sin(degrees * kDegree) - dy * std::cos(degrees * kDegree));
}

bool nearAny(double dx, double dy, std::initializer_list<double> lines)
{
    for (double line : lines)
        if (fromLine(dx, dy, line) <= 1)
            return true;
    return false;
}

// Measures the angle by which the front has passed a pixel against the band's width.
Reach byPassed(double passed, double band)
{
    if (passed < 0)
        return Reach::Unreached;
    return passed < band ? Reach::Band : Reach::Reached;
}

Reach reference(const QString& name, int W, int H, double e, int x, int y)
{
    if (name == "Sweep") {
        const double dx = x - (W >> 1), dy = y - (H >> 1);
        const int theta = int(200 * e);
        if ((dx == 0 && dy == 0) || nearAny(dx, dy, {theta + 90.0, theta + 70.0}))
            return Reach::NearFront;
        const double delta = std::fmod(screenAngle(dx, dy) + 270, 180); // turn from the vertical
        return byPassed(theta - delta, 20);
    }
    if (name.startsWith("Sector")) {
        // About the bottom-left corner, from the bottom edge (0) up to the left edge (90).
        const double dx = x, up = H - y;
        const double phi = std::atan2(up, dx) / kDegree;
        const bool clockwise = name == "Sector Clockwise";
        const double lead = clockwise ? 90 - 120 * e : 120 * e;
        const double trail = clockwise ? lead + 30 : lead - 30;
        if (nearAny(dx, -up, {-lead, -trail}))
            return Reach::NearFront;
        return byPassed(clockwise ? phi - lead : lead - phi, 30);
    }
    // The ray starts straight up (270) and turns through 400 degrees.
    const double dx = x - (W >> 1), dy = y - (H >> 1);
    const double s = 400 * e;
    const bool clockwise = name == "Scan Clockwise";
    const double ray = clockwise ? 270 + s : 270 - s, trail = clockwise ? ray - 40 : ray + 40;
    if ((dx == 0 && dy == 0) || nearAny(dx, dy, {ray, trail, 270}))
        return Reach::NearFront;
    const double phi = screenAngle(dx, dy);
    const double from = std::fmod((clockwise ? phi - 270 : 270 - phi) + 720, 360); // ray's turn to the pixel
    return byPassed(s - from, 40);
}

// A mask whose rows are followed by a gap of 64 bytes that belongs to no row.
struct GappedMask
{
    GappedMask(int width, int height)
        : W(width)
        , H(height)
        , stride(std::max(width, 0) + 64)
        , bytes(std::size_t(stride) * std::size_t(std::max(height, 0)) + kCanary, kCanaryByte)
    {
        for (int y = 0; y < H; ++y)
            std::fill_n(bytes.begin() + std::ptrdiff_t(y) * stride, std::max(W, 0), 77);
    }

    void attach(WM_MN::WMMotionChangeParam& param)
    {
        param.maskWidth = W;
        param.maskHeight = H;
        param.maskStride = stride;
        param.mask = bytes.data();
        param.maskSize = int(bytes.size()) - kCanary;
    }

    // Every byte after the rows' pixels still holds the canary.
    bool outsideIntact() const
    {
        for (int y = 0; y < std::max(H, 0); ++y)
            for (int i = std::max(W, 0); i < stride; ++i)
                if (bytes[std::size_t(y) * stride + i] != kCanaryByte)
                    return false;
        for (std::size_t i = bytes.size() - kCanary; i < bytes.size(); ++i)
            if (bytes[i] != kCanaryByte)
                return false;
        return true;
    }

    int W, H, stride;
    std::vector<unsigned char> bytes;
};

const char* const kMembers[] = {"Sweep", "Round Zoom In", "Round Zoom Out", "Sector Clockwise",
                                "Sector AntiClockwise", "Scan", "Scan Clockwise"};

} // namespace

class tst_AngularSweeps : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithReference_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Sweep", "Sector Clockwise", "Sector AntiClockwise", "Scan", "Scan Clockwise"})
            QTest::newRow(name) << name;
    }

    void agreesWithReference()
    {
        QFETCH(QString, name);
        const TimeBase base = name == "Sweep" ? TimeBase::Full : TimeBase::Common;
        for (const QSize& size : {QSize(321, 181), QSize(320, 180)})
            for (double e : {0.1, 0.35, 0.6, 0.9})
                for (bool enter : {true, false}) {
                    const int W = size.width(), H = size.height();
                    Mask mask(W, H, 77);
                    run(name.toLatin1().constData(), mask, enter, e, true, nullptr, 0, base);
                    const int reached = enter ? 255 : 0, unreached = 255 - reached;
                    const bool sector = name.startsWith("Sector");
                    int band = 0;
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            const Reach expected = reference(name, W, H, e, x, y);
                            const int v = mask.at(x, y);
                            const Reach got = v == reached ? Reach::Reached : v == unreached ? Reach::Unreached : Reach::Band;
                            band += expected == Reach::Band;
                            if (expected == Reach::NearFront || expected == got)
                                continue;
                            // A sector's band runs along the row from one crossing to the other
                            // (or to the frame's edge), so its ends may hold the flat values.
                            if (expected == Reach::Band && sector)
                                continue;
                            QFAIL(qPrintable(QString("%1 %2x%3 e %4 %5: (%6, %7) is %8, expected %9")
                                                 .arg(name)
                                                 .arg(W)
                                                 .arg(H)
                                                 .arg(e)
                                                 .arg(enter ? "entering" : "leaving")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(v)
                                                 .arg(int(expected))));
                        }
                    QVERIFY(band > 0 || e == 0.9);
                }
    }

    // Every whole degree of the ray on a small and a full-HD frame: the rows' gaps untouched,
    // the frames with s = 310 ("Scan") and s = 90 ("Scan Clockwise") among them.
    void everyDegreeStaysInItsRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const char* name : {"Scan", "Scan Clockwise"})
            for (const QSize& size : {QSize(12, 7), QSize(1920, 1080)})
                QTest::newRow(qPrintable(QString("%1 %2x%3").arg(name).arg(size.width()).arg(size.height())))
                    << name << size;
    }

    void everyDegreeStaysInItsRows()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        MotionerPtr motioner = create(name.toLatin1().constData());
        motioner->SetMotionVariable(window(TimeBase::Common, false));
        WM_MN::WMMotionChangeParam next = layerAt(0.1, 0.2, 0.7, 0.6);
        GappedMask mask(size.width(), size.height());
        for (int s = 0; s <= 400; ++s) {
            WM_MN::WMMotionChangeParam layer = fullFrameLayer();
            mask.attach(layer);
            WM_MN::WMMotionerParam block;
            block.source = layer;
            block.result = layer;
            block.nextParam = &next;
            block.motionTime = std::uint64_t(s) * 2500; // s = 400 · motionTime / 10^6
            block.frameDuration = kFrame;
            motioner->ChangeWatermarkParam(block);
            QVERIFY2(block.result.maskUsed, qPrintable(QString::number(s)));
            QVERIFY2(mask.outsideIntact(), qPrintable(QString::number(s)));
        }
    }

    // Degenerate frames, both directions, fresh and multiplied, with a following layer, over
    // their whole window and an empty one.
    void degenerateFramesStayInTheirRows()
    {
        const int sides[] = {0, 1, 2, 6, 7, 13};
        WM_MN::WMMotionChangeParam next = layerAt(0.2, 0.1, 0.5, 0.6);
        for (const char* name : kMembers)
            for (int W : sides)
                for (int H : sides)
                    for (std::uint64_t duration : {std::uint64_t(0), kFrame, kSecond + kFrame})
                        for (bool enter : {true, false})
                            for (bool fresh : {true, false})
                                for (double p : {0.0, 0.1, 0.25, 0.5, 0.775, 0.9, 1.0}) {
                                    MotionerPtr motioner = create(name);
                                    WM_MN::WMMotionVariable v = window(TimeBase::Common, enter, enter ? 0 : -0.5);
                                    v.duration = duration;
                                    motioner->SetMotionVariable(v);
                                    GappedMask mask(W, H);
                                    WM_MN::WMMotionChangeParam layer = fullFrameLayer();
                                    mask.attach(layer);
                                    layer.maskUsed = !fresh;
                                    const WM_MN::WMMotionChangeParam result = runAt(motioner.get(), layer, p, &next);
                                    const QByteArray where = QByteArray(name) + ' ' + QByteArray::number(W) + 'x'
                                        + QByteArray::number(H) + " p " + QByteArray::number(p);
                                    QVERIFY2(result.maskUsed, where.constData());
                                    QVERIFY2(mask.outsideIntact(), where.constData());
                                }
    }
};

QTEST_GUILESS_MAIN(tst_AngularSweeps)
#include "tst_AngularSweeps.moc"
