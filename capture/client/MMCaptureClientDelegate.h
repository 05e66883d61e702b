#pragma once

#include <cstdint>

struct CMCaptureProcessInfo;
struct CMCaptureVideoFormat;
struct CMCaptureAudioFormat;
struct CMCaptureFrameData;

// What the capture client reports, on the capture channel's socket queue, one message at a time.
// The records point into the received message: valid only during the call.
class MMCaptureClientDelegate
{
public:
    virtual ~MMCaptureClientDelegate();
    virtual void CCNewSegment(int64_t segmentId, const CMCaptureProcessInfo *process,
                              const CMCaptureVideoFormat *video, const CMCaptureAudioFormat *audio) = 0;
    virtual void CCEndSegment(int64_t segmentId) = 0;
    virtual void CCRecvFrameData(int64_t segmentId, const CMCaptureFrameData *frame) = 0;
    virtual void CCStateChanged(int64_t segmentId, bool playing) = 0;
    virtual void CCDisconnected() = 0;
};
