/*
 * Manages autostart entries as desktop entry files in the user's autostart folder, one file per
 * item path. add writes an entry tagged with the item's normalized path under a private key.
 * remove and items find entries by reading that key back, so entries without it are ignored. File
 * names come from the item's base name plus a hash of its path, so adding the same item again
 * rewrites the same file.
 */
#include "platform/login-items/LoginItems.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {
const QString kItemKey = QStringLiteral("X-Sonavex-Item");

QString normalized(const QString& path)
{
    // Relative paths resolve against the current directory and "." and ".." parts are removed, so
    // "/opt/a/../b" and "/opt/b" compare equal.
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Desktop entry string values escape these with a backslash.
QString escapeValue(const QString& text)
{
    // Example: a newline becomes backslash and n, and one backslash becomes two.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the very end is kept as it is. An unknown escape such as backslash
        // and x yields just x.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        out += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('t') ? QChar('\t')
             : n == QLatin1Char('r') ? QChar('\r') : n;
    }
    return out;
}

// The item an entry file was written for; empty for entries of others.
QString itemOfEntry(const QString& file)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = kItemKey + QLatin1Char('=');
    while (!entry.atEnd()) {
        // Each line is read up to 64 KiB and trimmed. The first line carrying the key decides the
        // item.
        const QString line = QString::fromUtf8(entry.readLine(64 * 1024)).trimmed();
        if (line.startsWith(prefix))
            return unescapeValue(line.mid(prefix.size()));
    }
    return {};
}
} // namespace

QString LoginItems::autostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString LoginItems::execValue(const QString& program)
{
    // Inside the double quotes of an Exec argument ", `, $ and \ take a
    // backslash; a literal % is written %%. The value is then escaped as any
    // string value, which doubles each backslash again.
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // Example: /a/b$c becomes "/a/b\$c" inside the quotes, and the string escaping then doubles
    // that backslash. A program name with 50% would be written as 50%%.
    return escapeValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QString LoginItems::entryFileName(const QString& itemPath)
{
    const QString path = normalized(itemPath);
    // Example: "/opt/My App.AppImage" gives "My App", which becomes "my-app". A name made only of
    // symbols falls back to "item".
    QString base = QFileInfo(path).completeBaseName().toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    base.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    if (base.isEmpty())
        base = QStringLiteral("item");
    // The first 8 hex digits of the SHA-1 of the normalized path keep apart items that share a
    // base name.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return base + QLatin1Char('-') + QString::fromLatin1(digest) + QStringLiteral(".desktop");
}

bool LoginItems::add(const QString& itemPath, const QString& executable, const QString& name)
{
    if (itemPath.isEmpty() || executable.isEmpty())
        return false;
    const QString folder = autostartFolder();
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes a temporary file and replaces the entry only on commit, so a failed write
    // leaves any old entry whole.
    QSaveFile file(folder + QLatin1Char('/') + entryFileName(itemPath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    // Without a given name, the item's base name is shown.
    text += QStringLiteral("Name=") + escapeValue(name.isEmpty() ? QFileInfo(itemPath).completeBaseName() : name)
          + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execValue(executable) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    // The stored path is normalized the same way remove compares it, so any spelling of the path
    // finds this entry.
    text += kItemKey + QLatin1Char('=') + escapeValue(normalized(itemPath)) + QLatin1Char('\n');
    file.write(text.toUtf8());
    return file.commit();
}

bool LoginItems::remove(const QString& itemPath)
{
    if (itemPath.isEmpty())
        return false;
    const QString wanted = normalized(itemPath);
    const QDir folder(autostartFolder());
    bool removed = false;
    const QStringList entries = folder.entryList({QStringLiteral("*.desktop")}, QDir::Files);
    for (const QString& entry : entries) {
        // Every entry for the item is removed, not only the first. The result is true when at
        // least one removal worked.
        if (itemOfEntry(folder.filePath(entry)) == wanted)
            removed = QFile::remove(folder.filePath(entry)) || removed;
    }
    return removed;
}

QStringList LoginItems::items()
{
    const QDir folder(autostartFolder());
    QStringList result;
    const QStringList entries = folder.entryList({QStringLiteral("*.desktop")}, QDir::Files);
    for (const QString& entry : entries) {
        const QString item = itemOfEntry(folder.filePath(entry));
        if (!item.isEmpty())
            result << item;
    }
    // Sorting makes the result independent of the order in which the folder lists its files.
    result.sort();
    return result;
}

} // namespace platform
