/*
 * Holds the tag texts and chooses which cover buffer coverBytes reads.
 */
#include "media/convert/QAudioTagSetting.h"

namespace RN_MEDIA_COM {

QAudioTagSetting::QAudioTagSetting()
    : m_externalCover(nullptr)
    , m_coverLength(0)
{
}

QAudioTagSetting::~QAudioTagSetting() = default;

QByteArray QAudioTagSetting::coverBytes() const
{
    if (m_coverLength <= 0)
        return QByteArray();
    const QByteArray& held = m_externalCover ? *m_externalCover : m_coverData;
    // left clamps: a length of 500 over a 300-byte buffer yields 300 bytes.
    return held.left(m_coverLength);
}

} // namespace RN_MEDIA_COM
