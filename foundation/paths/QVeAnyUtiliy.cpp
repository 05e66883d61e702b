/*
 * Small helpers for widgets: a byte count as text in binary units, the Resources folder in the
 * parent of the executable's folder, a comparison of doubles within 0.000001, and a word wrapper
 * that inserts line feeds so each line fits a pixel width.
 */
#include "foundation/paths/QVeAnyUtiliy.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace {

QString g_resourcePath;
bool g_resourcePathSet = false;

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width();
}

} // namespace

QVeAnyUtiliy::QVeAnyUtiliy() {}

void QVeAnyUtiliy::QDpiScaleInit() {}

float QVeAnyUtiliy::getDpiScale()
{
    return 1.0f;
}

QString QVeAnyUtiliy::converSize(quint64 bytes)
{
    const double size = double(bytes);
    // Units step at powers of 1024 with two decimals: 1023 gives "1023 B", 1536 gives "1.50 KB".
    if (bytes < (1ULL << 10))
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < (1ULL << 20))
        return QStringLiteral("%1 KB").arg(QString::number(size / double(1ULL << 10), 'f', 2));
    if (bytes < (1ULL << 30))
        return QStringLiteral("%1 MB").arg(QString::number(size / double(1ULL << 20), 'f', 2));
    if (bytes < (1ULL << 40))
        return QStringLiteral("%1 GB").arg(QString::number(size / double(1ULL << 30), 'f', 2));
    return QStringLiteral("%1 T").arg(QString::number(size / double(1ULL << 40), 'f', 2));
}

QString QVeAnyUtiliy::getResourcePath()
{
    // Worked out on the first call only; later calls return the cached value.
    if (!g_resourcePathSet) {
        QString dir = QCoreApplication::applicationDirPath();
        dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int slash = dir.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            dir = dir.left(slash + 1);
        g_resourcePath = dir + QLatin1String("/Resources");
        g_resourcePathSet = true;
    }
    return g_resourcePath;
}

bool QVeAnyUtiliy::equalDouble(double a, double b)
{
    const double diff = a - b;
    // An absolute tolerance, the same at any magnitude: 0.1 + 0.2 equals 0.3 here.
    return diff > -0.000001 && diff < 0.000001;
}

QString QVeAnyUtiliy::splitStringline(QString text, QFont& font, int width)
{
    if (text.isEmpty())
        return text;
    const QFontMetrics metrics(font);
    const QStringList words = text.split(QLatin1Char(' '));
    const QString first = words.first();

    if (textWidth(metrics, first) > width) {
        // A first word wider than the line is cut at the longest prefix that fits, but keeps at
        // least one character so every recursion makes progress; the rest of the word starts the
        // next line.
        int length = 1;
        while (length < first.size() && textWidth(metrics, first.left(length + 1)) <= width)
            ++length;
        if (first.isEmpty())
            length = 0;
        const QString line = first.left(length);
        QStringList rest = words.mid(1);
        const QString remainder = first.mid(length);
        if (!remainder.isEmpty())
            rest.prepend(remainder);
        return line + QLatin1Char('\n') + splitStringline(rest.join(QLatin1Char(' ')), font, width);
    }
    if (words.size() == 1)
        return text;

    QString line = first;
    int taken = 1;
    // Words are added while the joined line still fits, and the rest is wrapped recursively, so
    // each line holds at least one word.
    while (taken < words.size()) {
        const QString extended = line + QLatin1Char(' ') + words.at(taken);
        if (textWidth(metrics, extended) > width)
            break;
        line = extended;
        ++taken;
    }
    if (taken == words.size())
        return line;
    return line + QLatin1Char('\n') + splitStringline(words.mid(taken).join(QLatin1Char(' ')), font, width);
}
