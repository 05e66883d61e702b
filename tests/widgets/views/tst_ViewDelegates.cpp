// Row delegates and per-row controls: cell buttons, badges, check boxes and row painting.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNControlStyleDelegate.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNStyleProgress.h"

#include "widgets/views/ViewFixtures.h"

#include <QtTest>
#include <QToolTip>

#include <memory>

namespace {
// Distinct colours for the four strip states, so one sampled pixel tells which state was drawn;
// kRowBg is the cell background the painting tests expect where nothing else is drawn, and kBadge
// is the fill they expect for a count badge.
const QColor kNormal(0, 0, 200), kHover(0, 200, 0), kPressed(200, 0, 200), kDisabled(100, 100, 100);
const QColor kRowBg(35, 35, 35), kBadge(255, 0, 0);
// Every cell is 100 x 27, so a cell's view rectangle is (column * 100, row * 27, 100, 27);
// option(), send() and the pixel checks all rely on this grid.
constexpr int kCellW = 100, kCellH = 27;

// A state strip of four 2x pictures side by side.
QImage strip(const QColor& normal = kNormal)
{
    // Four 40 x 40 tiles in the order normal, hover, pressed, disabled; the buttons built from
    // this 160 x 40 strip are expected to come out 20 x 20.
    QImage image(160, 40, QImage::Format_ARGB32);
    QPainter p(&image);
    const QColor colours[] = {normal, kHover, kPressed, kDisabled};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 40, 0, 40, 40, colours[i]);
    return image;
}

// One flat colour, used for the three check box pictures so a sampled pixel names the check state.
QImage solid(int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Three rows, columns check / name / buttons; buttons A and B (20 x 20) in column 2.
struct Fixture
{
    // owned frees the chunks; rows holds plain pointers to them and is handed to the model by
    // address, so replacing rows[i] changes what the model and delegate see for that row.
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    std::vector<IBaseChunk*> rows;
    TitleModel model;
    // Holds either the base delegate or the control delegate, chosen by the constructor's flag.
    std::unique_ptr<QRNBaseStyleDelegate> delegate;
    QRNStyleButton a, b;
    // The button group sits in column 2, the "ops" column.
    QDelegateControl group{2};
    // Lives as long as the fixture, so the check image files stay on disk while the delegate uses
    // them.
    QTemporaryDir dir;

    // With control true the control delegate is used and both buttons are registered in every
    // row's chunk control, which gives each row its own attribute record; columns trims the header
    // list.
    explicit Fixture(bool control, int columns = 3)
    {
        for (int i = 0; i < 3; ++i) {
            owned.emplace_back(new IBaseChunk);
            owned.back()->SetTitle("IIII");
            rows.push_back(owned.back().get());
        }
        QStringList headers{"", "name", "ops"};
        // mid(0, columns) keeps the first columns headers, so 2 drops "ops" and 1 leaves only the
        // check column.
        model.setHeaderList(headers.mid(0, columns));
        // The check column is set on the model and on the delegate alike, since each is configured
        // separately.
        model.setCheckInColumn(0);
        model.setDatas(&rows);
        delegate.reset(control ? new QRNControlStyleDelegate : new QRNBaseStyleDelegate);
        delegate->setCheckInColumn(0);
        // No selected strip and false as the last argument; both buttons end up 20 x 20 from the
        // 160 x 40 strip.
        a.setButtonImage(strip(), QImage(), false);
        b.setButtonImage(strip(), QImage(), false);
        // Only A gets a tooltip, so moveShowsToolTip expects "tip A" over A and nothing of B's own
        // in base mode.
        a.setToolTip("tip A");
        group.addButton(&a);
        group.addButton(&b);
        // With spacing 4 the group is 20 + 4 + 20 = 44 wide; centred in 100 it starts at (100 -
        // 44) / 2 = 28, so A covers x 28..47 and B covers 52..71 within the cell.
        group.setDrawSpacing(4);
        // Hover-only showing is off so the buttons are laid out in every row, not only the hover
        // row.
        group.setHoverShow(false);
        delegate->addButtonWidget(&group);
        if (control) {
            for (IBaseChunk* row : rows) {
                row->getChunkControl()->addControl(&a, QChunkControl::ButtonControl);
                row->getChunkControl()->addControl(&b, QChunkControl::ButtonControl);
            }
        }
    }
    // Three 40 x 40 pictures for unchecked, partial and checked; the delegate is expected to
    // report a check box width of 20 from them.
    void setCheckImages()
    {
        QVERIFY(dir.isValid());
        solid(40, 40, Qt::white).save(dir.filePath("un.png"));
        solid(40, 40, Qt::yellow).save(dir.filePath("part.png"));
        solid(40, 40, Qt::green).save(dir.filePath("on.png"));
        delegate->setCheckboxImage(dir.filePath("un.png"), dir.filePath("part.png"), dir.filePath("on.png"));
    }
    // The row's attribute record for widget w, as registered in the constructor; tests change its
    // fields to alter that single row.
    QChunkControl::ControlAttribute* attr(int row, QWidget* w) { return rows[row]->getChunkControl()->getControlAttribute(w); }
    // Builds the option a table view would pass for a cell, with the rect taken from the 100 x 27
    // grid; for example row 1, column 2 gives (200, 27, 100, 27).
    QStyleOptionViewItem option(int row, int column, bool selected = false) const
    {
        QStyleOptionViewItem opt;
        opt.rect = QRect(column * kCellW, row * kCellH, kCellW, kCellH);
        opt.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        opt.font = model.textFont();
        opt.showDecorationSelected = true; // as a table view hands it
        return opt;
    }
    // Turns a cell-relative point into view coordinates, e.g. row 1, column 2, (30, 13) gives
    // (230, 40), and returns whatever editorEvent returns for it.
    bool send(QEvent::Type type, int row, int column, int x, int y)
    {
        const QPoint pos(column * kCellW + x, row * kCellH + y);
        QMouseEvent event(type, pos, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return delegate->editorEvent(&event, &model, option(row, column), model.index(row, column));
    }
    // The image is three rows tall and uses view coordinates, so row 1 is painted at y 27..53;
    // every model column of the row is painted with its own option, and width can be narrowed when
    // the model has fewer columns.
    QImage paintRow(int row, bool selected = false, int width = 3 * kCellW)
    {
        QImage image(width, kCellH * 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        for (int c = 0; c < model.columnCount(); ++c)
            delegate->paint(&painter, option(row, c, selected), model.index(row, c));
        return image;
    }
};
}

class tst_ViewDelegates : public QObject
{
    Q_OBJECT
private slots:
    // Registering QModelIndex lets QSignalSpy record signals carrying an index and lets
    // value<QModelIndex>() read them back.
    void initTestCase() { qRegisterMetaType<QModelIndex>(); }
    void buttonStrip_data();
    void buttonStrip();
    void buttonImageFiles();
    void badge_data();
    void badge();
    void groupWidths();
    void checkBoxEvents_data();
    void checkBoxEvents();
    void buttonEvents_data();
    void buttonEvents();
    void moveShowsToolTip();
    void buttonDrawing_data();
    void buttonDrawing();
    void progressInCell();
    void checkColumnPainting();
    void rowPainting_data();
    void rowPainting();
    void roundedEnds_data();
    void roundedEnds();
};

// Each row pairs style flags with the tile expected; without State_Enabled the disabled tile is
// expected, except that State_MouseOver still selects the hover tile even when Sunken is set and
// Enabled is not.
void tst_ViewDelegates::buttonStrip_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("normal") << int(QStyle::State_Enabled) << kNormal;
    QTest::newRow("hover") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << kHover;
    QTest::newRow("pressed") << int(QStyle::State_Enabled | QStyle::State_Sunken) << kPressed;
    QTest::newRow("hover wins over pressed") << int(QStyle::State_Sunken | QStyle::State_MouseOver) << kHover;
    QTest::newRow("disabled") << int(QStyle::State_None) << kDisabled;
}

// The button is drawn through its style into a 20 x 20 image, and both corners plus the centre
// must show the chosen tile's colour, so the tile has to fill the whole rect.
void tst_ViewDelegates::buttonStrip()
{
    QFETCH(int, state);
    QFETCH(QColor, expected);
    QRNStyleButton button;
    QVERIFY(button.setButtonImage(strip(), QImage(), false));
    // 160 x 40 strip: four tiles of 40 x 40, drawn at half size, gives 20 x 20.
    QCOMPARE(button.size(), QSize(20, 20));
    // false picks the normal strip rather than the selected-row strip.
    button.SetBgSelected(false);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionButton opt;
    opt.rect = QRect(0, 0, 20, 20);
    opt.state = QStyle::State(state);
    button.style()->drawControl(QStyle::CE_PushButton, &opt, &painter, &button);
    painter.end();
    QCOMPARE(image.pixelColor(0, 0), expected);
    QCOMPARE(image.pixelColor(19, 19), expected);
    QCOMPARE(image.pixelColor(10, 10), expected);
}

// Loads the strips from files: a missing normal file must fail, a cyan selected strip must show on
// selected rows, and a missing selected file still succeeds.
void tst_ViewDelegates::buttonImageFiles()
{
    QTemporaryDir dir;
    const QString normal = dir.filePath("n.png"), selected = dir.filePath("s.png");
    QVERIFY(strip().save(normal));
    QVERIFY(strip(Qt::cyan).save(selected));
    QRNStyleButton button;
    // Fails even though the selected file exists, because the normal file is absent.
    QVERIFY(!button.setButtonImage(dir.filePath("missing.png"), selected, false));
    QVERIFY(button.setButtonImage(normal, selected, false));
    // A failed load with the last argument true must leave the size from the previous successful
    // load.
    QVERIFY(!button.setButtonImage(dir.filePath("missing.png"), QString(), true));
    QCOMPARE(button.size(), QSize(20, 20));

    // Draws the button enabled, with the row either selected or not, and returns the centre pixel.
    auto render = [&](bool selectedRow) {
        button.SetBgSelected(selectedRow);
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QStyleOptionButton opt;
        opt.rect = QRect(0, 0, 20, 20);
        opt.state = QStyle::State_Enabled;
        button.style()->drawControl(QStyle::CE_PushButton, &opt, &painter, &button);
        painter.end();
        return image.pixelColor(10, 10);
    };
    QCOMPARE(render(false), kNormal);
    QCOMPARE(render(true), QColor(Qt::cyan));
    // Without a selected strip the normal one serves selected rows too.
    QVERIFY(button.setButtonImage(normal, dir.filePath("missing.png"), false));
    QCOMPARE(render(true), kNormal);
}

// Badge text by count: 0 gives no badge, counts up to 99 are shown as they are, and anything from
// 100 up shows "99+".
void tst_ViewDelegates::badge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("seven") << 7 << "7";
    QTest::newRow("ninety-nine") << 99 << "99";
    QTest::newRow("hundred") << 100 << "99+";
    QTest::newRow("thousands") << 4321 << "99+";
}

void tst_ViewDelegates::badge()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QRNStyleButton button;
    button.setButtonImage(strip(), QImage(), false);
    button.SetBgSelected(false);
    // The count comes from setDigitaTag.
    button.setDigitaTag(count);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionButton opt;
    // The button sits at (30, 30) in an 80 x 80 image so a badge that spills past its top-right
    // corner is still on the image.
    opt.rect = QRect(30, 30, 20, 20);
    opt.state = QStyle::State_Enabled;
    button.style()->drawControl(QStyle::CE_PushButton, &opt, &painter, &button);
    painter.end();

    // The badge's square: from the text's size plus 6, centred 2 px inside the top-right corner.
    QRect expected;
    // Worked example: a 10 x 14 text box becomes 16 x 20 and the diameter is 20; with the right
    // edge at 49 and the top at 30 the square is x = 49 - 2 - 8 = 39, y = 32 - 10 = 22, 20 x 20.
    if (!text.isEmpty()) {
        QFont font = button.font();
        font.setPixelSize(12);
        const QSize size = QFontMetrics(font).boundingRect(text).size() + QSize(6, 6);
        const int diameter = qMax(size.width(), size.height());
        expected = QRect(49 - 2 - (size.width() + 1) / 2, 30 + 2 - (size.height() + 1) / 2, diameter, diameter);
    }
    // Only exact kBadge pixels count as badge and their bounding box is kept; antialiased border
    // pixels are not exact, so the box may be smaller than expected, hence the 1 px margin and the
    // width allowance of 2 below.
    int red = 0, white = 0;
    QRect found;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == kBadge) {
                ++red;
                found |= QRect(x, y, 1, 1);
            } else if (c == Qt::white) {
                ++white;
            }
        }
    }
    if (text.isEmpty()) {
        QCOMPARE(red, 0);
        return;
    }
    QVERIFY(red > 0);
    QVERIFY(white > 0); // the count in white
    QVERIFY2(expected.adjusted(-1, -1, 1, 1).contains(found), qPrintable(QString("badge at %1,%2 %3x%4")
                                                                            .arg(found.x()).arg(found.y())
                                                                            .arg(found.width()).arg(found.height())));
    QVERIFY(found.width() >= expected.width() - 2);
}

// The group's total width is the sum of its widgets' widths (20 + 30 + 50 = 100) and is cached;
// shrinking b to 10 changes nothing until refreshAllWidgetWidth gives 20 + 10 + 50 = 80.
void tst_ViewDelegates::groupWidths()
{
    QRNStyleButton a, b;
    QRNStyleProgress progress;
    a.resize(20, 20);
    b.resize(30, 20);
    progress.resize(50, 10);
    QDelegateControl group(3);
    QCOMPARE(group.column(), 3);
    // Defaults of a new group: centred drawing and hover-only showing on.
    QCOMPARE(group.drawAlignment(), int(Qt::AlignCenter));
    QVERIFY(group.hoverShow());
    // A null widget is refused and not counted, so the count is 3 after the three valid additions.
    QVERIFY(!group.addButton(nullptr));
    QVERIFY(group.addButton(&a));
    QVERIFY(group.addButton(&b));
    QVERIFY(group.addProgress(&progress));
    QCOMPARE(group.count(), 3);
    QCOMPARE(group.allWidgetWidth(), 100);
    QCOMPARE(group.widgetFromIndex(2), &progress);
    // An index past the last widget gives null.
    QCOMPARE(group.widgetFromIndex(3), nullptr);
    b.resize(10, 20);
    QCOMPARE(group.allWidgetWidth(), 100);
    group.refreshAllWidgetWidth();
    QCOMPARE(group.allWidgetWidth(), 80);
}

// Check states are 0 unchecked, 1 partial, 2 checked; emitted is the new state the signal carries,
// and handled -1 leaves the return value unchecked.
void tst_ViewDelegates::checkBoxEvents_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checkEnabled");
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("handled"); // -1: passed on, the toolkit decides
    QTest::addColumn<int>("emitted"); // -1: no signal

    // Box 20 x 20 at x 5, y 3 in a 27 px high cell.
    const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    QTest::newRow("partial pressed becomes checked") << 1 << true << press << QPoint(10, 10) << 1 << 2;
    QTest::newRow("checked pressed becomes unchecked") << 2 << true << press << QPoint(10, 10) << 1 << 0;
    // (24, 22) is the bottom-right pixel of the box spanning x 5..24, y 3..22, so it still counts
    // as a hit.
    QTest::newRow("unchecked pressed becomes checked") << 0 << true << press << QPoint(24, 22) << 1 << 2;
    QTest::newRow("press beside the box") << 0 << true << press << QPoint(40, 10) << 0 << -1;
    // A release is taken anywhere in the cell but changes no state.
    QTest::newRow("release anywhere in the cell") << 0 << true << release << QPoint(60, 10) << 1 << -1;
    QTest::newRow("move over the box") << 0 << true << int(QEvent::MouseMove) << QPoint(10, 10) << 0 << -1;
    QTest::newRow("check disabled: passed on") << 1 << false << press << QPoint(10, 10) << -1 << -1;
}

// Sends one event to row 1, column 0 and checks the return value, the signal and its index and new
// state, and that the row's own state is left as it was.
void tst_ViewDelegates::checkBoxEvents()
{
    QFETCH(int, state);
    QFETCH(bool, checkEnabled);
    QFETCH(int, type);
    QFETCH(QPoint, pos);
    QFETCH(int, handled);
    QFETCH(int, emitted);

    Fixture f(false);
    f.setCheckImages();
    // The 40 px pictures give a 20 px box.
    QCOMPARE(f.delegate->checkboxWidth(), 20);
    f.rows[1]->SetCheck(state);
    f.rows[1]->setCheckEnable(checkEnabled);
    QSignalSpy spy(f.delegate.get(), &QRNBaseStyleDelegate::emitCheckStateChange);
    const bool result = f.send(QEvent::Type(type), 1, 0, pos.x(), pos.y());
    if (handled >= 0)
        QCOMPARE(int(result), handled);
    QCOMPARE(spy.count(), emitted < 0 ? 0 : 1);
    if (emitted >= 0) {
        QCOMPARE(spy.first().at(0).value<QModelIndex>(), f.model.index(1, 0));
        QCOMPARE(spy.first().at(1).toInt(), emitted);
    }
    QVERIFY(!f.delegate->mouseInCtrlRect()); // no cell buttons in the check column
    QCOMPARE(f.rows[1]->GetCheck(), state); // the delegate only reports; the list sets the state

    // With a larger click area the press beside the box hits it.
    f.delegate->setCheckboxOffest(0, 0, 20, 0);
    QSignalSpy again(f.delegate.get(), &QRNBaseStyleDelegate::emitCheckStateChange);
    f.send(QEvent::MouseButtonPress, 1, 0, 40, 10);
    QCOMPARE(again.count(), checkEnabled ? 1 : 0);
}

// Setup tokens starting with A act on button A and the others on B; the x values fall in A (30),
// in B (60), in the gap 48..51 (50), or in B when it is laid out alone, centred at (100 - 20) / 2
// = 40, i.e. 40..59 (45).
void tst_ViewDelegates::buttonEvents_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("clicked"); // "A", "B" or "" for the button's own signal
    QTest::addColumn<bool>("delegateClick");

    // Cells 100 wide; A and B 20 wide, 4 apart: base layout puts them at 28 and 52, the control
    // layout at 28 and 52 too, or B alone at 40.
    QTest::newRow("base: A") << false << "" << 30 << true << "A" << true;
    QTest::newRow("base: B") << false << "" << 60 << true << "B" << true;
    QTest::newRow("base: between buttons") << false << "" << 50 << false << "" << false;
    // With the column disabled for the row, the press is taken and the delegate still reports a
    // click, but no button emits its own signal.
    QTest::newRow("base: column disabled for the row") << false << "coloff" << 30 << true << "" << true;
    QTest::newRow("base: hidden button") << false << "Ashow0" << 30 << false << "" << false;
    QTest::newRow("base: hover-only group, other row") << false << "hovergroup" << 30 << false << "" << false;
    QTest::newRow("base: offset button") << false << "Apos" << 38 << true << "A" << true;
    QTest::newRow("control: A") << true << "" << 30 << true << "A" << true;
    QTest::newRow("control: row disables A") << true << "Aoff" << 30 << true << "" << true;
    QTest::newRow("control: column disabled") << true << "coloff" << 60 << true << "" << true;
    QTest::newRow("control: A hidden, B centred alone") << true << "Ahide" << 45 << true << "B" << true;
    QTest::newRow("control: all hidden") << true << "Ahide Bhide" << 45 << false << "" << false;
    // A is hover-only and row 1 is not the hover row, so A is left out of the layout, B is centred
    // alone and x 45 hits it.
    QTest::newRow("control: hover-only, other row") << true << "Ahover" << 45 << true << "B" << true;
    // The replacement row has a record only for B, so B is laid out alone just as when A is
    // hidden.
    QTest::newRow("control: no record for A") << true << "Anone" << 45 << true << "B" << true;
    QTest::newRow("control: hover-only group, other row") << true << "hovergroup" << 30 << false << "" << false;
}

void tst_ViewDelegates::buttonEvents()
{
    QFETCH(bool, control);
    QFETCH(QString, setup);
    QFETCH(int, x);
    QFETCH(bool, handled);
    QFETCH(QString, clicked);
    QFETCH(bool, delegateClick);

    Fixture f(control);
    const int row = 1;
    // Row 0 is the hover row, so every "other row" case tests row 1 against hover-only settings.
    f.delegate->setHoverRow(0);
    for (const QString& s : setup.split(' ', Qt::SkipEmptyParts)) {
        QRNStyleButton* button = s.startsWith('A') ? &f.a : &f.b;
        if (s == "coloff")
            f.rows[row]->setColumnEnable(2, false);
        else if (s == "hovergroup")
            f.group.setHoverShow(true);
        else if (s.endsWith("show0"))
            button->setShow(false);
        else if (s.endsWith("pos")) {
            button->setPos(QPoint(8, 0));
            button->setTableViewPosEnable(true);
        } else if (s.endsWith("off"))
            f.attr(row, button)->bEnable = false;
        else if (s.endsWith("hide"))
            f.attr(row, button)->bHide = true;
        else if (s.endsWith("hover"))
            f.attr(row, button)->bHoverOnly = true;
        else if (s.endsWith("none")) {
            // A row whose registry has no record for A.
            f.owned.emplace_back(new IBaseChunk);
            f.owned.back()->getChunkControl()->addControl(&f.b, QChunkControl::ButtonControl);
            f.rows[row] = f.owned.back().get();
        }
    }

    QSignalSpy clickA(&f.a, &QRNStyleButton::emitClickIndex);
    QSignalSpy clickB(&f.b, &QRNStyleButton::emitClickIndex);
    QSignalSpy delegateSpy(f.delegate.get(), &QRNBaseStyleDelegate::clickWidgt);

    // y 13 is mid-height in the 27 px cell; a taken press must also leave mouseInCtrlRect set.
    QCOMPARE(f.send(QEvent::MouseButtonPress, row, 2, x, 13), handled);
    QCOMPARE(f.delegate->mouseInCtrlRect(), handled);
    if (handled) {
        // When no button signal is expected, the button under x is still pressed: x above 50 means
        // B. Pressed is state 2, and the control delegate's own mouse state is 2 as well.
        const bool onB = clicked.isEmpty() ? x > 50 : clicked == "B";
        QCOMPARE((onB ? f.b : f.a).getBtnState(), 2);
        if (control)
            QCOMPARE(f.delegate->getMouseState(), 2);
    }
    // The click signals are emitted on release, and the control delegate's mouse state drops back
    // to 1 after the click.
    f.send(QEvent::MouseButtonRelease, row, 2, x, 13);
    QCOMPARE(clickA.count(), clicked == "A" ? 1 : 0);
    QCOMPARE(clickB.count(), clicked == "B" ? 1 : 0);
    QCOMPARE(delegateSpy.count(), delegateClick ? 1 : 0);
    const QModelIndex cell = f.model.index(row, 2);
    if (clicked == "A")
        QCOMPARE(clickA.first().first().value<QModelIndex>(), cell);
    if (delegateClick) {
        QCOMPARE(delegateSpy.first().first().value<QModelIndex>(), cell);
        if (control)
            QCOMPARE(f.delegate->getMouseState(), 1);
    }

    // Leaving the buttons resets the states.
    f.send(QEvent::MouseMove, row, 2, 2, 2);
    QCOMPARE(f.delegate->getMouseState(), 0);
    QCOMPARE(f.a.getBtnState(), 0);
    QCOMPARE(f.b.getBtnState(), 0);
    QVERIFY(!f.delegate->mouseInCtrlRect());
}

// Hovering A sets it to state 1 and shows A's tooltip; in control mode a row record's strToolTip
// is shown for B. The tooltip appears asynchronously, so QTRY_COMPARE polls for it.
void tst_ViewDelegates::moveShowsToolTip()
{
    for (bool control : {false, true}) {
        Fixture f(control);
        if (control)
            f.attr(0, &f.b)->strToolTip = "row tip";
        f.send(QEvent::MouseMove, 0, 2, 30, 13);
        QCOMPARE(f.a.getBtnState(), 1);
        if (control)
            QCOMPARE(f.delegate->getMouseState(), 1);
        QVERIFY(f.delegate->mouseInCtrlRect());
        QTRY_COMPARE(QToolTip::text(), QString("tip A"));
        f.send(QEvent::MouseMove, 0, 2, 60, 13);
        if (control)
            QTRY_COMPARE(QToolTip::text(), QString("row tip"));
        QToolTip::hideText();
    }
}

// The expected colours are sampled inside A and inside B; kRowBg means nothing was drawn there.
void tst_ViewDelegates::buttonDrawing_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QColor>("atA");
    QTest::addColumn<QColor>("atB");

    QTest::newRow("base: normal") << false << "" << kNormal << kNormal;
    QTest::newRow("base: pressed A") << false << "pressA" << kPressed << kNormal;
    QTest::newRow("base: hover A") << false << "hoverA" << kHover << kNormal;
    QTest::newRow("base: column disabled") << false << "coloff pressA" << kDisabled << kDisabled;
    // Row 1 is not the hover row, so a hover-only group draws nothing; a custom-drawn group is not
    // drawn by the delegate either.
    QTest::newRow("base: hover-only group, other row") << false << "hovergroup" << kRowBg << kRowBg;
    QTest::newRow("base: custom drawn") << false << "custom" << kRowBg << kRowBg;
    QTest::newRow("control: normal") << true << "" << kNormal << kNormal;
    QTest::newRow("control: pressed A") << true << "pressA" << kPressed << kNormal;
    QTest::newRow("control: row disables A") << true << "Aoff pressA" << kDisabled << kNormal;
    QTest::newRow("control: all hidden") << true << "Ahide Bhide" << kRowBg << kRowBg;
    // The control delegate draws A even with setShow(false), whereas the base delegate ignores
    // clicks on a hidden button.
    QTest::newRow("control: isShow does not matter") << true << "Ashow0" << kNormal << kNormal;
}

void tst_ViewDelegates::buttonDrawing()
{
    QFETCH(bool, control);
    QFETCH(QString, setup);
    QFETCH(QColor, atA);
    QFETCH(QColor, atB);

    Fixture f(control);
    const int row = 1;
    f.delegate->setHoverRow(0);
    // The bottom line is off, so nothing but the row background and the buttons is painted into
    // the cell.
    f.delegate->setDrawBottomLine(false);
    for (const QString& s : setup.split(' ', Qt::SkipEmptyParts)) {
        if (s == "coloff")
            f.rows[row]->setColumnEnable(2, false);
        else if (s == "hovergroup")
            f.group.setHoverShow(true);
        else if (s == "custom")
            f.group.setCustomDraw(true);
        else if (s == "pressA")
            f.send(QEvent::MouseButtonPress, row, 2, 30, 13);
        else if (s == "hoverA")
            f.send(QEvent::MouseMove, row, 2, 30, 13);
        else if (s == "Ashow0")
            f.a.setShow(false);
        else if (s.endsWith("off"))
            f.attr(row, s.startsWith('A') ? &f.a : &f.b)->bEnable = false;
        else if (s.endsWith("hide"))
            f.attr(row, s.startsWith('A') ? &f.a : &f.b)->bHide = true;
    }
    if (setup.contains("pressA")) // a press in another column would move the mouse point
        f.a.setBtnState(2);
    const QImage image = f.paintRow(row);
    // x 238 is inside A (228..247), x 262 inside B (252..271), and x 205 lies left of both, where
    // only the background may show.
    const int y = row * kCellH + 13;
    QCOMPARE(image.pixelColor(2 * kCellW + 38, y), atA);
    QCOMPARE(image.pixelColor(2 * kCellW + 62, y), atB);
    QCOMPARE(image.pixelColor(2 * kCellW + 5, y), kRowBg);
}

// A 60 px bar centred in column 1 spans x 120..179; only row 0 has a progress record (value 50),
// so only row 0 shows it, and a press over it is not taken.
void tst_ViewDelegates::progressInCell()
{
    Fixture f(true);
    QRNStyleProgress progress;
    progress.setRange(0, 100);
    progress.resize(60, 10);
    QDelegateControl bars(1);
    bars.setHoverShow(false);
    bars.addProgress(&progress);
    f.delegate->addButtonWidget(&bars);
    // Only row 0's chunk gets the progress record, so row 1 serves as the blank comparison.
    f.rows[0]->getChunkControl()->addControl(&progress, QChunkControl::ProgressControl);
    f.rows[0]->getChunkControl()->getControlAttribute(&progress)->nValue = 50;
    f.delegate->setDrawBottomLine(false);
    const QImage with = f.paintRow(0);
    const QImage without = f.paintRow(1);
    // Something is drawn in the centred bar's place in row 0 only; events there are not taken.
    bool differs = false;
    // Any pixel other than the background within the bar's span counts as drawn.
    for (int x = kCellW + 20; x < kCellW + 80; ++x)
        differs |= with.pixelColor(x, 13) != kRowBg;
    QVERIFY(differs);
    for (int x = kCellW + 20; x < kCellW + 80; ++x)
        QCOMPARE(without.pixelColor(x, kCellH + 13), kRowBg);
    QVERIFY(!f.send(QEvent::MouseButtonPress, 0, 1, 50, 13));
}

// A large bold font gives the text enough pixels to locate where it starts.
void tst_ViewDelegates::checkColumnPainting()
{
    Fixture f(false);
    QFont font = f.model.textFont();
    font.setPixelSize(22);
    font.setBold(true);
    f.model.setTextFont(font);
    f.delegate->setDrawBottomLine(false);

    // No check images: the text starts after a box of width 0, at left + 5 + 5.
    QImage image = f.paintRow(0);
    // Scans column by column from the left for the first pixel that is not background; without
    // check images it must land at 10..15.
    int firstText = -1;
    for (int x = 0; x < kCellW && firstText < 0; ++x) {
        for (int y = 0; y < kCellH; ++y) {
            if (image.pixelColor(x, y) != kRowBg) {
                firstText = x;
                break;
            }
        }
    }
    QVERIFY2(firstText >= 10 && firstText < 16, qPrintable(QString::number(firstText)));

    // With 40 x 40 images the box is 20 x 20 at (5, 3) and shows the row's state.
    f.setCheckImages();
    const QColor byState[] = {Qt::white, Qt::yellow, Qt::green};
    for (int state = 0; state < 3; ++state) {
        f.rows[0]->SetCheck(state);
        image = f.paintRow(0);
        QCOMPARE(image.pixelColor(5, 3), byState[state]);
        QCOMPARE(image.pixelColor(24, 22), byState[state]);
        QCOMPARE(image.pixelColor(4, 13), kRowBg);
        QCOMPARE(image.pixelColor(25, 13), kRowBg);
    }
}

// Expected background and text colours for plain, selected, transparent-selection and deleted
// rows; the text must show in its colour on more than 10 pixels.
void tst_ViewDelegates::rowPainting_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QColor>("selectionColour");
    QTest::addColumn<bool>("bottomLine");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("textColour");

    const QColor selection(254, 202, 113), selectedText(38, 38, 38), text(205, 196, 180), deleted(255, 140, 71);
    QTest::newRow("plain") << false << false << selection << true << kRowBg << text;
    QTest::newRow("selected") << true << false << selection << true << selection << selectedText;
    // A transparent selection colour leaves the row background visible, but the text still
    // switches to the selected colour.
    QTest::newRow("selected, transparent selection") << true << false << QColor(0, 0, 0, 0) << false << kRowBg
                                                     << selectedText;
    // A deleted row keeps its own text colour even when it is selected.
    QTest::newRow("selected deleted keeps its colour") << true << true << selection << false << selection << deleted;
}

void tst_ViewDelegates::rowPainting()
{
    QFETCH(bool, selected);
    QFETCH(bool, deleted);
    QFETCH(QColor, selectionColour);
    QFETCH(bool, bottomLine);
    QFETCH(QColor, background);
    QFETCH(QColor, textColour);

    Fixture f(false, 2);
    // With no check column, column 0 is painted like an ordinary column.
    f.delegate->setCheckInColumn(-1);
    f.delegate->setSelectedBackgroundColor(selectionColour);
    f.delegate->setDrawBottomLine(bottomLine);
    f.rows[0]->setIsDeleted(deleted);
    // A longer title in a 24 px bold font puts enough pixels in column 1 to count.
    f.rows[0]->SetTitle("IIIIIIII");
    QFont font = f.model.textFont();
    font.setPixelSize(24);
    font.setBold(true);
    f.model.setTextFont(font);
    const QImage image = f.paintRow(0, selected, 2 * kCellW);

    // x 195 is near the right edge of column 1, clear of the text; y 26 is the cell's last line,
    // where the bottom line goes, and y 25 must still be background, so the line is 1 px high.
    QCOMPARE(image.pixelColor(kCellW + 95, 2), background);
    const QColor line(28, 28, 28);
    QCOMPARE(image.pixelColor(kCellW + 95, 26), bottomLine ? line : background);
    QCOMPARE(image.pixelColor(kCellW + 95, 25), background);
    int textPixels = 0;
    for (int y = 0; y < kCellH; ++y)
        for (int x = kCellW; x < 2 * kCellW; ++x)
            textPixels += image.pixelColor(x, y) == textColour;
    QVERIFY2(textPixels > 10, qPrintable(QString::number(textPixels)));
}

// The rounded colour appears only at the outer ends of a row: x 0 and the right edge of the last
// column; with one column only the left edge is listed, and radius 0 gives none.
void tst_ViewDelegates::roundedEnds_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QVector<int>>("redEdges"); // cell edge columns that show the rounded colour

    QTest::newRow("three columns") << 3 << 6 << QVector<int>{0, 3 * kCellW - 1};
    QTest::newRow("radius 0") << 3 << 0 << QVector<int>{};
    QTest::newRow("one column: left only") << 1 << 6 << QVector<int>{0};
}

void tst_ViewDelegates::roundedEnds()
{
    QFETCH(int, columns);
    QFETCH(int, radius);
    QFETCH(QVector<int>, redEdges);

    Fixture f(false, columns);
    // The button group is removed from column 2 so buttons cannot cover the sampled pixels.
    f.delegate->removeColumnWidget(2);
    f.delegate->setDrawBottomLine(false);
    QRNDrawViewRoundedInfo rounded;
    rounded.radius = radius;
    rounded.color = Qt::red;
    f.delegate->setDrawRoundedInfo(rounded);
    const QImage image = f.paintRow(0, false, columns * kCellW);
    // Checks the top pixel at both edges of every column; it must be red exactly at the listed
    // edges, and the centre of the first cell must stay background.
    for (int c = 0; c < columns; ++c) {
        for (int x : {c * kCellW, c * kCellW + kCellW - 1})
            QCOMPARE(image.pixelColor(x, 0) == Qt::red, redEdges.contains(x));
    }
    QCOMPARE(image.pixelColor(kCellW / 2, kCellH / 2), kRowBg);
}

QTEST_MAIN(tst_ViewDelegates)
#include "tst_ViewDelegates.moc"
