#include "effects/subtitle/SubRandom.h"

SubRandom::SubRandom(unsigned seed)
{
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    // The ring holds the last 34 values r[i]; r[i] = r[i - 31] + r[i - 3] once seeded.
    int32_t r[34];
    r[0] = word;
    for (int i = 1; i < 31; ++i) {
        // 16807 * r mod (2^31 - 1) without overflow (Schrage's method).
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        r[i] = word;
    }
    for (int i = 31; i < 34; ++i)
        r[i] = r[i - 31];
    for (int i = 0; i < 34; ++i)
        m_state[i] = r[i];
    m_front = 0; // index of r[i - 34] in the ring for the next i
    for (int i = 34; i < 344; ++i)
        next();
}

int SubRandom::next()
{
    // r[i] = r[i - 31] + r[i - 3], wrapping in 32 bits; the slot of r[i - 34] is reused.
    const int at = m_front;
    const uint32_t value = static_cast<uint32_t>(m_state[(at + 3) % 34]) + static_cast<uint32_t>(m_state[(at + 31) % 34]);
    m_state[at] = static_cast<int32_t>(value);
    m_front = (at + 1) % 34;
    return static_cast<int>(value >> 1);
}
