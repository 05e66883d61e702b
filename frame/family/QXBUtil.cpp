/*
 * Looks up the resource folder once and caches it; the logo path is built on that folder.
 */
#include "frame/family/QXBUtil.h"

#include "foundation/paths/QRNProjectPath.h"

QString QXBUtil::mXBResourcePath;

QString QXBUtil::XBResourcePath()
{
    // Only an empty cache triggers the lookup, so an empty result is looked up again on the next
    // call.
    if (mXBResourcePath.isEmpty())
        mXBResourcePath = QRNProjectPath::getResourcePath(QString());
    return mXBResourcePath;
}

QString QXBUtil::XBProjectLogPath()
{
    return XBResourcePath() + QStringLiteral("/image/common/dlg_logo.png");
}
