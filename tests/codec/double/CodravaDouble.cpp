/*
 * Records every call the codec library's functions receive, in one process-wide State guarded by a
 * single mutex, and answers each call in a fixed order. A number comes from the per-name queue
 * that script filled, else from setDefault, else from builtInDefault's match on the name. A text
 * comes from scriptText's queue or setDefaultText. The wrappers turn their arguments into text
 * with quoted, pointer, number and values before calling record. record stores the Call, picks the
 * answers, then runs any hook with the lock released. Handles are real heap blocks labelled
 * "<Kind>#<n>"; Geometry handles also keep a rectangle that the Geometry getters read back. reset
 * empties all of it.
 */
#include "CodravaDoubleState.h"

#include "platform/codec/Codrava.h"
#include "platform/codec/GeometryRect.h"

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace codrava_double {

namespace {

// Every field is read and written only while holding mutex. The scripts, textScripts and outputs
// queues are consumed front first, one entry per call to that name, and each falls back to its
// default once empty. labels, handles and geometries are keyed by or own the handle addresses, so
// a label stays valid only as long as the block in handles that gave its address.
struct State {
    std::mutex mutex;
    std::vector<Call> calls;
    std::map<std::string, std::deque<int64_t>> scripts;
    std::map<std::string, std::deque<std::string>> textScripts;
    std::map<std::string, int64_t> defaults;
    std::map<std::string, std::string> textDefaults;
    // Numbers handles per kind, so "Converter#1" and "Geometry#1" can exist side by side; reset
    // clears it and numbering starts again at 1.
    std::map<std::string, int> counters;
    std::map<intptr_t, std::string> labels;
    // Owns the memory behind each handle; a deque so that adding a block never moves the earlier
    // ones.
    std::deque<std::unique_ptr<char[]>> handles;
    std::deque<std::string> texts; // answers handed out stay valid until reset
    std::map<std::string, std::deque<std::vector<double>>> outputs;
    std::map<intptr_t, codrava::GeometryRect> geometries;
    // At most one hook per call name; onCall replaces or erases it.
    std::map<std::string, std::function<void()>> hooks;
};

// Allocated once and never deleted, so the state is still usable by calls made while other static
// objects are destroyed at exit.
State& state()
{
    static State* s = new State;
    return *s;
}

// Matches a part anywhere in the name, so "Converter_Start" and "Recognizer_IsCompleted" answer 1,
// while "Converter_IsStopped" and "Track_GetQueueSize" answer 0. A value from setDefault for the
// name is consulted first and overrides this.
int64_t builtInDefault(const std::string& name)
{
    static const char* const kYes[] = {"_Open", "_Start", "_Add", "_PushFrame", "_Select", "Codec_Init",
                                       "_IsFinished", "_IsCompleted", "_Pause"};
    for (const char* part : kYes)
        if (name.find(part) != std::string::npos)
            return 1;
    return 0;
}

} // namespace

// Joins the recorded argument texts with ", ", so a call without arguments reads "Name()".
std::string Call::text() const
{
    std::string s = name + "(";
    for (size_t i = 0; i < args.size(); ++i)
        s += (i ? ", " : "") + args[i];
    return s + ")";
}

// Hooks are cleared too. Clearing handles frees their memory and clearing texts frees every text
// answer handed out, so pointers obtained before a reset must not be used after it.
void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.scripts.clear();
    s.textScripts.clear();
    s.defaults.clear();
    s.textDefaults.clear();
    s.counters.clear();
    s.labels.clear();
    s.hooks.clear();
    s.handles.clear();
    s.texts.clear();
    s.outputs.clear();
    s.geometries.clear();
}

// Returns a copy taken under the lock, so the caller can walk it while other threads keep
// recording.
std::vector<Call> calls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

// Formats one snapshot from calls(), outside the lock.
std::vector<std::string> callTexts()
{
    std::vector<std::string> out;
    for (const Call& c : calls())
        out.push_back(c.text());
    return out;
}

// Matches the whole name exactly, in recording order.
std::vector<Call> callsTo(const std::string& name)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        if (c.name == name)
            out.push_back(c);
    return out;
}

// Appends to whatever is still queued instead of replacing it: script("X", {1}) followed by
// script("X", {2, 3}) makes the next three calls to X answer 1, 2 and 3, then the default again.
void script(const std::string& name, const std::vector<int64_t>& results)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scripts[name].insert(s.scripts[name].end(), results.begin(), results.end());
}

// Queues like script; each answer is copied into texts when it is handed out.
void scriptText(const std::string& name, const std::vector<std::string>& results)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.textScripts[name].insert(s.textScripts[name].end(), results.begin(), results.end());
}

// Only reached once the name's script queue is empty; it replaces builtInDefault for that name.
void setDefault(const std::string& name, int64_t result)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.defaults[name] = result;
}

void setDefaultText(const std::string& name, const std::string& result)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.textDefaults[name] = result;
}

// One list per later call, appended after any lists still queued.
void scriptOutputs(const std::string& name, const std::vector<std::vector<double>>& values)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.outputs[name].insert(s.outputs[name].end(), values.begin(), values.end());
}

// Labels are unique until reset, because counters only grow, so the first match is the only one;
// an unknown label gives nullptr.
void* handle(const std::string& label)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& [address, name] : s.labels)
        if (name == label)
            return reinterpret_cast<void*>(address);
    return nullptr;
}

// An empty std::function erases the hook for the name, so passing {} ends the holding of that
// call.
void onCall(const std::string& name, std::function<void()> hook)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (hook)
        s.hooks[name] = std::move(hook);
    else
        s.hooks.erase(name);
}

namespace detail {

// The call is recorded before anything else, so it appears in calls() even when a hook holds it.
// Every call consumes one scripted value, even when its wrapper ignores the answer. scripted tells
// a scripted 0 apart from a default 0. text stays null unless a text was scripted or defaulted.
Answer record(const char* name, std::initializer_list<std::string> args)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.calls.push_back(Call{name, std::vector<std::string>(args)});
    Answer a;
    auto script = s.scripts.find(name);
    if (script != s.scripts.end() && !script->second.empty()) {
        a.scripted = true;
        a.value = script->second.front();
        script->second.pop_front();
    } else {
        auto d = s.defaults.find(name);
        a.value = d != s.defaults.end() ? d->second : builtInDefault(name);
    }
    auto text = s.textScripts.find(name);
    if (text != s.textScripts.end() && !text->second.empty()) {
        // std::deque::push_back keeps earlier elements where they are, so the c_str handed out
        // stays valid until reset.
        s.texts.push_back(text->second.front());
        text->second.pop_front();
        a.text = s.texts.back().c_str();
    } else {
        auto d = s.textDefaults.find(name);
        if (d != s.textDefaults.end()) {
            s.texts.push_back(d->second);
            a.text = s.texts.back().c_str();
        }
    }
    auto hook = s.hooks.find(name);
    if (hook != s.hooks.end()) {
        // Copied before unlocking, so that onCall replacing or erasing this hook, from the hook
        // itself or from another thread, cannot destroy the function while it runs.
        const std::function<void()> run = hook->second;
        lock.unlock(); // the hook may call the double itself
        run();
    }
    return a;
}

// A null string becomes the bare word null, which a test can tell from the quoted text "null";
// quotes inside the string are not escaped.
std::string quoted(const char* s)
{
    return s ? "\"" + std::string(s) + "\"" : "null";
}

// Takes the mutex itself. This works because a wrapper builds record's argument list before record
// is entered, so the lock is never taken twice on one thread.
std::string pointer(const void* p)
{
    if (!p)
        return "null";
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.labels.find(reinterpret_cast<intptr_t>(p));
    return it != s.labels.end() ? it->second : "ptr";
}

// %g gives at most six significant digits: 3 prints as "3", 0.25 as "0.25", and 1234567.0 as
// "1.23457e+06".
std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// The counter is incremented before use, so the first Geometry made after a reset is labelled
// "Geometry#1".
intptr_t makeHandle(const std::string& kind)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Real memory, so that a handle is never confused with another pointer.
    s.handles.push_back(std::make_unique<char[]>(64));
    const intptr_t address = reinterpret_cast<intptr_t>(s.handles.back().get());
    s.labels[address] = kind + "#" + std::to_string(++s.counters[kind]);
    return address;
}

// Pops one list per call; false when nothing is queued, and the out-arguments are then left alone.
bool takeOutputs(const char* name, std::vector<double>& values)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.outputs.find(name);
    if (it == s.outputs.end() || it->second.empty())
        return false;
    values = it->second.front();
    it->second.pop_front();
    return true;
}

codrava::GeometryRect geometry(const void* handle)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.geometries.find(reinterpret_cast<intptr_t>(handle));
    // An unknown handle, including null, gets a default-constructed rectangle.
    return it != s.geometries.end() ? it->second : codrava::GeometryRect{};
}

void keepGeometry(intptr_t handle, const codrava::GeometryRect& rect)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.geometries[handle] = rect;
}

} // namespace detail

} // namespace codrava_double

// The calls that fill out-arguments or compute their answer.
using namespace codrava_double::detail;

namespace {

// Writes scripted values into the out-arguments; false when none were scripted.
bool fillOutputs(const char* name, std::initializer_list<double*> targets)
{
    std::vector<double> values;
    if (!takeOutputs(name, values))
        return false;
    // i counts every target, null ones included, so each value stays at its argument's position. A
    // shorter list leaves the remaining targets untouched, and extra values are dropped.
    size_t i = 0;
    for (double* target : targets) {
        if (target && i < values.size())
            *target = values[i];
        ++i;
    }
    return true;
}

int geometryAnswer(const char* name, CodecGeometry g, int codrava::GeometryRect::*member)
{
    const Answer a = record(name, {pointer(g)});
    // A scripted answer wins. Otherwise the chosen member is read through the member pointer from
    // the rectangle Geometry_Create kept for g.
    return a.scripted ? int(a.value) : geometry(g).*member;
}

// Arrays are recorded by value, as "[a b c]", so that a test sees what was handed over.
template <class T>
std::string values(const T* data, int count)
{
    // With count 2, {1.5, 2} is recorded as "[1.5 2]"; a count of 0 or less gives "[]".
    if (!data)
        return "null";
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + number(double(data[i]));
    return text + "]";
}

} // namespace

void PlayerMain_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count)
{
    // The count is recorded after both arrays, so a test sees the length the caller claimed as
    // well as the values read with it.
    record("PlayerMain_SetEqualizer", {pointer(player), values(hz, count), values(db, count), std::to_string(count)});
}

void PlayerAudioBg_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count)
{
    record("PlayerAudioBg_SetEqualizer", {pointer(player), values(hz, count), values(db, count), std::to_string(count)});
}

// The times and volumes are turned into text through double, the same as the equaliser's arrays.
void PlayerAudioBg_SetVolumePoints(CodecPlayer player, const int64_t* times, const int32_t* volumes, int count)
{
    record("PlayerAudioBg_SetVolumePoints",
           {pointer(player), values(times, count), values(volumes, count), std::to_string(count)});
}

// unit is recorded before count, matching the order of the call's parameters.
void PlayerWatermark_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* speeds, int unit, int count)
{
    record("PlayerWatermark_SetSpeedCurve",
           {pointer(player), values(starts, count), values(speeds, count), std::to_string(unit), std::to_string(count)});
}

void PlayerAudioBg_SetSpeedCurve(CodecPlayer player, const int64_t* starts, const int32_t* scales, const int32_t* speeds,
                                 int unit, int count)
{
    record("PlayerAudioBg_SetSpeedCurve", {pointer(player), values(starts, count), values(scales, count),
                                           values(speeds, count), std::to_string(unit), std::to_string(count)});
}

// The answer is the scripted value if there is one; otherwise 1 when values were written, and the
// default when they were not. When either array is null, fillOutputs is skipped and the queued
// values stay for a later call. Queued values are consumed even when the result is scripted.
int PlayerText_GetRect(CodecPlayer player, double* xs, double* ys)
{
    const Answer a = record("PlayerText_GetRect", {pointer(player), pointer(xs), pointer(ys)});
    const bool filled = xs && ys
        && fillOutputs("PlayerText_GetRect", {&xs[0], &xs[1], &xs[2], &xs[3], &ys[0], &ys[1], &ys[2], &ys[3]});
    return a.scripted || !filled ? int(a.value) : 1;
}

// Returns nothing, so only the out-arguments carry the scripted values.
void PlayerWatermark_GetDefaultSize(CodecPlayer player, int maxWidth, int maxHeight, double* width, double* height)
{
    record("PlayerWatermark_GetDefaultSize", {pointer(player), std::to_string(maxWidth), std::to_string(maxHeight),
                                              pointer(width), pointer(height)});
    fillOutputs("PlayerWatermark_GetDefaultSize", {width, height});
}

// A scripted value is returned as the handle itself, so scripting 0 yields null. Otherwise a new
// labelled handle keeps the rectangle GeometryRect::over computes from the six arguments.
CodecGeometry Geometry_Create(int openWidth, int openHeight, double x, double y, double width, double height)
{
    const Answer a = record("Geometry_Create", {std::to_string(openWidth), std::to_string(openHeight), number(x),
                                                number(y), number(width), number(height)});
    if (a.scripted)
        return reinterpret_cast<CodecGeometry>(a.value);
    const intptr_t h = makeHandle("Geometry");
    keepGeometry(h, codrava::GeometryRect::over(openWidth, openHeight, x, y, width, height));
    return reinterpret_cast<CodecGeometry>(h);
}

// Each getter answers one member of the kept rectangle: GetValue01 the left, Map01 the top, Map02
// the width and Map03 the height.
int Geometry_GetValue01(CodecGeometry g) { return geometryAnswer("Geometry_GetValue01", g, &codrava::GeometryRect::left); }
int Geometry_Map01(CodecGeometry g) { return geometryAnswer("Geometry_Map01", g, &codrava::GeometryRect::top); }
int Geometry_Map02(CodecGeometry g) { return geometryAnswer("Geometry_Map02", g, &codrava::GeometryRect::width); }
int Geometry_Map03(CodecGeometry g) { return geometryAnswer("Geometry_Map03", g, &codrava::GeometryRect::height); }
