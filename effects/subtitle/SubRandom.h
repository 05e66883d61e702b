#pragma once

#include <cstdint>

// The C library's additive-feedback generator (the seeding and sequence of glibc's
// srand/rand), kept per call so that the shuffled effects give the same output on every
// call and never disturb, or depend on, the process-wide generator.
class SubRandom
{
public:
    explicit SubRandom(unsigned seed);
    int next();

private:
    int32_t m_state[34];
    int m_front = 0;
};
