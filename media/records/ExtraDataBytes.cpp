/*
 * Keeps a pointer and its byte count in step: release empties both, assign deep-copies the source,
 * and equal compares bytes.
 */
#include "media/records/ExtraDataBytes.h"

#include <cstring>

void ExtraDataBytes::release(unsigned char*& data, quint32& length)
{
    delete[] data;
    data = nullptr;
    length = 0;
}

void ExtraDataBytes::assign(unsigned char*& data, quint32& length, const unsigned char* from,
                            quint32 fromLength)
{
    // Assigning a buffer to itself returns before release, which would otherwise free the source
    // before it is copied.
    if (from == data)
        return;
    release(data, length);
    // A null or zero-length source leaves the destination null with length 0.
    if (!from || fromLength == 0)
        return;
    data = new unsigned char[fromLength];
    std::memcpy(data, from, fromLength);
    length = fromLength;
}

bool ExtraDataBytes::equal(const unsigned char* a, quint32 aLength, const unsigned char* b,
                           quint32 bLength)
{
    if (aLength != bLength)
        return false;
    // Zero lengths are equal whatever the pointers are; with a nonzero length, a null pointer
    // equals only another null.
    if (aLength == 0)
        return true;
    if (!a || !b)
        return a == b;
    return std::memcmp(a, b, aLength) == 0;
}
