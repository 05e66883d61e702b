#include "foundation/platform/DamagedFile.h"

#include "foundation/log/MMLog.h"

#include <QFile>
#include <QFileInfo>

QString DamagedFile::keepAside(const QString& path)
{
    // Only a plain file is moved: anything else at that path holds nothing of the user's.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QString target = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QStringLiteral("%1.bak.%2").arg(path).arg(n);
    if (!QFile::rename(path, target)) {
        MMLog("[UI] File %s cannot be read nor moved aside", QFile::encodeName(path).constData());
        return QString();
    }
    MMLog("[UI] File %s cannot be read; it is kept as %s", QFile::encodeName(path).constData(),
          QFile::encodeName(target).constData());
    return target;
}
