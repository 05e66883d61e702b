#pragma once

#include "tags/TagHandlerBase.h"

#include <string>
#include <utility>
#include <vector>

// The item list inside moov/udta/meta/ilst of MP4 and M4A files, plus the QuickTime
// text boxes directly in udta. Writing replaces udta by a fresh one and keeps every
// chunk offset pointing at the same media bytes.
class Mp4TagHandler : public TagHandlerBase
{
public:
    Mp4TagHandler(ITagStream* stream, int32_t* result);
    int32_t Write() override;

private:
    int32_t LoadTag() override;
    void ForgetTag() override
    {
        m_moovOffset = m_moovSize = m_moovExtra = 0;
        m_udtaOffset = m_udtaSize = 0;
    }
    // `holes`: where udta's copy lacks a cover's bytes (offset, length), left in the file.
    void ReadUserData(const std::string& udta, const std::vector<std::pair<size_t, size_t>>& holes);
    void AddValue(const char* type, int32_t id, const uint8_t* value, size_t size);
    bool BuildUserData(std::string* udta);
    bool AdjustChunkOffsets(int64_t delta);
    bool WriteMovieSize(int64_t size);

    int64_t m_moovOffset = 0;
    int64_t m_moovSize = 0;
    int64_t m_moovExtra = 0;
    int64_t m_udtaOffset = 0;
    int64_t m_udtaSize = 0;
};
