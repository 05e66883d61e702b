#include "foundation/xml/XmlNestingDepth.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>

#include <tinyxml.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The TinyXML 2.6 reading of a text, step by step and in the same order, without
// its recursion and without building anything. The reader's quirks are followed,
// since each one decides where a tag begins: byte-order marks are blanks once the
// text is UTF-8, a multi-byte lead byte takes its followers whatever they are, a
// numeric character reference runs to the next ';'.
// Positions are indices; `kNone` stands for the reader's null pointer (an error).
class TinyXmlReading
{
public:
    TinyXmlReading(const char* text, size_t size, XmlNestingDepth::RootVisitor* visitor = nullptr)
        : m_text(text), m_size(size), m_visitor(visitor) {}

    // Whether a node of the document could not be read, or a visitor stopped the reading.
    bool failed() const { return m_failed; }
    bool stopped() const { return m_stopped; }
    bool rootSeen() const { return m_rootSeen; }
    bool utf8Encoding() const { return m_encoding == Encoding::Utf8; }
    bool legacyEncoding() const { return m_encoding == Encoding::Legacy; }

    int measure(int stopAt)
    {
        m_stopAt = stopAt;
        if (!at(0))
            return 0;
        if (uchar(at(0)) == 0xef && uchar(at(1)) == 0xbb && uchar(at(2)) == 0xbf)
            m_encoding = Encoding::Utf8;
        size_t p = skipWhiteSpace(0);
        while (p != kNone && at(p)) {
            const Node node = identify(p);
            if (node == Node::None)
                break;
            std::string declared;
            // Only the first element of the document is the root the visitor is shown.
            m_visiting = m_visitor && node == Node::Element && !m_rootSeen;
            m_rootSeen = m_rootSeen || node == Node::Element;
            p = readNode(node, p, &declared);
            m_visiting = false;
            if (p == kNone) {
                m_failed = true;
                break;
            }
            if (m_encoding == Encoding::Unknown && node == Node::Declaration) {
                const char* name = declared.c_str();
                m_encoding = !*name || startsWith(name, "UTF-8") || startsWith(name, "UTF8") ? Encoding::Utf8
                                                                                             : Encoding::Legacy;
            }
            if (m_deepest >= m_stopAt)
                break;
            p = skipWhiteSpace(p);
        }
        return m_deepest;
    }

private:
    using uchar = unsigned char;
    static constexpr size_t kNone = size_t(-1);
    enum class Encoding { Unknown, Utf8, Legacy };
    enum class Node { None, Declaration, Comment, Cdata, Unknown, Element };

    // The reader's buffer ends in zero bytes; it may step a few places past the first one.
    char at(size_t i) const { return i < m_size ? m_text[i] : '\0'; }
    bool utf8() const { return m_encoding == Encoding::Utf8; }

    static bool isWhiteSpace(char c) { return std::isspace(uchar(c)) || c == '\n' || c == '\r'; }
    static bool isAlpha(uchar c) { return c < 127 ? std::isalpha(c) : true; }
    static bool isAlphaNum(uchar c) { return c < 127 ? std::isalnum(c) : true; }
    // As the reader does, on the signed character.
    static int toLower(char c) { return std::tolower(c); }

    // Case-blind prefix test of the declared encoding, which the reader makes
    // before it knows any encoding.
    static bool startsWith(const char* s, const char* prefix)
    {
        while (*s && *prefix && std::tolower(*s) == std::tolower(*prefix))
            ++s, ++prefix;
        return !*prefix;
    }

    bool equal(size_t p, const char* tag, bool ignoreCase = false) const
    {
        if (p == kNone || !at(p))
            return false;
        for (; *tag; ++p, ++tag) {
            const char c = at(p);
            if (!c || (ignoreCase ? toLower(c) != toLower(*tag) : c != *tag))
                return false;
        }
        return true;
    }
    bool equal(size_t p, const std::string& tag) const { return equal(p, tag.c_str()); }

    size_t skipWhiteSpace(size_t p) const
    {
        if (p == kNone || !at(p))
            return kNone;
        if (utf8()) {
            while (at(p)) {
                const uchar b1 = uchar(at(p + 1)), b2 = uchar(at(p + 2));
                if (uchar(at(p)) == 0xef && ((b1 == 0xbb && b2 == 0xbf) || (b1 == 0xbf && (b2 == 0xbe || b2 == 0xbf))))
                    p += 3;
                else if (isWhiteSpace(at(p)))
                    ++p;
                else
                    break;
            }
        } else {
            while (at(p) && isWhiteSpace(at(p)))
                ++p;
        }
        return p;
    }

    size_t readName(size_t p, std::string* name) const
    {
        if (p == kNone || !at(p) || !(isAlpha(uchar(at(p))) || at(p) == '_'))
            return kNone;
        const size_t start = p;
        for (char c = at(p); c && (isAlphaNum(uchar(c)) || c == '_' || c == '-' || c == '.' || c == ':'); c = at(++p)) {
        }
        if (name)
            name->assign(m_text + start, p - start);
        return p;
    }

    // "&#...;" and "&#x...;" reach to the first ';' and must end in digits; the named
    // entities take their length; any other '&' is passed over.
    size_t entity(size_t p, std::string* value) const
    {
        if (at(p + 1) == '#' && at(p + 2)) {
            const bool hex = at(p + 2) == 'x';
            if (hex && !at(p + 3))
                return kNone;
            size_t q = p + (hex ? 3 : 2);
            while (at(q) && at(q) != ';')
                ++q;
            if (!at(q))
                return kNone;
            const size_t end = q;
            unsigned long code = 0;
            unsigned factor = 1;
            for (--q; at(q) != (hex ? 'x' : '#'); --q) {
                const char c = at(q);
                unsigned digit;
                if (c >= '0' && c <= '9')
                    digit = unsigned(c - '0');
                else if (hex && c >= 'a' && c <= 'f')
                    digit = unsigned(c - 'a' + 10);
                else if (hex && c >= 'A' && c <= 'F')
                    digit = unsigned(c - 'A' + 10);
                else
                    return kNone;
                code += factor * digit;
                factor *= hex ? 16 : 10;
            }
            // Only the undeclared encoding's value is ever looked at: one byte per reference.
            if (value && !utf8())
                *value += char(code);
            return end + 1;
        }
        static const struct
        {
            const char* text;
            char character;
        } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& e : named) {
            const size_t length = std::strlen(e.text);
            if (m_size >= length && p <= m_size - length && std::memcmp(m_text + p, e.text, length) == 0) {
                if (value)
                    *value += e.character;
                return p + length;
            }
        }
        return p + 1;
    }

    size_t character(size_t p, std::string* value) const
    {
        static const int kUtf8Length[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
        const uchar lead = uchar(at(p));
        int length = 1;
        if (utf8())
            length = lead >= 0xc2 && lead <= 0xf4 ? kUtf8Length[lead >> 4] : 1;
        if (length == 1) {
            if (at(p) == '&')
                return entity(p, value);
            if (value)
                *value += at(p);
            return p + 1;
        }
        return p + size_t(length);
    }

    size_t readText(size_t p, std::string* value, bool trim, const char* endTag) const
    {
        if (!trim || !TiXmlBase::IsWhiteSpaceCondensed()) {
            while (p != kNone && at(p) && !equal(p, endTag))
                p = character(p, value);
        } else {
            p = skipWhiteSpace(p);
            while (p != kNone && at(p) && !equal(p, endTag))
                p = isWhiteSpace(at(p)) ? p + 1 : character(p, value);
        }
        if (p != kNone && at(p))
            p += std::strlen(endTag);
        return p != kNone && at(p) ? p : kNone;
    }

    size_t readAttribute(size_t p, std::string* name, std::string* value) const
    {
        p = skipWhiteSpace(p);
        if (p == kNone || !at(p))
            return kNone;
        p = readName(p, name);
        if (p == kNone || !at(p))
            return kNone;
        p = skipWhiteSpace(p);
        if (p == kNone || at(p) != '=')
            return kNone;
        p = skipWhiteSpace(p + 1);
        if (p == kNone || !at(p))
            return kNone;
        if (at(p) == '\'')
            return readText(p + 1, value, false, "'");
        if (at(p) == '"')
            return readText(p + 1, value, false, "\"");
        for (char c = at(p); c && !isWhiteSpace(c) && c != '/' && c != '>'; c = at(++p)) {
            if (c == '\'' || c == '"')
                return kNone;
            if (value)
                *value += c;
        }
        return p;
    }

    Node identify(size_t p) const
    {
        p = skipWhiteSpace(p);
        if (p == kNone || at(p) != '<')
            return Node::None;
        if (equal(p, "<?xml", true))
            return Node::Declaration;
        if (equal(p, "<!--"))
            return Node::Comment;
        if (equal(p, "<![CDATA["))
            return Node::Cdata;
        if (equal(p, "<!"))
            return Node::Unknown;
        return isAlpha(uchar(at(p + 1))) || at(p + 1) == '_' ? Node::Element : Node::Unknown;
    }

    // Any node at `p`; an element with all it holds.
    size_t readNode(Node node, size_t p, std::string* declared)
    {
        switch (node) {
        case Node::Declaration:
            return readDeclaration(p, declared);
        case Node::Comment:
            p = skipWhiteSpace(p) + 4;
            while (at(p) && !equal(p, "-->"))
                ++p;
            return at(p) ? p + 3 : p;
        case Node::Cdata:
            for (p += 9; at(p) && !equal(p, "]]>"); ++p) {
            }
            return readText(p, nullptr, false, "]]>");
        case Node::Unknown:
            for (p = skipWhiteSpace(p) + 1; at(p) && at(p) != '>'; ++p) {
            }
            return at(p) == '>' ? p + 1 : p;
        case Node::Element:
            return readElement(p);
        case Node::None:
            break;
        }
        return kNone;
    }

    size_t readDeclaration(size_t p, std::string* encoding) const
    {
        p = skipWhiteSpace(p) + 5;
        while (p != kNone && at(p)) {
            if (at(p) == '>')
                return p + 1;
            p = skipWhiteSpace(p);
            if (equal(p, "version", true) || equal(p, "standalone", true)) {
                p = readAttribute(p, nullptr, nullptr);
            } else if (equal(p, "encoding", true)) {
                encoding->clear();
                p = readAttribute(p, nullptr, encoding);
            } else {
                while (p != kNone && at(p) && at(p) != '>' && !isWhiteSpace(at(p)))
                    ++p;
            }
        }
        return kNone;
    }

    // The start tag after the element's '<': on its '>', the element is open and its
    // end tag is pushed; after "/>" it is closed.
    size_t readStartTag(size_t p, bool* opened)
    {
        *opened = false;
        std::string name;
        p = readName(skipWhiteSpace(p + 1), &name);
        if (p == kNone || !at(p))
            return kNone;
        std::unordered_set<std::string> attributes;
        for (;;) {
            p = skipWhiteSpace(p);
            if (p == kNone || !at(p))
                return kNone;
            if (at(p) == '/')
                return at(p + 1) == '>' ? p + 2 : kNone;
            if (at(p) == '>') {
                *opened = true;
                m_endTags.push_back("</" + name);
                m_deepest = std::max(m_deepest, int(m_endTags.size()));
                return p + 1;
            }
            std::string attribute;
            p = readAttribute(p, &attribute, nullptr);
            if (p == kNone || !at(p) || !attributes.insert(attribute).second)
                return kNone;
        }
    }

    // An element, its content and the content of the elements in it, with a stack of
    // the open elements' end tags in place of the reader's recursion.
    size_t readElement(size_t p)
    {
        const size_t outer = m_endTags.size();
        const size_t start = skipWhiteSpace(p);
        bool opened = false;
        p = readStartTag(p, &opened);
        if (m_visiting && p != kNone && !m_visitor->root(start, p, !opened)) {
            m_stopped = true;
            return kNone;
        }
        if (!opened)
            return p;
        size_t childStart = kNone;
        size_t withWhiteSpace = p;
        p = skipWhiteSpace(p);
        while (p != kNone && at(p)) {
            if (at(p) != '<') {
                p = readText(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, true, "<");
                if (p != kNone)
                    --p;
            } else if (equal(p, "</")) {
                // "</name" then '>', blanks allowed between.
                if (!equal(p, m_endTags.back()))
                    return kNone;
                p = skipWhiteSpace(p + m_endTags.back().size());
                if (p == kNone || at(p) != '>')
                    return kNone;
                ++p;
                m_endTags.pop_back();
                if (m_endTags.size() == outer)
                    return p;
                if (m_visiting && m_endTags.size() == outer + 1 && !visitChild(childStart, p))
                    return kNone;
            } else {
                const Node node = identify(p);
                if (node == Node::Element) {
                    const bool inRoot = m_endTags.size() == outer + 1;
                    if (inRoot)
                        childStart = p;
                    p = readStartTag(p, &opened);
                    if (m_deepest >= m_stopAt)
                        return kNone;
                    if (m_visiting && inRoot && !opened && p != kNone && !visitChild(childStart, p))
                        return kNone;
                } else {
                    std::string ignored;
                    p = readNode(node, p, &ignored);
                }
            }
            withWhiteSpace = p;
            p = skipWhiteSpace(p);
        }
        return kNone;
    }

    bool visitChild(size_t start, size_t end)
    {
        if (m_visitor->child(start, end))
            return true;
        m_stopped = true;
        return false;
    }

    const char* m_text;
    size_t m_size;
    XmlNestingDepth::RootVisitor* m_visitor = nullptr;
    bool m_visiting = false;
    bool m_rootSeen = false;
    bool m_failed = false;
    bool m_stopped = false;
    Encoding m_encoding = Encoding::Unknown;
    std::vector<std::string> m_endTags;
    int m_deepest = 0;
    int m_stopAt = INT_MAX;
};

} // namespace

int XmlNestingDepth::measure(const char* text, size_t size, int stopAt)
{
    return text ? TinyXmlReading(text, size).measure(stopAt) : 0;
}

XmlNestingDepth::Reading XmlNestingDepth::visitRoot(const char* text, size_t size, RootVisitor& visitor)
{
    Reading reading;
    if (!text)
        return reading;
    TinyXmlReading reader(text, size, &visitor);
    const int depth = reader.measure(kLimit + 1);
    // The reader refuses a document without an element (empty, blank, a declaration or a comment
    // alone, text or a document type it stops at): it has no root to give.
    reading.read = !reader.failed() && !reader.stopped() && reader.rootSeen() && depth <= kLimit;
    reading.stopped = reader.stopped();
    reading.encoding = reader.utf8Encoding() ? Reading::Utf8 : reader.legacyEncoding() ? Reading::Legacy : Reading::Unknown;
    return reading;
}

bool XmlNestingDepth::setDomContent(QDomDocument& document, const QByteArray& text, QString* message)
{
    // Every level opens with a '<' of the text or of an entity's replacement: with few of
    // them and no entity declared there is nothing to measure, and the streaming reader's
    // attribute checks would be slow on a tag with very many attributes.
    if (text.count('<') <= kLimit && !text.contains("<!ENTITY"))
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
