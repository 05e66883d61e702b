/*
 * Converts between a tree of QXMLElement nodes and XML text, using TinyXML for parsing. A file is
 * read within a byte limit, its line ends are normalised, and its nesting depth is measured before
 * TinyXML parses it. The result is then copied into nodes: attributes and an element's leading
 * text become child nodes that carry values, and a text node has an empty name. Saving copies the
 * tree back into TinyXML elements and prints them with a printer of its own, which keeps every
 * text exact, and then writes the file atomically. PrefetchFile parses a file on a worker thread;
 * CreateElementByFile takes that tree only if the file's time and size are unchanged, and
 * ReadFileByChild hands the root and then each child element to callbacks.
 */
#include "foundation/xml/QXMLElement.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/AtomicFileWriter.h"
#include "foundation/xml/XmlNestingDepth.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <tinyxml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
// One of these is written per level of depth.
const char kIndent[] = "    ";

// The escaping of the packaged TinyXML: the five markup characters as entities,
// control bytes as hexadecimal character references, everything else as is.
void appendEscaped(std::string& out, const std::string& text)
{
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control bytes become references: a tab becomes "&#x09;" and a line feed "&#x0A;", so
            // the reader cannot fold them away.
            if (c < 32) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "&#x%02X;", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

bool isBlank(const std::string& text)
{
    for (unsigned char c : text)
        if (!std::isspace(c))
            return false;
    return true;
}

// Element texts are read back with their white space condensed: leading and
// trailing blanks vanish and a run of blanks becomes one. Those blanks are
// written as character references, which the reader decodes after condensing.
// A text of white space alone would still be dropped whole, so it goes into a
// CDATA section, which the reader keeps as it is. Every text reads back exactly.
void appendText(std::string& out, const std::string& text)
{
    // A text such as "   " goes into CDATA. An empty text falls through and writes nothing.
    if (!text.empty() && isBlank(text)) {
        out += "<![CDATA[";
        out += text;
        out += "]]>";
        return;
    }
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (text[i] != ' ') {
            size_t j = i;
            while (j < n && text[j] != ' ')
                ++j;
            appendEscaped(out, text.substr(i, j - i));
            i = j;
            continue;
        }
        size_t j = i;
        while (j < n && text[j] == ' ')
            ++j;
        // Only a run with text on both sides keeps one literal space, which the reader condenses
        // to a single space. "a  b" is written "a &#x20;b" and " a" is written "&#x20;a".
        const bool inner = i > 0 && j < n;
        for (size_t k = i; k < j; ++k)
            out += (inner && k == i) ? " " : "&#x20;";
        i = j;
    }
}

void appendAttribute(std::string& out, const TiXmlAttribute* attribute)
{
    const std::string value = attribute->ValueStr();
    // Since a double quote in the value is escaped as &quot; in any case, this choice only changes
    // the delimiter.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    out += ' ';
    appendEscaped(out, attribute->NameTStr());
    out += '=';
    out += quote;
    appendEscaped(out, value);
    out += quote;
}

void appendIndent(std::string& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out += kIndent;
}

void appendStartTag(std::string& out, const TiXmlElement* element, int depth)
{
    appendIndent(out, depth);
    out += '<';
    out += element->ValueStr();
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        appendAttribute(out, a);
}

// The layout of a saved file: a text stays on the line of what precedes it.
void printFileElement(std::string& out, const TiXmlElement* element, int depth)
{
    appendStartTag(out, element, depth);
    const TiXmlNode* first = element->FirstChild();
    if (!first) {
        out += " />";
        return;
    }
    out += '>';
    // An element whose only child is text stays on one line, as <k>text</k>. Otherwise each child
    // element starts a new, deeper-indented line, a text follows on the line of whatever came
    // before it, and the closing tag gets a line of its own.
    if (first == element->LastChild() && first->ToText()) {
        appendText(out, first->ValueStr());
    } else {
        for (const TiXmlNode* node = first; node; node = node->NextSibling()) {
            if (const TiXmlText* text = node->ToText()) {
                appendText(out, text->ValueStr());
            } else if (const TiXmlElement* child = node->ToElement()) {
                out += '\n';
                printFileElement(out, child, depth + 1);
            }
        }
        out += '\n';
        appendIndent(out, depth);
    }
    out += "</";
    out += element->ValueStr();
    out += '>';
}

// The layout of a printed string: every element line ends with a line feed and
// a text that is not an element's only child gets a line of its own.
void printBufferElement(std::string& out, const TiXmlElement* element, int depth)
{
    appendStartTag(out, element, depth);
    const TiXmlNode* first = element->FirstChild();
    if (!first) {
        out += " />\n";
        return;
    }
    out += '>';
    // Same single-text case as the file layout. Unlike that layout, every other line here,
    // including the last, ends with a line feed.
    if (first == element->LastChild() && first->ToText()) {
        appendText(out, first->ValueStr());
    } else {
        out += '\n';
        for (const TiXmlNode* node = first; node; node = node->NextSibling()) {
            if (const TiXmlText* text = node->ToText()) {
                appendIndent(out, depth + 1);
                appendText(out, text->ValueStr());
                out += '\n';
            } else if (const TiXmlElement* child = node->ToElement()) {
                printBufferElement(out, child, depth + 1);
            }
        }
        appendIndent(out, depth);
    }
    out += "</";
    out += element->ValueStr();
    out += ">\n";
}

// Line ends become LF, as an XML reader must make them, except inside CDATA
// sections, whose text is kept as written.
std::string normalisedLineEnds(const QByteArray& raw)
{
    // The usual file has none: copied whole, many times faster than byte by byte.
    if (!std::memchr(raw.constData(), '\r', size_t(raw.size())))
        return std::string(raw.constData(), size_t(raw.size()));
    std::string out;
    out.reserve(size_t(raw.size()));
    const char* p = raw.constData();
    const char* end = p + raw.size();
    while (p < end) {
        // A CDATA section is copied unchanged up to and including "]]>". If it has no end, the
        // rest of the input is copied.
        if (*p == '<' && end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            const char* close = static_cast<const char*>(memmem(p, size_t(end - p), "]]>", 3));
            const char* stop = close ? close + 3 : end;
            out.append(p, stop);
            p = stop;
        } else if (*p == '\r') {
            out += '\n';
            // CRLF collapses to one LF and a lone CR becomes LF, so "a\r\nb\rc" becomes "a\nb\nc".
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
        } else {
            out += *p++;
        }
    }
    return out;
}

// Reads a document the nesting of which the reader can follow; null otherwise.
QXMLElement* treeFromText(std::string text, const QString& origin)
{
    const size_t size = text.size();
    // The reader can step a few bytes past the terminating zero (a multi-byte lead
    // byte or an unterminated value at the end); it must find zeros there too, as
    // the nesting measure assumes.
    text.append(8, '\0');
    // The depth is measured over the real size only, not the padding, and before any parsing, so a
    // tree that is too deep is refused without being parsed.
    const int depth = XmlNestingDepth::measure(text.data(), size);
    if (depth > XmlNestingDepth::kLimit) {
        MMLog("XML refused, elements nested deeper than %d: %s", XmlNestingDepth::kLimit,
              origin.toUtf8().constData());
        return nullptr;
    }
    TiXmlDocument document;
    // With the encoding unknown, the reader decides it from a byte-order mark or the declaration.
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error())
        return nullptr;
    TiXmlElement* root = document.RootElement();
    // The document is destroyed on return. The QXMLElement copies the names and texts into
    // QStrings, so it does not depend on the document.
    return root ? new QXMLElement(root) : nullptr;
}

QXMLElement* treeFromFile(const QString& path, qint64 limit)
{
    QByteArray raw;
    // Any result other than Read, and an empty file, both give null.
    if (BoundedFileReader::read(path, limit, &raw) != BoundedFileReader::Result::Read || raw.isEmpty())
        return nullptr;
    return treeFromText(normalisedLineEnds(raw), path);
}

// The encoding the reader settles on before the root, as it does: a byte-order mark, else the
// first declaration's "encoding".
TiXmlEncoding encodingBefore(const char* text, size_t size, const TiXmlDocument& document)
{
    // A UTF-8 byte-order mark settles the encoding before any declaration is looked at.
    if (size >= 3 && uchar(text[0]) == 0xef && uchar(text[1]) == 0xbb && uchar(text[2]) == 0xbf)
        return TIXML_ENCODING_UTF8;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (node->ToElement())
            break;
        if (const TiXmlDeclaration* declaration = node->ToDeclaration()) {
            const char* name = declaration->Encoding();
            const auto startsWith = [name](const char* prefix) {
                const char* s = name;
                while (*s && *prefix && std::tolower(uchar(*s)) == std::tolower(uchar(*prefix)))
                    ++s, ++prefix;
                return !*prefix;
            };
            // The name is compared without regard to case. An empty name, or one starting with
            // UTF-8 or UTF8, gives UTF8; any other name, such as "ISO-8859-1", gives LEGACY. If no
            // declaration comes before the root, the loop ends and the result is UNKNOWN.
            return !*name || startsWith("UTF-8") || startsWith("UTF8") ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
        }
    }
    return TIXML_ENCODING_UNKNOWN;
}

// Parses a part of the text on its own, as the reader parses it in place; null when it fails.
QXMLElement* elementFromPart(const char* text, size_t start, size_t end, TiXmlEncoding encoding)
{
    std::string part;
    part.reserve(end - start + 8);
    part.assign(text + start, end - start);
    // The eight zero bytes serve the same purpose as in treeFromText, because the reader can step
    // past the end of a part too.
    part.append(8, '\0');
    TiXmlDocument document;
    // The part carries no declaration, so the encoding found for the whole file must be passed in
    // explicitly.
    document.Parse(part.c_str(), nullptr, encoding);
    if (document.Error() || !document.RootElement())
        return nullptr;
    return new QXMLElement(document.RootElement());
}

// Adapts the callbacks to visitRoot. root() receives the root's start tag, and child() receives
// the byte range of each child element.
class ChildHandOver : public XmlNestingDepth::RootVisitor
{
public:
    ChildHandOver(const char* text, size_t size, const std::function<bool(QXMLElement*)>& onRoot,
                  const std::function<bool(QXMLElement*)>& onChild)
        : m_text(text), m_size(size), m_onRoot(onRoot), m_onChild(onChild)
    {
    }

    bool root(size_t start, size_t tagEnd, bool empty) override
    {
        // Everything before the root comes along: the declaration decides the encoding.
        std::string closing;
        if (!empty) {
            size_t end = start + 1;
            while (end < tagEnd && !std::isspace(uchar(m_text[end])) && m_text[end] != '/' && m_text[end] != '>')
                ++end;
            // The name runs from after '<' to the first blank, '/' or '>'. So "<Root_Item
            // a=\"1\">" gets "</Root_Item>", and the head then parses as an empty root that still
            // has its attributes.
            closing = "</" + std::string(m_text + start + 1, end - start - 1) + ">";
        }
        std::string head(m_text, tagEnd);
        head += closing;
        head.append(8, '\0');
        TiXmlDocument document;
        document.Parse(head.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        if (document.Error() || !document.RootElement()) {
            m_failed = true;
            return false;
        }
        // The encoding is recorded here for the child parts. A child met before root() ran would
        // be parsed as UNKNOWN.
        m_encoding = encodingBefore(m_text, m_size, document);
        // The callback's answer is returned to the visitor. The root is handed over without its
        // children, which arrive one by one through child().
        return m_onRoot(new QXMLElement(document.RootElement()));
    }

    bool child(size_t start, size_t end) override
    {
        QXMLElement* element = elementFromPart(m_text, start, end, m_encoding);
        if (!element) {
            m_failed = true;
            return false;
        }
        return m_onChild(element);
    }

    bool failed() const { return m_failed; }

private:
    const char* m_text;
    size_t m_size;
    // Held by reference. This works because the hand-over object is a local of ReadFileByChild and
    // lives no longer than that call's arguments.
    const std::function<bool(QXMLElement*)>& m_onRoot;
    const std::function<bool(QXMLElement*)>& m_onChild;
    TiXmlEncoding m_encoding = TIXML_ENCODING_UNKNOWN;
    bool m_failed = false;
};

// A tree read ahead; freed with its reading when no one takes it.
struct PrefetchedTree
{
    // Freed by the destructor unless take() moved it out. So a prefetch that nobody uses, or that
    // gets replaced, frees its tree when the last shared_ptr to it drops.
    QXMLElement* tree = nullptr;
    ~PrefetchedTree() { QXMLElement::ReleaseElement(tree); }
    QXMLElement* take() { return std::exchange(tree, nullptr); }
};

struct Prefetch
{
    // The file as it was when its reading began.
    QDateTime modified;
    qint64 size = -1;
    // Shared so that both the hash entry and a caller holding a copy can wait on the same result.
    std::shared_future<std::shared_ptr<PrefetchedTree>> tree;
};

// Guards only the hash. Waiting on a future happens after the lock is released.
std::mutex g_prefetchMutex;

QHash<QString, Prefetch>& prefetches()
{
    static QHash<QString, Prefetch> pending;
    return pending;
}

} // namespace

QXMLElement* QXMLElement::CreateElementByName(const QString& name)
{
    // The NoneType value makes the node an element rather than an attribute.
    return new QXMLElement(name, QNodeValue(QNodeValue::NoneType));
}

QXMLElement* QXMLElement::CreateElementByAttribute(QString name, QNodeValue value)
{
    return new QXMLElement(name, value);
}

QXMLElement* QXMLElement::CreateElementByFile(const QString& path, qint64 limit)
{
    Prefetch prefetch;
    {
        std::lock_guard<std::mutex> lock(g_prefetchMutex);
        // take removes the entry, so each prefetch is used at most once.
        prefetch = prefetches().take(path);
    }
    if (prefetch.tree.valid()) {
        // Blocks until the worker thread has finished parsing.
        const std::shared_ptr<PrefetchedTree> tree = prefetch.tree.get();
        const QFileInfo now(path);
        // A file written after the prefetch began differs in time or size, so it is read again
        // here. A failed prefetch on an unchanged file returns its null tree without a retry.
        if (now.lastModified() == prefetch.modified && now.size() == prefetch.size)
            return tree->take();
    }
    return treeFromFile(path, limit);
}

bool QXMLElement::ReadFileByChild(const QString& path, qint64 limit, const std::function<bool(QXMLElement*)>& onRoot,
                                  const std::function<bool(QXMLElement*)>& onChild)
{
    QByteArray raw;
    if (BoundedFileReader::read(path, limit, &raw) != BoundedFileReader::Result::Read || raw.isEmpty())
        return false;
    // Read in place unless line ends must change: a copy of a long file costs as much as
    // reading it. Only the parts handed to the reader need zeros after them.
    std::string normalised;
    const char* text = raw.constData();
    size_t size = size_t(raw.size());
    // A copy is made only when there are CRs. The raw bytes are then dropped, so the file is not
    // held in memory twice.
    if (std::memchr(text, '\r', size)) {
        normalised = normalisedLineEnds(raw);
        raw.clear();
        text = normalised.data();
        size = normalised.size();
    }
    ChildHandOver handOver(text, size, onRoot, onChild);
    const XmlNestingDepth::Reading reading = XmlNestingDepth::visitRoot(text, size, handOver);
    // Nothing is logged when a callback stopped the reading.
    if (!reading.read && !reading.stopped)
        MMLog("XML cannot be read: %s", path.toUtf8().constData());
    // True only if the whole file was read and every part handed over parsed.
    return reading.read && !handOver.failed();
}

void QXMLElement::PrefetchFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    auto promise = std::make_shared<std::promise<std::shared_ptr<PrefetchedTree>>>();
    // The time and size are taken before the reading starts. A later call for the same path
    // overwrites this entry.
    Prefetch prefetch{info.lastModified(), info.size(), promise->get_future().share()};
    {
        std::lock_guard<std::mutex> lock(g_prefetchMutex);
        prefetches().insert(path, prefetch);
    }
    // The promise and the path are captured by value, so the task owns its promise. The value is
    // set even when the tree is null, so a waiting get() always returns.
    QThreadPool::globalInstance()->start([promise, path] {
        auto tree = std::make_shared<PrefetchedTree>();
        tree->tree = treeFromFile(path, BoundedFileReader::kDefaultLimit);
        promise->set_value(tree);
    });
}

QXMLElement* QXMLElement::CreateElementByBuffer(const QString& text)
{
    // toStdString gives UTF-8. "text" stands in for a file path in the depth log line.
    return treeFromText(text.toStdString(), QStringLiteral("text"));
}

void QXMLElement::ReleaseElement(QXMLElement* element)
{
    delete element;
}

QXMLElement::QXMLElement(const QString& name, const QNodeValue& value) : m_strName(name), m_value(value) {}

// A deep copy in which every child is copied recursively. A null source leaves an empty, unnamed
// NoneType node.
QXMLElement::QXMLElement(const QXMLElement* other) : m_strName(QLatin1String("")), m_value(QNodeValue::NoneType)
{
    if (!other)
        return;
    m_strName = other->m_strName;
    m_value = other->m_value;
    m_children.reserve(other->m_children.size());
    for (const QXMLElement* child : other->m_children)
        m_children.append(new QXMLElement(child));
}

QXMLElement::QXMLElement(TiXmlElement* element)
{
    InitXmlElements(element);
}

QXMLElement::~QXMLElement()
{
    // Children are owned by their parent, so destroying a root frees the whole subtree.
    Clear();
}

bool QXMLElement::InitXmlElements(TiXmlElement* element)
{
    if (!element)
        return false;
    m_strName = QString::fromStdString(element->ValueStr());
    m_value = QNodeValue(QNodeValue::NoneType);
    // Children come in a fixed order: attributes, as named StringType nodes, then the leading
    // text, then the child elements. The element's own value stays NoneType.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        AddChild(QString::fromStdString(a->NameTStr()), QNodeValue(QString::fromStdString(a->ValueStr())));
    const TiXmlNode* first = element->FirstChild();
    // Only a text that is the element's first node is kept, as an unnamed child.
    if (first && first->ToText() && !first->ValueStr().empty())
        AddChild(QString(), QNodeValue(QString::fromStdString(first->ValueStr())));
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        m_children.append(new QXMLElement(child));
    return true;
}

bool QXMLElement::InitXmlElement(QString name, QNodeValue value)
{
    m_strName = name;
    m_value = value;
    return true;
}

QString QXMLElement::GetName() const
{
    return m_strName;
}

QNodeValue QXMLElement::GetValue() const
{
    return m_value;
}

bool QXMLElement::IsElement() const
{
    return !m_children.isEmpty() || (!m_strName.isEmpty() && m_value.Type() == QNodeValue::NoneType);
}

bool QXMLElement::IsAttribute() const
{
    // For example, AddChild("id", QNodeValue(5)) makes an attribute, and adding any child to that
    // node turns it into an element.
    return m_children.isEmpty() && !m_strName.isEmpty() && m_value.Type() != QNodeValue::NoneType;
}

int QXMLElement::GetChildCount() const
{
    return m_children.size();
}

bool QXMLElement::SetName(QString name)
{
    m_strName = name;
    return true;
}

bool QXMLElement::SetValue(QNodeValue value)
{
    // Refused on named nodes that are not attributes, including a childless NoneType node from
    // CreateElementByName. Allowed on attributes and on unnamed text nodes.
    if (!m_strName.isEmpty() && !IsAttribute())
        return false;
    m_value = value;
    return true;
}

QXMLElement* QXMLElement::GetChildAt(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children.at(index);
}

QXMLElement* QXMLElement::GetChild(QString name) const
{
    for (QXMLElement* child : m_children)
        if (child->m_strName == name)
            return child;
    return nullptr;
}

QList<QXMLElement*> QXMLElement::GetChildren(QString name) const
{
    QList<QXMLElement*> found;
    for (QXMLElement* child : m_children)
        if (child->m_strName == name)
            found.append(child);
    return found;
}

int QXMLElement::GetChildArraySize(QString name) const
{
    int count = 0;
    for (const QXMLElement* child : m_children)
        if (child->m_strName == name)
            ++count;
    return count;
}

QXMLElement* QXMLElement::GetChildArrayIndexOf(QString name, int n) const
{
    // n is bounded by the total child count. The count-down returns match number n, so n=1 gives
    // the second child with that name.
    if (n < 0 || n >= m_children.size())
        return nullptr;
    for (QXMLElement* child : m_children)
        if (child->m_strName == name && n-- == 0)
            return child;
    return nullptr;
}

QNodeValue QXMLElement::GetChildValue(QString name) const
{
    if (const QXMLElement* child = GetChild(name))
        return child->m_value;
    // A missing child yields an empty StringType value, which is not null.
    return QNodeValue(QStringLiteral(""));
}

bool QXMLElement::AddChild(QXMLElement* child, bool copy)
{
    if (!child)
        return false;
    // With copy the caller keeps its node and the tree stores a deep copy; without it the tree
    // takes ownership.
    m_children.append(copy ? new QXMLElement(static_cast<const QXMLElement*>(child)) : child);
    return true;
}

QXMLElement* QXMLElement::AddChild(QString name, QNodeValue value)
{
    QXMLElement* child = new QXMLElement(name, value);
    m_children.append(child);
    return child;
}

bool QXMLElement::RemoveChild(QXMLElement* child, bool del)
{
    if (!child)
        return false;
    const int index = m_children.indexOf(child);
    if (index < 0)
        return false;
    m_children.remove(index);
    // With del false the node is only detached, and the caller becomes its owner.
    if (del)
        delete child;
    return true;
}

bool QXMLElement::RemoveChild(QString name, bool onlyFirst)
{
    if (m_children.isEmpty())
        return false;
    bool removed = false;
    for (int i = 0; i < m_children.size();) {
        if (m_children.at(i)->m_strName != name) {
            ++i;
            continue;
        }
        // After a removal the next child moves into slot i, so i is not advanced.
        const bool result = RemoveChildAt(i);
        if (onlyFirst)
            return result;
        removed = removed || result;
        if (!result)
            ++i;
    }
    return removed;
}

bool QXMLElement::RemoveChildAt(int index)
{
    if (index < 0 || index >= m_children.size())
        return false;
    delete m_children.takeAt(index);
    return true;
}

bool QXMLElement::Clear()
{
    // Deletes recursively through each child's destructor, then empties the vector so no dangling
    // pointers remain.
    qDeleteAll(m_children);
    m_children.clear();
    return true;
}

bool QXMLElement::FindAttribute(QString name)
{
    const int count = GetChildArraySize(name);
    for (int i = 0; i < count; ++i) {
        const QXMLElement* child = GetChildArrayIndexOf(name, i);
        if (child && child->IsAttribute())
            return true;
    }
    return false;
}

bool QXMLElement::isXmlNameRule(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The text is already trimmed, so any space found from position 1 onward is an inner space; "a
    // b" is rejected. Other blank characters are not checked.
    if (trimmed.indexOf(QLatin1Char(' '), 1) > 0)
        return false;
    // Besides that, a name must not start with one of these three spellings and must start with an
    // ASCII letter.
    if (trimmed.startsWith(QLatin1String("xml")) || trimmed.startsWith(QLatin1String("Xml"))
        || trimmed.startsWith(QLatin1String("XML")))
        return false;
    const QChar c = trimmed.at(0);
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

void QXMLElement::CopyNodeAttributes(QXMLElement* source, TiXmlElement* target)
{
    if (!source || !target)
        return;
    // Attributes with valid names become TinyXML attributes, and unnamed non-empty nodes become
    // text. Callers run this before CopyNodeChilds, so the text comes before child elements and
    // reads back as the leading text.
    for (QXMLElement* child : source->m_children) {
        if (child->IsAttribute()) {
            if (isXmlNameRule(child->m_strName))
                target->SetAttribute(child->m_strName.toStdString(), child->m_value.Value().toStdString());
        } else if (child->m_strName.isEmpty()) {
            const QString text = child->m_value.Value();
            if (!text.isEmpty()) {
                TiXmlText node(text.toStdString());
                target->InsertEndChild(node);
            }
        }
    }
}

void QXMLElement::CopyNodeChilds(QXMLElement* source, TiXmlElement* target)
{
    if (!source || !target)
        return;
    for (QXMLElement* child : source->m_children) {
        // A child with an invalid name is dropped together with its whole subtree.
        if (child->IsAttribute() || child->m_strName.isEmpty() || !isXmlNameRule(child->m_strName))
            continue;
        // The unique_ptr owns the element until LinkEndChild takes it over.
        auto element = std::make_unique<TiXmlElement>(child->m_strName.toStdString());
        CopyNodeAttributes(child, element.get());
        CopyNodeChilds(child, element.get());
        target->LinkEndChild(element.release());
    }
}

bool QXMLElement::ExportXmlFile(const QString& path)
{
    // Only an element with a valid name can be exported. The attributes are copied before the
    // children so that the text stays first.
    if (!IsElement() || !isXmlNameRule(m_strName))
        return false;
    TiXmlElement root(m_strName.toStdString());
    CopyNodeAttributes(this, &root);
    CopyNodeChilds(this, &root);

    std::string out = kDeclaration;
    out += '\n';
    printFileElement(out, &root, 0);
    out += '\n';

    // Returns whatever the atomic writer reports.
    return AtomicFileWriter::write(path, QByteArray::fromStdString(out));
}

void QXMLElement::AppendAttribute(std::string& out, const char* name, const QString& value)
{
    const std::string text = value.toStdString();
    // Quoting and escaping match appendAttribute.
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    out += ' ';
    appendEscaped(out, name);
    out += '=';
    out += quote;
    appendEscaped(out, text);
    out += quote;
}

bool QXMLElement::ExportRootText(const QString& path, const std::string& root)
{
    // Written from where it lies: a history of 100,000 records is some 50 MB, and copies of it
    // made and dropped on every save cost the whole program time in fresh pages.
    return AtomicFileWriter::write(path, {QByteArray::fromRawData(kDeclaration, int(sizeof kDeclaration - 1)),
                                          QByteArray("\n"),
                                          QByteArray::fromRawData(root.data(), int(root.size())), QByteArray("\n")});
}

bool QXMLElement::ExportXmlBuffer(QString& out)
{
    TiXmlElement root(m_strName.toStdString());
    CopyNodeAttributes(this, &root);
    CopyNodeChilds(this, &root);
    std::string printed;
    printBufferElement(printed, &root, 0);
    // The declaration is followed by CRLF here but by LF in saved files, and the printed elements
    // end their lines with LF.
    out = QStringLiteral("%1\r\n%2").arg(QLatin1String(kDeclaration), QString::fromStdString(printed));
    return true;
}
