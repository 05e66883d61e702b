/*
 * Formats and parses the "width separator height" text of a picture size.
 */
#include "formats/records/ResolutionText.h"

void FormatResolutionText(QString& text, const QSize& size, const QString& separator)
{
    text = QStringLiteral("%1%2%3").arg(size.width()).arg(separator).arg(size.height());
}

void ParseResolutionText(QSize& size, const QString& text)
{
    QString separator;
    // The first separator in list order wins: "640*480x" is split at "*".
    for (const char* candidate : {"*", "x", "X"}) {
        if (text.contains(QLatin1String(candidate))) {
            separator = QLatin1String(candidate);
            break;
        }
    }
    if (separator.isEmpty())
        return;
    const int at = text.indexOf(separator);
    // indexOf gives 0 when the separator opens the text, as in "x720", which is rejected;
    // "1920x1080" finds it at 4 and gives 1920 by 1080.
    if (at < 1)
        return;
    size = QSize(text.left(at).toInt(), text.mid(at + 1).toInt());
}
