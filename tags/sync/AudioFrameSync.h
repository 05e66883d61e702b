#pragma once

#include <cstdint>

class ITagStream;

// Checks that a stream really holds MPEG audio, ADTS or Monkey's Audio before a file
// is taken as such, and skips leading tags. -1 means not found or invalid.

// Length of a leading ID3v2 tag (the stream is left at its end), -1 without one or
// when the tag claims more bytes than the stream has.
int32_t SkipId3v2Header(ITagStream* stream);
int32_t SkipEa3Header(ITagStream* stream);

struct AudioFrameInfo
{
    int32_t version = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitrate = 0;
    int32_t samplesPerFrame = 0;
    int32_t frameLength = 0;
};

int32_t ParseMpegAudioHeader(const uint8_t* header, AudioFrameInfo* info);
int32_t ParseMp3FrameHeader(const uint8_t* header, AudioFrameInfo* info);
int32_t ParseAdtsHeader(const uint8_t* header, AudioFrameInfo* info);

int64_t FindMpegAudioStart(ITagStream* stream);
int64_t FindMp3AudioStart(ITagStream* stream);
int64_t FindAdtsAudioStart(ITagStream* stream);
int64_t FindApeAudioStart(ITagStream* stream);
int32_t CheckOmaHeader(ITagStream* stream);
