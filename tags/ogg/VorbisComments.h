#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ITagStream;
class TagFieldSet;

// The key=value comment block shared by Ogg Vorbis and FLAC, and the FLAC picture
// block that carries covers in both.

enum VorbisCommentKind : int32_t {
    VorbisCommentsOfVorbis = 5,
    VorbisCommentsOfFlac = 7,
};

// Reads a block of `length` bytes at the stream's position into `fields`. 0 or -1.
int32_t ReadVorbisComments(TagFieldSet* fields, ITagStream* stream, int32_t slot, int32_t length);
// The same from memory; `vendor` (optional) receives the block's vendor string. With
// `held`, the string that holds the block, a picture is decoded only when asked for.
int32_t ParseVorbisComments(TagFieldSet* fields, const uint8_t* block, int32_t slot, int32_t length,
                            std::string* vendor = nullptr, const std::shared_ptr<const std::string>& held = nullptr);
// Builds the whole block: vendor (the kind's default when empty), count, comments.
// Pictures are written only for Vorbis (FLAC has its own picture block).
int32_t BuildVorbisComments(const TagFieldSet* fields, const std::string& vendor, int32_t kind, std::string* block);

const char* DefaultVorbisVendor(int32_t kind);
// A FLAC picture block body (front cover, no description) for an image file.
std::string BuildFlacPicture(const void* image, int32_t size);
// The picture bytes inside a FLAC picture block body; false when it is too short.
bool ParseFlacPicture(const uint8_t* block, size_t length, size_t* offset, size_t* size);
// The same from the first bytes of the body only: where the picture starts and the
// length the block declares for it; false when the head does not end inside them.
bool FlacPictureHead(const uint8_t* block, size_t length, size_t* offset, uint32_t* declared);
