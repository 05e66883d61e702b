#pragma once

#include <cstdint>

// The one record that crosses the tag library's interface. Text data is a
// zero-terminated string of 32-bit characters; binary data the bytes of an image file.
struct TagField
{
    int32_t slot = -1;  // TagHandlerSlot; -1 on input lets the file choose
    int32_t id = -1;    // TagFieldId
    int32_t kind = -1;  // 0 text, 1 binary
    int32_t size = 0;   // bytes; for text 4 x characters, terminator not counted
    const void* data = nullptr;
};

enum TagFieldId : int32_t {
    TagFieldTitle = 0,
    TagFieldArtist = 1,
    TagFieldAlbum = 2,
    TagFieldGenre = 3,
    TagFieldYear = 4,
    TagFieldTrack = 5,
    TagFieldComment = 6,
    TagFieldCopyright = 7,
    TagFieldLyrics = 8,
    TagFieldPicture = 9,
    TagFieldAlbumArtist = 10,
    TagFieldComposer = 11,
    TagFieldGrouping = 12,
    TagFieldDisc = 13,
};

enum TagHandlerSlot : int32_t {
    TagSlotId3v1 = 0,
    TagSlotId3v2 = 1,
    TagSlotWavInfo = 2,
    TagSlotAsf = 3,
    TagSlotMp4 = 4,
    TagSlotOggVorbis = 5,
    TagSlotApe = 6,
    TagSlotFlac = 7,
    TagSlotCount = 8,
};

enum AudioTagFormat : int32_t {
    AudioTagFormatClosed = -1,
    AudioTagFormatWav = 0,
    AudioTagFormatWma = 1,
    AudioTagFormatMp3 = 2,
    AudioTagFormatAac = 3,
    AudioTagFormatM4a = 4,
    AudioTagFormatOgg = 5,
    AudioTagFormatApe = 6,
    AudioTagFormatFlac = 7,
};
