#include "foundation/xml/XmlNestingDepth.h"
#include "tests/fuzz/TinyXmlTreeDepth.h"

#include <QtTest>

#include <tinyxml.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The deepest element of what TinyXML itself makes of the text, errors included:
// each element it began to read is in its tree.
int tinyXmlDepth(const std::string& text)
{
    const std::string padded = text + std::string(8, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return tinyXmlTreeDepth(document);
}

QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

const QByteArray kBom = "\xEF\xBB\xBF";

} // namespace

class tst_XmlNestingDepth : public QObject
{
    Q_OBJECT

private slots:
    void countsAsTheReaderReads_data();
    void countsAsTheReaderReads();
    void stopsCounting();
};

void tst_XmlNestingDepth::countsAsTheReaderReads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("depth");
    // TinyXML's own tree: one deeper where the deepest element it began never opened.
    QTest::addColumn<int>("treeDepth");
    const auto row = [](const char* name, const QByteArray& text, int depth, int treeDepth = -1) {
        QTest::newRow(name) << text << depth << (treeDepth < 0 ? depth : treeDepth);
    };
    const QByteArray deep = nested(300);
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

    row("plain", deep, 300);
    row("empty element inside the deepest level", "<r><a/></r>", 1, 2);
    row("empty", QByteArray(), 0);
    // A byte-order mark is a blank once the text is UTF-8, also before a quote.
    row("mark before a value, UTF-8 by the mark", kBom + "<r v=" + kBom + "\"1\">" + deep + "</r>", 301);
    row("mark before a value, UTF-8 by the declaration", utf8 + "<r v=" + kBom + "\"1\">" + deep + "</r>", 301);
    row("mark before a value, declaration in capitals", "<?XML VERSION='1.0' ENCODING='utf8'?><r v=" + kBom + "'1'>" + deep + "</r>", 301);
    row("mark before a value, encoding named by references", "<?xml version='1.0' encoding='&#85;TF&#x2d;8'?><r v=" + kBom + "'1'>" + deep + "</r>", 301);
    row("mark before a value, no declaration", "<r v=" + kBom + "\"1\">" + deep + "</r>", 0, 1);
    row("mark before a value, other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=" + kBom + "\"1\">" + deep + "</r>", 0, 1);
    row("marks between tags", kBom + "<r>" + kBom + deep + kBom + "</r>", 301);
    // A multi-byte lead byte takes the next bytes, quote or '<' alike.
    row("lead byte takes the closing quote", utf8 + "<r v=\"\xE0\"><![CDATA[\" w=\"2\">" + deep + "</r>", 301);
    row("lead byte takes a comment's start", utf8 + "<r>x\xE0<!--" + deep + "--></r>", 301);
    row("lead byte is one byte in other encodings", "<r v=\"\xE0\"><![CDATA[\" w=\"2\">" + deep + "</r>", 1);
    // A character reference runs to the next ';' whatever lies between.
    row("reference takes the closing quote", "<r v=\"&#x\"><![CDATA[x41;\" w=\"2\">" + deep + "</r>", 301);
    row("reference with a letter that is no digit", "<r v=\"&#1\"2;\">" + deep + "</r>", 0, 1);
    // Where the reader stops, nothing after counts.
    row("repeated attribute", "<r v=\"1\" v=\"2\">" + deep + "</r>", 0, 1);
    row("text before the first element", "x<r>" + deep + "</r>", 0);
    row("end tag of another element", "<r></x>" + deep, 1);
    row("blanks inside end tags", "<r><a></a\n>" + deep + "</r \xEF\xBB\xBF>", 301);
    row("end tag with a longer name", "<r><a></ab>" + deep, 2);
    row("several top-level elements", "<r/><r>" + deep + "</r><r/>", 301);
    row("value unterminated at the end", QByteArray("<r><a v=\"\xE0"), 1, 2);
    row("CDATA unterminated at the end", QByteArray("<r><![CDATA[ <a>"), 1);
    row("zero byte passed over by a lead byte", utf8 + "<r>\xE0" + QByteArray(1, '\0') + "x" + deep + "</r>", 301);
    row("zero byte in place of a closing quote", "<r v=\"1" + QByteArray(1, '\0') + " w=\"2\">" + deep + "</r>", 0, 1);
    row("zero byte ends the text", "<r>x" + QByteArray(1, '\0') + deep + "</r>", 1);
}

void tst_XmlNestingDepth::countsAsTheReaderReads()
{
    QFETCH(QByteArray, text);
    QFETCH(int, depth);
    QFETCH(int, treeDepth);
    const std::string bytes(text.constData(), size_t(text.size()));
    QCOMPARE(tinyXmlDepth(bytes), treeDepth);
    QCOMPARE(XmlNestingDepth::measure(bytes.data(), bytes.size(), INT_MAX), depth);
}

void tst_XmlNestingDepth::stopsCounting()
{
    // A hostile text is not read to its end: past the limit the answer is known.
    const QByteArray deep = kBom + "<r v=" + kBom + "\"1\">" + nested(100000) + "</r>";
    QCOMPARE(XmlNestingDepth::measure(deep.constData(), size_t(deep.size())), XmlNestingDepth::kLimit + 1);
    QCOMPARE(XmlNestingDepth::measure(deep.constData(), size_t(deep.size()), 10), 10);
}

QTEST_APPLESS_MAIN(tst_XmlNestingDepth)
#include "tst_XmlNestingDepth.moc"
