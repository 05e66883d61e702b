#pragma once

#include <QColor>
#include <QPalette>

class QLabel;
class QRNBaseButton;
class QRNMessageBoxOption;
class QRNScrollBar;
class QWidget;

namespace RN_MEDIA_COM {
struct AudioDataAttribute;
}

// The product family's light look: dark grey text on light surfaces, white scroll bars, and
// the family's message boxes.
class QXBStyleConfig
{
public:
    QXBStyleConfig();

    static void InitFont(QWidget* control, int pixelSize, bool bold);
    static void InitLabel(QLabel* label, int pixelSize, bool bold);
    static void InitPalette(QWidget* control, QPalette::ColorRole role, const QColor& color);
    static void InitRNButton(QRNBaseButton* button, int width, int height);
    static void InitRNButton1(QRNBaseButton* button, int width, int height);
    static void InitRnScrollBar(QRNScrollBar* bar, int unused);
    // Every message box made from now on takes the family look.
    static void InitMessageBox();
    // The waveform look of the family's players: a level meter of rounded bars.
    static void InitAudioDataAttribute(RN_MEDIA_COM::AudioDataAttribute& attribute);
};

// Fills a message box's option record with the family look; a null record is ignored.
void XBMessageBoxOptionCallback(QRNMessageBoxOption* option);
