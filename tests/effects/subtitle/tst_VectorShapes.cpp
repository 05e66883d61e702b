/*
 * Tests the shape effects behind the process-wide IVectorgraphManager. They cover the 13-entry
 * registry and its shared parameter table, parameter access on each effect, the palette that turns
 * a value from 0 to 1 into a colour, the pen and brush set-up, and the 32-bit BMP that
 * ProcessImage hands out. Effects are created by name through the manager and returned to it by
 * EffectPtr. setImageGeometry and SetParam describe the drawing, ProcessImage draws it or hands
 * back the last file when nothing changed, and getImageGeometry reports the picture's canvas
 * rectangle. bmpPicture turns the file's 122-byte header and bottom-up rows into a top-down QImage
 * for probing. Cases that change the shared table put it back.
 */
#include "ImageOracle.h"

#include "effects/subtitle/CVectorgrapManager.h"
#include "effects/subtitle/ITextBackgoundManager.h"
#include "effects/subtitle/IVectorgraphManager.h"
#include "effects/subtitle/QVectorgrapEffect.h"
#include "effects/subtitle/ShapeEntryPoints.h"

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>

namespace {
// One expected registry entry: the shape's name, the type recorded for it in VectorEffectInfo, and
// the palette index whose value over 4095 is its Fill Color default.
struct ShapeRow
{
    const char *name;
    int type;
    int fillIndex; // palette index of the "Fill Color" default, -1 for none
};

// The shapes in the registry's order.
const ShapeRow Shapes[] = {
    {"Normal", 1, -1},       {"Rectangle", 2, 3003}, {"RoundedRect", 3, 2271},
    {"Arrow 1", 8, 3909},    {"Cloud", 4, 4017},     {"Flower", 7, 4047},
    {"Bubble 1", 5, 4095},   {"Bubble 2", 6, 4095},  {"Arrow 2", 9, 3909},
    {"Arrow 3", 10, 4082},   {"Arrow 4", 11, 4082},  {"Arrow 5", 12, 191},
    {"Arrow 6", 13, 191},
};

struct EffectDeleter
{
    // Effects go back through the manager that created them, which also accepts null.
    void operator()(IVectorgraphEff *effect) const { GetVectorgraphManager()->DestroyEffect(effect); }
};
using EffectPtr = std::unique_ptr<IVectorgraphEff, EffectDeleter>;

EffectPtr createEffect(const char *name)
{
    return EffectPtr(GetVectorgraphManager()->CreateEffect(name));
}

QByteArray output(IVectorgraphEff *effect)
{
    const unsigned char *bytes = effect->ProcessImage();
    return bytes ? QByteArray(reinterpret_cast<const char *>(bytes), effect->ImageDataLength())
                 : QByteArray();
}

quint32 le32(const QByteArray &bytes, int offset)
{
    // Reads an unaligned little-endian 32-bit field from the BMP bytes.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The picture of a BMP written by the effect, rows back in top-down order.
QImage bmpPicture(const QByteArray &bmp)
{
    // The BMP header keeps the width at byte 18 and the height at byte 22.
    const int width = int(le32(bmp, 18));
    const int height = int(le32(bmp, 22));
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bmp.constData() + 122 + (height - 1 - y) * 4 * width,
                    size_t(4 * width));
    return image;
}

QRgb pixelAtCanvas(IVectorgraphEff *effect, const QImage &picture, QPointF canvasPoint)
{
    double x, y, w, h;
    effect->getImageGeometry(x, y, w, h);
    // Canvas points become picture pixels by subtracting the output's origin, truncated toward
    // zero.
    return picture.pixel(int(canvasPoint.x() - x), int(canvasPoint.y() - y));
}
}

class tst_VectorShapes : public QObject
{
    Q_OBJECT

private slots:
    void entryPointsAreUnmangled();
    void registryListsShapesInTableOrder();
    void shapeParameters_data();
    void shapeParameters();
    void unknownNamesAndIndexes();
    void changedDefaultReachesOnlyLaterEffects();
    void effectParameters();
    void palette_data();
    void palette();
    void penAndBrush_data();
    void penAndBrush();
    void bmpOfSmallImage();
    void bmpPixelsReadByFfmpeg();
    void normalIsTransparentGeometry();
    void underOnePixelGivesHeadersOnly();
    void shapeBmpReaders_data();
    void shapeBmpReaders();
    void pixelProbes_data();
    void pixelProbes();
    void unchangedDrawingIsReused();
    void drawsOnAnyThread();
};

void tst_VectorShapes::entryPointsAreUnmangled()
{
    const QString bundle = qEnvironmentVariable("SONAVEX_BUNDLE_DIR");
    if (bundle.isEmpty())
        QSKIP("SONAVEX_BUNDLE_DIR does not name the built bundle");
    // The playback finds the registries by their plain names in the shared library.
    QLibrary library(QDir(bundle).filePath(QStringLiteral("Frameworks/libeffects_subtitle.so")));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Shapes = IVectorgraphManager *(*)();
    using Backgrounds = ITextBackgoundManager *(*)();
    // resolve finds only unmangled symbols, so both registries must be exported with C linkage.
    const auto shapes = reinterpret_cast<Shapes>(library.resolve("GetVectorgraphManager"));
    const auto backgrounds = reinterpret_cast<Backgrounds>(library.resolve("GetTextBackgoundManager"));
    QVERIFY(shapes && backgrounds);
    QCOMPARE(shapes()->GetEffectCount(), 13);
    QCOMPARE(shapes()->GetEffectName(3), "Arrow 1");
    QVERIFY(backgrounds());
    // The library's own background registry is empty as well.
    QCOMPARE(backgrounds()->GetEffectCount(), 0);
}

void tst_VectorShapes::registryListsShapesInTableOrder()
{
    IVectorgraphManager *manager = GetVectorgraphManager();
    QVERIFY(manager);
    QCOMPARE(manager, GetVectorgraphManager());
    QCOMPARE(manager->GetEffectCount(), 13);
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(manager->GetEffectName(i), Shapes[i].name);
        // VectorEffectInfo runs parallel to the manager's names, index for index.
        QCOMPARE(VectorEffectInfo[i].type, Shapes[i].type);
    }
    QCOMPARE(manager->GetEffectName(12), "Arrow 6");
    QVERIFY(!manager->GetEffectName(13));
    QVERIFY(!manager->GetEffectName(-1));
    // The entry after the thirteenth has type 0 and ends the table.
    QCOMPARE(VectorEffectInfo[13].type, 0);
}

void tst_VectorShapes::shapeParameters_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < 13; ++i)
        QTest::newRow(Shapes[i].name) << i;
}

void tst_VectorShapes::shapeParameters()
{
    QFETCH(int, row);
    const ShapeRow &shape = Shapes[row];
    IVectorgraphManager *manager = GetVectorgraphManager();
    // Normal has no parameters at all.
    if (shape.fillIndex < 0) {
        QCOMPARE(manager->GetEffectParamCount(shape.name), 0);
        QVERIFY(!manager->GetEffectParamName(shape.name, 0));
        return;
    }
    struct Param
    {
        const char *name;
        double min, max, def;
    };
    // Only Arrow 1 allows outline style 5, the custom dash checked in penAndBrush.
    const double styles = QByteArray(shape.name) == "Arrow 1" ? 5 : 4;
    const Param params[] = {
        {"Fill Style", 0, 1, 0},
        {"Fill Color", 0, 1, shape.fillIndex / 4095.0},
        {"Fill Opacity", 0, 100, 100},
        {"Outline Style", 0, styles, 0},
        {"Outline Color", 0, 1, 1},
        {"Outline Thickness", 0, 100, 0},
        {"Outline Opacity", 0, 100, 100},
    };
    QCOMPARE(manager->GetEffectParamCount(shape.name), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(manager->GetEffectParamName(shape.name, i), params[i].name);
        // Parameter types are numbered 1 to 7 in index order.
        QCOMPARE(manager->getEffectParamType(shape.name, i), i + 1);
        QCOMPARE(manager->GetEffectParamMinValue(shape.name, i), params[i].min);
        QCOMPARE(manager->GetEffectParamMaxValue(shape.name, i), params[i].max);
        QCOMPARE(manager->GetEffectParamDefaultValue(shape.name, i), params[i].def);
    }
    // The default fill decodes to the palette entry it was written for.
    const QColor fill = QVectorgrapEffect::paletteColor(shape.fillIndex / 4095.0, true);
    // The index splits into three 4-bit digits, each shifted to the high nibble. For example, 3003
    // is 0xBBB, which gives (176, 176, 176).
    QCOMPARE(fill, QColor((shape.fillIndex >> 4) & 0xF0, shape.fillIndex & 0xF0,
                          (shape.fillIndex << 4) & 0xFF));
    EffectPtr effect = createEffect(shape.name);
    QVERIFY(effect);
    // A new effect starts with the table's default.
    QCOMPARE(effect->GetParam("Fill Color"), shape.fillIndex / 4095.0);
}

void tst_VectorShapes::unknownNamesAndIndexes()
{
    IVectorgraphManager *manager = GetVectorgraphManager();
    // Index 6 is the last valid one and has type 7, which sets the range the rejected indexes
    // below fall outside.
    QCOMPARE(manager->getEffectParamType("Rectangle", 6), 7);
    // Names must match exactly, so a different case, a trailing space, an empty string or null is
    // unknown.
    for (const char *name : {static_cast<const char *>(nullptr), "rectangle", "Rectangle ", ""}) {
        QVERIFY(!manager->CreateEffect(name));
        QCOMPARE(manager->GetEffectParamCount(name), 0);
        QCOMPARE(manager->getEffectParamType(name, 0), 0);
        QVERIFY(!manager->SetEffectParamDefaultValue(name, 0, 1));
    }
    // -1, 7 and 10 all fall outside the seven parameters, 0 to 6.
    for (int index : {-1, 7, 10}) {
        QCOMPARE(manager->getEffectParamType("Rectangle", index), 0);
        QVERIFY(!manager->GetEffectParamName("Rectangle", index));
        QCOMPARE(manager->GetEffectParamMinValue("Rectangle", index), 0.0);
        QCOMPARE(manager->GetEffectParamMaxValue("Rectangle", index), 0.0);
        QCOMPARE(manager->GetEffectParamDefaultValue("Rectangle", index), 0.0);
        QVERIFY(!manager->SetEffectParamMinValue("Rectangle", index, 1));
        QVERIFY(!manager->SetEffectParamMaxValue("Rectangle", index, 1));
        QVERIFY(!manager->SetEffectParamDefaultValue("Rectangle", index, 1));
    }
    manager->DestroyEffect(nullptr);
}

void tst_VectorShapes::changedDefaultReachesOnlyLaterEffects()
{
    IVectorgraphManager *manager = GetVectorgraphManager();
    const double fill = manager->GetEffectParamDefaultValue("Cloud", 1);
    EffectPtr before = createEffect("Cloud");
    // Changing a default affects only effects created afterwards: before keeps the value it copied
    // at creation.
    QVERIFY(manager->SetEffectParamDefaultValue("Cloud", 1, 0));
    QVERIFY(manager->SetEffectParamMinValue("Cloud", 5, 10));
    QVERIFY(manager->SetEffectParamMaxValue("Cloud", 5, 50));
    EffectPtr after = createEffect("Cloud");
    QCOMPARE(manager->GetEffectParamMinValue("Cloud", 5), 10.0);
    QCOMPARE(manager->GetEffectParamMaxValue("Cloud", 5), 50.0);
    // The table is process-wide: put it back for the other cases.
    manager->SetEffectParamDefaultValue("Cloud", 1, fill);
    manager->SetEffectParamMinValue("Cloud", 5, 0);
    manager->SetEffectParamMaxValue("Cloud", 5, 100);

    QCOMPARE(before->GetParam("Fill Color"), fill);
    QCOMPARE(after->GetParam("Fill Color"), 0.0);
    // Other shapes keep their own defaults.
    QCOMPARE(createEffect("Flower")->GetParam("Fill Color"), 4047 / 4095.0);
}

void tst_VectorShapes::effectParameters()
{
    EffectPtr effect = createEffect("Arrow 2");
    QVERIFY(effect->SetParam("Outline Thickness", 250)); // no clamping to the range
    QCOMPARE(effect->GetParam("Outline Thickness"), 250.0);
    QVERIFY(!effect->SetParam("Thickness", 3));
    QVERIFY(!effect->SetParam(nullptr, 3));
    QCOMPARE(effect->GetParam("Thickness"), 0.0);
    QCOMPARE(effect->GetParam(nullptr), 0.0);
    auto *shape = static_cast<QVectorgrapEffect *>(effect.get());
    QCOMPARE(shape->GetParamIndex("Outline Opacity"), 6);
    // An unknown name gives 7, one past the last index.
    QCOMPARE(shape->GetParamIndex("nothing"), 7);

    EffectPtr normal = createEffect("Normal");
    // Normal accepts no parameters, and its reads give 0.
    QVERIFY(!normal->SetParam("Fill Color", 1));
    QCOMPARE(normal->GetParam("Fill Color"), 0.0);
    QCOMPARE(QVectorgrapEffect().GetParam("Fill Color"), 3003 / 4095.0); // a "Rectangle"
}

void tst_VectorShapes::palette_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("nearest");
    QTest::addColumn<QColor>("colour");
    // The nearest index for 1.0 is 4095 (0xFFF). The low nibble of each component is dropped, so
    // the colour is (240, 240, 240), not white.
    QTest::newRow("fill 1 is not white") << 1.0 << true << QColor(240, 240, 240);
    QTest::newRow("fill 0.5 rounds to 0x800") << 0.5 << true << QColor(128, 0, 0);
    // The outline truncates 0.5 x 4095 = 2047.5 to 2047 (0x7FF), giving (0x70, 0xF0, 0xF0) = (112,
    // 240, 240).
    QTest::newRow("outline 0.5 cuts to 0x7FF") << 0.5 << false << QColor(112, 240, 240);
    QTest::newRow("outline 1") << 1.0 << false << QColor(240, 240, 240);
    QTest::newRow("0") << 0.0 << true << QColor(0, 0, 0);
    const struct
    {
        int index;
        QColor colour;
    } defaults[] = {{3003, {176, 176, 176}}, {2271, {128, 208, 240}}, {3909, {240, 64, 80}},
                    {4017, {240, 176, 16}},  {4047, {240, 192, 240}}, {4095, {240, 240, 240}},
                    {4082, {240, 240, 32}},  {191, {0, 176, 240}}};
    for (const auto &d : defaults)
        QTest::addRow("default fill %d", d.index) << d.index / 4095.0 << true << d.colour;
}

void tst_VectorShapes::palette()
{
    QFETCH(double, position);
    QFETCH(bool, nearest);
    QFETCH(QColor, colour);
    QCOMPARE(QVectorgrapEffect::paletteColor(position, nearest), colour);
}

void tst_VectorShapes::penAndBrush_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("style");
    QTest::addColumn<double>("fillStyle");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("penStyle");
    // In every row the width agrees with truncating 0.35 x thickness: 100 gives 35, 50 gives 17,
    // 10 gives 3, 20 gives 7, and 2 gives 0, which turns the pen off whatever the style.
    QTest::newRow("thickness 100 is 35 px") << "Rectangle" << 100.0 << 0.0 << 0.0 << 35 << int(Qt::SolidLine);
    QTest::newRow("thickness 2 is no outline") << "Rectangle" << 2.0 << 3.0 << 0.0 << 0 << int(Qt::NoPen);
    QTest::newRow("thickness 50 dash") << "Cloud" << 50.0 << 1.0 << 0.0 << 17 << int(Qt::DashLine);
    QTest::newRow("dash dot dot") << "Flower" << 10.0 << 4.0 << 1.0 << 3 << int(Qt::DashDotDotLine);
    QTest::newRow("custom dash, Arrow 1 only") << "Arrow 1" << 20.0 << 5.0 << 0.5 << 7 << int(Qt::CustomDashLine);
}

void tst_VectorShapes::penAndBrush()
{
    QFETCH(QString, shape);
    QFETCH(double, thickness);
    QFETCH(double, style);
    QFETCH(double, fillStyle);
    QFETCH(int, width);
    QFETCH(int, penStyle);
    EffectPtr effect = createEffect(shape.toUtf8().constData());
    effect->SetParam("Outline Thickness", thickness);
    effect->SetParam("Outline Style", style);
    effect->SetParam("Outline Color", 0.5);
    effect->SetParam("Outline Opacity", 50);
    effect->SetParam("Fill Color", 0.5);
    effect->SetParam("Fill Opacity", 40);
    effect->SetParam("Fill Style", fillStyle);
    auto *shapeEffect = static_cast<QVectorgrapEffect *>(effect.get());
    // getLineWidth reports the same width that InitDraw puts on the pen.
    QCOMPARE(shapeEffect->getLineWidth(), width);

    QPen pen;
    QBrush brush(Qt::SolidPattern);
    bool gradient = false;
    shapeEffect->InitDraw(&pen, &brush, &gradient);
    QCOMPARE(int(pen.style()), penStyle);
    QCOMPARE(pen.width(), width);
    QCOMPARE(pen.joinStyle(), Qt::MiterJoin);
    // Outline colour 0.5 truncates to (112, 240, 240), and opacity 50 gives alpha 127.
    QCOMPARE(pen.color(), QColor(112, 240, 240, 127));
    QCOMPARE(gradient, fillStyle != 0);
    // Fill colour 0.5 rounds to (128, 0, 0), and opacity 40 gives alpha 102, which is 0.4 x 255.
    const QColor fill(128, 0, 0, 102);
    if (!gradient) {
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), fill);
        return;
    }
    // Any non-zero fill style, 0.5 as well as 1, switches to the gradient.
    QCOMPARE(brush.style(), Qt::LinearGradientPattern);
    const auto *fade = static_cast<const QLinearGradient *>(brush.gradient());
    QCOMPARE(fade->coordinateMode(), QGradient::ObjectBoundingMode);
    // The gradient runs vertically in the shape's own bounding box, from white at 10% of its
    // height to the fill colour at half its height.
    QCOMPARE(fade->start(), QPointF(0.1, 0.1));
    QCOMPARE(fade->finalStop(), QPointF(0.1, 0.5));
    QCOMPARE(fade->stops(), QGradientStops({{0, QColor(255, 255, 255, 255)}, {1, fill}}));
}

void tst_VectorShapes::bmpOfSmallImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb pixels[2][3] = {{0x80112233, 0x00FFFFFF, 0xFF445566},
                               {0x7FA0B0C0, 0x01020304, 0xFFFFFFFF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, pixels[y][x]);
    QVectorgrapEffect effect;
    effect.saveImageData(&image);
    // 122 header bytes plus 3 x 2 pixels x 4 bytes = 146.
    QCOMPARE(effect.ImageDataLength(), 146);
    // The header written from its layout, field by field.
    QByteArray expected("BM");
    auto put32 = [&expected](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        expected.append(b, 4);
    };
    auto put16 = [&expected](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        expected.append(b, 2);
    };
    // The fields are: file size, reserved, pixel offset, a 108-byte V4 info header, the width, and
    // a positive height that marks the rows as bottom-up.
    put32(146);
    put32(0);
    put32(122);
    put32(108);
    put32(3);
    put32(2);
    // The next fields are 1 plane, 32 bits per pixel, bitfields compression (3) and 24 bytes of
    // pixel data. Resolution and palette counts are zero.
    put16(1);
    put16(32);
    put32(3);
    put32(24);
    for (int i = 0; i < 4; ++i)
        put32(0);
    // These are the red, green, blue and alpha masks, followed by the "Win " colour space and 48
    // zero bytes of endpoints and gammas.
    put32(0x00FF0000);
    put32(0x0000FF00);
    put32(0x000000FF);
    put32(0xFF000000);
    expected.append("Win ");
    expected.append(48, '\0');
    // Rows bottom-up, each pixel blue, green, red, alpha, with the alpha as it was.
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 3; ++x) {
            const QRgb p = pixels[y][x];
            expected.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)))
                .append(char(qAlpha(p)));
        }
    QCOMPARE(expected.size(), 146);
    // Nothing changed since, so ProcessImage hands out the same file undrawn.
    const QByteArray bmp = output(&effect);
    QCOMPARE(bmp.toHex(' '), expected.toHex(' '));
    QCOMPARE(bmp.mid(122, 4), QByteArray::fromHex("c0b0a07f")); // bottom-left pixel first
}

void tst_VectorShapes::bmpPixelsReadByFfmpeg()
{
    REQUIRE_TOOLS("ffmpeg");
    // Straight alpha of every kind, colour under zero alpha included, must come back as it was.
    QImage image(37, 23, QImage::Format_ARGB32);
    // A fixed seed keeps the random pixels the same on every run.
    QRandomGenerator random(51);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QVectorgrapEffect effect;
    effect.saveImageData(&image);
    const QByteArray bmp = output(&effect);
    const ToolRun decoded = ffmpegRaw(bmp, "bmp_pipe", "bgra");
    QVERIFY2(decoded.finished && decoded.exitCode == 0, decoded.err.constData());
    QCOMPARE(decoded.out.size(), 4 * 37 * 23);
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(decoded.out.mid(y * 4 * 37, 4 * 37),
                 QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)), 4 * 37));
}

void tst_VectorShapes::normalIsTransparentGeometry()
{
    EffectPtr effect = createEffect("Normal");
    effect->setImageGeometry(10.5, 20.25, 64, 48);
    const QByteArray bmp = output(effect.get());
    double x, y, w, h;
    QVERIFY(effect->getImageGeometry(x, y, w, h));
    // Normal reports the geometry unchanged, with no outline margin added.
    QCOMPARE(QRectF(x, y, w, h), QRectF(10.5, 20.25, 64, 48));
    QCOMPARE(bmp.size(), 122 + 4 * 64 * 48);
    QCOMPARE(le32(bmp, 18), 64u);
    QCOMPARE(le32(bmp, 22), 48u);
    // Every pixel is zero, colour and alpha alike.
    QCOMPARE(bmp.mid(122), QByteArray(4 * 64 * 48, '\0'));
}

void tst_VectorShapes::underOnePixelGivesHeadersOnly()
{
    // Under one pixel, and beyond what a bitmap can hold, there is no picture.
    for (const QSizeF size : {QSizeF(0.5, 30), QSizeF(30, 0.99), QSizeF(1e300, 30), QSizeF(60000, 60000)}) {
        EffectPtr effect = createEffect(size.width() < 1 ? "Normal" : "Rectangle");
        effect->setImageGeometry(5, 5, size.width(), size.height());
        const QByteArray bmp = output(effect.get());
        QCOMPARE(bmp.size(), 122);
        // The file size at byte 2 covers only the header, and the image size at byte 34 is zero.
        QCOMPARE(le32(bmp, 2), 122u);
        QCOMPARE(le32(bmp, 18), 0u);
        QCOMPARE(le32(bmp, 22), 0u);
        QCOMPARE(le32(bmp, 34), 0u);
    }
}

void tst_VectorShapes::shapeBmpReaders_data()
{
    // The rows are the same as shapeParameters', one per shape, Normal included.
    shapeParameters_data();
}

void tst_VectorShapes::shapeBmpReaders()
{
    REQUIRE_TOOLS("file", "ffprobe", "ffmpeg", "identify");
    QFETCH(int, row);
    EffectPtr effect = createEffect(Shapes[row].name);
    effect->setImageGeometry(30, 20, 160, 90);
    // Thickness 20 gives a 7-pixel outline, and fill style 1 selects the gradient.
    effect->SetParam("Outline Thickness", 20);
    effect->SetParam("Outline Color", 0.3);
    effect->SetParam("Outline Opacity", 80);
    effect->SetParam("Fill Opacity", 60);
    effect->SetParam("Fill Style", 1);
    const QByteArray bmp = output(effect.get());
    double x, y, w, h;
    effect->getImageGeometry(x, y, w, h);
    // The reported size is truncated to whole pixels, the same as the BMP's dimensions.
    const int width = int(w), height = int(h);
    QVERIFY(width > 0 && height > 0);
    QCOMPARE(bmp.size(), 122 + 4 * width * height);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shape.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bmp) == bmp.size());
    file.close();

    const ToolRun kind = runTool(QStringLiteral("file"), {QStringLiteral("-b"), path});
    QVERIFY2(kind.out.contains(QStringLiteral("PC bitmap, Windows 95/NT4 and newer format, %1 x %2 x 32")
                                   .arg(width).arg(height).toLatin1()),
             kind.out.constData());

    const ToolRun probe = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("bmp_pipe"),
         QStringLiteral("-i"), path, QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,width,height,pix_fmt"), QStringLiteral("-of"),
         QStringLiteral("default=nw=1")});
    // FFmpeg takes an alpha channel that is zero throughout for none at all.
    const bool transparent = row == 0;
    QCOMPARE(QString::fromLatin1(probe.out).trimmed(),
             QStringLiteral("codec_name=bmp\nwidth=%1\nheight=%2\npix_fmt=%3")
                 .arg(width).arg(height).arg(transparent ? "bgr0" : "bgra"));

    const ToolRun identify = runTool(QStringLiteral("identify"),
                                     {QStringLiteral("-format"), QStringLiteral("%w %h"), path});
    QCOMPARE(QString::fromLatin1(identify.out).trimmed(), QStringLiteral("%1 %2").arg(width).arg(height));

    const QImage picture = bmpPicture(bmp);
    bool seen = false;
    for (int r = 0; r < height && !seen; ++r)
        for (int c = 0; c < width && !seen; ++c)
            seen = qAlpha(picture.pixel(c, r)) != 0;
    // Only Normal's picture is fully transparent. Every other shape must put down some alpha.
    QCOMPARE(seen, !transparent);
    if (transparent)
        return;
    // FFmpeg's rows, top-down, are the drawn picture byte for byte, alpha included.
    const ToolRun decoded = ffmpegRaw(bmp, "bmp_pipe", "bgra");
    QVERIFY2(decoded.finished && decoded.exitCode == 0, decoded.err.constData());
    QCOMPARE(decoded.out.size(), 4 * width * height);
    for (int r = 0; r < height; ++r)
        QCOMPARE(decoded.out.mid(r * 4 * width, 4 * width),
                 QByteArray(reinterpret_cast<const char *>(picture.constScanLine(r)), 4 * width));
}

void tst_VectorShapes::pixelProbes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPointF>("outside"); // as fractions of the picture, or (-1, -1) for none
    // Normal, row 0, has no fill to probe, so the rows start at 1.
    for (int i = 1; i < 13; ++i) {
        const QByteArray name = Shapes[i].name;
        // The picture's top-left pixel must be empty for every shape except Rectangle, whose fill
        // reaches its corners.
        QPointF outside(0, 0);
        if (name == "Rectangle")
            outside = QPointF(-1, -1);
        else if (name == "Arrow 3")
            outside = QPointF(0, 0.5); // inside the tail's notch
        QTest::newRow(name.constData()) << i << outside;
    }
}

void tst_VectorShapes::pixelProbes()
{
    QFETCH(int, row);
    QFETCH(QPointF, outside);
    EffectPtr effect = createEffect(Shapes[row].name);
    const QRectF geometry(300, 200, 240, 120);
    effect->setImageGeometry(geometry.x(), geometry.y(), geometry.width(), geometry.height());
    effect->SetParam("Fill Opacity", 50);
    const QImage picture = bmpPicture(output(effect.get()));
    const QColor fill = QVectorgrapEffect::paletteColor(Shapes[row].fillIndex / 4095.0, true);
    // The probes are the centre and the points a quarter of the width to its left and right, all
    // inside every shape.
    for (QPointF point : {geometry.center(), geometry.center() + QPointF(geometry.width() / 4, 0),
                          geometry.center() - QPointF(geometry.width() / 4, 0)}) {
        const QRgb inside = pixelAtCanvas(effect.get(), picture, point);
        // Fill opacity 50 gives alpha 127.
        QCOMPARE(qAlpha(inside), 127);
        // Each colour channel may differ from the palette colour by up to 2 levels.
        QVERIFY2(qAbs(qRed(inside) - fill.red()) <= 2 && qAbs(qGreen(inside) - fill.green()) <= 2
                     && qAbs(qBlue(inside) - fill.blue()) <= 2,
                 qPrintable(QColor::fromRgba(inside).name(QColor::HexArgb)));
    }
    if (outside.x() >= 0) {
        const QPoint probe(int(outside.x() * (picture.width() - 1)),
                           int(outside.y() * (picture.height() - 1)));
        QCOMPARE(picture.pixel(probe), QRgb(0));
    }
}

void tst_VectorShapes::unchangedDrawingIsReused()
{
    EffectPtr effect = createEffect("Rectangle");
    effect->setImageGeometry(10, 20, 100, 50);
    effect->SetParam("Outline Thickness", 12); // 4 px
    const unsigned char *first = effect->ProcessImage();
    QVERIFY(first);
    const QByteArray drawn(reinterpret_cast<const char *>(first), effect->ImageDataLength());
    double x, y, w, h;
    effect->getImageGeometry(x, y, w, h);
    // The 4-pixel outline grows each side by 4: (10 - 4, 20 - 4, 100 + 8, 50 + 8).
    QCOMPARE(QRectF(x, y, w, h), QRectF(6, 16, 108, 58));

    QCOMPARE(effect->ProcessImage(), first);
    effect->setImageGeometry(40, 60, 100, 50);
    QCOMPARE(effect->ProcessImage(), first);
    effect->getImageGeometry(x, y, w, h);
    // Moving reuses the picture, and only the origin follows: 40 - 4 = 36 and 60 - 4 = 56.
    QCOMPARE(QRectF(x, y, w, h), QRectF(36, 56, 108, 58));
    // A size change this small counts as unchanged, so the same buffer and bytes come back.
    effect->setImageGeometry(40, 60, 100.0000005, 50);
    QCOMPARE(effect->ProcessImage(), first);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(first), effect->ImageDataLength()), drawn);

    effect->setImageGeometry(40, 60, 101, 50);
    const QByteArray wider = output(effect.get());
    // Width 101 plus 8 for the outline gives 109.
    QCOMPARE(le32(wider, 18), 109u);
    effect->SetParam("Fill Color", 0.5);
    const QImage refilled = bmpPicture(output(effect.get()));
    // QColor built from a QRgb ignores alpha, so only the new fill colour (128, 0, 0) at an
    // interior pixel is compared.
    QCOMPARE(QColor(refilled.pixel(54, 29)), QColor(128, 0, 0));
}

void tst_VectorShapes::drawsOnAnyThread()
{
    const QRectF geometry(12.5, 7.25, 90, 40);
    auto draw = [&geometry](const char *name) {
        EffectPtr effect = createEffect(name);
        effect->setImageGeometry(geometry.x(), geometry.y(), geometry.width(), geometry.height());
        effect->SetParam("Outline Thickness", 30);
        effect->SetParam("Outline Style", 2);
        return output(effect.get());
    };
    for (const ShapeRow &shape : Shapes) {
        QByteArray elsewhere;
        // Each shape is drawn on a separate std::thread, and the bytes must match a drawing made
        // on the main thread. join must come first so that elsewhere is fully written.
        std::thread worker([&] { elsewhere = draw(shape.name); });
        worker.join();
        QCOMPARE(elsewhere, draw(shape.name));
    }
}

QTEST_GUILESS_MAIN(tst_VectorShapes)
#include "tst_VectorShapes.moc"
