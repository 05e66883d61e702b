#pragma once

#include "tags/TagField.h"

class ITagStream;

// One audio file's tags as one indexed list of entries. Results: 0 success, -1 failure.
// Changes live in memory until Write.
class IAudioTagFile
{
public:
    virtual int32_t Open(const wchar_t* path) = 0;
    virtual int32_t Attach(ITagStream* stream) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Format() = 0;
    virtual int32_t Write() = 0;
    virtual int32_t Count() = 0;
    virtual TagField Get(int32_t index) = 0;
    virtual int32_t Replace(int32_t index, const TagField& field) = 0;
    virtual int32_t ReplaceById(int32_t id, const TagField& field) = 0;
    virtual int32_t Add(const TagField& field) = 0;
    virtual int32_t Remove(int32_t index) = 0;
    virtual int32_t ClearSlot(int32_t slot) = 0;
    virtual int32_t RemoveById(int32_t id) = 0;
    virtual int32_t Clear() = 0;
    virtual ~IAudioTagFile() = default;
    // The entry as Get gives it, except that a cover is not read from the file: its
    // data is null and its size the cover's length. For readers that want the texts.
    virtual TagField Describe(int32_t index) = 0;
};

IAudioTagFile* CreateAudioTagFile();
void ReleaseAudioTagFile(IAudioTagFile* file);
