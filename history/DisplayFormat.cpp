/*
 * Formats history values according to their HistoryDisplay kind. It renders paths by part, and
 * sizes, frequencies and bit rates in powers of 1000 with up to two decimals. Durations become
 * zero-padded clock texts, and epoch seconds become local date-times. A kind a function does not
 * handle falls to its default branch: kilobytes for sizes, the unchanged path for paths, and the
 * plain number elsewhere; dateTimeFormat ignores the kind.
 */
#include "history/DisplayFormat.h"

#include <QDateTime>
#include <QFileInfo>

#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// The value in the unit with two decimals, trailing zeros of the fraction dropped (and the
// point with them): 2.50 gives 2.5, 2.00 gives 2, 1.05 stays.
QString scaled(quint64 value, double factor, const char* unit)
{
    // The 'f' format rounds to two places and always prints the point, so 1,234,567 bytes in MB
    // gives "1.23".
    QString text = QString::number(double(value) / factor, 'f', 2);
    int end = text.size();
    // The point stops the strip, so zeros before it stay: "100.00" becomes "100".
    while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end > 0 && text.at(end - 1) == QLatin1Char('.'))
        --end;
    text.truncate(end);
    return text + QLatin1Char(' ') + QLatin1String(unit);
}

QString whole(quint64 value, const char* unit)
{
    return QString::number(value) + QLatin1Char(' ') + QLatin1String(unit);
}

// Decimal digits, zeros in front up to `width`, written at `out`; returns the end. Times are
// formatted for every row of a long history, so without the temporaries of QString::arg.
char* padded(char* out, quint64 value, int width)
{
    // The largest quint64 has 20 digits, so width must stay at or below 24; callers pass at most
    // 3.
    char digits[24];
    int count = 0;
    // The do-while writes "0" for zero. Digits are gathered from the lowest up and then copied out
    // in reverse.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (count < width)
        digits[count++] = '0';
    while (count)
        *out++ = digits[--count];
    return out;
}

// The numbers joined by the separators that follow them ("" after the last), each padded.
QString joined(std::initializer_list<std::pair<quint64, int>> numbers, const char* separators)
{
    // At most four numbers of up to 20 digits plus three separators need 83 characters, which fits
    // in 96.
    char text[96];
    char* end = text;
    for (const auto& number : numbers) {
        end = padded(end, number.first, number.second);
        // Each number takes the next separator character until they run out, so "::." gives
        // "hh:mm:ss.mmm".
        if (*separators)
            *end++ = *separators++;
    }
    return QString::fromLatin1(text, int(end - text));
}

constexpr double kKilo = 1000.0;
constexpr double kMega = 1000000.0;
constexpr double kGiga = 1000000000.0;
constexpr double kTera = 1000000000000.0;

} // namespace

QString DisplayFormat::filePathFormat(QString path, HistoryDisplay kind)
{
    const QFileInfo info(path);
    QString text;
    switch (kind) {
    case HD_FileName:
        text = info.fileName();
        break;
    case HD_BaseName:
        text = info.completeBaseName();
        break;
    case HD_PathWithoutSuffix:
        // completeBaseName drops only the last suffix ("/a/b.tar.gz" gives "/a/b.tar"), and
        // absolutePath resolves a relative path against the current directory.
        text = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        break;
    default:
        text = path;
        break;
    }
    // Every kind, including the unchanged path, shows forward slashes.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

QString DisplayFormat::sizeFormat(quint64 bytes, HistoryDisplay kind)
{
    switch (kind) {
    case HD_SizeAuto:
        // The largest unit the value reaches is chosen. Rounding can still reach the next factor:
        // 999,999 bytes prints as "1000 KB".
        if (bytes >= quint64(kTera))
            return scaled(bytes, kTera, "TB");
        if (bytes >= quint64(kGiga))
            return scaled(bytes, kGiga, "GB");
        if (bytes >= quint64(kMega))
            return scaled(bytes, kMega, "MB");
        if (bytes >= quint64(kKilo))
            return scaled(bytes, kKilo, "KB");
        return whole(bytes, "B");
    case HD_SizeB:
        return whole(bytes, "B");
    case HD_SizeMB:
        return scaled(bytes, kMega, "MB");
    case HD_SizeGB:
        return scaled(bytes, kGiga, "GB");
    case HD_SizeTB:
        return scaled(bytes, kTera, "TB");
    default:
        return scaled(bytes, kKilo, "KB");
    }
}

QString DisplayFormat::timeFormat(quint64 microseconds, HistoryDisplay kind)
{
    // Whole seconds round: a file of 7.98 s is shown as 8 s, not 7.
    const quint64 ms = kind == HD_TimeHourMinuteSecond
                           ? (microseconds / 1000000 + (microseconds % 1000000 >= 500000 ? 1 : 0)) * 1000
                           : microseconds / 1000;
    const quint64 totalSeconds = ms / 1000;
    const quint64 totalMinutes = ms / 60000;
    // Hours are not wrapped at 24 and may take more than two digits. For example, 3,725,480,000 µs
    // in milliseconds mode gives 1 h, 2 min, 5 s and 480 ms, printed "01:02:05.480".
    // HD_TimeHourMinute truncates instead: 119 s shows "00:01".
    const quint64 hours = totalMinutes / 60;
    const quint64 minutes = totalMinutes % 60;
    const quint64 seconds = totalSeconds % 60;
    const quint64 millis = ms - totalSeconds * 1000;
    switch (kind) {
    case HD_TimeHourMinute:
        return joined({{hours, 2}, {minutes, 2}}, ":");
    case HD_TimeHourMinuteSecond:
        return joined({{hours, 2}, {minutes, 2}, {seconds, 2}}, "::");
    case HD_TimeMillisecond:
        return joined({{hours, 2}, {minutes, 2}, {seconds, 2}, {millis, 3}}, "::.");
    default:
        return QString::number(microseconds);
    }
}

QString DisplayFormat::dateTimeFormat(quint64 seconds, HistoryDisplay)
{
    // All 64 bits count: cutting to 32 would wrap dates after 2106 back to 1970.
    if (seconds > quint64(std::numeric_limits<qint64>::max() / 1000))
        return QString();
    // The guard keeps seconds × 1000 inside qint64. The moment is read as UTC and then shown in
    // the local time zone.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC).toLocalTime();
    return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QString DisplayFormat::bitFormat(quint64 bitsPerSecond, HistoryDisplay kind)
{
    switch (kind) {
    case HD_BitRateAuto:
        // There are no units above kbps: 2,500,000 bps gives "2500 kbps".
        return bitsPerSecond < 1000 ? whole(bitsPerSecond, "bps") : scaled(bitsPerSecond, kKilo, "kbps");
    case HD_BitRateBps:
        return whole(bitsPerSecond, "bps");
    case HD_BitRateKbps:
        return scaled(bitsPerSecond, kKilo, "kbps");
    default:
        return QString::number(bitsPerSecond);
    }
}

QString DisplayFormat::frequencyFormat(quint64 hertz, HistoryDisplay kind)
{
    switch (kind) {
    case HD_FrequencyAuto:
        if (hertz >= quint64(kGiga))
            return scaled(hertz, kGiga, "GHz");
        if (hertz >= quint64(kMega))
            return scaled(hertz, kMega, "MHz");
        if (hertz >= quint64(kKilo))
            return scaled(hertz, kKilo, "KHz");
        return whole(hertz, "Hz");
    case HD_FrequencyHz:
        return whole(hertz, "Hz");
    case HD_FrequencyKHz:
        return scaled(hertz, kKilo, "KHz");
    case HD_FrequencyMHz:
        return scaled(hertz, kMega, "MHz");
    case HD_FrequencyGHz:
        return scaled(hertz, kGiga, "GHz");
    default:
        return QString::number(hertz);
    }
}

QString DisplayFormat::channelsFormat(int channels, HistoryDisplay kind)
{
    // Zero or negative counts give "0" whatever the kind.
    if (channels <= 0)
        return QStringLiteral("0");
    // One channel counts as the low-frequency one: 6 gives "5.1" and 8 gives "7.1". This layout
    // text is used only from six channels up; below that, the plain count or a name is shown.
    const QString layout = QStringLiteral("%1.1").arg(channels - 1);
    switch (kind) {
    case HD_ChannelsText:
        if (channels == 1)
            return QStringLiteral("Mono");
        if (channels == 2)
            return QStringLiteral("Stereo");
        if (channels < 6)
            return QStringLiteral("%1 Sound Channel").arg(channels);
        return layout + QStringLiteral(" Sound Channel");
    case HD_ChannelsLayout:
        return channels >= 6 ? layout : QString::number(channels);
    default:
        return QString::number(channels);
    }
}
