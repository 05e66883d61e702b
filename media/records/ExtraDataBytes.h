#pragma once

#include <QtGlobal>

// The owned extradata buffers of the stream records: a pointer and a byte count that
// travel together; copies are deep and equal when the bytes are.
class ExtraDataBytes
{
public:
    static void release(unsigned char*& data, quint32& length);
    static void assign(unsigned char*& data, quint32& length, const unsigned char* from,
                       quint32 fromLength);
    static bool equal(const unsigned char* a, quint32 aLength, const unsigned char* b,
                      quint32 bLength);
};
