#pragma once

#include <QString>

// The family's resource folder, fixed by the first call for the life of the process.
class QXBUtil
{
public:
    static QString XBResourcePath();
    static QString XBProjectLogPath();

private:
    static QString mXBResourcePath;
};
