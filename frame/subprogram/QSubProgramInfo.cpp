/*
 * Writes the sub-program's two travelling items, its short name and its close flag, and reads them
 * back. After reading, company, product and version stay empty.
 */
#include "frame/subprogram/QSubProgramInfo.h"

#include "frame/subprogram/ProgramMessage.h"

QString QSubProgramInfo::toStrMessage() const
{
    return QStringLiteral("%1;%2").arg(ProgramMessage::item("Program_Short_Name", programShortName),
                                       ProgramMessage::item("Program_Is_Close", isClose));
}

QSubProgramInfo QSubProgramInfo::getInfoByQString(const QString& message)
{
    // Items missing from the message leave the defaults: an empty name and isClose false.
    QSubProgramInfo info;
    ProgramMessage::parse(message, [&info](const QString& key, const QString& value) {
        if (key == QLatin1String("Program_Short_Name"))
            info.programShortName = value;
        else if (key == QLatin1String("Program_Is_Close"))
            info.isClose = ProgramMessage::flag(value);
    });
    return info;
}
