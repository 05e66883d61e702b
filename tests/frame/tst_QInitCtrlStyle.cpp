/*
 * Tests the control-styling helpers of QInitCtrlStyle and the style registry of
 * QRNInitStyleManager, on a project prepared by FrameFixture. The data-driven slots pair a widget
 * factory with a style function. They then compare a one-line report built by describe() with an
 * expected string, so any change to a styled control's size, font, colours, images or flags shows
 * up as a string mismatch. Other slots check three things: which function is registered for each
 * control kind and tag, what the registry logs when none is, and how the text helpers measure,
 * elide and wrap. initTestCase has to run first, because the palette, the registry and the
 * resource paths all come from the project set-up.
 */
#include "FrameFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/dialogs/QRNStandardDialog.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNDateTimeEdit.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNRadioButton.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNStateTextColors.h"
#include "widgets/controls/QRNTextEdit.h"
#include "widgets/views/QCheckHeaderView.h"
#include "widgets/windows/QRNDialog.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

// Registers the style-function pointer and the control kind with the meta-type system, so they can
// be columns in QTest data tables and read back with QFETCH.
Q_DECLARE_METATYPE(RN_UI::RNStyleFunction)
Q_DECLARE_METATYPE(RN_UI::RNControlStyleType)

using Factory = std::function<QWidget*()>;
using Style = std::function<void(QWidget*)>;
// Factories and styling steps are held as std::function, so one data table can mix plain function
// pointers and lambdas that capture extra arguments. They also need meta-type registration to pass
// through QFETCH.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(Style)

namespace {

// Sink shared by collect() and MessageCatcher. It is a global because a message handler is a free
// function with no context pointer. Each new catcher clears it, so overlapping catchers would wipe
// each other's messages.
QStringList g_messages;
// Keeps only the message text and drops the type and context, so tests can compare whole warning
// strings exactly.
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

// Collects the toolkit's warnings while it lives.
struct MessageCatcher
{
    // Clears earlier messages before installing the handler, so the list holds only what arrives
    // while this catcher lives. The handler that was active before is kept so it can be put back.
    MessageCatcher()
    {
        g_messages.clear();
        previous = qInstallMessageHandler(collect);
    }
    // Puts the earlier handler back when the scope ends, so later tests log through it again.
    ~MessageCatcher() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// Halves the pixel size of a resource picture to get the size a control is expected to take. For
// example, a 200x60 picture gives 100x30. A file that fails to load gives a null image, and so an
// empty size.
QSize logicalSize(const QString& resource)
{
    return QImage(QRNProjectPath::getResourcePath(QString()) + resource).size() / 2;
}

// Joins the hex names of the four state colours in index order 0 to 3. The rows below expect three
// white entries and then the grey disabled one.
QString colors(const QRNStateTextColors& c)
{
    return QStringLiteral("%1 %2 %3 %4").arg(c.at(0).name(), c.at(1).name(), c.at(2).name(), c.at(3).name());
}

// Prints the margins as left,top,right,bottom; QMargins(8,0,8,0) prints as 8,0,8,0, as in the
// line-edit rows.
QString margins(const QMargins& m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

// Text colour of a role in the normal, active and disabled groups.
QString roleColors(const QWidget* w, QPalette::ColorRole role)
{
    // The order is Inactive, Active, Disabled. So white/white/#6d6d81 means both enabled groups
    // are white and the disabled group is #6d6d81, the hex form of the auxColor1 value
    // (109,109,129) that palette() checks.
    const QPalette& p = w->palette();
    return QStringLiteral("%1/%2/%3").arg(p.color(QPalette::Inactive, role).name(), p.color(QPalette::Active, role).name(),
                                          p.color(QPalette::Disabled, role).name());
}

// What a styled control reports of its look, in one line.
QString describe(QWidget* w)
{
    // The first matching branch wins. The standard-dialog test sits inside the dialog branch, and
    // the custom controls are tried before the generic QGroupBox, QAbstractButton and QLabel
    // branches. A widget of no listed class reports an empty string.
    QStringList out;
    // Reports the pixel size only. A font sized in points reports px-1, so a style that sets the
    // size in points would show up as a mismatch.
    const auto fontPixels = [](const QWidget* widget) { return QStringLiteral("px%1").arg(widget->font().pixelSize()); };
    if (auto* d = qobject_cast<QRNDialog*>(w)) {
        out << QStringLiteral("%1x%2 min %3x%4").arg(d->width()).arg(d->height()).arg(d->minimumWidth()).arg(d->minimumHeight())
            << fontPixels(d) << roleColors(d, QPalette::WindowText)
            << QStringLiteral("move %1 stretch %2 grid %3").arg(d->moveTopHeight()).arg(d->stretchPolicy()).arg(d->gridTopLeft().width)
            << (d->testAttribute(Qt::WA_TranslucentBackground) ? "translucent" : "opaque")
            << ((d->windowFlags() & Qt::FramelessWindowHint) ? "frameless" : "framed") << d->windowTitle();
        // Only standard dialogs append the trans flag. That is why the InitPlayerBg row alone ends
        // in untrans.
        if (auto* s = qobject_cast<QRNStandardDialog*>(d))
            out << (s->isTransDlg() ? "trans" : "untrans");
    } else if (auto* b = qobject_cast<QRNBaseButton*>(w)) {
        // A button with no image strip reports strip 0x0 instead of dereferencing a null pointer.
        const QImage* strip = b->getButtonImage();
        out << QStringLiteral("%1x%2").arg(b->width()).arg(b->height()) << fontPixels(b) << colors(b->textColors())
            << QStringLiteral("strip %1x%2").arg(strip ? strip->width() : 0).arg(strip ? strip->height() : 0);
        // The text and icon rectangles are reported only for checkable buttons; among the rows
        // below, that is only InitScrollTabBtn.
        if (b->isCheckable())
            out << QStringLiteral("checkable icon-mode %1 text %2,%3,%4,%5 icon %6,%7")
                       .arg(b->isIconbtnMode())
                       .arg(b->textRect().x()).arg(b->textRect().y()).arg(b->textRect().width()).arg(b->textRect().height())
                       .arg(b->iconRect().x()).arg(b->iconRect().y());
    } else if (auto* bar = qobject_cast<QRNScrollBar*>(w)) {
        // Copies the whole style attribute once, then reports its colours, track flag, handle
        // inset, extent and radius from that copy.
        const QRNScrollBarStyleAttribute a = bar->styleAttribute();
        out << QStringLiteral("w%1").arg(bar->width())
            << QStringLiteral("groove %1 %2 %3").arg(a.m_grooveColor.name(), a.m_trackColor.name(), a.m_lineColor.name())
            << QStringLiteral("handle %1 %2 %3").arg(a.m_handleColor.name(), a.m_handlePressColor.name(), a.m_handleHoverColor.name())
            << QStringLiteral("always %1 inset %2 extent %3 radius %4").arg(a.m_alwaysShowTrack).arg(a.m_handleMargin).arg(a.m_extent).arg(a.m_radius)
            << (bar->contextMenuPolicy() == Qt::NoContextMenu ? "no-menu" : "menu");
    } else if (auto* e = qobject_cast<QRNLineEdit*>(w)) {
        // An empty placeholder leaves two spaces in a row in the report, which is what the
        // InitLineEdit rows expect.
        out << QStringLiteral("%1x%2").arg(e->width()).arg(e->height()) << fontPixels(e) << margins(e->textMargins())
            << roleColors(e, QPalette::Text) << (e->isBtnMode() ? "btn-mode" : "plain") << e->placeholderText()
            << QStringLiteral("icon %1,%2").arg(e->iconRect().x()).arg(e->iconRect().y());
    } else if (auto* c = qobject_cast<QRNSDComboBox*>(w)) {
        // Reports the fonts of both the box and its popup view. Only the left, right and bottom
        // button margins are reported. The bar width is reported as 0 unless the popup's vertical
        // bar was replaced by a QRNScrollBar.
        out << fontPixels(c) << fontPixels(c->view()) << colors(c->textColors()) << QStringLiteral("button %1,%2,%3").arg(c->btnMargins().left()).arg(c->btnMargins().right()).arg(c->btnMargins().bottom())
            << margins(c->drawTextMargins()) << QStringLiteral("rows %1 wheel %2").arg(c->maxVisibleItems()).arg(c->getWheelEnablePolicy())
            << (c->isBtnMode() ? "btn-mode" : "plain")
            << QStringLiteral("bar %1").arg(qobject_cast<QRNScrollBar*>(c->view()->verticalScrollBar()) ? c->view()->verticalScrollBar()->width() : 0);
    } else if (auto* t = qobject_cast<QRNDateTimeEdit*>(w)) {
        // The focus policy is printed as an int. The expected 11 is Qt::StrongFocus.
        out << QStringLiteral("%1x%2").arg(t->width()).arg(t->height()) << fontPixels(t) << t->text()
            << roleColors(t, QPalette::Text) << QStringLiteral("focus %1 wheel %2").arg(t->focusPolicy()).arg(t->getWheelEnablePolicy());
    } else if (auto* te = qobject_cast<QRNTextEdit*>(w)) {
        // Reads the font and text colour of the inner edit returned by textEdit(), not of the
        // wrapper widget.
        out << fontPixels(te->textEdit()) << te->textEdit()->palette().color(QPalette::Text).name()
            << (te->isBtnMode() ? "btn-mode" : "plain");
    } else if (auto* h = qobject_cast<QCheckHeaderView*>(w)) {
        // The sort arrow counts as set when the up-order image is not null.
        out << fontPixels(h) << h->getTextColor().name() << (h->getCheckVisable() ? "check" : "no-check")
            << (h->getOrderFlagsUpImg().isNull() ? "no-arrow" : "arrow");
    } else if (auto* m = qobject_cast<QRNMenu*>(w)) {
        out << fontPixels(m);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // The whole style sheet goes into the report, so the InitGroup row must match it character
        // for character.
        out << fontPixels(g) << roleColors(g, QPalette::WindowText) << g->styleSheet();
    } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
        // The radio-button and check-box rows end up here and report only their font and text
        // colours.
        out << fontPixels(box) << roleColors(box, QPalette::WindowText);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // isVisibleTo(parent) tells whether the label itself is hidden, whether or not the parent
        // is shown. The InitFormatLabel row hides the label first to prove that styling shows it.
        out << fontPixels(label) << roleColors(label, QPalette::WindowText) << (label->isVisibleTo(label->parentWidget()) ? "shown" : "hidden");
    }
    return out.join(QLatin1Char(' '));
}

// A fixed 13-pixel font, so the widths measured here with QFontMetrics match the text the helpers
// measure. The family is the one InitFont sets, as buildingBlocks checks.
QFont testFont()
{
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    return font;
}

// The longest run of 'a' as wide as at most `width` pixels, and the next one.
QString runUpTo(const QFontMetrics& fm, int width, bool over)
{
    // Adds one 'a' at a time while the run still fits, then adds one more when over is set. If an
    // 'a' were 7 px wide and width were 64, the loop would stop at 9 letters (63 px), and over
    // would give 10 (70 px). A negative width gives an empty run.
    QString text;
    while (fm.horizontalAdvance(text + QLatin1Char('a')) <= width)
        text += QLatin1Char('a');
    return over ? text + QLatin1Char('a') : text;
}

// A long sentence with many blanks. At 100 and 178 pixels it has to be elided or wrapped over
// several lines.
const char kSentence[] = "The recorder could not save the recording because the output folder is full or cannot be "
                         "written, so choose another folder in the preferences and try once more before you quit";

// Returns a factory that default-constructs a T on the heap; the caller owns each widget it
// returns.
template <typename T>
Factory make()
{
    return [] { return new T; };
}
}

class TestQInitCtrlStyle : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any other slot. It prepares the project whose resources, palette and style
    // registry every test reads.
    void initTestCase()
    {
        FrameFixture::setUpProject();
    }

    void palette()
    {
        // These project colours reappear in the reports: 255,255,255 as #ffffff and 109,109,129 as
        // the disabled #6d6d81.
        const QRNProjectPalette p = QRNInitStyleManager::getInstance()->projectPalette();
        QCOMPARE(p.textColor, QColor(255, 255, 255));
        QCOMPARE(p.auxColor1, QColor(109, 109, 129));
        QCOMPARE(p.auxColor2, QColor(255, 255, 255));
        QCOMPARE(p.linkColor, QColor(255, 255, 255));
        QCOMPARE(p.auxColor3, QColor(220, 49, 99));
    }

    // Each row names a control kind and a tag, plus the function the registry must return for that
    // pair. The last two rows expect a null function, meaning nothing is registered for them.
    void registrations_data()
    {
        QTest::addColumn<RN_UI::RNControlStyleType>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<RN_UI::RNStyleFunction>("function");
        using namespace RN_UI;
        QTest::newRow("about dialog") << CS_Window << "RNABOUT_DLG" << RNStyleFunction(&QInitCtrlStyle::InitBg2);
        QTest::newRow("button") << CS_Button << "" << RNStyleFunction(&QInitCtrlStyle::InitRnCommonButton);
        QTest::newRow("line edit") << CS_LineEdit << "" << RNStyleFunction(&QInitCtrlStyle::InitLineEdit);
        QTest::newRow("label") << CS_Label << "" << RNStyleFunction(&QInitCtrlStyle::InitFormatLabel);
        QTest::newRow("bottom-line dialog") << CS_Window << "DIALOG_BOTTOM_LINE" << RNStyleFunction(&QInitCtrlStyle::InitBg1);
        QTest::newRow("scroll bar") << CS_ScrollBar << "" << RNStyleFunction(&QInitCtrlStyle::InitForamtScrollBar);
        QTest::newRow("left scroll bar") << CS_ScrollBar << "LEFT_V_BAR" << RNStyleFunction(&QInitCtrlStyle::InitForamtLeftScrollBar);
        QTest::newRow("search edit") << CS_LineEdit << "RNLINEEIDT_SEARCH" << RNStyleFunction(&QInitCtrlStyle::InitSearchEdit);
        QTest::newRow("stressed button") << CS_Button << "BUTTON_STRESS" << RNStyleFunction(&QInitCtrlStyle::InitFormatBtn);
        QTest::newRow("combo box") << CS_ComboBox << "" << RNStyleFunction(&QInitCtrlStyle::InitFormatCombox);
        QTest::newRow("drawn combo box") << CS_DrawnComboBox << "" << RNStyleFunction(&QInitCtrlStyle::InitFormatSDCombox);
        QTest::newRow("radio") << CS_RadioButton << "" << RNStyleFunction(&QInitCtrlStyle::InitRadio);
        QTest::newRow("check box") << CS_CheckBox << "" << RNStyleFunction(&QInitCtrlStyle::InitCheckBox);
        QTest::newRow("message dialog") << CS_Window << "STYLE_MESSAGE_DLG" << RNStyleFunction(&QInitCtrlStyle::InitNoteDlg);
        QTest::newRow("progress bar: none") << CS_ProgressBar << "" << RNStyleFunction(nullptr);
        QTest::newRow("player dialog: none") << CS_Window << "Common" << RNStyleFunction(nullptr);
    }

    void registrations()
    {
        QFETCH(RN_UI::RNControlStyleType, kind);
        QFETCH(QString, tag);
        QFETCH(RN_UI::RNStyleFunction, function);
        // Compares function pointers. A row passes only when the registry returns exactly that
        // function, or null for the rows marked none.
        QVERIFY(QRNInitStyleManager::getInstance()->getControlStyleFun(kind, tag) == function);
    }

    // The registry after start-up styles a control of each asked kind and tag.
    void registryApplies()
    {
        // 80x25 is the size InitRnCommonButton sets. The strip, halved, must equal the logical
        // size of btn_common.png.
        QRNBaseButton button;
        QVERIFY(QRNInitStyleManager::InitStyle(&button, RN_UI::CS_Button, QString(), QString()));
        QCOMPARE(button.size(), QSize(80, 25));
        QCOMPARE(button.getButtonImage()->size() / 2, logicalSize("/image/common/btn_common.png"));

        // An empty size would mean the picture failed to load, and the size comparisons below
        // would then prove nothing.
        const QSize bg1 = logicalSize("/image/common/bg_1.png");
        QVERIFY(!bg1.isEmpty());
        // Both tags map to functions that size the dialog to bg_1 and set it as the background;
        // see the message and bottom-line rows of registrations_data.
        for (const char* tag : {"STYLE_MESSAGE_DLG", "DIALOG_BOTTOM_LINE"}) {
            QRNDialog dialog;
            QVERIFY(QRNInitStyleManager::InitStyle(&dialog, RN_UI::CS_Window, QString::fromLatin1(tag), QString()));
            QCOMPARE(dialog.size(), bg1);
            QCOMPARE(dialog.minimumSize(), bg1);
            QVERIFY(dialog.hasBackgroundImage());
        }
    }

    // A kind that has a function logs nothing. A kind without one makes InitStyle return false,
    // log one warning that carries the caller's note, and leave the widget as it was.
    void registryWarnings()
    {
        QComboBox combo;
        QRNBaseButton notAProgressBar;
        const QSize before = notAProgressBar.size();
        // Installed after the widgets are built, so only messages from the two InitStyle calls are
        // collected.
        MessageCatcher catcher;
        QVERIFY(QRNInitStyleManager::InitStyle(&combo, RN_UI::CS_ComboBox, QString(), QStringLiteral("combo")));
        QCOMPARE(g_messages, QStringList());
        // No function is registered for CS_ProgressBar. So passing a button that is not a progress
        // bar is harmless: nothing gets applied to it.
        QVERIFY(!QRNInitStyleManager::InitStyle(&notAProgressBar, RN_UI::CS_ProgressBar, QString(),
                                                QStringLiteral("QXBProgressDlg::m_progressBar")));
        // The whole warning is compared, including the note passed as the last argument, so any
        // change to its wording fails this test.
        QCOMPARE(g_messages, QStringList(QStringLiteral("Warning!!!QRNInitStyleManager::InitStyle:type(5)tagName(Common) "
                                                        "StyleFun not configured!note(QXBProgressDlg::m_progressBar)")));
        QCOMPARE(notAProgressBar.size(), before);
    }

    // Each row gives a factory for the control, the styling step and the report expected after
    // styling. Sizes are taken from the pictures, so the rows follow the resources when they
    // change.
    void styleFunctions_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<Style>("style");
        QTest::addColumn<QString>("report");

        // Wraps any style function that takes void* into the Style signature, so all
        // single-argument Init functions fit the table the same way.
        const auto call = [](void (*f)(void*)) { return Style([f](QWidget* w) { f(w); }); };
        const QSize bg1 = logicalSize("/image/common/bg_1.png"), bg2 = logicalSize("/image/common/bg_2.png"),
                    player = logicalSize("/image/player/play_dlg.png");
        // Dialog report template: the size and the minimum size both equal the background's
        // logical size. %3 is the move height, %4 the stretch policy and %5 the translucency. The
        // grid width is 58 in every dialog row.
        const QString dialog = QStringLiteral("%1x%2 min %1x%2 px13 #ffffff/#ffffff/#6d6d81 move %3 stretch %4 grid 58 %5 frameless Orvantix Sonavex");
        // Four state colours: three white ones, then the disabled grey.
        const QString white4 = QStringLiteral("#ffffff #ffffff #ffffff #6d6d81");
        const QString strip = QStringLiteral("strip %1x%2");
        // The report gives the strip in real pixels, twice the logical size, so the halved size is
        // doubled back here.
        const QSize common = logicalSize("/image/common/btn_common.png") * 2;
        const QString whiteText = QStringLiteral("#ffffff/#ffffff/#6d6d81");

        // InitBg1 and InitNoteDlg must give the same report: same background, move height 31,
        // stretch 0, translucent.
        QTest::newRow("InitBg1") << make<QRNDialog>() << call(&QInitCtrlStyle::InitBg1)
                                 << dialog.arg(bg1.width()).arg(bg1.height()).arg(31).arg(0).arg("translucent");
        QTest::newRow("InitBg2") << make<QRNDialog>() << call(&QInitCtrlStyle::InitBg2)
                                 << dialog.arg(bg2.width()).arg(bg2.height()).arg(31).arg(0).arg("translucent");
        QTest::newRow("InitNoteDlg") << make<QRNDialog>() << call(&QInitCtrlStyle::InitNoteDlg)
                                     << dialog.arg(bg1.width()).arg(bg1.height()).arg(31).arg(0).arg("translucent");
        // The player background is opaque, with move height 22 and stretch 3. Being a standard
        // dialog, it also gets the untrans suffix.
        QTest::newRow("InitPlayerBg") << make<QRNStandardDialog>() << call(&QInitCtrlStyle::InitPlayerBg)
                                      << dialog.arg(player.width()).arg(player.height()).arg(22).arg(3).arg("opaque") + " untrans";
        QTest::newRow("InitRnCommonButton") << make<QRNBaseButton>() << call(&QInitCtrlStyle::InitRnCommonButton)
                                            << "80x25 px13 " + white4 + " " + strip.arg(common.width()).arg(common.height());
        const QSize common1 = logicalSize("/image/common/btn_common1.png") * 2;
        QTest::newRow("InitFormatBtn") << make<QRNBaseButton>() << call(&QInitCtrlStyle::InitFormatBtn)
                                       << "80x25 px13 " + white4 + " " + strip.arg(common1.width()).arg(common1.height());
        // A function that takes extra arguments is wrapped in a lambda that casts the widget. The
        // cast is unchecked, so the factory must build the class the function expects.
        QTest::newRow("InitRNButton 120x30") << make<QRNBaseButton>()
                                             << Style([](QWidget* w) { QInitCtrlStyle::InitRNButton(static_cast<QRNBaseButton*>(w), 120, 30); })
                                             << "120x30 px13 " + white4 + " " + strip.arg(common.width()).arg(common.height());
        const QSize left = logicalSize("/image/Preferences/btn_left.png") * 2;
        // The button starts at 50x30 to show that InitScrollTabBtn replaces the size. The width
        // becomes 110 and the height becomes the tab picture's logical height, which is
        // left.height() / 2 because left is the doubled size.
        QTest::newRow("InitScrollTabBtn") << Factory([] { auto* b = new QRNBaseButton; b->resize(50, 30); return b; })
                                          << call(&QInitCtrlStyle::InitScrollTabBtn)
                                          << QStringLiteral("110x%1 px13 ").arg(left.height() / 2) + white4 + " " + strip.arg(left.width()).arg(left.height())
                                                 + " checkable icon-mode 1 text 31,0,73,0 icon 9,-1";
        // Default line edit: 150x22, a 12-pixel font and 8-pixel side margins. There is no
        // placeholder, hence the double space before the icon position.
        QTest::newRow("InitLineEdit") << make<QRNLineEdit>() << call(&QInitCtrlStyle::InitLineEdit)
                                      << "150x22 px12 8,0,8,0 #ffffff/#ffffff/#6d6d81 btn-mode  icon 0,-1";
        QTest::newRow("InitLineEdit 200x30") << make<QRNLineEdit>()
                                             << Style([](QWidget* w) { QInitCtrlStyle::InitLineEdit(static_cast<QRNLineEdit*>(w), 200, 30); })
                                             << "200x30 px12 8,0,8,0 #ffffff/#ffffff/#6d6d81 btn-mode  icon 0,-1";
        QTest::newRow("InitSearchEdit") << make<QRNLineEdit>() << call(&QInitCtrlStyle::InitSearchEdit)
                                        << "150x22 px12 27,0,8,0 #ffffff/#ffffff/#ffffff btn-mode Serach icon 5,-1"; // placeholder colour while empty; text right of the 14-pixel icon
        // The label is built inside a parent so that isVisibleTo has a reference widget.
        // styleFunctions deletes that parent, which also deletes the label.
        QTest::newRow("InitFormatLabel") << Factory([] { auto* parent = new QWidget; auto* l = new QLabel(parent); l->hide(); return l; })
                                         << call(&QInitCtrlStyle::InitFormatLabel) << "px13 " + whiteText + " shown";
        // Default scroll bar: 8 px wide, with one groove colour and one handle colour for all
        // three states, the track always shown, and no context menu.
        QTest::newRow("InitForamtScrollBar") << make<QRNScrollBar>() << call(&QInitCtrlStyle::InitForamtScrollBar)
                                             << "w8 groove #272932 #272932 #272932 handle #444657 #444657 #444657 always 1 inset 1 extent 11 radius -1 no-menu";
        // The left bar is 10 px wide, uses darker colours than the default bar and a handle inset
        // of 2.
        QTest::newRow("InitForamtLeftScrollBar") << Factory([] { return new QRNScrollBar(Qt::Vertical); }) << call(&QInitCtrlStyle::InitForamtLeftScrollBar)
                                                 << "w10 groove #2e313b #2e313b #2e313b handle #3a3c46 #3a3c46 #3a3c46 always 1 inset 2 extent 11 radius -1 no-menu";
        // The inset argument shows up directly in the report: passing 3 gives inset 3.
        QTest::newRow("InitRnScrollBar inset 3") << Factory([] { return new QRNScrollBar(Qt::Vertical); })
                                                 << Style([](QWidget* w) { QInitCtrlStyle::InitRnScrollBar(static_cast<QRNScrollBar*>(w), 3); })
                                                 << "w10 groove #272932 #272932 #272932 handle #444657 #444657 #444657 always 1 inset 3 extent 11 radius -1 no-menu";
        // InitFormatSDCombox and InitRNSDCombox1 share this report, so they must style a drawn
        // combo box the same way.
        const QString combo = QStringLiteral("px13 px13 ") + white4 + " button 98,0,0 8,0,20,0 rows 10 wheel 2 btn-mode bar 10";
        QTest::newRow("InitFormatSDCombox") << make<QRNSDComboBox>() << call(&QInitCtrlStyle::InitFormatSDCombox) << combo;
        QTest::newRow("InitRNSDCombox1") << make<QRNSDComboBox>() << call(&QInitCtrlStyle::InitRNSDCombox1) << combo;
        QTest::newRow("InitRadio") << make<QRNRadioButton>() << call(&QInitCtrlStyle::InitRadio) << "px12 " + whiteText;
        QTest::newRow("InitCheckBox") << make<QRNCheckBox>() << call(&QInitCtrlStyle::InitCheckBox) << "px13 " + whiteText;
        QTest::newRow("InitCheckBox1") << make<QRNCheckBox>() << call(&QInitCtrlStyle::InitCheckBox1) << "px13 " + whiteText;
        QTest::newRow("InitCheckBoxHasDisabledState") << make<QRNCheckBox>() << call(&QInitCtrlStyle::InitCheckBoxHasDisabledState)
                                                      << "px13 " + whiteText;
        QTest::newRow("InitTextEdit") << make<QRNTextEdit>() << call(&QInitCtrlStyle::InitTextEdit) << "px13 #ffffff btn-mode";
        QTest::newRow("InitTextEdit1") << make<QRNTextEdit>() << call(&QInitCtrlStyle::InitTextEdit1) << "px13 #ffffff btn-mode";
        QTest::newRow("InitRnMenu") << make<QRNMenu>() << call(&QInitCtrlStyle::InitRnMenu) << "px13";
        QTest::newRow("InitChkHeadView") << Factory([] { return new QCheckHeaderView(Qt::Horizontal); })
                                         << call(&QInitCtrlStyle::InitChkHeadView) << "px13 #ffffff no-check arrow";
        // The edit is 120x22 and shows its empty time as 00:00:00:000.
        QTest::newRow("InitTimeEdit") << make<QRNDateTimeEdit>() << call(&QInitCtrlStyle::InitTimeEdit)
                                      << QStringLiteral("120x22 px13 00:00:00:000 ") + whiteText + " focus 11 wheel 2";
        // The style sheet is compared literally. Any change to spacing or order inside it breaks
        // this row.
        QTest::newRow("InitGroup") << make<QGroupBox>() << call(&QInitCtrlStyle::InitGroup)
                                   << "px12 " + whiteText
                                          + " QGroupBox{background-color:rgb(32,32,43); border:1px solid #272932; border-radius:5px;"
                                            "margin-top:2ex;}QGroupBox::title {color: #ffffff;subcontrol-origin: margin;"
                                            "subcontrol-position: top left;left:5px;padding:0px;}";
    }

    void styleFunctions()
    {
        QFETCH(Factory, factory);
        QFETCH(Style, style);
        QFETCH(QString, report);
        // Owned by a unique_ptr so the control is freed even when a failing QCOMPARE returns from
        // the slot early.
        std::unique_ptr<QWidget> control(factory());
        // Taken before styling. A control built inside a parent has to be freed through that
        // parent.
        QWidget* top = control->parentWidget() ? control->parentWidget() : control.get();
        style(control.get());
        QCOMPARE(describe(control.get()), report);
        // The pointer is released first, so deleting the parent, which deletes its children, is
        // the only delete of the control.
        if (top != control.get()) {
            control.release();
            delete top;
        }
    }

    // A style function given a control of another family, or none, changes nothing.
    void wrongFamilyUntouched()
    {
        // Each style function must ignore a control of another class; the unchanged font shows
        // that none of them applied anything. The null calls pass simply by returning.
        QLabel label;
        const QFont font = label.font();
        QInitCtrlStyle::InitRnCommonButton(&label);
        QInitCtrlStyle::InitBg1(&label);
        QInitCtrlStyle::InitForamtScrollBar(&label);
        QCOMPARE(label.font(), font);
        QInitCtrlStyle::InitBg1(nullptr);
        QInitCtrlStyle::InitLabel(nullptr, 13, true);
    }

    // kind is stored as an int and cast to RNControlStyleType. Without elide, a text up to 64 px
    // (80 minus the 16-pixel padding) keeps the width at 80; a wider one sets the width to its
    // advance plus 16, so a 70-pixel text gives 86. With elide, the size stays as it was and the
    // text is cut to 80 px.
    void btnRetranslate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elide");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("toolTip");

        const QFontMetrics fm(testFont());
        // fits is the longest run that is at most 64 px wide and over is one letter longer, so the
        // two rows sit on either side of the threshold.
        const QString fits = runUpTo(fm, 64, false), over = runUpTo(fm, 64, true);
        const QString longText = QStringLiteral("Restore every warning message");
        QTest::newRow("no elide, short") << QStringLiteral("OK") << false << 2 << 80 << "OK" << "";
        QTest::newRow("no elide, 64 px") << fits << false << 2 << 80 << fits << "";
        QTest::newRow("no elide, 65 px") << over << false << 2 << fm.horizontalAdvance(over) + 16 << over << "";
        QTest::newRow("no elide, long") << longText << false << 2 << fm.horizontalAdvance(longText) + 16 << longText << "";
        QTest::newRow("no elide, check box") << longText << false << 3 << fm.horizontalAdvance(longText) + 16 << longText << "";
        QTest::newRow("elide, short") << QStringLiteral("OK") << true << 2 << 80 << "OK" << "";
        QTest::newRow("elide, long") << longText << true << 2 << 80 << fm.elidedText(longText, Qt::ElideRight, 80) << longText;
        // With kind 1 the text stays as it was even though it is too wide, but the whole text is
        // still set as the tool tip.
        QTest::newRow("elide, label kind keeps text") << longText << true << 1 << 80 << "before" << longText;
    }

    void btnRetranslate()
    {
        QFETCH(QString, text);
        QFETCH(bool, elide);
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QFETCH(QString, toolTip);
        // Starts from the text before and the size 33x27, so each row can tell whether the call
        // changed the text and the width. The height stays at 27 in every row.
        QRNBaseButton button;
        button.setFont(testFont());
        button.setText(QStringLiteral("before"));
        button.resize(33, 27);
        QInitCtrlStyle::InitBtnRetranslate(&button, 80, text, elide, RN_UI::RNControlStyleType(kind), 16);
        QCOMPARE(button.text(), shown);
        QCOMPARE(button.toolTip(), toolTip);
        QCOMPARE(button.size(), QSize(elide ? 33 : width, 27));
    }

    void labelTextSize_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("elided");
        QTest::addColumn<bool>("toolTip");
        // extra is added to the exact text width. One pixel more fits and clears the tool tip. An
        // exact fit shows the whole text but still sets the tool tip. 20 px less elides the text.
        QTest::newRow("wider than the text") << 1 << false << false;
        QTest::newRow("exactly as wide") << 0 << false << true;
        QTest::newRow("narrower") << -20 << true << true;
    }

    void labelTextSize()
    {
        QFETCH(int, extra);
        QFETCH(bool, elided);
        QFETCH(bool, toolTip);
        QLabel label;
        label.setFont(testFont());
        // A stale tool tip is set first, to show that the call clears it when the text fits.
        label.setToolTip(QStringLiteral("stale"));
        const QString text = QStringLiteral("Output folder");
        const int width = QFontMetrics(label.font()).horizontalAdvance(text) + extra;
        QInitCtrlStyle::InitLabelTextSize(&label, width, text, Qt::ElideRight);
        QCOMPARE(label.text() != text, elided);
        QCOMPARE(label.text(), QFontMetrics(label.font()).elidedText(text, Qt::ElideRight, width));
        QCOMPARE(label.toolTip(), toolTip ? text : QString());
    }

    void textSizeAndLength()
    {
        const QFont font = testFont();
        const QFontMetrics fm(font);
        QString text = QString::fromLatin1(kSentence);
        const int full = fm.horizontalAdvance(text);
        // IniTextSize returns the width of the whole text before cutting, and replaces the text in
        // place with its elided form.
        QCOMPARE(QInitCtrlStyle::IniTextSize(font, 100, text, Qt::ElideMiddle), full);
        QCOMPARE(text, fm.elidedText(QString::fromLatin1(kSentence), Qt::ElideMiddle, 100));
        QString shortText = QStringLiteral("Save");
        // A text that fits is returned at its own width and left unchanged.
        QCOMPARE(QInitCtrlStyle::IniTextSize(font, 100, shortText, Qt::ElideRight), fm.horizontalAdvance(shortText));
        QCOMPARE(shortText, QStringLiteral("Save"));

        // InitStringLen returns the elided copy and leaves the argument untouched. A text exactly
        // as wide as the limit comes back whole.
        QCOMPARE(QInitCtrlStyle::InitStringLen(QStringLiteral("Save"), 100, Qt::ElideRight, fm), QStringLiteral("Save"));
        const QString exact = QStringLiteral("Exactly");
        QCOMPARE(QInitCtrlStyle::InitStringLen(exact, fm.horizontalAdvance(exact), Qt::ElideRight, fm), exact);
        const QString cut = QInitCtrlStyle::InitStringLen(QString::fromLatin1(kSentence), 100, Qt::ElideLeft, fm);
        // With Qt::ElideLeft the ellipsis U+2026 comes first, and the result must fit in the 100
        // pixels.
        QVERIFY(cut.startsWith(QChar(0x2026)));
        QVERIFY(fm.horizontalAdvance(cut) <= 100);
    }

    void stringLineFeed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("lines"); // a negative count: at least that many
        QTest::addColumn<bool>("lastElided");

        const QString sentence = QString::fromLatin1(kSentence);
        // limit caps the number of lines, and the last line is elided when text remains beyond it;
        // 0 sets no cap.
        QTest::newRow("message, limit 4") << sentence << 178 << 4 << 4 << true;
        QTest::newRow("tip, limit 20") << sentence << 264 << 20 << -2 << false;
        QTest::newRow("no limit") << sentence << 178 << 0 << -5 << false;
        // A word without blanks that is wider than the line has to be broken inside the word.
        QTest::newRow("one long word") << QStringLiteral("Aurivox").repeated(12) << 178 << 0 << -2 << false;
        QTest::newRow("fits") << QStringLiteral("Saved.") << 178 << 4 << 1 << false;
        QTest::newRow("limit 2") << sentence << 178 << 2 << 2 << true;
        // Starts with a written backslash-n, two characters, which starts a new line. The row
        // expects one line more than the limit.
        QTest::newRow("leading written line feed") << QStringLiteral("\\n") + sentence << 178 << 2 << 3 << true;
    }

    void stringLineFeed()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, limit);
        QFETCH(int, lines);
        QFETCH(bool, lastElided);
        const QFontMetrics fm(testFont());
        const QString wrapped = QInitCtrlStyle::InitStringLineFeed(text, fm, width, limit);
        // Splits the result into lines on real line feeds.
        const QStringList out = wrapped.split(QLatin1Char('\n'));
        // A positive count must match exactly; a negative one sets a lower bound.
        if (lines > 0)
            QCOMPARE(out.size(), lines);
        else
            QVERIFY(out.size() >= -lines);
        // No line, elided or not, may be wider than the given width.
        for (const QString& line : out)
            QVERIFY2(fm.horizontalAdvance(line) <= width, qPrintable(line));
        QCOMPARE(out.last().endsWith(QChar(0x2026)), lastElided);

        // Every full line is the text up to the last blank before the overflow, or the
        // overflowing character inside a word that has none.
        const bool hasBlanks = text.contains(QLatin1Char(' '));
        QString rest = text;
        for (int i = 0; i + 1 < out.size(); ++i) {
            QVERIFY(rest.startsWith(out[i]));
            rest = rest.mid(out[i].size());
            // indexOf from 1 skips any blank at the start of rest. When there is no further blank,
            // indexOf returns -1 and left(-1) takes the whole rest.
            const QString next = hasBlanks ? out[i] + rest.left(rest.indexOf(QLatin1Char(' '), 1)) : out[i] + rest.left(1);
            QVERIFY2(fm.horizontalAdvance(next) > width, qPrintable(next));
            // Trimmed so the blank where a line broke is not counted as the start of the next
            // line.
            rest = rest.trimmed();
        }
        // Only a last line that was not elided has to equal the remaining text exactly.
        if (!lastElided)
            QCOMPARE(out.last(), rest);
    }

    void buildingBlocks()
    {
        QLabel label;
        QFont bold = label.font();
        bold.setStyleName(QStringLiteral("Bold"));
        label.setFont(bold);
        // InitFont keeps the style name, sets the pixel size and sets the family, so a bold label
        // stays bold.
        QInitCtrlStyle::InitFont(&label, 17, false);
        QCOMPARE(label.font().styleName(), QStringLiteral("Bold"));
        QCOMPARE(label.font().pixelSize(), 17);
        QCOMPARE(label.font().family(), QStringLiteral("helvetica neue"));

        const QPalette before = label.palette();
        // Sets the role in all three colour groups.
        QInitCtrlStyle::InitPalette(&label, QPalette::Base, QColor(1, 2, 3));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(label.palette().color(group, QPalette::Base), QColor(1, 2, 3));
        // The disabled WindowText also becomes the grey auxColor1 (109,109,129), while the active
        // WindowText and the other roles keep their earlier colours.
        QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(109, 109, 129));
        QCOMPARE(label.palette().color(QPalette::Active, QPalette::WindowText), before.color(QPalette::Active, QPalette::WindowText));
        QCOMPARE(label.palette().color(QPalette::Active, QPalette::Button), before.color(QPalette::Active, QPalette::Button));

        QWidget parent;
        auto* hidden = new QLabel(&parent);
        hidden->hide();
        // InitLabel shows a hidden label. With true it makes the font bold, and it sets the text
        // white.
        QInitCtrlStyle::InitLabel(hidden, 12, true);
        QVERIFY(hidden->isVisibleTo(&parent));
        QCOMPARE(hidden->font().styleName(), QStringLiteral("Bold"));
        QCOMPARE(hidden->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 255, 255));

        const QImage icon = QInitCtrlStyle::createIconImg(7, 5, QColor(10, 20, 30, 40));
        QCOMPARE(icon.size(), QSize(7, 5));
        QCOMPARE(icon.format(), QImage::Format_ARGB32);
        // Checks the bottom-right pixel to show that the fill covers the whole image. Alpha 40
        // survives because ARGB32 stores colours without premultiplying.
        QCOMPARE(QColor::fromRgba(icon.pixel(6, 4)), QColor(10, 20, 30, 40));
    }
};

// Builds the test's main(), which creates the application before running the slots. The moc
// include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestQInitCtrlStyle)
#include "tst_QInitCtrlStyle.moc"
