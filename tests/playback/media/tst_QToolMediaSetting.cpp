// Tool layers on the codec library's recording double: the effect-area calls of each area
// effect, the clipped rectangle, the blur scaled to the project and the magnifier's source.
#include "CallLog.h"
#include "CodravaDouble.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QToolMediaSetting.h"

#include <QtTest>

namespace {

QImageWatermarkInfo area(double x, double y, double w, double h)
{
    QImageWatermarkInfo r;
    r.xpos = x;
    r.ypos = y;
    r.width = w;
    r.height = h;
    r.overlayScaleW = r.overlayScaleH = 100;
    return r;
}

// The calls of one refresh from its mode switch on.
QStringList refresh(QToolMediaSetting& tool, QImageWatermarkInfo record)
{
    // The second argument, false, selects the same stored record that imageWatermarkInfo(false)
    // reads back in the tests.
    tool.setImageWatermarkInfo(record, false);
    // Resetting after the setter drops any calls it made and restarts handle numbering, so the
    // player created next is always logged as Player#1.
    codrava_double::reset();
    CodecPlayer player = Player_Create(-1);
    tool.refreshImageWatermarkSet(player);
    // Player_Create is logged before the mode switch, so it falls outside the returned list.
    return CallLog::textsFrom("PlayerEffect_SetMode");
}

} // namespace

class tst_QToolMediaSetting : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from an empty call log and fresh handle numbers, which the expected strings
    // such as Player#1 depend on.
    void init() { codrava_double::reset(); }

    void standardChain();
    void emptyRectangleWidened();
    void clippedRectangle_data();
    void clippedRectangle();
    void strengthScalesColour();
    void magnifier();
    void noMotionManager();
};

// Each effect selects its area and sets the crop rectangle again: colour on area 3, mosaic on area
// 2, brightness and colour balance on area 3, then blur and sharpen on area 1, and finally the
// overlay on area 1.
void tst_QToolMediaSetting::standardChain()
{
    QToolMediaSetting tool;
    // With 1920 by 1080, the blur factor is 2073600 ÷ 921600 = 2.25, whose square root is 1.5, so
    // a variance of 2 is sent as 3.
    tool.setSourceProjectRes(1920, 1080);
    QImageWatermarkInfo r = area(0.25, 0.25, 0.5, 0.5);
    r.blur_variance = 2;
    r.mosaic = 8;
    r.sharpen = 3;
    // Contrast and hue are left at the record's defaults, which the calls show as 100 and 0, and
    // saturation passes through unchanged because no strength scaling applies here.
    r.saturation = 120;
    const QString rect = "PlayerWatermark_SetCropRect(Player#1, 0.25, 0.25, 0.5, 0.5)";
    const QStringList expected = {
        "PlayerEffect_SetMode(Player#1, 1)",
        "PlayerEffect_SelectArea(Player#1, 3)", rect,
        "PlayerWatermark_SetSaturation(Player#1, 120)", "PlayerWatermark_SetContrast(Player#1, 100)",
        "PlayerWatermark_SetHue(Player#1, 0)", "PlayerWatermark_SetBrightness(Player#1, 0)",
        "PlayerEffect_SelectArea(Player#1, 2)", rect, "PlayerEffect_SetMosaic(Player#1, 8)",
        "PlayerEffect_SelectArea(Player#1, 3)", rect, "PlayerWatermark_SetBrightness(Player#1, 0)",
        "PlayerWatermark_SetColorBalance(Player#1, 0, 0)",
        // √(1920 × 1080 ÷ 921 600) = 1.5 times the variance.
        "PlayerEffect_SelectArea(Player#1, 1)", rect, "PlayerWatermark_SetBlurVariance(Player#1, 3)",
        "PlayerEffect_SelectArea(Player#1, 1)", rect, "PlayerWatermark_SetSharpen(Player#1, 3)",
        "PlayerEffect_SelectArea(Player#1, 1)",
        "PlayerEffect_SetOverlayOffset(Player#1, 0, 0)", "PlayerEffect_SetOverlayScale(Player#1, 100, 100)",
    };
    QCOMPARE(refresh(tool, r), expected);
}

// A zero width and height are widened to 0.25 before cropping, and the widened size is written
// back into the stored record.
void tst_QToolMediaSetting::emptyRectangleWidened()
{
    QToolMediaSetting tool;
    const QStringList calls = refresh(tool, area(0.1, 0.1, 0, 0));
    QVERIFY(calls.contains("PlayerWatermark_SetCropRect(Player#1, 0.1, 0.1, 0.25, 0.25)"));
    QCOMPARE(tool.imageWatermarkInfo(false)->width, 0.25);
    QCOMPARE(tool.imageWatermarkInfo(false)->height, 0.25);
}

void tst_QToolMediaSetting::clippedRectangle_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("crop");
    // Clipping trims the part outside the unit frame: 0.8 + 0.4 leaves a width of 0.2, a left edge
    // of -0.1 becomes 0 with a width of 0.3, and a top of 0.9 leaves a height of 0.1.
    QTest::newRow("over the right edge") << 0.8 << 0.1 << "PlayerWatermark_SetCropRect(Player#1, 0.8, 0.1, 0.2, 0.4)";
    QTest::newRow("over the left edge") << -0.1 << 0.1 << "PlayerWatermark_SetCropRect(Player#1, 0, 0.1, 0.3, 0.4)";
    QTest::newRow("over the bottom") << 0.1 << 0.9 << "PlayerWatermark_SetCropRect(Player#1, 0.1, 0.9, 0.4, 0.1)";
    // Outside the frame every effect is switched off and the rectangle stays as it is.
    QTest::newRow("outside") << 1.5 << 0.1 << "PlayerWatermark_SetCropRect(Player#1, 1.5, 0.1, 0.4, 0.4)";
}

void tst_QToolMediaSetting::clippedRectangle()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, crop);
    QToolMediaSetting tool;
    const QStringList calls = refresh(tool, area(x, y, 0.4, 0.4));
    QVERIFY2(calls.contains(crop), qPrintable(calls.join('\n')));
    // Only the outside row has x above 1; right after the mode switch it expects five consecutive
    // zeroing calls, with no area selection between them.
    if (x > 1)
        QCOMPARE(calls.mid(1, 5), (QStringList{"PlayerEffect_SetMosaic(Player#1, 0)",
                                               "PlayerWatermark_SetBrightness(Player#1, 0)",
                                               "PlayerWatermark_SetColorBalance(Player#1, 0, 0)",
                                               "PlayerWatermark_SetBlurVariance(Player#1, 0)",
                                               "PlayerWatermark_SetSharpen(Player#1, 0)"}));
}

void tst_QToolMediaSetting::strengthScalesColour()
{
    QToolMediaSetting tool;
    QBaseMediaInfo value;
    // Area effect type 8, set through initSettings, restricts the refresh to the two colour passes
    // on area 3, with no mosaic, blur, sharpen or overlay calls.
    value.mAreaEffectType = 8;
    tool.initSettings(value);
    QImageWatermarkInfo r = area(0, 0, 1, 1);
    r.param_strength = 49.6; // rounds to 50
    r.saturation = 200;
    r.contrast = 0;
    r.hue = 90;
    r.offset_u = 40;
    r.offset_v = -40;
    // Strength 50 moves each value halfway from neutral: saturation 100 + (200 − 100) × 0.5 = 150,
    // contrast 100 + (0 − 100) × 0.5 = 50, hue 90 × 0.5 = 45, and the offsets 40 and −40 become 20
    // and −20.
    const QStringList calls = refresh(tool, r);
    const QStringList expected = {
        "PlayerEffect_SetMode(Player#1, 1)", "PlayerEffect_SelectArea(Player#1, 3)",
        "PlayerWatermark_SetCropRect(Player#1, 0, 0, 1, 1)", "PlayerWatermark_SetSaturation(Player#1, 150)",
        "PlayerWatermark_SetContrast(Player#1, 50)", "PlayerWatermark_SetHue(Player#1, 45)",
        "PlayerWatermark_SetBrightness(Player#1, 0)", "PlayerEffect_SelectArea(Player#1, 3)",
        "PlayerWatermark_SetCropRect(Player#1, 0, 0, 1, 1)", "PlayerWatermark_SetBrightness(Player#1, 0)",
        "PlayerWatermark_SetColorBalance(Player#1, 20, -20)",
    };
    QCOMPARE(calls, expected);
}

void tst_QToolMediaSetting::magnifier()
{
    QToolMediaSetting tool;
    QImageWatermarkInfo r = area(-0.3, 0.3, 0.4, 0.4);
    r.overlayScaleW = r.overlayScaleH = 200;
    // The rectangle spans x −0.3 to 0.1, so only [0, 0.1] is visible; at scale 200 the source
    // covers half of it, 0.05 wide, and vertically 0.2 tall centred at 0.5, which gives the span
    // 0.4 to 0.6.
    const QStringList calls = refresh(tool, r);
    // Horizontally the source is [0, 0.05] anchored at the left edge; vertically it is the
    // middle half of the rectangle, anchored at its centre.
    QCOMPARE(calls, (QStringList{"PlayerEffect_SetMode(Player#1, 1)", "PlayerEffect_SelectArea(Player#1, 3)",
                                 "PlayerWatermark_SetCropRect(Player#1, 0, 0.4, 0.05, 0.2)",
                                 "PlayerEffect_SetOverlayOffset(Player#1, 0.025, 0)",
                                 "PlayerEffect_SetOverlayScale(Player#1, 200, 200)"}));

    // A record lying wholly outside the frame replaces the previous one; it gets no area or crop
    // calls, and the overlay returns to offset 0 and scale 100.
    r.xpos = 2;
    QCOMPARE(refresh(tool, r), (QStringList{"PlayerEffect_SetMode(Player#1, 1)",
                                            "PlayerEffect_SetOverlayOffset(Player#1, 0, 0)",
                                            "PlayerEffect_SetOverlayScale(Player#1, 100, 100)"}));
}

void tst_QToolMediaSetting::noMotionManager()
{
    QToolMediaSetting tool;
    // After creatWMMotionMgr this tool still reports no motion manager.
    tool.creatWMMotionMgr();
    QVERIFY(!tool.watermarkMotionMgr());
    QCOMPARE(tool.mediaSupperData(), 17);
}

// Runs without a GUI application object; nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_QToolMediaSetting)
#include "tst_QToolMediaSetting.moc"
