// The C interface: the composition settings of a player, kept per player. Volume and
// speed act on what plays; the other settings are kept for composition, which this
// library does not draw yet. A handle that is not a player is refused.
#include "platform/codec/Codrava.h"

#include "platform/codec/Player.h"
#include "platform/codec/LayerSettings.h"
#include "platform/codec/PlayerLayers.h"
#include "platform/codec/TextLayer.h"

#include <cstring>
#include <mutex>

using namespace codrava;

namespace {

using Group = PlayerLayers::Group;
using State = PlayerLayers::State;
using Values = PlayerLayers::Values;

// A layer handle in place of the player acts on that layer (the player's selection stays).
template <class F>
void onState(CodecPlayer player, F f)
{
    // editFor resolves the handle to a State and runs the edit on it. A handle that resolves to
    // nothing runs no edit, which is how handles that are not players are refused by every setter
    // built on this.
    Player::editFor(player, [&](State& s) { f(s); });
}

// The selected layer's own values (text belongs to the layer, not to an effect area).
Values* layerOf(State& s, Group g)
{
    std::vector<PlayerLayers::Layer>& layers = s.group(g);
    const int i = s.selected(g);
    // Gives null when the selection is -1 or past the end. For example, selection 2 in a group of
    // two layers gives null, and the setter that asked is then dropped.
    return i >= 0 && i < int(layers.size()) ? &layers[size_t(i)].values : nullptr;
}

// The whole list under name is replaced, so a later call never leaves numbers from an earlier,
// longer call behind.
void setNumbers(Values& v, const char* name, std::vector<double> numbers) { v.numbers[name] = std::move(numbers); }

void setText(Values& v, const char* name, const char* text)
{
    // A null text erases the key rather than storing an empty string, so "unset" and "empty" stay
    // distinct.
    if (text)
        v.texts[name] = text;
    else
        v.texts.erase(name);
}

void setObject(Values& v, const char* name, const void* handle)
{
    // acquireAny takes a handle of any kind. A handle it does not yield an object for, null
    // included, erases the entry, so passing null clears a source.
    Ref<CodecObject> object(CodecObject::acquireAny(handle));
    if (object)
        v.objects[name] = object;
    else
        v.objects.erase(name);
}

void mainNumbers(CodecPlayer p, const char* name, std::vector<double> n)
{
    // Main-video settings have no layer selection and no effect area, so they always land in
    // s.main.
    onState(p, [&](State& s) { setNumbers(s.main, name, std::move(n)); });
}

void subtitleNumbers(CodecPlayer p, const char* name, std::vector<double> n)
{
    onState(p, [&](State& s) { setNumbers(s.subtitle, name, std::move(n)); });
}

void subtitleText(CodecPlayer p, const char* name, const char* text)
{
    onState(p, [&](State& s) { setText(s.subtitle, name, text); });
}

// Colour, crop and blur setters address the effect area selected last, else the layer.
void layerNumbers(CodecPlayer p, Group g, const char* name, std::vector<double> n)
{
    onState(p, [&](State& s) {
        // target picks between the selected effect area and the layer itself. When it gives null,
        // neither exists and the setting is dropped.
        if (Values* v = s.target(g))
            setNumbers(*v, name, std::move(n));
    });
}

void textNumbers(CodecPlayer p, const char* name, std::vector<double> n)
{
    onState(p, [&](State& s) {
        // These always write to the selected watermark layer itself, ignoring any effect area
        // chosen by PlayerEffect_SelectArea.
        if (Values* v = layerOf(s, Group::Watermark))
            setNumbers(*v, name, std::move(n));
    });
}

void layerText(CodecPlayer p, Group g, const char* name, const char* text)
{
    onState(p, [&](State& s) {
        if (Values* v = layerOf(s, g))
            setText(*v, name, text);
    });
}

void layerObject(CodecPlayer p, Group g, const char* name, const void* handle, std::vector<double> n = {})
{
    onState(p, [&](State& s) {
        if (Values* v = layerOf(s, g)) {
            setObject(*v, name, handle);
            // The object and its numbers share one key in separate maps. Numbers are written only
            // when given, so a plain source setter leaves earlier numbers under that key in place.
            if (!n.empty())
                setNumbers(*v, name, std::move(n));
        }
    });
}

void selectIndex(CodecPlayer p, Group g, int index)
{
    onState(p, [&](State& s) {
        // An index outside the group clears the selection. With three layers, index 3 or -2 stores
        // -1, and layer setters are then dropped until a valid index is chosen.
        s.selected(g) = index >= 0 && index < int(s.group(g).size()) ? index : -1;
        // Choosing a layer resets the effect area to 0, so the next colour, crop or blur setter
        // reaches the new layer and not an area picked for the old one.
        s.effectArea = 0;
    });
}

void* layerHandle(CodecPlayer p, Group g, int index)
{
    // Stays null when the handle resolves to nothing or the index has no layer. It is filled
    // inside the edit, so the lookup reads the same State the setters write.
    void* handle = nullptr;
    onState(p, [&](State& s) {
        if (PlayerLayers::Handle* h = PlayerLayers::layerAt(s, g, index))
            handle = const_cast<void*>(h->handle());
    });
    return handle;
}

} // namespace

void Player_BeginUpdate(CodecPlayer player)
{
    // Update brackets go straight to lookup<Player>, so only a player handle opens one; a layer
    // handle is ignored here. Each begin is meant to be paired with Player_EndUpdate.
    if (auto p = lookup<Player>(player))
        p->beginUpdate();
}

void Player_EndUpdate(CodecPlayer player)
{
    if (auto p = lookup<Player>(player))
        p->endUpdate();
}

void PlayerMain_SetFlip(CodecPlayer player, int flip)
{
    // __func__ becomes the key, so each setter owns one entry named after itself. For example,
    // this one stores {flip} under "PlayerMain_SetFlip".
    mainNumbers(player, __func__, {double(flip)});
}

void PlayerMain_SetRotation(CodecPlayer player, int degrees)
{
    mainNumbers(player, __func__, {double(degrees)});
}

void PlayerMain_SetCropRect(CodecPlayer player, double left, double top, double width, double height)
{
    // The rectangle goes to the slot selected last: the second one lies inside the first.
    onState(player, [&](State& s) {
        // The slot choice is read from the number list stored under the name
        // "PlayerMain_SelectCropSlot" in the main settings.
        const auto slot = s.main.numbers.find("PlayerMain_SelectCropSlot");
        // Only a first number exactly equal to 1 picks the second slot. A missing key, an empty
        // list, or a value such as 0 or 2 writes the first slot.
        const bool second = slot != s.main.numbers.end() && !slot->second.empty() && slot->second[0] == 1;
        setNumbers(s.main, second ? "PlayerMain_SetCropRect@1" : "PlayerMain_SetCropRect", {left, top, width, height});
    });
}

void PlayerMain_SetCropSize(CodecPlayer player, int width, int height)
{
    mainNumbers(player, __func__, {double(width), double(height)});
}

void PlayerMain_SetAspectMode(CodecPlayer player, int mode, int value)
{
    mainNumbers(player, __func__, {double(mode), double(value)});
}

void PlayerMain_SetSaturation(CodecPlayer player, int value)
{
    mainNumbers(player, __func__, {double(value)});
}

void PlayerMain_SetContrast(CodecPlayer player, int value)
{
    mainNumbers(player, __func__, {double(value)});
}

void PlayerMain_SetHue(CodecPlayer player, int degrees)
{
    mainNumbers(player, __func__, {double(degrees)});
}

void PlayerMain_SetBrightness(CodecPlayer player, int offset)
{
    mainNumbers(player, __func__, {double(offset)});
}

void PlayerMain_SetDenoise(CodecPlayer player, int on, int level)
{
    mainNumbers(player, __func__, {double(on), double(level)});
}

void PlayerMain_SetAudioValue02(CodecPlayer player, int64_t value)
{
    mainNumbers(player, __func__, {double(value)});
}

void PlayerMain_SetRate(CodecPlayer player, int percent)
{
    mainNumbers(player, __func__, {double(percent)});
}

void PlayerWatermark_SetCount(CodecPlayer player, int count)
{
    // Changing the count is handled by PlayerLayers::setCount on the watermark group. Selection
    // and handles are read through the same State afterwards.
    onState(player, [&](State& s) { PlayerLayers::setCount(s, Group::Watermark, count); });
}

void PlayerWatermark_SelectIndex(CodecPlayer player, int index)
{
    selectIndex(player, Group::Watermark, index);
}

CodecWatermarkObject PlayerWatermark_Get(CodecPlayer player, int index)
{
    // Returns the layer's own handle, which the setters accept in place of the player. It is null
    // when the player is unknown or the index has no layer.
    return static_cast<CodecWatermarkObject>(layerHandle(player, Group::Watermark, index));
}

void PlayerWatermark_SetSourceFile(CodecPlayer player, const char* path)
{
    layerText(player, Group::Watermark, __func__, path);
}

void PlayerWatermark_SetSourceStream(CodecPlayer player, CodecStream stream)
{
    layerObject(player, Group::Watermark, __func__, stream);
}

void PlayerWatermark_SetSourceTrack(CodecPlayer player, CodecTrack track)
{
    layerObject(player, Group::Watermark, __func__, track);
}

void PlayerWatermark_SetReverseSource(CodecPlayer player, CodecStream stream, int reverse, int options)
{
    // reverse and options are kept as numbers under the same key as the stream. They are written
    // because this list is never empty.
    layerObject(player, Group::Watermark, __func__, stream, {double(reverse), double(options)});
}

void PlayerWatermark_SetPosition(CodecPlayer player, double x, double y)
{
    layerNumbers(player, Group::Watermark, __func__, {double(x), double(y)});
}

void PlayerWatermark_SetSize(CodecPlayer player, double width, double height)
{
    layerNumbers(player, Group::Watermark, __func__, {double(width), double(height)});
}

void PlayerWatermark_SetCropRect(CodecPlayer player, double left, double top, double width, double height)
{
    layerNumbers(player, Group::Watermark, __func__, {double(left), double(top), double(width), double(height)});
}

void PlayerWatermark_SetMixMode(CodecPlayer player, int mode)
{
    layerNumbers(player, Group::Watermark, __func__, {double(mode)});
}

void PlayerWatermark_SetLoop(CodecPlayer player, int loop)
{
    layerNumbers(player, Group::Watermark, __func__, {double(loop)});
}

void PlayerWatermark_SetAlpha(CodecPlayer player, int alpha)
{
    layerNumbers(player, Group::Watermark, __func__, {double(alpha)});
}

void PlayerWatermark_SetAppend(CodecPlayer player, int on)
{
    layerNumbers(player, Group::Watermark, __func__, {double(on)});
}

void PlayerWatermark_SetSaturation(CodecPlayer player, int value)
{
    layerNumbers(player, Group::Watermark, __func__, {double(value)});
}

void PlayerWatermark_SetContrast(CodecPlayer player, int value)
{
    layerNumbers(player, Group::Watermark, __func__, {double(value)});
}

void PlayerWatermark_SetHue(CodecPlayer player, int degrees)
{
    layerNumbers(player, Group::Watermark, __func__, {double(degrees)});
}

void PlayerWatermark_SetBrightness(CodecPlayer player, int offset)
{
    layerNumbers(player, Group::Watermark, __func__, {double(offset)});
}

void PlayerWatermark_SetColorBalance(CodecPlayer player, int u, int v)
{
    layerNumbers(player, Group::Watermark, __func__, {double(u), double(v)});
}

void PlayerWatermark_GetDefaultSize(CodecPlayer, int, int, double*, double*)
{
}

void PlayerWatermark_SetTimeRange(CodecPlayer player, int64_t maxWidth, int64_t maxHeight)
{
    layerNumbers(player, Group::Watermark, __func__, {double(maxWidth), double(maxHeight)});
}

void PlayerText_SetText(CodecPlayer player, const char* text)
{
    // Text is stored on the selected watermark layer under its own key, so one layer can carry a
    // source and text side by side.
    layerText(player, Group::Watermark, __func__, text);
}

void PlayerText_SetAlpha(CodecPlayer player, int alpha)
{
    textNumbers(player, __func__, {double(alpha)});
}

void PlayerText_SetFontName(CodecPlayer player, const char* name)
{
    layerText(player, Group::Watermark, __func__, name);
}

void PlayerText_SetPosition(CodecPlayer player, double x, double y)
{
    textNumbers(player, __func__, {double(x), double(y)});
}

void PlayerText_SetAngle(CodecPlayer player, int degrees)
{
    textNumbers(player, __func__, {double(degrees)});
}

void PlayerText_SetScale(CodecPlayer player, int xPercent, int yPercent)
{
    textNumbers(player, __func__, {double(xPercent), double(yPercent)});
}

void PlayerText_SetColor(CodecPlayer player, uint32_t argb)
{
    // A 32-bit colour converts to double exactly, so no channel bits are lost in storage.
    textNumbers(player, __func__, {double(argb)});
}

void PlayerText_SetSize(CodecPlayer player, int size)
{
    textNumbers(player, __func__, {double(size)});
}

void PlayerText_SetBold(CodecPlayer player, int on)
{
    textNumbers(player, __func__, {double(on)});
}

void PlayerText_SetItalic(CodecPlayer player, int on)
{
    textNumbers(player, __func__, {double(on)});
}

void PlayerText_SetUnderline(CodecPlayer player, int on)
{
    textNumbers(player, __func__, {double(on)});
}

void PlayerText_SetStrikeout(CodecPlayer player, int on)
{
    textNumbers(player, __func__, {double(on)});
}

void PlayerText_SetOutlineColor(CodecPlayer player, uint32_t argb)
{
    textNumbers(player, __func__, {double(argb)});
}

void PlayerText_SetOutlineSize(CodecPlayer player, double size)
{
    textNumbers(player, __func__, {double(size)});
}

int PlayerText_GetRect(CodecPlayer player, double* xs, double* ys)
{
    const void* layer = nullptr;
    // owning returns the Player for a player or layer handle as a Ref, which keeps it in hand for
    // the measurement below. layer is filled in but not read here.
    Ref<Player> p = Player::owning(player, &layer);
    // Returns 0 before any state is touched when the handle has no player or either output pointer
    // is null.
    if (!p || !xs || !ys)
        return 0;
    LayerSettings::Values values;
    bool found = false;
    // What was pushed counts, inside an update bracket too.
    Player::editFor(player, [&](State& s) {
        // The numbers and texts of the selected watermark layer are copied into a
        // LayerSettings::Values. Parsing and measuring then happen on the copy, after the edit
        // returns.
        if (const Values* v = layerOf(s, Group::Watermark)) {
            for (const auto& n : v->numbers)
                values.addNumbers(n.first, n.second);
            for (const auto& t : v->texts)
                values.addText(t.first, t.second);
            found = true;
        }
    });
    // picture turns the named lists into typed settings. When no layer is selected, or
    // text.present is false, no rectangle is produced and 0 is returned.
    const TextSettings text = LayerSettings::picture(values).text;
    if (!found || !text.present)
        return 0;
    // Measuring happens on the caller's thread, apart from every render thread.
    static std::mutex measuring;
    // Both statics are shared by every player in the process. The one lock serializes all callers
    // onto a single renderer, which is built on the first call.
    static TextRenderer renderer;
    std::lock_guard<std::mutex> lock(measuring);
    return TextLayer::measure(renderer, text, p->videoWidth(), p->videoHeight(), xs, ys) ? 1 : 0;
}

void PlayerAudioBg_SetCount(CodecPlayer player, int count)
{
    onState(player, [&](State& s) { PlayerLayers::setCount(s, Group::Audio, count); });
}

CodecAudioBgObject PlayerAudioBg_Get(CodecPlayer player, int index)
{
    return static_cast<CodecAudioBgObject>(layerHandle(player, Group::Audio, index));
}

void PlayerAudioBg_Select(CodecPlayer player, CodecAudioBgObject layer)
{
    onState(player, [&](State& s) { PlayerLayers::select(s, Group::Audio, layer); });
}

void PlayerAudioBg_SelectIndex(CodecPlayer player, int index)
{
    selectIndex(player, Group::Audio, index);
}

void PlayerAudioBg_LinkAfter(CodecPlayer player, CodecAudioBgObject layer, CodecAudioBgObject after)
{
    onState(player, [&](State& s) { PlayerLayers::link(s, Group::Audio, layer, after); });
}

void PlayerAudioBg_SetSourceFile(CodecPlayer player, const char* path)
{
    layerText(player, Group::Audio, __func__, path);
}

void PlayerAudioBg_SetSourceStream(CodecPlayer player, CodecStream stream)
{
    layerObject(player, Group::Audio, __func__, stream);
}

void PlayerAudioBg_SetReverseSource(CodecPlayer player, CodecStream stream, int reverse, int options)
{
    layerObject(player, Group::Audio, __func__, stream, {double(reverse), double(options)});
}

void PlayerAudioBg_SetEnable(CodecPlayer player, int on)
{
    layerNumbers(player, Group::Audio, __func__, {double(on)});
}

void PlayerAudioBg_SetLoop(CodecPlayer player, int loop)
{
    layerNumbers(player, Group::Audio, __func__, {double(loop)});
}

void PlayerAudioBg_SetTimeRange(CodecPlayer player, int64_t start, int64_t duration)
{
    layerNumbers(player, Group::Audio, __func__, {double(start), double(duration)});
}

void PlayerAudioBg_SetValue02(CodecPlayer player, int value)
{
    layerNumbers(player, Group::Audio, __func__, {double(value)});
}

void PlayerAudioBg_SetDenoise(CodecPlayer player, int on, int level)
{
    layerNumbers(player, Group::Audio, __func__, {double(on), double(level)});
}

void PlayerAudioBg_SetRate(CodecPlayer player, int percent)
{
    layerNumbers(player, Group::Audio, __func__, {double(percent)});
}

void PlayerAudioBg_SetVolume(CodecPlayer player, int percent)
{
    layerNumbers(player, Group::Audio, __func__, {double(percent)});
}

void PlayerEffect_SelectArea(CodecPlayer player, int area)
{
    // Only areas 1 to 3 are kept. For example, 0, 4 and -1 all store 0, which sends colour, crop
    // and blur setters back to the layer itself.
    onState(player, [&](State& s) { s.effectArea = area >= 1 && area <= 3 ? area : 0; });
}

void PlayerEffect_SetMode(CodecPlayer player, int mode)
{
    // Mode, overlay offset and overlay scale always go to the layer itself through textNumbers.
    textNumbers(player, __func__, {double(mode)});
}

void PlayerEffect_SetMosaic(CodecPlayer player, double strength)
{
    // Mosaic strength goes through layerNumbers, so it follows the area selected by
    // PlayerEffect_SelectArea.
    layerNumbers(player, Group::Watermark, __func__, {strength});
}

void PlayerEffect_SetOverlayOffset(CodecPlayer player, double x, double y)
{
    textNumbers(player, __func__, {x, y});
}

void PlayerEffect_SetOverlayScale(CodecPlayer player, int xPercent, int yPercent)
{
    textNumbers(player, __func__, {double(xPercent), double(yPercent)});
}

unsigned PlayerEffect_InstallFilter(void* target, const char* name, void* buffer, int size)
{
    // target must be a player. The change goes through p->layers() directly, so a layer handle is
    // not accepted here as it is by the setters above.
    auto p = lookup<Player>(target);
    // A negative size, or a positive size with no buffer, is refused with 0. Size 0 with a null
    // buffer is accepted and installs a filter whose buffer is empty.
    if (!p || size < 0 || (size > 0 && !buffer))
        return 0;
    p->layers().edit([&](State& s) {
        if (!name) {
            s.filters.clear(); // a null name removes what was installed
            return;
        }
        PlayerLayers::Filter filter;
        filter.name = name;
        // The bytes are copied into the filter, so the caller's buffer is not read after this call
        // returns.
        filter.buffer.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
        // Filters accumulate in call order: installing the same name twice keeps two entries.
        s.filters.push_back(std::move(filter));
    });
    // 1 is returned both for an install and for a clear by null name.
    return 1;
}

void PlayerSubtitle_SelectStream(CodecPlayer player, int index)
{
    // Subtitle settings live in s.subtitle, a single set per player with no layer selection or
    // effect area.
    subtitleNumbers(player, __func__, {double(index)});
}

void PlayerSubtitle_SetExternal(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetFile(CodecPlayer player, const char* path)
{
    subtitleText(player, __func__, path);
}

void PlayerSubtitle_SetAlpha(CodecPlayer player, int alpha)
{
    subtitleNumbers(player, __func__, {double(alpha)});
}

void PlayerSubtitle_SetFontName(CodecPlayer player, const char* name)
{
    subtitleText(player, __func__, name);
}

void PlayerSubtitle_SetFontSize(CodecPlayer player, int size)
{
    subtitleNumbers(player, __func__, {double(size)});
}

void PlayerSubtitle_SetBold(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetItalic(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetUnderline(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetStrikeout(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetValue02(CodecPlayer player, int64_t value)
{
    subtitleNumbers(player, __func__, {double(value)});
}

void PlayerSubtitle_SetValue03(CodecPlayer player, int value)
{
    subtitleNumbers(player, __func__, {double(value)});
}

void PlayerSubtitle_SetValue04(CodecPlayer player, uint32_t argb)
{
    subtitleNumbers(player, __func__, {double(argb)});
}

void PlayerSubtitle_SetValue06(CodecPlayer player, uint32_t argb)
{
    subtitleNumbers(player, __func__, {double(argb)});
}

void PlayerSubtitle_SetValue07(CodecPlayer player, int on)
{
    subtitleNumbers(player, __func__, {double(on)});
}

void PlayerSubtitle_SetValue09(CodecPlayer player, double value)
{
    subtitleNumbers(player, __func__, {double(value)});
}

void PlayerSubtitle_SetValue12(CodecPlayer player, double value)
{
    subtitleNumbers(player, __func__, {double(value)});
}

void PlayerSubtitle_SetValue13(CodecPlayer player, double value)
{
    subtitleNumbers(player, __func__, {double(value)});
}
