/*
 * Gives a background-audio item value semantics. Scalar settings are copied, and equaliser bands
 * are deep-copied into owned arrays. The source stream and player are held as counted references
 * through QCodecStreamRef::assign and QCodecPlayerRef::assign, so each copy releases its own
 * references on reset or destruction.
 */
#include "media/convert/QAudioBackgroundSettings.h"

#include "media/codec/QCodecRef.h"

#include <algorithm>

namespace RN_MEDIA_COM {

// Pointers are nulled before reset, because its resetEq deletes the arrays and its releaseHandles
// releases the handles.
QAudioBackgroundSettings::QAudioBackgroundSettings()
    : QSubMediaSetting(AudioBackground)
    , m_eqFrequencies(nullptr)
    , m_eqGains(nullptr)
    , m_eqCount(0)
    , m_sourceStream(nullptr)
    , m_sourcePlayer(nullptr)
{
    reset();
}

// The base is built with the source's kind; pointer fields start null so the assignment below
// frees nothing it does not own.
QAudioBackgroundSettings::QAudioBackgroundSettings(const QAudioBackgroundSettings& other)
    : QSubMediaSetting(other.m_kind)
    , m_eqFrequencies(nullptr)
    , m_eqGains(nullptr)
    , m_eqCount(0)
    , m_sourceStream(nullptr)
    , m_sourcePlayer(nullptr)
{
    *this = other;
}

QAudioBackgroundSettings& QAudioBackgroundSettings::operator=(const QAudioBackgroundSettings& other)
{
    if (this == &other)
        return *this;
    QSubMediaSetting::operator=(other);
    m_sourcePath = other.m_sourcePath;
    m_loop = other.m_loop;
    m_volume = other.m_volume;
    m_mute = other.m_mute;
    m_denoiseMode = other.m_denoiseMode;
    m_denoiseParam = other.m_denoiseParam;
    m_vocalMode = other.m_vocalMode;
    m_vocalParam = other.m_vocalParam;
    m_bgValue64 = other.m_bgValue64;
    m_bgValue32 = other.m_bgValue32;
    setEqInfo(other.m_eqCount, other.m_eqFrequencies, other.m_eqGains);
    // assign retains the other's handle before releasing ours, so both records then hold a
    // reference each.
    QCodecStreamRef::assign(m_sourceStream, other.m_sourceStream);
    QCodecPlayerRef::assign(m_sourcePlayer, other.m_sourcePlayer);
    return *this;
}

QAudioBackgroundSettings::~QAudioBackgroundSettings()
{
    resetEq();
    releaseHandles();
}

void QAudioBackgroundSettings::releaseHandles()
{
    QCodecStreamRef::assign(m_sourceStream, nullptr);
    QCodecPlayerRef::assign(m_sourcePlayer, nullptr);
}

void QAudioBackgroundSettings::reset()
{
    m_sourcePath.clear();
    m_loop = false;
    m_volume = 100;
    m_mute = false;
    m_denoiseMode = 0;
    m_denoiseParam = 0;
    m_vocalMode = 0;
    m_vocalParam = 0;
    m_bgValue64 = 0;
    m_bgValue32 = 0;
    resetEq();
    releaseHandles();
}

void QAudioBackgroundSettings::setEqInfo(unsigned int count, const double* frequencies,
                                         const double* gains)
{
    double* newFrequencies = nullptr;
    double* newGains = nullptr;
    // A zero count or either array null leaves the item with no bands; example: count 3 with null
    // gains clears any existing bands.
    if (count != 0 && frequencies && gains) {
        // Copied before the old bands go: the source may be our own arrays.
        newFrequencies = new double[count];
        newGains = new double[count];
        std::copy(frequencies, frequencies + count, newFrequencies);
        std::copy(gains, gains + count, newGains);
    }
    resetEq();
    if (!newFrequencies)
        return;
    m_eqFrequencies = newFrequencies;
    m_eqGains = newGains;
    m_eqCount = count;
}

void QAudioBackgroundSettings::resetEq()
{
    delete[] m_eqFrequencies;
    delete[] m_eqGains;
    m_eqFrequencies = nullptr;
    m_eqGains = nullptr;
    m_eqCount = 0;
}

} // namespace RN_MEDIA_COM
