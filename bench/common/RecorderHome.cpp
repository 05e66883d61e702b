/*
 * Builds a throwaway home for starting the built program as for a returning user, and the
 * environment that sends it there. prepare must succeed before environment is used: it checks the
 * temporary folder and the program, starts the private sound server, creates the runtime folder,
 * writes the settings file with the built version and installs the capture device under the home's
 * HAL plug-in folder. environment points HOME and the XDG folders into the home, and the
 * destructor stops the capture server installed there.
 */
#include "RecorderHome.h"

#include "common/CaptureDriver.h"
#include "foundation/settings/QProjectSetting.h"

#include <QDir>
#include <QFile>

RecorderHome::~RecorderHome()
{
    // The same folder prepare installs the capture device into.
    stopInstalledCaptureServer(home() + QStringLiteral("/.local/share/Audio/Plug-Ins/HAL"));
}

QString RecorderHome::program()
{
    return QStringLiteral(SONAVEX_BUNDLE_DIR "/bin/Sonavex");
}

QString RecorderHome::dataFolder() const
{
    return home() + QStringLiteral("/.local/share/Orvantix Sonavex");
}

bool RecorderHome::prepare(QString* reason)
{
    if (!m_home.isValid()) {
        *reason = QStringLiteral("no temporary folder");
        return false;
    }
    if (!QFileInfo(program()).isExecutable()) {
        *reason = program() + QStringLiteral(" is not built");
        return false;
    }
    QString why;
    m_haveSound = m_sound.start(&why);
    // Not fatal: prepare goes on, and environment then points PULSE_SERVER at a path nobody
    // serves.
    if (!m_haveSound)
        qWarning("%s: the program installs its device again at every start", qPrintable(why));
    const QString run = home() + QStringLiteral("/run");
    QDir().mkpath(run);
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(dataFolder());
    QProjectSetting settings;
    settings.setAppPath(dataFolder() + QStringLiteral("/ProjectDatas.xml"));
    // Loads what the file already holds, if anything, so the save keeps those values beside the
    // version.
    settings.loadValues();
    settings.s_project_version = QStringLiteral(SONAVEX_VERSION);
    if (!settings.saveValues()) {
        *reason = QStringLiteral("cannot write the program's settings");
        return false;
    }
    // Set in this process, so the install below and every environment built afterwards carry it.
    qputenv("SONAVEX_BUNDLE_DIR", SONAVEX_BUNDLE_DIR);
    if (!installCaptureDriver(home() + QStringLiteral("/.local/share/Audio/Plug-Ins/HAL"))) {
        *reason = QStringLiteral("cannot install the capture device");
        return false;
    }
    return true;
}

QProcessEnvironment RecorderHome::environment() const
{
    // Read at each call, so it includes a DISPLAY set since then, such as by DisplayWatch::open.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home() + QStringLiteral("/run"));
    if (!m_haveSound)
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + home() + QStringLiteral("/run/none"));
    // Makes the program draw on the X display whatever platform this process's own environment
    // names.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
