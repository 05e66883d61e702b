// A recording stand-in for the codec library, for tests that pin the exact calls
// a subsystem makes without running the engine. Link `codrava_double` instead of
// `Codrava`: every call of Codrava.h is recorded with its arguments and answers
// what the test scripted, else a default.
//
// Arguments are recorded as text: numbers in decimal, strings in double quotes,
// null pointers as "null", handles the double made as "<Kind>#<n>" (for example
// "Converter#1", numbered per kind from 1 in the order they were made), any
// other pointer as "ptr"; the arrays of the equaliser and volume-point setters as their
// values, "[a b c]"; so are the speed curves' arrays.
//
// Default answers: create calls return a new handle; opens, starts, pushes, adds,
// selects, Init, IsFinished and IsCompleted return 1; a layer got from a player is a
// new handle; every other number is 0, every other pointer null. Info_ReadPacket
// returns null (no packets). Geometry objects compute their pixels as the library
// does. Calls with out-arguments leave them alone unless scriptOutputs gave values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace codrava_double {

struct Call {
    std::string name;
    std::vector<std::string> args;
    std::string text() const; // "Name(a, b, c)"
};

// Forgets every call, script and handle.
void reset();
std::vector<Call> calls();
// The calls as text, one per entry, in order.
std::vector<std::string> callTexts();
// The calls with that name.
std::vector<Call> callsTo(const std::string& name);

// The next calls to `name` answer these values in turn, then the default again.
// A pointer result is scripted as its address (0 makes the call fail).
void script(const std::string& name, const std::vector<int64_t>& results);
// Answers of calls returning text (null entries allowed through scriptNull).
void scriptText(const std::string& name, const std::vector<std::string>& results);
// Replaces the default answer of `name` for every later call.
void setDefault(const std::string& name, int64_t result);
void setDefaultText(const std::string& name, const std::string& result);

// Values written into the out-arguments of the next calls to `name`, one list per
// call, in the order of the arguments (PlayerText_GetRect: xs[0..3], then ys[0..3];
// PlayerWatermark_GetDefaultSize: width, height). Such a call answers 1 unless a
// result was scripted for it.
void scriptOutputs(const std::string& name, const std::vector<std::vector<double>>& values);

// The handle the double made as "<Kind>#<n>", or null.
void* handle(const std::string& label);

// Runs `hook` inside every later call to `name`, after the call is recorded, on the calling
// thread (a test can hold a call there, as a slow open would be held); an empty hook removes it.
void onCall(const std::string& name, std::function<void()> hook);

} // namespace codrava_double
