// The readers over Qt's XML parsers on arbitrary text: the guarded DOM reading,
// whose accepted documents must nest no deeper than the guard allows, and the
// property-list reader.
#include "foundation/xml/XmlNestingDepth.h"
#include "platform/bundles/PropertyList.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

int elementDepth(const QDomDocument& document)
{
    int deepest = 0;
    std::vector<std::pair<QDomNode, int>> pending{{document.documentElement(), 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node.isElement())
            continue;
        deepest = std::max(deepest, depth);
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    {
        QDomDocument document;
        QString message;
        if (XmlNestingDepth::setDomContent(document, text, &message) && elementDepth(document) > XmlNestingDepth::kLimit)
            std::abort();
    }
    QVariant root;
    platform::PropertyList::readData(text, root);
    return 0;
}
