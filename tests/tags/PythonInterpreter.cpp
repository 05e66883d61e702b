/*
 * Keeps one python3 child process running the kServe loop and feeds it scripts over standard
 * input. run sends one JSON line per script and blocks until one answer line comes back, so
 * requests and answers stay paired one to one. start spawns the process on first use or after the
 * old one ended. stop kills it when an answer never comes, so the next run starts over. The
 * child's standard error goes straight to the test's own, while each script's output is captured
 * inside Python and returned in the answer.
 */
#include "PythonInterpreter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Reads one request a line, {"code", "args"}, and answers each with one line,
// {"ok", "out", "error"}; the scripts' own output never reaches the real streams.
const char* const kServe = R"(
import sys, io, json, traceback
answers = sys.stdout
for line in sys.stdin:
    request = json.loads(line)
    sys.argv = ['-c'] + request['args']
    out, err = io.StringIO(), io.StringIO()
    sys.stdout, sys.stderr = out, err
    ok = True
    try:
        exec(compile(request['code'], '<string>', 'exec'), {'__name__': '__main__'})
    except SystemExit as e:
        ok = e.code in (None, 0)
    except BaseException:
        ok = False
        traceback.print_exc()
    finally:
        sys.stdout, sys.stderr = sys.__stdout__, sys.__stderr__
    answers.write(json.dumps({'ok': ok, 'out': out.getvalue(), 'error': err.getvalue()}) + '\n')
    answers.flush()
)";

// As long as a script may take when it runs alone.
constexpr int kTimeoutMs = 120000;

} // namespace

PythonInterpreter* PythonInterpreter::instance()
{
    // Parented to the application object, so it is deleted together with the application.
    static PythonInterpreter* interpreter = new PythonInterpreter(QCoreApplication::instance());
    return interpreter;
}

PythonInterpreter::PythonInterpreter(QObject* parent) : QObject(parent)
{
}

bool PythonInterpreter::start()
{
    // A running process is reused; a crashed or stopped one is cleaned up by stop before a new one
    // starts.
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    stop();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start("/usr/bin/python3", {"-c", kServe});
    return m_process->waitForStarted(kTimeoutMs);
}

void PythonInterpreter::stop()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(kTimeoutMs);
    delete m_process;
    m_process = nullptr;
}

QByteArray PythonInterpreter::run(const QString& code, const QStringList& args, QString* error)
{
    if (!start()) {
        *error = "python3 did not start";
        return QByteArray();
    }
    const QJsonObject request{{"code", code}, {"args", QJsonArray::fromStringList(args)}};
    // Compact JSON holds no raw newline, so the request is exactly one line for the server's line
    // loop.
    m_process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // An answer may arrive in pieces, so the loop waits until a whole line is buffered.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(kTimeoutMs)) {
            // Hung or gone: the next script gets a fresh interpreter.
            *error = "python3 gave no answer";
            stop();
            return QByteArray();
        }
    }
    const QJsonObject answer = QJsonDocument::fromJson(m_process->readLine()).object();
    if (!answer.value("ok").toBool()) {
        *error = answer.value("error").toString();
        return QByteArray();
    }
    QByteArray out = answer.value("out").toString().toUtf8();
    // Failure is signalled by a null array, so an empty output is turned into an empty non-null
    // one and still reads as success.
    if (out.isNull())
        out = QByteArray("");
    return out;
}
