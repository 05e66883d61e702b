// Which shared libraries this test process has loaded, as the kernel maps them.
#pragma once

#include <QFile>
#include <QString>

// The file of the loaded library whose file name starts with `name` ".so", or nothing.
inline QString loadedLibrary(const QString& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(slash));
        if (path.section(QLatin1Char('/'), -1).startsWith(name + QStringLiteral(".so")))
            return path;
    }
    return QString();
}
