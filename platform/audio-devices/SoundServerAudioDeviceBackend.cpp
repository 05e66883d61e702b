/*
 * Answers device, default, mute, volume and client queries by asking a PulseAudio-compatible sound
 * server through a threaded main loop. Each public call takes m_mutex, then the loop lock, and
 * runs server operations through await(), which sleeps on the loop until a callback signals it.
 * Callbacks write into a Request's output and clear its ok flag on error. snapshot() gathers
 * sinks, sources and the default names, and find() picks one record from it. Nothing is cached
 * between calls: ids are rebuilt from the server's current indices each time, and a dropped
 * context is rebuilt by ensureConnected().
 */
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"

#include "platform/application-ids/ApplicationIdentifier.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace platform {

namespace soundserver {

// One sink or source as the server reported it: serverName is what the default is set by, index is
// what mute and volume are set by, and channels is how many values a new volume needs.
struct DeviceRecord {
    AudioDevice device;
    QByteArray serverName;
    quint32 index = 0;
    bool sink = true;
    int mute = 0;
    float volume = 0;
    int channels = 0;
};

struct Snapshot {
    QVector<DeviceRecord> devices; // sinks, then sources, each in the server's order
    QByteArray defaultSink;
    QByteArray defaultSource;
};

} // namespace soundserver

using soundserver::DeviceRecord;
using soundserver::Snapshot;

namespace {

// Ties a callback to the waiting call: the loop to signal, where the callback writes (a QVector or
// a QPair, known only to the caller), and ok, which starts true and is cleared by a failing
// callback.
struct Request {
    pa_threaded_mainloop* loop;
    void* out;
    bool ok = true;
};

void signalLoop(pa_threaded_mainloop* loop)
{
    pa_threaded_mainloop_signal(loop, 0);
}

// The state callback only wakes the loop, so ensureConnected() rechecks the context's state after
// each change.
void contextStateChanged(pa_context*, void* loop)
{
    signalLoop(static_cast<pa_threaded_mainloop*>(loop));
}

void successDone(pa_context*, int success, void* data)
{
    auto* request = static_cast<Request*>(data);
    request->ok = success != 0;
    signalLoop(request->loop);
}

QByteArray text(const char* value)
{
    return value ? QByteArray(value) : QByteArray();
}

// Averages the channels as a fraction of the normal volume, clamped to 0..1: an average of
// PA_VOLUME_NORM/2 gives 0.5, and a volume boosted above normal reads as 1.0.
float scalarOf(const pa_cvolume& volume)
{
    return std::clamp(float(pa_cvolume_avg(&volume)) / float(PA_VOLUME_NORM), 0.0f, 1.0f);
}

// List callback shared by sinks and sources, called once per device with eol 0 and once more at
// the end. eol 1 ends the list, a negative eol marks an error, and both signal the waiter. Ids are
// index + 1, so none is 0: a sink of index 3 gets id 4, and a source of index 3 gets SourceIdBase
// + 4.
template <typename Info>
void addDevice(pa_context*, const Info* info, int eol, void* data, bool sink, bool hardware)
{
    auto* request = static_cast<Request*>(data);
    if (eol < 0)
        request->ok = false;
    if (eol != 0) {
        signalLoop(request->loop);
        return;
    }
    auto& devices = *static_cast<QVector<DeviceRecord>*>(request->out);
    DeviceRecord record;
    record.serverName = text(info->name);
    record.device.uid = record.serverName;
    record.device.name = info->description && *info->description ? text(info->description) : record.serverName;
    record.device.id = sink ? info->index + 1 : SoundServerAudioDeviceBackend::SourceIdBase + info->index + 1;
    (sink ? record.device.outputStreams : record.device.inputStreams) = 1;
    record.device.builtIn = hardware;
    record.index = info->index;
    record.sink = sink;
    record.mute = info->mute ? 1 : 0;
    record.volume = scalarOf(info->volume);
    record.channels = info->volume.channels;
    devices.append(record);
}

void sinkListed(pa_context* context, const pa_sink_info* info, int eol, void* data)
{
    addDevice(context, info, eol, data, true, info && (info->flags & PA_SINK_HARDWARE));
}

void sourceListed(pa_context* context, const pa_source_info* info, int eol, void* data)
{
    addDevice(context, info, eol, data, false, info && (info->flags & PA_SOURCE_HARDWARE));
}

// Single-shot callback: a null info marks failure; otherwise the default sink and source names go
// into the QPair as first and second.
void serverListed(pa_context*, const pa_server_info* info, void* data)
{
    auto* request = static_cast<Request*>(data);
    auto* defaults = static_cast<QPair<QByteArray, QByteArray>*>(request->out);
    if (info) {
        defaults->first = text(info->default_sink_name);
        defaults->second = text(info->default_source_name);
    } else {
        request->ok = false;
    }
    signalLoop(request->loop);
}

QByteArray property(const pa_proplist* list, const char* key)
{
    const char* value = pa_proplist_gets(list, key);
    return value ? QByteArray(value) : QByteArray();
}

// A process the client claims as its own, taken only when its running program is the one the
// client names: a client cannot point us at a process of another program.
qint64 vouchedProcess(const pa_proplist* list)
{
    bool ok = false;
    // A pid that the PipeWire server recorded itself is taken without the program check.
    const qint64 seen = property(list, "pipewire.sec.pid").toLongLong(&ok);
    if (ok && seen > 0)
        return seen;
    const qint64 claimed = property(list, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
    const QByteArray binary = property(list, PA_PROP_APPLICATION_PROCESS_BINARY);
    // Ids 0 and 1 are refused, and so is a client that names no binary.
    if (!ok || claimed <= 1 || binary.isEmpty())
        return 0;
    // For example, claimed 1234 with binary "player" passes when /proc/1234/exe links to
    // /usr/bin/player. A gone or unreadable process gives an empty target, and an empty file name
    // never equals a nonempty binary.
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(claimed)).symLinkTarget();
    return QFileInfo(program).fileName().toUtf8() == binary ? claimed : 0;
}

void clientListed(pa_context*, const pa_client_info* info, int eol, void* data)
{
    auto* request = static_cast<Request*>(data);
    if (eol < 0)
        request->ok = false;
    if (eol != 0) {
        signalLoop(request->loop);
        return;
    }
    ApplicationIdentifier::StreamOrigin origin;
    origin.applicationId = property(info->proplist, PA_PROP_APPLICATION_ID);
    origin.sandboxApplicationId = property(info->proplist, "pipewire.access.portal.app_id");
    origin.processBinary = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    origin.processId = vouchedProcess(info->proplist);
    // Clients without a vouched pid, and this process's own connection, are left out of the list.
    if (origin.processId <= 0 || origin.processId == ::getpid())
        return;
    AudioClient client;
    client.pid = origin.processId;
    client.identifier = ApplicationIdentifier::ofStream(origin);
    static_cast<QVector<AudioClient>*>(request->out)->append(client);
}

} // namespace

SoundServerAudioDeviceBackend::SoundServerAudioDeviceBackend()
    : m_loop(pa_threaded_mainloop_new())
{
}

// The context is torn down under the loop lock, since the loop thread may be running callbacks.
// The lock is released before the loop thread is stopped.
SoundServerAudioDeviceBackend::~SoundServerAudioDeviceBackend()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    disconnectContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

// The loop thread is started before connecting, because ensureConnected() waits on its state
// callbacks. The locks are taken in the order every other call uses: m_mutex, then the loop lock.
// If the server never reaches the ready state, the backend is destroyed here and nullptr is
// returned.
std::unique_ptr<SoundServerAudioDeviceBackend> SoundServerAudioDeviceBackend::connect()
{
    std::unique_ptr<SoundServerAudioDeviceBackend> backend(new SoundServerAudioDeviceBackend);
    if (!backend->m_loop || pa_threaded_mainloop_start(backend->m_loop) < 0)
        return nullptr;
    QMutexLocker lock(&backend->m_mutex);
    pa_threaded_mainloop_lock(backend->m_loop);
    const bool connected = backend->ensureConnected();
    pa_threaded_mainloop_unlock(backend->m_loop);
    lock.unlock();
    return connected ? std::move(backend) : nullptr;
}

void SoundServerAudioDeviceBackend::disconnectContext() const
{
    if (!m_context)
        return;
    // The callback is cleared first, so disconnecting does not signal about a context that is
    // about to be released.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

// Must run with the loop lock held. A ready context is reused; any other is dropped and a new one
// is made. It names no server, so the library picks one, and NOAUTOSPAWN means none is started.
// The loop then sleeps until the state is ready (true) or leaves the good states (false, and the
// context is dropped).
bool SoundServerAudioDeviceBackend::ensureConnected() const
{
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    disconnectContext();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Orvantix Sonavex");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), nullptr, properties);
    pa_proplist_free(properties);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, contextStateChanged, m_loop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnectContext();
        return false;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            disconnectContext();
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
}

// Must run with the loop lock held; pa_threaded_mainloop_wait releases it while sleeping, so
// callbacks can run. A null operation counts as failure. An operation still unfinished when the
// context fails is cancelled, so its callback does not later write into the caller's stack
// Request.
bool SoundServerAudioDeviceBackend::await(pa_operation* operation) const
{
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING
           && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        pa_threaded_mainloop_wait(m_loop);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    if (!done)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

// The three requests run one after another and stop at the first failure, which leaves out
// untouched. Sinks come before sources in the result.
bool SoundServerAudioDeviceBackend::snapshot(Snapshot& out) const
{
    if (!ensureConnected())
        return false;
    QVector<DeviceRecord> sinks;
    QVector<DeviceRecord> sources;
    QPair<QByteArray, QByteArray> defaults;
    Request sinkRequest{m_loop, &sinks};
    Request sourceRequest{m_loop, &sources};
    Request serverRequest{m_loop, &defaults};
    if (!await(pa_context_get_sink_info_list(m_context, sinkListed, &sinkRequest)) || !sinkRequest.ok
        || !await(pa_context_get_source_info_list(m_context, sourceListed, &sourceRequest)) || !sourceRequest.ok
        || !await(pa_context_get_server_info(m_context, serverListed, &serverRequest)) || !serverRequest.ok)
        return false;
    out.devices = sinks + sources;
    out.defaultSink = defaults.first;
    out.defaultSource = defaults.second;
    return true;
}

// out is emptied first, so a failed snapshot returns false with an empty list.
bool SoundServerAudioDeviceBackend::devices(QVector<AudioDevice>& out) const
{
    out.clear();
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    Snapshot now;
    const bool ok = snapshot(now);
    pa_threaded_mainloop_unlock(m_loop);
    for (const DeviceRecord& record : qAsConst(now.devices))
        out.append(record.device);
    return ok;
}

// Returns 0 when the server cannot be asked, or when its default name matches no device of the
// requested kind.
quint32 SoundServerAudioDeviceBackend::defaultDevice(AudioDirection direction) const
{
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    Snapshot now;
    const bool ok = snapshot(now);
    pa_threaded_mainloop_unlock(m_loop);
    if (!ok)
        return 0;
    const bool sink = direction == AudioDirection::Output;
    const QByteArray& wanted = sink ? now.defaultSink : now.defaultSource;
    for (const DeviceRecord& record : qAsConst(now.devices)) {
        if (record.sink == sink && record.serverName == wanted)
            return record.device.id;
    }
    return 0;
}

// Takes no locks, because its callers already hold m_mutex and the loop lock; m_mutex is not
// recursive, so calling lookUp() there would block. A match needs both the id and the kind: a
// source id requested as an output finds nothing.
bool SoundServerAudioDeviceBackend::find(quint32 deviceId, AudioDirection direction, DeviceRecord& out) const
{
    Snapshot now;
    if (!snapshot(now))
        return false;
    for (const DeviceRecord& record : qAsConst(now.devices)) {
        if (record.device.id == deviceId && record.sink == (direction == AudioDirection::Output)) {
            out = record;
            return true;
        }
    }
    return false;
}

// Looks the id up in a fresh snapshot, then asks the server to make that record's name the
// default. Returns true only when the server reports success.
bool SoundServerAudioDeviceBackend::setDefaultDevice(AudioDirection direction, quint32 deviceId)
{
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    DeviceRecord record;
    bool done = find(deviceId, direction, record);
    if (done) {
        Request request{m_loop, nullptr};
        const QByteArray& name = record.serverName;
        pa_operation* operation = record.sink ? pa_context_set_default_sink(m_context, name.constData(), successDone, &request)
                                              : pa_context_set_default_source(m_context, name.constData(), successDone, &request);
        done = await(operation) && request.ok;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return done;
}

bool SoundServerAudioDeviceBackend::lookUp(quint32 deviceId, AudioDirection direction, DeviceRecord& out) const
{
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    const bool found = find(deviceId, direction, out);
    pa_threaded_mainloop_unlock(m_loop);
    return found;
}

bool SoundServerAudioDeviceBackend::mute(quint32 deviceId, AudioDirection direction, int& value) const
{
    DeviceRecord record;
    const bool found = lookUp(deviceId, direction, record);
    if (found)
        value = record.mute;
    return found;
}

// Any nonzero value mutes. The device is addressed by its server index, taken from a fresh
// snapshot.
bool SoundServerAudioDeviceBackend::setMute(quint32 deviceId, AudioDirection direction, int value)
{
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    DeviceRecord record;
    bool done = find(deviceId, direction, record);
    if (done) {
        Request request{m_loop, nullptr};
        const int on = value ? 1 : 0;
        pa_operation* operation = record.sink
            ? pa_context_set_sink_mute_by_index(m_context, record.index, on, successDone, &request)
            : pa_context_set_source_mute_by_index(m_context, record.index, on, successDone, &request);
        done = await(operation) && request.ok;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return done;
}

bool SoundServerAudioDeviceBackend::volume(quint32 deviceId, AudioDirection direction, float& scalar) const
{
    DeviceRecord record;
    const bool found = lookUp(deviceId, direction, record);
    if (found)
        scalar = record.volume;
    return found;
}

bool SoundServerAudioDeviceBackend::setVolume(quint32 deviceId, AudioDirection direction, float scalar)
{
    // Anything outside 0..1, NaN included, is refused before any lock is taken.
    if (!(scalar >= 0.0f && scalar <= 1.0f))
        return false;
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    DeviceRecord record;
    // A record with no channels has no volume to set, so the call fails.
    bool done = find(deviceId, direction, record) && record.channels > 0;
    if (done) {
        pa_cvolume volume;
        // Every channel gets the same level, scaled to the server's range: 0.5 becomes lround(0.5
        // × 65536) = 32768.
        pa_cvolume_set(&volume, unsigned(record.channels), pa_volume_t(std::lround(scalar * PA_VOLUME_NORM)));
        Request request{m_loop, nullptr};
        pa_operation* operation = record.sink
            ? pa_context_set_sink_volume_by_index(m_context, record.index, &volume, successDone, &request)
            : pa_context_set_source_volume_by_index(m_context, record.index, &volume, successDone, &request);
        done = await(operation) && request.ok;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return done;
}

// clientListed appends clients straight into out, so after a failure out may still hold the
// clients listed before the error.
bool SoundServerAudioDeviceBackend::audioClients(QVector<AudioClient>& out) const
{
    out.clear();
    QMutexLocker lock(&m_mutex);
    pa_threaded_mainloop_lock(m_loop);
    Request request{m_loop, &out};
    const bool done = ensureConnected() && await(pa_context_get_client_info_list(m_context, clientListed, &request))
        && request.ok;
    pa_threaded_mainloop_unlock(m_loop);
    return done;
}

} // namespace platform
