/*
 * Copies the caller's bytes into its own vector and points the view the system reads at that copy;
 * null data or a size under 1 leaves it empty.
 */
#include "platform/codec/TagValue.h"

namespace codrava {

TagValue::TagValue(const void* data, int32_t size, bool ownedByCaller)
    : CodecObject(kKind),
      m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + (data && size > 0 ? size : 0)),
      m_ownedByCaller(ownedByCaller)
{
    m_view.data = m_bytes.data();
    m_view.size = static_cast<int32_t>(m_bytes.size());
}

} // namespace codrava
