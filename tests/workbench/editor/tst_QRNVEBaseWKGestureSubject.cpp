/*
 * Tests how the subject turns a media setting's watermark record into editable gesture items, and
 * how edits to those items are written back. Four kinds are numbered 1 to 4: image, text, painted
 * text and painted image. Each kind maps onto the item's rectangle, scale, angle and flags in its
 * own way. Fixture writes a record into the setting and attaches the subject to the setting's
 * subject before giving it the setting. Tests then read items through visible() and the stored
 * record through record(). The painted kinds also carry which of the two is active and shown
 * selected.
 */
#include "media/records/QVEMediaSettingSubject.h"
#include "workbench/editor/QRNVEBaseWKGestureSubject.h"

#include <QtTest>

#include <functional>

using Subject = QRNVEBaseWKGestureSubject;
using RecordChange = std::function<void(QVEWatermarkInfo &)>;
// Lets a std::function be a QTest data column, so each row can carry the change it makes to a
// record.
Q_DECLARE_METATYPE(RecordChange)

namespace {

void imageMark(QVEWatermarkInfo &w)
{
    w.m_imageWatermark.m_imagePath = "/marks/logo.png";
    w.m_imageWatermark.m_posX = 0.1;
    w.m_imageWatermark.m_posY = 0.2;
    w.m_imageWatermark.m_width = 0.3;
    w.m_imageWatermark.m_height = 0.15;
    w.m_imageWatermark.m_scaleX = 50; // never shown on the item
    // The image item is expected with scale 100, 100 and angle 0, so this angle, like the scale
    // above, stays in the record only.
    w.m_imageWatermark.m_angle = 40;
}

// On the item, the text kind keeps its scale (120, 80) but not an angle.
void textMark(QVEWatermarkInfo &w)
{
    QVETextWatermarkInfo &t = w.m_textWatermark;
    t.m_text = "mark";
    t.m_posX = 0.5;
    t.m_posY = 0.6;
    t.m_boxWidth = 0.2;
    t.m_boxHeight = 0.05;
    t.m_scaleX = 120;
    t.m_scaleY = 80;
}

void textImageMark(QVEWatermarkInfo &w)
{
    QVETextWatermarkInfo &t = w.m_textImageWatermark.m_textInfo;
    t.m_text = "painted";
    t.m_posX = 0.05;
    t.m_posY = 0.7;
    t.m_boxWidth = 0.4;
    t.m_boxHeight = 0.1;
    t.m_scaleX = 90;
    t.m_scaleY = 90;
    t.m_angle = 15;
    // A preset: moving the item resets it to -1, as aMovedPaintedTextLeavesItsPreset checks.
    t.m_alignment = 34;
}

void imageDataMark(QVEWatermarkInfo &w)
{
    QVEImageWatermarkInfo &i = w.m_imageDataWatermark.m_imageInfo;
    i.m_imagePath = "/marks/painted.png";
    i.m_posX = 0.6;
    i.m_posY = 0.1;
    i.m_width = 0.2;
    i.m_height = 0.2;
    i.m_scaleX = 70;
    i.m_scaleY = 60;
    // Appears on the item as 300, unchanged; the painted kinds are rotatable.
    i.m_angle = 300;
    i.m_alignment = 17;
}

// A media setting with its subject and the watermark items attached to it.
struct Fixture {
    QBaseVEMediaSetting setting;
    QVEMediaSettingSubject settingSubject;
    Subject items;

    // An empty change leaves every kind absent, so the subject lists no items.
    explicit Fixture(const RecordChange &change = {})
    {
        QBaseVEMediaInfo info;
        if (change)
            change(info.m_watermarkInfo);
        // The same record goes into both the false and the true variant; record() reads back only
        // the false one.
        setting.setVideoMediaInfo(info, false);
        setting.setVideoMediaInfo(info, true);
        settingSubject.attach(&items);
        settingSubject.setMediaSetting(&setting);
    }

    QVEWatermarkInfo record()
    {
        QBaseVEMediaInfo info;
        setting.getVideoMediaInfo(info, false);
        return info.m_watermarkInfo;
    }

    QList<GestureItem> visible()
    {
        QList<GestureItem> list;
        // Its return value is ignored here; withoutASettingThereIsNothing shows it returns true
        // even with an empty list.
        items.getPlayTimeItem(list);
        return list;
    }
};

QList<int> typesOf(const QList<GestureItem> &items)
{
    QList<int> types;
    for (const GestureItem &i : items)
        types << i.itemType;
    return types;
}

} // namespace

class tst_QRNVEBaseWKGestureSubject : public QObject {
    Q_OBJECT

private slots:
    void itemsByKind_data();
    void itemsByKind();
    void presentItemsInKindOrder();
    void activePaintedMarkIsTheOneShownSelected();
    void selectingAPaintedMarkMakesItActive();
    void writeBackByKind_data();
    void writeBackByKind();
    void aMovedPaintedTextLeavesItsPreset();
    void videoSizeIsAnnouncedOnce();
    void withoutASettingThereIsNothing();
};

void tst_QRNVEBaseWKGestureSubject::itemsByKind_data()
{
    QTest::addColumn<RecordChange>("change");
    QTest::addColumn<int>("type");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("scale");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("rotatable");
    QTest::addColumn<bool>("cornerOnly");
    QTest::addColumn<bool>("scaleFollowsSize");
    // Only image items keep a fixed scale of 100, 100 and angle 0 whatever the record holds. Text
    // follows its size without rotating, and both painted kinds rotate, resize by corners only and
    // follow size.
    QTest::newRow("image") << RecordChange(imageMark) << 1 << QRectF(0.1, 0.2, 0.3, 0.15) << QPointF(100, 100) << 0
                           << false << false << false;
    QTest::newRow("text") << RecordChange(textMark) << 2 << QRectF(0.5, 0.6, 0.2, 0.05) << QPointF(120, 80) << 0
                          << false << false << true;
    QTest::newRow("painted text") << RecordChange(textImageMark) << 3 << QRectF(0.05, 0.7, 0.4, 0.1) << QPointF(90, 90)
                                  << 15 << true << true << true;
    QTest::newRow("painted image") << RecordChange(imageDataMark) << 4 << QRectF(0.6, 0.1, 0.2, 0.2) << QPointF(70, 60)
                                   << 300 << true << true << true;
}

void tst_QRNVEBaseWKGestureSubject::itemsByKind()
{
    QFETCH(RecordChange, change);
    QFETCH(int, type);
    QFETCH(QRectF, rect);
    QFETCH(QPointF, scale);
    QFETCH(int, angle);
    QFETCH(bool, rotatable);
    QFETCH(bool, cornerOnly);
    QFETCH(bool, scaleFollowsSize);
    Fixture f(change);
    const QList<GestureItem> items = f.visible();
    // Only one kind is filled in, so exactly one item is expected.
    QCOMPARE(items.size(), 1);
    const GestureItem &i = items[0];
    QCOMPARE(i.itemType, type);
    QCOMPARE(QRectF(i.x, i.y, i.width, i.height), rect);
    QCOMPARE(QPointF(i.scaleX, i.scaleY), scale);
    QCOMPARE(i.angle, angle);
    QCOMPARE(i.bRotatable, rotatable);
    QCOMPARE(i.bCornerOnly, cornerOnly);
    QCOMPARE(i.bScaleFollowSize, scaleFollowsSize);
    // The item names its subject; setSelectItem ignores items whose itemData is null.
    QCOMPARE(i.itemData, static_cast<void *>(&f.items));
    QVERIFY(!i.bFlipBoth && !i.bFlipHorizontal && !i.bSelected);

    // The older query by image or text: the same rectangle, no type.
    if (type <= 2) {
        GestureItem old;
        // true asks for the image mark and false for the text one. Asking for the kind that is
        // absent returns false.
        QVERIFY(f.items.getWatermarkItem(old, type == 1));
        QCOMPARE(QRectF(old.x, old.y, old.width, old.height), rect);
        QCOMPARE(old.itemType, 0);
        QVERIFY(!f.items.getWatermarkItem(old, type != 1));
    }
}

void tst_QRNVEBaseWKGestureSubject::presentItemsInKindOrder()
{
    // Filled in reverse kind order, yet both queries return the items sorted by kind, 1 to 4.
    Fixture f([](QVEWatermarkInfo &w) {
        imageDataMark(w);
        textImageMark(w);
        textMark(w);
        imageMark(w);
    });
    QCOMPARE(typesOf(f.visible()), QList<int>({1, 2, 3, 4}));
    QList<GestureItem> all;
    QVERIFY(f.items.getAllItem(all));
    QCOMPARE(typesOf(all), QList<int>({1, 2, 3, 4}));

    // Tiled painted marks cover the frame and are not edited as items.
    Fixture tiled([](QVEWatermarkInfo &w) {
        imageDataMark(w);
        textImageMark(w);
        w.m_imageDataWatermark.m_tiledInfo.m_tiled = true;
        w.m_textImageWatermark.m_tiledInfo.m_tiled = true;
    });
    QVERIFY(tiled.visible().isEmpty());

    // A kind that does not exist leaves the item alone.
    GestureItem untouched;
    untouched.x = 0.7;
    // The int overload returns true for an unknown kind while writing nothing into the item.
    QVERIFY(f.items.getWatermarkItem(untouched, 9));
    QCOMPARE(untouched.x, 0.7);
    QVERIFY(!untouched.itemData);
}

void tst_QRNVEBaseWKGestureSubject::activePaintedMarkIsTheOneShownSelected()
{
    Fixture f([](QVEWatermarkInfo &w) {
        imageMark(w);
        textImageMark(w);
        imageDataMark(w);
        w.m_textDataActive = true;
    });
    // The first argument of each emission is the list of items shown selected.
    QSignalSpy shown(&f.items, &Subject::emitItemSelectChanged);
    f.items.updatedWatermarkInfoUi();
    // With m_textDataActive set, the painted text (3) is the one shown next to the image (1), not
    // the painted image (4).
    QCOMPARE(typesOf(shown.last()[0].value<QList<GestureItem>>()), QList<int>({1, 3}));

    QVEWatermarkInfo record = f.record();
    record.m_textDataActive = false;
    QBaseVEMediaInfo info;
    f.setting.getVideoMediaInfo(info, false);
    info.m_watermarkInfo = record;
    // The record is changed behind the subject's back, so the items still hold the old state until
    // the notification below.
    f.setting.setVideoMediaInfo(info, false);
    // Told by the setting's subject, as any other editor of the watermarks would.
    f.settingSubject.updateWatermarkSubject(nullptr);
    QCOMPARE(typesOf(shown.last()[0].value<QList<GestureItem>>()), QList<int>({1, 4}));
}

void tst_QRNVEBaseWKGestureSubject::selectingAPaintedMarkMakesItActive()
{
    Fixture f([](QVEWatermarkInfo &w) {
        imageMark(w);
        textImageMark(w);
        imageDataMark(w);
        w.m_textDataActive = true;
    });
    const QList<GestureItem> items = f.visible();
    QCOMPARE(typesOf(items), QList<int>({1, 3, 4}));
    // items[2] is the painted image (kind 4); selecting it clears m_textDataActive, and selecting
    // items[1] (painted text) sets it again.
    QVERIFY(f.items.setSelectItem(items[2]));
    QVERIFY(!f.record().m_textDataActive);
    QVERIFY(f.items.setSelectItem(items[1]));
    QVERIFY(f.record().m_textDataActive);

    // Other kinds and nameless items write nothing.
    const QVEWatermarkInfo before = f.record();
    QVERIFY(f.items.setSelectItem(items[0]));
    GestureItem nameless = items[2];
    // Reselects the painted text, leaving m_textDataActive true. If the nameless copy of the
    // painted image below were written, it would clear the flag and break the final comparison.
    QVERIFY(f.items.setSelectItem(items[1]));
    nameless.itemData = nullptr;
    QVERIFY(!f.items.setSelectItem(nameless));
    QVERIFY(f.record() == before);
}

void tst_QRNVEBaseWKGestureSubject::writeBackByKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<RecordChange>("expected");
    // Per kind, the fields an update writes. Image takes only place and size. Text also takes
    // scale. The painted kinds also take the angle and drop their alignment preset to -1. Kind 7
    // writes nothing.
    QTest::newRow("image") << 1 << RecordChange([](QVEWatermarkInfo &w) {
        QVEImageWatermarkInfo &i = w.m_imageWatermark;
        i.m_posX = 0.4, i.m_posY = 0.45, i.m_width = 0.25, i.m_height = 0.125;
    });
    QTest::newRow("text") << 2 << RecordChange([](QVEWatermarkInfo &w) {
        QVETextWatermarkInfo &t = w.m_textWatermark;
        t.m_posX = 0.4, t.m_posY = 0.45, t.m_boxWidth = 0.25, t.m_boxHeight = 0.125, t.m_scaleX = 150, t.m_scaleY = 75;
    });
    QTest::newRow("painted text") << 3 << RecordChange([](QVEWatermarkInfo &w) {
        QVETextWatermarkInfo &t = w.m_textImageWatermark.m_textInfo;
        t.m_posX = 0.4, t.m_posY = 0.45, t.m_boxWidth = 0.25, t.m_boxHeight = 0.125, t.m_scaleX = 150, t.m_scaleY = 75;
        t.m_angle = 200, t.m_alignment = -1;
    });
    QTest::newRow("painted image") << 4 << RecordChange([](QVEWatermarkInfo &w) {
        QVEImageWatermarkInfo &i = w.m_imageDataWatermark.m_imageInfo;
        i.m_posX = 0.4, i.m_posY = 0.45, i.m_width = 0.25, i.m_height = 0.125, i.m_scaleX = 150, i.m_scaleY = 75;
        i.m_angle = 200, i.m_alignment = -1;
    });
    QTest::newRow("unknown kind") << 7 << RecordChange([](QVEWatermarkInfo &) {});
}

void tst_QRNVEBaseWKGestureSubject::writeBackByKind()
{
    QFETCH(int, type);
    QFETCH(RecordChange, expected);
    // All four kinds are present, so a write landing on the wrong kind would show up in the
    // whole-record comparison.
    const auto all = [](QVEWatermarkInfo &w) {
        imageMark(w);
        textMark(w);
        textImageMark(w);
        imageDataMark(w);
    };
    Fixture f(all);
    GestureItem moved;
    // Without the subject as itemData the update would be ignored.
    moved.itemData = &f.items;
    moved.itemType = type;
    moved.x = 0.4;
    moved.y = 0.45;
    moved.width = 0.25;
    moved.height = 0.125;
    moved.scaleX = 150;
    moved.scaleY = 75;
    moved.angle = 200;
    moved.bFlipBoth = moved.bFlipHorizontal = true; // mirroring leaves no trace
    // Returns true even for the unknown kind 7, whose expected change is empty.
    QVERIFY(f.items.updateItem(moved));
    QVEWatermarkInfo want;
    all(want);
    expected(want);
    // m_sizeStale is copied from the real record, so its value after the update is left out of the
    // comparison.
    want.m_textWatermark.m_sizeStale = f.record().m_textWatermark.m_sizeStale;
    QVERIFY(f.record() == want);
}

void tst_QRNVEBaseWKGestureSubject::aMovedPaintedTextLeavesItsPreset()
{
    Fixture f(textImageMark);
    // value(0) yields a default item if the list were empty; Fixture(textImageMark) gives exactly
    // one, kind 3.
    GestureItem item = f.visible().value(0);
    item.x = 0.3;
    f.items.updateItem(item);
    // A move along x alone already drops the preset.
    QCOMPARE(f.record().m_textImageWatermark.m_textInfo.m_alignment, -1);
    item.y = 0.1;
    f.items.updateItem(item);
    const QVETextWatermarkInfo &text = f.record().m_textImageWatermark.m_textInfo;
    // Once dropped, the preset stays at -1, and the new place (0.3, 0.1) is taken as given.
    QCOMPARE(text.m_alignment, -1);
    QCOMPARE(QPointF(text.m_posX, text.m_posY), QPointF(0.3, 0.1));
}

void tst_QRNVEBaseWKGestureSubject::videoSizeIsAnnouncedOnce()
{
    Subject items;
    // Before any preview size is set, both dimensions read 0.
    QCOMPARE(QSize(items.getVideoWidth(), items.getVideoHeight()), QSize(0, 0));
    QSignalSpy announced(&items, &Subject::emitResolutionChange);
    items.setPlayPreviewWH(1920, 1080);
    // One call emits exactly one resolution change.
    QCOMPARE(announced.size(), 1);
    QCOMPARE(QSize(items.getVideoWidth(), items.getVideoHeight()), QSize(1920, 1080));
}

void tst_QRNVEBaseWKGestureSubject::withoutASettingThereIsNothing()
{
    Subject items;
    QList<GestureItem> list;
    // With no media setting, the query still succeeds with no items, and the updates below succeed
    // while writing nothing.
    QVERIFY(items.getPlayTimeItem(list));
    QVERIFY(list.isEmpty());
    GestureItem item;
    item.itemData = &items;
    item.itemType = Subject::WaterImage;
    QVERIFY(items.updateItem(item));
    QVERIFY(items.setSelectItem(item));
    QVERIFY(items.getWatermarkInfo() == QVEWatermarkInfo());
}

QTEST_MAIN(tst_QRNVEBaseWKGestureSubject)
#include "tst_QRNVEBaseWKGestureSubject.moc"
