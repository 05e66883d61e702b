#pragma once

#include <cstddef>

class QByteArray;
class QDomDocument;
class QString;

// How deeply the elements of an XML text nest, found without building anything.
// The XML reader recurses once per level, so a hostile document of a few hundred
// kilobytes could exhaust the stack; documents are measured before they are read.
// The scan reads the text exactly as the reader does, quirks included, and stops
// where the reader would stop. A level is an element whose content is being read
// (its start tag ended with '>'); an element read inside the deepest level, empty
// or broken, takes the reader one call further.
class XmlNestingDepth
{
public:
    static constexpr int kLimit = 256;

    // The deepest nesting of `text`, counted up to `stopAt` (more is not looked for).
    // The reader must find zero bytes after `size`, as far as eight places on.
    static int measure(const char* text, size_t size, int stopAt = kLimit + 1);

    // Shown the first element of a document (the root) and the elements directly inside it,
    // each as soon as the reading has passed its end, as positions in the text. A visitor that
    // returns false stops the reading.
    struct RootVisitor
    {
        virtual ~RootVisitor() = default;
        // The root's start tag runs from `start` to `tagEnd`; `empty` when it ends in "/>".
        virtual bool root(size_t start, size_t tagEnd, bool empty) = 0;
        virtual bool child(size_t start, size_t end) = 0;
    };
    struct Reading
    {
        enum Encoding { Unknown, Utf8, Legacy };
        // The document has a root, every node of it was read and none nests deeper than kLimit.
        bool read = false;
        bool stopped = false;
        // The encoding the reader settled on, to read parts of the text as it would.
        Encoding encoding = Unknown;
    };
    // Reads `text` as measure() does (with the same zero bytes after it), showing `visitor` the
    // root and its elements; an element is shown only once it is known to nest no deeper than
    // kLimit.
    static Reading visitRoot(const char* text, size_t size, RootVisitor& visitor);

    // Qt's DOM parser recurses as well. The text is first read by Qt's streaming reader, which
    // does not recurse and reads elements as the DOM parser does; only a well-formed text
    // nested no deeper than kLimit reaches the DOM. False, with message, otherwise.
    static bool setDomContent(QDomDocument& document, const QByteArray& text, QString* message);
};
