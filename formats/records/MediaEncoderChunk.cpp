/*
 * Copies an encoder preset: the base node part goes through QFEBaseChunk, then every own field
 * through assignFields, which both the copy constructor and assignment call.
 */
#include "formats/records/MediaEncoderChunk.h"

namespace MEDIA_FORMAT {

MediaEncoderChunk::MediaEncoderChunk(const MediaEncoderChunk& other) : QFEBaseChunk(other)
{
    assignFields(other);
}

MediaEncoderChunk& MediaEncoderChunk::operator=(const MediaEncoderChunk& other)
{
    if (this == &other)
        return *this;
    QFEBaseChunk::operator=(other);
    assignFields(other);
    return *this;
}

void MediaEncoderChunk::assignFields(const MediaEncoderChunk& other)
{
    ACode = other.ACode;
    VCode = other.VCode;
    editModel = other.editModel;
    Default = other.Default;
    isFinish = other.isFinish;
    format = other.format;
    suffix = other.suffix;
    formatAuto = other.formatAuto;
    lossless = other.lossless;
    sourceFile = other.sourceFile;
    // Only the pointer is copied, so both presets share one saved-edits record.
    customDefInfo = other.customDefInfo;
}

} // namespace MEDIA_FORMAT
