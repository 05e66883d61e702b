/*
 * Checks the watermark record types: the values a fresh QVEWatermarkInfo starts with, how
 * single-field changes to each record type are judged, and that a copied record is separate from
 * its source. Each *_data slot adds one row per field through FIELD_ROW, giving a row name, a bool
 * flag and a statement on a record called r. The matching slot fetches both columns and passes
 * them to checkFieldChange from RecordChecks.h. The watermark rows reach into the nested image,
 * text and painted records, with the same false flag on measured-size fields as at the inner
 * level.
 */
#include "media/records/QVEWatermarkInfo.h"
#include "media/RecordChecks.h"

using ImageChange = FieldChange<QVEImageWatermarkInfo>;
using TextChange = FieldChange<QVETextWatermarkInfo>;
using WatermarkChange = FieldChange<QVEWatermarkInfo>;
// QTest::addColumn needs each column type to be a registered metatype, so the three change aliases
// are declared before any _data slot uses them.
Q_DECLARE_METATYPE(ImageChange)
Q_DECLARE_METATYPE(TextChange)
Q_DECLARE_METATYPE(WatermarkChange)

class tst_WatermarkRecords : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void imageFields_data();
    void imageFields();
    void textFields_data();
    void textFields();
    void watermarkFields_data();
    void watermarkFields();
    void copiesAreIndependent();
};

// Pins the values the player sees before any edit; the push test's first expected log shows
// several of them unchanged, such as font size 18 and the text colour 0xFFFFFFFF written in
// decimal as 4294967295.
void tst_WatermarkRecords::defaults()
{
    const QVEWatermarkInfo w;
    // Both flags start true, which is why the watermarkFields rows for them set false to make a
    // change.
    QVERIFY(w.m_reservedFlag && w.m_textDataActive);
    QVERIFY(w.m_imageWatermark.m_imagePath.isEmpty() && w.m_textWatermark.m_text.isEmpty());
    QCOMPARE(w.m_imageWatermark.m_opacity, 100);
    QCOMPARE(w.m_textWatermark.m_opacity, 100);
    QCOMPARE(w.m_textWatermark.m_fontSize, 18);
    QCOMPARE(w.m_textWatermark.m_textColor, 0xFFFFFFFFu);
    QCOMPARE(w.m_textWatermark.m_outlineColor, 0xFF000000u);
    QCOMPARE(w.m_imageWatermark.m_scaleX, 100.0);
    QCOMPARE(w.m_textWatermark.m_scaleY, 100.0);
    // The painted kinds sit at the bottom centre until moved.
    QCOMPARE(w.m_textImageWatermark.m_textInfo.m_alignment, 0);
    QCOMPARE(w.m_imageDataWatermark.m_imageInfo.m_alignment, 0);
    QVERIFY(!w.m_textImageWatermark.m_vertical);
    // Both painted kinds share the tiling defaults of spacing 20, stagger 0 and not tiled; the
    // tiled rows below set true to move off that default.
    QCOMPARE(w.m_textImageWatermark.m_tiledInfo.m_spacing, 20);
    QCOMPARE(w.m_imageDataWatermark.m_tiledInfo.m_spacing, 20);
    QVERIFY(!w.m_imageDataWatermark.m_tiledInfo.m_tiled);
    QCOMPARE(w.m_imageDataWatermark.m_tiledInfo.m_stagger, 0);
}

// One row per image field, each setting a single field so that checkFieldChange judges that field
// alone.
void tst_WatermarkRecords::imageFields_data()
{
    QTest::addColumn<ImageChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVEImageWatermarkInfo, "path", true, r.m_imagePath = "logo.png");
    FIELD_ROW(QVEImageWatermarkInfo, "opacity", true, r.m_opacity = 40);
    FIELD_ROW(QVEImageWatermarkInfo, "x", true, r.m_posX = 0.1);
    FIELD_ROW(QVEImageWatermarkInfo, "y", true, r.m_posY = 0.1);
    FIELD_ROW(QVEImageWatermarkInfo, "width", true, r.m_width = 0.1);
    FIELD_ROW(QVEImageWatermarkInfo, "height", true, r.m_height = 0.1);
    FIELD_ROW(QVEImageWatermarkInfo, "mirror h", true, r.m_mirrorHorizontal = true);
    FIELD_ROW(QVEImageWatermarkInfo, "mirror v", true, r.m_mirrorVertical = true);
    FIELD_ROW(QVEImageWatermarkInfo, "angle", true, r.m_angle = 45);
    FIELD_ROW(QVEImageWatermarkInfo, "alignment", true, r.m_alignment = -1);
    FIELD_ROW(QVEImageWatermarkInfo, "scale x", true, r.m_scaleX = 50);
    FIELD_ROW(QVEImageWatermarkInfo, "scale y", true, r.m_scaleY = 50);
    // The three measured-size fields are the only image rows flagged false.
    FIELD_ROW(QVEImageWatermarkInfo, "size measured", false, r.m_sizeInitialised = true);
    FIELD_ROW(QVEImageWatermarkInfo, "picture width", false, r.m_pictureWidth = 64);
    FIELD_ROW(QVEImageWatermarkInfo, "picture height", false, r.m_pictureHeight = 64);
}

void tst_WatermarkRecords::imageFields()
{
    QFETCH(ImageChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVEImageWatermarkInfo>(change, compared);
}

void tst_WatermarkRecords::textFields_data()
{
    QTest::addColumn<TextChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVETextWatermarkInfo, "text", true, r.m_text = "hello");
    FIELD_ROW(QVETextWatermarkInfo, "opacity", true, r.m_opacity = 1);
    FIELD_ROW(QVETextWatermarkInfo, "colour", true, r.m_textColor = 0xFF00FF00u);
    FIELD_ROW(QVETextWatermarkInfo, "family", true, r.m_fontFamily = "Sans");
    FIELD_ROW(QVETextWatermarkInfo, "size", true, r.m_fontSize = 20);
    FIELD_ROW(QVETextWatermarkInfo, "bold", true, r.m_bold = true);
    FIELD_ROW(QVETextWatermarkInfo, "italic", true, r.m_italic = true);
    FIELD_ROW(QVETextWatermarkInfo, "underline", true, r.m_underline = true);
    FIELD_ROW(QVETextWatermarkInfo, "strike-out", true, r.m_strikeOut = true);
    FIELD_ROW(QVETextWatermarkInfo, "outline colour", true, r.m_outlineColor = 0);
    FIELD_ROW(QVETextWatermarkInfo, "outline size", true, r.m_outlineSize = 2);
    FIELD_ROW(QVETextWatermarkInfo, "x", true, r.m_posX = 0.3);
    FIELD_ROW(QVETextWatermarkInfo, "y", true, r.m_posY = 0.3);
    FIELD_ROW(QVETextWatermarkInfo, "scale x", true, r.m_scaleX = 1);
    FIELD_ROW(QVETextWatermarkInfo, "scale y", true, r.m_scaleY = 1);
    FIELD_ROW(QVETextWatermarkInfo, "angle", true, r.m_angle = 1);
    FIELD_ROW(QVETextWatermarkInfo, "alignment", true, r.m_alignment = 17);
    // Unlike the image record's m_sizeInitialised, the text record's staleness flag and box size
    // rows are flagged true.
    FIELD_ROW(QVETextWatermarkInfo, "size stale", true, r.m_sizeStale = true);
    FIELD_ROW(QVETextWatermarkInfo, "box width", true, r.m_boxWidth = 0.2);
    FIELD_ROW(QVETextWatermarkInfo, "box height", true, r.m_boxHeight = 0.2);
}

void tst_WatermarkRecords::textFields()
{
    QFETCH(TextChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVETextWatermarkInfo>(change, compared);
}

void tst_WatermarkRecords::watermarkFields_data()
{
    QTest::addColumn<WatermarkChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QVEWatermarkInfo, "reserved flag", true, r.m_reservedFlag = false);
    FIELD_ROW(QVEWatermarkInfo, "picture", true, r.m_imageWatermark.m_angle = 3);
    // A size flag that is marked false inside the image record stays false when reached through
    // the outer record, as does the painted picture's pixel width further down.
    FIELD_ROW(QVEWatermarkInfo, "picture size flag", false, r.m_imageWatermark.m_sizeInitialised = true);
    FIELD_ROW(QVEWatermarkInfo, "text", true, r.m_textWatermark.m_text = "x");
    FIELD_ROW(QVEWatermarkInfo, "painted text", true, r.m_textImageWatermark.m_textInfo.m_bold = true);
    FIELD_ROW(QVEWatermarkInfo, "painted text vertical", true, r.m_textImageWatermark.m_vertical = true);
    FIELD_ROW(QVEWatermarkInfo, "painted text tiled", true, r.m_textImageWatermark.m_tiledInfo.m_tiled = true);
    FIELD_ROW(QVEWatermarkInfo, "painted text spacing", true, r.m_textImageWatermark.m_tiledInfo.m_spacing = 5);
    FIELD_ROW(QVEWatermarkInfo, "painted text stagger", true, r.m_textImageWatermark.m_tiledInfo.m_stagger = 50);
    FIELD_ROW(QVEWatermarkInfo, "painted picture", true, r.m_imageDataWatermark.m_imageInfo.m_imagePath = "p.png");
    FIELD_ROW(QVEWatermarkInfo, "painted picture pixels", false, r.m_imageDataWatermark.m_imageInfo.m_pictureWidth = 9);
    FIELD_ROW(QVEWatermarkInfo, "painted picture tiled", true, r.m_imageDataWatermark.m_tiledInfo.m_tiled = true);
    FIELD_ROW(QVEWatermarkInfo, "text data active", true, r.m_textDataActive = false);
}

void tst_WatermarkRecords::watermarkFields()
{
    QFETCH(WatermarkChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QVEWatermarkInfo>(change, compared);
}

// Copy-constructs after setting a painted path, then changes only the copy's tiled flag: the
// original keeps its default and operator!= sees the difference, so the nested painted data is not
// shared between copies.
void tst_WatermarkRecords::copiesAreIndependent()
{
    QVEWatermarkInfo original;
    original.m_imageDataWatermark.m_imageInfo.m_imagePath = "p.png";
    QVEWatermarkInfo copy(original);
    copy.m_imageDataWatermark.m_tiledInfo.m_tiled = true;
    QVERIFY(!original.m_imageDataWatermark.m_tiledInfo.m_tiled);
    QVERIFY(copy != original);
}

// No application object is created, since these checks touch only plain records.
QTEST_APPLESS_MAIN(tst_WatermarkRecords)
#include "tst_WatermarkRecords.moc"
