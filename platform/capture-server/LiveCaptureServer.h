#pragma once

#include "platform/capture-server/CaptureMessageWriter.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <time.h>

#include <pulse/pulseaudio.h>

// The capture server of the device "Aurivox" over the desktop's sound server: "Aurivox" is a
// null sink, whose mix is looped back to the output that was the default before, so the user
// hears everything while recording. Each application stream playing into it is one segment on
// the capture channel: recorded alone in its own format, its pauses as play states, its end
// (or a change of its format) as the end of the segment. One connection at a time: the newest.
class LiveCaptureServer
{
public:
    // What the blocks carry is passed on at most this often, each segment's as one message: every
    // pass wakes this process and the recorder whatever it carries, and the recorder still sees the
    // sound within a fraction of a second. Pauses and ends arrive after the samples before them.
    static constexpr int DefaultPassMsec = 250;

    // Tests lengthen `passMsec`, so that a rate the sound server holds seconds of fills a message
    // or a socket in one pass.
    explicit LiveCaptureServer(bool once, int passMsec = DefaultPassMsec);
    ~LiveCaptureServer();

    // Connects to the sound server and makes (or adopts) the device and its loopback; false with
    // a reason when there is no sound server.
    bool start(QString *error);
    // Serves connections on `listener` until a signal, the loss of the sound server or, with
    // `once`, the end of the first connection; then puts the sound server back as it was.
    // The exit status.
    int serve(int listener);

    // The guard's program: `aurivox-server --guard <sink> <sink module> <loopback module>
    // <output>`, told on descriptor 3 of changes and of a clean end; when the server ends
    // without one, it puts the sound server back as the server would have. The exit status.
    static int guard(int argc, char *argv[]);

    // Called from the sound server's callbacks.
    struct Segment;
    void streamInfo(const pa_sink_input_info *info);
    void streamRemoved(uint32_t input);
    void serverChanged(const pa_server_info *info);
    void followOutput(const pa_sink_input_info *input);
    void sinkRemoved(uint32_t sink);
    void readSegment(Segment *segment);
    void announceSegment(Segment *segment);
    void acceptConnection();
    void connectionReadable();
    void contextStateChanged();
    void quit(int status);

private:
    bool await(pa_operation *operation);
    bool awaitReady();
    QByteArray defaultSinkName();
    uint32_t loadModule(const char *name, const QByteArray &arguments);
    void unloadModule(uint32_t index);
    void unloadStrayLoopbacks();
    void setDefaultSink(const QByteArray &name);
    void openSegment(const pa_sink_input_info *info);
    bool gatherSound(Segment *segment, const char *data, size_t size);
    // `data` null: that many zero bytes.
    bool gather(Segment *segment, const char *data, size_t size);
    // Sends what a segment gathered in this pass; false once the peer has gone.
    bool passOn(Segment *segment);
    // Sends what every segment gathered.
    void passOnGathered();
    void closeSegment(uint32_t input, bool tellPeer);
    // Ends the connection; with `once`, the server too.
    void closeConnection();
    // Ends the connection only: a newer one takes its place.
    void dropConnection();
    void restore();
    static int restingPoll(struct pollfd *descriptors, unsigned long count, int timeout, void *data);
    bool resting() const;
    // What the segments' streams bring in together.
    double soundBytesPerSecond() const;
    // A process of its own that puts the sound server back as restore() does when this one
    // ends without doing it itself (killed with SIGKILL, say).
    void startGuard();
    void tellGuard(const QByteArray &line);

    bool m_once;
    long m_passNsec; // the longest rest
    pa_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;
    pa_context *m_context = nullptr;
    bool m_done = false;
    int m_status = 0;
    bool m_serverLost = false;

    uint32_t m_sink = PA_INVALID_INDEX;          // the device's sink
    uint32_t m_sinkModule = PA_INVALID_INDEX;    // the module that made it
    uint32_t m_loopbackModule = PA_INVALID_INDEX;
    QByteArray m_output; // where the device's sound goes on to, and the default put back at the end

    int m_guard = -1; // our end of the guard's channel

    int m_listener = -1;
    pa_io_event *m_listenEvent = nullptr;
    int m_connection = -1;
    pa_io_event *m_connectionEvent = nullptr;
    std::unique_ptr<CaptureMessageWriter> m_writer;
    qint64 m_nextSegmentId = 1;
    QHash<uint32_t, Segment *> m_segments; // by sink input
    bool m_readBlocks = false; // in this pass
    bool m_passEnded = false;  // everything that came in this pass has been taken
    int m_waitingBytes = 0;      // what waited on a descriptor after the last rest
    long m_restNsec = 0;          // between passes
    timespec m_restUntil{};    // when the next pass of sound may come; zero: no rest
};
