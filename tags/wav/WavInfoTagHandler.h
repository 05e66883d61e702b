#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// The LIST INFO chunk of a RIFF WAVE file: eight text fields in GBK.
class WavInfoTagHandler : public TagHandlerBase
{
public:
    WavInfoTagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override
    {
        m_riffSize = 0;
        m_infoOffset = 0;
        m_infoLength = 0;
        m_junkLength = 0;
    }
    void BuildChunk(std::string* chunk);

    uint32_t m_riffSize = 0;
    int64_t m_infoOffset = 0;
    int64_t m_infoLength = 0;
    int64_t m_junkLength = 0; // a JUNK chunk right behind the list, header included
};
