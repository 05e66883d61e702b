/*
 * Writes the launcher record as eleven items joined by ";" and reads it back through
 * ProgramMessage::parse. Both directions use the same key literals, spelling included, so a key
 * renamed on one side only is silently skipped by the other. Values are not escaped: a ";" or "]"
 * inside a value splits or cuts its item.
 */
#include "frame/subprogram/QMainProgramInfo.h"

#include "frame/subprogram/ProgramMessage.h"

#include <QStringList>

QString QMainProgramInfo::toStrMessage() const
{
    using M = ProgramMessage;
    // The bool fields go through the bool overload of item and travel as "1" or "0".
    return QStringList{M::item("Program_Short_Name", programShortName), M::item("Project_Def_Name", projectName),
                       M::item("Projectr_Socket_Name", socketName),     M::item("Program_Languge", languageName),
                       M::item("Is_Show_Logs", showLogs),               M::item("Is_Reset_Outpath", resetOutpath),
                       M::item("Is_Reset_warning", resetWarning),       M::item("Is_Active_Window", activeWindow),
                       M::item("Project_Version", projectVersion),      M::item("Device_UDID", deviceUdid),
                       M::item("Sub_Project_Title", subProjectTitle)}
        .join(QLatin1Char(';'));
}

QMainProgramInfo QMainProgramInfo::getInfoByQString(const QString& message)
{
    // Fields missing from the message keep their defaults: languageName stays "English" and the
    // flags stay false. Unknown keys are ignored, and for a repeated key the last one wins.
    QMainProgramInfo info;
    // Capturing info by reference is sound because parse calls the lambda only inside its own
    // loop, before returning.
    ProgramMessage::parse(message, [&info](const QString& key, const QString& value) {
        if (key == QLatin1String("Project_Def_Name"))
            info.projectName = value;
        else if (key == QLatin1String("Program_Short_Name"))
            info.programShortName = value;
        else if (key == QLatin1String("Projectr_Socket_Name"))
            info.socketName = value;
        else if (key == QLatin1String("Is_Show_Logs"))
            info.showLogs = ProgramMessage::flag(value);
        else if (key == QLatin1String("Is_Reset_warning"))
            info.resetWarning = ProgramMessage::flag(value);
        else if (key == QLatin1String("Is_Reset_Outpath"))
            info.resetOutpath = ProgramMessage::flag(value);
        else if (key == QLatin1String("Program_Languge"))
            info.languageName = value;
        else if (key == QLatin1String("Is_Active_Window"))
            info.activeWindow = ProgramMessage::flag(value);
        else if (key == QLatin1String("Project_Version"))
            info.projectVersion = value;
        else if (key == QLatin1String("Device_UDID"))
            info.deviceUdid = value;
        else if (key == QLatin1String("Sub_Project_Title"))
            info.subProjectTitle = value;
    });
    return info;
}
