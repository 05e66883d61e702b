// Why a call of this library failed, in the words of the system or of the media engine. Each
// thread keeps its own note; the first cause noted since the last clear is kept, because what
// fails after it (a closed output, an engine's general error) is mostly its echo.
#pragma once

#include <string>

namespace codrava {

void clearFailure();
void noteFailure(const std::string& text);
// errno's text, e.g. "No space left on device".
void noteSystemFailure(int code);
// A negative engine result's text, e.g. "Invalid data found when processing input".
void noteEngineFailure(int code);
// The note, or `fallback` when nothing was noted.
std::string failureOr(const std::string& fallback);

} // namespace codrava
