/*
 * Fills the shared project configuration with the recorder's names, margins, dialog strips and
 * font, and installs a callback that styles every message box. InitProject and InitMessageBox come
 * before any window is shown, and releseProject frees the configuration afterwards.
 */
#include "app/QInitProject.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/windows/QRNMessageBox.h"
#include "widgets/windows/QRNMessageBoxOption.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
// A free function has no tr of its own, so this one translates under the "QInitProject" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("QInitProject", text);
}

QFont projectFont()
{
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    return font;
}
}

void QInitProject::InitProject(QWidget* widget)
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setCompanyName(QStringLiteral("Orvantix"));
    config->setProjectName(QStringLiteral("Orvantix Sonavex"));
    config->setProjectShortName(QStringLiteral("Sonavex"));
    config->setTransparentMargins(9);
    config->setDlgTopAndBottom(22, 50);
    // Without a widget, the configuration's font is left unchanged.
    if (widget)
        config->setFont(widget->font());
}

void QInitProject::InitMessageBox()
{
    QRNMessageBox::setOptionCallback(&MessageBoxOptionCallback);
}

void QInitProject::releseProject()
{
    QProjectConfig::releaseProjectConfig();
}

void MessageBoxOptionCallback(QRNMessageBoxOption* option)
{
    if (!option)
        return;
    option->okText = tr("OK");
    option->cancelText = tr("Cancel");
    option->yesText = tr("Yes");
    option->noText = tr("No");
    const QColor white(255, 255, 255);
    const QColor disabled(109, 109, 129);
    // Both the normal and the default button colour arrays get white in their first three entries
    // and grey in the fourth.
    for (QColor* colors : {option->buttonTextColors, option->defaultButtonTextColors}) {
        colors[0] = white;
        colors[1] = white;
        colors[2] = white;
        colors[3] = disabled;
    }
    option->defaultButtonImage = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/common/btn_common1.png");
    // These are the same 22 and 50 that InitProject passes to setDlgTopAndBottom, so message boxes
    // match the other dialogs.
    option->dlgTop = 22;
    option->dlgBottom = 50;
    option->titleFont = projectFont();
    option->messageFont = projectFont();
    // Setting white text in all three colour groups keeps the text white when the box is inactive
    // or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::WindowText, white);
        option->palette.setColor(group, QPalette::Text, white);
    }
    // Drawn 7 pixels lower than centred.
    option->iconYOffset = -7;
    option->keepDefaultTitle = false;
}
