#pragma once

#include "tags/IAudioTagFile.h"

class ITagHandler;
class ITagStream;
class TagFileStream;

// One open audio file: its container format, one handler per tag format it can
// carry, and their entries as one combined list.
class AudioTagFile : public IAudioTagFile
{
public:
    AudioTagFile();
    ~AudioTagFile() override;

    int32_t Open(const wchar_t* path) override;
    int32_t Attach(ITagStream* stream) override;
    int32_t Close() override;
    int32_t Format() override { return m_format; }
    int32_t Write() override;
    int32_t Count() override;
    TagField Get(int32_t index) override;
    int32_t Replace(int32_t index, const TagField& field) override;
    int32_t ReplaceById(int32_t id, const TagField& field) override;
    int32_t Add(const TagField& field) override;
    int32_t Remove(int32_t index) override;
    int32_t ClearSlot(int32_t slot) override;
    int32_t RemoveById(int32_t id) override;
    int32_t Clear() override;
    TagField Describe(int32_t index) override;

    static ITagHandler* CreateTagHandlerForFormat(int32_t format, ITagStream* stream);
    // The tag format a file of that name holds, by its suffix; AudioTagFormatClosed for a
    // format that holds no tags (AIFF, AU, AC-3 …).
    static int32_t FormatOfPath(const wchar_t* path);

private:
    // The slot holding the combined index, and the index inside that handler.
    bool Locate(int32_t index, int32_t* slot, int32_t* local);
    int32_t WriteSlot(int32_t slot);
    int32_t OrderOf(int32_t position) const;

    TagFileStream* m_fileStream = nullptr;
    ITagStream* m_stream = nullptr;
    ITagHandler* m_handlers[TagSlotCount] = {};
    bool m_dirty[TagSlotCount] = {};
    int32_t m_format = AudioTagFormatClosed;
    int32_t m_formatHint = AudioTagFormatClosed;
};
