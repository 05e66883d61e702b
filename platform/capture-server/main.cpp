// The capture server of the virtual audio device "Aurivox": listens on the loopback interface and
// serves one connection at a time (live: the newest), either with what applications play into the device on the
// desktop's sound server (live) or with a scripted capture session.

#include "platform/capture-server/LiveCaptureServer.h"
#include "platform/capture-server/ServerScript.h"
#include "platform/capture-server/SessionPlayer.h"
#include "platform/socket-owner/SocketOwner.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Tried in order, lowest first, when --port is not given.
constexpr quint16 kFirstPort = 13035;
constexpr quint16 kLastPort = 13038;

int listenOn(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Holds the connection until the peer closes it: the recorder only ever listens.
void waitForPeerToClose(int fd)
{
    // Reads and discards whatever the peer sends. It returns on an orderly close or on any error
    // other than an interrupted call.
    char sink[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, sink, sizeof sink, 0);
        if (got == 0 || (got < 0 && errno != EINTR))
            return;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The guard mode is chosen from the first argument alone, before Qt parses the command line.
    if (argc > 1 && std::strcmp(argv[1], "--guard") == 0)
        return LiveCaptureServer::guard(argc, argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Capture server of the virtual audio device \"Aurivox\"."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 lets the system choose (default: the first free one of 13035 to 13038)."),
        QStringLiteral("port"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
        QStringLiteral("Session to play to each connection (default: none, record what plays into the device on the sound server)."),
        QStringLiteral("file"));
    const QCommandLineOption realtimeOption(QStringLiteral("realtime"),
        QStringLiteral("Send samples at their playing speed instead of as fast as possible."));
    const QCommandLineOption onceOption(QStringLiteral("once"), QStringLiteral("Serve one connection, then exit."));
    // For tests only: the usual passes need a rate that the sound server holds less than a second
    // of to fill a message or a socket.
    QCommandLineOption passOption(QStringLiteral("pass-msec"),
        QStringLiteral("Live: pass sound on at most this often (default: %1).").arg(LiveCaptureServer::DefaultPassMsec),
        QStringLiteral("milliseconds"));
    passOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({portOption, scriptOption, realtimeOption, onceOption, passOption});
    parser.process(app);

    ServerScript script;
    if (parser.isSet(scriptOption)) {
        QString error;
        if (!script.load(parser.value(scriptOption), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
    }
    // Real time is on when either the option or the script asks for it.
    const bool realtime = parser.isSet(realtimeOption) || script.realtime();

    int passMsec = LiveCaptureServer::DefaultPassMsec;
    if (parser.isSet(passOption)) {
        bool ok = false;
        passMsec = parser.value(passOption).toInt(&ok);
        // Only 1 to 60000 ms is accepted; anything else ends with status 2, the status used for
        // every bad argument or script.
        if (!ok || passMsec < 1 || passMsec > 60000) {
            std::fprintf(stderr, "invalid pass length %s\n", qPrintable(parser.value(passOption)));
            return 2;
        }
    }

    std::unique_ptr<LiveCaptureServer> live;
    // The live server is used only without a script. A failure to start it exits with 1 before any
    // port is bound.
    if (!parser.isSet(scriptOption)) {
        live = std::make_unique<LiveCaptureServer>(parser.isSet(onceOption), passMsec);
        QString error;
        if (!live->start(&error)) {
            std::fprintf(stderr, "aurivox-server: %s\n", qPrintable(error));
            return 1;
        }
    }

    int listener = -1;
    quint16 port = 0;
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint wanted = parser.value(portOption).toUInt(&ok);
        port = quint16(wanted);
        // toUInt accepts values above 65535, so the range is checked here; the truncated port is
        // never used because the program exits first.
        if (!ok || wanted > 65535) {
            std::fprintf(stderr, "invalid port %s\n", qPrintable(parser.value(portOption)));
            return 2;
        }
        listener = listenOn(port);
    } else {
        // The loop stops at the first port that binds, but the increment has already run. The
        // decrement brings port back to the bound one, or to the last one tried when none bound:
        // 13035 binding leaves port at 13036, then 13035.
        for (port = kFirstPort; port <= kLastPort && listener < 0; ++port)
            listener = listenOn(port);
        --port;
    }
    if (listener < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u: %s\n", unsigned(port), std::strerror(errno));
        return 1;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // Reports the port actually bound, which is the only way to learn it for --port 0.
    if (::getsockname(listener, reinterpret_cast<sockaddr *>(&bound), &length) == 0)
        port = ntohs(bound.sin_port);
    std::printf("listening on 127.0.0.1:%u\n", unsigned(port));
    // Flushed at once so a parent reading stdout through a pipe sees the line before any
    // connection.
    std::fflush(stdout);
    if (live) {
        // The live server takes over the listener, and its result becomes the exit status.
        const int status = live->serve(listener);
        ::close(listener);
        return status;
    }

    // Script mode serves connections one after another, each to its end, with a fresh player, so
    // per-segment state and loaded WAV files do not carry over.
    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // Interrupted and aborted accepts are retried; any other failure ends the server with
            // status 1.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            std::fprintf(stderr, "accept failed: %s\n", std::strerror(errno));
            return 1;
        }
        // A refused connection is closed and does not count as the one served under --once.
        if (!platform::SocketOwner::peerIsOwnUser(connection)) {
            std::fprintf(stderr, "refused a connection of another user\n");
            ::close(connection);
            continue;
        }
        SessionPlayer player(connection, realtime);
        const SessionPlayer::Outcome outcome = player.play(script);
        // _exit skips stdio flushing and destructors, and the peer sees the connection simply
        // drop.
        if (outcome == SessionPlayer::Exit)
            _exit(0); // as a crash would: nothing more is said to the peer
        // Only a finished session waits for the peer to hang up; PeerGone and Closed close at
        // once.
        if (outcome == SessionPlayer::Finished)
            waitForPeerToClose(connection);
        ::close(connection);
        if (parser.isSet(onceOption))
            break;
    }
    ::close(listener);
    return 0;
}
