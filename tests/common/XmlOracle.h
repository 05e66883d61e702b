#pragma once

#include <QFile>
#include <QTest>
#include <QProcess>
#include <QString>

// Independent check of a written XML file: libxml2's own parser must accept it.
inline bool xmllintAccepts(const QString& path, QString* message = nullptr)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(30000)) {
        if (message)
            *message = QStringLiteral("xmllint did not run");
        return false;
    }
    if (message)
        *message = QString::fromLocal8Bit(lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a fixture file made by the test.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), qint64(content.size()));
}
