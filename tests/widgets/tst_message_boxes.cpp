/*
 * Drives the message-box widgets through Qt Test. initTestCase installs a shared project
 * configuration and an option callback once. Each slot then either builds a box directly and
 * checks its laid-out geometry after show(), or opens a modal box and acts on it through
 * whenShown. whenShown queues its action before the blocking ShowMessage or exec call, so the
 * action runs inside the box's own event loop and has to end that loop itself. g_keepDefaultTitle
 * is read by the callback and reset before every test by init. The note-box tests at the end reuse
 * the same helpers with QXBNoteMessageBox.
 */
#include "common/MessageBoxes.h"
#include "foundation/paths/QProjectConfig.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/windows/QRNMessageBox.h"
#include "widgets/windows/QXBNoteMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// Read by testOptions each time the callback runs, so titles can switch the default-title
// behaviour per data row. init puts it back to true so later tests see the usual setting.
bool g_keepDefaultTitle = true;

// What the application's callback does at start, with the images from the built bundle.
void testOptions(QRNMessageBoxOption* option)
{
    // The folder comes from an environment variable naming the built bundle. If the variable is
    // unset, qEnvironmentVariable returns an empty string and the folder becomes the root-relative
    // /Resources/pic/.
    option->imageFolder = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/pic/");
    option->keepDefaultTitle = g_keepDefaultTitle;
}

// Runs action on the modal box once its exec loop is running.
void whenShown(std::function<void(QRNMessageBox*)> action)
{
    // A zero-delay single shot is delivered only once control reaches an event loop, here the
    // modal loop started by ShowMessage or exec. By then the box exists and is the active modal
    // widget.
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget());
        // QVERIFY returns from this lambda, not from the test slot. A failure here is recorded and
        // the action is skipped.
        QVERIFY(box);
        action(box);
    });
}


int textWidth(const QFont& font, const QString& text)
{
    // Same single-line measure the expectations use for message and button widths, so the expected
    // sizes follow the font in use rather than fixed pixel counts.
    return QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, text).width();
}

// Transparent margin around the drawn box, then title height and button-strip height. initTestCase
// hands these to the configuration and the geometry checks are built from them; for example,
// moveTopHeight is expected to be 9 + 22 = 31.
const int kMargin = 9, kTop = 22, kBottom = 50;
}

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    // Boxes take the project name, margins and strip heights from the shared configuration
    // singleton, so this has to run before any box is built for every test to see the same values.
    void initTestCase()
    {
        QProjectConfig* config = QProjectConfig::getProjectConfig();
        config->setProjectName(QStringLiteral("Orvantix Sonavex"));
        config->setTransparentMargins(kMargin);
        config->setDlgTopAndBottom(kTop, kBottom);
        // Registered once for the whole run; per-test variation goes only through
        // g_keepDefaultTitle.
        QRNMessageBox::setOptionCallback(testOptions);
    }

    void init()
    {
        // Undoes whatever the previous titles row set.
        g_keepDefaultTitle = true;
    }

    void constructedAtMinimumSize()
    {
        QRNMessageBox box;
        // 278 x 172 is both the minimum and the starting size, before any message or button is
        // set.
        QCOMPARE(box.minBoxSize(), QSize(278, 172));
        QCOMPARE(box.size(), QSize(278, 172));
        QCOMPARE(box.getTitle(), QStringLiteral("Orvantix Sonavex"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Orvantix Sonavex"));
        QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box.stretchPolicy(), QBaseDrawWidget::StretchNone);
        // The draggable top band covers the margin plus the title height: 9 + 22 = 31.
        QCOMPARE(box.moveTopHeight(), kMargin + kTop);
        QVERIFY(box.hasBackgroundImage());
        // 58 is the same corner-cell size messageBackgroundStretchesEvenly checks in bg_msg.png.
        QCOMPARE(box.gridTopLeft().width, 58);
        QVERIFY(box.closeButton()->isCustomDraw());
        // A fresh box has no buttons until a style is set or buttons are added.
        QVERIFY(box.buttonList().isEmpty());
    }

    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("keepDefault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("given title") << QStringLiteral("Export") << true << QStringLiteral("Export");
        QTest::newRow("empty keeps the project name") << QString() << true << QStringLiteral("Orvantix Sonavex");
        // Unlike the row above, an empty title with the default turned off is expected to stay
        // empty instead of showing the project name.
        QTest::newRow("empty, default title off") << QString() << false << QString();
    }

    void titles()
    {
        QFETCH(QString, title);
        QFETCH(bool, keepDefault);
        QFETCH(QString, shown);
        // Set before ShowMessage so the callback sees this row's value when the box is built.
        g_keepDefaultTitle = keepDefault;
        // Left unchanged if the action never runs, so the comparison then fails with a readable
        // value.
        QString seen = QStringLiteral("not shown");
        whenShown([&seen](QRNMessageBox* box) {
            seen = box->getTitle();
            // Closing here ends ShowMessage's modal loop; without it the call below would not
            // return.
            box->OnBtnClose();
        });
        QRNMessageBox::ShowMessage(nullptr, QStringLiteral("Saved."), title);
        QCOMPARE(seen, shown);
    }

    // Standard button sets, their order in the right-aligned row and the codes they return.
    void standardButtons_data()
    {
        QTest::addColumn<int>("style");
        // codes lists each button's done sign in buttonList order. The geometry check in
        // standardButtons shows this is left-to-right order.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("pressed");
        QTest::newRow("OK") << 9 << QList<int>{QMessageBox::Ok} << int(QMessageBox::Ok);
        QTest::newRow("Cancel") << 2 << QList<int>{QMessageBox::Cancel} << int(QMessageBox::Cancel);
        QTest::newRow("Yes No, No pressed") << 12 << QList<int>{QMessageBox::Yes, QMessageBox::No}
                                            << int(QMessageBox::No);
        QTest::newRow("Yes No, Yes pressed") << 12 << QList<int>{QMessageBox::Yes, QMessageBox::No}
                                             << int(QMessageBox::Yes);
        // Per its label, style 3 yields no buttons. The only way out is the title close button,
        // and ShowMessage is expected to return QMessageBox::Close.
        QTest::newRow("OK and Cancel together make none") << 3 << QList<int>{} << int(QMessageBox::Close);
    }

    void standardButtons()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, codes);
        QFETCH(int, pressed);
        QList<int> seen;
        QList<int> rights;
        int boxRight = 0;
        // Captures locals by reference; this is sound because the action runs while ShowMessage is
        // still blocking in this frame.
        whenShown([&](QRNMessageBox* box) {
            for (QRNBaseButton* button : box->buttonList()) {
                seen << button->getDoneSign();
                rights << button->geometry().right();
            }
            // width() - 1 is the rightmost pixel column, the same convention as QRect::right().
            boxRight = box->width() - 1;
            // A Close value marks the buttonless row, so the title close button is clicked instead
            // of a row button.
            if (pressed == QMessageBox::Close)
                box->closeButton()->click();
            else
                QTest::mouseClick(buttonWithCode(box, pressed), Qt::LeftButton);
        });
        const int result = QRNMessageBox::ShowMessage(nullptr, QStringLiteral("Delete the recording?"), QString(),
                                                      QRNMessageBox::IconQuestion, style);
        QCOMPARE(result, pressed);
        QCOMPARE(seen, codes);
        // No buttons means there is no row to measure.
        if (codes.isEmpty())
            return;
        // Right-aligned: the last button ends at the side padding, the one before 15 pixels left of it.
        QCOMPARE(rights.last(), boxRight - kMargin - 20);
        // With two buttons the first listed is further left, so buttonList order is display order.
        if (codes.size() == 2)
            QVERIFY(rights[0] < rights[1]);
    }

    void escapeRejects()
    {
        whenShown([](QRNMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        // Escape is expected to give 0, a value different from the No code the same style returns
        // when No is clicked.
        QCOMPARE(QRNMessageBox::ShowMessage(nullptr, QStringLiteral("Stop?"), QString(), QRNMessageBox::IconWarning, 12),
                 0);
    }

    // A key as the keyboard sends it: through the window, to whichever widget has the focus.
    void returnAndEscape_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Cancel at the left, Don't Save, and Save drawn as the default.
        QTest::newRow("three buttons, Return") << "three" << int(Qt::Key_Return) << 3;
        // Keypad Enter is expected to act exactly like Return.
        QTest::newRow("three buttons, keypad Enter") << "three" << int(Qt::Key_Enter) << 3;
        // Escape gives 0 here even though Cancel carries code 1, so Escape does not press the
        // Cancel button.
        QTest::newRow("three buttons, Escape") << "three" << int(Qt::Key_Escape) << 0;
        // Both flagged, the first one drawn as the default, the other restyled plain.
        QTest::newRow("Exit and Cancel, Return") << "two" << int(Qt::Key_Return) << 2;
        QTest::newRow("Yes No with Yes the default, Return") << "yesno" << int(Qt::Key_Return)
                                                             << int(QMessageBox::Yes);
        QTest::newRow("OK alone, Return") << "ok" << int(Qt::Key_Return) << int(QMessageBox::Ok);
        // Return on the note box gives 1, the same result noteBoxResults expects from clicking its
        // OK.
        QTest::newRow("note box, Return") << "note" << int(Qt::Key_Return) << 1;
        QTest::newRow("note box, Escape") << "note" << int(Qt::Key_Escape) << 0;
    }

    void returnAndEscape()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, result);
        // The note box is handled through the base pointer, so both classes go through the same
        // exec and key path. The unique_ptr deletes the dialog after exec returns.
        std::unique_ptr<QRNMessageBox> dialog(box == QLatin1String("note") ? new QXBNoteMessageBox : new QRNMessageBox);
        dialog->setMessage(QStringLiteral("Save the recordings?"));
        QRNBaseButton* drawnDefault = nullptr;
        if (box == QLatin1String("three")) {
            // addButtonLeft places Cancel at the left. The third argument marks whether a button
            // is the default; only Save is flagged in this row.
            dialog->addButtonLeft(QStringLiteral("Cancel"), 1, false);
            dialog->addButton(QStringLiteral("Don't Save"), 2, false);
            drawnDefault = dialog->addButton(QStringLiteral("Save"), 3, true);
        } else if (box == QLatin1String("two")) {
            // Exit is flagged before Cancel is. The row expects the first flag to win, so Return
            // gives 2 and Cancel is not the default.
            drawnDefault = dialog->addButton(QStringLiteral("Exit"), 2, true);
            dialog->addButtonLeft(QStringLiteral("Cancel"), 1, true);
        } else if (box == QLatin1String("yesno")) {
            // BtnDefaultFirst makes the first button of the Yes/No set, Yes, the default.
            dialog->setButtonStyle(QRNMessageBox::BtnYesNo | QRNMessageBox::BtnDefaultFirst);
            drawnDefault = buttonWithCode(dialog.get(), QMessageBox::Yes);
        } else if (box == QLatin1String("ok")) {
            // Drawn plain, and the only button there is.
            dialog->setButtonStyle(QRNMessageBox::BtnOk);
        } else {
            // The note box needs no setup: its OK button is expected to be the default already.
            drawnDefault = static_cast<QXBNoteMessageBox*>(dialog.get())->okButton();
        }
        bool sent = false;
        bool defaultWhenShown = false;
        whenShown([&](QRNMessageBox* shown) {
            QVERIFY(shown->windowHandle());
            // Checked while the box is showing, so the default must be in place before keys
            // arrive, not only after exec returns. When no default is expected this is trivially
            // true.
            defaultWhenShown = !drawnDefault || drawnDefault->isDefault();
            // Sent to the window rather than a widget, so Qt routes the key to the focus widget as
            // a real key press would.
            QTest::keyClick(shown->windowHandle(), Qt::Key(key));
            sent = true;
        });
        QCOMPARE(dialog->exec(), result);
        // Confirms the result came from the key, not from exec returning before the action ran.
        QVERIFY(sent);
        // For the OK-only row the expected default is null: the lone OK button is not made the
        // default.
        QCOMPARE(dialog->defaultButton(), drawnDefault);
        QVERIFY(defaultWhenShown);
    }

    void buttonRowGeometry()
    {
        QRNMessageBox box;
        // 12 is the style the standardButtons rows label Yes/No.
        box.setButtonStyle(12);
        box.setMessage(QStringLiteral("Replace the file?"));
        box.show();
        const QList<QRNBaseButton*> buttons = box.buttonList();
        QCOMPARE(buttons.size(), 2);
        const QRect strip = box.getBtnRect();
        // The strip spans the width inside the margins and the bottom kBottom rows above the
        // bottom margin: top = height - 9 - 50, bottom = height - 9 - 1.
        QCOMPARE(strip, QRect(QPoint(kMargin, box.height() - kMargin - kBottom),
                              QPoint(box.width() - 1 - kMargin, box.height() - kMargin - 1)));
        for (QRNBaseButton* button : buttons) {
            QCOMPARE(button->height(), 28);
            // Each button is 20 pixels wider than its text, but never narrower than 80.
            QCOMPARE(button->width(), qMax(80, textWidth(button->font(), button->text()) + 20));
            // Centred vertically in the strip: (50 - 28) / 2 = 11 pixels below its top.
            QCOMPARE(button->y(), strip.top() + (kBottom - 28) / 2);
        }
        QCOMPARE(buttons[1]->geometry().right(), strip.right() - 20);
        // A 15-pixel gap; because right() is x + width - 1, the first button ends at the second's
        // x - 16.
        QCOMPARE(buttons[0]->geometry().right(), buttons[1]->x() - 15 - 1);
        QCOMPARE(box.closeButton()->pos(), QPoint(kMargin + 8, kMargin + 5));
    }

    void customButtonsCentredLastAddedLeftmost()
    {
        QRNMessageBox box;
        // With the icon-left layout and no standard style, added buttons are centred as a group,
        // and each new button goes to the left of the earlier ones.
        box.setMessageLayout(QRNMessageBox::LayoutIconLeft);
        QRNBaseButton* one = box.addButton(QStringLiteral("Keep"), 1, false);
        QRNBaseButton* two = box.addButton(QStringLiteral("Discard"), 2, false);
        box.show();
        QVERIFY(two->x() < one->x());
        const int group = one->width() + 15 + two->width();
        // For example, two 80-wide buttons form a group of 175, which starts at (278 - 175) / 2 =
        // 51 in a 278-wide box.
        QCOMPARE(two->x(), (box.width() - group) / 2);
        QCOMPARE(one->x(), two->x() + two->width() + 15);
    }

    void leftTaggedButtonsGoLeft()
    {
        QRNMessageBox box;
        QRNBaseButton* help = box.addButtonLeft(QStringLiteral("Help"), 7, false);
        QRNBaseButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::Ok, true);
        box.show();
        // Left-tagged buttons start at the margin plus 20 of padding: 9 + 20 = 29.
        QCOMPARE(help->x(), kMargin + 20);
        QCOMPARE(ok->geometry().right(), box.width() - 1 - kMargin - 20);
        // No default-look image is configured: the button keeps the normal strip.
        QVERIFY(ok->isCustomDraw());
    }

    void wideButtonRowWidensTheBox()
    {
        QRNMessageBox box;
        QList<QRNBaseButton*> buttons;
        for (const char* text : {"Save all recordings", "Discard every change", "Review the list", "Later"})
            buttons << box.addButton(QString::fromLatin1(text), 1, false);
        box.setMessage(QStringLiteral("Quit?"));
        box.show();
        // Two margins, two 20-pixel paddings and three 15-pixel gaps: 18 + 40 + 45 = 103, plus
        // every button's width.
        int row = 2 * kMargin + 2 * 20 + 3 * 15;
        for (QRNBaseButton* button : buttons)
            row += button->width();
        // Confirms the row, not the minimum size, sets the width, so the equality below really
        // tests widening.
        QVERIFY(row > box.minBoxSize().width());
        QCOMPARE(box.width(), row);
    }

    // Message area with and without an icon; the icon area is its size plus 40 each way.
    void messageGeometry_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("layout");
        // 5 is the value these rows call icon left; the branch at the end of messageGeometry tests
        // it against the LayoutIconLeft bit, which 10 lacks.
        QTest::newRow("question, icon left") << int(QRNMessageBox::IconQuestion) << 5;
        QTest::newRow("no icon, icon left") << int(QRNMessageBox::IconNone) << 5;
        QTest::newRow("warning, icon top") << int(QRNMessageBox::IconWarning) << 10;
        // Icon value 2 is neither question nor warning, so hasIcon is false and no icon area is
        // expected.
        QTest::newRow("unknown icon 2") << 2 << 5;
    }

    void messageGeometry()
    {
        QFETCH(int, icon);
        QFETCH(int, layout);
        QRNMessageBox box;
        box.setMessageIcon(QRNMessageBox::Icon(icon));
        box.setMessageLayout(layout);
        box.setButtonStyle(9);
        const QString message = QStringLiteral("The recording was saved to the documents folder.");
        box.setMessage(message);
        box.show();
        // The expected icon size for both icons is taken from help.png. It is read at half its
        // pixel size because the images are double resolution.
        const QImage iconImage(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/Resources/pic/help.png"));
        const bool hasIcon = icon == QRNMessageBox::IconQuestion || icon == QRNMessageBox::IconWarning;
        // For example, a 64-pixel-wide image gives 32 + 40 = 72.
        const int iw = hasIcon ? iconImage.width() / 2 + 40 : 0;
        const int ih = hasIcon ? iconImage.height() / 2 + 40 : 0;
        const QFont font = box.messageFont();
        const int a = textWidth(font, message);
        const int h = QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, message).height();
        // textSize is the unwrapped single-line size of the message.
        QCOMPARE(box.textSize(), QSize(a, h));
        QCOMPARE(box.getIconRect().size(), QSize(iw, ih));
        if (layout & QRNMessageBox::LayoutIconLeft) {
            // Even without an icon, the text starts 20 pixels in from the margin.
            QCOMPARE(box.getTextRect().left(), kMargin + (hasIcon ? iw : 20));
            // Width is the margin, the icon area, the text, 20 more when there is no icon, the
            // margin, and another 20 of padding. It is never below the minimum.
            QCOMPARE(box.width(), qMax(box.minBoxSize().width(), kMargin + iw + a + (hasIcon ? 0 : 20) + kMargin + 20));
            // The text area adds 40 to the line height.
            QCOMPARE(box.getTextRect().height(), h + 40);
        } else {
            QCOMPARE(box.getIconRect().top(), kMargin + kTop);
            // With the icon on top, the text starts directly below the icon area.
            QCOMPARE(box.getTextRect().top(), kMargin + kTop + ih);
            QCOMPARE(box.width(), qMax(box.minBoxSize().width(), 2 * kMargin + a + 40));
            // Height stacks text, icon area, both margins, the title and button strips, and 20
            // pixels of padding, with the minimum as the floor.
            QCOMPARE(box.height(), qMax(box.minBoxSize().height(), h + ih + kMargin + kTop + kBottom + kMargin + 20));
        }
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("maxWidth");
        // A single word wider than 60 pixels has to be broken inside the word.
        QTest::newRow("long word broken inside") << QStringLiteral("Supercalifragilisticexpialidocious") << 60;
        QTest::newRow("words wrapped") << QStringLiteral("one two three four five six seven eight nine ten") << 90;
        QTest::newRow("empty line kept") << QStringLiteral("First line\n\nThird line") << 500;
        // 1 pixel is narrower than any glyph, so each character ends up on its own line.
        QTest::newRow("width too small for a character") << QStringLiteral("abc") << 1;
    }

    void wrapping()
    {
        QFETCH(QString, message);
        QFETCH(int, maxWidth);
        QRNMessageBox box;
        box.setMessage(message);
        // Set before show so the wrapping is done at this width.
        box.setDrawTextMaxWidth(maxWidth);
        box.show();
        const QString wrapped = box.wrappedText();
        const QStringList lines = wrapped.split(QLatin1Char('\n'));
        const QFont font = box.messageFont();
        int widest = 0;
        for (const QString& line : lines) {
            // Single-character lines are exempt, because a glyph can be wider than maxWidth, as in
            // the 1-pixel row.
            if (line.size() > 1)
                QVERIFY2(textWidth(font, line) <= maxWidth, qPrintable(line));
            widest = qMax(widest, textWidth(font, line));
        }
        // The reported text width is the widest wrapped line, not the original message width.
        QCOMPARE(box.textSize().width(), widest);
        // Breaks only replace blanks or split words: no character is lost or added.
        QString rejoined = wrapped;
        QCOMPARE(rejoined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                 QString(message).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')));
        // When every line fits, the text is kept exactly as given, including the empty line
        // between two newlines.
        if (message.contains(QStringLiteral("\n\n")))
            QCOMPARE(wrapped, message);
        if (maxWidth == 1)
            QCOMPARE(lines.mid(0, 3), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void callerCheckBoxAboveButtonStrip()
    {
        // A box with the same content but no check box gives the baseline height.
        QRNMessageBox plain;
        plain.setMessage(QStringLiteral("Saved."));
        plain.setButtonStyle(9);
        plain.show();

        QRNMessageBox box;
        box.setMessage(QStringLiteral("Saved."));
        box.setButtonStyle(9);
        // Created without a parent; setCheckBox reparents it to the box, so Qt deletes it with the
        // box.
        auto* check = new QCheckBox(QStringLiteral("Open the folder"));
        check->adjustSize();
        box.setCheckBox(check);
        QCOMPARE(check->parent(), &box);
        box.show();
        // The check box adds its own height plus 12 pixels.
        QCOMPARE(box.height(), plain.height() + check->height() + 12);
        // It sits 20 pixels above the button strip.
        QCOMPARE(check->y(), box.height() - kMargin - kBottom - 20 - check->height());
        QCOMPARE(check->x(), box.getTextRect().left());
    }

    // ---- note box ----

    void noteBoxResults_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("ticked, OK") << true << QStringLiteral("ok") << 1;
        // Cancel returns 0, yet the tick is still reported, so getChecked does not depend on which
        // button ended the box.
        QTest::newRow("ticked, Cancel") << true << QStringLiteral("cancel") << 0;
        QTest::newRow("not ticked, OK") << false << QStringLiteral("ok") << 1;
        // The title close button gives QMessageBox::Close rather than a button result.
        QTest::newRow("close button") << false << QStringLiteral("close") << int(QMessageBox::Close);
    }

    void noteBoxResults()
    {
        QFETCH(bool, tick);
        QFETCH(QString, press);
        QFETCH(int, result);
        QXBNoteMessageBox box;
        box.setMessageIcon(QRNMessageBox::IconWarning);
        box.setMessage(QStringLiteral("This format does not keep cover art."));
        // Runs inside exec: the check box is clicked first, so its state is set before a button
        // closes the box.
        whenShown([&](QRNMessageBox*) {
            if (tick)
                QTest::mouseClick(box.remindCheckBox(), Qt::LeftButton);
            // The cast gives the three branches of the conditional one pointer type.
            QAbstractButton* target = press == QLatin1String("ok")       ? box.okButton()
                                      : press == QLatin1String("cancel") ? static_cast<QAbstractButton*>(box.cancelButton())
                                                                         : box.closeButton();
            QTest::mouseClick(target, Qt::LeftButton);
        });
        QCOMPARE(box.exec(), result);
        // The check state stays readable after exec returns.
        QCOMPARE(box.getChecked(), tick);
    }

    void noteBoxLayout_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("showCancel");
        QTest::newRow("short, with Cancel") << QStringLiteral("Notice.") << true;
        QTest::newRow("short, OK only") << QStringLiteral("Notice.") << false;
        QTest::newRow("long message widens the box")
            << QStringLiteral("This output format cannot carry the cover picture of the recording, so it is left out")
            << true;
    }

    void noteBoxLayout()
    {
        QFETCH(QString, message);
        QFETCH(bool, showCancel);
        QXBNoteMessageBox box;
        // No custom check text is set at first; the check box shows its built-in text.
        QVERIFY(box.strCheck().isEmpty());
        QCOMPARE(box.remindCheckBox()->text(), QStringLiteral("Don't remind me again."));
        QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(box.cancelButton()->text(), QStringLiteral("Cancel"));
        box.setMessage(message);
        box.setShowBtnCancel(showCancel);
        box.show();
        // Note-box buttons use their own 66 x 25 size and a 20-pixel right padding, not the 80 x
        // 28 minimum and margin rules of the base box.
        QCOMPARE(box.okButton()->size(), QSize(66, 25));
        QCOMPARE(box.okButton()->geometry().right(), box.width() - 1 - 20);
        // Centred in the bottom 50 rows: (50 - 25) / 2 = 12.
        QCOMPARE(box.okButton()->y(), box.height() - 50 + (50 - 25) / 2);
        QCOMPARE(box.cancelButton()->isVisible(), showCancel);
        // A 10-pixel gap. This is checked even when Cancel is hidden, so its position is set
        // either way.
        QCOMPARE(box.cancelButton()->geometry().right(), box.okButton()->x() - 10 - 1);
        QCOMPARE(box.cancelButton()->y(), box.okButton()->y());
        QCOMPARE(box.remindCheckBox()->font().pixelSize(), 12);
        // Only the long row is expected to widen the box past its minimum.
        if (message.size() > 40)
            QVERIFY(box.width() > box.minBoxSize().width());
    }

    void noteBoxCheckState()
    {
        QXBNoteMessageBox box;
        // setChecked is mirrored into the check box itself.
        box.setChecked(true);
        QVERIFY(box.remindCheckBox()->isChecked());
        QVERIFY(box.getChecked());
        box.setStrCheck(QStringLiteral("Never ask again"));
        QCOMPARE(box.strCheck(), QStringLiteral("Never ask again"));
        QCOMPARE(box.remindCheckBox()->text(), QStringLiteral("Never ask again"));
        // getChecked reads the check box live, so changing the widget directly is seen at once.
        box.remindCheckBox()->setChecked(false);
        QVERIFY(!box.getChecked());
    }
};

// QTEST_MAIN creates the QApplication that the widgets and modal loops need.
QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
