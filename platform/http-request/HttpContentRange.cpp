/*
 * Parses one Content-Range header line of a partial answer into its first, last and total byte
 * positions. It also tells whether that part picks up a download at a given offset. readHeaderLine
 * fills the fields, and continuesAt then checks them.
 */
#include "platform/http-request/HttpContentRange.h"

namespace {

// Only plain decimal digits pass, so signs, spaces and empty text fail before toLongLong is
// called. A number too large for qint64 fails through ok.
bool toNumber(const QByteArray& text, qint64* out)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok;
}

} // namespace

void HttpContentRange::readHeaderLine(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != "content-range")
        return;
    clear();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (!value.startsWith("bytes "))
        return;
    const QByteArray range = value.mid(6).trimmed();
    const int slash = range.indexOf('/');
    if (slash < 0)
        return;
    qint64 total = -1;
    const QByteArray totalText = range.mid(slash + 1);
    if (totalText != "*" && !toNumber(totalText, &total))
        return;
    m_total = total;
    const int dash = range.indexOf('-');
    qint64 first = -1, last = -1;
    if (dash <= 0 || dash > slash || !toNumber(range.left(dash), &first)
        || !toNumber(range.mid(dash + 1, slash - dash - 1), &last) || last < first)
        return; // "bytes */<total>" (an answer to a range that cannot be satisfied)
    m_first = first;
    m_last = last;
}

bool HttpContentRange::continuesAt(qint64 offset) const
{
    // Example: "bytes 1000-1999/2000" continues at 1000, because 1999 + 1 equals 2000. With a
    // total of "*", only the start must match.
    return !isEmpty() && m_first == offset && (m_total < 0 || m_last + 1 == m_total);
}
