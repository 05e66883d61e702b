/*
 * Gives every handler the same cycle. Load binds the stream, builds a fresh field set and lets
 * LoadTag fill it. Close drops both along with the remembered position. Reload runs Close and then
 * Load on the same stream.
 */
#include "tags/TagHandlerBase.h"

#include "tags/fields/TagFieldSet.h"

TagHandlerBase::~TagHandlerBase()
{
    delete m_fields;
}

int32_t TagHandlerBase::Load(ITagStream* stream)
{
    Close();
    if (!stream)
        return -1;
    m_stream = stream;
    m_fields = new TagFieldSet(20);
    return LoadTag();
}

int32_t TagHandlerBase::Close()
{
    delete m_fields;
    m_fields = nullptr;
    m_stream = nullptr;
    ForgetTag();
    return 0;
}

int32_t TagHandlerBase::Reload()
{
    // Close clears m_stream, so the stream has to be kept before the reload.
    ITagStream* stream = m_stream;
    Close();
    return Load(stream);
}
