/*
 * Styles the program's controls with its images, colors and fonts, and fits text to widths.
 * InitProjectStyle sets the project palette and registers style functions by control kind and tag
 * with the style registry; each registered function takes an untyped pointer, checks its type with
 * control<T>, and builds on typed helpers such as InitFont, InitPalette, InitRNButton and
 * InitLineEdit. The text functions measure, elide and wrap strings for buttons and labels, as the
 * preferences dialog does when it retranslates.
 */
#include "frame/style/QInitCtrlStyle.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/dialogs/QRNStandardDialog.h"
#include "widgets/controls/QComboBoxItemDelegate.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNDateTimeEdit.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNRadioButton.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNTextEdit.h"
#include "widgets/views/QCheckHeaderView.h"
#include "widgets/windows/QRNDialog.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtMath>

namespace {
const QColor kWhite(255, 255, 255);
const QColor kDim(109, 109, 129);
const QColor kAccent(220, 49, 99);
const QColor kHandle(68, 70, 87);    // #444657
const QColor kGroove(39, 41, 50);    // #272932
const QColor kPopupLine(58, 60, 70); // #3a3c46
const QColor kHover(72, 74, 86);     // #484a56

const char kFontFamily[] = "helvetica neue";
const char kWindowTitle[] = "Orvantix Sonavex";

// subPath must start with a slash, since it is appended straight after the resource folder path.
QString image(const char* subPath)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(subPath);
}

// The registry hands every style function the control itself; a control of another family
// than the function styles is left alone, like a null one.
template <typename T>
T* control(void* pointer)
{
    return pointer ? qobject_cast<T*>(static_cast<QWidget*>(pointer)) : nullptr;
}

// Window text of every group, the active one included, white; disabled dim.
void whiteTextPalette(QWidget* widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setBrush(role, kWhite);
    palette.setBrush(QPalette::Active, role, kWhite);
    palette.setBrush(QPalette::Disabled, role, kDim);
    widget->setPalette(palette);
}

// Shared by the two common button looks, which differ only in the image strip; a null button is
// skipped.
void buttonLook(QRNBaseButton* button, const char* strip, int width, int height)
{
    if (!button)
        return;
    button->setButtonImage(image(strip), true);
    button->setTextColor(kWhite, kWhite, kWhite, kDim);
    button->resize(width, height);
    QInitCtrlStyle::InitFont(button, 13, false);
}

// The outer control takes the background; the font and white text go to the inner editor and are
// skipped when there is none.
void textEditLook(QRNTextEdit* edit, const char* background)
{
    edit->setBackgroundImage(image(background));
    edit->setBtnMode(true);
    if (QRNBaseTextEdit* inner = edit->textEdit()) {
        QInitCtrlStyle::InitFont(inner, 13, false);
        QPalette palette = inner->palette();
        palette.setBrush(QPalette::Text, kWhite);
        inner->setPalette(palette);
    }
}

// A null partial path yields an empty string, which is what boxes without a partially checked
// image pass on.
void checkBoxLook(QRNCheckBox* box, const char* checked, const char* unchecked, const char* partial,
                  bool hasDisabledState)
{
    box->setCheckImage(image(checked), image(unchecked), partial ? image(partial) : QString(), hasDisabledState);
    QInitCtrlStyle::InitFont(box, 13, false);
    whiteTextPalette(box, QPalette::WindowText);
}
}

QInitCtrlStyle::QInitCtrlStyle() = default;

void QInitCtrlStyle::InitProjectStyle()
{
    QRNInitStyleManager* registry = QRNInitStyleManager::getInstance();
    // The palette is read, changed and written back, so fields not set here keep the registry's
    // values.
    QRNProjectPalette palette = registry->projectPalette();
    palette.textColor = kWhite;
    palette.auxColor1 = kDim;
    palette.auxColor2 = kWhite;
    palette.linkColor = kWhite;
    palette.auxColor3 = kAccent;
    registry->setProjectPalette(palette);

    using namespace RN_UI;
    // Each row is registered in table order with its kind, tag and function; a kind appears more
    // than once only with different tags, such as the three window rows.
    const struct
    {
        RNControlStyleType kind;
        const char* tag;
        RNStyleFunction function;
    } table[] = {
        {CS_Window, "RNABOUT_DLG", &QInitCtrlStyle::InitBg2},
        {CS_Button, "", &QInitCtrlStyle::InitRnCommonButton},
        {CS_LineEdit, "", &QInitCtrlStyle::InitLineEdit},
        {CS_Label, "", &QInitCtrlStyle::InitFormatLabel},
        {CS_Window, "DIALOG_BOTTOM_LINE", &QInitCtrlStyle::InitBg1},
        {CS_ScrollBar, "", &QInitCtrlStyle::InitForamtScrollBar},
        {CS_ScrollBar, "LEFT_V_BAR", &QInitCtrlStyle::InitForamtLeftScrollBar},
        {CS_LineEdit, "RNLINEEIDT_SEARCH", &QInitCtrlStyle::InitSearchEdit},
        {CS_Button, "BUTTON_STRESS", &QInitCtrlStyle::InitFormatBtn},
        {CS_ComboBox, "", &QInitCtrlStyle::InitFormatCombox},
        {CS_DrawnComboBox, "", &QInitCtrlStyle::InitFormatSDCombox},
        {CS_RadioButton, "", &QInitCtrlStyle::InitRadio},
        {CS_CheckBox, "", &QInitCtrlStyle::InitCheckBox},
        {CS_Window, "STYLE_MESSAGE_DLG", &QInitCtrlStyle::InitNoteDlg},
    };
    for (const auto& row : table)
        registry->setControlStyleFun(row.kind, row.function, QString::fromLatin1(row.tag));
}

// Building blocks -------------------------------------------------------------------------

void QInitCtrlStyle::InitFont(QWidget* control, int pixelSize, bool bold)
{
    if (!control)
        return;
    // Starts from the control's current font, so only family and pixel size change; a non-bold
    // call leaves any earlier style name in place.
    QFont font = control->font();
    font.setFamily(QString::fromLatin1(kFontFamily));
    font.setPixelSize(pixelSize);
    if (bold)
        font.setStyleName(QStringLiteral("Bold"));
    control->setFont(font);
}

void QInitCtrlStyle::InitPalette(QWidget* control, QPalette::ColorRole role, const QColor& color)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setBrush(role, color);
    // Whatever the role, disabled WindowText is set dim; for roles such as Text the disabled color
    // is left to the caller, as InitLineEdit does.
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, kDim);
    control->setPalette(palette);
}

// Same font and white text as InitFormatLabel, with a caller-chosen size and weight.
void QInitCtrlStyle::InitLabel(QLabel* label, int pixelSize, bool bold)
{
    if (!label)
        return;
    InitFont(label, pixelSize, bold);
    InitPalette(label, QPalette::WindowText, kWhite);
    label->show();
}

void QInitCtrlStyle::InitRNButton(QRNBaseButton* button, int width, int height)
{
    buttonLook(button, "/image/common/btn_common.png", width, height);
}

void QInitCtrlStyle::InitRNButton1(QRNBaseButton* button, int width, int height)
{
    buttonLook(button, "/image/common/btn_common1.png", width, height);
}

void QInitCtrlStyle::InitRnScrollBar(QRNScrollBar* bar, const QColor& handle, const QColor& groove, int handleInset)
{
    if (!bar)
        return;
    // Groove, track and line share one color, and the handle keeps one color when pressed or
    // hovered; handleInset becomes the handle margin and the track is always shown.
    QRNScrollBarStyleAttribute attribute;
    attribute.m_grooveColor = groove;
    attribute.m_trackColor = groove;
    attribute.m_lineColor = groove;
    attribute.m_handleColor = handle;
    attribute.m_handlePressColor = handle;
    attribute.m_handleHoverColor = handle;
    attribute.m_alwaysShowTrack = true;
    attribute.m_handleMargin = handleInset;
    bar->setStyleAttribute(attribute);
    bar->setContextMenuPolicy(Qt::NoContextMenu);
}

// Defaults to the shared handle and groove colors.
void QInitCtrlStyle::InitRnScrollBar(QRNScrollBar* bar, int handleInset)
{
    InitRnScrollBar(bar, kHandle, kGroove, handleInset);
}

void QInitCtrlStyle::InitLineEdit(QRNLineEdit* edit, int width, int height)
{
    if (!edit)
        return;
    edit->setBackgroundImage(image("/image/common/edit_btn.png"));
    edit->setBtnMode(true);
    edit->resize(width, height);
    edit->setTextMargins(8, 0, 8, 0);
    InitFont(edit, 12, false);
    // InitPalette turns Text white in every group, disabled included, so the dim disabled color
    // must be set after it; swapping the two steps would leave disabled text white.
    InitPalette(edit, QPalette::Text, kWhite);
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::Disabled, QPalette::Text, kDim);
    edit->setPalette(palette);
    edit->setErrorStateImage(image("/image/common/edit_error.png"));
}

void QInitCtrlStyle::InitRNSDCombox(QRNSDComboBox* box, const QString& boxImage, const QString& arrowImage)
{
    if (!box)
        return;
    box->setBackgroundImage(boxImage);
    box->setButtonImage(arrowImage, true);
    box->setBtnMargins(98, -1, 0, 0);
    box->setDrawTextMargins(8, 0, 20, 0);
    box->setItemFrameRadius(8);
    box->setItemRadius(4);
    box->setAreaColor(kGroove);
    box->setItemBorder(1, kPopupLine);
    box->setWheelEnablePolicy(QRNBaseRectImageDraw::WheelOnFocus);
    box->setBtnMode(true);
    box->setTextColor(kWhite, kWhite, kWhite, kDim);
    box->setItemHeight(22);
    box->setItemBgColor(kGroove);
    box->setItemSelectedColor(kPopupLine);
    box->setItemTextColor(kWhite, kWhite);
    // Rows are 22 pixels high, and the popup shows at most 10 of them before it scrolls.
    box->setMaxVisibleItems(10);
    // Qualified so that the QRNBaseRectImageDraw version is the one called.
    box->QRNBaseRectImageDraw::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (QComboBoxItemDelegate* delegate = box->comboBoxItemDelegate()) {
        delegate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        delegate->setShowItemSelectColor(true);
        delegate->setItemHoverColor(kHover);
        delegate->setItemHoverTextColor(kWhite);
        delegate->setItemTextColor(kWhite);
    }
    box->setItemTextMargins(8, 0, 8, 0);
    // The popup list gets a 10-pixel scroll bar in the shared colors in place of its own, and its
    // own 13-pixel font.
    if (QAbstractItemView* view = box->view()) {
        auto* bar = new QRNScrollBar(Qt::Vertical, view);
        InitRnScrollBar(bar, kHandle, kGroove, 2);
        bar->setFixedWidth(10);
        view->setVerticalScrollBar(bar);
        InitFont(view, 13, false);
    }
    // Only an editable box has a line edit to style.
    if (box->isEditable())
        InitFont(box->lineEdit(), 13, false);
    InitFont(box, 13, false);
    InitPalette(box, QPalette::WindowText, kWhite);
}

// Dialog styles ----------------------------------------------------------------------------

void QInitCtrlStyle::InitDlg(void* pointer)
{
    auto* dialog = control<QRNDialog>(pointer);
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_TranslucentBackground, true);
    // Setting window flags on a dialog that is already shown hides it until it is shown again.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowTitle(QString::fromLatin1(kWindowTitle));
    dialog->setTitleRect(QRect(0, 9, 0, 20));
    dialog->QBaseDrawWidget::setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    InitPalette(dialog, QPalette::WindowText, kWhite);
    dialog->setMoveTopHeight(31);
    dialog->setStretchPolicy(QBaseDrawWidget::StretchNone);
    InitFont(dialog, 13, false);
    const QBaseDrawWidget::rectSize corner{58, 58};
    dialog->setGridViewInfo(corner, corner, corner, corner);
}

void QInitCtrlStyle::InitBg1(void* pointer)
{
    auto* dialog = control<QRNDialog>(pointer);
    if (!dialog)
        return;
    // Background first, then the common look; InitNoteDlg uses this same look.
    dialog->setBackgroundImage(image("/image/common/bg_1.png"), true);
    InitDlg(dialog);
}

void QInitCtrlStyle::InitBg2(void* pointer)
{
    auto* dialog = control<QRNDialog>(pointer);
    if (!dialog)
        return;
    dialog->setBackgroundImage(image("/image/common/bg_2.png"), true);
    InitDlg(dialog);
}

void QInitCtrlStyle::InitNoteDlg(void* pointer)
{
    InitBg1(pointer);
}

void QInitCtrlStyle::InitPlayerBg(void* pointer)
{
    auto* dialog = control<QRNDialog>(pointer);
    if (!dialog)
        return;
    // InitDlg runs first and the following lines overwrite its title rectangle, top height,
    // translucency and stretch policy, so they must stay after it; setTransDlg applies only when
    // the dialog is a QRNStandardDialog.
    dialog->setBackgroundImage(image("/image/player/play_dlg.png"), true);
    InitDlg(dialog);
    dialog->setTitleRect(QRect(0, 0, 0, 20));
    dialog->setMoveTopHeight(22);
    dialog->setAttribute(Qt::WA_TranslucentBackground, false);
    if (auto* standard = qobject_cast<QRNStandardDialog*>(dialog))
        standard->setTransDlg(false);
    dialog->setStretchPolicy(QBaseDrawWidget::StretchAll);
}

// Control styles ---------------------------------------------------------------------------

void QInitCtrlStyle::InitRnCommonButton(void* pointer)
{
    // A pointer of another type gives null, which buttonLook skips; registered for plain buttons,
    // while BUTTON_STRESS buttons use InitFormatBtn.
    InitRNButton(control<QRNBaseButton>(pointer), 80, 25);
}

void QInitCtrlStyle::InitFormatBtn(void* pointer)
{
    InitRNButton1(control<QRNBaseButton>(pointer), 80, 25);
}

void QInitCtrlStyle::InitLineEdit(void* pointer)
{
    InitLineEdit(control<QRNLineEdit>(pointer), 150, 22);
}

void QInitCtrlStyle::InitFormatLabel(void* pointer)
{
    auto* label = control<QLabel>(pointer);
    if (!label)
        return;
    InitFont(label, 13, false);
    InitPalette(label, QPalette::WindowText, kWhite);
    label->show();
}

void QInitCtrlStyle::InitForamtScrollBar(void* pointer)
{
    auto* bar = control<QRNScrollBar>(pointer);
    if (!bar)
        return;
    bar->setFixedWidth(8);
    InitRnScrollBar(bar, kHandle, kGroove, 1);
}

void QInitCtrlStyle::InitForamtLeftScrollBar(void* pointer)
{
    // Same colors as the scroll bar of the preferences tab strip.
    InitRnScrollBar(control<QRNScrollBar>(pointer), QColor(58, 60, 70), QColor(46, 49, 59), 2);
}

void QInitCtrlStyle::InitSearchEdit(void* pointer)
{
    auto* edit = control<QRNLineEdit>(pointer);
    if (!edit)
        return;
    InitLineEdit(edit, 150, 22);
    const QImage icon(image("/image/format/icon_search.png"));
    edit->setRectIcon(icon);
    edit->setIconRect(QRect(5, -1, 0, 0));
    // Translated under the context QInitCtrlStyle.
    edit->setPlaceholderText(QCoreApplication::translate("QInitCtrlStyle", "Serach"));
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setPlaceholderTextColor(kWhite, true);
    // Text and placeholder start right of the icon (drawn at its logical size, half its pixels).
    edit->setTextMargins(5 + icon.width() / 2 + 8, 0, 8, 0);
    InitFont(edit, 12, false);
}

void QInitCtrlStyle::InitFormatCombox(void*) {}

void QInitCtrlStyle::InitFormatSDCombox(void* pointer)
{
    InitRNSDCombox(pointer);
}

void QInitCtrlStyle::InitRNSDCombox(void* pointer)
{
    auto* box = control<QRNSDComboBox>(pointer);
    if (!box)
        return;
    InitRNSDCombox(box, image("/image/common/cmb_common.png"), image("/image/common/btn_arrow.png"));
    box->setTextColor(kWhite, kWhite, kWhite, kDim);
}

// Same as InitRNSDCombox but with another box image and without setting the text colors again.
void QInitCtrlStyle::InitRNSDCombox1(void* pointer)
{
    InitRNSDCombox(control<QRNSDComboBox>(pointer), image("/image/common/cmb_common1.png"),
                   image("/image/common/btn_arrow.png"));
}

void QInitCtrlStyle::InitRadio(void* pointer)
{
    auto* radio = control<QRNRadioButton>(pointer);
    if (!radio)
        return;
    radio->setCheckImage(image("/image/common/Edit_selections_yes.png"), image("/image/common/Edit_selections_no.png"),
                         false, false);
    whiteTextPalette(radio, QPalette::WindowText);
    InitFont(radio, 12, false);
}

void QInitCtrlStyle::InitCheckBox(void* pointer)
{
    // Only this check box variant passes a partially checked image and no disabled state.
    if (auto* box = control<QRNCheckBox>(pointer))
        checkBoxLook(box, "/image/common/btn_check.png", "/image/common/btn_uncheck.png",
                     "/image/common/btn_partially.png", false);
}

void QInitCtrlStyle::InitCheckBoxHasDisabledState(void* pointer)
{
    auto* box = control<QRNCheckBox>(pointer);
    if (!box)
        return;
    // These two variants have disabled-state images and left, vertically centred alignment on the
    // drawing base.
    checkBoxLook(box, "/image/common/btn_check_on_2.png", "/image/common/btn_check_off_2.png", nullptr, true);
    box->QRNBaseBoxDraw::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void QInitCtrlStyle::InitCheckBox1(void* pointer)
{
    auto* box = control<QRNCheckBox>(pointer);
    if (!box)
        return;
    checkBoxLook(box, "/image/common/button_on.png", "/image/common/button_off.png", nullptr, true);
    box->QRNBaseBoxDraw::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void QInitCtrlStyle::InitTextEdit(void* pointer)
{
    if (auto* edit = control<QRNTextEdit>(pointer)) {
        // Only this variant sets 8-pixel edit margins.
        textEditLook(edit, "/image/common/edit_btn.png");
        edit->setEditMargins(8, 0, 8, 0);
    }
}

void QInitCtrlStyle::InitTextEdit1(void* pointer)
{
    if (auto* edit = control<QRNTextEdit>(pointer))
        textEditLook(edit, "/image/common/edit_btn1.png");
}

void QInitCtrlStyle::InitRnMenu(void* pointer)
{
    auto* menu = control<QRNMenu>(pointer);
    if (!menu)
        return;
    // Frame, area and items all use the groove color, so only the selected item stands out, in the
    // hover color.
    menu->setFrameWidth(4);
    menu->setFrameColor(kGroove);
    menu->setAreaColor(kGroove);
    menu->setItemColor(kGroove);
    menu->setItemEabledColor(kGroove);
    menu->setItemTextColor(kWhite);
    menu->setItemSelectColor(kHover);
    menu->setItemTextSelectColor(kWhite);
    menu->setItemTextEabledColor(kDim);
    menu->setSeparatorColor(QColor(67, 67, 67));
    menu->setFrameRadius(10);
    menu->setItemRadius(5);
    InitFont(menu, 13, false);
}

void QInitCtrlStyle::InitChkHeadView(void* pointer)
{
    auto* header = control<QCheckHeaderView>(pointer);
    if (!header)
        return;
    header->setCheckVisable(false);
    InitFont(header, 13, false);
    header->setTextColor(kWhite);
    header->setOrderRightWidth(9);
    header->setBackgroundImage(image("/image/ViewControl/head_bg.png"));
    header->setOrderFlagsImage(image("/image/ViewControl/order_flag_up.png"));
}

void QInitCtrlStyle::InitScrollTabBtn(void* pointer)
{
    auto* button = control<QRNBaseButton>(pointer);
    if (!button)
        return;
    button->setButtonImage(image("/image/Preferences/btn_left.png"), true);
    // The fixed 110-pixel width must come first, since the text rectangle below reads width():
    // text starts at x 31 and ends 6 pixels short of the edge, 73 pixels wide.
    button->setFixedSize(110, button->height());
    InitFont(button, 13, false);
    button->setTextColor(kWhite, kWhite, kWhite, kDim);
    button->setIconBtnMode(true);
    button->setCheckable(true);
    button->QRNBaseButtonDraw::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setTextRect(QRect(31, 0, button->width() - 6 - 31, 0));
    button->setIconRect(QRect(9, -1, 0, 0));
}

void QInitCtrlStyle::InitTimeEdit(void* pointer)
{
    auto* edit = control<QRNDateTimeEdit>(pointer);
    if (!edit)
        return;
    // UTC with a zero epoch start makes the edit show 00:00:00:000, a time span rather than a
    // local clock time that a zone offset would shift.
    edit->setDisplayFormat(QStringLiteral("hh:mm:ss:zzz"));
    edit->setTimeSpec(Qt::UTC);
    edit->setDateTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    edit->setBackgroundImage(image("/image/common/edit_btn.png"));
    edit->setBtnMode(true);
    edit->setUpAndDownBtnImage(image("/image/common/btn_up.png"), image("/image/common/btn_down.png"), true);
    edit->setTextMargins(2, 0, 10, 0);
    InitFont(edit, 13, false);
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::Text, kWhite);
    palette.setBrush(QPalette::Disabled, QPalette::Text, kDim);
    edit->setPalette(palette);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setWheelEnablePolicy(QRNBaseRectImageDraw::WheelOnFocus);
    edit->resize(120, 22);
}

void QInitCtrlStyle::InitGroup(void* pointer)
{
    auto* group = control<QGroupBox>(pointer);
    if (!group)
        return;
    InitPalette(group, QPalette::WindowText, kWhite);
    InitFont(group, 12, false);
    // The first arg fills %1 with the groove color's name and %2 with white's; the second fills %3
    // with 5, giving left:5px for the title.
    group->setStyleSheet(
        QStringLiteral("QGroupBox{background-color:rgb(32,32,43); border:1px solid %1; border-radius:5px;"
                       "margin-top:2ex;}QGroupBox::title {color: %2;subcontrol-origin: margin;"
                       "subcontrol-position: top left;left:%3px;padding:0px;}")
            .arg(kGroove.name(), kWhite.name())
            .arg(5));
}

// Text functions ---------------------------------------------------------------------------

int QInitCtrlStyle::TextWidth(const QFont& font, const QString& text)
{
    // Rounded up so a width sized from it never cuts the last fraction of a pixel off the text.
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

// Returns the width before any elision; text is elided in place only when it needs as much as
// width or more. Example: width 64 and a 70-pixel text elide the text and return 70.
int QInitCtrlStyle::IniTextSize(const QFont& font, int width, QString& text, Qt::TextElideMode mode)
{
    const QFontMetrics metrics(font);
    const int measured = metrics.horizontalAdvance(text);
    if (measured >= width)
        text = metrics.elidedText(text, mode, width);
    return measured;
}

void QInitCtrlStyle::InitLabelTextSize(QLabel* label, int width, const QString& text, Qt::TextElideMode mode)
{
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    // A tooltip with the full text is set only when the text does not fit; elidedText returns
    // fitting text unchanged.
    label->setToolTip(metrics.horizontalAdvance(text) >= width ? text : QString());
    label->setText(metrics.elidedText(text, mode, width));
}

void QInitCtrlStyle::InitBtnRetranslate(QAbstractButton* button, int width, const QString& text, bool elide,
                                        RN_UI::RNControlStyleType kind, int margin)
{
    if (!button)
        return;
    // Eliding keeps the button width and cuts the text to it; otherwise the full text stays and
    // the button is resized: width 80, margin 16, a 70-pixel text passes 64, so the button becomes
    // 86 wide, while a 50-pixel text keeps 80.
    const int available = elide ? width : width - margin;
    QString shown = text;
    const int measured = IniTextSize(button->font(), available, shown, Qt::ElideRight);
    // Only buttons and check boxes get new text; other kinds are only resized or given a tooltip.
    if (kind == RN_UI::CS_Button || kind == RN_UI::CS_CheckBox)
        button->setText(elide ? shown : text);
    if (elide)
        button->setToolTip(measured > available ? text : QString());
    else
        button->resize(measured > available ? measured + margin : width, button->height());
}

QString QInitCtrlStyle::InitStringLen(const QString& text, int width, Qt::TextElideMode mode,
                                      const QFontMetrics& metrics)
{
    // Unlike IniTextSize, text exactly as wide as width is kept whole.
    return metrics.horizontalAdvance(text) > width ? metrics.elidedText(text, mode, width) : text;
}

QString QInitCtrlStyle::InitStringLineFeed(const QString& text, const QFontMetrics& metrics, int width, int lineLimit)
{
    // Text that fits is returned unchanged, which ends the recursion.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    int lastSpace = 0;
    int breakAt = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            lastSpace = i;
        // The advance of the whole line so far: rounding each character alone would let
        // long lines drift past the width.
        if (metrics.horizontalAdvance(text, i + 1) > width) {
            // Breaks at the last space before the overflow, or at the overflowing character when
            // there is none; a space at index 0 does not count.
            breakAt = lastSpace > 0 ? lastSpace : i;
            break;
        }
    }
    const QString first = text.left(breakAt);
    const QString rest = text.mid(breakAt).trimmed();
    // If the break leaves either part empty, such as one character wider than width, the text is
    // returned whole instead of recursing again.
    if (first.isEmpty() || rest.isEmpty())
        return text;
    const QChar feed(0x0A);
    // A limit of zero or less wraps into as many lines as the text needs.
    if (lineLimit <= 0)
        return first + feed + InitStringLineFeed(rest, metrics, width, lineLimit);
    // A line opened by the two characters of a written-out line feed is not counted.
    const int limit = first.startsWith(QLatin1String("\\n")) ? lineLimit : lineLimit - 1;
    // When one line is left, the rest is elided onto it: lineLimit 2 gives limit 1 and two lines,
    // lineLimit 3 recurses once with 2 and gives three.
    if (limit == 1)
        return first + feed + InitStringLen(rest, width, Qt::ElideRight, metrics);
    return first + feed + InitStringLineFeed(rest, metrics, width, limit);
}

QImage QInitCtrlStyle::createIconImg(int width, int height, const QColor& color)
{
    // ARGB32 keeps the alpha of color, so a translucent color gives a translucent icon.
    QImage icon(width, height, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.fill(color);
    return icon;
}
