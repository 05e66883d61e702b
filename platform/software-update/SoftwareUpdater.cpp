#include "platform/software-update/SoftwareUpdater.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

SoftwareUpdater::SoftwareUpdater(QObject* parent)
    : QObject(parent)
{
}

SoftwareUpdater* SoftwareUpdater::sharedUpdater()
{
    // Owned by the application object, so it goes before the event loop's objects do.
    static SoftwareUpdater* updater = nullptr;
    if (!updater) {
        updater = new SoftwareUpdater(QCoreApplication::instance());
        QObject::connect(updater, &QObject::destroyed, [] { updater = nullptr; });
    }
    return updater;
}

void SoftwareUpdater::checkForUpdates()
{
    if (m_userCheckPending)
        return;
    m_userCheckPending = true;
    // Answered later, as a real check would be: the caller never waits for the finding.
    QTimer::singleShot(0, this, [this] { finishCheck(true); });
}

void SoftwareUpdater::checkForUpdatesInBackground()
{
    QTimer::singleShot(0, this, [this] { finishCheck(false); });
}

void SoftwareUpdater::finishCheck(bool userStarted)
{
    if (userStarted)
        m_userCheckPending = false;
    emit checkFinished(NoUpdate, userStarted);
    if (userStarted && m_presenter)
        m_presenter(NoUpdate);
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    m_automaticChecks = on;
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    return m_automaticChecks;
}

void SoftwareUpdater::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
}

bool SoftwareUpdater::hasPresenter() const
{
    return static_cast<bool>(m_presenter);
}

} // namespace platform
