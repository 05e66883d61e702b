/*
 * Tests the single-instance application: how an identifier becomes a local socket name, how a
 * second process delivers a message to this running instance, how the activation window reacts,
 * how failed deliveries are reported, what permissions the socket file gets, and how file-open
 * events are handled. main builds one QtSingleApplication per run, and every test reaches it
 * through qApp, so all tests share that instance and its listening socket. Tests that set an
 * activation window reset it to null at the end, so later tests start without one.
 */
#include "foundation/platform/QtLocalPeer.h"
#include "foundation/platform/QtSingleApplication.h"
#include "platform/single-instance/SingleInstanceChannel.h"

#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Expected socket names end in the user id in lowercase hex, so the test data is built with this
// helper; for example, uid 501 gives "1f5".
QString uidHex()
{
    return QString::number(::getuid(), 16);
}

// Runs the second instance; its exit status.
int runSecondInstance(const QString& id, const QString& message, int timeout = 5000)
{
    QProcess process;
    // The sender program's path comes from the environment, so the build or test runner must set
    // SINGLE_INSTANCE_SENDER.
    process.setProgram(qEnvironmentVariable("SINGLE_INSTANCE_SENDER"));
    process.setArguments({id, message, QString::number(timeout)});
    process.start();
    // The first instance answers from its event loop: keep it turning.
    QElapsedTimer clock;
    clock.start();
    // The 30-second cap stops a hung sender from blocking the test forever, and each pass lets
    // this process's socket handling run before waiting 10 ms on the child.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(10);
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
} // namespace

class TestQtSingleApplication : public QObject {
    Q_OBJECT
private slots:
    void socketNames_data();
    void socketNames();
    void emptyIdentifierIsTheApplicationPath();
    void secondInstanceReachesTheFirst();
    void temporaryStateSwallowsOneActivation();
    void deliveryFailures();
    void socketAdmitsOnlyTheUser();
    void fileOpenArrivesAsMessage();
};

// Each row gives an identifier, whether it is a path, the identifier expected after the call, and
// the full name "qtsingleapp-<prefix>-<hex checksum>-<uid hex>". The expected prefixes keep at
// most six letters of the last path part or identifier: "com.example.Recorder" gives "comexa",
// "C:/Apps/Tool.exe" gives "Toolex", and digits give an empty prefix. The checksums run over the
// rewritten identifier: 20 bytes for "com.example.Recorder" and 16 for "C:/Apps/Tool.exe".
void TestQtSingleApplication::socketNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isPath");
    QTest::addColumn<QString>("changedId");
    QTest::addColumn<QString>("name");
    QTest::newRow("application path") << "/Applications/Tool.app/Contents/MacOS/Tool" << true
                                      << "/Applications/Tool.app/Contents/MacOS/Tool"
                                      << "qtsingleapp-Tool-f8cf-" + uidHex();
    QTest::newRow("plain identifier") << "com.example.Recorder" << false << "com.example.Recorder"
                                      << QString("qtsingleapp-comexa-%1-%2")
                                             .arg(qChecksum("com.example.Recorder", 20), 0, 16)
                                             .arg(uidHex());
    QTest::newRow("digits only") << "123456789" << false << "123456789" << "qtsingleapp--906e-" + uidHex();
    QTest::newRow("backslashes") << "C:\\Apps\\Tool.exe" << true << "C:/Apps/Tool.exe"
                                 << QString("qtsingleapp-Toolex-%1-%2")
                                        .arg(qChecksum("C:/Apps/Tool.exe", 16), 0, 16)
                                        .arg(uidHex());
}

void TestQtSingleApplication::socketNames()
{
    QFETCH(QString, id);
    QFETCH(bool, isPath);
    QFETCH(QString, changedId);
    QFETCH(QString, name);
    QString variable = id;
    // checkSocketName takes the identifier by reference and may rewrite it, for example by turning
    // backslashes into slashes, so the variable is compared afterwards too.
    QCOMPARE(QtLocalPeer::checkSocketName(variable, isPath), name);
    QCOMPARE(variable, changedId);
    // For path rows, the application's own helper must produce the same name and the same rewrite.
    if (isPath) {
        QString forPath = id;
        QCOMPARE(QtSingleApplication::checkSocketNameForPath(forPath), name);
        QCOMPARE(forPath, changedId);
    }
}

// An empty identifier is replaced by the application file path. The resulting name must equal what
// the path route gives, even though the path flag is off here.
void TestQtSingleApplication::emptyIdentifierIsTheApplicationPath()
{
    QString id;
    const QString name = QtLocalPeer::checkSocketName(id, false);
    QCOMPARE(id, QCoreApplication::applicationFilePath());
    QString path = QCoreApplication::applicationFilePath();
    QCOMPARE(name, QtSingleApplication::checkSocketNameForPath(path));
    // Two programs of the same name in different folders differ in the
    // checksum only.
    QString a = "/opt/one/Tool";
    QString b = "/opt/two/Tool";
    // Splitting on '-' yields "qtsingleapp", the name part, the checksum and the uid, so parts 1
    // and 3 match for the two folders and part 2 differs.
    const QStringList na = QtLocalPeer::checkSocketName(a, true).split('-');
    const QStringList nb = QtLocalPeer::checkSocketName(b, true).split('-');
    QCOMPARE(na.at(1), nb.at(1));
    QVERIFY(na.at(2) != nb.at(2));
    QCOMPARE(na.at(3), nb.at(3));
    // The application's own peer uses the rule with the path flag off.
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    QString own = app->id();
    QCOMPARE(app->socketName(), QtLocalPeer::checkSocketName(own, false));
}

void TestQtSingleApplication::secondInstanceReachesTheFirst()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    // This process claimed the identifier first, so it does not see another running instance.
    QVERIFY(!app->isRunning());
    // The activation window is minimized and a second window is made active, so that both the
    // restore and the change of focus can be observed.
    QWidget window;
    window.show();
    window.showMinimized();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    app->setActivationWindow(&window);
    QCOMPARE(app->activationWindow(), &window);
    QSignalSpy received(app, &QtSingleApplication::messageReceived);

    // Non-ASCII bytes in the message check that UTF-8 text survives the trip through the socket
    // unchanged.
    const QString message = QString::fromUtf8("open /home/u/\xC3\xA9t\xC3\xA9 m\xC3\xBAsica.mp3");
    QCOMPARE(runSecondInstance(app->id(), message), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), message);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QTRY_VERIFY(window.isActiveWindow());

    // An empty message, as main sends it, arrives as well.
    QCOMPARE(runSecondInstance(app->id(), QString()), 0);
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).toString(), QString());

    // Another identifier has no running instance.
    QCOMPARE(runSecondInstance(app->id() + "-other", "x"), 2);
    app->setActivationWindow(nullptr);
}

// setActivationWindowTempState makes the next message leave the window alone once; the following
// message activates it as usual.
void TestQtSingleApplication::temporaryStateSwallowsOneActivation()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    QWidget window;
    window.show();
    window.showMinimized();
    app->setActivationWindow(&window);
    app->setActivationWindowTempState();
    QSignalSpy received(app, &QtSingleApplication::messageReceived);
    QCOMPARE(runSecondInstance(app->id(), "first"), 0);
    QTRY_COMPARE(received.count(), 1);
    QVERIFY(window.windowState() & Qt::WindowMinimized);
    QCOMPARE(runSecondInstance(app->id(), "second"), 0);
    QTRY_COMPARE(received.count(), 2);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));

    // Without activation on messages the window stays as it is.
    window.showMinimized();
    // The false argument turns off activation on messages while keeping the window registered.
    app->setActivationWindow(&window, false);
    QCOMPARE(runSecondInstance(app->id(), "third"), 0);
    QTRY_COMPARE(received.count(), 3);
    QVERIFY(window.windowState() & Qt::WindowMinimized);
    app->setActivationWindow(nullptr);
}

void TestQtSingleApplication::deliveryFailures()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    // An empty socket name fails without any attempt to connect.
    QVERIFY(!QtLocalPeer::sendMessageToSocket(QString(), "x", 1000));
    // Nothing listens: two attempts with a pause between them.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!app->sendMessageToSocket("qtsingleapp-nobody-0-" + uidHex(), "x", 200));
    // The 250 ms bound is longer than the 200 ms timeout, so the check only passes if the pause
    // between the two attempts is really spent.
    QVERIFY(clock.elapsed() >= 250);
    // The first instance itself cannot send to itself through sendMessage.
    QVERIFY(!app->sendMessage("self"));

    // A listener that takes the message but answers something else, or nothing.
    for (const QByteArray& answer : {QByteArray("nak"), QByteArray()}) {
        // Putting the answer's size in the name gives each listener its own socket: "-3-" for
        // "nak" and "-0-" for the silent one.
        const QString name = "qtsingleapp-mute-" + QString::number(answer.size()) + "-" + uidHex();
        QLocalServer server;
        // Removing a leftover socket file from an earlier run keeps listen from failing.
        QLocalServer::removeServer(platform::SingleInstanceChannel::socketPath(name));
        QVERIFY(server.listen(platform::SingleInstanceChannel::socketPath(name)));
        connect(&server, &QLocalServer::newConnection, &server, [&server, answer] {
            QLocalSocket* socket = server.nextPendingConnection();
            if (!answer.isEmpty()) {
                socket->write(answer);
                socket->flush();
            }
        });
        bool delivered = true;
        // The sender runs on its own thread because the server's newConnection handler runs on
        // this thread's event loop; a blocking send here would leave the listener unable to
        // answer.
        QThread* sender = QThread::create([&] { delivered = QtLocalPeer::sendMessageToSocket(name, "hello", 500); });
        sender->start();
        while (!sender->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender->wait();
        delete sender;
        // Both a wrong reply and no reply must count as not delivered; the answer text labels any
        // failure.
        QVERIFY2(!delivered, answer.constData());
    }
}

// The listening socket must exist as a socket, belong to the current user and carry no group or
// other permission bits.
void TestQtSingleApplication::socketAdmitsOnlyTheUser()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    const QString path = platform::SingleInstanceChannel::socketPath(app->socketName());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISSOCK(status.st_mode));
    QCOMPARE(status.st_uid, ::getuid());
    QCOMPARE(int(status.st_mode & 077), 0);
}

// sendEvent delivers the event synchronously, so the signal count is checked at once without QTRY.
// An event of any other type must emit nothing.
void TestQtSingleApplication::fileOpenArrivesAsMessage()
{
    auto* app = qobject_cast<QtSingleApplication*>(qApp);
    QSignalSpy received(app, &QtSingleApplication::messageReceived);
    QFileOpenEvent open(QString("/home/u/Music/a b.mp3"));
    QCoreApplication::sendEvent(app, &open);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QString("/home/u/Music/a b.mp3"));
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(app, &other);
    QCOMPARE(received.count(), 1);
}

int main(int argc, char** argv)
{
    // One identifier per run, so parallel runs never meet.
    QtSingleApplication app(QString("sonavex-test-%1").arg(QCoreApplication::applicationPid()), argc, argv);
    // qExec runs while app is alive, which is what lets every test reach it through qApp.
    TestQtSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QtSingleApplication.moc"
