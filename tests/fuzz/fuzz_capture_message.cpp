// The capture client's message parser on arbitrary bytes, framed as the channel
// frames them: bodies end with the terminator and arrive scrambled.
#include "capture/channel/CMCaptureAudioFormat.h"
#include "capture/channel/CMCaptureFrameData.h"
#include "capture/channel/CMCaptureProcessInfo.h"
#include "capture/channel/MMIProcessNotification.h"
#include "capture/client/MMCaptureClientController.h"
#include "capture/client/MMCaptureClientDelegate.h"

#include <QByteArray>

#include <cstring>

namespace {

// Touches every byte the parser hands out, so a read past the body shows.
class Reader : public MMCaptureClientDelegate
{
public:
    void CCNewSegment(int64_t, const CMCaptureProcessInfo* process, const CMCaptureVideoFormat*,
                      const CMCaptureAudioFormat* format) override
    {
        sink += process->processId + int(std::strlen(process->bundleIdentifier)) + format->sampleRate;
    }
    void CCEndSegment(int64_t id) override { sink += int(id); }
    void CCRecvFrameData(int64_t, const CMCaptureFrameData* frame) override
    {
        for (int i = 0; i < frame->byteCount; ++i)
            sink += frame->samples[i];
    }
    void CCStateChanged(int64_t, bool playing) override { sink += playing; }
    void CCDisconnected() override {}

    volatile int sink = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Nothing listens on port 1: the controller's connection fails in the background.
    static Reader reader;
    static MMCaptureClientController controller(1, &reader);
    const QByteArray stream(reinterpret_cast<const char*>(data), int(size));
    const QByteArray terminator = MMIProcessNotification::EndTagData();
    int from = 0;
    while (from < stream.size()) {
        int end = stream.indexOf(terminator, from);
        end = end < 0 ? stream.size() : end;
        QByteArray body = stream.mid(from, end - from);
        MMIProcessNotification::scramble(body.data(), body.size());
        controller.ipcSocketDidRecvData(body.constData(), body.size());
        from = end + terminator.size();
    }
    return 0;
}
