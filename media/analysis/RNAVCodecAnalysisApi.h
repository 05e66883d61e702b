#pragma once

#include <QByteArray>

// A second, smaller vocabulary of codec ids and containers, as static lookups.
class RNAVCodecAnalysisApi
{
public:
    RNAVCodecAnalysisApi();

    // The codec id of a 4-character codec name (exact, case-sensitive); 0 when unknown.
    static int codecIDOfFourcc(const QByteArray& name);
    static QByteArray formatOfFourCC(const QByteArray& name, const QByteArray& codecTag);
    // The container for an audio codec id, and the suffix of its files.
    static QByteArray formatOfCodecID(unsigned int codecId, QByteArray& suffix);
    // The container of a demuxer list and brand (disc kinds pass through unchanged).
    static QByteArray formatForFormatName(const QByteArray& formatName, const QByteArray& brand);
    // The codec id of an MPEG-4 sample entry (first character in the highest byte).
    static int M4vCodecIDOfFourcc(unsigned int fourcc);
    static void GetVideoFrameRate(double fps, unsigned int& num, unsigned int& den);
};
