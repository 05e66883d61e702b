#pragma once

#include "tags/TagHandlerBase.h"

// The 128-byte ID3v1 (and 1.1) tag that ends a file; texts in GBK.
class Id3v1TagHandler : public TagHandlerBase
{
public:
    Id3v1TagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
};
