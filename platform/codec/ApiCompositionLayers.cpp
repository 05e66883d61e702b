// The C interface: how composition layers are chained, timed and handed back to the system,
// and conversion items copied from them. A layer handle in place of the player acts on it.
#include "platform/codec/Codrava.h"

#include "platform/codec/OutputParams.h"
#include "platform/codec/Player.h"
#include "platform/codec/PlayerLayers.h"

#include <algorithm>
#include <cstring>

using namespace codrava;

namespace {

using Group = PlayerLayers::Group;
using State = PlayerLayers::State;

// The selected layer's own values (never an effect area's).
template <class F>
void onLayer(const void* target, Group g, F f)
{
    // Player::editFor is handed the raw target, which the file's own note says may be a player or
    // a layer handle. The callback picks the watermark or audio list with s.group(g) and the
    // current index with s.selected(g). A negative or past-the-end selection skips f, so every
    // setter that goes through here has no effect.
    Player::editFor(target, [&](State& s) {
        std::vector<PlayerLayers::Layer>& layers = s.group(g);
        const int i = s.selected(g);
        if (i >= 0 && i < int(layers.size()))
            f(layers[size_t(i)].values);
    });
}

// Values are keyed by name and assigned with operator[], so a second call with the same name
// replaces the first. Callers pass __func__, so the key is the C function's own name, such as
// "PlayerWatermark_SetSplitTime". copyLayer depends on that name.
void store(const void* target, Group g, const char* name, std::vector<double> values)
{
    onLayer(target, g, [&](PlayerLayers::Values& v) { v.numbers[name] = std::move(values); });
}

// A curve is stored as k, unit, then each list of k values.
std::vector<double> curve(int unit, int k, std::initializer_list<const void*> lists, const int64_t* starts)
{
    // An empty list comes back when k is not positive, when starts is null, or when any list is
    // null. store still writes that empty list, replacing any earlier curve.
    std::vector<double> n;
    if (k <= 0 || !starts)
        return n;
    for (const void* l : lists)
        if (!l)
            return n;
    n.push_back(double(k));
    // A unit that is zero or negative becomes 10000. Example: k=2, unit=0, starts {0,5000}, speeds
    // {100,200} gives {2, 10000, 0, 5000, 100, 200}.
    n.push_back(double(unit > 0 ? unit : 10000));
    for (int i = 0; i < k; ++i)
        n.push_back(double(starts[i]));
    // Each list is read as k int32 values and appended whole, in the order given. For the audio
    // curve that means all k scales, then all k speeds.
    for (const void* l : lists)
        for (int i = 0; i < k; ++i)
            n.push_back(double(static_cast<const int32_t*>(l)[i]));
    return n;
}

// The layer a handle names, found in its player's pending settings, copied with its family
// prefix turned from the player's to the conversion's.
void copyLayer(CodecOutputParams param, OutputParams::List list, const void* layer)
{
    // Both the output params and the player that owns the layer must resolve. Player::owning also
    // reports the handle that the layer entries are compared against.
    auto p = lookup<OutputParams>(param);
    const void* named = nullptr;
    Ref<Player> player = Player::owning(layer, &named);
    if (!p || !player || !named)
        return;
    PlayerLayers::Layer copy;
    bool found = false;
    // Both groups are scanned, but a match counts only in the group that fits the target list, so
    // a watermark handle copied into the audio list finds nothing. The loop does not stop at a
    // match, so if several entries share the handle, the last one wins.
    player->layers().edit([&](State& s) {
        for (Group g : {Group::Watermark, Group::Audio})
            for (const PlayerLayers::Layer& l : s.group(g))
                if (l.handle->handle() == named && (g == Group::Watermark) == (list == OutputParams::List::Watermark)) {
                    copy = l;
                    found = true;
                }
    });
    if (!found)
        return;
    // Only names that start with "Player" change. For example "PlayerAudioBg_SetMute" becomes
    // "ParamAudioBg_SetMute"; other names pass unchanged.
    auto renamed = [](const std::string& n) { return n.compare(0, 6, "Player") == 0 ? "Param" + n.substr(6) : n; };
    for (const auto& n : copy.values.numbers)
        p->storeItem(list, renamed(n.first), n.second);
    for (const auto& t : copy.values.texts)
        p->storeItemText(list, renamed(t.first), t.second.c_str());
    for (const auto& o : copy.values.objects)
        p->storeItemObject(list, renamed(o.first), o.second);
    // Only numbers are taken from effect areas, and each key gets "@" plus the area number. For
    // example "PlayerWatermark_SetSplitTime" in area 3 becomes "ParamWatermark_SetSplitTime@3".
    // Area texts and objects are not copied.
    for (const auto& area : copy.areas)
        for (const auto& n : area.second.numbers)
            p->storeItem(list, renamed(n.first) + "@" + std::to_string(area.first), n.second);
}

} // namespace

// Selection decides which layer the Set calls below act on, because onLayer reads s.selected for
// the group.
void PlayerWatermark_Select(CodecPlayer player, CodecWatermarkObject layer)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) { PlayerLayers::select(s, Group::Watermark, layer); });
}

void PlayerWatermark_LinkAfter(CodecPlayer player, CodecWatermarkObject layer, CodecWatermarkObject after)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) { PlayerLayers::link(s, Group::Watermark, layer, after); });
}

// Block linking exists for both groups. Linking after another layer exists only for watermarks.
void PlayerWatermark_LinkBlock(CodecPlayer player, CodecWatermarkObject layer, CodecWatermarkObject reference)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) { PlayerLayers::linkBlock(s, Group::Watermark, layer, reference); });
}

void PlayerAudioBg_LinkBlock(CodecPlayer player, CodecAudioBgObject layer, CodecAudioBgObject reference)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) { PlayerLayers::linkBlock(s, Group::Audio, layer, reference); });
}

// The pointer is kept only as a number under this function's name; nothing here dereferences it.
void PlayerWatermark_SetUserData(CodecPlayer player, void* data)
{
    store(player, Group::Watermark, __func__, {double(reinterpret_cast<uintptr_t>(data))});
}

// Stored as {start, length}. A call replaces the previous split for the selected layer.
void PlayerWatermark_SetSplitTime(CodecPlayer player, int64_t start, int64_t length)
{
    store(player, Group::Watermark, __func__, {double(start), double(length)});
}

void PlayerAudioBg_SetSplitTime(CodecPlayer player, int64_t start, int64_t length)
{
    store(player, Group::Audio, __func__, {double(start), double(length)});
}

void PlayerWatermark_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* speeds, int unit, int count)
{
    store(player, Group::Watermark, __func__, curve(unit, count, {speeds}, starts));
}

// Unlike the watermark curve, this one carries two lists: scales first, then speeds.
void PlayerAudioBg_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* scales, const int32_t* speeds, int unit,
                                 int count)
{
    store(player, Group::Audio, __func__, curve(unit, count, {scales, speeds}, starts));
}

// The value is stored exactly as passed in the parameter named hidden. Unlike SetMute, it is not
// turned into 0 or 1.
void PlayerWatermark_SetEnabled(CodecPlayer player, int hidden)
{
    store(player, Group::Watermark, __func__, {double(hidden)});
}

void PlayerWatermark_SetTransition(CodecPlayer player, int64_t head, int64_t tail)
{
    store(player, Group::Watermark, __func__, {double(head), double(tail)});
}

void PlayerAudioBg_SetMute(CodecPlayer player, int on)
{
    // Any nonzero value is stored as 1.
    store(player, Group::Audio, __func__, {double(on != 0)});
}

void ParamWatermark_CopyFromLayer(CodecOutputParams param, CodecWatermarkObject layer)
{
    copyLayer(param, OutputParams::List::Watermark, layer);
}

void ParamAudioBg_CopyFromLayer(CodecOutputParams param, CodecAudioBgObject layer)
{
    copyLayer(param, OutputParams::List::AudioBg, layer);
}

// An unknown params handle does nothing.
void ParamAudioBg_SetVolumeMode(CodecOutputParams param, int mode)
{
    if (auto p = lookup<OutputParams>(param))
        p->storeItem(OutputParams::List::AudioBg, __func__, {double(mode)});
}

void ParamAudioBg_SetVolumePoints(CodecOutputParams param, const int64_t* times, const int32_t* volumes, int count)
{
    auto p = lookup<OutputParams>(param);
    if (!p)
        return;
    // Times and volumes are stored as interleaved pairs. Example: times {0,1000} and volumes
    // {50,80} give {0,50,1000,80}. Null arrays or a count that is not positive store an empty
    // list, which replaces any earlier points.
    std::vector<double> n;
    if (times && volumes && count > 0)
        for (int i = 0; i < count; ++i) {
            n.push_back(double(times[i]));
            n.push_back(double(volumes[i]));
        }
    p->storeItem(OutputParams::List::AudioBg, __func__, std::move(n));
}

// A uint32 colour converts to double exactly, so all 32 ARGB bits survive.
void ParamWatermark_SetColorKey(CodecOutputParams param, int mode, uint32_t argb, int threshold, int alphaRange)
{
    if (auto p = lookup<OutputParams>(param))
        p->storeItem(OutputParams::List::Watermark, __func__, {double(mode), double(argb), double(threshold), double(alphaRange)});
}

void ParamWatermark_SetPadding(CodecOutputParams param, int on, uint32_t argb)
{
    if (auto p = lookup<OutputParams>(param))
        p->storeItem(OutputParams::List::Watermark, __func__, {double(on), double(argb)});
}

void ParamWatermark_SetAspectRatio(CodecOutputParams param, int x, int y)
{
    if (auto p = lookup<OutputParams>(param))
        p->storeItem(OutputParams::List::Watermark, __func__, {double(x), double(y)});
}
