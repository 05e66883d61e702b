/*
 * Turns the program's log on and opens log.txt in the given folder when constructed, then closes
 * it and turns logging off when destroyed. text() and lines() read the file from disk at each
 * call, so they see everything written so far.
 */
#pragma once

// The program's log in a folder of the test, for as long as the object lives.
#include "foundation/log/MMLog.h"

#include <QFile>
#include <QString>
#include <QStringList>

class ScopedLog
{
public:
    explicit ScopedLog(const QString& folder) : m_path(folder + QStringLiteral("/log.txt"))
    {
        MMLogEnable(1);
        m_open = MMLogInit(QFile::encodeName(folder).constData(), "log.txt");
    }
    ~ScopedLog()
    {
        MMLogClose();
        MMLogEnable(0);
    }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }
    QByteArray text() const
    {
        QFile log(m_path);
        // Empty when the file cannot be opened.
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    // A text ending in a newline gives an empty last entry, e.g. "a\nb\n" splits into "a", "b",
    // "".
    QStringList lines() const { return QString::fromUtf8(text()).split(QLatin1Char('\n')); }

private:
    QString m_path;
    bool m_open = false;
};
