#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// The comment header of the first Vorbis stream of an Ogg file. Writing rebuilds the
// packet and re-pages the part of the file it occupies; later pages of the stream
// are renumbered when the page count changes.
class OggVorbisTagHandler : public TagHandlerBase
{
public:
    OggVorbisTagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override;
    int32_t Scan(bool fill);
    // A second packet that never ends or cannot be read: no place for a new comment
    // header. Returns 0.
    int32_t Unfinished();

    std::string m_vendor;
    bool m_hasVendor = false;
    uint32_t m_identSequence = 0;
    uint32_t m_serial = 0;
    int64_t m_commentStart = 0; // page where the comment packet starts (or where it goes)
    int64_t m_commentEnd = 0;   // page where it ends
    int32_t m_packetIndex = 0;  // first segment of the packet in its first page
    int32_t m_lastSegment = 0;  // last segment of the packet in its last page
    int64_t m_commentLength = 0;
};
