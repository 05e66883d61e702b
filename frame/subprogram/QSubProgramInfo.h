#pragma once

#include <QString>

// What a sub-program tells its launcher; the company, product and version name its own log
// and do not travel in the message.
class QSubProgramInfo
{
public:
    QString toStrMessage() const;
    static QSubProgramInfo getInfoByQString(const QString& message);

    QString programShortName;
    bool isClose = false;
    QString companyName;
    QString productName;
    QString version;
};
