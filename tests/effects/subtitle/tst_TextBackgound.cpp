/*
 * Tests the text background effect. A TextBackgoundEffInfo record names a picture and margins, and
 * the effect stretches that picture over the text rectangle plus its margins. The result is handed
 * out as PNG bytes from ProcessImage or as raw ARGB pixels from ProcessImageInfo. render sets the
 * canvas size, the scale and a fixed text rectangle in canvas fractions before drawing, and
 * getImageGeometry reports the output rectangle in the same fractions. The cases cover the
 * registry's handling of names and pointers, the worked 800 x 600 example checked by external
 * tools, reuse of unchanged output, inputs that yield nothing, and reference counting.
 */
#include "ImageOracle.h"

#include "effects/subtitle/ITextBackgoundManager.h"
#include "effects/subtitle/ShapeEntryPoints.h"
#include "effects/subtitle/TextBackgoundEffect.h"
#include "effects/subtitle/TextBackgoundManager.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// The worked example's record: base scale 1, margins left 0.125, right 0.375, top and
// bottom 0.0625.
TextBackgoundEffInfo banner(const QByteArray &name, const QString &picture, int kind = 1)
{
    // Every record built here shares the same margins, so the worked numbers in the cases below
    // apply to each of them.
    TextBackgoundEffInfo info;
    info.kind = kind;
    info.name = name;
    info.imagePath = picture.toUtf8();
    info.values[TextBackgoundEffInfo::BaseScale] = 1;
    info.values[1] = 7; // carried, never read
    info.values[TextBackgoundEffInfo::LeftMargin] = 0.125;
    info.values[TextBackgoundEffInfo::RightMargin] = 0.375;
    info.values[TextBackgoundEffInfo::TopMargin] = 0.0625;
    info.values[TextBackgoundEffInfo::BottomMargin] = 0.0625;
    return info;
}

struct Releaser
{
    // The test gives up its reference through Release instead of delete, so objects that hold
    // further references stay alive.
    void operator()(ITextBackgoundEff *effect) const { effect->Release(); }
};
using EffectPtr = std::unique_ptr<ITextBackgoundEff, Releaser>;

QByteArray png(ITextBackgoundEff *effect)
{
    // The bytes are copied out, so a later call that draws again does not change what the case
    // inspects. A null result gives an empty array.
    const unsigned char *bytes = effect->ProcessImage();
    return bytes ? QByteArray(reinterpret_cast<const char *>(bytes), effect->ImageDataLength())
                 : QByteArray();
}

QRectF outputRect(ITextBackgoundEff *effect)
{
    double x, y, w, h;
    effect->getImageGeometry(x, y, w, h);
    return QRectF(x, y, w, h);
}

void render(ITextBackgoundEff *effect, unsigned width, unsigned height, double scale = 1)
{
    effect->setResolution(width, height);
    effect->setScale(scale, scale);
    // The text rectangle is x 0.375, y 0.375, width 0.25 and height 0.125 of the canvas, and every
    // worked number below starts from it.
    effect->setImageGeometry(0.375, 0.375, 0.25, 0.125);
}

// An effect whose end the test can see.
class WatchedEffect : public TextBackgoundEffect
{
public:
    WatchedEffect(const TextBackgoundEffInfo &info, bool *gone)
        : TextBackgoundEffect(info)
        , m_gone(gone)
    {
    }
    // Sets the flag only when the last reference is gone and the object is actually destroyed.
    ~WatchedEffect() override { *m_gone = true; }

private:
    // Points at a flag owned by the calling case, which must outlive the effect.
    bool *m_gone;
};
}

class tst_TextBackgound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registryStartsEmpty();
    void registryKeepsFirstRecordOfName();
    void workedExample();
    void marginsFollowCanvasAspect();
    void unchangedOutputIsReused();
    void canvasOrScaleChangeDrawsAgain();
    void rawPixelsAlwaysDrawn();
    void nothingToDraw_data();
    void nothingToDraw();
    void referenceCounting();

private:
    QTemporaryDir m_dir;
    QString m_picture;
};

void tst_TextBackgound::initTestCase()
{
    // m_dir lives as long as the test object, so the picture written here stays readable for every
    // case.
    QVERIFY(m_dir.isValid());
    QImage opaque(64, 16, QImage::Format_ARGB32);
    opaque.fill(QColor(200, 40, 10));
    m_picture = m_dir.filePath(QStringLiteral("banner.png"));
    QVERIFY(opaque.save(m_picture, "PNG"));
}

void tst_TextBackgound::registryStartsEmpty()
{
    // The process-wide registry: nothing registers backgrounds but their owner.
    ITextBackgoundManager *manager = GetTextBackgoundManager();
    QVERIFY(manager);
    QCOMPARE(manager, GetTextBackgoundManager());
    // This process-wide manager starts with no entries, unlike the local TextBackgoundManager
    // instances used below.
    QCOMPARE(manager->GetEffectCount(), 0);
    QVERIFY(!manager->GetEffectName(0));
    QVERIFY(!manager->CreateEffect("Banner"));
    QVERIFY(!manager->CreateEffect(nullptr));
    // Passing null must simply return.
    manager->DestroyEffect(nullptr);
}

void tst_TextBackgound::registryKeepsFirstRecordOfName()
{
    TextBackgoundManager registry;
    const TextBackgoundEffInfo first = banner("Banner", m_picture);
    registry.AddEffect("Banner", &first);
    const TextBackgoundEffInfo second = banner("Banner", QStringLiteral("/elsewhere.png"), 2);
    // A second record under an existing name is ignored: the lookups below still see kind 1 and
    // the first path.
    registry.AddEffect("Banner", &second);
    // The name argument only guards against duplicates: the record keeps its own name.
    const TextBackgoundEffInfo frame = banner("Frame", m_picture, 2);
    // Here the name argument "Other" differs from the record's own name "Frame", and the record is
    // stored as "Frame".
    registry.AddEffect("Other", &frame);
    registry.AddEffect(nullptr, &frame);
    // A null name or a null record registers nothing, which leaves the count at 2.
    registry.AddEffect("Null", nullptr);

    QCOMPARE(registry.GetEffectCount(), 2);
    QCOMPARE(registry.GetEffectName(0), "Banner");
    QCOMPARE(registry.GetEffectName(1), "Frame");
    QVERIFY(!registry.GetEffectName(2));
    QVERIFY(!registry.GetEffectName(-1));
    QVERIFY(registry.EffectIsExist("Banner"));
    QVERIFY(registry.EffectIsExist("Frame"));
    QVERIFY(!registry.EffectIsExist("Other"));
    // Lookups match whole names and are case-sensitive, so "Bann" and "banner" find nothing.
    QVERIFY(!registry.EffectIsExist("Bann"));
    QVERIFY(!registry.EffectIsExist(nullptr));
    QCOMPARE(registry.getEffInfo("Banner")->imagePath, m_picture.toUtf8());
    QCOMPARE(registry.getEffInfo("Banner")->kind, 1);
    QVERIFY(!registry.getEffInfo("banner"));

    // Records and their names stay where they are while more are added.
    const char *name = registry.GetEffectName(0);
    const TextBackgoundEffInfo *record = registry.getEffInfo("Banner");
    // Adding a hundred more records must not move the earlier record or its name string, because
    // callers keep both pointers.
    for (int i = 0; i < 100; ++i) {
        const TextBackgoundEffInfo more = banner("More " + QByteArray::number(i), m_picture);
        registry.AddEffect(more.name.constData(), &more);
    }
    QCOMPARE(registry.getEffInfo("Banner"), record);
    QCOMPARE(registry.GetEffectName(0), name);

    EffectPtr effect(registry.CreateEffect("Frame"));
    QVERIFY(effect);
    // "Other" was never stored under that name, so no effect can be created from it.
    QVERIFY(!registry.CreateEffect("Other"));
}

void tst_TextBackgound::workedExample()
{
    REQUIRE_TOOLS("pngcheck", "ffprobe", "ffmpeg");
    EffectPtr effect(new TextBackgoundEffect(banner("Banner", m_picture)));
    render(effect.get(), 800, 600);
    const QByteArray picture = png(effect.get());
    QVERIFY(!picture.isEmpty());
    // The output uses the larger right margin on both sides: x is 0.375 - 0.375 = 0 and width is
    // 0.25 + 2 x 0.375 = 1. Likewise y is 0.375 - 0.0625 = 0.3125 and height is 0.125 + 2 x 0.0625
    // = 0.25.
    QCOMPARE(outputRect(effect.get()), QRectF(0, 0.3125, 1, 0.25));

    const QString path = m_dir.filePath(QStringLiteral("worked.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
    file.close();
    const ToolRun check = runTool(QStringLiteral("pngcheck"), {QStringLiteral("-v"), path});
    QVERIFY2(check.finished && check.exitCode == 0, check.out.constData());
    // 1 x 800 by 0.25 x 600 gives 800 x 150 pixels.
    QVERIFY(check.out.contains("800 x 150 image"));

    const ToolRun probe = runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                   QStringLiteral("png_pipe"), QStringLiteral("-i"), path,
                                   QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                                   QStringLiteral("-of"), QStringLiteral("csv=p=0")});
    QCOMPARE(QString::fromLatin1(probe.out).trimmed(), QStringLiteral("800,150"));

    // The picture covers columns 200 to 799, the text plus its margins; left of it the
    // output reaches the larger right margin and stays transparent.
    const ToolRun decoded = ffmpegRaw(picture, "png_pipe", "rgba");
    QVERIFY2(decoded.finished && decoded.exitCode == 0, decoded.err.constData());
    QCOMPARE(decoded.out.size(), 800 * 150 * 4);
    // The picture starts at the text's left minus the left margin, 0.375 - 0.125 = 0.25 of 800,
    // which is column 200. The output itself starts at column 0.
    for (int row = 0; row < 150; ++row)
        for (int column = 0; column < 800; ++column) {
            const int alpha = quint8(decoded.out.at((row * 800 + column) * 4 + 3));
            if (alpha != (column < 200 ? 0 : 255))
                QFAIL(qPrintable(QStringLiteral("alpha %1 at %2, %3").arg(alpha).arg(column).arg(row)));
        }
}

void tst_TextBackgound::marginsFollowCanvasAspect()
{
    EffectPtr effect(new TextBackgoundEffect(banner("Banner", m_picture)));
    render(effect.get(), 1920, 1080);
    QVERIFY(!png(effect.get()).isEmpty());
    // s = 1200 x 1920 / 1080 / 1600 = 4/3: the margins are 4/3 as wide as on 4:3.
    const double s = 4.0 / 3.0;
    const QRectF out = outputRect(effect.get());
    // Width is 0.25 + 2 x 0.375 x 4/3 = 1.25 and height is 0.125 + 2 x 0.0625 x 4/3, about 0.2917.
    QVERIFY(qFuzzyCompare(out.width(), 0.25 + 2 * 0.375 * s));
    QVERIFY(qFuzzyCompare(out.height(), 0.125 + 2 * 0.0625 * s));
    QVERIFY(qFuzzyCompare(out.x(), 0.375 - 0.375 * s));
    QVERIFY(qFuzzyCompare(out.y(), 0.375 - 0.0625 * s));
    const QImage decoded = QImage::fromData(png(effect.get()), "PNG");
    // Pixel sizes are the fractions times the canvas, truncated: 1.25 x 1920 = 2400 and 0.2917 x
    // 1080 gives 315.
    QCOMPARE(decoded.size(), QSize(int(out.width() * 1920), int(out.height() * 1080)));

    // Scales widen the margins along their own axis.
    render(effect.get(), 800, 600, 2);
    // On 800 x 600 the aspect factor is 1200 x 800 / 600 / 1600 = 1, so only the scales act. The
    // later setScale replaces render's 2 x 2, doubling the horizontal margins and halving the
    // vertical ones.
    effect->setScale(2, 0.5);
    png(effect.get());
    QVERIFY(qFuzzyCompare(outputRect(effect.get()).width(), 0.25 + 2 * 0.375 * 2));
    QVERIFY(qFuzzyCompare(outputRect(effect.get()).height(), 0.125 + 2 * 0.0625 * 0.5));
}

void tst_TextBackgound::unchangedOutputIsReused()
{
    EffectPtr effect(new TextBackgoundEffect(banner("Banner", m_picture)));
    render(effect.get(), 800, 600);
    const unsigned char *first = effect->ProcessImage();
    QVERIFY(first);
    const int length = effect->ImageDataLength();
    // The same pointer coming back shows nothing was drawn again.
    QCOMPARE(effect->ProcessImage(), first);
    // A moved text keeps its picture; only the position follows.
    effect->setImageGeometry(0.5, 0.125, 0.25, 0.125);
    QCOMPARE(effect->ProcessImage(), first);
    QCOMPARE(effect->ImageDataLength(), length);
    // Only the position moves: 0.5 - 0.375 = 0.125 and 0.125 - 0.0625 = 0.0625, with the size
    // kept.
    QCOMPARE(outputRect(effect.get()), QRectF(0.125, 0.0625, 1, 0.25));
    // An all-zero geometry hands back what there is without drawing.
    effect->setImageGeometry(0, 0, 0, 0);
    // The earlier buffer and output rectangle both stay as they were.
    QCOMPARE(effect->ProcessImage(), first);
    QCOMPARE(outputRect(effect.get()), QRectF(0.125, 0.0625, 1, 0.25));
}

void tst_TextBackgound::canvasOrScaleChangeDrawsAgain()
{
    EffectPtr effect(new TextBackgoundEffect(banner("Banner", m_picture)));
    render(effect.get(), 800, 600);
    QCOMPARE(QImage::fromData(png(effect.get()), "PNG").size(), QSize(800, 150));
    // Same aspect, same fractions: the picture must still be drawn at the new size.
    render(effect.get(), 1600, 1200);
    const QImage larger = QImage::fromData(png(effect.get()), "PNG");
    // The picture starts at 0.25 x 1600 = 400, so column 399 is clear and column 400 is opaque.
    QCOMPARE(larger.size(), QSize(1600, 300));
    QCOMPARE(qAlpha(larger.pixel(399, 150)), 0);
    QCOMPARE(qAlpha(larger.pixel(400, 150)), 255);
    QCOMPARE(outputRect(effect.get()), QRectF(0, 0.3125, 1, 0.25));

    // So is a new margin scale.
    effect->setScale(2, 2);
    const QImage scaled = QImage::fromData(png(effect.get()), "PNG");
    // Scale 2 doubles the margins: 1600 + 2 x 1600 x 0.375 = 2800 wide and 300 + 2 x 1200 x 0.0625
    // = 450 high.
    QCOMPARE(scaled.size(), QSize(1600 + 2 * 1600 * 0.375, 300 + 2 * 1200 * 0.0625));
}

void tst_TextBackgound::rawPixelsAlwaysDrawn()
{
    EffectPtr effect(new TextBackgoundEffect(banner("Banner", m_picture)));
    render(effect.get(), 800, 600);
    QVERIFY(!png(effect.get()).isEmpty());
    // Unchanged since the PNG: a raw request still gets its pixels, every time.
    for (int round = 0; round < 2; ++round) {
        TextBackgoundImageInfo raw = effect->ProcessImageInfo();
        // Each ProcessImageInfo result hands its buffer to the caller, who frees it with delete[].
        // Two rounds show that a fresh buffer is drawn every time.
        std::unique_ptr<unsigned char[]> owned(raw.data);
        QVERIFY(raw.data);
        // 800 pixels x 4 bytes x 150 rows = 480000 bytes, with no row padding.
        QCOMPARE(raw.length, quint32(800 * 4 * 150));
        QCOMPARE(raw.bytesPerLine, 800 * 4);
        QCOMPARE(raw.bitsPerPixel, 32);
        QCOMPARE(raw.width, 800);
        QCOMPARE(raw.height, 150);
        QCOMPARE(raw.reserved1, 0);
        QCOMPARE(raw.reserved2, 0);
        const QImage pixels(raw.data, raw.width, raw.height, raw.bytesPerLine, QImage::Format_ARGB32);
        QCOMPARE(qAlpha(pixels.pixel(199, 75)), 0);
        // The opaque source colour survives stretching unchanged.
        QCOMPARE(pixels.pixel(200, 75), qRgba(200, 40, 10, 255));
        QCOMPARE(pixels.pixel(799, 149), qRgba(200, 40, 10, 255));
    }
    // The PNG drawn before stays handed out as it was.
    const unsigned char *kept = effect->ProcessImage();
    QVERIFY(kept);
    QCOMPARE(QImage::fromData(kept, effect->ImageDataLength(), "PNG").size(), QSize(800, 150));

    effect->setImageGeometry(0, 0, 0, 0);
    // With an all-zero text rectangle the raw request yields nothing, although ProcessImage would
    // still hand back its earlier PNG.
    const TextBackgoundImageInfo none = effect->ProcessImageInfo();
    QVERIFY(!none.data);
    QCOMPARE(none.length, 0u);
    QCOMPARE(none.width, 0);
}

void tst_TextBackgound::nothingToDraw_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("missing picture") << 1 << "missing.png";
    QTest::newRow("unreadable picture") << 2 << "garbage.png";
    QTest::newRow("kind 3") << 3 << "banner.png";
    QTest::newRow("kind 0") << 0 << "banner.png";
}

void tst_TextBackgound::nothingToDraw()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    // garbage.png is rewritten for every row, so the "unreadable picture" row always finds bytes
    // that do not decode as an image.
    QFile garbage(m_dir.filePath(QStringLiteral("garbage.png")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG not really a picture");
    garbage.close();
    // Kinds 0 and 3 give nothing even with a valid picture, as do a missing or undecodable file
    // with kinds 1 and 2.
    EffectPtr effect(new TextBackgoundEffect(banner("B", m_dir.filePath(picture), kind)));
    render(effect.get(), 800, 600);
    QVERIFY(!effect->ProcessImage());
    QCOMPARE(effect->ImageDataLength(), 0);
    const TextBackgoundImageInfo raw = effect->ProcessImageInfo();
    QVERIFY(!raw.data);
    QCOMPARE(raw.length, 0u);
    // Without a canvas there is nothing to stretch either.
    EffectPtr flat(new TextBackgoundEffect(banner("B", m_picture)));
    // A zero canvas height leaves no area to stretch over.
    render(flat.get(), 800, 0);
    QVERIFY(!flat->ProcessImage());
    // Nor with a text rectangle beyond any picture.
    flat->setResolution(800, 600);
    // A width of 1e300 canvas widths is far beyond any picture that could be allocated, and it
    // must yield nothing.
    flat->setImageGeometry(0, 0, 1e300, 0.5);
    QVERIFY(!flat->ProcessImage());
}

void tst_TextBackgound::referenceCounting()
{
    TextBackgoundManager registry;
    bool gone = false;
    auto *effect = new WatchedEffect(banner("Banner", m_picture), &gone);
    // Refrence adds a reference and returns the same object, so this effect now holds two.
    QCOMPARE(effect->Refrence(), effect);
    // DestroyEffect drops only one reference, so the object must survive it.
    registry.DestroyEffect(effect);
    QVERIFY(!gone);
    render(effect, 800, 600);
    QVERIFY(effect->ProcessImage()); // still alive and drawing
    effect->Release();
    QVERIFY(gone);

    gone = false;
    // With a single reference, DestroyEffect destroys the object at once.
    registry.DestroyEffect(new WatchedEffect(banner("Banner", m_picture), &gone));
    QVERIFY(gone);
}

QTEST_GUILESS_MAIN(tst_TextBackgound)
#include "tst_TextBackgound.moc"
