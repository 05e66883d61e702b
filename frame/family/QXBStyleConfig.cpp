/*
 * Applies the family's look to controls: a fixed font family, dark text with grey for disabled,
 * two button image strips, a light scroll bar and the message box option defaults. The static
 * methods do not depend on each other, and each skips a null control. InitMessageBox registers
 * XBMessageBoxOptionCallback with QRNMessageBox. That callback fills a message box option with
 * translated button texts, colours, fonts and paths.
 */
#include "frame/family/QXBStyleConfig.h"

#include "frame/family/QXBUtil.h"
#include "media/player/AudioDataAttribute.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
const QColor kText(46, 46, 46);
const QColor kDisabled(153, 153, 153);
const QColor kWhite(255, 255, 255);

// Shared by both button styles: one colour for the first three text states and a separate disabled
// colour, then a 13 px font.
void button(QRNBaseButton* button, const char* strip, const QColor& text, const QColor& disabled, int width, int height)
{
    if (!button)
        return;
    button->setButtonImage(QXBUtil::XBResourcePath() + QLatin1String(strip), true);
    button->setTextColor(text, text, text, disabled);
    button->resize(width, height);
    QXBStyleConfig::InitFont(button, 13, false);
}

QFont familyFont(QFont font)
{
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    return font;
}
}

QXBStyleConfig::QXBStyleConfig() = default;

void QXBStyleConfig::InitFont(QWidget* control, int pixelSize, bool bold)
{
    if (!control)
        return;
    QFont font = control->font();
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(pixelSize);
    // Bold is chosen by style name, so it takes effect only if the font has a style of that name.
    if (bold)
        font.setStyleName(QStringLiteral("Bold"));
    control->setFont(font);
}

void QXBStyleConfig::InitLabel(QLabel* label, int pixelSize, bool bold)
{
    if (!label)
        return;
    InitFont(label, pixelSize, bold);
    InitPalette(label, QPalette::WindowText, kText);
    label->show();
}

void QXBStyleConfig::InitPalette(QWidget* control, QPalette::ColorRole role, const QColor& color)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setBrush(role, color);
    // Whatever role is set, disabled window text is always grey.
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, kDisabled);
    control->setPalette(palette);
}

void QXBStyleConfig::InitRNButton(QRNBaseButton* target, int width, int height)
{
    button(target, "/image/common/btn_common.png", kText, kDisabled, width, height);
}

void QXBStyleConfig::InitRNButton1(QRNBaseButton* target, int width, int height)
{
    // White text in every state, including disabled.
    button(target, "/image/common/btn_common1.png", kWhite, kWhite, width, height);
}

void QXBStyleConfig::InitRnScrollBar(QRNScrollBar* bar, int)
{
    if (!bar)
        return;
    QRNScrollBarStyleAttribute attribute;
    attribute.m_grooveColor = kWhite;
    attribute.m_trackColor = kWhite;
    attribute.m_alwaysShowTrack = true;
    attribute.m_lineColor = kWhite;
    // The handle colour is the same grey whether idle, hovered or pressed.
    attribute.m_handleColor = QColor(200, 200, 200);
    attribute.m_handlePressColor = QColor(200, 200, 200);
    attribute.m_handleHoverColor = QColor(200, 200, 200);
    attribute.m_handleMargin = 2;
    bar->setStyleAttribute(attribute);
}

void QXBStyleConfig::InitMessageBox()
{
    QRNMessageBox::setOptionCallback(XBMessageBoxOptionCallback);
}

void XBMessageBoxOptionCallback(QRNMessageBoxOption* option)
{
    if (!option)
        return;
    // Translated under the QXBStyleConfig context, so these strings share the class's translation
    // entries.
    option->okText = QCoreApplication::translate("QXBStyleConfig", "OK");
    option->cancelText = QCoreApplication::translate("QXBStyleConfig", "Cancel");
    option->yesText = QCoreApplication::translate("QXBStyleConfig", "Yes");
    option->noText = QCoreApplication::translate("QXBStyleConfig", "No");
    // Each button has four colours, and the fourth is the disabled one: grey for ordinary buttons,
    // white for the default button.
    const QColor ordinary[4] = {kText, kText, kText, kDisabled};
    for (int i = 0; i < 4; ++i) {
        option->buttonTextColors[i] = ordinary[i];
        option->defaultButtonTextColors[i] = kWhite;
    }
    option->defaultButtonImage = QXBUtil::XBResourcePath() + QStringLiteral("/image/common/btn_common1.png");
    option->palette.setBrush(QPalette::WindowText, kText);
    option->palette.setBrush(QPalette::Text, kText);
    // familyFont keeps the rest of each font and changes only the family and the 13 px size.
    option->titleFont = familyFont(option->titleFont);
    option->messageFont = familyFont(option->messageFont);
    option->dlgTop = 22;
    option->dlgBottom = 50;
    option->iconYOffset = 0;
    option->imageFolder = QXBUtil::XBResourcePath() + QStringLiteral("/pic");
    option->keepDefaultTitle = false;
}

void QXBStyleConfig::InitAudioDataAttribute(RN_MEDIA_COM::AudioDataAttribute& attribute)
{
    // Only these fields are overwritten; the rest of the attribute keeps what the caller set.
    attribute.m_mode = 3;
    attribute.m_barWidth = 5;
    attribute.m_barSpacing = 12;
    attribute.m_cornerRadius = -1.0;
    attribute.m_meterHeight = 120;
    attribute.m_meterEdgeColor = QColor(0, 0, 255);
    attribute.m_meterCentreColor = QColor(177, 251, 255);
}
