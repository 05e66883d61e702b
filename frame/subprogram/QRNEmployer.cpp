/*
 * Finds a sibling application bundle beside this program and returns its single-instance socket
 * name. It also reopens the program's own log in the project's log folder and then writes the
 * start banners.
 */
#include "frame/subprogram/QRNEmployer.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/QtSingleApplication.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/mainwindow/QRNInitMainWindow.h"

#include <QFileInfo>

QRNEmployer::QRNEmployer(QObject* parent)
    : QObject(parent)
{
}

QString QRNEmployer::InitEmployer(QString name, QString folder)
{
    // The folder is appended directly to the application directory path, with no separator added
    // here. For example, folder "Tools" and name "Edit" give "<app
    // dir>Tools/Edit.app/Contents/MacOS/Edit".
    QString path = QRNProjectPath::getApplicationDirPath() + QStringLiteral("%1/%2.app/Contents/MacOS/%3").arg(folder, name, name);
    QRNProjectPath::formatPath(path);
    if (!QFileInfo::exists(path))
        return QString();
    return QtSingleApplication::checkSocketNameForPath(path);
}

void QRNEmployer::InitLogInfo(QString company, QString project, QString product, QString logName, QString version)
{
    // On first: closing a log that is switched off leaves its file open, and the new file
    // could then not be opened.
    MMLogEnable(true);
    MMLogClose();
    const QString folder = QRNProjectPath::getLogFilePath(company, project);
    // logName is a copy, so remove leaves the caller's string alone; "My Tool" becomes
    // "MyTool_Log.txt".
    const QString file = logName.remove(QLatin1Char(' ')) + QStringLiteral("_Log.txt");
    // The full path is stored in the settings before MMLogInit opens the file.
    QRNProjectSetting::setLogFilePath(folder + QLatin1Char('/') + file);
    MMLogInit(folder.toUtf8().constData(), file.toUtf8().constData());
    QRNInitMainWindow::writeStartBanners(product, version);
}
