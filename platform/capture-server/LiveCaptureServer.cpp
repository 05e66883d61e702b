#include "platform/capture-server/LiveCaptureServer.h"

#include "platform/application-ids/ApplicationIdentifier.h"
#include "platform/socket-owner/SocketOwner.h"

#include <QVector>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

const char kDevice[] = "Aurivox";
const char kDeviceMonitor[] = "Aurivox.monitor";
// The sound server hands each segment's samples over in blocks of about this length.
constexpr pa_usec_t kBlockUsec = 100 * PA_USEC_PER_MSEC;
// No more than this waits in a socket while the server rests. A sound server that copies
// samples over its socket holds back what does not fit and drops it when a stream ends; one that
// shares memory sends only short notes.
constexpr int kWaitingBytes = 96 * 1024;
// No message carries more sound: the recorder cuts off a peer whose messages grow without end.
constexpr size_t kLargestSoundBlock = 1024 * 1024;
// A recorder that takes nothing for this long has gone.
constexpr int kSendTimeoutSeconds = 10;

// The codec library's packed sample format of a sound-server format; the others are recorded as
// 32-bit float.
int formatCode(pa_sample_format_t format)
{
    switch (format) {
    case PA_SAMPLE_U8: return 0;
    case PA_SAMPLE_S16LE: return 1;
    case PA_SAMPLE_S32LE: return 2;
    default: return 3;
    }
}

pa_sample_format_t recordedFormat(pa_sample_format_t format)
{
    switch (format) {
    case PA_SAMPLE_U8:
    case PA_SAMPLE_S16LE:
    case PA_SAMPLE_S32LE:
        return format;
    default:
        return PA_SAMPLE_FLOAT32LE;
    }
}

// The codec library's channel bit of a position; 0 for positions it has none for.
quint64 channelBit(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_MONO:
    case PA_CHANNEL_POSITION_FRONT_CENTER: return 0x4;
    case PA_CHANNEL_POSITION_FRONT_LEFT: return 0x1;
    case PA_CHANNEL_POSITION_FRONT_RIGHT: return 0x2;
    case PA_CHANNEL_POSITION_LFE: return 0x8;
    case PA_CHANNEL_POSITION_REAR_LEFT: return 0x10;
    case PA_CHANNEL_POSITION_REAR_RIGHT: return 0x20;
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER: return 0x40;
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER: return 0x80;
    case PA_CHANNEL_POSITION_REAR_CENTER: return 0x100;
    case PA_CHANNEL_POSITION_SIDE_LEFT: return 0x200;
    case PA_CHANNEL_POSITION_SIDE_RIGHT: return 0x400;
    case PA_CHANNEL_POSITION_TOP_CENTER: return 0x800;
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT: return 0x1000;
    case PA_CHANNEL_POSITION_TOP_FRONT_CENTER: return 0x2000;
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT: return 0x4000;
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT: return 0x8000;
    case PA_CHANNEL_POSITION_TOP_REAR_CENTER: return 0x10000;
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT: return 0x20000;
    default: return 0;
    }
}

// The channel layout mask of a map and the map in the order that mask implies (ascending bits),
// in which the segment is recorded. A map the mask cannot describe is kept, with mask 0.
qint32 layoutOf(const pa_channel_map &map, pa_channel_map &recorded)
{
    recorded = map;
    quint64 mask = 0;
    for (unsigned i = 0; i < map.channels; ++i) {
        const quint64 bit = channelBit(map.map[i]);
        if (bit == 0 || (mask & bit) != 0)
            return 0;
        mask |= bit;
    }
    // Positions of the sound server come in its own order; the codec library's is by bit.
    std::sort(recorded.map, recorded.map + recorded.channels,
              [](pa_channel_position_t a, pa_channel_position_t b) { return channelBit(a) < channelBit(b); });
    return qint32(mask);
}

QByteArray property(const pa_proplist *list, const char *key)
{
    const char *value = pa_proplist_gets(list, key);
    return value ? QByteArray(value) : QByteArray();
}

qint32 processNumber(const pa_proplist *list)
{
    bool ok = false;
    qint64 pid = property(list, "pipewire.sec.pid").toLongLong(&ok);
    if (!ok)
        pid = property(list, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
    return ok && pid > 0 && pid <= 0x7FFFFFFF ? qint32(pid) : 0;
}

LiveCaptureServer *serverOf(void *data)
{
    return static_cast<LiveCaptureServer *>(data);
}

void onContextState(pa_context *, void *data)
{
    serverOf(data)->contextStateChanged();
}

void onSinkInput(pa_context *, const pa_sink_input_info *info, int eol, void *data)
{
    if (eol == 0 && info)
        serverOf(data)->streamInfo(info);
}

void onServerInfo(pa_context *, const pa_server_info *info, void *data)
{
    if (info)
        serverOf(data)->serverChanged(info);
}

void onEvent(pa_context *context, pa_subscription_event_type_t type, uint32_t index, void *data)
{
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    LiveCaptureServer *server = serverOf(data);
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
            server->streamRemoved(index);
        else if (pa_operation *operation = pa_context_get_sink_input_info(context, index, onSinkInput, data))
            pa_operation_unref(operation);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        if (pa_operation *operation = pa_context_get_server_info(context, onServerInfo, data))
            pa_operation_unref(operation);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        server->sinkRemoved(index);
    }
}

void onSignal(pa_mainloop_api *, pa_signal_event *, int, void *data)
{
    serverOf(data)->quit(0);
}

void onListener(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *data)
{
    serverOf(data)->acceptConnection();
}

void onConnection(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *data)
{
    serverOf(data)->connectionReadable();
}

struct Done
{
    bool ok = true;
    uint32_t index = PA_INVALID_INDEX;
    QByteArray text;
    QVector<uint32_t> indexes;
};

void onSuccess(pa_context *, int success, void *data)
{
    static_cast<Done *>(data)->ok = success != 0;
}

void onIndex(pa_context *, uint32_t index, void *data)
{
    static_cast<Done *>(data)->index = index;
}

// The most that waits to be read on one of the loop's descriptors.
int waitingBytes(const pollfd *descriptors, unsigned long count)
{
    int most = 0;
    for (unsigned long i = 0; i < count; ++i) {
        int waiting = 0;
        if ((descriptors[i].revents & POLLIN) && ::ioctl(descriptors[i].fd, FIONREAD, &waiting) == 0)
            most = std::max(most, waiting);
    }
    return most;
}

} // namespace

struct LiveCaptureServer::Segment
{
    LiveCaptureServer *server = nullptr;
    uint32_t input = PA_INVALID_INDEX;
    qint64 id = 0;
    pa_stream *stream = nullptr;
    pa_sample_spec played{};
    pa_channel_map playedMap{};
    QByteArray identifier;
    qint32 process = 0;
    qint32 format = -1;
    qint32 layout = 0;
    pa_sample_spec recorded{};
    bool announced = false;
    bool corked = false;
    qint64 frames = 0;
    size_t frameBytes = 1;
    size_t heldSilence = 0; // bytes of trailing silence not passed on yet
    bool starting = true;   // no sound passed on since the start or the last resume
    QByteArray gathered;    // sound of this pass, from frame `frames` on; its room is kept
};

namespace {

void onSegmentData(pa_stream *, size_t, void *data)
{
    auto *segment = static_cast<LiveCaptureServer::Segment *>(data);
    segment->server->readSegment(segment);
}

void onSegmentState(pa_stream *stream, void *data)
{
    auto *segment = static_cast<LiveCaptureServer::Segment *>(data);
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        segment->server->announceSegment(segment);
}

// Silent blocks are looked through whole: a word at a time.
bool zeroWord(const char *data)
{
    quint64 word;
    std::memcpy(&word, data, sizeof word);
    return word == 0;
}

// Where the sound ends in a block: the length up to the last frame that is not all zero bytes.
size_t soundLength(const char *data, size_t size, size_t frameBytes)
{
    size_t end = size;
    while (end >= sizeof(quint64) && zeroWord(data + end - sizeof(quint64)))
        end -= sizeof(quint64);
    while (end > 0 && data[end - 1] == 0)
        --end;
    return end == 0 ? 0 : std::min(size, (end + frameBytes - 1) / frameBytes * frameBytes);
}

// Where the sound starts in a block: the first frame that is not all zero bytes.
size_t silenceLength(const char *data, size_t size, size_t frameBytes)
{
    size_t start = 0;
    while (start + sizeof(quint64) <= size && zeroWord(data + start))
        start += sizeof(quint64);
    while (start < size && data[start] == 0)
        ++start;
    return start / frameBytes * frameBytes;
}

timespec monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

} // namespace

using platform::ApplicationIdentifier;

LiveCaptureServer::LiveCaptureServer(bool once, int passMsec)
    : m_once(once)
    , m_passNsec(long(passMsec) * 1000 * 1000)
{
}

LiveCaptureServer::~LiveCaptureServer()
{
    if (m_context && !m_serverLost && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        restore();
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop) {
        pa_signal_done();
        pa_mainloop_free(m_loop);
    }
}

bool LiveCaptureServer::await(pa_operation *operation)
{
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !m_serverLost
           && pa_mainloop_iterate(m_loop, 1, nullptr) >= 0) {
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

bool LiveCaptureServer::awaitReady()
{
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
            return false;
    }
}

QByteArray LiveCaptureServer::defaultSinkName()
{
    Done done;
    auto read = [](pa_context *, const pa_server_info *info, void *data) {
        static_cast<Done *>(data)->text = info && info->default_sink_name ? info->default_sink_name : "";
    };
    await(pa_context_get_server_info(m_context, read, &done));
    return done.text;
}

uint32_t LiveCaptureServer::loadModule(const char *name, const QByteArray &arguments)
{
    Done done;
    await(pa_context_load_module(m_context, name, arguments.constData(), onIndex, &done));
    return done.index;
}

void LiveCaptureServer::unloadModule(uint32_t index)
{
    if (index == PA_INVALID_INDEX)
        return;
    Done done;
    await(pa_context_unload_module(m_context, index, onSuccess, &done));
}

void LiveCaptureServer::setDefaultSink(const QByteArray &name)
{
    Done done;
    await(pa_context_set_default_sink(m_context, name.constData(), onSuccess, &done));
}

// A loopback of the device left by a server that was killed would play everything twice.
void LiveCaptureServer::unloadStrayLoopbacks()
{
    Done done;
    auto list = [](pa_context *, const pa_module_info *info, int eol, void *data) {
        if (eol == 0 && info && qstrcmp(info->name, "module-loopback") == 0 && info->argument
            && QByteArray(info->argument).contains(QByteArray("source=") + kDeviceMonitor))
            static_cast<Done *>(data)->indexes.append(info->index);
    };
    await(pa_context_get_module_info_list(m_context, list, &done));
    for (uint32_t module : qAsConst(done.indexes))
        unloadModule(module);
}

bool LiveCaptureServer::start(QString *error)
{
    m_loop = pa_mainloop_new();
    m_api = pa_mainloop_get_api(m_loop);
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Aurivox capture server");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.orvantix.Aurivox");
    m_context = pa_context_new_with_proplist(m_api, "Aurivox capture server", properties);
    pa_proplist_free(properties);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || !awaitReady()) {
        *error = QStringLiteral("no sound server answers (%1): the device \"Aurivox\" needs PulseAudio "
                                "or PipeWire's PulseAudio service")
                     .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        return false;
    }

    const QByteArray previous = defaultSinkName();
    Done sink;
    auto found = [](pa_context *, const pa_sink_info *info, int eol, void *data) {
        if (eol == 0 && info) {
            static_cast<Done *>(data)->index = info->index;
            static_cast<Done *>(data)->indexes = {info->owner_module};
        }
    };
    await(pa_context_get_sink_info_by_name(m_context, kDevice, found, &sink));
    if (sink.index == PA_INVALID_INDEX) {
        // Without rewinds: a sink that takes back what it has mixed would take back samples
        // already passed on, or lose the first ones of a stream that starts.
        m_sinkModule = loadModule("module-null-sink",
            QByteArray("sink_name=") + kDevice + " sink_properties=device.description=" + kDevice
                + " format=float32le rate=48000 channels=2 norewinds=1");
        await(pa_context_get_sink_info_by_name(m_context, kDevice, found, &sink));
    } else {
        // Left by a server that could not clean up: ours to remove at the end.
        m_sinkModule = sink.indexes.value(0, PA_INVALID_INDEX);
    }
    if (sink.index == PA_INVALID_INDEX) {
        *error = QStringLiteral("the sound server did not make the device \"Aurivox\"");
        return false;
    }
    m_sink = sink.index;

    // The output the user listened to: the default, or (when a killed server left the device
    // as the default) the first other output.
    m_output = previous;
    if (m_output.isEmpty() || m_output == kDevice) {
        Done other;
        auto first = [](pa_context *, const pa_sink_info *info, int eol, void *data) {
            auto *done = static_cast<Done *>(data);
            if (eol == 0 && info && qstrcmp(info->name, kDevice) != 0 && done->text.isEmpty())
                done->text = info->name;
        };
        await(pa_context_get_sink_info_list(m_context, first, &other));
        m_output = other.text;
        if (!m_output.isEmpty())
            setDefaultSink(m_output);
    }
    unloadStrayLoopbacks();
    if (!m_output.isEmpty())
        m_loopbackModule = loadModule("module-loopback",
            QByteArray("source=") + kDeviceMonitor + " sink=" + m_output + " source_dont_move=true");

    pa_context_set_state_callback(m_context, onContextState, this);
    pa_context_set_subscribe_callback(m_context, onEvent, this);
    await(pa_context_subscribe(m_context,
        pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK),
        nullptr, nullptr));
    startGuard();
    return true;
}

int LiveCaptureServer::serve(int listener)
{
    m_listener = listener;
    pa_signal_init(m_api);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        pa_signal_new(number, onSignal, this);
    m_listenEvent = m_api->io_new(m_api, listener, PA_IO_EVENT_INPUT, onListener, this);
    pa_mainloop_set_poll_func(m_loop, restingPoll, this);
    timespec nextPass = monotonicNow();
    m_restNsec = m_passNsec;
    while (!m_done && pa_mainloop_iterate(m_loop, 1, nullptr) >= 0) {
        if (!m_passEnded)
            continue;
        // The sound server hands over several blocks in one pass: they leave in one write.
        m_passEnded = false;
        m_readBlocks = false;
        passOnGathered();
        if (m_writer && !m_writer->flush())
            closeConnection();
        // Silent blocks are rested on as well: a stream that plays silence costs a pass no more
        // often than one that plays sound. Where more waited after the rest than a socket
        // safely holds, the rest shrinks in proportion, and at once to what the socket safely
        // holds of the segments' sound: a full socket does not show what the sound server held
        // back behind it. The rest grows back by small steps.
        if (m_waitingBytes > kWaitingBytes) {
            double rest = m_restNsec * double(kWaitingBytes) / double(m_waitingBytes);
            const double bytesPerSecond = soundBytesPerSecond();
            if (bytesPerSecond > 0)
                rest = std::min(rest, 1e9 * kWaitingBytes / bytesPerSecond);
            m_restNsec = long(rest);
        } else {
            m_restNsec = std::min(m_passNsec, m_restNsec + std::max(m_restNsec / 8, 1000L * 1000));
        }
        m_waitingBytes = 0;
        nextPass.tv_sec += m_restNsec / 1000000000L;
        nextPass.tv_nsec += m_restNsec % 1000000000L;
        if (nextPass.tv_nsec >= 1000000000L) {
            nextPass.tv_sec += 1;
            nextPass.tv_nsec -= 1000000000L;
        }
        const timespec now = monotonicNow();
        if (now.tv_sec > nextPass.tv_sec || (now.tv_sec == nextPass.tv_sec && now.tv_nsec >= nextPass.tv_nsec))
            nextPass = now; // behind: no rest, and no catching up in a burst
        else
            m_restUntil = nextPass;
    }
    restore();
    return m_status;
}

// Until the next pass the sound server gathers the blocks. The rest is taken where the loop
// waits, so signals and connections are still seen. A pass takes everything that came before
// it ends: a sound server that copies samples over its socket hands them over a socketful at
// a time.
int LiveCaptureServer::restingPoll(pollfd *descriptors, unsigned long count, int timeout, void *data)
{
    auto *server = static_cast<LiveCaptureServer *>(data);
    const bool rested = server->resting();
    if (rested) {
        // A signal ends the rest early.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &server->m_restUntil, nullptr);
        server->m_restUntil = timespec{};
    }
    const int ready = ::poll(descriptors, nfds_t(count), 0);
    if (rested && ready > 0)
        server->m_waitingBytes = waitingBytes(descriptors, count);
    if (ready != 0 || timeout == 0)
        return ready;
    if (server->m_readBlocks) {
        server->m_passEnded = true;
        return 0;
    }
    return ::poll(descriptors, nfds_t(count), timeout);
}

double LiveCaptureServer::soundBytesPerSecond() const
{
    double sum = 0;
    for (const Segment *segment : qAsConst(m_segments))
        sum += double(pa_bytes_per_second(&segment->recorded));
    return sum;
}

bool LiveCaptureServer::resting() const
{
    return m_restUntil.tv_sec != 0 || m_restUntil.tv_nsec != 0;
}

void LiveCaptureServer::quit(int status)
{
    if (!m_done)
        m_status = status;
    m_done = true;
}

void LiveCaptureServer::contextStateChanged()
{
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        return;
    std::fprintf(stderr, "aurivox-server: lost the sound server: %s\n", pa_strerror(pa_context_errno(m_context)));
    m_serverLost = true;
    quit(1);
}

void LiveCaptureServer::restore()
{
    const QList<uint32_t> inputs = m_segments.keys();
    for (uint32_t input : inputs)
        closeSegment(input, true);
    closeConnection();
    if (m_listenEvent) {
        m_api->io_free(m_listenEvent);
        m_listenEvent = nullptr;
    }
    if (m_serverLost)
        return;
    // The default first: streams that follow it then move straight to the user's output.
    if (m_sink != PA_INVALID_INDEX && !m_output.isEmpty() && defaultSinkName() == kDevice)
        setDefaultSink(m_output);
    unloadModule(m_loopbackModule);
    unloadModule(m_sinkModule);
    m_loopbackModule = m_sinkModule = m_sink = PA_INVALID_INDEX;
    tellGuard("done");
}

void LiveCaptureServer::startGuard()
{
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return;
    // Everything the guard is told goes as arguments of its own program: no shell sees them.
    const QByteArray sink = QByteArray::number(m_sink);
    const QByteArray sinkModule = QByteArray::number(m_sinkModule);
    const QByteArray loopbackModule = QByteArray::number(m_loopbackModule);
    const char *arguments[] = {"aurivox-server", "--guard", sink.constData(), sinkModule.constData(),
                               loopbackModule.constData(), m_output.constData(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The sound server's client library works only in a process it started in.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(channel[1], 3);
        // What stops the server from a terminal stops the server; the guard waits for its end.
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            ::signal(number, SIG_IGN);
        ::execv("/proc/self/exe", const_cast<char *const *>(arguments));
        ::_exit(127);
    }
    ::close(channel[1]);
    if (pid < 0)
        ::close(channel[0]);
    else
        m_guard = channel[0];
}

void LiveCaptureServer::tellGuard(const QByteArray &line)
{
    if (m_guard < 0)
        return;
    const QByteArray message = line + '\n';
    if (::send(m_guard, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size() || line == "done") {
        ::close(m_guard);
        m_guard = -1;
    }
}

int LiveCaptureServer::guard(int argc, char *argv[])
{
    // Not the device's server: the process list must not count it as one.
    ::prctl(PR_SET_NAME, "aurivox-guard", 0, 0, 0);
    if (argc != 6)
        return 2;
    QByteArray said;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::recv(3, buffer, sizeof buffer, 0);
        if (got > 0)
            said.append(buffer, int(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    const QList<QByteArray> lines = said.split('\n');
    if (lines.contains("done"))
        return 0;
    LiveCaptureServer cleaner(false);
    cleaner.m_sink = uint32_t(QByteArray(argv[2]).toUInt());
    cleaner.m_sinkModule = uint32_t(QByteArray(argv[3]).toUInt());
    cleaner.m_loopbackModule = uint32_t(QByteArray(argv[4]).toUInt());
    cleaner.m_output = argv[5];
    for (const QByteArray &line : lines) {
        if (line.startsWith("output "))
            cleaner.m_output = line.mid(7);
    }
    cleaner.m_loop = pa_mainloop_new();
    cleaner.m_api = pa_mainloop_get_api(cleaner.m_loop);
    cleaner.m_context = pa_context_new(cleaner.m_api, "Aurivox capture server");
    if (!cleaner.m_context || pa_context_connect(cleaner.m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || !cleaner.awaitReady())
        return 1;
    cleaner.restore();
    return 0;
}

void LiveCaptureServer::serverChanged(const pa_server_info *info)
{
    // The user chose another output meanwhile: that is where the device's sound goes on to now,
    // and the default to put back at the end.
    const QByteArray chosen = info->default_sink_name ? info->default_sink_name : "";
    if (chosen.isEmpty() || chosen == kDevice || chosen == m_output || chosen.contains('\n'))
        return;
    m_output = chosen;
    tellGuard("output " + m_output);
    auto found = [](pa_context *, const pa_sink_input_info *input, int eol, void *data) {
        if (eol == 0 && input)
            static_cast<LiveCaptureServer *>(data)->followOutput(input);
    };
    if (pa_operation *operation = pa_context_get_sink_input_info_list(m_context, found, this))
        pa_operation_unref(operation);
}

void LiveCaptureServer::followOutput(const pa_sink_input_info *input)
{
    if (m_loopbackModule == PA_INVALID_INDEX || input->owner_module != m_loopbackModule)
        return;
    if (pa_operation *operation = pa_context_move_sink_input_by_name(m_context, input->index, m_output.constData(),
                                                                      nullptr, nullptr))
        pa_operation_unref(operation);
}

void LiveCaptureServer::sinkRemoved(uint32_t sink)
{
    if (sink != m_sink)
        return;
    std::fprintf(stderr, "aurivox-server: the device \"Aurivox\" was removed from the sound server\n");
    m_sinkModule = PA_INVALID_INDEX;
    quit(1);
}

void LiveCaptureServer::streamRemoved(uint32_t input)
{
    if (m_segments.contains(input))
        closeSegment(input, true);
}

void LiveCaptureServer::streamInfo(const pa_sink_input_info *info)
{
    if (!m_writer)
        return;
    Segment *segment = m_segments.value(info->index);
    if (info->sink != m_sink) {
        if (segment)
            closeSegment(info->index, true);
        return;
    }
    if (segment && (!pa_sample_spec_equal(&segment->played, &info->sample_spec)
                    || !pa_channel_map_equal(&segment->playedMap, &info->channel_map))) {
        closeSegment(info->index, true);
        segment = nullptr;
    }
    if (!segment) {
        openSegment(info);
        return;
    }
    if (segment->corked != bool(info->corked)) {
        segment->corked = info->corked;
        if (!segment->announced)
            return;
        // What was played before the pause reaches the recorder before the pause does.
        readSegment(segment);
        segment->heldSilence = 0;
        segment->starting = true;
        if (m_writer && !(passOn(segment) && m_writer->playState(segment->id, !segment->corked) && m_writer->flush()))
            closeConnection();
    }
}

void LiveCaptureServer::openSegment(const pa_sink_input_info *info)
{
    pa_sample_spec spec = info->sample_spec;
    spec.format = recordedFormat(spec.format);
    pa_channel_map map;
    const qint32 layout = layoutOf(info->channel_map, map);
    if (!pa_sample_spec_valid(&spec) || !pa_channel_map_valid(&map) || map.channels != spec.channels)
        return;

    auto *segment = new Segment;
    segment->server = this;
    segment->input = info->index;
    segment->id = m_nextSegmentId++;
    segment->played = info->sample_spec;
    segment->playedMap = info->channel_map;
    segment->corked = info->corked;
    segment->frameBytes = pa_frame_size(&spec);
    segment->recorded = spec;
    segment->format = formatCode(spec.format);
    segment->layout = layout;
    segment->gathered.reserve(int(std::min(size_t(kLargestSoundBlock), 2 * pa_usec_to_bytes(kBlockUsec, &spec))));
    ApplicationIdentifier::StreamOrigin origin;
    origin.applicationId = property(info->proplist, PA_PROP_APPLICATION_ID);
    origin.sandboxApplicationId = property(info->proplist, "pipewire.access.portal.app_id");
    origin.processBinary = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    origin.processId = processNumber(info->proplist);
    segment->identifier = ApplicationIdentifier::ofStream(origin);
    segment->process = qint32(origin.processId);
    segment->stream = pa_stream_new(m_context, "Aurivox capture", &spec, &map);
    if (!segment->stream) {
        delete segment;
        return;
    }
    pa_stream_set_monitor_stream(segment->stream, info->index);
    pa_stream_set_read_callback(segment->stream, onSegmentData, segment);
    pa_stream_set_state_callback(segment->stream, onSegmentState, segment);
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(pa_usec_to_bytes(kBlockUsec, &spec));
    attributes.tlength = attributes.prebuf = attributes.minreq = uint32_t(-1);
    if (pa_stream_connect_record(segment->stream, kDeviceMonitor, &attributes,
                                 pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY)) < 0) {
        pa_stream_set_state_callback(segment->stream, nullptr, nullptr);
        pa_stream_unref(segment->stream);
        delete segment;
        return;
    }
    m_segments.insert(info->index, segment);
}

void LiveCaptureServer::announceSegment(Segment *segment)
{
    if (segment->announced || !m_writer)
        return;
    // Announced once it records, so no sound of the segment comes before its announcement.
    segment->announced = true;
    bool sent = m_writer->newSegment(segment->id, segment->identifier, segment->process, segment->format,
                                     qint32(segment->recorded.rate), qint32(segment->recorded.channels),
                                     segment->layout);
    if (segment->corked)
        sent = sent && m_writer->playState(segment->id, false);
    if (!(sent && m_writer->flush()))
        closeConnection();
}

void LiveCaptureServer::readSegment(Segment *segment)
{
    pa_stream *stream = segment->stream;
    if (!stream)
        return;
    bool sent = true;
    // A stream that is not recording (yet, or any more) refuses the peek.
    for (;;) {
        const void *data = nullptr;
        size_t size = 0;
        if (pa_stream_peek(stream, &data, &size) < 0 || size == 0)
            break;
        m_readBlocks = true;
        // A hole is sound the server lost, not silence that was played: nothing to pass on.
        if (data && m_writer && sent && segment->announced)
            sent = gatherSound(segment, static_cast<const char *>(data), size);
        pa_stream_drop(stream);
    }
    if (m_writer && !sent)
        closeConnection();
}

void LiveCaptureServer::passOnGathered()
{
    if (!m_writer)
        return;
    bool sent = true;
    for (Segment *segment : qAsConst(m_segments))
        sent = sent && passOn(segment);
    // Closing takes the segments: not while going through them.
    if (!sent)
        closeConnection();
}

bool LiveCaptureServer::passOn(Segment *segment)
{
    const size_t size = size_t(segment->gathered.size());
    if (size == 0)
        return true;
    const char *data = segment->gathered.constData();
    const size_t largest = kLargestSoundBlock - kLargestSoundBlock % segment->frameBytes;
    for (size_t at = 0; at < size;) {
        const size_t block = std::min(size - at, largest);
        if (!m_writer->frameData(segment->id, segment->frames, data + at, int(block)))
            return false;
        segment->frames += qint64(block / segment->frameBytes);
        at += block;
    }
    segment->gathered.resize(0);
    return true;
}

// Adds sound to the segment's pass; a pass that reaches the largest message leaves at once.
bool LiveCaptureServer::gather(Segment *segment, const char *data, size_t size)
{
    const size_t largest = kLargestSoundBlock - kLargestSoundBlock % segment->frameBytes;
    while (size > 0) {
        const size_t room = largest - std::min(largest, size_t(segment->gathered.size()));
        const size_t part = std::min(size, room);
        if (data)
            segment->gathered.append(data, int(part));
        else
            segment->gathered.append(int(part), '\0');
        if (data)
            data += part;
        size -= part;
        if (size_t(segment->gathered.size()) >= largest && !passOn(segment))
            return false;
    }
    return true;
}

// A stream plays silence of the sound server's before its first sound (when it starts or
// resumes) and after its last (until it is drained or paused). The first is left out; the
// second is held back and passed on only when more sound follows it.
bool LiveCaptureServer::gatherSound(Segment *segment, const char *data, size_t size)
{
    if (segment->starting) {
        const size_t silence = silenceLength(data, size, segment->frameBytes);
        data += silence;
        size -= silence;
        if (size == 0)
            return true;
        segment->starting = false;
    }
    const size_t sound = soundLength(data, size, segment->frameBytes);
    if (sound == 0) {
        segment->heldSilence += size;
        return true;
    }
    const size_t held = segment->heldSilence;
    segment->heldSilence = size - sound;
    return gather(segment, nullptr, held) && gather(segment, data, sound);
}

void LiveCaptureServer::closeSegment(uint32_t input, bool tellPeer)
{
    Segment *segment = m_segments.take(input);
    if (!segment)
        return;
    if (tellPeer && m_writer && segment->announced) {
        readSegment(segment);
        if (m_writer && !(passOn(segment) && m_writer->endSegment(segment->id) && m_writer->flush()))
            closeConnection();
    }
    pa_stream_set_read_callback(segment->stream, nullptr, nullptr);
    pa_stream_set_state_callback(segment->stream, nullptr, nullptr);
    pa_stream_disconnect(segment->stream);
    pa_stream_unref(segment->stream);
    delete segment;
}

void LiveCaptureServer::acceptConnection()
{
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    // What plays on this desktop belongs to its user alone; another user's connection neither
    // hears it nor displaces the recorder.
    if (!platform::SocketOwner::peerIsOwnUser(connection)) {
        std::fprintf(stderr, "aurivox-server: refused a connection of another user\n");
        ::close(connection);
        return;
    }
    // One recorder at a time, and the newest: an earlier one that did not say goodbye is gone
    // (killed, or its connection held open by a program that inherited it).
    if (m_writer)
        dropConnection();
    const timeval timeout{kSendTimeoutSeconds, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    m_connection = connection;
    m_writer = std::make_unique<CaptureMessageWriter>(connection);
    m_connectionEvent = m_api->io_new(m_api, connection, PA_IO_EVENT_INPUT, onConnection, this);
    // What already plays into the device is recorded from now on.
    if (pa_operation *operation = pa_context_get_sink_input_info_list(m_context, onSinkInput, this))
        pa_operation_unref(operation);
}

void LiveCaptureServer::connectionReadable()
{
    char sink[4096];
    const ssize_t got = ::recv(m_connection, sink, sizeof sink, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
        closeConnection();
    }
}

void LiveCaptureServer::closeConnection()
{
    if (m_connection < 0)
        return;
    dropConnection();
    if (m_once)
        quit(0);
}

void LiveCaptureServer::dropConnection()
{
    if (m_connection < 0)
        return;
    // The segments belong to the connection: the next one starts its own.
    m_writer.reset();
    const QList<uint32_t> inputs = m_segments.keys();
    for (uint32_t input : inputs)
        closeSegment(input, false);
    m_api->io_free(m_connectionEvent);
    m_connectionEvent = nullptr;
    ::close(m_connection);
    m_connection = -1;
}
