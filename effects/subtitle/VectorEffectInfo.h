#pragma once

#include <QtGlobal>

class QVectorgrapEffect;

// Numeric code of a vector shape; 0 ends the shape table.
using VectorEffType = qint32;

// One style parameter of a shape: a double with its range and default.
struct VectorEffectParam
{
    const char *name;
    qint32 type;
    double minValue;
    double maxValue;
    double defaultValue;
};

// One shape: its code, name, drawing operation and parameters.
struct VectorEffectEntry
{
    static constexpr int MaxParams = 10;

    VectorEffType type;
    const char *name;
    void (QVectorgrapEffect::*operation)();
    qint32 paramCount;
    VectorEffectParam params[MaxParams];
};

// Every shape in the order the registry lists them, ended by an all-zero entry. Writable:
// the registry's setters change ranges and defaults here for the rest of the process.
extern VectorEffectEntry VectorEffectInfo[];
