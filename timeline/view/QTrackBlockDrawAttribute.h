#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// The block painter's settings that the host sets once: it reads a copy, changes fields and
// writes it back.
class QTrackBlockDrawAttribute
{
public:
    QTrackBlockDrawAttribute() = default;

    // Each part -1 means automatic.
    QRect iconRect = QRect(-1, -1, -1, -1);
    double iconRatioHeight = 1.0;
    double iconRatioWidth = 1.0;
    // Left, top, right and bottom deltas of the icon rectangle.
    int iconAdjust[4] = {0, 0, 0, 0};
    QColor iconBgColor = QColor(0, 0, 0, 255);
    int reverseIconLeft = 5;
    int reverseIconTop = -1;
    QImage reverseIcon;
    int smallIconLeft = 5;
    int smallIconTop = 5;
    bool showReverseIcon = true;
    bool clampToViewLeft = false;
    QImage groupIcon;
    bool drawVideoImage = false;
    bool fastSeekMode = true;
    bool drawBlockIcon = true;
    bool refreshTrackData = false;
    bool refreshTrackAudioData = false;
    bool drawTrackAudioData = false;
    QColor trackAudioColor = QColor(84, 104, 110, 0);
    bool outlineText = false;
    int textLeftOffset = -1;
    int textTopOffset = -1;
    bool textBackground = false;
    QColor textBackgroundColor = QColor(255, 255, 255, 100);
    int textBackgroundRadius = 2;
    bool showHandles = false;
    QImage leftHandleSelectedImage;
    QImage rightHandleSelectedImage;
    bool handlesOnAllBlocks = false;
    QImage leftHandleImage;
    QImage rightHandleImage;
};
