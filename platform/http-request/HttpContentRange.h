#pragma once

#include <QByteArray>
#include <QtGlobal>

// The byte range a "206 Partial Content" answer carries ("Content-Range: bytes
// <first>-<last>/<total>", the total may be "*"). A resumed download may append such
// a part only when it starts exactly where the partial file ends.
class HttpContentRange
{
public:
    // Reads one header line; a line of another header, or a value that is not a byte
    // range, leaves the range empty.
    void readHeaderLine(const QByteArray& line);
    void clear() { *this = HttpContentRange(); }

    bool isEmpty() const { return m_first < 0; }
    qint64 first() const { return m_first; }
    qint64 last() const { return m_last; }
    // -1 when not announced ("*") or when the answer had no range.
    qint64 total() const { return m_total; }
    // The part starts at `offset` and, when the total is known, runs to the end of the file.
    bool continuesAt(qint64 offset) const;

private:
    qint64 m_first = -1;
    qint64 m_last = -1;
    qint64 m_total = -1;
};
