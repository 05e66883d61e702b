#pragma once

#include <QObject>

// Helpers of a family sub-program: finding a sibling application and opening its own log.
class QRNEmployer : public QObject
{
    Q_OBJECT
public:
    explicit QRNEmployer(QObject* parent = nullptr);

    // The single-instance socket name of the application `name` in the folder `folder` beside
    // this program ("<folder>/<name>.app/Contents/MacOS/<name>"); empty when it is not there.
    static QString InitEmployer(QString name, QString folder);
    // Opens "<log name without blanks>_Log.txt" in the log folder and writes the start banners.
    static void InitLogInfo(QString company, QString project, QString product, QString logName, QString version);
};
