#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The RMS level in dB of what passes a narrow band around `frequency` in `file`, read by
// ffmpeg's astats; -200 for silence or when ffmpeg fails. Two band passes put tones a fifth
// apart some 35 dB below. `input` describes a raw file (format, rate, channels) before -i.
inline double bandLevel(const QString& file, int frequency, const QStringList& input = {})
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostats")} + input
                     + QStringList{QStringLiteral("-i"), file, QStringLiteral("-af"),
                                   QStringLiteral("bandpass=f=%1:width_type=q:w=20,bandpass=f=%1:width_type=q:w=20,astats")
                                       .arg(frequency),
                                   QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000))
        return -200;
    const QString log = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(Overall[\s\S]*?RMS level dB:\s*(-?[0-9.]+|-inf))")).match(log);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-inf"))
        return -200;
    return match.captured(1).toDouble();
}
