// Drawn combo box: its set-up, the popup style's metrics and frame, the popup rows' sizes,
// colours, text and icon, the drop-down button's placement, the box's events and painting.
#include "RecordingPaintDevice.h"

#include "widgets/controls/QComboBoxItemDelegate.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNComboBoxModel.h"
#include "widgets/controls/QRNComboboxStyle.h"
#include "widgets/controls/QRNSDComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Registering QMargins as a metatype lets popupStyle_data declare a QMargins column and popupStyle
// fetch it with QFETCH.
Q_DECLARE_METATYPE(QMargins)

namespace {

// A strip of four w x h state pictures at double resolution.
QString writeStrip(const QTemporaryDir& dir, const QString& name, int w, int h)
{
    // Four states side by side at double resolution give a strip of 8w by 2h; with w = h = 20 that
    // is 160 x 40. One flat grey fill is enough, because the tests only need a loadable file of
    // the right size.
    QImage strip(8 * w, 2 * h, QImage::Format_ARGB32);
    strip.fill(QColor(90, 90, 90));
    const QString path = dir.filePath(name);
    // The save result is not checked, so the path comes back even if no file was written.
    strip.save(path);
    return path;
}

// Row r gets a 150 x 25 rect at y = 25 r, which matches the delegate's default item height of 25;
// for example, row 2 gives QRect(0, 50, 150, 25). Highlighting adds State_Selected.
QStyleOptionViewItem rowOption(QRNSDComboBox& box, int row, bool highlighted)
{
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 25 * row, 150, 25);
    opt.widget = box.view();
    opt.state = QStyle::State_Enabled | (highlighted ? QStyle::State_Selected : QStyle::State_None);
    opt.font = box.view()->font();
    return opt;
}

// Paints one popup row through the box's own delegate and returns what the recording device saw.
// The painter is ended first so that every call is flushed before the calls are read.
QVector<PaintCall> paintRow(QRNSDComboBox& box, int row, bool highlighted)
{
    RecordingPaintDevice device(QSize(300, 300));
    QPainter painter(&device);
    box.comboBoxItemDelegate()->paint(&painter, rowOption(box, row, highlighted), box.model()->index(row, 0));
    painter.end();
    return device.calls();
}

// Keeps the calls of one kind in their drawing order, so first() and last() still mean the
// earliest and the latest draw.
QVector<PaintCall> callsOf(const QVector<PaintCall>& calls, PaintCall::Kind kind)
{
    QVector<PaintCall> out;
    for (const PaintCall& c : calls)
        if (c.kind == kind)
            out << c;
    return out;
}

// The colour a row ends with: the last fill over the whole row.
QColor rowFill(const QVector<PaintCall>& calls, const QRect& row)
{
    // Stays an invalid QColor when no rect or path fill covers exactly the row, so a missing fill
    // shows up as a failed comparison.
    QColor colour;
    for (const PaintCall& c : calls)
        if ((c.kind == PaintCall::Rects || c.kind == PaintCall::Path) && c.target.toAlignedRect() == row)
            colour = c.brush.color();
    return colour;
}

// An invalid colour means that no text was drawn at all.
QColor textPen(const QVector<PaintCall>& calls)
{
    const QVector<PaintCall> texts = callsOf(calls, PaintCall::Text);
    return texts.isEmpty() ? QColor() : texts.last().pen.color();
}

// A solid square is enough; the tests check where the icon goes and how big it is, not how it
// looks.
QImage iconImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Each slot builds its own box or style, so the slots do not depend on one another.
class tst_DrawnComboBox : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void popupStyle_data();
    void popupStyle();
    void popupFrame();
    void shownPopup();
    void rowSizes();
    void separatorRow();
    void rowColours_data();
    void rowColours();
    void rowTextAndIcon();
    void iconRect_data();
    void iconRect();
    void textColours();
    void dropDownButton();
    void pressAndRelease();
    void backgroundPainting();
    void editable();
    void wheelPolicies();
    void model();
};

void tst_DrawnComboBox::construction()
{
    QRNSDComboBox box;
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();
    QVERIFY(delegate);
    QCOMPARE(box.itemDelegate(), delegate);
    QCOMPARE(box.view()->itemDelegate(), delegate);
    QVERIFY(qobject_cast<QRNComboboxStyle*>(box.style()));
    QCOMPARE(box.view()->style(), box.style());
    // These are the delegate's defaults as constructed: a blue selection with white text, black
    // row text, 25-pixel rows and the box's own font.
    QCOMPARE(delegate->getSelectedBackgroundColor(), QColor(0, 125, 215));
    QCOMPARE(delegate->getSelectedTextColor(), QColor(255, 255, 255));
    QCOMPARE(delegate->itemTextColor(), QColor(0, 0, 0));
    QCOMPARE(delegate->itemHeight(), 25);
    QCOMPARE(delegate->getFont(), box.font());

    // The view's top-level window is the popup container, which must be a separate frameless,
    // shadowless, translucent popup.
    QWidget* popup = box.view()->window();
    QVERIFY(popup != &box);
    const Qt::WindowFlags flags = popup->windowFlags();
    QVERIFY(flags.testFlag(Qt::Popup));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::NoDropShadowWindowHint));
    QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));

    QVERIFY(!box.isEditable());
    QVERIFY(!box.lineEdit());
    QCOMPARE(box.view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The drawn text and the tool tip follow the current item; the rows follow the index.
    box.addItems({"Low", "High"});
    QCOMPARE(box.drawText(), QString("Low"));
    QCOMPARE(box.toolTip(), QString("Low"));
    box.setCurrentIndex(1);
    QCOMPARE(box.drawText(), QString("High"));
    // After clear() there is no current item, so the drawn text is empty.
    box.clear();
    QCOMPARE(box.drawText(), QString());
}

void tst_DrawnComboBox::popupStyle_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("border");
    QTest::addColumn<QMargins>("inset");

    // Horizontal insets always equal the border width. In every row the vertical inset is the
    // larger of the radius and the border width: 0/1 gives 1, 4/1 gives 4, 2/2 gives 2 and 1/3
    // gives 3.
    QTest::newRow("square") << 0 << 1 << QMargins(1, 1, 1, 1);
    QTest::newRow("radius 4, border 1") << 4 << 1 << QMargins(1, 4, 1, 4);
    QTest::newRow("radius 2, border 2") << 2 << 2 << QMargins(2, 2, 2, 2);
    QTest::newRow("radius 1, border 3") << 1 << 3 << QMargins(3, 3, 3, 3);
}

void tst_DrawnComboBox::popupStyle()
{
    QFETCH(int, radius);
    QFETCH(int, border);
    QFETCH(QMargins, inset);

    QRNSDComboBox box;
    // The box size matters below: the popup rect is expected to equal the box's own 120 x 24 rect
    // until an item width is set.
    box.resize(120, 24);
    box.setItemFrameRadius(radius);
    box.setItemBorder(border, QColor(1, 2, 3));
    QStyle* style = box.style();
    QListView* list = qobject_cast<QListView*>(box.view());
    QVERIFY(list);

    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 200, 100);
    // For example, radius 4 with border 1 turns the 200 x 100 frame into QRect(1, 4, 198, 92).
    QCOMPARE(style->subElementRect(QStyle::SE_ShapedFrameContents, &frame, list),
             frame.rect.marginsRemoved(inset));
    // The list in the popup takes the inset.
    QCOMPARE(list->contentsMargins(), inset);

    // The popup style reports zero menu margins, a combo frame width of 10 and 0 for
    // SH_ComboBox_Popup, whatever radius and border are set.
    QCOMPARE(style->pixelMetric(QStyle::PM_MenuHMargin), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_MenuVMargin), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_ComboBoxFrameWidth), 10);
    QCOMPARE(style->styleHint(QStyle::SH_ComboBox_Popup), 0);

    QStyleOptionComboBox combo;
    combo.initFrom(&box);
    QCOMPARE(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxListBoxPopup, &box),
             QRect(0, 0, 120, 24));
    // setItemWidth widens only the popup rect, to 300, and keeps the box's height of 24.
    box.setItemWidth(300);
    QCOMPARE(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxListBoxPopup, &box),
             QRect(0, 0, 300, 24));
}

void tst_DrawnComboBox::popupFrame()
{
    QRNComboboxStyle style;
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 60, 40);
    QListView list;

    // Without a radius the frame is the border colour under the list.
    {
        RecordingPaintDevice device(QSize(100, 100));
        QPainter painter(&device);
        style.drawControl(QStyle::CE_ShapedFrame, &frame, &painter, &list);
        painter.end();
        const QVector<PaintCall> fills = device.callsOf(PaintCall::Rects);
        // Exactly one fill over the whole frame, in the default border colour (130, 135, 144).
        QCOMPARE(fills.size(), 1);
        QCOMPARE(fills.first().target.toRect(), frame.rect);
        QCOMPARE(fills.first().brush.color(), QColor(130, 135, 144));
    }

    // With radius 4: a 12 x 12 rounded picture, clear outside, area colour inside, border at the edge,
    // drawn as a nine-part image over the frame.
    style.setItemFrameRadius(4);
    style.setViewBorder(1, QColor(200, 0, 0));
    style.setAeraColor(QColor(0, 0, 200));
    RecordingPaintDevice device(QSize(100, 100));
    QPainter painter(&device);
    style.drawPrimitive(QStyle::PE_Frame, &frame, &painter, &list);
    painter.end();
    const QVector<PaintCall> parts = device.callsOf(PaintCall::Image);
    // The nine parts of the picture are stretched over the frame. Pixel (0, 0) is a transparent
    // corner, (6, 6) is the area colour at the centre and (6, 0) is the red border on the top
    // edge.
    QCOMPARE(parts.size(), 9);
    const QImage picture = parts.first().image;
    QCOMPARE(picture.size(), QSize(12, 12));
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(picture.pixelColor(6, 6), QColor(0, 0, 200));
    QCOMPARE(picture.pixelColor(6, 0).red(), 200);
    // QRectF's |= gives the bounding union, so this checks only that the nine targets together
    // span exactly the frame, not that they leave no gaps.
    QRectF covered;
    for (const PaintCall& c : parts)
        covered |= c.target;
    QCOMPARE(covered.toRect(), frame.rect);

    // Other frames keep the base style.
    QRNComboboxStyle other;
    RecordingPaintDevice untouched(QSize(100, 100));
    QPainter p2(&untouched);
    QWidget plain;
    other.drawControl(QStyle::CE_ShapedFrame, &frame, &p2, &plain);
    p2.end();
    QVERIFY(untouched.callsOf(PaintCall::Image).isEmpty());
}

void tst_DrawnComboBox::shownPopup()
{
    QRNSDComboBox box;
    box.addItems({"one", "two", "three"});
    box.setItemWidth(300);
    box.setItemFrameRadius(4);
    box.resize(120, 24);
    box.show();
    // The popup can only be shown once the box itself has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QWidget* popup = box.view()->window();
    // The popup appears asynchronously, so QTRY_VERIFY polls until it is visible.
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->width() >= 300);
    // The viewport is inset by (1, 4, 1, 4), the same as the radius 4, border 1 row of
    // popupStyle_data.
    QCOMPARE(box.view()->viewport()->geometry(), box.view()->rect().adjusted(1, 4, -1, -4));
    box.hidePopup();
}

void tst_DrawnComboBox::rowSizes()
{
    QRNSDComboBox box;
    box.addItems({"one", "two"});
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();
    const QStyleOptionViewItem opt = rowOption(box, 0, false);
    QCOMPARE(delegate->sizeHint(opt, box.model()->index(0, 0)), QSize(100, 25));
    // A negative height is not taken: the hint stays at 25 high.
    delegate->setItemHeight(-1);
    QCOMPARE(delegate->sizeHint(opt, box.model()->index(0, 0)), QSize(100, 25));
    // Setting the height on the box reaches the delegate, and the new height applies to every row,
    // row 1 included.
    box.setItemHeight(32);
    QCOMPARE(delegate->sizeHint(opt, box.model()->index(1, 0)), QSize(100, 32));
}

void tst_DrawnComboBox::separatorRow()
{
    QRNSDComboBox box;
    box.addItems({"one", "two"});
    // The separator becomes row 1 and pushes "two" down to row 2.
    box.insertSeparator(1);
    box.setAreaColor(QColor(40, 40, 40));
    box.setSeparatorColor(QColor(250, 0, 0));
    box.view()->resize(180, 100);
    const QModelIndex separator = box.model()->index(1, 0);
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();

    QStyleOptionViewItem opt = rowOption(box, 1, false);
    // The option rect is only 10 high, and the separator's size hint takes its height from it. Its
    // width is the style's default frame width.
    opt.rect = QRect(0, 25, 150, 10);
    QCOMPARE(delegate->sizeHint(opt, separator),
             QSize(box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box), 10));

    RecordingPaintDevice device(QSize(300, 300));
    QPainter painter(&device);
    delegate->paint(&painter, opt, separator);
    painter.end();
    // The background fill covers the full viewport width, which comes from the 180-wide view, and
    // not the 150-wide option rect.
    const QRect full(0, 25, box.view()->viewport()->width(), 10);
    const QVector<PaintCall> fills = device.callsOf(PaintCall::Rects);
    QCOMPARE(fills.size(), 1);
    QCOMPARE(fills.first().target.toRect(), full);
    QCOMPARE(fills.first().brush.color(), QColor(40, 40, 40));
    const QVector<PaintCall> lines = device.callsOf(PaintCall::Lines);
    QCOMPARE(lines.size(), 1);
    // The line is inset 5 pixels from each end of the full-width rect and sits 5 below the row
    // top, at y = 30. No text is drawn for a separator.
    QCOMPARE(lines.first().path.elementAt(0).x, qreal(full.left() + 5));
    QCOMPARE(lines.first().path.elementAt(1).x, qreal(full.right() - 5));
    QCOMPARE(lines.first().path.elementAt(0).y, qreal(25 + 5));
    QCOMPARE(lines.first().pen.color(), QColor(250, 0, 0));
    QVERIFY(device.callsOf(PaintCall::Text).isEmpty());
}

void tst_DrawnComboBox::rowColours_data()
{
    QTest::addColumn<bool>("showSelect");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("roundedHover");

    const QColor white(255, 255, 255), blue(0, 125, 215), black(0, 0, 0), hover(220, 220, 220), hoverText(9, 9, 9);
    const QColor selectedText(255, 255, 255);
    // Current index is 1 throughout.
    QTest::newRow("plain row") << false << 0 << 0 << false << white << black << false;
    QTest::newRow("highlighted row") << false << 0 << 0 << true << blue << selectedText << false;
    QTest::newRow("current row, plain") << false << 0 << 1 << false << white << black << false;
    QTest::newRow("select: current row") << true << 0 << 1 << false << blue << selectedText << false;
    QTest::newRow("select: current highlighted") << true << 0 << 1 << true << blue << selectedText << false;
    QTest::newRow("select: other highlighted") << true << 0 << 0 << true << hover << hoverText << false;
    QTest::newRow("select: other plain") << true << 0 << 2 << false << white << black << false;
    QTest::newRow("select: rounded hover") << true << 3 << 0 << true << hover << hoverText << true;
}

void tst_DrawnComboBox::rowColours()
{
    QFETCH(bool, showSelect);
    QFETCH(int, radius);
    QFETCH(int, row);
    QFETCH(bool, highlighted);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    QFETCH(bool, roundedHover);

    QRNSDComboBox box;
    box.addItems({"zero", "one", "two"});
    box.setCurrentIndex(1);
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();
    delegate->setShowItemSelectColor(showSelect);
    delegate->setItemHoverColor(QColor(220, 220, 220));
    delegate->setItemHoverTextColor(QColor(9, 9, 9));
    // useFrameImage is turned off so that the rounded hover is expected as a pen-less path in the
    // hover colour, which the loop below looks for.
    if (radius > 0) {
        QRNDrawViewRoundedInfo info = delegate->getDrawRoundedInfo();
        info.radius = radius;
        info.useFrameImage = false;
        delegate->setDrawRoundedInfo(info);
    }

    const QVector<PaintCall> calls = paintRow(box, row, highlighted);
    const QRect rect = rowOption(box, row, highlighted).rect;
    // The row's final colour is the last fill that covers exactly the row rect.
    QCOMPARE(rowFill(calls, rect), fill);
    QCOMPARE(textPen(calls), text);
    bool roundedFill = false;
    // Only a rounded hover should leave a pen-less path in the hover colour; square fills must not
    // match it.
    for (const PaintCall& c : calls)
        if (c.kind == PaintCall::Path && c.brush.color() == QColor(220, 220, 220) && c.pen.style() == Qt::NoPen)
            roundedFill = true;
    QCOMPARE(roundedFill, roundedHover);
}

void tst_DrawnComboBox::rowTextAndIcon()
{
    QRNSDComboBox box;
    box.addItem(QIcon(QPixmap::fromImage(iconImage(40))), "with icon");
    box.addItem("plain");
    box.addItem(QString());
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();
    delegate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The left text margin of 4 is the x at which text starts when no icon pushes it right.
    box.setItemTextMargins(4, 0, 4, 0);

    // The image comes back at the icon's own 40 x 40 size, even though it is drawn at 20 x 20.
    QCOMPARE(delegate->getDrawImage(box.model()->index(0, 0)).size(), QSize(40, 40));
    QVERIFY(delegate->getDrawImage(box.model()->index(1, 0)).isNull());

    // The text starts after the icon: its width plus twice its left offset, 20 + 2 x 5.
    const QVector<PaintCall> withIcon = paintRow(box, 0, false);
    const QVector<PaintCall> texts = callsOf(withIcon, PaintCall::Text);
    QVERIFY(!texts.isEmpty());
    QCOMPARE(int(texts.first().target.x()), 4 + 30);
    const QVector<PaintCall> images = callsOf(withIcon, PaintCall::Image);
    QVERIFY(!images.isEmpty());
    // The 20 x 20 icon is centred in the 25-high row: (25 - 20) / 2 = 2, with the default left
    // offset of 5.
    QCOMPARE(images.last().target.toRect(), QRect(5, 2, 20, 20));

    const QVector<PaintCall> plain = callsOf(paintRow(box, 1, false), PaintCall::Text);
    QVERIFY(!plain.isEmpty());
    QCOMPARE(int(plain.first().target.x()), 4);

    // With follow-icon off, the text starts at the margin even when there is an icon.
    delegate->setTextDrawFollowIcon(false);
    QCOMPARE(int(callsOf(paintRow(box, 0, false), PaintCall::Text).first().target.x()), 4);

    // No text, no text drawing; a long text is cut at the right.
    QVERIFY(callsOf(paintRow(box, 2, false), PaintCall::Text).isEmpty());
    box.setItemText(1, QString(200, QLatin1Char('w')));
    QString drawn;
    for (const PaintCall& c : callsOf(paintRow(box, 1, false), PaintCall::Text))
        drawn += c.text;
    // 200 'w' characters cannot fit in a 150-wide row, so the drawn text must end in the
    // horizontal ellipsis U+2026.
    QVERIFY(drawn.endsWith(QChar(0x2026)));

    // An icon that reports no sizes gives no image.
    QStandardItemModel* model = qobject_cast<QStandardItemModel*>(box.model());
    QVERIFY(model);
    // An empty QIcon has no available sizes, so no image is produced.
    model->setData(box.model()->index(2, 0), QIcon(), Qt::DecorationRole);
    QVERIFY(delegate->getDrawImage(box.model()->index(2, 0)).isNull());
}

void tst_DrawnComboBox::iconRect_data()
{
    QTest::addColumn<QRect>("location");
    QTest::addColumn<QRect>("row");
    QTest::addColumn<QRect>("icon");

    // A top of -1 centres the icon: 50 + (25 - 20) / 2 = 52. A given top is added to the row top:
    // 50 + 4 = 54.
    QTest::newRow("default, centred") << QRect(5, -1, 20, 20) << QRect(0, 50, 150, 25) << QRect(5, 52, 20, 20);
    QTest::newRow("given top") << QRect(3, 4, 16, 16) << QRect(0, 50, 150, 25) << QRect(3, 54, 16, 16);
    // x is row left plus location x: 2 + 10 = 12. The odd gap rounds down: (31 - 12) / 2 = 9.
    QTest::newRow("tall row, odd gap") << QRect(10, -1, 12, 12) << QRect(2, 0, 150, 31) << QRect(12, 9, 12, 12);
}

void tst_DrawnComboBox::iconRect()
{
    QFETCH(QRect, location);
    QFETCH(QRect, row);
    QFETCH(QRect, icon);

    QRNSDComboBox box;
    box.addItem("x");
    box.comboBoxItemDelegate()->setIconLocation(location);
    QStyleOptionViewItem opt = rowOption(box, 0, false);
    opt.rect = row;
    QCOMPARE(box.comboBoxItemDelegate()->getImgDrawRect(opt, box.model()->index(0, 0)), icon);
}

void tst_DrawnComboBox::textColours()
{
    const QColor normal(10, 10, 10), hover(20, 20, 20), pressed(30, 30, 30), disabled(40, 40, 40);

    // Row text colours set explicitly stay.
    QRNSDComboBox box;
    QComboBoxItemDelegate* delegate = box.comboBoxItemDelegate();
    // Row text colours set on the delegate stay when the box's text colours are set afterwards.
    box.setItemTextColor(QColor(1, 1, 1), QColor(2, 2, 2));
    box.setTextColor(normal, hover, pressed, disabled);
    QCOMPARE(delegate->itemTextColor(), QColor(1, 1, 1));
    QCOMPARE(delegate->getSelectedTextColor(), QColor(2, 2, 2));
    // setTextColor writes the normal colour into the Active Text role and the disabled one into
    // the Disabled role.
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), normal);
    QCOMPARE(box.palette().color(QPalette::Disabled, QPalette::Text), disabled);
    QCOMPARE(box.currentColor(), normal);
}

void tst_DrawnComboBox::dropDownButton()
{
    QTemporaryDir dir;
    const QString strip = writeStrip(dir, "arrow.png", 20, 20);

    QRNSDComboBox box;
    box.addItems({"a", "b"});
    box.resize(120, 30);
    // A 20 x 20 state size in the strip makes the button 20 x 20.
    box.setButtonImage(strip, true);
    QRNBaseButton* button = box.dropDownButton();
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), &box);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Computed: left 120 - 20 - 0, top (30 - 20 - 0) / 2; kept when the box grows.
    QCOMPARE(button->geometry(), QRect(100, 5, 20, 20));
    QCOMPARE(box.btnMargins(), QMargins(100, 5, 0, 0));
    box.resize(200, 40);
    QCOMPARE(button->geometry(), QRect(100, 5, 20, 20));

    // Given margins, stretched.
    box.setButtonKeepSize(false);
    box.setBtnMargins(QMargins(150, 3, 4, 5));
    // Non-kept margins stretch the button to the box's inclusive right and bottom edges, minus the
    // margins: (150, 3) to (195, 34).
    QCOMPARE(button->geometry(), QRect(QPoint(150, 3), QPoint(200 - 1 - 4, 40 - 1 - 5)));
    QVERIFY(!box.buttonKeepSize());

    // A 16-bit store.
    box.setBtnMargins(70000, 0, 0, 0);
    // Margins are held in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    QCOMPARE(box.btnMargins().left(), qint16(70000));

    // The button opens the popup.
    box.setBtnMargins(-1, -1, 0, 0);
    box.setButtonKeepSize(true);
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicking the button opens the popup asynchronously.
    QTRY_VERIFY(box.view()->window()->isVisible());
    box.hidePopup();

    // A missing file removes the button held.
    QPointer<QRNBaseButton> old = button;
    box.setButtonImage(dir.filePath("missing.png"), true);
    QVERIFY(!old);
    QVERIFY(!box.dropDownButton());
}

void tst_DrawnComboBox::pressAndRelease()
{
    QTemporaryDir dir;
    QRNSDComboBox box;
    box.addItems({"a", "b"});
    box.resize(120, 30);
    // A background picture is loaded before the presses; the press checks below run with it in
    // place.
    QVERIFY(box.setBackgroundImage(writeStrip(dir, "bg.png", 30, 30)));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy clicked(&box, &QRNSDComboBox::emitClicked);
    QSignalSpy shown(&box, &QRNSDComboBox::emitShowPopup);

    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // A press on the box body reports state 2 and one click, then opens the popup. The release
    // that follows returns the state to 0 and does not emit emitShowPopup.
    QCOMPARE(box.btnState(), 2);
    QCOMPARE(clicked.count(), 1);
    QTRY_VERIFY(box.view()->window()->isVisible());
    box.hidePopup();
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(box.btnState(), 0);
    QCOMPARE(shown.count(), 0);

    // Editable with its own button: the press only reports the click.
    box.setButtonImage(writeStrip(dir, "arrow.png", 20, 20), true);
    box.setEditable(true);
    clicked.clear();
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(box.btnState(), 0);
    // The wait gives an asynchronous popup time to appear; it must still be hidden.
    QTest::qWait(20);
    QVERIFY(!box.view()->window()->isVisible());
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));

    // A hidden line edit: the release asks for the popup.
    box.lineEdit()->hide();
    // With the line edit hidden, the release emits emitShowPopup once.
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(shown.count(), 1);
}

void tst_DrawnComboBox::backgroundPainting()
{
    QTemporaryDir dir;
    QRNSDComboBox box;
    box.addItems({"Current", "Other"});
    box.resize(120, 30);

    // Without a picture the toolkit paints: no text of our own.
    {
        // Without a background picture no image is drawn.
        RecordingPaintDevice device(box.size());
        box.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        QVERIFY(device.callsOf(PaintCall::Image).isEmpty());
    }

    // A failed load returns false and must not touch the style sheet.
    QVERIFY(!box.setBackgroundImage(dir.filePath("missing.png")));
    QVERIFY(box.styleSheet().isEmpty());
    const QString bg = writeStrip(dir, "bg.png", 30, 30);
    QVERIFY(box.setBackgroundImage(bg));
    QVERIFY(box.styleSheet().contains("QComboBox {background-color:transparent;border:none}"));
    QVERIFY(box.styleSheet().contains("QComboBox QAbstractItemView{background-color:transparent;}"));
    // Each successful load appends the rules again, so after two loads the view rule appears
    // twice.
    QVERIFY(box.setBackgroundImage(bg));
    QCOMPARE(box.styleSheet().count("QComboBox QAbstractItemView"), 2);

    box.setButtonImage(writeStrip(dir, "arrow.png", 20, 20), true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The default placement puts the 20-wide button at 120 - 20 = 100.
    QCOMPARE(box.dropDownButton()->x(), 100);

    RecordingPaintDevice device(box.size());
    box.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    QVERIFY(!device.callsOf(PaintCall::Image).isEmpty());
    QString text;
    for (const PaintCall& c : device.callsOf(PaintCall::Text))
        text += c.text;
    // Only the current item's text is drawn on the box.
    QCOMPARE(text, QString("Current"));
    // The text keeps clear of the button right of the middle.
    QCOMPARE(box.drawTextMargins().right(), 20);
}

void tst_DrawnComboBox::editable()
{
    QRNSDComboBox box;
    // The colours are set before the box becomes editable; the line edit made afterwards must
    // still pick up the normal and disabled colours.
    box.setTextColor(QColor(10, 20, 30), QColor(1, 1, 1), QColor(2, 2, 2), QColor(90, 90, 90));
    box.setEditable(true);
    QLineEdit* edit = box.lineEdit();
    QVERIFY(edit);
    QVERIFY(!edit->hasFrame());
    QVERIFY(edit->styleSheet().startsWith("QLineEdit {background-color:transparent;border:none;"));
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), QColor(10, 20, 30));
    QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(90, 90, 90));
    QVERIFY(box.isEditable());

    // A new item refreshes the edit's colours.
    edit->setFrame(true);
    box.addItem("next");
    QVERIFY(!edit->hasFrame());
}

void tst_DrawnComboBox::wheelPolicies()
{
    QRNSDComboBox box;
    box.addItems({"a", "b", "c"});
    box.setCurrentIndex(1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    auto wheel = [&] {
        // A delta of -120 is one notch downward, which moves the index from 1 to 2 when the wheel
        // is allowed.
        QWheelEvent event(QPointF(5, 5), QPointF(box.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&box, &event);
        return event.isAccepted();
    };

    // A refused wheel is consumed: neither the box nor a view around it moves.
    box.setWheelEnablePolicy(QRNBaseRectImageDraw::WheelDisabled);
    // Under WheelDisabled the event comes back accepted but the current index is unchanged.
    QVERIFY(wheel());
    QCOMPARE(box.currentIndex(), 1);

    box.setWheelEnablePolicy(QRNBaseRectImageDraw::WheelOnFocus);
    box.clearFocus();
    QVERIFY(wheel());
    QCOMPARE(box.currentIndex(), 1);

    box.setWheelEnablePolicy(QRNBaseRectImageDraw::WheelDefault);
    // Only the index is checked here, not whether the event was accepted.
    wheel();
    QCOMPARE(box.currentIndex(), 2);
}

void tst_DrawnComboBox::model()
{
    QRNComboBoxModel model(2, 1);
    model.setData(model.index(0, 0), "text");
    model.setData(model.index(0, 0), QBrush(Qt::red), Qt::ForegroundRole);
    // The model answers ForegroundRole with black whatever brush was stored, and BackgroundRole
    // with white.
    QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QBrush>(), QBrush(QColor(0, 0, 0)));
    QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole).value<QBrush>(), QBrush(QColor(255, 255, 255)));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("text"));
    // An invalid index gives an invalid QVariant.
    QVERIFY(!model.data(QModelIndex(), Qt::ForegroundRole).isValid());
}

// QTEST_MAIN creates the application object that the widget tests need.
QTEST_MAIN(tst_DrawnComboBox)
#include "tst_DrawnComboBox.moc"
