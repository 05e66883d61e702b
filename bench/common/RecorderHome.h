// A home folder of its own in which the shipped program starts as for a user who has been here
// before: past the quick start, the capture device installed, a private sound server that keeps
// the device's capture server running. The benchmarks that time the whole program start it here.
#pragma once

#include "common/PrivateSoundServer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class RecorderHome
{
public:
    ~RecorderHome();

    // False with the reason when the home cannot be made.
    bool prepare(QString* reason);

    // The built bundle's program.
    static QString program();
    QString home() const { return m_home.path(); }
    // The program's own data: settings, History.xml, the log.
    QString dataFolder() const;
    // For the program and its references: the home, the sound server, the X display of now.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_home;
    PrivateSoundServer m_sound;
    bool m_haveSound = false;
};
