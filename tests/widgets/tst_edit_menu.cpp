/*
 * Qt Test cases check QRNLineEdit and QRNMenu by building widgets, grabbing them into images and
 * sampling pixels against known colours, and also check validator results, style metrics and item
 * sizes directly. Helpers in the anonymous namespace save a generated strip to a temporary
 * directory and install it as an edit background, send bare events, and read one pixel from a
 * fresh grab. Focus tests show a window holding a second edit and make it active, so focus has
 * somewhere else to go. Each _data function feeds rows to the test of the same name through
 * QFETCH.
 */
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNMenuStyle.h"
#include "widgets/controls/QRNMenuStyleAttribute.h"

#include "widgets/StripImages.h"

#include <QApplication>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using StripImages::near;

namespace {
// Built once from StripImages::stateColours; the tests read index 0 as the idle picture, 1 as
// hover, 2 as focused with hover and 3 as disabled.
const QVector<QColor> kStates = StripImages::stateColours();

// Renders the widget afresh on every call, so a sample taken right after a state change shows the
// new picture without waiting for a paint event.
QColor pixelAt(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

// A background file as the style functions give it, so the edit itself turns transparent.
bool setBackground(QRNLineEdit& edit, const QImage& image, QTemporaryDir& dir)
{
    // The cache key makes the file name differ for each image, so two backgrounds saved into one
    // directory do not overwrite each other.
    const QString path = dir.filePath(QStringLiteral("background-%1.png").arg(image.cacheKey()));
    // Short-circuits: the edit is only given the path if the save worked, and false from either
    // step fails the caller's QVERIFY.
    return image.save(path) && edit.setBackgroundImage(path);
}

void sendEvent(QWidget& widget, QEvent::Type type)
{
    QEvent event(type);
    // Delivered synchronously with no position data, so Enter and Leave change the hover state
    // without a real cursor.
    QApplication::sendEvent(&widget, &event);
}
}

// QtTest runs each private slot as a test in declaration order, calling a slot's _data function
// first when one exists.
class TestEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void missingBackgroundKeepsToolkitLook()
    {
        QRNLineEdit edit;
        // A path that cannot be loaded returns false and must leave the edit in toolkit drawing:
        // no custom draw, no style sheet and zero text margins.
        QVERIFY(!edit.setBackgroundImage(QStringLiteral("/nonexistent/edit.png")));
        QVERIFY(!edit.isCustomDraw());
        QVERIFY(edit.styleSheet().isEmpty());
        QCOMPARE(edit.textMargins(), QMargins());
    }

    void backgroundMakesTheEditTransparent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edit.png"));
        QVERIFY(StripImages::strip(400, 60, kStates).save(path));
        QRNLineEdit edit;
        QVERIFY(edit.setBackgroundImage(path));
        QVERIFY(edit.isCustomDraw());
        // A loaded background switches on custom drawing, clears the native background and border
        // through this exact style sheet and sets text margins of 3 left and 2 right.
        QCOMPARE(edit.styleSheet(),
                 QStringLiteral("QLineEdit {background-color:transparent;border:none; padding: 0px 0px 1px -2px}"));
        QCOMPARE(edit.textMargins(), QMargins(3, 0, 2, 0));
    }

    // In button mode the strip follows the mouse; focus drawing shows the pressed picture.
    void buttonModeStates()
    {
        QWidget window;
        auto* edit = new QRNLineEdit(&window);
        // The second edit, moved below the first, takes focus so the tested edit starts unfocused.
        auto* other = new QRNLineEdit(&window);
        other->move(0, 40);
        QTemporaryDir dir;
        QVERIFY(setBackground(*edit, StripImages::strip(400, 60, kStates), dir));
        edit->setBtnMode(true);
        edit->resize(120, 30);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        // Middle of the 120 by 30 edit.
        const QPoint centre(60, 15);
        QVERIFY(near(pixelAt(*edit, centre), kStates[0]));
        sendEvent(*edit, QEvent::Enter);
        // Enter alone moves the button state to 1 and shows the second picture.
        QCOMPARE(edit->btnState(), 1);
        QVERIFY(near(pixelAt(*edit, centre), kStates[1]));
        sendEvent(*edit, QEvent::Leave);
        QVERIFY(near(pixelAt(*edit, centre), kStates[0]));

        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        sendEvent(*edit, QEvent::Enter);
        // With focus, Enter shows picture 2 rather than 1, so focus wins over hover in button
        // mode.
        QVERIFY(near(pixelAt(*edit, centre), kStates[2]));

        edit->setEnabled(false);
        // Disabling gives state 3 even though the edit still has focus and hover.
        QCOMPARE(edit->btnState(), 3);
        QVERIFY(near(pixelAt(*edit, centre), kStates[3]));
    }

    void errorLookNeedsImageAndState()
    {
        QTemporaryDir dir;
        const QString error = dir.filePath(QStringLiteral("error.png"));
        QVERIFY(StripImages::strip(60, 60, {Qt::magenta}).save(error));
        QRNLineEdit edit;
        QVERIFY(setBackground(edit, StripImages::strip(60, 60, {Qt::cyan}), dir));
        edit.resize(100, 30);
        edit.setErrorState(true);
        // Error state alone changes nothing while no error image is set; the cyan background
        // stays.
        QVERIFY(near(pixelAt(edit, QPoint(50, 15)), Qt::cyan));
        edit.setErrorStateImage(error);
        // Once an error image exists, the active error state shows it, and clearing the state
        // brings back the background.
        QVERIFY(near(pixelAt(edit, QPoint(50, 15)), Qt::magenta));
        edit.setErrorState(false);
        QVERIFY(near(pixelAt(edit, QPoint(50, 15)), Qt::cyan));
    }

    void drawnTextUsesMarginsAndElides()
    {
        QTemporaryDir dir;
        QRNLineEdit edit;
        QVERIFY(setBackground(edit, StripImages::strip(60, 60, {Qt::black}), dir));
        edit.resize(80, 30);
        edit.setTextColor(Qt::white);
        // Left and right drawn-text margins of 10 leave columns 10 to 70 of the 80 pixel wide edit
        // for text.
        edit.setDrawTextMargins(10, 1, 10, 1);
        edit.setDrawText(QStringLiteral("A drawn text much wider than the edit"));
        const QImage image = edit.grab().toImage();
        // Both stay -1 if no white pixel is found, which then fails the left >= 10 check, so the
        // test also requires that some text was drawn.
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (near(image.pixelColor(x, y), Qt::white, 100)) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
        QVERIFY(left >= 10);
        QVERIFY(right <= 80 - 10);
    }

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // Positive whole numbers pass, leading zeros included as in 007.
        QTest::newRow("12") << QStringLiteral("12") << int(QValidator::Acceptable);
        QTest::newRow("007") << QStringLiteral("007") << int(QValidator::Acceptable);
        QTest::newRow("10") << QStringLiteral("10") << int(QValidator::Acceptable);
        // Strings whose value is zero, and the empty string, are only Intermediate: editing may
        // still reach a valid number.
        QTest::newRow("0") << QStringLiteral("0") << int(QValidator::Intermediate);
        QTest::newRow("000") << QStringLiteral("000") << int(QValidator::Intermediate);
        QTest::newRow("empty") << QString() << int(QValidator::Intermediate);
        // A sign, a decimal point or a letter makes the text Invalid.
        QTest::newRow("minus") << QStringLiteral("-1") << int(QValidator::Invalid);
        QTest::newRow("point") << QStringLiteral("1.5") << int(QValidator::Invalid);
        QTest::newRow("letter") << QStringLiteral("1a") << int(QValidator::Invalid);
    }

    void digitsOnly()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        QRNLineEdit edit;
        edit.onlyInputNumber();
        QVERIFY(edit.validator());
        int pos = 0;
        // validate takes text and position by reference; position 0 is enough for a whole-string
        // check.
        QCOMPARE(int(edit.validator()->validate(text, pos)), state);
    }

    void placeholderColour()
    {
        QWidget window;
        auto* edit = new QRNLineEdit(&window);
        auto* other = new QRNLineEdit(&window);
        other->move(0, 40);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, QColor(10, 20, 30));
        edit->setPalette(palette);
        edit->setPlaceholderText(QStringLiteral("Search"));
        // With the second argument true, the placeholder colour replaces the palette's Text colour
        // while the edit is unfocused.
        edit->setPlaceholderTextColor(QColor(150, 150, 150), true);
        QCOMPARE(edit->palette().color(QPalette::Text), QColor(150, 150, 150));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search"));

        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // On focus the edit clears its placeholder text and restores the Text colour it had
        // before, 10, 20, 30.
        QVERIFY(edit->placeholderText().isEmpty());
        QCOMPARE(edit->palette().color(QPalette::Text), QColor(10, 20, 30));

        other->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
        // Losing focus puts both the placeholder text and its grey colour back.
        QCOMPARE(edit->placeholderText(), QStringLiteral("Search"));
        QCOMPARE(edit->palette().color(QPalette::Text), QColor(150, 150, 150));
    }

    void customPlaceholderOnlyWhileEmptyAndUnfocused()
    {
        QRNLineEdit edit;
        edit.resize(120, 30);
        edit.setCustomPlaceholderText(QStringLiteral("MMMM"));
        edit.setCustomPlaceholderColor(QColor(255, 0, 255));
        // True if any pixel of a fresh grab lies within 60 of magenta, the custom placeholder
        // colour.
        auto magenta = [&] {
            const QImage image = edit.grab().toImage();
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (near(image.pixelColor(x, y), QColor(255, 0, 255), 60))
                        return true;
            return false;
        };
        // The edit is empty and has never been shown or focused, so the custom placeholder is
        // drawn.
        QVERIFY(magenta());
        edit.setText(QStringLiteral("x"));
        // Any text, even one character, hides the custom placeholder.
        QVERIFY(!magenta());
    }

    // A consumed wheel event goes no further; an ignored one is passed on to the parent.
    void wheelPolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("passedOn");
        // Default passes the wheel on even while unfocused; disabled consumes it even with focus.
        QTest::newRow("default") << int(QRNBaseRectImageDraw::WheelDefault) << false << true;
        QTest::newRow("disabled") << int(QRNBaseRectImageDraw::WheelDisabled) << true << false;
        // On-focus policy consumes the wheel while unfocused and passes it on once the edit has
        // focus.
        QTest::newRow("on focus, unfocused") << int(QRNBaseRectImageDraw::WheelOnFocus) << false << false;
        QTest::newRow("on focus, focused") << int(QRNBaseRectImageDraw::WheelOnFocus) << true << true;
    }

    void wheelPolicy()
    {
        QFETCH(int, policy);
        QFETCH(bool, focused);
        QFETCH(bool, passedOn);
        QWidget window;
        auto* edit = new QRNLineEdit(&window);
        auto* other = new QRNLineEdit(&window);
        other->move(0, 40);
        edit->setWheelEnablePolicy(QRNBaseRectImageDraw::WheelPolicy(policy));
        window.show();
        QApplication::setActiveWindow(&window);
        (focused ? edit : other)->setFocus();
        QTRY_COMPARE(edit->hasFocus(), focused);
        // One notch of downward rotation at local point 20, 15, with its global position mapped
        // from the edit and no inversion.
        QWheelEvent wheel(QPointF(20, 15), edit->mapToGlobal(QPoint(20, 15)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &wheel);
        // After synchronous delivery isAccepted shows whether the edit's handler kept the event.
        QCOMPARE(!wheel.isAccepted(), passedOn);
    }

    // ---- menu ----

    void verticalMargin_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("margin");
        // Rows match margin equal to radius minus frame width, floored at zero: 10 minus 4 gives
        // 6, while 3, 4 and 0 against widths 4, 4 and 3 all give 0.
        QTest::newRow("radius 10 width 4") << 10 << 4 << 6;
        QTest::newRow("radius below width") << 3 << 4 << 0;
        QTest::newRow("radius equals width") << 4 << 4 << 0;
        QTest::newRow("square frame") << 0 << 3 << 0;
    }

    void verticalMargin()
    {
        QFETCH(int, radius);
        QFETCH(int, frameWidth);
        QFETCH(int, margin);
        QRNMenu menu;
        menu.setFrameRadius(radius);
        menu.setFrameWidth(frameWidth);
        // Passing the menu as the widget lets its style read that menu's own frame settings.
        QCOMPARE(menu.style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &menu), margin);
        QCOMPARE(menu.style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu), frameWidth);
        // Small icon size is 15 whatever the frame settings.
        QCOMPARE(menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu), 15);
    }

    void itemSizes()
    {
        QRNMenu menu;
        menu.setItemHeight(30);
        QAction* normal = menu.addAction(QStringLiteral("Rename"));
        QAction* separator = menu.addSeparator();
        QRNMenu* sub = menu.addMenu(QStringLiteral("Export"));
        // addMenu returns a QRNMenu owned by the parent menu.
        QVERIFY(sub->parent() == &menu);
        // Lays the menu out so actionGeometry reports real heights.
        menu.adjustSize();
        QCOMPARE(menu.actionGeometry(normal).height(), 30);
        // A submenu item ignores the set item height and is the font height plus 8.
        QCOMPARE(menu.actionGeometry(sub->menuAction()).height(), QFontMetrics(menu.font()).height() + 8);

        QStyleOptionMenuItem option;
        option.initFrom(&menu);
        option.menuItemType = QStyleOptionMenuItem::Separator;
        option.maxIconWidth = 0;
        // Base size comes from the application style, so a separator keeps the toolkit height
        // until a separator height is set.
        const QSize base = QApplication::style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(0, 0), &menu);
        const int separatorHeight = menu.actionGeometry(separator).height();
        QCOMPARE(separatorHeight, base.height());
        menu.setSeparatorItemHeight(5);
        // After setSeparatorItemHeight(5) the menu style reports exactly 5 for a separator.
        QCOMPARE(menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(0, 0), &menu).height(), 5);
    }

    void shortcutWidensItem()
    {
        QRNMenu menu;
        // Item width 0 so width is taken from content rather than a fixed value.
        menu.setItemWidth(0);
        menu.setItemHeight(26);
        QStyleOptionMenuItem option;
        option.initFrom(&menu);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.maxIconWidth = 0;
        option.text = QStringLiteral("Open");
        option.menuHasCheckableItems = false;
        const int plain = menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 16), &menu).width();
        // Content width 40 plus 52 of padding for a plain item.
        QCOMPARE(plain, 40 + 52);
        option.text = QStringLiteral("Open\tCtrl+O");
        // A tab-separated shortcut widens the item by 32, giving 124 here.
        QCOMPARE(menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 16), &menu).width(), plain + 32);
        option.menuHasCheckableItems = true;
        QCOMPARE(menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(40, 16), &menu).width(),
                 plain + 32 + 20 + 2);
    }

    // Default colours: light grey frame and area, light blue selection, black and white text.
    void defaultLookAndItemStates()
    {
        QRNMenu menu;
        QAction* first = menu.addAction(QStringLiteral("MMMMMMMM"));
        QAction* radio = menu.addAction(QStringLiteral("Radio"));
        radio->setCheckable(true);
        auto* group = new QActionGroup(&menu);
        group->addAction(radio);
        radio->setChecked(true);
        QAction* disabled = menu.addAction(QStringLiteral("Disabled"));
        disabled->setCheckable(true);
        disabled->setChecked(true);
        disabled->setEnabled(false);
        menu.adjustSize();
        // Highlights the first item so its selected colours can be sampled.
        menu.setActiveAction(first);
        const QImage image = menu.grab().toImage();

        // Pixel 1, 1 lies in the frame, expected light grey 225.
        QVERIFY(near(image.pixelColor(1, 1), QColor(225, 225, 225), 2));
        const QRect firstRect = menu.actionGeometry(first);
        // Two pixels inside the active item's left edge lies in the selection fill.
        QVERIFY(near(image.pixelColor(firstRect.left() + 2, firstRect.center().y()), QColor(144, 200, 246), 2));
        bool whiteText = false;
        for (int x = firstRect.left(); x < firstRect.right(); ++x)
            whiteText = whiteText || near(image.pixelColor(x, firstRect.center().y()), Qt::white, 30);
        QVERIFY(whiteText);

        // A checked exclusive item without a radio image: a dot in the text colour.
        const QRect radioRect = menu.actionGeometry(radio);
        const int middle = (radioRect.top() + radioRect.bottom()) / 2;
        // The dot is expected 14 pixels in from the item's left edge and one row below its middle.
        const QPoint dot(radioRect.left() + 7 + 7, middle + 1);
        QVERIFY(near(image.pixelColor(dot), Qt::black, 40));
        // Five pixels to the left is plain area colour, so the dot is small and not a filled
        // block.
        QVERIFY(near(image.pixelColor(dot.x() - 5, dot.y()), QColor(225, 225, 225), 10));

        // A disabled checked item: its background covers the check mark.
        const QRect disabledRect = menu.actionGeometry(disabled);
        const int dm = (disabledRect.top() + disabledRect.bottom()) / 2;
        // Columns 7 to 20 from the item's left edge, where a check mark would sit, must all show
        // the area colour.
        for (int x = disabledRect.left() + 7; x <= disabledRect.left() + 20; ++x)
            QVERIFY(near(image.pixelColor(x, dm), QColor(225, 225, 225), 2));
    }

    void missingBackgroundImageRevertsToDrawnFrame()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.png"));
        QVERIFY(StripImages::strip(60, 60, {Qt::magenta}).save(path));
        QRNMenu menu;
        menu.addAction(QStringLiteral("One"));
        menu.setBackgroundImage(path, true);
        QVERIFY(!menu.styleAttribute()->m_backgroundImage.isNull());
        // A loaded background image fills the frame corner with magenta.
        QVERIFY(near(menu.grab().toImage().pixelColor(1, 1), Qt::magenta, 10));
        menu.setBackgroundImage(dir.filePath(QStringLiteral("missing.png")), true);
        // Loading a missing file clears the stored image instead of keeping the old one, and the
        // frame falls back to drawn grey.
        QVERIFY(menu.styleAttribute()->m_backgroundImage.isNull());
        QVERIFY(near(menu.grab().toImage().pixelColor(1, 1), QColor(225, 225, 225), 2));
    }

    void attributeRecordIsCopied()
    {
        QRNMenuStyleAttribute attribute;
        attribute.m_frameWidth = 4;
        attribute.m_itemSelectColor = QColor(72, 74, 86);
        QRNMenu menu;
        menu.setStyleAttribute(&attribute);
        // Changing the local record afterwards must not reach the menu, which holds its own copy.
        attribute.m_frameWidth = 9;
        QCOMPARE(menu.styleAttribute()->m_frameWidth, 4);
        QCOMPARE(menu.styleAttribute()->m_itemSelectColor, QColor(72, 74, 86));
        // InitMenu resets the frame width to 3, replacing the value taken from the copied record.
        menu.InitMenu();
        QCOMPARE(menu.styleAttribute()->m_frameWidth, 3);
    }
};

// Creates the QApplication and runs every test slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditMenu)
#include "tst_edit_menu.moc"
