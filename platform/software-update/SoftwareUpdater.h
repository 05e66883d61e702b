#pragma once

#include <QObject>

#include <functional>

namespace platform {

// The program's software updater. This build has no update server, so every check
// finds no update; a check the user started is answered through the presenter the
// program installs, an automatic one silently. The automatic-check setting is kept
// for as long as the process runs.
class SoftwareUpdater : public QObject
{
    Q_OBJECT
public:
    enum Finding { NoUpdate = 0 };
    using Presenter = std::function<void(Finding finding)>;

    static SoftwareUpdater* sharedUpdater();

    // A check asked for by the user: its finding reaches the presenter once the event
    // loop runs. A check asked for while one is still pending is the same check.
    void checkForUpdates();
    // A check made on the updater's own account: its finding is never presented.
    void checkForUpdatesInBackground();

    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyChecksForUpdates() const;

    void setPresenter(Presenter presenter);
    bool hasPresenter() const;

signals:
    void checkFinished(platform::SoftwareUpdater::Finding finding, bool userStarted);

private:
    explicit SoftwareUpdater(QObject* parent = nullptr);
    void finishCheck(bool userStarted);

    Presenter m_presenter;
    bool m_automaticChecks = true;
    bool m_userCheckPending = false;
};

} // namespace platform
