#pragma once

#include <QString>

// The family's own font files, registered with the application's font database.
class QXBCommonFont
{
public:
    QXBCommonFont();

    static QString getCommonFontPath();
    static QString getDataDefaultFont();
    // Registers the regular and then the bold file; the id of the bold one, -1 when it fails.
    static int loadCommonFontData();
};
