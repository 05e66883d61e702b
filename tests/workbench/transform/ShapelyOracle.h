// Runs a Python script that answers geometry questions with shapely, one answer a line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

namespace ShapelyOracle {

// A Python that has shapely, or empty.
inline QString python()
{
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(python, {"-c", "import shapely"});
        if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

// The script's answers to the input's lines; empty when it failed.
inline QList<QByteArray> answers(const QString &python, const QString &script, const QByteArray &input)
{
    QProcess run;
    run.start(python, {script});
    if (!run.waitForStarted())
        return {};
    run.write(input);
    run.closeWriteChannel();
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    QList<QByteArray> lines = run.readAllStandardOutput().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace ShapelyOracle
