#pragma once

#include "tags/TagField.h"

#include <functional>
#include <string>
#include <vector>

// The entries one tag handler holds; the set owns each entry's data. Every text is
// kept as zero-terminated 32-bit characters, converted on entry from what the tag
// format stores.
class TagFieldSet
{
public:
    // Source encodings of AddText.
    enum TextEncoding : int32_t {
        Undecided8Bit = 0, // UTF-8 when the bytes are valid UTF-8, else Legacy8Bit
        Legacy8Bit = 1,    // CP1252 when every high byte is 0xA9 or 0xAE, else GBK
        Utf8 = 2,
        Utf16LE = 3,
        Utf16BE = 4,
        Utf32 = 5,         // machine order
        Utf16In32BE = 6,   // 32-bit units whose first two bytes hold a big-endian unit
    };

    explicit TagFieldSet(int32_t capacity);
    virtual ~TagFieldSet();
    TagFieldSet(const TagFieldSet&) = delete;
    TagFieldSet& operator=(const TagFieldSet&) = delete;

    int32_t Count() const { return m_count; }
    TagField Get(int32_t index) const;
    int32_t Add(const TagField& field);
    int32_t Add(int32_t slot, int32_t id, int32_t kind, int32_t size, const void* data);
    int32_t Replace(int32_t index, const TagField& field);
    int32_t Remove(int32_t index);
    int32_t Clear();

    // `length` is the source's byte count; -1 means it ends at its zero unit.
    int32_t AddText(int32_t slot, int32_t id, int32_t encoding, const void* source, int32_t length = -1);
    int32_t AddBinary(int32_t slot, int32_t id, int32_t size, const void* data);
    // Fills `size` bytes at `dst`; false when they cannot be had.
    using Loader = std::function<bool(void* dst, int32_t size)>;
    // A binary entry of known size whose bytes stay where they are (a cover in the
    // file) until Get asks for them; an entry that then cannot be loaded reads as
    // empty (size 0, no data).
    int32_t AddDeferred(int32_t slot, int32_t id, int32_t size, Loader load);
    // The entry without loading a deferred one's bytes (data null, size its length).
    TagField Peek(int32_t index) const;
    // Loads every deferred entry and drops those that cannot be loaded: before a
    // write, which moves what they point at.
    void LoadDeferred();
    int32_t AddGenreNumber(int32_t slot, int32_t number);
    int32_t AddTrackNumber(int32_t slot, int32_t number);
    int32_t AddTrackNumber(int32_t slot, int32_t number, int32_t total);

    // Targets: 1 GBK, 2 UTF-8, 3 UTF-16LE, 4 UTF-16BE, 5 32-bit copy, 6 32-bit units
    // with a big-endian 16-bit value in front. Targets 3 to 6 end with a zero unit.
    static bool EncodeText(const uint32_t* text, int32_t target, std::string* out);
    static int32_t GenreIndexOf(const uint32_t* text);
    static const char* GenreName(int32_t index);
    static int32_t ParseNumber(const uint32_t* text);
    static const char* LocaleLanguageCode();
    static bool IsUtf8(const uint8_t* bytes, int32_t length);

    // Drops from the set every entry a writer cannot store: ids outside `keep`,
    // empty entries, later entries of an id already seen and, when `pictures` is
    // set, pictures whose first bytes are no PNG, MNG, JPEG, GIF or BMP signature.
    void PruneForWrite(bool (*keep)(int32_t id), bool pictures = true);

private:
    bool StoreData(TagField* entry, const TagField& field);

    bool Load(int32_t index) const;
    void Grow();

    TagField* m_entries;
    // One per entry: how to load a deferred entry's bytes, empty for the others.
    mutable std::vector<Loader> m_loaders;
    int32_t m_count = 0;
    int32_t m_capacity;
};

// Replaces numeric genre references such as (17) by their names.
std::vector<uint32_t> ExpandGenreReferences(const uint32_t* text); // zero-terminated
// Number of characters before the zero terminator.
int32_t TagTextLength(const uint32_t* text);
// The MIME type of a picture by its first bytes, or null when not recognised.
const char* TagPictureMime(const void* data, int32_t size);
