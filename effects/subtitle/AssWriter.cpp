/*
 * Formats printf-style text into the writer's buffer under a shared C locale. A first pass into a
 * 256-byte stack buffer covers short output; longer output is formatted a second time, straight
 * into the grown string.
 */
#include "effects/subtitle/AssWriter.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

void AssWriter::format(const char *fmt, ...)
{
    // uselocale switches only this thread, so other threads keep their own formatting.
    const locale_t previous = uselocale(cLocale());
    char small[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    // vsnprintf consumes a va_list, so a copy is kept for the second pass.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        m_text.append(small, static_cast<size_t>(length));
    } else if (length > 0) {
        const size_t at = m_text.size();
        // The extra byte holds vsnprintf's terminating zero, which the next resize cuts off.
        m_text.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(&m_text[at], static_cast<size_t>(length) + 1, fmt, again);
        m_text.resize(at + static_cast<size_t>(length));
    }
    va_end(again);
    uselocale(previous);
}
