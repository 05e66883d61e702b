#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// One Python interpreter (the system's, which has mutagen) that runs script after script:
// a test that asks mutagen about every row of its table pays for starting Python and
// importing mutagen once, not once a row. Each script runs as with "python3 -c": its own
// globals, sys.argv = ["-c", args...], and what it prints as the answer.
class PythonInterpreter : public QObject
{
public:
    // The one of this test program, closed with the application.
    static PythonInterpreter* instance();

    // The script's standard output, or a null array when it raised or exited with a
    // status other than 0 (*error then holds what it wrote to standard error).
    QByteArray run(const QString& code, const QStringList& args, QString* error);

private:
    explicit PythonInterpreter(QObject* parent);
    bool start();
    void stop();

    QProcess* m_process = nullptr;
};
