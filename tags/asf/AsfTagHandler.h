#pragma once

#include "tags/TagHandlerBase.h"

#include <string>

// Metadata in the header object of ASF files: the content description, the extended
// content description and the metadata library inside the header extension.
class AsfTagHandler : public TagHandlerBase
{
public:
    AsfTagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override
    {
        m_headerSize = 0;
        m_objectCount = 0;
        m_tagBytes = 0;
    }
    void AddNamedValue(const std::string& name, int type, const uint8_t* value, size_t size);

    int64_t m_headerSize = 0;
    uint32_t m_objectCount = 0;
    int64_t m_tagBytes = 0;
};
