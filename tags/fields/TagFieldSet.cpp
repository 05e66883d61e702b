/*
 * Keeps an ordered, growable list of tag fields, each owning a zero-padded buffer of 32-bit
 * characters or raw bytes. Text is turned into zero-terminated UTF-32 on entry: AddText decodes
 * 8-bit, UTF-16, UTF-32 and a four-byte-per-unit form and passes the result to Add and StoreData,
 * which copy it. EncodeText turns it back into a target encoding. Fields can also be added with a
 * loader whose bytes arrive on the first Get or in LoadDeferred, which PruneForWrite runs before
 * dropping duplicates and unwritable fields. The 148-name genre table serves number lookups, name
 * matching and the expansion of parenthesised genre references.
 */
#include "tags/fields/TagFieldSet.h"

#include "tags/fields/LanguageTable.h"
#include "tags/fields/TagTextConverter.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The index is the genre number. GenreName, GenreIndexOf and ExpandGenreReferences all index it,
// and 148 bounds every lookup.
const char* const kGenres[148] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alternative Rock", "Bass", "Soul",
    "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
    "Native US", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhytmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "Acapella",
    "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary C", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "SynthPop",
};

// Example: 8 bytes plus the 7 bytes of padding callers add gives 15, rounded up to 4 words or 16
// bytes. Bytes 8 to 15 are then zero, so word 2 ends the text.
uint32_t* allocText(size_t bytes)
{
    // Zero-filled and aligned for 32-bit characters.
    return new uint32_t[(bytes + 3) / 4]();
}

// A picture counts as recognised when TagPictureMime finds a known signature in its first bytes.
bool isRecognisedPicture(const TagField& f)
{
    return TagPictureMime(f.data, f.size) != nullptr;
}

} // namespace

// Counts 32-bit units before the zero; null counts as 0.
int32_t TagTextLength(const uint32_t* text)
{
    int32_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// At least 4 bytes are needed, and the checks look only at the first four.
const char* TagPictureMime(const void* data, int32_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4)
        return nullptr;
    if ((p[0] == 0x89 && !std::memcmp(p + 1, "PNG", 3)) || (p[0] == 0x8A && !std::memcmp(p + 1, "MNG", 3)))
        return "image/png";
    if (p[0] == 0xFF && p[1] == 0xD8)
        return "image/jpeg";
    if (!std::memcmp(p, "GIF", 3))
        return "image/gif";
    if (p[0] == 'B' && p[1] == 'M')
        return "image/bmp";
    return nullptr;
}

// Capacity is at least 1, so doubling in Grow always makes room.
TagFieldSet::TagFieldSet(int32_t capacity)
    : m_entries(new TagField[capacity > 0 ? capacity : 1]), m_capacity(capacity > 0 ? capacity : 1)
{
}

TagFieldSet::~TagFieldSet()
{
    Clear();
    delete[] m_entries;
}

// Runs a deferred entry's loader on first access. An entry whose loader failed comes back with
// size 0 and no data.
TagField TagFieldSet::Get(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return TagField();
    if (m_loaders[size_t(index)])
        Load(index);
    return m_entries[index];
}

// Returns the entry as stored without running its loader, so a deferred entry has its size but no
// data.
TagField TagFieldSet::Peek(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return TagField();
    return m_entries[index];
}

// The loader is moved out and its slot cleared before it runs, so it runs at most once even if it
// fails. The buffer is zero-filled and 7 bytes larger than size, which leaves a 32-bit zero after
// the data.
bool TagFieldSet::Load(int32_t index) const
{
    Loader load = std::move(m_loaders[size_t(index)]);
    m_loaders[size_t(index)] = nullptr;
    TagField& entry = m_entries[index];
    uint32_t* data = allocText(size_t(entry.size) + 7);
    if (!load(data, entry.size)) {
        delete[] data;
        entry.size = 0;
        return false;
    }
    entry.data = data;
    return true;
}

// The entry is binary (kind 1) with null data until loaded. Its loader goes to the same index in
// m_loaders, which holds one element per entry, empty once loaded.
int32_t TagFieldSet::AddDeferred(int32_t slot, int32_t id, int32_t size, Loader load)
{
    if (size <= 0 || !load)
        return -1;
    if (m_count == m_capacity)
        Grow();
    TagField& entry = m_entries[m_count];
    entry = TagField();
    entry.slot = slot;
    entry.id = id;
    entry.kind = 1;
    entry.size = size;
    m_loaders.push_back(std::move(load));
    ++m_count;
    return 0;
}

// Entries whose loader fails are removed, and i is not advanced because Remove shifts the next
// entry into place.
void TagFieldSet::LoadDeferred()
{
    for (int32_t i = 0; i < m_count;) {
        if (m_loaders[size_t(i)] && !Load(i)) {
            Remove(i);
            continue;
        }
        ++i;
    }
}

// Entries are copied member by member, so the data pointers move to the new array and are still
// freed only once.
void TagFieldSet::Grow()
{
    auto* grown = new TagField[size_t(m_capacity) * 2];
    for (int32_t i = 0; i < m_count; ++i)
        grown[i] = m_entries[i];
    delete[] m_entries;
    m_entries = grown;
    m_capacity *= 2;
}

bool TagFieldSet::StoreData(TagField* entry, const TagField& field)
{
    *entry = field;
    // Genre text is expanded first: "(17)Live" becomes "Rock Live", while "(12" becomes empty,
    // which rejects the field. The padded copy supplies the terminator TagTextLength needs.
    if (field.id == TagFieldGenre && field.kind == 0) {
        uint32_t* copy = allocText(size_t(field.size) + 7);
        std::memcpy(copy, field.data, size_t(field.size));
        const std::vector<uint32_t> expanded = ExpandGenreReferences(copy);
        delete[] copy;
        const int32_t len = int32_t(expanded.size()) - 1;
        if (len <= 0)
            return false;
        uint32_t* data = allocText(size_t(len + 1) * 4);
        std::memcpy(data, expanded.data(), size_t(len + 1) * 4);
        entry->data = data;
        entry->size = len * 4;
        return true;
    }
    uint32_t* data = allocText(size_t(field.size) + 7);
    std::memcpy(data, field.data, size_t(field.size));
    // For text, the size becomes 4 per character before the first zero: a size of 24 holding "ab",
    // a zero and more gives 8.
    if (field.kind == 0) {
        entry->size = 4 * TagTextLength(data);
        if (entry->size == 0) {
            delete[] data;
            return false;
        }
    }
    entry->data = data;
    return true;
}

// Rejects empty or null data. On success the new entry gets an empty loader slot, which keeps
// m_loaders aligned with the entries.
int32_t TagFieldSet::Add(const TagField& field)
{
    if (field.size <= 0 || !field.data)
        return -1;
    if (m_count == m_capacity)
        Grow();
    if (!StoreData(&m_entries[m_count], field))
        return -1;
    m_loaders.emplace_back();
    ++m_count;
    return 0;
}

int32_t TagFieldSet::Add(int32_t slot, int32_t id, int32_t kind, int32_t size, const void* data)
{
    TagField f;
    f.slot = slot;
    f.id = id;
    f.kind = kind;
    f.size = size;
    f.data = data;
    return Add(f);
}

// The new data is stored into a temporary first, so a failed store leaves the entry unchanged. The
// old buffer is freed only after the swap, and any pending loader is dropped.
int32_t TagFieldSet::Replace(int32_t index, const TagField& field)
{
    if (index < 0 || index >= m_count || field.size <= 0 || !field.data)
        return -1;
    const void* old = m_entries[index].data;
    TagField stored;
    if (!StoreData(&stored, field))
        return -1;
    m_entries[index] = stored;
    m_loaders[size_t(index)] = nullptr;
    delete[] static_cast<const uint32_t*>(old);
    return 0;
}

// Frees the entry's buffer and shifts later entries down. The vacated last slot is reset so its
// pointer, now held by the shifted entry, is not freed twice.
int32_t TagFieldSet::Remove(int32_t index)
{
    if (index < 0 || index >= m_count)
        return -1;
    delete[] static_cast<const uint32_t*>(m_entries[index].data);
    for (int32_t i = index + 1; i < m_count; ++i)
        m_entries[i - 1] = m_entries[i];
    m_loaders.erase(m_loaders.begin() + index);
    --m_count;
    m_entries[m_count] = TagField();
    return 0;
}

int32_t TagFieldSet::Clear()
{
    for (int32_t i = 0; i < m_count; ++i) {
        delete[] static_cast<const uint32_t*>(m_entries[i].data);
        m_entries[i] = TagField();
    }
    m_loaders.clear();
    m_count = 0;
    return 0;
}

// Accepts only one- to three-byte sequences. A four-byte lead byte or a stray continuation byte
// makes the text count as not UTF-8.
bool TagFieldSet::IsUtf8(const uint8_t* b, int32_t n)
{
    for (int32_t i = 0; i < n;) {
        const uint8_t c = b[i];
        int follow;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else
            return false;
        if (follow > 0 && i + follow >= n)
            return false; // a sequence cut by the end
        for (int k = 1; k <= follow; ++k)
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
        i += 1 + follow;
    }
    return true;
}

// length is in bytes, and a negative length means the text runs to its first zero unit. Returns -1
// for an unknown encoding, a failed decode or empty text.
int32_t TagFieldSet::AddText(int32_t slot, int32_t id, int32_t encoding, const void* source, int32_t length)
{
    if (!source || encoding < 0 || encoding > 6)
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(source);
    std::vector<uint32_t> chars;
    auto unitLimit = [&](int unit) -> int32_t { return length < 0 ? INT32_MAX : length / unit; };

    // The 8-bit forms stop at the first zero byte. Undecided input is taken as UTF-8 when IsUtf8
    // accepts it and as legacy text otherwise.
    if (encoding <= 2) {
        int32_t n = 0;
        const int32_t limit = unitLimit(1);
        while (n < limit && bytes[n])
            ++n;
        if (encoding == Undecided8Bit)
            encoding = IsUtf8(bytes, n) ? Utf8 : Legacy8Bit;
        bool ok;
        if (encoding == Utf8) {
            ok = TagTextConverter::DecodeUtf8(bytes, n, &chars);
        } else {
            // Legacy text is taken byte for byte only when every high byte is 0xA9 or 0xAE; any
            // other high byte sends the whole text to the GBK decoder.
            bool cp1252 = false;
            bool other = false;
            for (int32_t i = 0; i < n; ++i) {
                if (bytes[i] >= 0x80) {
                    if (bytes[i] == 0xA9 || bytes[i] == 0xAE)
                        cp1252 = true;
                    else
                        other = true;
                }
            }
            if (cp1252 && !other) {
                // CP1252's 0xA9 and 0xAE are U+00A9 and U+00AE, its low half ASCII.
                chars.assign(bytes, bytes + n);
                ok = true;
            } else {
                ok = TagTextConverter::DecodeGbk(bytes, n, &chars);
            }
        }
        if (!ok)
            return -1;
    } else if (encoding == Utf16LE || encoding == Utf16BE) {
        const int32_t limit = unitLimit(2);
        auto unit = [&](int32_t i) {
            const uint8_t* u = bytes + 2 * i;
            return encoding == Utf16LE ? uint32_t(u[0] | u[1] << 8) : uint32_t(u[0] << 8 | u[1]);
        };
        for (int32_t i = 0; i < limit; ++i) {
            uint32_t c = unit(i);
            if (!c)
                break;
            // A high surrogate followed by a low one becomes one code point, for example D83D DE00
            // gives 0x1F600. An unpaired surrogate is kept as it is.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < limit) {
                const uint32_t low = unit(i + 1);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            chars.push_back(c);
        }
    } else if (encoding == Utf32) {
        const int32_t limit = unitLimit(4);
        for (int32_t i = 0; i < limit; ++i) {
            uint32_t c;
            // UTF-32 units are read in host byte order, the layout EncodeText writes for target 5.
            std::memcpy(&c, bytes + 4 * i, 4);
            if (!c)
                break;
            chars.push_back(c);
        }
    } else {
        // The remaining encoding stores each unit in four bytes, big-endian in the first two. An
        // all-zero unit ends the text, and EncodeText target 6 writes the same layout.
        const int32_t limit = unitLimit(4);
        for (int32_t i = 0; i < limit; ++i) {
            const uint8_t* u = bytes + 4 * i;
            if (!(u[0] | u[1] | u[2] | u[3]))
                break;
            chars.push_back(uint32_t(u[0] << 8 | u[1]));
        }
    }
    // Only the text up to the first zero counts (further zero-separated values drop).
    int32_t len = 0;
    while (len < int32_t(chars.size()) && chars[size_t(len)])
        ++len;
    if (len == 0)
        return -1;
    chars.resize(size_t(len));
    chars.push_back(0);
    // chars ends with a zero, so the recount in StoreData finds the same length.
    return Add(slot, id, 0, len * 4, chars.data());
}

int32_t TagFieldSet::AddBinary(int32_t slot, int32_t id, int32_t size, const void* data)
{
    return Add(slot, id, 1, size, data);
}

// Numbers outside 0 to 147 add nothing and return -1.
int32_t TagFieldSet::AddGenreNumber(int32_t slot, int32_t number)
{
    const char* name = GenreName(number);
    return name ? AddText(slot, TagFieldGenre, Legacy8Bit, name) : -1;
}

int32_t TagFieldSet::AddTrackNumber(int32_t slot, int32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    return AddText(slot, TagFieldTrack, Legacy8Bit, text);
}

// Stored as decimal text: number 7 with total 12 becomes "7/12".
int32_t TagFieldSet::AddTrackNumber(int32_t slot, int32_t number, int32_t total)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", number, total);
    return AddText(slot, TagFieldTrack, Legacy8Bit, text);
}

// out is cleared first. Targets 3 to 6 also write the terminator; target 3 writes 16-bit units
// little-endian and target 4 big-endian.
bool TagFieldSet::EncodeText(const uint32_t* text, int32_t target, std::string* out)
{
    if (!text || !out)
        return false;
    const int32_t n = TagTextLength(text);
    out->clear();
    switch (target) {
    case 1:
        return TagTextConverter::EncodeGbk(text, n, size_t(n) * 2 + 2, out);
    case 2:
        return TagTextConverter::EncodeUtf8(text, n, size_t(n) * 3 + 3, out);
    case 3:
    case 4: {
        auto put = [&](uint32_t u) {
            if (target == 3) {
                *out += char(u & 0xFF);
                *out += char(u >> 8);
            } else {
                *out += char(u >> 8);
                *out += char(u & 0xFF);
            }
        };
        for (int32_t i = 0; i <= n; ++i) {
            const uint32_t c = text[i];
            // Example: 0x1F600 gives 0xD83D, then 0xDE00. Values above 0x10FFFF keep only their
            // low 16 bits.
            if (c > 0xFFFF && c <= 0x10FFFF) { // a surrogate pair, not a cut character
                put(0xD800 + ((c - 0x10000) >> 10));
                put(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                put(c & 0xFFFF);
            }
        }
        return true;
    }
    case 5:
        out->assign(reinterpret_cast<const char*>(text), size_t(n + 1) * 4);
        return true;
    case 6:
        // Each unit keeps its low 16 bits, big-endian, in the first two of four bytes.
        for (int32_t i = 0; i <= n; ++i) {
            const uint16_t u = uint16_t(text[i]);
            *out += char(u >> 8);
            *out += char(u & 0xFF);
            *out += '\0';
            *out += '\0';
        }
        return true;
    default:
        return false;
    }
}

const char* TagFieldSet::GenreName(int32_t index)
{
    return index >= 0 && index < 148 ? kGenres[index] : nullptr;
}

// Matches the whole string, ignoring ASCII case: "rock" gives 17, while "Rock n" and "Roc" give
// -1. Non-ASCII characters never match.
int32_t TagFieldSet::GenreIndexOf(const uint32_t* text)
{
    if (!text)
        return -1;
    for (int32_t g = 0; g < 148; ++g) {
        const char* name = kGenres[g];
        int32_t i = 0;
        while (name[i] && text[i] < 0x80 && std::tolower(int(text[i])) == std::tolower(name[i]))
            ++i;
        if (!name[i] && !text[i])
            return g;
    }
    return -1;
}

// Reads leading digits only and saturates at INT32_MAX: "12/15" gives 12 and "abc" gives 0.
int32_t TagFieldSet::ParseNumber(const uint32_t* text)
{
    if (!text)
        return -1;
    int64_t n = 0;
    for (int32_t i = 0; text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > INT32_MAX)
            return INT32_MAX;
    }
    return int32_t(n);
}

// The first non-empty value of LC_ALL, LC_MESSAGES and LANG decides. Up to three leading letters
// are looked up as a two-letter code, so "de_DE.UTF-8" gives the row for "de" and its
// bibliographic code. Returns null when no variable is set or no row matches.
const char* TagFieldSet::LocaleLanguageCode()
{
    const char* value = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value)
        return nullptr;
    char code[4] = {};
    for (int i = 0; i < 3 && std::isalpha(static_cast<unsigned char>(value[i])); ++i)
        code[i] = value[i];
    if (!code[0])
        return nullptr;
    const LanguageTable::Row* row = LanguageTable::FindTwoLetterIgnoringCase(code);
    return row ? row->bibliographic : nullptr;
}

void TagFieldSet::PruneForWrite(bool (*keep)(int32_t id), bool pictures)
{
    // Deferred entries are loaded first, and any that fail are removed before the checks.
    LoadDeferred();
    // Only ids 0 to 13 can be kept; seen lets the first field of each id win and removes later
    // ones.
    bool seen[14] = {};
    for (int32_t i = 0; i < m_count;) {
        const TagField& f = m_entries[i];
        bool drop = f.id < 0 || f.id > 13 || !keep(f.id) || f.size <= 0 || seen[f.id];
        // With pictures set, a picture must be binary and carry a signature that TagPictureMime
        // knows.
        if (!drop && f.id == TagFieldPicture && pictures)
            drop = f.kind != 1 || !isRecognisedPicture(f);
        if (!drop && f.id != TagFieldPicture && f.kind != 0)
            drop = true; // a binary value under a text id has no place in any format
        if (drop) {
            Remove(i);
        } else {
            seen[f.id] = true;
            ++i;
        }
    }
}

// Rewrites parenthesised genre references as names, with a space on each side of every name and
// any trailing space removed. Returns zero-terminated characters.
std::vector<uint32_t> ExpandGenreReferences(const uint32_t* text)
{
    std::vector<uint32_t> out;
    const int32_t n = TagTextLength(text);
    auto put = [&](const char* s) {
        for (; *s; ++s)
            out.push_back(uint32_t(static_cast<unsigned char>(*s)));
    };
    auto named = [&](const char* name) {
        if (!out.empty())
            out.push_back(' ');
        put(name);
        out.push_back(' ');
    };
    int32_t i = 0;
    while (i < n) {
        if (text[i] != '(') {
            out.push_back(text[i++]);
            continue;
        }
        // "((" stands for a literal "(".
        if (i + 1 < n && text[i + 1] == '(') {
            out.push_back('(');
            i += 2;
            continue;
        }
        // (RX) and (CR) become Remix and Cover.
        if (i + 3 < n && text[i + 3] == ')' && text[i + 1] == 'R' && text[i + 2] == 'X') {
            named("Remix");
            i += 4;
            continue;
        }
        if (i + 3 < n && text[i + 3] == ')' && text[i + 1] == 'C' && text[i + 2] == 'R') {
            named("Cover");
            i += 4;
            continue;
        }
        // Reads the digits of a numeric reference. A number over 147, an empty "()" or a non-digit
        // before ")" marks it broken.
        int32_t j = i + 1;
        int32_t number = 0;
        bool broken = false;
        while (j < n) {
            const uint32_t c = text[j];
            if (c >= '0' && c <= '9') {
                number = number * 10 + int32_t(c - '0');
                if (number > 147) {
                    broken = true;
                    break;
                }
                ++j;
                continue;
            }
            if (c != ')' || j == i + 1)
                broken = true;
            break;
        }
        // Example: "Pop (12" keeps "Pop ", and the trailing space is then trimmed to give "Pop".
        if (j >= n) { // a reference still open at the end is dropped
            i = n;
            break;
        }
        // A broken reference is copied up to and including the character that broke it, and
        // scanning resumes after that character, so "(abc)" comes out unchanged.
        if (broken) {
            for (int32_t k = i; k <= j; ++k)
                out.push_back(text[k]);
        } else {
            // number is at most 147 here, so it indexes inside kGenres.
            named(kGenres[number]);
        }
        i = j + 1;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    out.push_back(0);
    return out;
}
