/*
 * Opens an audio file's tags through one handler per tag slot and shows all their entries as one
 * indexed list. The container format is taken from the file's suffix when a handler accepts it,
 * and otherwise from probing in a fixed order. MP3, AAC, APE and FLAC files also get ID3v1 and
 * ID3v2 handlers. Edits go to the handlers' field sets and mark their slots dirty. Write then lets
 * each dirty handler write into the stream's pending change, commits or discards it, and reloads
 * handlers whose positions may have moved. Open owns the stream it creates; Attach uses a stream
 * it does not own.
 */
#include "tags/AudioTagFile.h"

#include "tags/ape/ApeTagHandler.h"
#include "tags/asf/AsfTagHandler.h"
#include "tags/fields/TagFieldSet.h"
#include "tags/flac/FlacTagHandler.h"
#include "tags/id3v1/Id3v1TagHandler.h"
#include "tags/id3v2/Id3v2TagHandler.h"
#include "tags/mp4/Mp4TagHandler.h"
#include "tags/ogg/OggVorbisTagHandler.h"
#include "tags/stream/TagFileStream.h"
#include "tags/sync/AudioFrameSync.h"
#include "tags/wav/WavInfoTagHandler.h"

#include <cwctype>

namespace {

// Indexed by AudioTagFormat value: position 0 is WAV and 7 is FLAC.
const wchar_t* const kSuffixes[] = {L".wav", L".wma", L".mp3", L".aac", L".m4a", L".ogg", L".ape", L".flac"};
// Also indexed by format. MP3, AAC and APE all keep their main tag in the APE slot.
const int32_t kPrimarySlot[] = {TagSlotWavInfo, TagSlotAsf, TagSlotApe, TagSlotApe,
                                TagSlotMp4, TagSlotOggVorbis, TagSlotApe, TagSlotFlac};
// The order tried when the suffix gives no format, or when its handler refused the stream.
const int32_t kProbeOrder[] = {AudioTagFormatWav, AudioTagFormatWma, AudioTagFormatM4a, AudioTagFormatOgg,
                               AudioTagFormatApe, AudioTagFormatFlac, AudioTagFormatMp3, AudioTagFormatAac};

// Matches the text after the last dot, ignoring case on the path side. For example, "song.v1.MP3"
// gives ".MP3", which is format 2. "dir.x/file" gives ".x/file", which matches nothing and gives
// AudioTagFormatClosed.
int32_t formatOfPath(const wchar_t* path)
{
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'.')
            dot = p;
    if (!dot)
        return AudioTagFormatClosed;
    for (int32_t f = 0; f < 8; ++f) {
        const wchar_t* a = dot;
        const wchar_t* b = kSuffixes[f];
        while (*a && *b && std::towlower(wint_t(*a)) == wint_t(*b)) {
            ++a;
            ++b;
        }
        if (!*a && !*b)
            return f;
    }
    return AudioTagFormatClosed;
}

bool hasId3Companions(int32_t format)
{
    return format == AudioTagFormatMp3 || format == AudioTagFormatAac || format == AudioTagFormatApe
        || format == AudioTagFormatFlac;
}

// The handler reports its load result through the pointer. A negative result deletes it and
// returns null, which callers read as "not this format".
template <class Handler>
ITagHandler* make(ITagStream* stream)
{
    int32_t result = -1;
    auto* h = new Handler(stream, &result);
    if (result < 0) {
        delete h;
        return nullptr;
    }
    return h;
}

} // namespace

IAudioTagFile* CreateAudioTagFile()
{
    return new AudioTagFile();
}

void ReleaseAudioTagFile(IAudioTagFile* file)
{
    delete file;
}

AudioTagFile::AudioTagFile() = default;

AudioTagFile::~AudioTagFile()
{
    Close();
}

int32_t AudioTagFile::FormatOfPath(const wchar_t* path)
{
    return formatOfPath(path);
}

ITagHandler* AudioTagFile::CreateTagHandlerForFormat(int32_t format, ITagStream* stream)
{
    switch (format) {
    case AudioTagFormatWav:
        return make<WavInfoTagHandler>(stream);
    case AudioTagFormatWma:
        return make<AsfTagHandler>(stream);
    case AudioTagFormatM4a:
        return make<Mp4TagHandler>(stream);
    case AudioTagFormatOgg:
        return make<OggVorbisTagHandler>(stream);
    case AudioTagFormatFlac:
        return make<FlacTagHandler>(stream);
    case AudioTagFormatMp3:
        // The APE handler accepts any stream, so these three formats are told apart only by
        // finding where their audio starts.
        return FindMpegAudioStart(stream) >= 0 ? make<ApeTagHandler>(stream) : nullptr;
    case AudioTagFormatAac:
        return FindAdtsAudioStart(stream) >= 0 ? make<ApeTagHandler>(stream) : nullptr;
    case AudioTagFormatApe:
        return FindApeAudioStart(stream) >= 0 ? make<ApeTagHandler>(stream) : nullptr;
    default:
        return nullptr;
    }
}

int32_t AudioTagFile::Open(const wchar_t* path)
{
    // Close runs first, so m_fileStream is null while Attach runs; Attach's own Close then cannot
    // delete the new stream.
    Close();
    int32_t result = -1;
    auto* stream = new TagFileStream(path, 1, &result);
    if (result != 0) {
        delete stream;
        return -1;
    }
    // The suffix hint lives only for this one Attach; it is reset afterwards, so a caller's later
    // Attach probes without it.
    m_formatHint = formatOfPath(path);
    result = Attach(stream);
    m_formatHint = AudioTagFormatClosed;
    if (result != 0) {
        // Attach did not take the stream, so it is freed here.
        delete stream;
        return -1;
    }
    m_fileStream = stream;
    return 0;
}

int32_t AudioTagFile::Attach(ITagStream* stream)
{
    // A direct caller's Attach sees AudioTagFormatClosed here and goes straight to probing.
    const int32_t hint = m_formatHint;
    Close();
    if (!stream)
        return -1;
    int32_t format = AudioTagFormatClosed;
    ITagHandler* primary = nullptr;
    if (hint != AudioTagFormatClosed) {
        primary = CreateTagHandlerForFormat(hint, stream);
        if (primary)
            format = hint;
    }
    // Stops at the first handler that loads, and skips the hinted format already tried.
    for (int32_t i = 0; !primary && i < 8; ++i) {
        if (kProbeOrder[i] == hint)
            continue;
        primary = CreateTagHandlerForFormat(kProbeOrder[i], stream);
        if (primary)
            format = kProbeOrder[i];
    }
    if (!primary)
        return -1;
    m_stream = stream;
    m_format = format;
    m_handlers[kPrimarySlot[format]] = primary;
    if (hasId3Companions(format)) {
        // Their load results are not asked for, so both handlers exist whatever the file holds.
        m_handlers[TagSlotId3v1] = new Id3v1TagHandler(stream, nullptr);
        m_handlers[TagSlotId3v2] = new Id3v2TagHandler(stream, nullptr);
    }
    return 0;
}

int32_t AudioTagFile::Close()
{
    // Handlers are deleted before the stream they read from. A stream given to Attach is only
    // forgotten, not freed.
    for (int32_t i = 0; i < TagSlotCount; ++i) {
        delete m_handlers[i];
        m_handlers[i] = nullptr;
        m_dirty[i] = false;
    }
    delete m_fileStream;
    m_fileStream = nullptr;
    m_stream = nullptr;
    m_format = AudioTagFormatClosed;
    return 0;
}

// The order in which slots make up the combined list. MP3 and AAC use ID3v2, APE, ID3v1; every
// other format covers all 8 slots. -1 ends the walk.
int32_t AudioTagFile::OrderOf(int32_t position) const
{
    static const int32_t kMpegOrder[] = {TagSlotId3v2, TagSlotApe, TagSlotId3v1};
    static const int32_t kOtherOrder[] = {TagSlotWavInfo, TagSlotAsf, TagSlotMp4, TagSlotOggVorbis,
                                          TagSlotApe, TagSlotFlac, TagSlotId3v2, TagSlotId3v1};
    if (m_format == AudioTagFormatMp3 || m_format == AudioTagFormatAac)
        return position < 3 ? kMpegOrder[position] : -1;
    return position < 8 ? kOtherOrder[position] : -1;
}

// Index -1 asks for the first slot that has a field set. Any other index is counted through the
// slots in order. For example, with ID3v2 holding 3 entries and APE holding 2, index 4 is APE's
// entry 1.
bool AudioTagFile::Locate(int32_t index, int32_t* slot, int32_t* local)
{
    if (m_format == AudioTagFormatClosed || index < -1)
        return false;
    for (int32_t i = 0; OrderOf(i) >= 0; ++i) {
        ITagHandler* h = m_handlers[OrderOf(i)];
        if (!h || !h->Fields())
            continue;
        if (index == -1) {
            *slot = OrderOf(i);
            *local = -1;
            return true;
        }
        const int32_t n = h->Fields()->Count();
        if (index < n) {
            *slot = OrderOf(i);
            *local = index;
            return true;
        }
        index -= n;
    }
    return false;
}

int32_t AudioTagFile::Count()
{
    // -1 means no file is open; an open file with no entries gives 0.
    if (m_format == AudioTagFormatClosed)
        return -1;
    int32_t total = 0;
    for (ITagHandler* h : m_handlers)
        if (h && h->Fields())
            total += h->Fields()->Count();
    return total;
}

TagField AudioTagFile::Get(int32_t index)
{
    int32_t slot, local;
    if (index < 0 || !Locate(index, &slot, &local))
        return TagField();
    return m_handlers[slot]->Fields()->Get(local);
}

TagField AudioTagFile::Describe(int32_t index)
{
    int32_t slot, local;
    if (index < 0 || !Locate(index, &slot, &local))
        return TagField();
    return m_handlers[slot]->Fields()->Peek(local);
}

int32_t AudioTagFile::Replace(int32_t index, const TagField& field)
{
    int32_t slot, local;
    // A field may name its slot only if it is the slot already holding that entry, so Replace
    // never moves an entry between slots.
    if (index < 0 || !Locate(index, &slot, &local) || (field.slot != -1 && field.slot != slot))
        return -1;
    TagField f = field;
    f.slot = slot;
    if (m_handlers[slot]->Fields()->Replace(local, f) != 0)
        return -1;
    m_dirty[slot] = true;
    return 0;
}

int32_t AudioTagFile::ReplaceById(int32_t id, const TagField& field)
{
    // Replaces every entry with this id in every slot. It returns 0 even when nothing matched or a
    // set's Replace failed.
    if (m_format == AudioTagFormatClosed || id == -1 || field.slot != -1)
        return -1;
    for (int32_t s = 0; s < TagSlotCount; ++s) {
        TagFieldSet* set = m_handlers[s] ? m_handlers[s]->Fields() : nullptr;
        for (int32_t i = 0; set && i < set->Count(); ++i) {
            if (set->Peek(i).id != id)
                continue;
            TagField f = field;
            f.slot = s;
            if (set->Replace(i, f) == 0)
                m_dirty[s] = true;
        }
    }
    return 0;
}

int32_t AudioTagFile::Add(const TagField& field)
{
    if (m_format == AudioTagFormatClosed || field.slot < -1 || field.slot >= TagSlotCount)
        return -1;
    int32_t slot = field.slot;
    int32_t local;
    // With no slot named, the entry goes to the first handler in list order, which is ID3v2 for
    // MP3 and AAC.
    if (slot == -1 && !Locate(-1, &slot, &local))
        return -1;
    if (!m_handlers[slot] || !m_handlers[slot]->Fields())
        return -1;
    TagField f = field;
    f.slot = slot;
    if (m_handlers[slot]->Fields()->Add(f) != 0)
        return -1;
    m_dirty[slot] = true;
    return 0;
}

int32_t AudioTagFile::Remove(int32_t index)
{
    int32_t slot, local;
    // Later indexes move down by one after a removal.
    if (index < 0 || !Locate(index, &slot, &local) || m_handlers[slot]->Fields()->Remove(local) != 0)
        return -1;
    m_dirty[slot] = true;
    return 0;
}

int32_t AudioTagFile::ClearSlot(int32_t slot)
{
    if (m_format == AudioTagFormatClosed || slot < 0 || slot >= TagSlotCount)
        return -1;
    TagFieldSet* set = m_handlers[slot] ? m_handlers[slot]->Fields() : nullptr;
    // A slot is marked dirty only if there was something to clear.
    if (set && set->Count() > 0) {
        set->Clear();
        m_dirty[slot] = true;
    }
    return 0;
}

int32_t AudioTagFile::RemoveById(int32_t id)
{
    if (m_format == AudioTagFormatClosed || id == -1)
        return -1;
    for (int32_t s = 0; s < TagSlotCount; ++s) {
        TagFieldSet* set = m_handlers[s] ? m_handlers[s]->Fields() : nullptr;
        for (int32_t i = 0; set && i < set->Count();) {
            if (set->Peek(i).id == id) {
                // i stays put, because the next entry moves into its place.
                set->Remove(i);
                m_dirty[s] = true;
            } else {
                ++i;
            }
        }
    }
    return 0;
}

int32_t AudioTagFile::Clear()
{
    if (m_format == AudioTagFormatClosed)
        return -1;
    for (int32_t s = 0; s < TagSlotCount; ++s)
        ClearSlot(s);
    return 0;
}

// 1 means skipped: there is no handler, or nothing changed in it.
int32_t AudioTagFile::WriteSlot(int32_t slot)
{
    ITagHandler* h = m_handlers[slot];
    if (!h || !m_dirty[slot])
        return 1;
    return h->Write();
}

int32_t AudioTagFile::Write()
{
    if (m_format == AudioTagFormatClosed)
        return -1;
    // Every handler writes into one pending change of the file (see TagFileStream),
    // which reaches the file only when all of them have succeeded.
    // A cover still in the file is loaded before anything moves it.
    for (int32_t s = 0; s < TagSlotCount; ++s)
        if (m_dirty[s] && m_handlers[s] && m_handlers[s]->Fields())
            m_handlers[s]->Fields()->LoadDeferred();
    bool failed = false;
    // ID3v2 is left out here and written after all of these.
    static const int32_t kFirst[] = {TagSlotId3v1, TagSlotApe, TagSlotWavInfo, TagSlotAsf,
                                     TagSlotMp4, TagSlotOggVorbis, TagSlotFlac};
    for (int32_t i = 0; !failed && i < int32_t(sizeof kFirst / sizeof kFirst[0]); ++i)
        failed = WriteSlot(kFirst[i]) < 0;
    // When an earlier slot failed, ID3v2 is not written; 1 stands for "skipped".
    const int32_t id3 = failed ? 1 : WriteSlot(TagSlotId3v2);
    failed = failed || id3 < 0;
    if (!failed && m_stream->CommitChanges() != 0)
        failed = true;
    if (failed)
        m_stream->DiscardChanges();
    // Reloads when the write failed, or when ID3v2 wrote or removed its tag. ID3v2 itself is
    // skipped after a success. A handler that cannot reload is dropped from the file.
    if (failed || id3 == 0) {
        // After a failure every handler forgets positions of the discarded copy; after a
        // new tag at the start the others find theirs again behind it.
        for (int32_t s = 0; s < TagSlotCount; ++s) {
            if (!m_handlers[s] || (!failed && s == TagSlotId3v2))
                continue;
            if (m_handlers[s]->Reload() < 0) {
                delete m_handlers[s];
                m_handlers[s] = nullptr;
            }
        }
    }
    // Dirty flags are cleared even after a failure. The reload has already replaced the handlers'
    // edits with what the file holds.
    for (bool& d : m_dirty)
        d = false;
    return failed ? -1 : 0;
}
