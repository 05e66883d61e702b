#pragma once

#include <QString>

// What a launcher tells a sub-program of the family about itself and its wishes. It travels
// as one line of "[key:value]" items joined by ";"; values go as they are, unescaped.
class QMainProgramInfo
{
public:
    QString toStrMessage() const;
    static QMainProgramInfo getInfoByQString(const QString& message);

    QString projectName;
    QString programShortName;
    QString socketName;
    bool showLogs = false;
    bool resetWarning = false;
    bool resetOutpath = false;
    QString languageName = QStringLiteral("English");
    bool activeWindow = false;
    QString projectVersion;
    QString deviceUdid;
    QString subProjectTitle;
};
