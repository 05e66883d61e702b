#pragma once

#include <string>

// Builds ASS event text as bytes. Numbers are always printed in the C locale: a decimal
// comma from the process locale would turn "\fscx90.00" into two broken tags.
class AssWriter
{
public:
    void format(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    void append(const char *bytes) { m_text += bytes; }
    void append(const char *bytes, size_t length) { m_text.append(bytes, length); }
    void append(const std::string &bytes) { m_text += bytes; }
    void newline() { m_text += '\n'; }
    void reserve(size_t size) { m_text.reserve(size); }
    bool empty() const { return m_text.empty(); }
    size_t size() const { return m_text.size(); }
    std::string &text() { return m_text; }

private:
    std::string m_text;
};
