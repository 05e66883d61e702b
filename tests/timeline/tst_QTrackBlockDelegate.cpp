/*
 * Tests the painting of the timeline's track rows and media blocks: frame radius and frame image,
 * block body and frame colours under selection and group hover, colour strategies, ghost blocks,
 * icon layout, group labels, trim handles, audio geometry and the volume line, the fade handle,
 * row backgrounds with their overlays, and ownership of a replaced block painter. Most cases paint
 * into an image that canvas prefills with kBackground, then sample single pixels. An untouched
 * pixel therefore reads as that colour and a painted one as the expected colour. Blocks are laid
 * out in a rectangle from optionFor and painted over a row item from rowItem whose rowColor is
 * kRowColor.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackBlockDelegateControl.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackOptionItem.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {
// Background of every canvas; a sampled pixel equal to it was left unpainted.
const QColor kBackground(10, 10, 10);
// Row colour handed to the painters through rowItem; it shows where a block's rounded corner is
// cut away.
const QColor kRowColor(38, 36, 41);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

QColor at(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

QStyleOptionViewItem optionFor(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    return option;
}

QTrackOptionItem rowItem()
{
    QTrackOptionItem item;
    item.rowColor = kRowColor;
    return item;
}

// A solid double-resolution icon.
QImage solidIcon(const QColor& colour, int logicalWidth, int logicalHeight)
{
    QImage icon(2 * logicalWidth, 2 * logicalHeight, QImage::Format_ARGB32);
    icon.fill(colour);
    return icon;
}

// The rows of a column painted in a colour.
int rowsIn(const QImage& image, int x, const QColor& colour)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += at(image, x, y) == colour;
    return rows;
}

// A strategy that returns fixed colours for a block's frame and body, so that strategyColours can
// tell them apart from the painter's own colours.
class FrameStrategy : public QTrackBlockDelegateControl
{
public:
    QColor mediaBlockFrameColor(QMediaBlockChunk*) override { return QColor(0, 0, 255); }
    QColor mediaBlockBgColor(QMediaBlockChunk*) override { return QColor(47, 35, 48); }
};
}

class tst_QTrackBlockDelegate : public QObject
{
    Q_OBJECT

private slots:
    void frameRadius_data();
    void frameRadius();
    void frameImageCorners();
    void blockBodyAndFrame_data();
    void blockBodyAndFrame();
    void strategyColours();
    void ghostIsOnlyAFrame();
    void iconLayout_data();
    void iconLayout();
    void groupLabelFollowsTitle();
    void narrowBlockHandles();
    void audioGeometry_data();
    void audioGeometry();
    void volumeLine_data();
    void volumeLine();
    void builtInFadeHandle();
    void rowBackground_data();
    void rowBackground();
    void hiddenAndLockedOverlays();
    void outsidePainterReplacesOwn();
};

void tst_QTrackBlockDelegate::frameRadius_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    // The radius is kept from width 7 up, reduced to 3 for widths 4 to 6 and to 2 at width 3. With
    // no radius there is none at any width.
    QTest::newRow("width 3 under radius 4") << 4 << 3 << 2;
    QTest::newRow("width equal to the radius") << 4 << 4 << 3;
    QTest::newRow("width 5") << 4 << 5 << 3;
    QTest::newRow("width 6") << 4 << 6 << 3;
    QTest::newRow("width 7 keeps it") << 4 << 7 << 4;
    QTest::newRow("no radius") << 0 << 3 << 0;
}

void tst_QTrackBlockDelegate::frameRadius()
{
    QFETCH(int, radius);
    QFETCH(int, width);
    QTEST(QTrackOptionItem::frameRadius(radius, width), "expected");
}

void tst_QTrackBlockDelegate::frameImageCorners()
{
    const QColor pen(255, 200, 46), corner(44, 41, 48);
    // A 20 by 20 frame image with radius 8 and pen width 2. The final flag chooses whether the
    // area outside the rounded corners is painted in the corner colour or left transparent.
    const QImage filled = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 8, 2, pen, corner, Qt::transparent, false);
    QCOMPARE(filled.size(), QSize(20, 20));
    QCOMPARE(at(filled, 0, 0), corner);
    // The centre takes the fill colour, which is transparent here, so its alpha is 0.
    QCOMPARE(filled.pixelColor(10, 10).alpha(), 0);
    QCOMPARE(at(filled, 10, 0), pen);
    const QImage cleared = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 8, 2, pen, corner, Qt::transparent, true);
    QCOMPARE(cleared.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(at(cleared, 0, 10), pen);
}

void tst_QTrackBlockDelegate::blockBodyAndFrame_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("hoverGroup");
    QTest::addColumn<QColor>("frame");
    // Check value 2 is the selected state, as the row names show. A hover group equal to the
    // block's group index 4 gives the hover frame, but selection still wins.
    QTest::newRow("selected") << 2 << -1 << QColor(255, 200, 46);
    QTest::newRow("unselected") << 0 << -1 << QColor(53, 60, 65);
    QTest::newRow("unselected in the hovered group") << 0 << 4 << QColor(125, 255, 125);
    QTest::newRow("selected in the hovered group") << 2 << 4 << QColor(255, 200, 46);
}

void tst_QTrackBlockDelegate::blockBodyAndFrame()
{
    QFETCH(int, check);
    QFETCH(int, hoverGroup);
    QFETCH(QColor, frame);
    QTrackBlockDelegate painter;
    painter.setHoverGroup(hoverGroup);
    QMediaBlockChunk block;
    block.SetCheck(check);
    block.setGroupIndex(4);
    QImage image = canvas(120, 60);
    QPainter p(&image);
    painter.paint(&p, optionFor(QRect(10, 5, 100, 50)), rowItem(), &block);
    p.end();
    // The frame runs along the edges; the body is the Active Window colour; the rounded
    // corner shows the row colour.
    QCOMPARE(at(image, 10, 30), frame);
    // The sample points are the left, top and right edges of the rectangle spanning x 10 to 109
    // and y 5 to 54, then its centre, its top-left corner and the first column outside it.
    QCOMPARE(at(image, 60, 5), frame);
    QCOMPARE(at(image, 109, 30), frame);
    QCOMPARE(at(image, 60, 30), QColor(42, 49, 55));
    QCOMPARE(at(image, 10, 5), kRowColor);
    QCOMPARE(at(image, 9, 30), kBackground);
}

void tst_QTrackBlockDelegate::strategyColours()
{
    QTrackBlockDelegate painter;
    FrameStrategy strategy;
    // Attaching the strategy also gives it a pointer back to the painter, which the next line
    // checks.
    painter.setDelegateControl(&strategy);
    QCOMPARE(strategy.trackBlockDelegate(), &painter);
    QMediaBlockChunk block;
    QImage image = canvas(120, 60);
    QPainter p(&image);
    painter.paint(&p, optionFor(QRect(10, 5, 100, 50)), rowItem(), &block);
    p.end();
    QCOMPARE(at(image, 10, 30), QColor(0, 0, 255));
    QCOMPARE(at(image, 60, 30), QColor(47, 35, 48));

    // The base strategy answers from the painter it is attached to, or with fixed colours.
    QTrackBlockDelegateControl base;
    // Unattached, the base strategy gives the same frame and body colours that blockBodyAndFrame
    // expects for an unselected block.
    QCOMPARE(base.mediaBlockFrameColor(&block), QColor(53, 60, 65));
    QCOMPARE(base.mediaBlockBgColor(&block), QColor(42, 49, 55));
    painter.setDelegateControl(&base);
    block.SetCheck(2);
    // Once attached, and with the block selected, the frame colour becomes the selected gold.
    QCOMPARE(base.mediaBlockFrameColor(&block), QColor(255, 200, 46));
    block.setEditingSign(true);
    // A block marked as being edited gets red text.
    QCOMPARE(base.mediaBlockTextColor(&block), QColor(255, 0, 0));
}

void tst_QTrackBlockDelegate::ghostIsOnlyAFrame()
{
    QTrackBlockDelegate painter;
    QMediaBlockChunk real, ghost;
    // The two blocks point at each other: the real one to its ghost and the ghost back to the real
    // one.
    real.setFakeBodyChunk(&ghost);
    ghost.setRealBodyChunk(&real);
    QImage image = canvas(120, 60);
    QPainter p(&image);
    painter.paint(&p, optionFor(QRect(10, 5, 100, 50)), rowItem(), &ghost);
    // The ghost is painted first, then the real block's mask over the same rectangle.
    painter.paintMask(&p, optionFor(QRect(10, 5, 100, 50)), rowItem(), &real);
    p.end();
    // The real block under its ghost: translucent black over the background, the ghost's frame colour.
    QCOMPARE(at(image, 10, 30), QColor(25, 22, 29));
    const QColor masked = at(image, 60, 30);
    QVERIFY(masked.red() < kBackground.red());
    // The corner pixel stays fully opaque.
    QCOMPARE(image.pixelColor(10, 5).alpha(), 255);

    QImage alone = canvas(120, 60);
    QPainter q(&alone);
    // With the real block's link to the ghost cleared, painting the ghost leaves the sampled
    // centre and corner at the background colour.
    real.setFakeBodyChunk(nullptr);
    painter.paint(&q, optionFor(QRect(10, 5, 100, 50)), rowItem(), &ghost);
    q.end();
    QCOMPARE(at(alone, 60, 30), kBackground);
    QCOMPARE(at(alone, 10, 5), kBackground);
}

void tst_QTrackBlockDelegate::iconLayout_data()
{
    QTest::addColumn<int>("blockHeight");
    QTest::addColumn<QRect>("iconSetting");
    QTest::addColumn<QRect>("expected");
    // Content = block shrunk by one pixel; automatic icons are centred and square.
    QTest::newRow("40-px block") << 40 << QRect(-1, -1, -1, -1) << QRect(8, 3, 32, 32);
    QTest::newRow("70-px block") << 70 << QRect(-1, -1, -1, -1) << QRect(8, 9, 50, 50);
    // An explicit height of 60 ends up clamped to the 40-px inner area, and a left of 0 puts the
    // icon at the inner edge.
    QTest::newRow("explicit 60 at left 0 in a 40-px area") << 42 << QRect(0, -1, -1, 60) << QRect(0, 0, 40, 40);
}

void tst_QTrackBlockDelegate::iconLayout()
{
    QFETCH(int, blockHeight);
    QFETCH(QRect, iconSetting);
    QFETCH(QRect, expected);
    QTrackBlockDelegate painter;
    QTrackBlockDrawAttribute attribute = painter.drawAttribute();
    attribute.iconRect = iconSetting;
    painter.setDrawAttribute(attribute);
    painter.setIconDrawType(QTrackBlockDelegate::DI_Stretch);
    QMediaBlockChunk block;
    block.setBlockIcon(solidIcon(Qt::red, 10, 10), false);
    QImage image = canvas(200, blockHeight + 20);
    QPainter p(&image);
    const QRect inner(1, 1, 198, blockHeight - 2);
    painter.drawContent(&p, inner, rowItem(), &block);
    p.end();
    // The expected rectangles are relative to the inner area, so they are moved by its top-left
    // corner before sampling.
    const QRect icon = expected.translated(inner.topLeft());
    const QColor red(Qt::red);
    QCOMPARE(at(image, icon.left(), icon.top()), red);
    QCOMPARE(at(image, icon.right(), icon.bottom()), red);
    QVERIFY(at(image, icon.right() + 1, icon.center().y()) != red);
    QVERIFY(at(image, icon.center().x(), icon.bottom() + 1) != red);
    // Pixels before the icon are checked only when the icon does not start at the inner edge,
    // because otherwise there is nothing inside the area to sample.
    if (icon.left() > inner.left())
        QVERIFY(at(image, icon.left() - 1, icon.center().y()) != red);
    if (icon.top() > inner.top())
        QVERIFY(at(image, icon.center().x(), icon.top() - 1) != red);
}

void tst_QTrackBlockDelegate::groupLabelFollowsTitle()
{
    QTrackBlockDelegate painter;
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QMediaBlockChunk block;
    block.SetTitle("Take");
    const QRect area(0, 0, 300, 30);

    // Both renders share one block and change only its group index; -1 is the ungrouped case.
    auto render = [&](int group) {
        QImage image = canvas(300, 30);
        QPainter p(&image);
        block.setGroupIndex(group);
        painter.drawText(&p, area, &block);
        return image;
    };
    const QImage plain = render(-1);
    const QImage grouped = render(2);
    // Columns where the two renders differ bound the painted label. Both stay -1 if nothing
    // differs.
    int first = -1, last = -1;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 30; ++y)
            if (plain.pixel(x, y) != grouped.pixel(x, y)) {
                if (first == -1)
                    first = x;
                last = x;
            }
    // The label sits 5 px after the title and is no wider than "group3" in the font in use.
    const int labelLeft = 8 + metrics.horizontalAdvance(QStringLiteral("Take")) + 5;
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("group3"));
    // One pixel of slack on each side allows for antialiasing at the glyph edges.
    QVERIFY2(first >= labelLeft - 1, qPrintable(QString::number(first)));
    QVERIFY2(last <= labelLeft + labelWidth + 1, qPrintable(QString::number(last)));
    // The differing span must cover more than half the label width, so a few stray pixels cannot
    // pass for a label.
    QVERIFY(last - first > labelWidth / 2);

    // A title wider than the area leaves no room for a label.
    block.SetTitle(std::string(200, 'W'));
    QCOMPARE(render(-1), render(2));
}

void tst_QTrackBlockDelegate::narrowBlockHandles()
{
    QTrackBlockDelegate painter;
    QTrackBlockDrawAttribute attribute = painter.drawAttribute();
    attribute.showHandles = true;
    painter.setDrawAttribute(attribute);
    QMediaBlockChunk block;
    QImage image = canvas(40, 20);
    QPainter p(&image);
    // An unselected block gets no handles and the call returns false. Selecting it with check
    // value 2 turns the handles on.
    QVERIFY(!painter.drawHandleBG(&p, rowItem(), QRect(10, 2, 20, 10), &block));
    block.SetCheck(2);
    QVERIFY(painter.drawHandleBG(&p, rowItem(), QRect(10, 2, 20, 10), &block));
    // This selected block is only 3 px wide, below the 4-px width at which the inset stops.
    QVERIFY(painter.drawHandleBG(&p, rowItem(), QRect(35, 2, 3, 10), &block));
    p.end();
    const QColor gold(255, 200, 46);
    // Default frame width 1: inset -1, so the 3-px handles reach the block's outer edge.
    QCOMPARE(at(image, 9, 5), gold);
    QCOMPARE(at(image, 12, 5), gold);
    QCOMPARE(at(image, 13, 5), kBackground);
    QCOMPARE(at(image, 28, 5), gold);
    QCOMPARE(at(image, 30, 5), gold);
    QCOMPARE(at(image, 27, 5), kBackground);
    // Under 4 px wide there is no inset: nothing left of the block.
    QCOMPARE(at(image, 34, 5), kBackground);
    QCOMPARE(at(image, 35, 5), gold);
}

void tst_QTrackBlockDelegate::audioGeometry_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QRect>("block");
    QTest::addColumn<int>("audioTop");
    QTest::addColumn<int>("volumeTop");
    // In every row the audio rectangle ends at the block's bottom. Its top and the volume area's
    // top come from the table for each media type and height.
    QTest::newRow("60-px block with video") << true << QRect(0, 0, 100, 60) << 36 << 36 + 9;
    QTest::newRow("audio only, 30 px") << false << QRect(0, 0, 100, 30) << 0 << 12;
    QTest::newRow("audio only, 50 px") << false << QRect(0, 10, 100, 50) << 10 << 25;
}

void tst_QTrackBlockDelegate::audioGeometry()
{
    QFETCH(bool, video);
    QFETCH(QRect, block);
    QTLAudioDelegate painter;
    QMediaBlockChunk chunk;
    // The row names tie media type 1 to a block with video and media type 2 to audio only.
    chunk.setMediaType(video ? blockMediaType(1) : blockMediaType(2));
    const QRect audio = painter.audioDrawRect(block, &chunk);
    QTEST(audio.top(), "audioTop");
    QCOMPARE(audio.bottom(), block.bottom());
    QTEST(painter.audioVolumeRect(audio).top(), "volumeTop");
}

void tst_QTrackBlockDelegate::volumeLine_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("lineTop");
    QTest::addColumn<QColor>("colour");
    // Area rows 10..40: travel 28.
    QTest::newRow("full") << 1.0 << false << 10 << QColor(33, 124, 89);
    QTest::newRow("unchanged level, hovered") << 0.5 << true << 24 << QColor(40, 164, 118);
    QTest::newRow("silent") << 0.0 << false << 38 << QColor(33, 124, 89);
}

void tst_QTrackBlockDelegate::volumeLine()
{
    QFETCH(double, volume);
    QFETCH(bool, active);
    QFETCH(int, lineTop);
    QFETCH(QColor, colour);
    QTLAudioDelegate painter;
    QMediaBlockChunk block;
    block.getAudioController()->setAudioVolume(volume);
    block.getAudioController()->setActiveVolume(active);
    QImage image = canvas(40, 50);
    QPainter p(&image);
    painter.drawAudioVolumeArae(&p, QRect(QPoint(0, 10), QPoint(39, 40)), &block);
    p.end();
    // The line is two pixels thick: the rows at lineTop and lineTop + 1 are painted and the rows
    // just outside them are not.
    QCOMPARE(at(image, 20, lineTop - 1), kBackground);
    QCOMPARE(at(image, 20, lineTop), colour);
    QCOMPARE(at(image, 20, lineTop + 1), colour);
    QCOMPARE(at(image, 20, lineTop + 2), kBackground);
}

void tst_QTrackBlockDelegate::builtInFadeHandle()
{
    QTLAudioDelegate painter;
    QCOMPARE(painter.fadeBtnWidth(), 10);
    QCOMPARE(painter.fadeBtnHeight(), 10);
    const QRectF tab = painter.btnPath(QPoint(50, 20)).boundingRect();
    // The tab is 8 px wide and centred on x 50, so it runs from 46 to 54; it is 10 px tall, from y
    // 20 down.
    QCOMPARE(tab, QRectF(46, 20, 8, 10));
    // An image path that cannot be loaded leaves the built-in 10-px size in place.
    painter.setFadeButtonImage(QStringLiteral("/nonexistent/fade.png"));
    QCOMPARE(painter.fadeBtnWidth(), 10);
    // With no block, the icon image is null.
    QVERIFY(painter.createIconImg(nullptr, false).isNull());
}

void tst_QTrackBlockDelegate::rowBackground_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("reverseTrack");
    QTest::addColumn<bool>("reverseMode");
    QTest::addColumn<QColor>("row");
    QTest::addColumn<int>("separatorY");
    // Row rectangle rows 0..39.
    QTest::newRow("id 2") << 2 << false << false << QColor(38, 36, 41) << 39;
    QTest::newRow("id 3") << 3 << false << false << QColor(44, 41, 48) << 39;
    QTest::newRow("id 3, reverse mode") << 3 << false << true << QColor(44, 41, 48) << 0;
    QTest::newRow("reverse track") << 3 << true << false << QColor(21, 25, 28) << -1;
}

void tst_QTrackBlockDelegate::rowBackground()
{
    QFETCH(int, id);
    QFETCH(bool, reverseTrack);
    QFETCH(bool, reverseMode);
    QFETCH(QColor, row);
    QFETCH(int, separatorY);
    QTrackItemChunk track;
    track.SetID(id);
    track.setIsReverseTrack(reverseTrack);
    QStandardItemModel model(1, 1);
    // The track is stored as a raw pointer under Qt::UserRole + 3, the role that dataForIndex
    // reads it back from.
    model.setData(model.index(0, 0), QVariant::fromValue<void*>(&track), Qt::UserRole + 3);
    QTrackDelegate rows;
    rows.setReverse(reverseMode);
    QCOMPARE(rows.dataForIndex(model.index(0, 0)), &track);
    QCOMPARE(rows.sizeHint(QStyleOptionViewItem(), model.index(0, 0)), QSize(200, 79));

    QImage image = canvas(100, 40);
    QPainter p(&image);
    rows.paint(&p, optionFor(QRect(0, 0, 100, 40)), model.index(0, 0));
    p.end();
    const QColor separator(31, 36, 42);
    // Every row of the centre column must be the row colour except the single separator row. That
    // row is the last one normally and the first one in reverse mode. A reverse track has no
    // separator: its -1 matches no row.
    for (int y = 0; y < 40; ++y)
        QCOMPARE(at(image, 50, y), y == separatorY ? separator : row);
}

void tst_QTrackBlockDelegate::hiddenAndLockedOverlays()
{
    QTrackItemChunk track;
    track.SetID(2);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QVariant::fromValue<void*>(&track), Qt::UserRole + 3);
    QTrackDelegate rows;
    auto paintRow = [&] {
        QImage image = canvas(100, 40);
        QPainter p(&image);
        rows.paint(&p, optionFor(QRect(0, 0, 100, 40)), model.index(0, 0));
        return image;
    };
    const QColor plain = at(paintRow(), 50, 20);
    track.setTrackVisible(false);
    const QImage hidden = paintRow();
    const QColor darker = at(hidden, 50, 20);
    // Hiding the track darkens the row in both red and green.
    QVERIFY(darker.red() < plain.red() && darker.green() < plain.green());

    track.setTrackLocked(true);
    const QImage locked = paintRow();
    // The lock's light wash lies over the whole row; its hatch brightens every other diagonal.
    QVERIFY(at(locked, 50, 20).red() > darker.red());
    QSet<QRgb> shades;
    // Eight adjacent columns on one row must hold exactly two colours, the hatched and the
    // unhatched diagonals.
    for (int x = 40; x < 48; ++x)
        shades.insert(locked.pixel(x, 20));
    QCOMPARE(shades.size(), 2);
    // The separator stays outside both overlays.
    QCOMPARE(at(locked, 50, 39), QColor(31, 36, 42));
}

void tst_QTrackBlockDelegate::outsidePainterReplacesOwn()
{
    QTrackDelegate rows;
    // A QPointer becomes null when its object is deleted, and that is how the test sees the
    // replacement destroy the built-in painter.
    QPointer<QTrackBlockDelegate> own = rows.trackBlockDelegate();
    QVERIFY(own);
    // A null painter is ignored, and the existing one stays.
    rows.setTrackBlockDelegate(nullptr);
    QCOMPARE(rows.trackBlockDelegate(), own.data());
    auto* outside = new QTrackBlockDelegate;
    rows.setTrackBlockDelegate(outside);
    QVERIFY(!own);
    QCOMPARE(rows.trackBlockDelegate(), outside);
    // The outside painter is reparented to the row delegate, which then owns it and deletes it
    // along with itself.
    QCOMPARE(outside->parent(), &rows);
    QVERIFY(outside->audioDelegate() && outside->headTailDelegate() && outside->keyframeDelegate());
}

QTEST_MAIN(tst_QTrackBlockDelegate)
#include "tst_QTrackBlockDelegate.moc"
