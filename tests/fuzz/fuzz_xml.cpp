// The XML reader on arbitrary text: the nesting check against the reader's own
// tree, the parse, and a document that reads is written and read again.
#include "foundation/xml/QXMLElement.h"
#include "foundation/xml/XmlNestingDepth.h"
#include "tests/fuzz/TinyXmlTreeDepth.h"

#include <QString>

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const int depth = XmlNestingDepth::measure(text, size);
    if (depth <= XmlNestingDepth::kLimit) {
        // The measure counts open elements; the reader's tree may hold one more level,
        // an element begun inside the deepest one that never opened.
        const std::string padded = std::string(text, size) + std::string(8, '\0');
        TiXmlDocument document;
        document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        const int read = tinyXmlTreeDepth(document);
        if (read < depth || read > depth + 1)
            std::abort();
    }
    const QString input = QString::fromUtf8(text, int(size));
    QXMLElement* root = QXMLElement::CreateElementByBuffer(input);
    if (!root)
        return 0;
    QString printed;
    root->ExportXmlBuffer(printed);
    QXMLElement::ReleaseElement(QXMLElement::CreateElementByBuffer(printed));
    QXMLElement::ReleaseElement(root);
    return 0;
}
