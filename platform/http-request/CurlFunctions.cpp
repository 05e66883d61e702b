// libcurl's functions as the program calls them. The library is opened by the first request, not
// when the program starts: with its TLS, directory and compression libraries it brings in some
// twenty others, whose set-up would run before the first window shows.
#include "platform/deferred-library/DeferredLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {
// The name the build found (see this folder's build file).
platform::DeferredLibrary g_curl(SONAVEX_CURL_FILE_NAME);
} // namespace

PLATFORM_DEFERRED_FUNCTION(g_curl, curl_global_init, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_global_cleanup, 0)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_easy_init, 0)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_easy_perform, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_easy_cleanup, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_easy_strerror, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_slist_append, 2)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_slist_free_all, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_init, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_addpart, 1)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_name, 2)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_filename, 2)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_type, 2)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_data, 3)
PLATFORM_DEFERRED_FUNCTION(g_curl, curl_mime_filedata, 2)

// The two functions that take one argument of the option's type: the option's number tells it.
// (The parentheses keep the library's type-checking macros of the same names out.)
extern "C" CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...)
{
    static const auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(g_curl.function("curl_easy_setopt"));
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(handle, option, va_arg(arguments, curl_off_t));
    else // data, strings, lists, callbacks and blobs: an address
        result = real(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...)
{
    static const auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(g_curl.function("curl_easy_getinfo"));
    va_list arguments;
    va_start(arguments, info);
    // Always where to put the answer.
    void* answer = va_arg(arguments, void*);
    va_end(arguments);
    return real(handle, info, answer);
}
