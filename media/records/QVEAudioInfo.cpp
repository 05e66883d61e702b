/*
 * Resets and compares the audio record. Lists are compared element by element, and the background
 * layers' player objects can be cleared.
 */
#include "media/records/QVEAudioInfo.h"

namespace {

// Order matters: the same items in another order compare unequal.
template <typename Item>
bool sameItems(const QList<Item>& a, const QList<Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Relies on each item type's own operator==.
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

} // namespace

QVEAudioInfo::QVEAudioInfo()
{
    reset();
}

QVEAudioInfo::~QVEAudioInfo() = default;

void QVEAudioInfo::reset()
{
    // After a reset no track is chosen, both lists are empty, volume and rate are 100 percent and
    // denoise is off.
    m_selectedIndex = -1;
    m_audioItems.clear();
    m_volume = 100;
    m_rate = 100;
    m_denoise = 0;
    m_audioValue2 = 0;
    m_reservedIndex = -1;
    m_bgItems.clear();
}

bool QVEAudioInfo::operator==(const QVEAudioInfo& other) const
{
    // Tracks compare as stream items: AudioItemInfo adds nothing of its own.
    if (m_selectedIndex != other.m_selectedIndex || !sameItems(m_audioItems, other.m_audioItems))
        return false;
    // All eight members take part, the background items included.
    return m_volume == other.m_volume && m_denoise == other.m_denoise && m_rate == other.m_rate
        && m_audioValue2 == other.m_audioValue2 && m_reservedIndex == other.m_reservedIndex
        && sameItems(m_bgItems, other.m_bgItems);
}

bool QVEAudioInfo::operator!=(const QVEAudioInfo& other) const
{
    return !(*this == other);
}

void QVEAudioInfo::resetBgPlayObject()
{
    // Non-const access detaches the list first: copies that share it keep their layers.
    for (audioBgItemInfo& item : m_bgItems)
        item.m_playObject = nullptr;
}
