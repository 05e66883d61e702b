#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// The ID3v2 tag at the start of a file: versions 2.2 to 2.4 read, written as 2.3
// with UTF-16 text, replacing the whole old tag.
class Id3v2TagHandler : public TagHandlerBase
{
public:
    Id3v2TagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

    // Reads the tag at the start of `stream` into `fields` under `slot`; the tag's
    // length in the file (0 without one). Also used for tags embedded in other formats.
    // In place: pictures stay in the stream until asked for, so it must outlive `fields`.
    static int64_t ReadTag(ITagStream* stream, TagFieldSet* fields, int32_t slot, bool inPlace = false);

private:
    int32_t LoadTag() override;
    void ForgetTag() override { m_tagLength = 0; }
    bool BuildTag(std::string* tag);

    int64_t m_tagLength = 0;
};
