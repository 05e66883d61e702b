/*
 * Runs TCP sockets on a shared pool of threads and reports their events to a delegate, with each
 * socket's work made serial by its own asio strand. The public AsyncSocket methods forward to a
 * shared Impl. Connect, accept, setDelegate, peerUser and the destructor block until their lambda
 * has run on the strand through runOnQueue; reads, writes and disconnect are only dispatched. Impl
 * keeps a state machine and a generation counter that every completion handler compares with the
 * value it captured, so handlers of a closed or replaced connection do nothing. Pending handlers
 * hold a shared_ptr to Impl, so it outlives its AsyncSocket until they have run.
 */
#include "platform/async-socket/AsyncSocket.h"

#include "platform/async-socket/AsyncSocketDelegate.h"
#include "platform/async-socket/AsyncSocketError.h"
#include "platform/socket-owner/SocketOwner.h"

#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

using Strand = asio::strand<asio::io_context::executor_type>;
using asio::ip::tcp;

// The threads that run every socket's callbacks. A socket's strand makes its callbacks serial;
// callbacks of different sockets may run at the same time.
class SocketThreads
{
public:
    // Made on first use; function-local static initialisation is thread-safe, so sockets created
    // on several threads share one pool.
    static SocketThreads &instance()
    {
        static SocketThreads threads;
        return threads;
    }

    // Every socket's strand is made from this context, and each pool thread runs its loop.
    asio::io_context io;
    // Set while the pool is torn down; runOnQueue then runs work directly instead of waiting on
    // threads that are being joined.
    std::atomic<bool> stopped{false};

private:
    SocketThreads()
        : work(asio::make_work_guard(io))
    {
        // hardware_concurrency may answer 0, which qBound lifts to 2; a 16-core machine is cut to
        // 4 threads.
        const unsigned count = qBound(2u, std::thread::hardware_concurrency(), 4u);
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back([this] { io.run(); });
    }

    // Runs at static destruction. Dropping the guard lets run() return once idle, and stop() makes
    // it return even with handlers pending, so every join can finish.
    ~SocketThreads()
    {
        stopped = true;
        work.reset();
        io.stop();
        for (std::thread &thread : threads)
            thread.join();
    }

    // Keeps io.run() from returning while no socket has work pending.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> threads;
};

AsyncSocketError socketError(AsyncSocketError::SocketCode code, const QString &description)
{
    AsyncSocketError error;
    error.domain = AsyncSocketError::SocketDomain;
    error.code = code;
    error.description = description;
    return error;
}

// End of stream becomes ClosedByPeer. System errors keep their errno in the POSIX domain, so
// isConnectionRefused can test ECONNREFUSED. Resolver categories become HostNotFound, and anything
// else becomes OtherError with asio's message.
AsyncSocketError errorFrom(const asio::error_code &ec)
{
    if (ec == asio::error::eof)
        return socketError(AsyncSocketError::ClosedByPeer, QStringLiteral("Socket closed by remote peer"));
    if (ec.category() == asio::system_category()) {
        AsyncSocketError error;
        error.domain = AsyncSocketError::PosixDomain;
        error.code = ec.value();
        error.description = QString::fromStdString(ec.message());
        return error;
    }
    if (ec.category() == asio::error::get_netdb_category() || ec.category() == asio::error::get_addrinfo_category())
        return socketError(AsyncSocketError::HostNotFound, QString::fromStdString(ec.message()));
    return socketError(AsyncSocketError::OtherError, QString::fromStdString(ec.message()));
}

// Every descriptor is made close-on-exec in the call that makes it: a program started from any
// thread meanwhile must never hold a connection of ours open.
int newSocket(const tcp::endpoint &endpoint, asio::error_code &ec)
{
    // On failure ec takes errno and -1 is returned; on success ec is not touched, so callers pass
    // a cleared code.
    const int fd = ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        ec = asio::error_code(errno, asio::system_category());
    return fd;
}

// Makes the descriptor itself so that close-on-exec is set in the creating call, then hands it to
// the asio socket. If assign fails the socket never owned it, so it is closed here.
template <typename Socket>
void openSocket(Socket &socket, const tcp::endpoint &endpoint, asio::error_code &ec)
{
    const int fd = newSocket(endpoint, ec);
    if (fd < 0)
        return;
    socket.assign(endpoint.protocol(), fd, ec);
    if (ec)
        ::close(fd);
}

// Buffers start at 256 KiB, and each receive is given at least 64 KiB of free room (see
// startReceive).
constexpr size_t kInitialBuffer = 256 * 1024;
constexpr size_t kMinimumFree = 64 * 1024;
// A message at least this long that starts at the front of the buffer is handed out
// as the buffer itself, without a copy; a fresh small buffer takes over.
constexpr size_t kHandOverAbove = 1024 * 1024;
// No read is longer, whatever its caller allows: a peer that sends more without a delimiter
// is cut off.
constexpr size_t kLargestBuffer = size_t(1) << 30;

} // namespace

// Shared state of one socket, held by the AsyncSocket and by each pending handler, so it survives
// the destructor until the last handler has run.
struct AsyncSocket::Impl : std::enable_shared_from_this<AsyncSocket::Impl>
{
    // Idle and Closed both make busy() false, so from either state the socket may connect or
    // accept again.
    enum class State { Idle, Connecting, Connected, Accepting, Closed };

    // Socket, resolver and timer are bound to the strand, so their completions run serially with
    // everything else on it.
    Impl(const Strand &strand, const QString &queueName)
        : strand(strand), socket(strand), resolver(strand), timer(strand), queueName(queueName)
    {
    }

    Strand strand;
    tcp::socket socket;
    tcp::resolver resolver;
    asio::steady_timer timer;
    std::unique_ptr<tcp::acceptor> acceptor;
    const QString queueName;

    // Everything below is touched only on the strand, except the atomics.
    AsyncSocket *owner = nullptr;
    // Null once the destructor has run, and every callback site checks it together with owner.
    AsyncSocketDelegate *delegate = nullptr;
    State state = State::Idle;
    // Bumped for every connection: completions of an earlier one are stale.
    quint64 generation = 0;
    // Kept only to be reported back in socketDidConnect.
    QString host;

    // Received bytes [begin, end); its size is the capacity (grown without zero-filling).
    QByteArray buffer;
    // searchFrom is where the next delimiter search resumes, so bytes already scanned are not
    // scanned again after each receive.
    size_t begin = 0;
    size_t end = 0;
    size_t searchFrom = 0;
    struct Read
    {
        QByteArray delimiter;
        // At most kLargestBuffer, because queueRead caps it.
        size_t maxLength;
    };
    std::deque<Read> reads;
    // At most one async_read_some is in flight.
    bool receiving = false;
    // Set while pumpReads loops, so a read queued from a delegate callback is picked up by that
    // loop instead of a nested one.
    bool delivering = false;

    // The front buffer is the one being sent. It is popped only when its write completes, so the
    // bytes async_write points at stay alive.
    std::deque<QByteArray> writes;
    bool writing = false;

    // Written on the strand, read without it by isConnected, connectedPort and localPort.
    std::atomic<bool> connected{false};
    std::atomic<quint16> peerPort{0};
    std::atomic<quint16> ownPort{0};

    // Runs f on the strand and returns once it has run: at once when already there.
    template <typename F>
    void runOnQueue(F &&f)
    {
        // On the strand, f runs at once. Otherwise the caller blocks on the promise; capturing f
        // and done by reference works because this frame waits until the lambda has finished.
        if (strand.running_in_this_thread() || SocketThreads::instance().stopped) {
            f();
            return;
        }
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        asio::dispatch(strand, [&] {
            f();
            done.set_value();
        });
        finished.wait();
    }

    bool busy() const
    {
        return state == State::Connecting || state == State::Connected || state == State::Accepting;
    }

    // Resets everything for a fresh connect or listen. The generation bump makes handlers of the
    // previous connection stale, and replacing the socket object leaves an unopened socket on the
    // same strand.
    void renew()
    {
        ++generation;
        asio::error_code ignored;
        socket.close(ignored);
        socket = tcp::socket(strand);
        if (acceptor) {
            acceptor->close(ignored);
            acceptor.reset();
        }
        buffer.clear();
        begin = end = searchFrom = 0;
        reads.clear();
        writes.clear();
        receiving = writing = false;
        peerPort = ownPort = 0;
    }

    // Acts once per connection: a second call finds Closed and returns, so the delegate hears one
    // disconnect. Cancelling and closing make pending handlers complete with errors, which the
    // bumped generation discards. The delegate is called last, with the state already Closed, so
    // it may connect again from inside the callback.
    void closeWith(const AsyncSocketError *error)
    {
        if (!busy())
            return;
        state = State::Closed;
        connected = false;
        ++generation;
        asio::error_code ignored;
        timer.cancel();
        resolver.cancel();
        socket.close(ignored);
        if (acceptor)
            acceptor->close(ignored);
        reads.clear();
        writes.clear();
        if (owner && delegate)
            delegate->socketDidDisconnect(owner, error);
    }

    void fail(const AsyncSocketError &error) { closeWith(&error); }

    // Resolves, picks one endpoint, opens the socket and connects. Any failure along the way ends
    // in fail(), and the delegate hears socketDidDisconnect with the error.
    void startConnect(const QString &hostName, quint16 port, double timeoutSeconds)
    {
        renew();
        state = State::Connecting;
        host = hostName;
        const quint64 gen = generation;
        auto self = shared_from_this();
        // A time-out of 2.5 arms the timer for 2500 ms. A time-out of zero or below arms none, so
        // the attempt can wait indefinitely.
        if (timeoutSeconds > 0) {
            timer.expires_after(std::chrono::milliseconds(qint64(timeoutSeconds * 1000)));
            timer.async_wait([self, gen](const asio::error_code &ec) {
                if (!ec && gen == self->generation && self->state == State::Connecting)
                    self->fail(socketError(AsyncSocketError::ConnectTimeout,
                                           QStringLiteral("Attempt to connect to host timed out")));
            });
        }
        // The port is passed as a service string: port 443 becomes "443".
        resolver.async_resolve(hostName.toStdString(), std::to_string(port),
                               [self, gen, port](const asio::error_code &ec, tcp::resolver::results_type results) {
            if (gen != self->generation || self->state != State::Connecting)
                return;
            if (ec || results.empty()) {
                self->fail(ec ? errorFrom(ec)
                              : socketError(AsyncSocketError::HostNotFound, QStringLiteral("Unknown host")));
                return;
            }
            tcp::endpoint endpoint = results.begin()->endpoint();
            for (const auto &entry : results) {
                if (entry.endpoint().address().is_v4()) {
                    endpoint = entry.endpoint();
                    break;
                }
            }
            asio::error_code openError;
            openSocket(self->socket, endpoint, openError);
            if (openError) {
                self->fail(errorFrom(openError));
                return;
            }
            self->socket.async_connect(endpoint, [self, gen, port](const asio::error_code &connectError) {
                if (gen != self->generation || self->state != State::Connecting)
                    return;
                if (connectError) {
                    self->fail(errorFrom(connectError));
                    return;
                }
                // The timer's handler then completes with an error and does nothing.
                self->timer.cancel();
                self->becomeConnected();
                // Reads and writes queued while Connecting were held, because pumpReads and
                // startWrite both wait for Connected. They start here, after the delegate has
                // heard of the connection.
                if (self->owner && self->delegate)
                    self->delegate->socketDidConnect(self->owner, self->host, port);
                self->pumpReads();
                self->startWrite();
            });
        });
    }

    void becomeConnected()
    {
        asio::error_code ignored;
        // Turns off Nagle's algorithm, so short writes go out without waiting to be merged.
        socket.set_option(tcp::no_delay(true), ignored);
        state = State::Connected;
        connected = true;
        peerPort = socket.remote_endpoint(ignored).port();
        ownPort = socket.local_endpoint(ignored).port();
    }

    // Arms one wait; each completed or transient case arms the next. The accepted socket shares
    // the listener's strand and delegate, so its callbacks are serial with the listener's.
    void startAccept()
    {
        auto self = shared_from_this();
        const quint64 gen = generation;
        // Waits for a connection and takes it with accept4, which makes it close-on-exec at once.
        acceptor->async_wait(tcp::acceptor::wait_read, [self, gen](const asio::error_code &ec) {
            if (gen != self->generation || self->state != State::Accepting)
                return;
            if (ec) {
                self->fail(errorFrom(ec));
                return;
            }
            const int fd = ::accept4(self->acceptor->native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                // These errors concern one connection (for example, one reset before it was
                // taken), not the listener, so it keeps listening.
                if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED
                    || error == EPROTO) {
                    self->startAccept();
                    return;
                }
                self->fail(errorFrom(asio::error_code(error, asio::system_category())));
                return;
            }
            auto peer = std::make_shared<Impl>(self->strand, self->queueName);
            asio::error_code assigned;
            // The protocol comes from the listener, so the family matches. If assign fails, the
            // connection is dropped without telling the delegate.
            peer->socket.assign(self->acceptor->local_endpoint(assigned).protocol(), fd, assigned);
            if (assigned) {
                ::close(fd);
                self->startAccept();
                return;
            }
            peer->becomeConnected();
            peer->delegate = self->delegate;
            // The private constructor wraps the existing Impl, and owner makes the peer's
            // callbacks name this new object.
            std::unique_ptr<AsyncSocket> accepted(new AsyncSocket(peer));
            peer->owner = accepted.get();
            // Re-armed before the delegate runs, so a disconnect from inside socketDidAccept
            // stales the new wait through the generation.
            self->startAccept();
            if (self->owner && self->delegate)
                self->delegate->socketDidAccept(self->owner, std::move(accepted));
        });
    }

    void queueRead(const QByteArray &delimiter, size_t maxLength)
    {
        // An empty delimiter, an idle or closed socket, or a listener drops the read silently.
        // Reads queued while Connecting are kept.
        if (delimiter.isEmpty() || !busy() || state == State::Accepting)
            return;
        reads.push_back(Read{delimiter, std::min(maxLength, kLargestBuffer)});
        pumpReads();
    }

    // Hands out every completed read the buffer already holds, then receives more.
    void pumpReads()
    {
        if (delivering)
            return; // the loop further up the stack carries on
        delivering = true;
        // Keeps Impl alive if the delegate destroys its AsyncSocket inside socketDidRead.
        auto self = shared_from_this();
        while (state == State::Connected && !reads.empty()) {
            const QByteArray delimiter = reads.front().delimiter;
            const size_t maxLength = reads.front().maxLength;
            const size_t width = size_t(delimiter.size());
            // Resumes where the last search stopped, but never before the current message.
            const size_t from = std::max(searchFrom, begin);
            const void *hit = end - from >= width
                ? memmem(buffer.constData() + from, end - from, delimiter.constData(), width)
                : nullptr;
            // The message length including the delimiter, or every held byte when there is none
            // yet.
            const size_t length = hit ? size_t(static_cast<const char *>(hit) - buffer.constData()) + width - begin
                                      : end - begin;
            // With maxLength 10, a found 10-byte message passes. With 10 bytes held and no
            // delimiter, any completion would be at least 11 bytes, so it fails at once.
            if (hit ? length > maxLength : length >= maxLength) {
                fail(socketError(AsyncSocketError::ReadMaxedOut, QStringLiteral("Read maximum length reached")));
                break;
            }
            if (!hit) {
                // Backs off width-1 bytes so a delimiter split across receives is still found. For
                // "\r\n", begin 0 and end 100, the next search starts at 99.
                searchFrom = end - begin >= width ? end - width + 1 : begin;
                // The read handler calls pumpReads again once more bytes arrive.
                startReceive();
                break;
            }
            const size_t stop = size_t(static_cast<const char *>(hit) - buffer.constData()) + width;
            QByteArray piece;
            // Example: stop 2 MiB and 10 bytes beyond it. The piece takes the 2 MiB allocation,
            // and the 10 bytes move into a fresh 256 KiB buffer (the larger of 256 KiB and 10
            // bytes plus 64 KiB).
            if (begin == 0 && stop >= kHandOverAbove) {
                const size_t rest = end - stop;
                QByteArray fresh(int(std::max(kInitialBuffer, rest + kMinimumFree)), Qt::Uninitialized);
                std::memcpy(fresh.data(), buffer.constData() + stop, rest);
                piece = std::move(buffer);
                piece.resize(int(stop)); // keeps the allocation: no copy
                buffer = std::move(fresh);
                begin = searchFrom = 0;
                end = rest;
            } else {
                // Smaller messages are copied. The bytes before begin are reclaimed later by
                // startReceive.
                piece = QByteArray(buffer.constData() + begin, int(stop - begin));
                begin = searchFrom = stop;
            }
            // Popped before the callback, so a read the delegate queues goes behind the remaining
            // ones.
            reads.pop_front();
            if (owner && delegate)
                delegate->socketDidRead(owner, piece);
        }
        delivering = false;
    }

    // Compacts, grows or shrinks the buffer, then starts one read into its free tail.
    void startReceive()
    {
        if (receiving || state != State::Connected)
            return;
        // When nothing is held, rewinding costs nothing.
        if (begin == end) {
            begin = end = searchFrom = 0;
        } else if (begin > 0 && size_t(buffer.size()) - end < kMinimumFree) {
            std::memmove(buffer.data(), buffer.constData() + begin, end - begin);
            end -= begin;
            searchFrom -= begin;
            begin = 0;
        }
        // Example: 200 KiB held in a 256 KiB buffer leaves 56 KiB free, so capacity doubles to 512
        // KiB. In a 2 MiB buffer holding 10 KiB, 10 + 64 KiB fits in 256 KiB, so capacity drops
        // back to 256 KiB.
        const size_t held = end - begin;
        size_t capacity = size_t(buffer.size());
        if (capacity < kInitialBuffer)
            capacity = kInitialBuffer;
        else if (capacity > 4 * kInitialBuffer && held + kMinimumFree <= kInitialBuffer)
            capacity = kInitialBuffer; // a large message has gone: give its room back
        if (capacity - held < kMinimumFree)
            capacity = std::max(capacity * 2, held + kMinimumFree);
        // Reached only by a message without a delimiter approaching 1 GiB. A smaller maxLength
        // normally triggers ReadMaxedOut in pumpReads first.
        if (capacity > kLargestBuffer) {
            fail(socketError(AsyncSocketError::OtherError, QStringLiteral("Message too large")));
            return;
        }
        // Reallocating copies only the held bytes and rebases every offset to 0.
        if (capacity != size_t(buffer.size())) {
            QByteArray moved(int(capacity), Qt::Uninitialized);
            std::memcpy(moved.data(), buffer.constData() + begin, held);
            buffer = std::move(moved);
            searchFrom -= begin;
            begin = 0;
            end = held;
        }
        receiving = true;
        auto self = shared_from_this();
        const quint64 gen = generation;
        socket.async_read_some(asio::buffer(buffer.data() + end, size_t(buffer.size()) - end),
                               [self, gen](const asio::error_code &ec, size_t count) {
            // A stale completion leaves receiving alone, because renew already reset it for the
            // new connection.
            if (gen != self->generation)
                return;
            self->receiving = false;
            if (self->state != State::Connected)
                return;
            if (ec) {
                self->fail(errorFrom(ec));
                return;
            }
            self->end += count;
            self->pumpReads();
        });
    }

    void queueWrite(const QByteArray &data)
    {
        // Empty data is dropped. Writes queued while Connecting wait for startWrite after the
        // connect.
        if (data.isEmpty() || (state != State::Connected && state != State::Connecting))
            return;
        writes.push_back(data);
        startWrite();
    }

    // One write in flight at a time keeps the order. async_write returns only when the whole
    // buffer is sent or fails.
    void startWrite()
    {
        if (writing || writes.empty() || state != State::Connected)
            return;
        writing = true;
        auto self = shared_from_this();
        const quint64 gen = generation;
        const QByteArray &front = writes.front();
        asio::async_write(socket, asio::buffer(front.constData(), size_t(front.size())),
                          [self, gen](const asio::error_code &ec, size_t) {
            if (gen != self->generation)
                return;
            self->writing = false;
            if (self->state != State::Connected)
                return;
            if (ec) {
                self->fail(errorFrom(ec));
                return;
            }
            // Popped after completion, then the delegate hears one socketDidWrite per buffer.
            self->writes.pop_front();
            if (self->owner && self->delegate)
                self->delegate->socketDidWrite(self->owner);
            self->startWrite();
        });
    }
};

// Each socket gets a strand of its own on the shared pool.
AsyncSocket::AsyncSocket(AsyncSocketDelegate *delegate, const QString &queueName)
    : d(std::make_shared<Impl>(asio::make_strand(SocketThreads::instance().io), queueName))
{
    d->owner = this;
    d->delegate = delegate;
}

AsyncSocket::AsyncSocket(std::shared_ptr<Impl> impl)
    : d(std::move(impl))
{
}

// Clears delegate and owner and closes on the strand, waiting for it. Once this returns, no
// callback can reach the old delegate, and no disconnect is reported from here. The captured copy
// of d keeps Impl alive through the lambda.
AsyncSocket::~AsyncSocket()
{
    auto impl = d;
    impl->runOnQueue([impl] {
        impl->owner = nullptr;
        impl->delegate = nullptr;
        impl->closeWith(nullptr);
    });
}

void AsyncSocket::setDelegate(AsyncSocketDelegate *delegate)
{
    auto impl = d;
    // Waits for the strand, so a callback already running finishes before the swap takes effect.
    impl->runOnQueue([impl, delegate] { impl->delegate = delegate; });
}

QString AsyncSocket::queueName() const
{
    return d->queueName;
}

// The checks and the start run on the strand, so the answer matches the state at that moment. An
// empty reason means the connect has started.
bool AsyncSocket::connectToHost(const QString &host, quint16 port, double timeoutSeconds, QString *error)
{
    QString reason;
    auto impl = d;
    impl->runOnQueue([&] {
        if (!impl->delegate)
            reason = QStringLiteral("Attempting to connect without a delegate");
        else if (impl->busy())
            reason = QStringLiteral("Attempting to connect while connected or accepting connections");
        else if (host.isEmpty())
            reason = QStringLiteral("Invalid host parameter");
        else
            impl->startConnect(host, port, timeoutSeconds);
    });
    if (error)
        *error = reason;
    return reason.isEmpty();
}

// An empty name listens on every IPv4 address, and "localhost" or "loopback" on 127.0.0.1. Any
// other name must be a numeric address, because names are not resolved here.
bool AsyncSocket::acceptOnInterface(const QString &interfaceName, quint16 port, QString *error)
{
    QString reason;
    auto impl = d;
    impl->runOnQueue([&] {
        if (!impl->delegate) {
            reason = QStringLiteral("Attempting to accept without a delegate");
            return;
        }
        if (impl->busy()) {
            reason = QStringLiteral("Attempting to accept while connected or accepting connections");
            return;
        }
        asio::error_code ec;
        asio::ip::address address;
        if (interfaceName.isEmpty())
            address = asio::ip::address_v4::any();
        else if (interfaceName == QLatin1String("localhost") || interfaceName == QLatin1String("loopback"))
            address = asio::ip::address_v4::loopback();
        else
            address = asio::ip::make_address(interfaceName.toStdString(), ec);
        if (ec) {
            reason = QStringLiteral("Unknown interface: %1").arg(interfaceName);
            return;
        }
        // Everything from the last connection is cleared before setup. If setup fails, the state
        // stays as it was and only the reason is returned.
        impl->renew();
        auto acceptor = std::make_unique<tcp::acceptor>(impl->strand);
        const tcp::endpoint endpoint(address, port);
        // ec is clear here, because an error from make_address has already returned.
        const int fd = newSocket(endpoint, ec);
        if (fd >= 0) {
            acceptor->assign(endpoint.protocol(), fd, ec);
            if (ec)
                ::close(fd);
        }
        if (!ec)
            acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec)
            acceptor->bind(endpoint, ec);
        if (!ec)
            acceptor->listen(asio::socket_base::max_listen_connections, ec);
        // A connection reset before it is taken must not block the queue in accept4.
        if (!ec)
            acceptor->non_blocking(true, ec);
        if (ec) {
            reason = QString::fromStdString(ec.message());
            return;
        }
        // For port 0 the system chooses a port, which is read back here.
        impl->ownPort = acceptor->local_endpoint(ec).port();
        impl->acceptor = std::move(acceptor);
        impl->state = Impl::State::Accepting;
        impl->startAccept();
    });
    if (error)
        *error = reason;
    return reason.isEmpty();
}

void AsyncSocket::readToData(const QByteArray &delimiter, qint64 maxLength)
{
    auto impl = d;
    // Zero or a negative maxLength selects the library limit of 1 GiB.
    const size_t limit = maxLength > 0 ? size_t(maxLength) : kLargestBuffer;
    // Returns before the read is queued. Calls from one thread still queue in order, because the
    // strand runs dispatched work in order.
    asio::dispatch(impl->strand, [impl, delimiter, limit] { impl->queueRead(delimiter, limit); });
}

void AsyncSocket::writeData(const QByteArray &data)
{
    auto impl = d;
    // data is captured by value, so the caller may reuse its own buffer at once.
    asio::dispatch(impl->strand, [impl, data] { impl->queueWrite(data); });
}

void AsyncSocket::disconnect()
{
    auto impl = d;
    // Does not wait. On a socket that is not busy it does nothing and reports nothing.
    asio::dispatch(impl->strand, [impl] { impl->closeWith(nullptr); });
}

bool AsyncSocket::isConnected() const
{
    // An atomic load that can lag behind the strand by one event.
    return d->connected;
}

quint16 AsyncSocket::connectedPort() const
{
    return d->peerPort;
}

quint16 AsyncSocket::localPort() const
{
    return d->ownPort;
}

qint64 AsyncSocket::peerUser() const
{
    qint64 user = -1;
    auto impl = d;
    // Runs on the strand, so the descriptor cannot be closed while it is inspected.
    impl->runOnQueue([&] {
        if (impl->state == Impl::State::Connected && impl->socket.is_open())
            user = SocketOwner::peerUser(impl->socket.native_handle());
    });
    return user;
}

} // namespace platform
