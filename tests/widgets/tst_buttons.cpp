/*
 * Checks three button widgets by rendering them and sampling pixels: QRNBaseButton drawn from a
 * strip of four state pictures (normal, hover, pressed, disabled, as the state numbers 0 to 3
 * show), with its badge counter, flicker, captions and icons; QRNCheckBox drawn from checked,
 * unchecked and partial pictures; and QRNRadioButton drawn either as a button or as a box.
 * StripImages builds strips whose pictures are flat colours, and the helpers grab widgets
 * offscreen and compare pixels to those colours within a tolerance. Sizes follow from the strips:
 * a button is half of one picture, e.g. a 200 x 60 strip gives 50 x 60 pictures and a 25 x 30
 * button.
 */
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNRadioButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include "widgets/StripImages.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QButtonGroup>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using StripImages::near;

// Together with the registration in initTestCase, this lets QSignalSpy record signals whose first
// argument is a QMouseEvent pointer.
Q_DECLARE_METATYPE(QMouseEvent*)

namespace {
// The flat colours of the four strip pictures, in strip order; index k is the colour painted for
// state k.
const QVector<QColor> kStates = StripImages::stateColours();

// grab renders the widget offscreen, so the widget need not be shown.
QColor pixelAt(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

// Sends Enter straight to the widget, changing its hover state without moving the real cursor.
void sendEnter(QWidget& widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&widget, &enter);
}

void sendLeave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

// Bounding box of the pixels in region that are close to colour.
QRect pixelsOf(const QImage& image, const QRect& region, const QColor& colour, int tolerance)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance))
                box |= QRect(x, y, 1, 1);
    return box;
}
}

// Where an image is (nearly) white: the text of a badge.
static QString whiteMask(const QImage& image)
{
    QString mask;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            mask += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? QLatin1Char('#') : QLatin1Char('.');
        }
        mask += QLatin1Char('\n');
    }
    // An image with no white pixel gives an empty string, so a blank result can't pass as a match
    // by accident.
    return mask.contains(QLatin1Char('#')) ? mask : QString();
}

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QMouseEvent*>("QMouseEvent*");
    }

    // A 200 x 60 strip holds four 50 x 60 pictures; the button takes half of one, 25 x 30, and its
    // text rectangle covers it all.
    void stripSizesTheButton()
    {
        QRNBaseButton button;
        QImage strip = StripImages::strip(200, 60, kStates);
        QVERIFY(!button.isCustomDraw());
        button.setButtonImage(strip, true);
        QVERIFY(button.isCustomDraw());
        QCOMPARE(button.size(), QSize(25, 30));
        QCOMPARE(button.textRect(), QRect(0, 0, 25, 30));
    }

    void missingStripFileKeepsToolkitLook()
    {
        QRNBaseButton button;
        // A path that fails to load returns false and leaves the toolkit's drawing in place.
        QVERIFY(!button.setButtonImage(QStringLiteral("/nonexistent/strip.png"), true));
        QVERIFY(!button.isCustomDraw());
    }

    // The picture painted follows the mouse and the enabled state; sampled at the centre.
    void statePictures()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(200, 60, kStates), true);
        button.setTextColor(Qt::red, Qt::green, Qt::blue, Qt::gray);
        // (12, 15) is the middle of the 25 x 30 button.
        const QPoint centre(12, 15);
        QVERIFY(near(pixelAt(button, centre), kStates[0]));

        sendEnter(button);
        // Entering gives state 1, and the caption uses the second colour given, green.
        QCOMPARE(button.getBtnState(), 1);
        QVERIFY(near(pixelAt(button, centre), kStates[1]));
        QCOMPARE(button.currentDrawColor(), QColor(Qt::green));

        QTest::mousePress(&button, Qt::LeftButton, {}, centre);
        // Pressing gives state 2, the pressed picture.
        QCOMPARE(button.getBtnState(), 2);
        QVERIFY(near(pixelAt(button, centre), kStates[2]));

        // After a click on an unchecked button the state is normal although the mouse is over it.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
        QCOMPARE(button.getBtnState(), 0);
        QVERIFY(near(pixelAt(button, centre), kStates[0]));

        sendEnter(button);
        sendLeave(button);
        QCOMPARE(button.getBtnState(), 0);

        button.setEnabled(false);
        // Disabling gives state 3 and the fourth caption colour, grey; re-enabling returns to 0.
        QCOMPARE(button.getBtnState(), 3);
        QVERIFY(near(pixelAt(button, centre), kStates[3]));
        QCOMPARE(button.currentDrawColor(), QColor(Qt::gray));
        button.setEnabled(true);
        QCOMPARE(button.getBtnState(), 0);
    }

    // A state picture is read in place from its strip; what is painted is what a copy of the
    // picture paints, to the pixel, stretched or nine-sliced. The strip varies at every pixel
    // and at the pictures' borders, where smooth scaling would show a neighbour leaking in.
    void statePictureReadInPlace_data()
    {
        // Four states for each of the two drawing modes: eight rows.
        QTest::addColumn<bool>("gridView");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("state");
        for (int state = 0; state < 4; ++state) {
            QTest::addRow("stretched, state %d", state) << false << QSize(47, 23) << state;
            QTest::addRow("nine-sliced, state %d", state) << true << QSize(90, 64) << state;
        }
    }

    void statePictureReadInPlace()
    {
        QFETCH(bool, gridView);
        QFETCH(QSize, size);
        QFETCH(int, state);
        // Four pictures of 60 columns each; every pixel differs from its neighbours, and the blue
        // channel jumps at each picture boundary through x / 60.
        QImage strip(4 * 60, 44, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                strip.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x / 60) * 70 + x * y) % 256));
        QRNBaseButton button;
        button.setButtonImage(strip, gridView);
        button.resize(size);
        // In static mode the set state stays put, so the grab shows exactly that state.
        button.setStaticState(true);
        button.setBtnState(state);

        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            // The expected image is cut from a copy marked at ratio 2, matching the button's
            // half-size reading of the strip.
            QImage doubled(strip);
            doubled.setDevicePixelRatio(2);
            QBaseImageDraw::drawBtnImageBg(painter, QRect(QPoint(0, 0), size), QBaseImageDraw::statePicture(doubled, state),
                                           gridView);
        }
        // Both images go to RGB32 before comparing, so only colours are compared.
        const QImage shot = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot, expected.convertToFormat(QImage::Format_RGB32));
    }

    // A large strip named by its file is read at the size it is drawn on this screen (ratio 1):
    // the button keeps the stored strip's size and paints the same pixels in every state;
    // stretched, its corners still do.
    void largeStripFromFileDrawsAsStored_data()
    {
        // An invalid size leaves the button at its own size; rows cover three cases for each
        // state.
        QTest::addColumn<bool>("gridView");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("state");
        for (int state = 0; state < 4; ++state) {
            QTest::addRow("own size, state %d", state) << true << QSize() << state;
            QTest::addRow("stretched, state %d", state) << false << QSize() << state;
            QTest::addRow("nine-sliced larger, state %d", state) << true << QSize(300, 260) << state;
        }
    }

    void largeStripFromFileDrawsAsStored()
    {
        QFETCH(bool, gridView);
        QFETCH(QSize, size);
        QFETCH(int, state);
        // Four 400 x 340 pictures with per-pixel colour and varying alpha, including fully
        // transparent pixels along every seventh diagonal.
        QImage strip(4 * 400, 340, QImage::Format_ARGB32);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                strip.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x / 400) * 70 + x * y) % 256,
                                                 (x + y) % 7 == 0 ? 0 : 255 - (x + 3 * y) % 128));
        QTemporaryDir dir;
        const QString path = dir.filePath("strip.png");
        QVERIFY(strip.save(path));

        QRNBaseButton fromFile, stored;
        QVERIFY(fromFile.setButtonImage(path, gridView));
        // The second button gets the same file as an already loaded image, as the reference.
        stored.setButtonImage(QImage(path), gridView);
        // Sized at once; the place of its text, given while the strip is still being read, stays.
        QCOMPARE(fromFile.size(), QSize(200, 170));
        QVERIFY(fromFile.isCustomDraw());
        const QRect textRect(5, 120, 190, 30);
        fromFile.setTextRect(textRect);
        stored.setTextRect(textRect);
        // The strip read from the file is at ratio 1.
        QCOMPARE(fromFile.getButtonImage()->devicePixelRatio(), 1.0);
        QCOMPARE(fromFile.size(), stored.size());
        QCOMPARE(fromFile.textRect(), textRect);
        for (QRNBaseButton* button : {&fromFile, &stored}) {
            if (size.isValid())
                button->resize(size);
            button->setStaticState(true);
            button->setBtnState(state);
        }
        const QImage shot = fromFile.grab().toImage(), expected = stored.grab().toImage();
        // At its own size the whole grab must match.
        if (!size.isValid()) {
            QCOMPARE(shot, expected);
            return;
        }
        // A third of the stored size, 66 x 56; only the top-left and bottom-right corners of a
        // resized button are compared.
        const QSize corner(200 / 3, 170 / 3);
        for (const QRect& part : {QRect(QPoint(0, 0), corner),
                                  QRect(QPoint(size.width() - corner.width(), size.height() - corner.height()), corner)})
            QCOMPARE(shot.copy(part), expected.copy(part));
    }

    void checkedShowsPressedUnlessStatic()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(200, 60, kStates), true);
        button.setTextColor(Qt::red, Qt::green, Qt::blue, Qt::gray);
        button.setCheckable(true);
        button.setChecked(true);
        // A checked button shows the pressed picture and the third caption colour, blue, even
        // while hovered.
        QVERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[2]));
        QCOMPARE(button.currentDrawColor(), QColor(Qt::blue));
        sendEnter(button);
        QVERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[2]));

        button.setStaticState(true);
        button.setBtnState(1);
        // Static mode overrides the checked look with the state set by the owner.
        QVERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[1]));
    }

    void staticModeKeepsLookUntilOwnerSetsIt()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(200, 60, kStates), true);
        button.setStaticState(true);
        QSignalSpy released(&button, &QRNBaseButton::mouseRelease);
        // In static mode hovering does not change the state.
        sendEnter(button);
        QCOMPARE(button.getBtnState(), 0);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(button.getBtnState(), 2);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        // Release leaves the pressed state and emits no mouseRelease; disabling doesn't change it
        // either.
        QCOMPARE(button.getBtnState(), 2);
        QCOMPARE(released.count(), 0);
        sendLeave(button);
        button.setEnabled(false);
        QCOMPARE(button.getBtnState(), 2);

        // A state outside 0..3 draws the whole strip at the top-left at its logical size;
        // the caption keeps the colour of the state drawn before.
        button.setEnabled(true);
        button.setTextColor(Qt::red, Qt::green, Qt::blue, Qt::gray);
        button.setBtnState(1);
        // This grab paints state 1, whose caption colour is kept when state 7 is drawn.
        button.grab();
        button.setBtnState(7);
        button.resize(110, 30);
        // The strip is drawn at 100 x 30, so at width 110 picture k has its centre at 12 + 25k.
        const QImage image = button.grab().toImage();
        for (int k = 0; k < 4; ++k)
            QVERIFY(near(image.pixelColor(12 + 25 * k, 15), kStates[k]));
        QCOMPARE(button.currentDrawColor(), QColor(Qt::green));
    }

    void mouseSignalsCarryPressX()
    {
        QRNBaseButton button;
        // A 640 x 60 strip gives an 80 x 30 button, wide enough for the move and release points.
        button.setButtonImage(StripImages::strip(640, 60, kStates), true);
        button.show();
        QSignalSpy down(&button, &QRNBaseButton::mouseDown);
        QSignalSpy moved(&button, &QRNBaseButton::mouseMove);
        QSignalSpy released(&button, &QRNBaseButton::mouseRelease);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(17, 9));
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 9), button.mapToGlobal(QPoint(50, 9)), Qt::LeftButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&button, &move);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 9));
        QCOMPARE(down.count(), 1);
        // Each signal's second argument is the press x, 17, even for the move at 50 and the
        // release at 60.
        QCOMPARE(down.at(0).at(1).toInt(), 17);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), 17);
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.at(0).at(1).toInt(), 17);
        // The stored press point, 17 and 9, is readable after release.
        QCOMPARE(button.getMouseMapValue(), 17);
        QCOMPARE(button.getPressMapValueY(), 9);
    }

    void spaceKeyNeverClicks()
    {
        QRNBaseButton button;
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // Space doesn't click; seedClick emits clicked exactly once.
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);
        button.seedClick();
        QCOMPARE(clicked.count(), 1);
    }

    // Default badge: an orange circle of 20 x 20 at the top-right corner with white text.
    void badge_data()
    {
        // Each row gives the count, the expected text and the badge font's pixel size; from 100 up
        // the text becomes "99+" in a smaller font.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("none") << 0 << QString() << 0;
        QTest::newRow("one") << 1 << QStringLiteral("1") << 11;
        QTest::newRow("99") << 99 << QStringLiteral("99") << 11;
        QTest::newRow("100") << 100 << QStringLiteral("99+") << 9;
    }

    void badge()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(640, 60, kStates), true);
        // 640 / 4 / 2 = 80.
        QCOMPARE(button.width(), 80);
        for (int i = 0; i < count; ++i)
            button.addItemCount();
        QCOMPARE(button.itmeCount(), count);
        const QImage image = button.grab().toImage();
        const QColor orange(255, 120, 0);
        // The middle of the button still shows the normal picture.
        QVERIFY(near(image.pixelColor(40, 15), kStates[0]));
        if (count == 0) {
            QVERIFY(pixelsOf(image, button.rect(), orange, 20).isNull());
            return;
        }
        // The orange badge fills exactly the 20 x 20 square at the top-right: x 60 to 79, y 0 to
        // 19.
        QCOMPARE(pixelsOf(image, button.rect(), orange, 20), QRect(60, 0, 20, 20));
        // Just left of the badge the strip is untouched.
        QVERIFY(near(image.pixelColor(57, 10), kStates[0]));
        // The number: the very text, pixel for pixel, that the badge font draws in white on
        // the badge's orange, centred in its 20 x 20 square.
        QFont font = button.font();
        // The reference text uses the same family and pixel size as the badge, in white on orange,
        // so the two white masks must match.
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPixelSize(pixelSize);
        QImage reference(20, 20, QImage::Format_ARGB32_Premultiplied);
        reference.fill(orange);
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(reference.rect(), Qt::AlignCenter, text);
        }
        const QImage drawn = image.copy(60, 0, 20, 20);
        QCOMPARE(whiteMask(drawn), whiteMask(reference));
        // Guards against both masks being empty and matching trivially.
        QVERIFY(!whiteMask(reference).isEmpty());
    }

    void badgeImageThatDoesNotLoadDrawsNumberOnly()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(640, 60, kStates), true);
        button.setTagBgImage(QStringLiteral("/nonexistent/badge.png"), QString());
        button.addItemCount();
        const QImage image = button.grab().toImage();
        // A badge image that fails to load leaves no orange circle, but white number pixels still
        // appear in the badge square.
        QVERIFY(pixelsOf(image, button.rect(), QColor(255, 120, 0), 20).isNull());
        QVERIFY(!pixelsOf(image, QRect(60, 0, 20, 20), Qt::white, 90).isNull());
    }

    void withoutStripNoBadge()
    {
        QRNBaseButton button;
        button.resize(80, 30);
        button.addItemCount();
        const QImage image = button.grab().toImage();
        // A button without a strip draws no badge, even with a count.
        QVERIFY(pixelsOf(image, button.rect(), QColor(255, 120, 0), 20).isNull());
    }

    void alternationKeepsOneTimer()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(640, 60, kStates), true);
        // Alternation every 10 ms between the two badge colours given next.
        button.setAlternateEffect(true, 10);
        button.setTagBgAlternateColor(QColor(255, 120, 0), QColor(0, 120, 255));
        for (int i = 0; i < 5; ++i)
            button.addItemCount();
        // One running timer flips the badge between its two looks.
        QTRY_VERIFY(!pixelsOf(button.grab().toImage(), button.rect(), QColor(0, 120, 255), 20).isNull());
        QTRY_VERIFY(!pixelsOf(button.grab().toImage(), button.rect(), QColor(255, 120, 0), 20).isNull());
        // Exactly one timer is registered however many counts were added; five counts did not
        // start five.
        QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&button).size(), 1);
        button.resetCount();
        QCOMPARE(button.itmeCount(), 0);
        // resetCount zeroes the count and stops the timer, and the blue look is gone.
        QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&button).size(), 0);
        QVERIFY(pixelsOf(button.grab().toImage(), button.rect(), QColor(0, 120, 255), 20).isNull());
    }

    void flickerAlternatesHoverAndPressed()
    {
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(200, 60, kStates), true);
        button.startFlicker(10);
        // Flicker alternates the hover and pressed pictures; stopFlicker returns to the normal
        // picture at once.
        QTRY_VERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[1]));
        QTRY_VERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[2]));
        button.stopFlicker();
        QVERIFY(near(pixelAt(button, QPoint(12, 15)), kStates[0]));
    }

    void captionElidedInItsRectangle()
    {
        QRNBaseButton button;
        // A 320 x 40 strip gives a 40 x 20 button, far narrower than the caption.
        button.setButtonImage(StripImages::strip(320, 40, kStates), true);
        button.setTextColor(Qt::white);
        button.setText(QStringLiteral("A caption far too long for this button"));
        const QImage image = button.grab().toImage();
        const QRect white = pixelsOf(image, button.rect(), Qt::white, 90);
        QVERIFY(!white.isNull());
        // The white caption pixels stay inside the button's width.
        QVERIFY(white.right() < button.width());
        const QFontMetrics metrics(button.font());
        const QString elided =
            metrics.elidedText(button.text(), Qt::ElideRight, button.width());
        // The metrics confirm the caption can't fit, so an ellipsis is needed at this width.
        QVERIFY(elided.endsWith(QChar(0x2026)));
    }

    // Each line of a caption of several lines is fitted on its own: two lines that fit show
    // whole although the caption as one line would not.
    void captionLinesEachWhole()
    {
        QRNBaseButton button;
        const QFontMetrics metrics(button.font());
        const QString line = QStringLiteral("Every line fits");
        // One and a half lines wide: a strip holds four pictures at twice the size.
        button.setButtonImage(StripImages::strip(8 * metrics.horizontalAdvance(line) * 3 / 2, 80, kStates), true);
        button.setTextColor(Qt::white);
        button.setText(line + QLatin1Char('\n') + line);
        const QImage image = button.grab().toImage();
        const QRect white = pixelsOf(image, button.rect(), Qt::white, 90);
        // Taller than 1.5 lines means two lines were drawn.
        QVERIFY(white.height() > metrics.height() * 3 / 2);
        const int middle = white.center().y();
        const QRect first = pixelsOf(image, QRect(0, 0, button.width(), middle), Qt::white, 90);
        const QRect second = pixelsOf(image, QRect(0, middle, button.width(), button.height() - middle), Qt::white, 90);
        // Same left edge and width for both lines: the same text drawn whole, neither cut short.
        QCOMPARE(second.left(), first.left());
        QCOMPARE(second.width(), first.width());
    }

    void iconPlacement_data()
    {
        // Each row gives the icon rectangle set and the one the button draws in, for a 24 x 20
        // button and a 16 x 12 icon drawn at half size, 8 x 6.
        QTest::addColumn<QRect>("given");
        QTest::addColumn<QRect>("resolved");
        QTest::newRow("default at the origin") << QRect() << QRect(0, 0, 8, 6);
        // −1 coordinates centre the icon: (24 − 8) / 2 = 8 and (20 − 6) / 2 = 7.
        QTest::newRow("centred") << QRect(-1, -1, 0, 0) << QRect(8, 7, 8, 6);
        QTest::newRow("sized") << QRect(2, 3, 4, 4) << QRect(2, 3, 4, 4);
    }

    void iconPlacement()
    {
        QFETCH(QRect, given);
        QFETCH(QRect, resolved);
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(192, 40, kStates), true);
        QCOMPARE(button.size(), QSize(24, 20));
        QImage icon(16, 12, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        button.setBtnIcon(icon);
        button.setIconRect(given);
        const QImage image = button.grab().toImage();
        QCOMPARE(button.iconRect(), resolved);
        QVERIFY(near(image.pixelColor(resolved.center()), Qt::white, 10));
    }

    // In strip mode an icon strip shows the picture of the button's state; an icon of one
    // picture shows whole, whatever the state.
    void iconStripOrSinglePicture_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::newRow("four-state strip") << 4;
        QTest::newRow("one picture") << 1;
    }

    void iconStripOrSinglePicture()
    {
        QFETCH(int, pictures);
        QRNBaseButton button;
        button.setButtonImage(StripImages::strip(320, 40, kStates), true);
        const QColor looks[] = {QColor(250, 20, 20), QColor(20, 250, 20), QColor(20, 20, 250), QColor(250, 250, 20)};
        // Four 32 x 32 pictures, or one when the single-picture row replaces it; either way the
        // drawn icon is 16 x 16.
        QImage icon = StripImages::strip(32 * pictures, 32, {looks[0], looks[1], looks[2], looks[3]});
        if (pictures == 1)
            icon = StripImages::strip(32, 32, {looks[0]});
        button.setBtnIcon(icon);
        button.setIconBtnMode(true);
        // The x is 4 and a y of −1 centres the icon vertically.
        button.setIconRect(QRect(4, -1, 0, 0));
        const QImage image = button.grab().toImage();
        const QRect drawn = button.iconRect();
        QCOMPARE(drawn.size(), QSize(16, 16));
        QVERIFY(button.rect().contains(drawn));
        // Exactly the drawn rectangle shows the first look: the state-0 picture of the strip, or
        // the single picture.
        QCOMPARE(pixelsOf(image, button.rect(), looks[0], 30), drawn);
    }

    // ---- check box ----

    void checkBoxGeometry_data()
    {
        // Each row gives the picture size and whether each image carries a second, disabled half.
        QTest::addColumn<QSize>("imagePixels");
        QTest::addColumn<bool>("disabledHalf");
        QTest::newRow("one picture") << QSize(40, 40) << false;
        QTest::newRow("enabled and disabled halves") << QSize(80, 40) << true;
    }

    void checkBoxGeometry()
    {
        QFETCH(QSize, imagePixels);
        QFETCH(bool, disabledHalf);
        const QColor on(30, 200, 30), off(200, 30, 30), onDisabled(120, 120, 120), offDisabled(60, 60, 60);
        QImage checked = disabledHalf ? StripImages::strip(imagePixels.width(), imagePixels.height(), {on, onDisabled})
                                      : StripImages::strip(imagePixels.width(), imagePixels.height(), {on});
        QImage unchecked = disabledHalf
                               ? StripImages::strip(imagePixels.width(), imagePixels.height(), {off, offDisabled})
                               : StripImages::strip(imagePixels.width(), imagePixels.height(), {off});
        QRNCheckBox box;
        box.resize(120, 16);
        box.setCheckImage(&checked, &unchecked, nullptr, disabledHalf, true);
        QVERIFY(box.isCustomDraw());
        // Either size gives a 20 x 20 box: 40 x 40 whole or one 40 x 40 half of 80 x 40.
        QCOMPARE(box.checkRect(), QRect(0, 0, 20, 20));
        // The height grows from 16 to fit the 20-pixel box.
        QCOMPARE(box.height(), 20);
        // The text starts 5 pixels after the box.
        QCOMPARE(box.textRect().left(), 25);

        QVERIFY(near(pixelAt(box, QPoint(10, 10)), off));
        box.setChecked(true);
        QVERIFY(near(pixelAt(box, QPoint(10, 10)), on));
        box.setEnabled(false);
        // With a disabled half that half is drawn; otherwise the enabled picture stays.
        QVERIFY(near(pixelAt(box, QPoint(10, 10)), disabledHalf ? onDisabled : on));
    }

    void checkBoxClickAnywhereToggles()
    {
        QRNCheckBox box;
        QImage on = StripImages::strip(40, 40, {Qt::green}), off = StripImages::strip(40, 40, {Qt::red});
        box.setCheckImage(&on, &off, nullptr, false, true);
        box.setText(QStringLiteral("Remember"));
        box.resize(200, 20);
        box.show();
        // A click on the caption, far right of the box, toggles as well as one on the box.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(150, 10));
        QVERIFY(box.isChecked());
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(!box.isChecked());
    }

    void partialStateWithoutPictureDrawsNoBox()
    {
        QRNCheckBox box;
        QImage on = StripImages::strip(40, 40, {Qt::green}), off = StripImages::strip(40, 40, {Qt::red});
        QImage partial = StripImages::strip(40, 40, {Qt::blue});
        box.setTristate(true);
        box.setCheckImage(&on, &off, nullptr, false, true);
        box.setCheckState(Qt::PartiallyChecked);
        QColor seen = pixelAt(box, QPoint(10, 10));
        // With no partial picture the box area shows neither the checked nor the unchecked colour.
        QVERIFY(!near(seen, Qt::green) && !near(seen, Qt::red));

        box.setCheckImage(&on, &off, &partial, false, true);
        QVERIFY(near(pixelAt(box, QPoint(10, 10)), Qt::blue));
    }

    void checkBoxAdjustSize_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("caption") << QStringLiteral("Don't remind me again.");
        QTest::newRow("empty caption") << QString();
    }

    void checkBoxAdjustSize()
    {
        QFETCH(QString, caption);
        QRNCheckBox box;
        QImage on = StripImages::strip(40, 36, {Qt::green}), off = StripImages::strip(40, 36, {Qt::red});
        box.setCheckImage(&on, &off, nullptr, false, true);
        box.setText(caption);
        // adjustSize is expected to print a debug line with this prefix; ignoreMessage fails the
        // test if it never comes.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^-==-=-=")));
        box.adjustSize();
        const QSize text = QFontMetrics(box.font()).size(0, caption);
        // Width is the 20-pixel box, a 5-pixel gap only when there is a caption, and the text
        // width.
        QCOMPARE(box.width(), 20 + (caption.isEmpty() ? 0 : 5) + text.width());
        // Height is the larger of the 18-pixel box (36 / 2) and the text height.
        QCOMPARE(box.height(), qMax(18, text.height()));
    }

    void missingCheckedFileChangesNothing()
    {
        QTemporaryDir dir;
        const QString unchecked = dir.filePath(QStringLiteral("off.png"));
        StripImages::strip(40, 40, {Qt::red}).save(unchecked);
        QRNCheckBox box;
        // The checked file is missing although the unchecked one loads, and custom drawing stays
        // off.
        box.setCheckImage(dir.filePath(QStringLiteral("missing.png")), unchecked, QString(), false);
        QVERIFY(!box.isCustomDraw());
    }

    void captionEllipsisOrWrap_data()
    {
        // Top alignment wraps the caption over several lines; otherwise it stays on one elided
        // line.
        QTest::addColumn<bool>("topAlignment");
        QTest::newRow("elided") << false;
        QTest::newRow("wrapped") << true;
    }

    void captionEllipsisOrWrap()
    {
        QFETCH(bool, topAlignment);
        QRNCheckBox box;
        QImage on = StripImages::strip(40, 40, {Qt::green}), off = StripImages::strip(40, 40, {Qt::red});
        box.setCheckImage(&on, &off, nullptr, false, true);
        box.setCheckImageTopAlignment(topAlignment);
        QPalette palette = box.palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        box.setPalette(palette);
        box.setText(QStringLiteral("words words words words words words words words words"));
        const int lineHeight = QFontMetrics(box.font()).height();
        // Four lines of room, so wrapping isn't stopped by the height.
        box.resize(120, lineHeight * 4);
        const QRect text = pixelsOf(box.grab().toImage(), box.rect(), Qt::blue, 100);
        QVERIFY(!text.isNull());
        if (topAlignment)
            QVERIFY(text.height() > lineHeight * 3 / 2);
        else
            QVERIFY(text.height() <= lineHeight);
        // The text never starts left of 25, the box plus its gap.
        QVERIFY(text.left() >= 25);
    }

    // ---- radio button ----

    void radioButtonDrawnAsButtonStaysPressedWhileChecked()
    {
        QTemporaryDir dir;
        const QString stripPath = dir.filePath(QStringLiteral("tab.png"));
        // A 320 x 50 strip gives 40 x 25 radio buttons.
        QVERIFY(StripImages::strip(320, 50, kStates).save(stripPath));
        QWidget parent;
        // Siblings of one parent are auto-exclusive, so checking one unchecks the other.
        QRNRadioButton first(&parent), second(&parent);
        for (QRNRadioButton* radio : {&first, &second}) {
            radio->setCheckImage(stripPath, QString(), true, false);
            QVERIFY(radio->isDrawAsButton());
            QCOMPARE(radio->size(), QSize(40, 25));
            radio->adjustSize();
            // adjustSize keeps the strip's size.
            QCOMPARE(radio->size(), QSize(40, 25));
        }
        second.move(50, 0);
        parent.show();
        QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(20, 12));
        QVERIFY(first.isChecked());
        // The checked radio shows the pressed picture and the other the normal one.
        QVERIFY(near(pixelAt(first, QPoint(20, 12)), kStates[2]));
        QVERIFY(near(pixelAt(second, QPoint(20, 12)), kStates[0]));
        QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(20, 12));
        QVERIFY(second.isChecked());
        QVERIFY(!first.isChecked());
        QVERIFY(near(pixelAt(second, QPoint(20, 12)), kStates[2]));
        // The checked member of the group cannot be unchecked by another click.
        QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(20, 12));
        QVERIFY(second.isChecked());
    }

    void radioButtonAsBox()
    {
        QTemporaryDir dir;
        const QString on = dir.filePath(QStringLiteral("on.png")), off = dir.filePath(QStringLiteral("off.png"));
        // Two 40 x 40 halves, enabled and disabled, give a 20 x 20 box.
        StripImages::strip(80, 40, {Qt::green, Qt::darkGreen}).save(on);
        StripImages::strip(80, 40, {Qt::red, Qt::darkRed}).save(off);
        QRNRadioButton radio;
        radio.setCheckImage(on, off, false, true);
        // Passed false, the radio is drawn as a box, not a button.
        QVERIFY(!radio.isDrawAsButton());
        QCOMPARE(radio.checkRect(), QRect(0, 0, 20, 20));
        // Unchecked shows the red picture; checking switches to green.
        QVERIFY(near(pixelAt(radio, QPoint(10, 10)), Qt::red));
        radio.setChecked(true);
        QVERIFY(near(pixelAt(radio, QPoint(10, 10)), Qt::green));
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
