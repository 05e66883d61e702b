#pragma once

#include <cstdint>

class ITagStream;
class TagFieldSet;

// One tag format's reader and writer over a stream it does not own. The constructor
// loads at once and reports the load result.
class ITagHandler
{
public:
    virtual ~ITagHandler() = default;
    virtual int32_t Reload() = 0;
    // 0 written or removed, 1 nothing to write and no tag to remove, -1 failure
    // (the stream is then as it was, or its staged changes are to be discarded).
    virtual int32_t Write() = 0;
    virtual TagFieldSet* Fields() = 0;
};
