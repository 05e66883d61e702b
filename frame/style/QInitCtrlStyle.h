#pragma once

#include "widgets/windows/RN_UI.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QString>

class QAbstractButton;
class QFont;
class QLabel;
class QRNBaseButton;
class QRNLineEdit;
class QRNSDComboBox;
class QRNScrollBar;
class QWidget;

// The application's catalogue of control styles and the text functions that fit translated
// texts into fixed widths. Style functions taking an untyped pointer are the ones the style
// registry calls; they leave a control of another family untouched, like a null one.
class QInitCtrlStyle
{
public:
    QInitCtrlStyle();

    // Sets the project palette and registers the catalogue's style functions; once, at start.
    static void InitProjectStyle();

    // Building blocks.
    static void InitFont(QWidget* control, int pixelSize, bool bold);
    static void InitPalette(QWidget* control, QPalette::ColorRole role, const QColor& color);
    static void InitLabel(QLabel* label, int pixelSize, bool bold);
    static void InitRNButton(QRNBaseButton* button, int width, int height);
    static void InitRNButton1(QRNBaseButton* button, int width, int height);
    static void InitRnScrollBar(QRNScrollBar* bar, const QColor& handle, const QColor& groove, int handleInset);
    static void InitRnScrollBar(QRNScrollBar* bar, int handleInset);
    static void InitLineEdit(QRNLineEdit* edit, int width, int height);
    static void InitRNSDCombox(QRNSDComboBox* box, const QString& boxImage, const QString& arrowImage);

    // Dialog styles (drawn dialogs).
    static void InitDlg(void* dialog);
    static void InitBg1(void* dialog);
    static void InitBg2(void* dialog);
    static void InitNoteDlg(void* dialog);
    static void InitPlayerBg(void* dialog);

    // Control styles.
    static void InitRnCommonButton(void* button);
    static void InitFormatBtn(void* button);
    static void InitLineEdit(void* edit);
    static void InitFormatLabel(void* label);
    static void InitForamtScrollBar(void* bar);
    static void InitForamtLeftScrollBar(void* bar);
    static void InitSearchEdit(void* edit);
    static void InitFormatCombox(void* box);
    static void InitFormatSDCombox(void* box);
    static void InitRNSDCombox(void* box);
    static void InitRNSDCombox1(void* box);
    static void InitRadio(void* radio);
    static void InitCheckBox(void* box);
    static void InitCheckBoxHasDisabledState(void* box);
    static void InitCheckBox1(void* box);
    static void InitTextEdit(void* edit);
    static void InitTextEdit1(void* edit);
    static void InitRnMenu(void* menu);
    static void InitChkHeadView(void* header);
    static void InitScrollTabBtn(void* button);
    static void InitTimeEdit(void* edit);
    static void InitGroup(void* group);

    // Text functions.
    // The whole pixels a text takes in a font: its advance rounded up, so that the text fits a
    // rectangle of that width (a width rounded to nearest may be short of it).
    static int TextWidth(const QFont& font, const QString& text);
    static int IniTextSize(const QFont& font, int width, QString& text, Qt::TextElideMode mode);
    static void InitLabelTextSize(QLabel* label, int width, const QString& text, Qt::TextElideMode mode);
    static void InitBtnRetranslate(QAbstractButton* button, int width, const QString& text, bool elide,
                                   RN_UI::RNControlStyleType kind, int margin);
    static QString InitStringLen(const QString& text, int width, Qt::TextElideMode mode,
                                 const QFontMetrics& metrics);
    static QString InitStringLineFeed(const QString& text, const QFontMetrics& metrics, int width, int lineLimit);

    static QImage createIconImg(int width, int height, const QColor& color);
};
