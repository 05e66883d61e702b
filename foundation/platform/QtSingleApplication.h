#pragma once

#include <QApplication>
#include <QPointer>

class QtLocalPeer;

// An application that keeps to one running instance per identifier and user:
// a second start finds the first, hands it a message and may bring its
// window to the front.
class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    // The identifier is the application file path.
    QtSingleApplication(int& argc, char** argv);
    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    bool isRunning();
    QString id() const;
    QString socketName() const;

    // The window raised and activated when a message arrives (when
    // `activateOnMessage`) or when activateWindow is called.
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const;
    // The next activation request is swallowed, once.
    void setActivationWindowTempState();

    // The socket name on which an instance started from that executable path
    // with the default identifier listens; backslashes in the caller's
    // variable become "/".
    static QString checkSocketNameForPath(QString& appPath);

public slots:
    bool sendMessage(const QString& message, int timeout = 5000);
    bool sendMessageToSocket(const QString& socketName, const QString& message, int timeout = 5000);
    void activateWindow();

signals:
    void messageReceived(const QString& message);

protected:
    // A document opened with the program arrives as a message with its path.
    bool event(QEvent* event) override;

private:
    void initialize(const QString& id);

    QtLocalPeer* m_peer = nullptr;
    QPointer<QWidget> m_activationWindow;
    bool activationTempState = false;
};
