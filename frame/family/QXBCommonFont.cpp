/*
 * Locates the family's two font data files under the family resource folder and registers both
 * with Qt's font database. getDataDefaultFont returns a fixed family name rather than a file.
 */
#include "frame/family/QXBCommonFont.h"

#include "frame/family/QXBUtil.h"

#include <QFontDatabase>

QXBCommonFont::QXBCommonFont() = default;

QString QXBCommonFont::getCommonFontPath()
{
    return QXBUtil::XBResourcePath() + QStringLiteral("/font/TDefault.dat");
}

QString QXBCommonFont::getDataDefaultFont()
{
    return QStringLiteral("Arial Unicode MS");
}

int QXBCommonFont::loadCommonFontData()
{
    QFontDatabase::addApplicationFont(getCommonFontPath());
    return QFontDatabase::addApplicationFont(QXBUtil::XBResourcePath() + QStringLiteral("/font/TBDefault.dat"));
}
