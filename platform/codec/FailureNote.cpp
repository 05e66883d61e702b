/*
 * Keeps, per thread, the first failure text noted since clearFailure, whether plain text, an errno
 * code or a negative engine result, and returns it or a fallback.
 */
#include "platform/codec/FailureNote.h"

#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

namespace codrava {

namespace {
thread_local std::string t_failure;
}

void clearFailure() { t_failure.clear(); }

void noteFailure(const std::string& text)
{
    if (t_failure.empty())
        t_failure = text;
}

void noteSystemFailure(int code)
{
    if (code != 0)
        noteFailure(std::strerror(code));
}

void noteEngineFailure(int code)
{
    // Success codes, and calls made once a note is kept, return before av_strerror runs.
    if (code >= 0 || !t_failure.empty())
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) == 0 && text[0])
        noteFailure(text);
}

std::string failureOr(const std::string& fallback) { return t_failure.empty() ? fallback : t_failure; }

} // namespace codrava
