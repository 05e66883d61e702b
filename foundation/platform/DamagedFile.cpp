#include "foundation/platform/DamagedFile.h"

#include "foundation/log/MMLog.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

QString DamagedFile::keepAside(const QString& path)
{
    // Whatever stands in the file's place goes aside as it is, never followed: a link stays a
    // link to what it named, a folder keeps its content. A dangling link is left for the writer,
    // which makes the file it names.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    QString target = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QStringLiteral("%1.bak.%2").arg(path).arg(n);
    // rename(2) itself: a failed rename must not fall back to copying what a link names.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        MMLog("[UI] File %s cannot be read nor moved aside", QFile::encodeName(path).constData());
        return QString();
    }
    MMLog("[UI] File %s cannot be read; it is kept as %s", QFile::encodeName(path).constData(),
          QFile::encodeName(target).constData());
    return target;
}
