#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QPoint>
#include <QString>

// The look and standard texts of a message box. Every new box fills one from the project
// configuration and hands it to the application's option callback before using it.
class QRNMessageBoxOption
{
public:
    QRNMessageBoxOption();

    QString okText;
    QString cancelText;
    QString yesText;
    QString noText;
    QFont buttonFont;
    QColor buttonTextColors[4];
    QColor defaultButtonTextColors[4];
    QString defaultButtonImage;
    int buttonSidePadding = 20;
    int buttonSpacing = 15;
    QPalette palette;
    QFont titleFont;
    QFont messageFont;
    int dlgTop = 0;
    int dlgBottom = 0;
    QMargins transparentMargins;
    QPoint closeButtonOffset;
    bool closeButtonEnabled = true;
    int fixedBoxWidth = -1;
    int fixedBoxHeight = -1;
    int iconYOffset = 5;
    QString imageFolder;
    bool keepDefaultTitle = true;
};
