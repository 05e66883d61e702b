#pragma once

#include "tags/ITagHandler.h"

// What every handler shares: the stream it works on and its field set. A derived
// constructor calls Load; LoadTag finds the format's tag and fills the set,
// ForgetTag drops what was remembered about its place in the file.
class TagHandlerBase : public ITagHandler
{
public:
    ~TagHandlerBase() override;
    int32_t Load(ITagStream* stream);
    int32_t Close();
    int32_t Reload() override;
    TagFieldSet* Fields() override { return m_fields; }

protected:
    explicit TagHandlerBase(int32_t slot) : m_slot(slot) {}
    virtual int32_t LoadTag() = 0;
    virtual void ForgetTag() {}

    const int32_t m_slot;
    ITagStream* m_stream = nullptr;
    TagFieldSet* m_fields = nullptr;
};
