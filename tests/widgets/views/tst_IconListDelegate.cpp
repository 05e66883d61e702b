// The icon grid's item delegates: painting order and geometry of each part of an item, the
// check box, and the embedded buttons with and without per-row attributes.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNListControlStyleDelegate.h"
#include "widgets/views/QRNStyleButton.h"

#include "widgets/controls/RecordingPaintDevice.h"
#include "widgets/views/ViewFixtures.h"

#include <QtTest>
#include <QToolTip>

#include <memory>

namespace {
// One colour for each cell of the state strip, in strip order normal, hover, pressed, disabled, so
// the colour read at a button's pixels tells which cell the delegate drew.
const QColor kNormal(0, 0, 200), kHover(0, 200, 0), kPressed(200, 0, 200), kDisabled(100, 100, 100);
// The colour the tests expect where the delegate paints the item but no button; the painted image
// starts black, so this colour also shows that the item was painted.
const QColor kItemBg(35, 35, 35);
// Row 0's item rectangle; each lower row sits a further 90 pixels down.
const QRect kItem(10, 20, 120, 90);

QImage solid(int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A state strip of four 2x pictures of 20 x 20 logical pixels.
QImage strip()
{
    // Cell i covers x from i*40 to i*40+39, so the pressed cell spans x 80 to 119.
    QImage image(160, 40, QImage::Format_ARGB32);
    QPainter p(&image);
    const QColor colours[] = {kNormal, kHover, kPressed, kDisabled};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 40, 0, 40, 40, colours[i]);
    return image;
}

// A decoration text and a mark image path for every row.
class IconModel : public TitleModel
{
public:
    using TitleModel::TitleModel;
    // Returned for the decoration role of every valid index; the tests set it to a picture file
    // path.
    QString decoration;
    // Returned for Qt::UserRole; the tests set it to the mark picture's path or leave it empty.
    QString mark;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && role == Qt::DecorationRole)
            return decoration;
        if (index.isValid() && role == Qt::UserRole)
            return mark;
        return TitleModel::data(index, role);
    }
};

// Three rows of one column; buttons A at (8, 6) and B at (40, 6), 20 x 20, in column 0.
struct Fixture
{
    // Keeps every chunk alive, including the ones apply swaps in, since rows and the model hold
    // only raw pointers.
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    // The model is given this vector's address and apply replaces entries in place, so the model
    // reads the replacement chunk; the vector keeps three entries for the fixture's life.
    std::vector<IBaseChunk*> rows;
    IconModel model;
    std::unique_ptr<QBaseIconListDelegate> delegate;
    QRNStyleButton a, b;
    QDelegateControl group{0};
    // Holds the picture files written by file(); QTemporaryDir removes them when the fixture is
    // destroyed.
    QTemporaryDir dir;

    explicit Fixture(bool control)
    {
        for (int i = 0; i < 3; ++i) {
            owned.emplace_back(new IBaseChunk);
            owned.back()->SetTitle("item");
            rows.push_back(owned.back().get());
        }
        model.setHeaderList({"name"});
        model.setDatas(&rows);
        // true selects the delegate that honours per-row button records; the "control" test rows
        // show where its behaviour differs, such as still drawing buttons when controls are
        // hidden.
        delegate.reset(control ? new QRNListControlStyleDelegate : new QBaseIconListDelegate);
        a.setButtonImage(strip(), QImage(), false);
        b.setButtonImage(strip(), QImage(), false);
        a.setPos(QPoint(8, 6));
        b.setPos(QPoint(40, 6));
        // Only A gets a tip of its own; B's tip in buttonToolTips comes from a row record.
        a.setToolTip("tip A");
        group.addButton(&a);
        group.addButton(&b);
        // Buttons are drawn on every row until the setup word "hovergroup" limits them to the
        // hover row.
        group.setHoverShow(false);
        delegate->addButtonWidget(&group);
        // Every row gets a record for both buttons, so attr finds one; "Xnone" swaps in a chunk
        // that lacks X's record.
        for (IBaseChunk* row : rows) {
            row->getChunkControl()->addControl(&a, QChunkControl::ButtonControl);
            row->getChunkControl()->addControl(&b, QChunkControl::ButtonControl);
        }
    }
    // Saves the image in the temporary directory and returns its path; the .png name picks the
    // format.
    QString file(const QString& name, const QImage& image)
    {
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    // White, yellow and green pictures for check states 0, 1 and 2; at 40 x 40 they are drawn as
    // 20 x 20 boxes.
    void setCheckImages()
    {
        delegate->setCheckboxImage(file("un.png", solid(40, 40, Qt::white)), file("part.png", solid(40, 40, Qt::yellow)),
                                   file("on.png", solid(40, 40, Qt::green)));
    }
    QChunkControl::ControlAttribute* attr(int row, QWidget* w)
    {
        return rows[row]->getChunkControl()->getControlAttribute(w);
    }
    // Sets up one row from words: coloff, hidectrl, rowoff, hovergroup, hover (the row is the
    // hover row; otherwise row 0 is), custom, Ashow0, moveA, pressA, Xnone (a row without a record
    // for button X), Xoff, Xhide, Xhover (the row's record of button X).
    void apply(const QString& setup, int row)
    {
        // Resets the hover row to 0 first, so the tested row (row 1 in the tests) is the hover row
        // only when "hover" is given.
        delegate->setHoverRow(0);
        for (const QString& s : setup.split(' ', Qt::SkipEmptyParts)) {
            // Words that start with 'A' act on button A and all other words on B; words that name
            // no button ignore it.
            QRNStyleButton* button = s.startsWith('A') ? &a : &b;
            if (s == "coloff")
                rows[row]->setColumnEnable(0, false);
            else if (s == "hidectrl")
                delegate->setHideCtrl(true);
            else if (s == "rowoff")
                rows[row]->setControlShow(false);
            else if (s == "hovergroup")
                group.setHoverShow(true);
            else if (s == "hover")
                delegate->setHoverRow(row);
            else if (s == "custom")
                group.setCustomDraw(true);
            else if (s == "Ashow0")
                a.setShow(false);
            else if (s == "moveA")
                send(QEvent::MouseMove, row, QPoint(10, 10));
            else if (s == "pressA") {
                // pressA puts the mouse point inside A at item offset (10, 10) and sets A to state
                // 2, which draws the pressed cell.
                delegate->setMousePoint(itemRect(row).topLeft() + QPoint(10, 10));
                a.setBtnState(2);
            } else if (s.endsWith("none")) {
                // The new chunk carries only the other button's record and no title, and it
                // replaces the row; the old chunk stays in owned.
                owned.emplace_back(new IBaseChunk);
                owned.back()->getChunkControl()->addControl(button == &a ? &b : &a, QChunkControl::ButtonControl);
                rows[row] = owned.back().get();
            } else if (s.endsWith("off"))
                attr(row, button)->bEnable = false;
            else if (s.endsWith("hide"))
                attr(row, button)->bHide = true;
            else if (s.endsWith("hover"))
                attr(row, button)->bHoverOnly = true;
        }
    }
    // Items laid out one below the other, each kItem's size.
    QRect itemRect(int row) const { return kItem.translated(0, row * kItem.height()); }
    // Enabled and optionally selected, covering the row's item rectangle.
    QStyleOptionViewItem option(int row, bool selected = false) const
    {
        QStyleOptionViewItem opt;
        opt.rect = itemRect(row);
        opt.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        return opt;
    }
    // Uses the same point as local, window and screen position and holds the left button even for
    // moves and releases; it returns editorEvent's result, which the tests read as handled.
    bool send(QEvent::Type type, int row, const QPoint& inItem)
    {
        const QPoint pos = itemRect(row).topLeft() + inItem;
        QMouseEvent event(type, pos, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return delegate->editorEvent(&event, &model, option(row), model.index(row, 0));
    }
    // The 200 x 400 black image fits rows 0 to 3 (row 3 ends at y 379); pixels the delegate leaves
    // unpainted stay black.
    QImage paintItem(int row, bool selected = false)
    {
        QImage image(200, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        delegate->paint(&painter, option(row, selected), model.index(row, 0));
        return image;
    }
};

QVector<PaintCall> imagesOfColour(const QVector<PaintCall>& calls, const QColor& colour)
{
    QVector<PaintCall> out;
    for (const PaintCall& c : calls)
        if (c.kind == PaintCall::Image && !c.image.isNull() && c.image.pixelColor(0, 0) == colour)
            out.append(c);
    return out;
}

// Joins the text of every text call, so text drawn in several calls still compares as one string.
QString textOf(const QVector<PaintCall>& calls)
{
    QString text;
    for (const PaintCall& c : calls)
        if (c.kind == PaintCall::Text)
            text += c.text;
    return text;
}
}

class tst_IconListDelegate : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy needs QModelIndex registered as a meta type to record signal arguments of that
    // type.
    void initTestCase() { qRegisterMetaType<QModelIndex>(); }
    void paintOrder();
    void checkBoxGeometry_data();
    void checkBoxGeometry();
    void checkBoxClicks_data();
    void checkBoxClicks();
    void textColourAndElision_data();
    void textColourAndElision();
    void textShadow_data();
    void textShadow();
    void markImage();
    void buttonDrawing_data();
    void buttonDrawing();
    void buttonEvents_data();
    void buttonEvents();
    void pressAndReleaseOnOtherItems();
    void buttonToolTips();
};

// Paints row 0 once into a recording device, finds each part of the item by its colour or kind,
// and checks their order and placement.
void tst_IconListDelegate::paintOrder()
{
    Fixture f(false);
    f.setCheckImages();
    // A 60 x 40 cyan picture; its colour identifies its draw call below.
    f.model.decoration = f.file("picture.png", solid(60, 40, Qt::cyan));
    f.model.mark = f.file("mark.png", solid(40, 40, Qt::magenta));
    // Leaves 120 - 8 = 112 pixels of width and 90 - 34 = 56 of height for the picture, with its
    // top at 20 + 4 = 24.
    f.delegate->setImageMargins(4, 4, 4, 30);
    f.delegate->setTextShadowRect(QRect(0, 60, 120, 30));
    // State 2 selects the green picture, which marks the check box call.
    f.rows[0]->SetCheck(2);
    QSignalSpy painted(f.delegate.get(), &QBaseIconListDelegate::emitPaintIndex);

    RecordingPaintDevice device(QSize(200, 200));
    {
        QPainter painter(&device);
        f.delegate->paint(&painter, f.option(0), f.model.index(0, 0));
    }
    // One paint emits emitPaintIndex once, carrying the painted index.
    QCOMPARE(painted.count(), 1);
    QCOMPARE(painted.first().first().value<QModelIndex>(), f.model.index(0, 0));

    const QVector<PaintCall>& calls = device.calls();
    // The toolkit paints first (its own panel and text); everything after is the delegate's.
    auto indexOf = [&](auto pred, int from = 0) {
        for (int i = from; i < calls.size(); ++i)
            if (pred(calls[i]))
                return i;
        return -1;
    };
    const QColor cyan(Qt::cyan), magenta(Qt::magenta), green(Qt::green);
    // The first fill of exactly the item rectangle in (240, 240, 240); the shadow search starts
    // from it.
    const int background = indexOf([](const PaintCall& c) {
        return c.kind == PaintCall::Rects && c.brush.color() == QColor(240, 240, 240) && c.target == QRectF(kItem);
    });
    const int picture = indexOf([&](const PaintCall& c) { return c.kind == PaintCall::Image && c.image.pixelColor(0, 0) == cyan; });
    const int mark = indexOf([&](const PaintCall& c) { return c.kind == PaintCall::Image && c.image.pixelColor(0, 0) == magenta; });
    // The first call with a gradient brush, searching from the background call onwards.
    const int shadow = indexOf([](const PaintCall& c) { return c.brush.gradient() != nullptr; }, background);
    int text = -1;
    for (int i = 0; i < calls.size(); ++i)
        if (calls[i].kind == PaintCall::Text)
            text = i; // the toolkit's own text comes first; ours is the last
    const int box = indexOf([&](const PaintCall& c) { return c.kind == PaintCall::Image && c.image.pixelColor(0, 0) == green; });
    // Expected order: background, picture, mark, shadow, the delegate's text, check box.
    QVERIFY(background >= 0);
    QVERIFY(background < picture);
    QVERIFY(picture < mark);
    QVERIFY(mark < shadow);
    QVERIFY(shadow < text);
    QVERIFY(text < box);

    // The picture fits the item less the image margins (112 x 56 → 84 x 56, centred).
    QCOMPARE(calls[picture].target, QRectF(14 + 14, 24, 84, 56));
    // The mark is scaled into the whole item.
    QCOMPARE(calls[mark].target, QRectF(kItem));
    // Default box place: x is 10 + 5, and y is centred at 20 + (90 - 20) / 2 = 55.
    QCOMPARE(calls[box].target, QRectF(15, 55, 20, 20));
}

void tst_IconListDelegate::checkBoxGeometry_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QRect>("box");

    // Item (10, 20) 120 x 90; 20 x 20 box.
    QTest::newRow("default: 5 from the left, centred") << QPoint(5, -1) << 0 << QColor(Qt::white) << QRect(15, 55, 20, 20);
    // A y of -1 centres the box vertically, as in the default row, and an x of -1 gives the same 5
    // from the left.
    QTest::newRow("x -1 means 5") << QPoint(-1, -1) << 1 << QColor(Qt::yellow) << QRect(15, 55, 20, 20);
    // Placed at an offset from the item's top-left: (10 + 12, 20 + 4) = (22, 24).
    QTest::newRow("placed") << QPoint(12, 4) << 2 << QColor(Qt::green) << QRect(22, 24, 20, 20);
    QTest::newRow("left edge") << QPoint(0, -1) << 2 << QColor(Qt::green) << QRect(10, 55, 20, 20);
}

// Draws the box twice: without pictures nothing is drawn; with pictures exactly one image call
// shows the picture for the state, taken whole at 40 x 40 and drawn at 20 x 20.
void tst_IconListDelegate::checkBoxGeometry()
{
    QFETCH(QPoint, pos);
    QFETCH(int, state);
    QFETCH(QColor, colour);
    QFETCH(QRect, box);

    Fixture f(false);
    RecordingPaintDevice none;
    {
        QPainter painter(&none);
        f.delegate->DrawCheckbox(&painter, f.option(0), f.model.index(0, 0));
    }
    QVERIFY(none.calls().isEmpty()); // no pictures, no box

    f.setCheckImages();
    f.delegate->setCheckboxPos(pos);
    f.rows[0]->SetCheck(state);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        f.delegate->DrawCheckbox(&painter, f.option(0), f.model.index(0, 0));
    }
    QCOMPARE(device.calls().size(), 1);
    const PaintCall& call = device.calls().first();
    QCOMPARE(call.image.pixelColor(0, 0), colour);
    QCOMPARE(call.target, QRectF(box));
    QCOMPARE(call.source, QRectF(0, 0, 40, 40));
}

void tst_IconListDelegate::checkBoxClicks_data()
{
    QTest::addColumn<bool>("images");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("rowCheckEnabled");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("pos"); // in the item; the box is at (5, 35) 20 x 20
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("emitted"); // -1: no signal

    const int press = QEvent::MouseButtonPress;
    // The box pixels span x 5-24 and y 35-54 in the item; a press sends the next state, where 0
    // and 1 give 2 and 2 gives 0.
    QTest::newRow("unchecked: top-left corner") << true << 0 << true << true << press << QPoint(5, 35) << 0 << 2;
    QTest::newRow("partially: bottom-right corner") << true << 0 << true << true << press << QPoint(24, 54) << 1 << 2;
    QTest::newRow("checked becomes unchecked") << true << 0 << true << true << press << QPoint(10, 40) << 2 << 0;
    QTest::newRow("just right of the box") << true << 0 << true << true << press << QPoint(25, 40) << 0 << -1;
    // A hit margin of 1 widens the hit area by one pixel, which takes in x 25.
    QTest::newRow("hit margin reaches it") << true << 1 << true << true << press << QPoint(25, 40) << 0 << 2;
    // Only presses toggle; a release inside the box is not handled.
    QTest::newRow("release in the box") << true << 0 << true << true << int(QEvent::MouseButtonRelease)
                                        << QPoint(10, 40) << 0 << -1;
    QTest::newRow("row may not be checked") << true << 0 << false << true << press << QPoint(10, 40) << 0 << -1;
    QTest::newRow("check box disabled") << true << 0 << true << false << press << QPoint(10, 40) << 0 << -1;
    // Without pictures the box is empty at (5, 45); only hit margins make it clickable.
    QTest::newRow("no pictures") << false << 0 << true << true << press << QPoint(5, 45) << 0 << -1;
    // Going by these rows, a margin of 2 around the empty box takes in (5, 45) but not (7, 45).
    QTest::newRow("no pictures, margins 2") << false << 2 << true << true << press << QPoint(5, 45) << 0 << 2;
    QTest::newRow("no pictures, margins 2, outside") << false << 2 << true << true << press << QPoint(7, 45) << 0 << -1;
}

void tst_IconListDelegate::checkBoxClicks()
{
    QFETCH(bool, images);
    QFETCH(int, margin);
    QFETCH(bool, rowCheckEnabled);
    QFETCH(bool, boxEnabled);
    QFETCH(int, type);
    QFETCH(QPoint, pos);
    QFETCH(int, state);
    QFETCH(int, emitted);

    Fixture f(false);
    f.delegate->removeColumnWidget(0);
    if (images)
        f.setCheckImages();
    f.delegate->setCheckboxOffest(margin);
    f.delegate->setCheckboxEnable(boxEnabled);
    f.rows[1]->SetCheck(state);
    f.rows[1]->setCheckEnable(rowCheckEnabled);
    QSignalSpy spy(f.delegate.get(), &QBaseIconListDelegate::emitCheckStateChange);
    // A press or release on row 1 at an offset inside its item.
    const bool handled = f.send(QEvent::Type(type), 1, pos);
    // An event is handled exactly when a state-change signal is expected.
    QCOMPARE(handled, emitted >= 0);
    QCOMPARE(spy.count(), emitted >= 0 ? 1 : 0);
    // The signal carries the row's index and the proposed new state.
    if (emitted >= 0) {
        QCOMPARE(spy.first().at(0).value<QModelIndex>(), f.model.index(1, 0));
        QCOMPARE(spy.first().at(1).toInt(), emitted);
    }
    QCOMPARE(f.rows[1]->GetCheck(), state); // the owner sets the state
}

void tst_IconListDelegate::textColourAndElision_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QColor>("pen");

    // Plain pen colour; a selected row takes the colour set by setSelectTextColor, and a deleted
    // row's colour wins even when the row is selected.
    QTest::newRow("plain") << false << false << QColor(205, 196, 180);
    QTest::newRow("selected") << true << false << QColor(1, 2, 3);
    QTest::newRow("selected and deleted") << true << true << QColor(255, 140, 71);
    QTest::newRow("deleted") << false << true << QColor(255, 140, 71);
}

void tst_IconListDelegate::textColourAndElision()
{
    QFETCH(bool, selected);
    QFETCH(bool, deleted);
    QFETCH(QColor, pen);

    Fixture f(false);
    f.delegate->setSelectTextColor(QColor(1, 2, 3));
    QCOMPARE(f.delegate->getSelectedTextColor(), QColor(1, 2, 3));
    const QString title = "a rather long item title that cannot fit";
    f.rows[0]->SetTitle(title.toStdString());
    f.rows[0]->setIsDeleted(deleted);
    QFont font;
    font.setPixelSize(14);
    f.delegate->setFont(font);
    const QFontMetrics metrics(font);

    // The third left margin, 65536 + 20, is expected back as 20, since the stored left margin
    // keeps only the 16 bits that a qint16 cast keeps.
    for (const QMargins& m : {QMargins(1, 1, 1, 1), QMargins(30, 2, 10, 2), QMargins(65536 + 20, 0, 0, 0)}) {
        f.delegate->setDrawTextMargins(m);
        const QMargins kept(qint16(m.left()), m.top(), m.right(), m.bottom());
        QCOMPARE(f.delegate->drawTextMargins(), kept);
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            f.delegate->drawItemText(&painter, f.option(0, selected), f.model.index(0, 0));
        }
        // For example, margins (30, 2, 10, 2) leave 120 - 30 - 10 = 80 pixels, and the title must
        // come back elided on the right to that width in the delegate's font.
        const int width = kItem.width() - kept.left() - kept.right();
        QCOMPARE(textOf(device.calls()), metrics.elidedText(title, Qt::ElideRight, width));
        // The first text call's pen must carry the colour this data row expects.
        QCOMPARE(device.callsOf(PaintCall::Text).first().pen.color(), pen);
    }

    // No text, nothing drawn.
    f.rows[0]->SetTitle("");
    // With an empty title the delegate makes no paint calls at all.
    RecordingPaintDevice empty;
    {
        QPainter painter(&empty);
        f.delegate->drawItemText(&painter, f.option(0, selected), f.model.index(0, 0));
    }
    QVERIFY(empty.calls().isEmpty());
}

void tst_IconListDelegate::textShadow_data()
{
    QTest::addColumn<QRect>("shadow");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("stop");

    // Item at (10, 20): a shadow (0, 60) 120 x 30 lies at (10, 80)-(129, 109).
    QTest::newRow("vertical") << QRect(0, 60, 120, 30) << true << QPointF(70, 80) << QPointF(70, 109);
    // Vertical runs top to bottom at the centre x 10 + 120 / 2 = 70; horizontal runs left to right
    // at the middle y 80 + 30 / 2 = 95; the end points are the last pixels, 109 and 129.
    QTest::newRow("horizontal") << QRect(0, 60, 120, 30) << false << QPointF(10, 95) << QPointF(129, 95);
    // At (14, 20) and 25 wide, the centre is 14 + 25 / 2 = 26 in integer division, and y runs from
    // 20 to 29.
    QTest::newRow("odd width halves down") << QRect(4, 0, 25, 10) << true << QPointF(14 + 12, 20) << QPointF(26, 29);
    // A zero width draws nothing, so the empty points are never compared.
    QTest::newRow("no width, no shadow") << QRect(0, 60, 0, 30) << true << QPointF() << QPointF();
}

void tst_IconListDelegate::textShadow()
{
    QFETCH(QRect, shadow);
    QFETCH(bool, vertical);
    QFETCH(QPointF, start);
    QFETCH(QPointF, stop);

    Fixture f(false);
    f.delegate->setTextShadowRect(shadow);
    const QColor from(10, 20, 30, 0), to(10, 20, 30, 200);
    f.delegate->setShadowGradualColor(from, to, vertical);
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        f.delegate->DrawTextShadow(&painter, f.option(0), f.model.index(0, 0));
    }
    if (shadow.width() <= 0) {
        QVERIFY(device.calls().isEmpty());
        return;
    }
    QCOMPARE(device.calls().size(), 1);
    const PaintCall& call = device.calls().first();
    // The shadow is one fill with no outline, over the shadow rectangle moved by the item's
    // top-left.
    QCOMPARE(call.pen.style(), Qt::NoPen);
    QCOMPARE(call.target, QRectF(shadow.translated(kItem.topLeft())));
    const auto* gradient = static_cast<const QLinearGradient*>(call.brush.gradient());
    QVERIFY(gradient);
    QCOMPARE(gradient->type(), QGradient::LinearGradient);
    QCOMPARE(gradient->start(), start);
    QCOMPARE(gradient->finalStop(), stop);
    // The gradient runs from the transparent colour at 0 to the colour with alpha 200 at 1.
    QCOMPARE(gradient->stops().first(), QGradientStop(0, from));
    QCOMPARE(gradient->stops().last(), QGradientStop(1, to));
}

void tst_IconListDelegate::markImage()
{
    Fixture f(false);
    const QColor magenta(Qt::magenta);
    // Each case gives a name, the picture saved under it and the size expected after scaling into
    // the 120 x 90 item: 240 x 90 halves to 120 x 45, limited by width, and 40 x 40 grows to 90 x
    // 90, limited by height; an empty size means nothing is drawn.
    for (const auto& [name, image, drawn] :
         {std::make_tuple(QString("wide.png"), solid(240, 90, magenta), QSize(120, 45)),
          std::make_tuple(QString("square.png"), solid(40, 40, magenta), QSize(90, 90)),
          std::make_tuple(QString(), QImage(), QSize()), std::make_tuple(QString("missing.png"), QImage(), QSize())}) {
        // An empty name leaves the mark empty; "missing.png" yields a path in the directory that
        // was never written; the other cases save their picture.
        f.model.mark = name.isEmpty() ? QString() : (image.isNull() ? f.dir.filePath(name) : f.file(name, image));
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            f.delegate->drawMarkImage(&painter, f.option(0), f.model.index(0, 0));
        }
        if (drawn.isEmpty()) {
            QVERIFY2(device.calls().isEmpty(), qPrintable(name));
            continue;
        }
        // Scaled within the item keeping its shape, then drawn over the whole item.
        QCOMPARE(device.calls().size(), 1);
        const PaintCall& call = device.calls().first();
        // The call's image is already scaled and is taken whole as the source.
        QCOMPARE(call.image.size(), drawn);
        QCOMPARE(call.source, QRectF(QPointF(0, 0), QSizeF(drawn)));
        QCOMPARE(call.target, QRectF(kItem));
    }
}

void tst_IconListDelegate::buttonDrawing_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QColor>("atA");
    QTest::addColumn<QColor>("atB");

    // Where a button should not be drawn, the item background shows instead.
    const QColor none = kItemBg;
    QTest::newRow("base: normal") << false << "" << kNormal << kNormal;
    QTest::newRow("base: hover A") << false << "moveA" << kHover << kNormal;
    QTest::newRow("base: pressed A") << false << "pressA" << kPressed << kNormal;
    // Disabling the column draws both buttons disabled, overriding A's press.
    QTest::newRow("base: column disabled") << false << "coloff pressA" << kDisabled << kDisabled;
    // The base delegate draws no controls after hidectrl; the control delegate still draws them.
    QTest::newRow("base: hidden controls") << false << "hidectrl" << none << none;
    QTest::newRow("base: row shows no controls") << false << "rowoff" << none << none;
    QTest::newRow("base: hidden button") << false << "Ashow0" << none << kNormal;
    // With hover-only set on the group, buttons show only on the hover row.
    QTest::newRow("base: hover-only group, other row") << false << "hovergroup" << none << none;
    QTest::newRow("base: hover-only group, hover row") << false << "hovergroup hover" << kNormal << kNormal;
    QTest::newRow("base: custom drawn") << false << "custom" << none << none;
    QTest::newRow("control: normal") << true << "" << kNormal << kNormal;
    QTest::newRow("control: hidden controls still drawn") << true << "hidectrl" << kNormal << kNormal;
    // Row records act on one button each: Aoff disables only A, even while A is pressed.
    QTest::newRow("control: row disables A") << true << "Aoff pressA" << kDisabled << kNormal;
    QTest::newRow("control: row hides B") << true << "Bhide" << kNormal << none;
    QTest::newRow("control: hover-only A, other row") << true << "Ahover" << none << kNormal;
    QTest::newRow("control: hover-only A, hover row") << true << "Ahover hover" << kNormal << kNormal;
    // The control delegate skips any button the row has no record for.
    QTest::newRow("control: no record for B") << true << "Bnone" << kNormal << none;
}

void tst_IconListDelegate::buttonDrawing()
{
    QFETCH(bool, control);
    QFETCH(QString, setup);
    QFETCH(QColor, atA);
    QFETCH(QColor, atB);

    Fixture f(control);
    const int row = 1;
    f.apply(setup, row);
    // Paints row 1, whose item starts at (10, 110).
    const QImage image = f.paintItem(row);
    const QPoint topLeft = f.itemRect(row).topLeft();
    // A covers (8, 6)-(27, 25) and B (40, 6)-(59, 25) of the item.
    for (const QPoint& p : {QPoint(8, 6), QPoint(27, 25), QPoint(17, 15)})
        QCOMPARE(image.pixelColor(topLeft + p), atA);
    for (const QPoint& p : {QPoint(40, 6), QPoint(59, 25)})
        QCOMPARE(image.pixelColor(topLeft + p), atB);
    // The pixels just left and right of A's edges must stay background, which pins A's width at
    // 20.
    QCOMPARE(image.pixelColor(topLeft + QPoint(7, 6)), kItemBg);
    QCOMPARE(image.pixelColor(topLeft + QPoint(28, 6)), kItemBg);
}

void tst_IconListDelegate::buttonEvents_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("clicked"); // "A", "B" or "" when nothing is clicked

    // B's bottom-right pixel (59, 25) still counts as inside B.
    QTest::newRow("base: A") << false << "" << QPoint(8, 6) << true << "A";
    QTest::newRow("base: B") << false << "" << QPoint(59, 25) << true << "B";
    // (30, 10) lies between A's right edge at 27 and B's left edge at 40.
    QTest::newRow("base: between the buttons") << false << "" << QPoint(30, 10) << false << "";
    // A disabled column still takes the press, but nothing is clicked.
    QTest::newRow("base: column disabled") << false << "coloff" << QPoint(10, 10) << true << "";
    QTest::newRow("base: hidden button") << false << "Ashow0" << QPoint(10, 10) << false << "";
    QTest::newRow("base: hidden controls") << false << "hidectrl" << QPoint(10, 10) << false << "";
    QTest::newRow("base: row shows no controls") << false << "rowoff" << QPoint(10, 10) << false << "";
    // The base delegate still clicks A on a row that has no record for A.
    QTest::newRow("base: no record needed") << false << "Anone" << QPoint(10, 10) << true << "A";
    QTest::newRow("control: A") << true << "" << QPoint(10, 10) << true << "A";
    QTest::newRow("control: row disables A") << true << "Aoff" << QPoint(10, 10) << true << "";
    QTest::newRow("control: column disabled") << true << "coloff" << QPoint(45, 10) << true << "";
    QTest::newRow("control: row hides A") << true << "Ahide" << QPoint(10, 10) << false << "";
    QTest::newRow("control: hover-only A, other row") << true << "Ahover" << QPoint(10, 10) << false << "";
    QTest::newRow("control: hover-only A, hover row") << true << "Ahover hover" << QPoint(10, 10) << true << "A";
    // The control delegate does not handle a press on a button the row has no record for.
    QTest::newRow("control: no record for A") << true << "Anone" << QPoint(10, 10) << false << "";
    QTest::newRow("control: hidden controls") << true << "hidectrl" << QPoint(10, 10) << false << "";
}

void tst_IconListDelegate::buttonEvents()
{
    QFETCH(bool, control);
    QFETCH(QString, setup);
    QFETCH(QPoint, pos);
    QFETCH(bool, handled);
    QFETCH(QString, clicked);

    Fixture f(control);
    const int row = 1;
    f.apply(setup, row);

    QSignalSpy clickA(&f.a, &QRNStyleButton::emitClickIndex);
    QSignalSpy clickB(&f.b, &QRNStyleButton::emitClickIndex);
    QSignalSpy delegateClick(f.delegate.get(), &QBaseIconListDelegate::clickWidgt);

    // Press, release, then a move off the buttons; each is handled only when the press landed on a
    // button.
    QCOMPARE(f.send(QEvent::MouseButtonPress, row, pos), handled);
    QCOMPARE(f.delegate->mouseInCtrlRect(), handled);
    if (handled) {
        // The mouse state is 2 after the press, 1 after the release and 0 after moving off.
        QCOMPARE(f.delegate->getMouseState(), 2);
        QCOMPARE(f.delegate->getIndexPress(), f.model.index(row, 0));
        // An x below 30 means A was pressed, otherwise B.
        QCOMPARE((pos.x() < 30 ? f.a : f.b).getBtnState(), 2);
    }
    QCOMPARE(f.send(QEvent::MouseButtonRelease, row, pos), handled);
    QCOMPARE(clickA.count(), clicked == "A" ? 1 : 0);
    QCOMPARE(clickB.count(), clicked == "B" ? 1 : 0);
    // The delegate repeats each button click along with the row's index.
    QCOMPARE(delegateClick.count(), clicked.isEmpty() ? 0 : 1);
    if (!clicked.isEmpty())
        QCOMPARE(delegateClick.first().first().value<QModelIndex>(), f.model.index(row, 0));
    if (handled)
        QCOMPARE(f.delegate->getMouseState(), 1);

    // Moving off the buttons resets the states, and is handled once.
    QCOMPARE(f.send(QEvent::MouseMove, row, QPoint(100, 80)), handled);
    QCOMPARE(f.delegate->getMouseState(), 0);
    QCOMPARE(f.a.getBtnState(), 0);
    QCOMPARE(f.b.getBtnState(), 0);
    QVERIFY(!f.delegate->mouseInCtrlRect());
    // A second move, with nothing left to reset, is not handled.
    QVERIFY(!f.send(QEvent::MouseMove, row, QPoint(100, 80)));
}

void tst_IconListDelegate::pressAndReleaseOnOtherItems()
{
    for (bool control : {false, true}) {
        Fixture f(control);
        QSignalSpy clicks(f.delegate.get(), &QBaseIconListDelegate::clickWidgt);
        // Press on row 0's A and release on row 1's A: both are handled, but nothing is clicked.
        QVERIFY(f.send(QEvent::MouseButtonPress, 0, QPoint(10, 10)));
        QVERIFY(f.send(QEvent::MouseButtonRelease, 1, QPoint(10, 10)));
        QCOMPARE(clicks.count(), 0);
        // Back on the item pressed, a release clicks.
        QVERIFY(f.send(QEvent::MouseButtonRelease, 0, QPoint(10, 10)));
        // Row 0 kept the press, so the later release back on it clicks once.
        QCOMPARE(clicks.count(), 1);
        // An item without buttons forgets the press.
        f.delegate->removeColumnWidget(0);
        // With the group removed, a press on row 2 is not handled and clears the remembered index.
        QVERIFY(!f.send(QEvent::MouseButtonPress, 2, QPoint(10, 10)));
        QCOMPARE(f.delegate->getIndexPress(), QModelIndex());
    }
}

void tst_IconListDelegate::buttonToolTips()
{
    for (bool control : {false, true}) {
        Fixture f(control);
        QToolTip::hideText();
        // B gets a tip only through row 0's record; A keeps its own tip from the fixture.
        f.attr(0, &f.b)->strToolTip = "row tip";
        // Moving over A at (10, 10) sets A to state 1 and the delegate's mouse state to 1.
        f.send(QEvent::MouseMove, 0, QPoint(10, 10));
        QCOMPARE(f.a.getBtnState(), 1);
        QCOMPARE(f.delegate->getMouseState(), 1);
        if (!control) {
            // Only the row-attribute delegate shows tips.
            QTest::qWait(50);
            QVERIFY(!QToolTip::isVisible());
            continue;
        }
        // QTRY_COMPARE polls until A's own tip shows; moving to (45, 10) over B then shows the
        // row's tip.
        QTRY_COMPARE(QToolTip::text(), QString("tip A"));
        f.send(QEvent::MouseMove, 0, QPoint(45, 10));
        QTRY_COMPARE(QToolTip::text(), QString("row tip"));
        QToolTip::hideText();
    }
}

// QTEST_MAIN creates a full application, which QToolTip needs.
QTEST_MAIN(tst_IconListDelegate)
#include "tst_IconListDelegate.moc"
