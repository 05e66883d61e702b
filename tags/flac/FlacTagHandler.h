#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// The Vorbis comment and picture blocks among a FLAC stream's metadata blocks.
// Writing keeps every other block and puts one comment block and at most one
// picture block behind them.
class FlacTagHandler : public TagHandlerBase
{
public:
    FlacTagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override
    {
        m_metadataStart = 0;
        m_tagBytes = 0;
    }

    int64_t m_metadataStart = 0;
    int64_t m_tagBytes = 0;
};
