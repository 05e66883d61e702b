#pragma once

class QRNMessageBoxOption;
class QWidget;

// Gives the shared modules the recorder's identity and look before any window is shown.
class QInitProject
{
public:
    QInitProject() = default;

    // Names, frame margins, dialog strips and, with a widget, the project font.
    static void InitProject(QWidget* widget);
    // Every message box made afterwards passes through MessageBoxOptionCallback.
    static void InitMessageBox();
    static void releseProject();
};

// The recorder's translated button texts and dark theme for every new message box.
void MessageBoxOptionCallback(QRNMessageBoxOption* option);
