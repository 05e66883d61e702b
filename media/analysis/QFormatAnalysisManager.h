#pragma once

#include "media/analysis/RNEncoder.h"
#include "media/analysis/RNFileFormat.h"

#include <QByteArray>
#include <QString>

// The fixed vocabulary of output formats: encoder keys and codec ids, container short
// names and muxers, the suffixes accepted as input, and how a source's reported
// format becomes a container name and a display name. Stateless; build one where needed.
class QFormatAnalysisManager
{
public:
    QFormatAnalysisManager();

    // Points `encoders` at the video (32 rows) or audio (23 rows) table; the row count.
    virtual int getEncoderArray(const RNEncoder** encoders, bool video);
    // The id of the first row, video before audio, whose key is exactly `key`; else 0.
    virtual int getCodecIDForEncodeKey(const QString& key);
    virtual int getFileFormatArray(const RNFileFormat** formats);
    // The muxer of the short name, or the name itself when no row has it.
    virtual QString getFileFormatForName(const QString& name);
    // Lower-case suffixes accepted as media input.
    virtual int getSuffixArray(const char* const** suffixes);
    // The container of a source from the codec library's demuxer list (or disc kind)
    // and its "major_brand".
    virtual QByteArray formatForFormatName(const QByteArray& formatName, const QByteArray& brand);
    // The format name shown for a source: its suffix where that belongs to the family
    // of the reported format, else the format in upper case or a disc's short name.
    virtual QString showFormatForFormatName(const QString& formatName, const QString& suffix);
};
