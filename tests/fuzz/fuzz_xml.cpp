// The XML readers on arbitrary text: the nesting check, the parse, and a document
// that reads is written and read again; then the guarded DOM reading.
#include "foundation/xml/QXMLElement.h"
#include "foundation/xml/XmlNestingDepth.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    XmlNestingDepth::measure(reinterpret_cast<const char*>(data), size);
    {
        QDomDocument document;
        XmlNestingDepth::setDomContent(
            document, QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)), nullptr);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QXMLElement* root = QXMLElement::CreateElementByBuffer(text);
    if (!root)
        return 0;
    QString printed;
    root->ExportXmlBuffer(printed);
    QXMLElement::ReleaseElement(QXMLElement::CreateElementByBuffer(printed));
    QXMLElement::ReleaseElement(root);
    return 0;
}
