#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// The APE tag near the end of a file (before an ID3v1 tag when there is one):
// version 1 read, version 2 read and written.
class ApeTagHandler : public TagHandlerBase
{
public:
    ApeTagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override
    {
        m_tagOffset = 0;
        m_tagLength = 0;
    }
    int32_t BuildTag(std::string* tag);

    int64_t m_tagOffset = 0;
    int32_t m_tagLength = 0;
};
