#include "foundation/xml/XmlNestingDepth.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>

#include <cctype>
#include <cstring>

namespace {

class Scanner
{
public:
    Scanner(const char* text, size_t size) : m_p(text), m_end(text + size) {}

    int measure(int stopAt)
    {
        int depth = 0, deepest = 0;
        while (m_p < m_end && deepest < stopAt) {
            if (*m_p != '<') {
                ++m_p;
                continue;
            }
            if (startsWith("</")) {
                if (depth > 0)
                    --depth;
                if (!skipPast(">"))
                    break;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    break;
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast("]]>"))
                    break;
            } else if (startsWithNoCase("<?xml")) {
                m_p += 5;
                if (!declaration())
                    break;
            } else if (m_p + 1 < m_end && isNameStart(m_p[1])) {
                ++m_p;
                bool opens = false;
                if (!startTag(&opens))
                    break;
                if (opens && ++depth > deepest)
                    deepest = depth;
            } else if (!skipPast(">")) { // "<!DOCTYPE", "<?pi" and other markup end at the first '>'
                break;
            }
        }
        return deepest;
    }

private:
    using uchar = unsigned char;
    static bool isNameStart(char c) { return std::isalpha(uchar(c)) || c == '_' || uchar(c) >= 127; }
    static bool isNameChar(char c)
    {
        return std::isalnum(uchar(c)) || c == '_' || c == '-' || c == '.' || c == ':' || uchar(c) >= 127;
    }
    static bool isSpace(char c) { return std::isspace(uchar(c)) || c == '\n' || c == '\r'; }

    bool startsWith(const char* s) const
    {
        const size_t n = std::strlen(s);
        return size_t(m_end - m_p) >= n && std::memcmp(m_p, s, n) == 0;
    }
    bool startsWithNoCase(const char* s) const
    {
        const size_t n = std::strlen(s);
        if (size_t(m_end - m_p) < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(uchar(m_p[i])) != std::tolower(uchar(s[i])))
                return false;
        return true;
    }
    bool skipPast(const char* s)
    {
        const size_t n = std::strlen(s);
        while (m_p < m_end) {
            if (startsWith(s)) {
                m_p += n;
                return true;
            }
            ++m_p;
        }
        return false;
    }
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    void skipName()
    {
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
    }

    // name = "value", 'value' or an unquoted value; false where the reader fails.
    bool attribute()
    {
        if (m_p >= m_end || !isNameStart(*m_p))
            return false;
        skipName();
        skipSpace();
        if (m_p >= m_end || *m_p != '=')
            return false;
        ++m_p;
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '"' || *m_p == '\'') {
            const char quote[2] = {*m_p, '\0'};
            ++m_p;
            return skipPast(quote);
        }
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>') {
            if (*m_p == '"' || *m_p == '\'')
                return false;
            ++m_p;
        }
        return true;
    }

    // After "<": the name, the attributes and the end of the tag.
    bool startTag(bool* opens)
    {
        skipName();
        for (;;) {
            skipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == '/') {
                if (m_p + 1 >= m_end || m_p[1] != '>')
                    return false;
                m_p += 2;
                *opens = false;
                return true;
            }
            if (*m_p == '>') {
                ++m_p;
                *opens = true;
                return true;
            }
            if (!attribute())
                return false;
        }
    }

    // After "<?xml": version, encoding and standalone are read as attributes, anything
    // else is passed over up to a blank or the end of the declaration.
    bool declaration()
    {
        while (m_p < m_end) {
            if (*m_p == '>') {
                ++m_p;
                return true;
            }
            skipSpace();
            if (startsWithNoCase("version") || startsWithNoCase("encoding") || startsWithNoCase("standalone")) {
                if (!attribute())
                    return false;
                continue;
            }
            while (m_p < m_end && *m_p != '>' && !isSpace(*m_p))
                ++m_p;
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

int XmlNestingDepth::measure(const char* text, size_t size, int stopAt)
{
    return text ? Scanner(text, size).measure(stopAt) : 0;
}

bool XmlNestingDepth::setDomContent(QDomDocument& document, const QByteArray& text, QString* message)
{
    // Every level opens with a '<': with few of them there is nothing to measure, and the
    // streaming reader's attribute checks would be slow on a tag with very many attributes.
    if (text.count('<') <= kLimit)
        return document.setContent(text, false, message);
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kLimit) {
            if (message)
                *message = QStringLiteral("elements nested deeper than %1").arg(kLimit);
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError()) {
        if (message)
            *message = reader.errorString();
        return false;
    }
    return document.setContent(text, false, message);
}
