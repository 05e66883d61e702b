/*
 * Builds the default look of a message box: English button texts, black in all four entries of
 * both text colour arrays, and fonts, dialog top and bottom, transparent margins and image folder
 * taken from the project configuration.
 */
#include "widgets/windows/QRNMessageBoxOption.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"

QRNMessageBoxOption::QRNMessageBoxOption()
    : okText(QStringLiteral("OK"))
    , cancelText(QStringLiteral("Cancel"))
    , yesText(QStringLiteral("Yes"))
    , noText(QStringLiteral("No"))
{
    for (int i = 0; i < 4; ++i) {
        buttonTextColors[i] = QColor(0, 0, 0);
        defaultButtonTextColors[i] = QColor(0, 0, 0);
    }
    const QProjectConfig* config = QProjectConfig::getProjectConfig();
    titleFont = config->font();
    messageFont = config->font();
    dlgTop = config->dlgTop();
    dlgBottom = config->dlgBottom();
    transparentMargins = config->getTransparentMargins();
    imageFolder = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/pic/");
}
