/*
 * Reads one desktop entry file in the constructor and keeps only the keys of its "[Desktop Entry]"
 * group. The other methods answer from those fields alone: whether the entry is an application to
 * show, which picture file stands for its icon, and how its Exec line becomes a program and its
 * arguments. unescape undoes the escapes of every string key as it is read. splitArguments is used
 * only by commandLine, which splits Exec into words before it expands the field codes. No state is
 * shared between entries.
 */
#include "platform/workspace/DesktopEntry.h"

#include "platform/application-ids/ApplicationIdentifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {

namespace {

// A desktop entry is a few kilobytes; a larger file is no entry of ours to read.
constexpr qint64 kLargestEntry = 1 << 20;

bool isTrue(const QString& value)
{
    // Only the exact lower-case text counts, so "True" or "1" read as false.
    return value == QLatin1String("true");
}

// Splits Exec into arguments by its quoting rules: double quotes group, and inside them a
// backslash escapes '"', '`', '$' and '\'. False for an unterminated quote.
bool splitArguments(const QString& exec, QStringList& out)
{
    // Worked example: `a "b c"  d` gives a, "b c", d, and the double space between words makes no
    // empty argument.
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // Only the four listed characters can be escaped inside quotes: `\x` keeps both the
            // backslash and the x, because the backslash falls through to the plain case.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            // An opening quote starts an argument even when nothing follows it, so `""` yields one
            // empty word.
            quoted = inArgument = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                out << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unterminated quote makes the whole Exec unusable, not only its last word.
    if (quoted)
        return false;
    if (inArgument)
        out << current;
    return true;
}

} // namespace

DesktopEntry::DesktopEntry(const QString& path)
    : m_path(path)
{
    QFile file(path);
    // An entry that cannot be opened, or that is larger than kLargestEntry, keeps every field
    // empty and stays invalid.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kLargestEntry)
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    bool inGroup = false;
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header turns reading on or off. Keys count only from "[Desktop Entry]" up
            // to the next header, and m_valid stays true once that header has been seen.
            inGroup = line == QLatin1String("[Desktop Entry]");
            m_valid = m_valid || inGroup;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // A line with no '=' or with an empty key (equals is 0) is skipped. Localized keys such as
        // "Name[de]" match none of the names below, and a key given twice keeps its last value.
        if (!inGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Type is kept as written, without unescape, and isShownApplication compares it exactly.
        if (key == QLatin1String("Type"))
            m_type = value;
        else if (key == QLatin1String("Name"))
            m_name = unescape(value);
        else if (key == QLatin1String("Icon"))
            m_icon = unescape(value);
        else if (key == QLatin1String("Exec"))
            m_exec = unescape(value);
        else if (key == QLatin1String("Path"))
            m_workingDirectory = unescape(value);
        else if (key == QLatin1String("NoDisplay"))
            m_noDisplay = isTrue(value);
        else if (key == QLatin1String("Hidden"))
            m_hidden = isTrue(value);
    }
}

QString DesktopEntry::identifier() const
{
    return ApplicationIdentifier::ofDesktopEntry(m_path);
}

bool DesktopEntry::isShownApplication() const
{
    // A non-empty Name is required as well, so an application entry without a name is never shown.
    return m_valid && m_type == QLatin1String("Application") && !m_noDisplay && !m_hidden && !m_name.isEmpty();
}

QString DesktopEntry::iconFile() const
{
    if (m_icon.isEmpty())
        return {};
    // An absolute Icon is used only if it is a regular file; whether Qt can read it is not checked
    // here.
    if (QDir::isAbsolutePath(m_icon))
        return QFileInfo(m_icon).isFile() ? m_icon : QString();
    // A name never leads out of the icon folders.
    if (m_icon.contains(QLatin1Char('/')) || m_icon.startsWith(QLatin1Char('.')))
        return {};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // Search order: ~/.icons first, then the "icons" folder of each generic data location in the
    // order Qt gives.
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    QString best;
    int bestSize = -1;
    for (const QString& folder : qAsConst(folders)) {
        const QDir theme(folder + QStringLiteral("/hicolor"));
        for (const QString& size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // "48x48" or "scalable", which draws at any size.
            const int pixels = size == QLatin1String("scalable") ? 1 << 20 : size.section(QLatin1Char('x'), 0, 0).toInt();
            for (const char* format : {"png", "svg", "xpm"}) {
                const QString file = theme.filePath(size + QStringLiteral("/apps/") + m_icon + QLatin1Char('.')
                                                    + QLatin1String(format));
                // Only a strictly larger size replaces the current best, so on equal sizes the
                // earlier folder wins, then the earlier format (png, svg, xpm). Size folders are
                // read by their text before 'x', so "48x48" gives 48, a folder with no number
                // gives 0, and "scalable" (1 << 20) beats every fixed size.
                if (pixels > bestSize && readable.contains(format) && QFileInfo(file).isFile()) {
                    best = file;
                    bestSize = pixels;
                }
            }
        }
    }
    if (!best.isEmpty())
        return best;
    // The pixmaps fallback takes the first readable match by folder and then by format, with no
    // size comparison.
    QStringList pixmaps;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        pixmaps << data + QStringLiteral("/pixmaps");
    for (const QString& folder : qAsConst(pixmaps)) {
        for (const char* format : {"png", "svg", "xpm"}) {
            const QString file = folder + QLatin1Char('/') + m_icon + QLatin1Char('.') + QLatin1String(format);
            if (readable.contains(format) && QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

QStringList DesktopEntry::commandLine() const
{
    QStringList words;
    // Exec was already unescaped when the file was read, so the splitting sees the unescaped text.
    if (!splitArguments(m_exec, words) || words.isEmpty())
        return {};
    QStringList out;
    for (const QString& word : qAsConst(words)) {
        // Field codes: the files and addresses to open (none here) vanish, %i %c %k give the
        // icon, the name and the entry's own file.
        if (word == QLatin1String("%i")) {
            if (!m_icon.isEmpty())
                out << QStringLiteral("--icon") << m_icon;
            continue;
        }
        QString expanded;
        bool dropped = false;
        for (int i = 0; i < word.size(); ++i) {
            // A '%' at the end of a word stays as it is.
            if (word.at(i) != QLatin1Char('%') || i + 1 == word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            if (code == QLatin1Char('%'))
                expanded += code;
            else if (code == QLatin1Char('c'))
                expanded += m_name;
            else if (code == QLatin1Char('k'))
                expanded += m_path;
            else
                dropped = true;
        }
        // A word is left out only when a dropped code was its whole content: "%U" vanishes, while
        // "--file=%f" stays as "--file=".
        if (!(dropped && expanded.isEmpty()))
            out << expanded;
    }
    // An empty program word, for example Exec=%c with an empty Name, makes the command unusable.
    if (out.isEmpty() || out.first().isEmpty())
        return {};
    return out;
}

QString DesktopEntry::unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end of the value is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        // Any other escaped character stands for itself: "\\" gives "\" and "\;" gives ";"; "a\sb"
        // gives "a b".
        out += next == QLatin1Char('s') ? QChar(' ')
             : next == QLatin1Char('n') ? QChar('\n')
             : next == QLatin1Char('t') ? QChar('\t')
             : next == QLatin1Char('r') ? QChar('\r')
             : next;
    }
    return out;
}

} // namespace platform
