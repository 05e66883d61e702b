/*
 * Checks the crop and effect records: their defaults, which fields their equality looks at, how
 * NaN compares, what reset restores, and how percent settings convert to engine values. Each field
 * row pairs a change to one field with whether the records' equality is expected to notice it, and
 * checkFieldChange runs that check. The overlay's measured flag and pixel size are the fields
 * flagged false. The conversions are table driven, each row a worked value.
 */
#include "media/records/QVECropInfo.h"
#include "media/records/QVEEffectInfo.h"
#include "media/RecordChecks.h"

#include <cmath>
#include <limits>

using CropChange = FieldChange<QVECropInfo>;
using ParamChange = FieldChange<QVBaseEffectParam>;
using LayerChange = FieldChange<QVEBaseFilterEffect>;
using EffectChange = FieldChange<QVEEffectInfo>;
// Q_DECLARE_METATYPE lets these change types be used as QTest data columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(CropChange)
Q_DECLARE_METATYPE(ParamChange)
Q_DECLARE_METATYPE(LayerChange)
Q_DECLARE_METATYPE(EffectChange)

class tst_CropEffectRecords : public QObject
{
    Q_OBJECT

private slots:
    void cropDefaults();
    void cropFields_data();
    void cropFields();
    void paramFields_data();
    void paramFields();
    void layerFields_data();
    void layerFields();
    void effectFields_data();
    void effectFields();
    void effectResetGivesIndexMinusOne();
    void nanIsNeverEqual();
    void colourValues_data();
    void colourValues();
    void offsetOfValue_data();
    void offsetOfValue();
    void hueDegrees_data();
    void hueDegrees();
};

void tst_CropEffectRecords::cropDefaults()
{
    const QVECropInfo crop;
    // The aspect value default is checked as a raw number. The crop and fixed sizes default to the
    // full 1.0, and the fit mode to 0.
    QCOMPARE(crop.m_aspectValue, 23072768);
    QCOMPARE(crop.m_cropWidth, 1.0);
    QCOMPARE(crop.m_cropHeight, 1.0);
    QCOMPARE(crop.m_fixedWidth, 1.0);
    QCOMPARE(crop.m_fixedHeight, 1.0);
    QCOMPARE(crop.m_fitMode, 0);
}

void tst_CropEffectRecords::cropFields_data()
{
    QTest::addColumn<CropChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVECropInfo, "flip h", true, r.m_flipHorizontal = true);
    FIELD_ROW(QVECropInfo, "flip v", true, r.m_flipVertical = true);
    FIELD_ROW(QVECropInfo, "rotation", true, r.m_rotation = 90);
    FIELD_ROW(QVECropInfo, "aspect type", true, r.m_aspectType = 2);
    FIELD_ROW(QVECropInfo, "fit mode", true, r.m_fitMode = 2);
    // Setting 0 counts as a change because the default checked above is not 0.
    FIELD_ROW(QVECropInfo, "aspect value", true, r.m_aspectValue = 0);
    FIELD_ROW(QVECropInfo, "crop left", true, r.m_cropLeft = 0.1);
    FIELD_ROW(QVECropInfo, "crop top", true, r.m_cropTop = 0.1);
    FIELD_ROW(QVECropInfo, "crop width", true, r.m_cropWidth = 0.5);
    FIELD_ROW(QVECropInfo, "crop height", true, r.m_cropHeight = 0.5);
    FIELD_ROW(QVECropInfo, "fixed crop", true, r.m_useFixedCrop = true);
    FIELD_ROW(QVECropInfo, "fixed left", true, r.m_fixedLeft = 0.2);
    FIELD_ROW(QVECropInfo, "fixed top", true, r.m_fixedTop = 0.2);
    FIELD_ROW(QVECropInfo, "fixed width", true, r.m_fixedWidth = 0.2);
    FIELD_ROW(QVECropInfo, "fixed height", true, r.m_fixedHeight = 0.2);
    FIELD_ROW(QVECropInfo, "fixed pixel width", true, r.m_fixedCropWidth = 640);
    FIELD_ROW(QVECropInfo, "fixed pixel height", true, r.m_fixedCropHeight = 480);
    // Exact comparison: a difference far below any tolerance still counts.
    FIELD_ROW(QVECropInfo, "tiny difference", true, r.m_cropWidth = 1.0 - 1e-12);
}

void tst_CropEffectRecords::cropFields()
{
    QFETCH(CropChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVECropInfo>(change, compared);
}

void tst_CropEffectRecords::paramFields_data()
{
    QTest::addColumn<ParamChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVBaseEffectParam, "brightness", true, r.m_brightness = 5);
    FIELD_ROW(QVBaseEffectParam, "saturation", true, r.m_saturation = 5);
    FIELD_ROW(QVBaseEffectParam, "contrast", true, r.m_contrast = 5);
    FIELD_ROW(QVBaseEffectParam, "hue", true, r.m_hue = 0.5);
    FIELD_ROW(QVBaseEffectParam, "luma offset", true, r.m_lumaOffset = 12);
    FIELD_ROW(QVBaseEffectParam, "balance 1", true, r.m_colorBalance1 = 1);
    FIELD_ROW(QVBaseEffectParam, "balance 2", true, r.m_colorBalance2 = 1);
    // Even the reserved fields take part in the comparison.
    FIELD_ROW(QVBaseEffectParam, "reserved 1", true, r.m_reserved1 = 1);
    FIELD_ROW(QVBaseEffectParam, "reserved 2", true, r.m_reserved2 = 1);
    FIELD_ROW(QVBaseEffectParam, "reserved 3", true, r.m_reserved3 = 1);
    FIELD_ROW(QVBaseEffectParam, "filter name", true, r.m_filterName = "Sepia");
    FIELD_ROW(QVBaseEffectParam, "filter strength", true, r.m_filterStrength = 0.5);
}

void tst_CropEffectRecords::paramFields()
{
    QFETCH(ParamChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVBaseEffectParam>(change, compared);
}

void tst_CropEffectRecords::layerFields_data()
{
    QTest::addColumn<LayerChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVEBaseFilterEffect, "overlay path", true, r.m_overlayImage.m_imagePath = "a.png");
    FIELD_ROW(QVEBaseFilterEffect, "overlay opacity", true, r.m_overlayImage.m_opacity = 50);
    // The overlay's measured flag and pixel size are left out of the comparison, while its path
    // and opacity count.
    FIELD_ROW(QVEBaseFilterEffect, "overlay measured", false, r.m_overlayImage.m_sizeInitialised = true);
    FIELD_ROW(QVEBaseFilterEffect, "overlay pixel width", false, r.m_overlayImage.m_pictureWidth = 640);
    FIELD_ROW(QVEBaseFilterEffect, "overlay pixel height", false, r.m_overlayImage.m_pictureHeight = 480);
    FIELD_ROW(QVEBaseFilterEffect, "layer filter", true, r.m_layerParam.m_filterName = "Blur");
    FIELD_ROW(QVEBaseFilterEffect, "layer balance", true, r.m_layerParam.m_colorBalance2 = 3);
}

void tst_CropEffectRecords::layerFields()
{
    QFETCH(LayerChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVEBaseFilterEffect>(change, compared);
}

void tst_CropEffectRecords::effectFields_data()
{
    QTest::addColumn<EffectChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVEEffectInfo, "colour brightness", true, r.m_colorParam.m_brightness = -20);
    FIELD_ROW(QVEEffectInfo, "colour hue", true, r.m_colorParam.m_hue = -3);
    // Index 0 differs from the default of -1, so the change is seen.
    FIELD_ROW(QVEEffectInfo, "effect index", true, r.m_effectIndex = 0);
    FIELD_ROW(QVEEffectInfo, "layer picture", true, r.m_filterEffect.m_overlayImage.m_posX = 0.5);
    // The measured flag stays out of the comparison even when nested two levels down in the effect
    // record.
    FIELD_ROW(QVEEffectInfo, "layer picture size flag", false, r.m_filterEffect.m_overlayImage.m_sizeInitialised = true);
    FIELD_ROW(QVEEffectInfo, "layer strength", true, r.m_filterEffect.m_layerParam.m_filterStrength = 1);
}

void tst_CropEffectRecords::effectFields()
{
    QFETCH(EffectChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVEEffectInfo>(change, compared);
}

void tst_CropEffectRecords::effectResetGivesIndexMinusOne()
{
    QVEEffectInfo effect;
    // reset brings back -1 for the index and 100.0 for the overlay scale, not zeros.
    QCOMPARE(effect.m_effectIndex, -1);
    effect.m_effectIndex = 3;
    effect.m_filterEffect.m_overlayImage.m_scaleX = 10;
    effect.reset();
    QCOMPARE(effect.m_effectIndex, -1);
    QCOMPARE(effect.m_filterEffect.m_overlayImage.m_scaleX, 100.0);
}

void tst_CropEffectRecords::nanIsNeverEqual()
{
    QVBaseEffectParam a;
    a.m_hue = std::numeric_limits<double>::quiet_NaN();
    const QVBaseEffectParam b(a);
    // A copy of a record holding NaN compares unequal to it, and so does the record with itself,
    // because NaN is never equal to NaN under IEEE rules.
    QVERIFY(a != b);
    QVERIFY(a != a);
    QVECropInfo crop;
    crop.m_cropLeft = std::nan("");
    // The crop record behaves the same way when one crop edge is NaN.
    QVERIFY(!(crop == crop));
}

void tst_CropEffectRecords::colourValues_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    QTest::newRow("-100") << -100 << 0 << -255;
    // Below 0 the value is 100 + percent (-50 gives 50), and above 0 it is 100 + 3 × percent (50
    // gives 250). The three settings share this mapping.
    QTest::newRow("-50") << -50 << 50 << -127;
    QTest::newRow("0") << 0 << 100 << 0;
    // Offsets run linearly from -255 at 0, through 0 at 100, to 255 at 400, with halves cut toward
    // zero: 50 gives -127.5, so -127, and 250 gives 127.5, so 127.
    QTest::newRow("50") << 50 << 250 << 127;
    QTest::newRow("100") << 100 << 400 << 255;
}

void tst_CropEffectRecords::colourValues()
{
    QFETCH(int, percent);
    QFETCH(int, value);
    QFETCH(int, offset);
    QVBaseEffectParam param;
    param.m_brightness = percent;
    param.m_saturation = percent;
    param.m_contrast = percent;
    QCOMPARE(param.brightnessValue(), value);
    QCOMPARE(param.saturationValue(), value);
    QCOMPARE(param.contrastValue(), value);
    // The value is passed as unsigned; the values in these rows run from 0 to 400.
    QCOMPARE(QVEEffectInfo::brightnessConvertToOffsety(unsigned(param.brightnessValue())), offset);
}

void tst_CropEffectRecords::offsetOfValue_data()
{
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<int>("offset");
    // 500 lies past 400, so its offset is held at 255.
    QTest::newRow("500 is clamped") << 500u << 255;
    QTest::newRow("0") << 0u << -255;
    QTest::newRow("100") << 100u << 0;
}

void tst_CropEffectRecords::offsetOfValue()
{
    QFETCH(unsigned, value);
    QFETCH(int, offset);
    QCOMPARE(QVEEffectInfo::brightnessConvertToOffsety(value), offset);
}

void tst_CropEffectRecords::hueDegrees_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<int>("degrees");
    // Hue is scaled by 1.8 and cut toward zero: 50.9 gives 91.62, so 91, and -50.9 gives -91,
    // while ±100 gives ±180.
    QTest::newRow("50.9") << 50.9 << 91;
    QTest::newRow("-50.9") << -50.9 << -91;
    QTest::newRow("100") << 100.0 << 180;
    QTest::newRow("-100") << -100.0 << -180;
}

void tst_CropEffectRecords::hueDegrees()
{
    QFETCH(double, hue);
    QFETCH(int, degrees);
    QVBaseEffectParam param;
    param.m_hue = hue;
    QCOMPARE(param.hueValue(), degrees);
}

QTEST_APPLESS_MAIN(tst_CropEffectRecords)
#include "tst_CropEffectRecords.moc"
