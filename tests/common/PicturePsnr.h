#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The peak signal-to-noise ratio in dB of two pictures of one size by ImageMagick's compare:
// 1000 for equal pictures, a negative value when it cannot compare them.
inline double picturePsnr(const QString& first, const QString& second)
{
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("PSNR"), first, second,
                                              QStringLiteral("null:")});
    if (!compare.waitForFinished(60000))
        return -1;
    // compare prints the metric on its error channel and exits 1 when the pictures differ.
    const QString text = QString::fromLatin1(compare.readAllStandardError()).trimmed();
    if (text == QLatin1String("inf"))
        return 1000;
    bool ok = false;
    const double value = text.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? value : -1;
}
