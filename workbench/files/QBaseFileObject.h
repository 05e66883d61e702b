#pragma once

#include <QString>

// Anything that can be written to a file and read back from one.
class QBaseFileObject
{
public:
    virtual ~QBaseFileObject() = default;
    virtual QString fileSign() = 0;
    virtual bool writeTo(QString& path) = 0;
    virtual bool readFrom(QString& path) = 0;
};
