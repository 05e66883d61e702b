/*
 * Tests QXMLElement, a tree whose children are elements (NoneType value), attributes (named, with
 * a value) or nameless texts. Output is checked against exact bytes, against the TinyXML printer,
 * against xmllint and by reading it back. Every tree is wrapped in Tree, whose destructor calls
 * ReleaseElement, so trees built in tests and in _data rows are released when the Tree goes.
 * Export checks cover layout, escaping, dropping bad names, refusals, and failed writes that must
 * leave the earlier file as it was. Import checks cover blank handling, references, malformed
 * input, a 256-level nesting limit reported through MMLog, and prefetched files, whose trees must
 * match the file's current content.
 */
#include "foundation/xml/QXMLElement.h"

#include "common/XmlOracle.h"
#include "foundation/log/MMLog.h"

#include <QtTest>

#include <tinyxml.h>

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every file export starts with this line. The buffer export instead ends the declaration with
// \r\n.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Owns one root for a scope and releases it on destruction, so a Tree must not be copied or the
// root would be released twice.
struct Tree
{
    QXMLElement* root;
    explicit Tree(QXMLElement* r) : root(r) {}
    ~Tree() { QXMLElement::ReleaseElement(root); }
    QXMLElement* operator->() const { return root; }
};

// The shared fixture: AppList holding one Item element, which carries appPath and appId. Both have
// values, so both are attributes.
QXMLElement* appList()
{
    QXMLElement* root = QXMLElement::CreateElementByName(QStringLiteral("AppList"));
    // A NoneType value makes the child an element. A named child with a real value becomes an
    // attribute.
    QXMLElement* item = root->AddChild(QStringLiteral("Item"), QNodeValue(QNodeValue::NoneType));
    item->AddChild(QStringLiteral("appPath"), QNodeValue(QStringLiteral("/Applications/A.app")));
    item->AddChild(QStringLiteral("appId"), QNodeValue(7));
    return root;
}

} // namespace

class tst_QXMLElement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exportLayout_data();
    void exportLayout();
    void exportMatchesTinyXmlPrinter();
    void exportBuffer();
    void exportRefusals();
    void failedWriteLeavesFileIntact();
    void importRules();
    void significantBlanksRoundTrip_data();
    void significantBlanksRoundTrip();
    void badFiles_data();
    void badFiles();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void childAccess();
    void nameRule_data();
    void nameRule();
    void prefetchedFile_data();
    void prefetchedFile();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_QXMLElement::init()
{
    QVERIFY(m_dir.isValid());
}

void tst_QXMLElement::exportLayout_data()
{
    // Each tree travels as void*. exportLayout wraps it in a Tree, which releases it after the
    // row.
    QTest::addColumn<void*>("tree");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("AppList") << static_cast<void*>(appList())
                             << kDecl + "<AppList>\n    <Item appPath=\"/Applications/A.app\" appId=\"7\" />\n</AppList>\n";

    QXMLElement* e = QXMLElement::CreateElementByName("E");
    // A nameless child holds text content.
    e->AddChild(QString(), QNodeValue("abc"));
    QTest::newRow("only text") << static_cast<void*>(e) << kDecl + "<E>abc</E>\n";

    e = QXMLElement::CreateElementByName("E");
    QXMLElement* b = e->AddChild("B", QNodeValue(QNodeValue::NoneType));
    // SetValue on an element is refused (see childAccess), so B is still written as an empty tag.
    b->SetValue(QNodeValue("never written"));
    e->AddChild(QString(), QNodeValue("t"));
    e->AddChild("a", QNodeValue("v"));
    // An empty text adds nothing to the output.
    e->AddChild(QString(), QNodeValue(""));
    // Attributes go inside the start tag, and text comes right after it. The child element follows
    // on an indented line, even though B was added before the text.
    QTest::newRow("attribute, text, element") << static_cast<void*>(e) << kDecl + "<E a=\"v\">t\n    <B />\n</E>\n";

    e = QXMLElement::CreateElementByName("E");
    e->AddChild("a", QNodeValue(1));
    e->AddChild("empty", QNodeValue(""));
    // The second "a" replaces the first one's value in place, so only a="2" is written, in the
    // first position.
    e->AddChild("a", QNodeValue(2));
    // A value containing double quotes is wrapped in single quotes, and the quotes inside are
    // written as &quot;.
    e->AddChild("q", QNodeValue("say \"hi\""));
    // A name starting with a digit fails the name rule, and the attribute is left out.
    e->AddChild("1bad", QNodeValue(3));
    // The xml prefix fails the name rule, so this element and its Inner child are both dropped.
    // With no element children left, E becomes a self-closing tag.
    QXMLElement* dropped = e->AddChild("xmlNode", QNodeValue(QNodeValue::NoneType));
    dropped->AddChild("Inner", QNodeValue(QNodeValue::NoneType));
    QTest::newRow("attribute rules") << static_cast<void*>(e)
                                     << kDecl + "<E a=\"2\" empty=\"\" q='say &quot;hi&quot;' />\n";

    e = QXMLElement::CreateElementByName("E");
    e->AddChild(QString(), QNodeValue("a<b & c\td>'\""));
    QTest::newRow("escaping") << static_cast<void*>(e)
                              << kDecl + "<E>a&lt;b &amp; c&#x09;d&gt;&apos;&quot;</E>\n";

    e = QXMLElement::CreateElementByName("Root");
    QXMLElement* level1 = e->AddChild("L1", QNodeValue(QNodeValue::NoneType));
    QXMLElement* level2 = level1->AddChild("L2", QNodeValue(QNodeValue::NoneType));
    // A QSize value is written as "width,height".
    level2->AddChild("x", QNodeValue(QSize(1, 2)));
    level2->AddChild("L3", QNodeValue(QNodeValue::NoneType))->AddChild(QString(), QNodeValue(QString::fromUtf8("\xe4\xb8\xad")));
    // Each level of nesting is indented four more spaces. Non-ASCII text is written as raw UTF-8
    // bytes, not as references.
    QTest::newRow("nesting") << static_cast<void*>(e)
                             << kDecl + "<Root>\n    <L1>\n        <L2 x=\"1,2\">\n            <L3>\xe4\xb8\xad</L3>\n        </L2>\n    </L1>\n</Root>\n";

    // An element with no children is written as a self-closing tag.
    QTest::newRow("childless root") << static_cast<void*>(QXMLElement::CreateElementByName("Data")) << kDecl + "<Data />\n";
}

void tst_QXMLElement::exportLayout()
{
    QFETCH(void*, tree);
    QFETCH(QByteArray, expected);
    Tree t(static_cast<QXMLElement*>(tree));
    const QString file = path(QStringLiteral("out.xml"));
    QVERIFY(t->ExportXmlFile(file));
    QCOMPARE(readBytes(file), expected);
    QString lint;
    // The exported file must also pass the xmllint check, and its message is printed on failure.
    QVERIFY2(xmllintAccepts(file, &lint), qPrintable(lint));
}

// The file layout is the packaged TinyXML's own: the same tree built directly with
// TinyXML and saved by it gives the same bytes.
void tst_QXMLElement::exportMatchesTinyXmlPrinter()
{
    Tree t(appList());
    // The second Item mixes a text, an element with an attribute, and an element holding only
    // text, so the printer's handling of mixed content is compared too.
    QXMLElement* second = t->AddChild("Item", QNodeValue(QNodeValue::NoneType));
    second->AddChild(QString(), QNodeValue("text & more"));
    second->AddChild("Sub", QNodeValue(QNodeValue::NoneType))->AddChild("k", QNodeValue("v"));
    second->AddChild("Leaf", QNodeValue(QNodeValue::NoneType))->AddChild(QString(), QNodeValue("x"));
    const QString ours = path("ours.xml");
    QVERIFY(t->ExportXmlFile(ours));

    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("AppList");
    doc.LinkEndChild(root);
    TiXmlElement* item = new TiXmlElement("Item");
    item->SetAttribute("appPath", "/Applications/A.app");
    item->SetAttribute("appId", "7");
    root->LinkEndChild(item);
    TiXmlElement* item2 = new TiXmlElement("Item");
    item2->LinkEndChild(new TiXmlText("text & more"));
    TiXmlElement* sub = new TiXmlElement("Sub");
    sub->SetAttribute("k", "v");
    item2->LinkEndChild(sub);
    TiXmlElement* leaf = new TiXmlElement("Leaf");
    leaf->LinkEndChild(new TiXmlText("x"));
    item2->LinkEndChild(leaf);
    root->LinkEndChild(item2);
    const QString theirs = path("theirs.xml");
    QVERIFY(doc.SaveFile(theirs.toStdString()));

    // File exports must match TinyXML's own SaveFile output byte for byte.
    QCOMPARE(readBytes(ours), readBytes(theirs));

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    // Accept prints only the element, so the expected buffer has the \r\n declaration prepended by
    // hand.
    root->Accept(&printer);
    QString buffer;
    QVERIFY(t->ExportXmlBuffer(buffer));
    QCOMPARE(buffer, QString::fromLatin1("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n") + QString::fromStdString(printer.Str()));
}

void tst_QXMLElement::exportBuffer()
{
    Tree t(QXMLElement::CreateElementByName("E"));
    t->AddChild("B", QNodeValue(QNodeValue::NoneType));
    t->AddChild(QString(), QNodeValue("t"));
    QString out;
    QVERIFY(t->ExportXmlBuffer(out));
    // Unlike the file layout, the buffer puts the text on its own indented line, and it still
    // comes before B, which was added first.
    QCOMPARE(out, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<E>\n    t\n    <B />\n</E>\n"));
}

void tst_QXMLElement::exportRefusals()
{
    const QString file = path("refused.xml");
    // A root that is an attribute, or one whose name starts with xml, cannot be exported, and
    // neither attempt may create the file.
    Tree attribute(QXMLElement::CreateElementByAttribute("Data", QNodeValue(1)));
    QVERIFY(!attribute->ExportXmlFile(file));
    Tree reserved(QXMLElement::CreateElementByName("xmlData"));
    QVERIFY(!reserved->ExportXmlFile(file));
    QVERIFY(!QFile::exists(file));
    Tree fine(QXMLElement::CreateElementByName("Data"));
    // A missing parent folder makes the export fail instead of creating the folders.
    QVERIFY(!fine->ExportXmlFile(path("missing/folder/x.xml")));
}

// A write that fails half-way leaves the previous file untouched and says so.
void tst_QXMLElement::failedWriteLeavesFileIntact()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("keep.xml");
    Tree small(appList());
    QVERIFY(small->ExportXmlFile(file));
    const QByteArray before = readBytes(file);

    Tree big(QXMLElement::CreateElementByName("Big"));
    // 2000 items with an attribute each make the output far larger than the 4096-byte limit set
    // below.
    for (int i = 0; i < 2000; ++i)
        big->AddChild("Item", QNodeValue(QNodeValue::NoneType))->AddChild("n", QNodeValue(i));

    // The file-size limit makes the operating system refuse the write, for any user.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    limit.rlim_cur = 4096;
    // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which ends the process by default. Ignoring it turns
    // the overrun into a failed write.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = big->ExportXmlFile(file);
    // The limit and the handler are restored right after the export, before any check can end the
    // test.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(readBytes(file), before);
    // No temporary or partial file may be left next to keep.xml.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.xml"});

    // A folder the user may not write to. The super-user writes anywhere, so then
    // the attempt runs in a child process as an unprivileged user.
    QVERIFY(QDir(dir.path()).mkdir("ro"));
    const QString roFile = dir.filePath("ro/keep.xml");
    QVERIFY(small->ExportXmlFile(roFile));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // Only the folder loses its write bit. keep.xml keeps its own permissions, so the export is
    // expected to fail because it cannot create a new entry in the folder.
    QVERIFY(QFile::setPermissions(dir.filePath("ro"), readOnly));
    bool refused = false;
    if (geteuid() != 0) {
        refused = !big->ExportXmlFile(roFile);
    } else {
        // Lets other users pass through the temporary folder, so the unprivileged child can reach
        // ro, which already grants ExeOther.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther));
        const passwd* nobody = getpwnam("nobody");
        QVERIFY(nobody);
        const pid_t child = fork();
        if (child == 0) {
            // The group is dropped first, because after setuid the process could no longer change
            // its group. Exit code 2 marks a failed drop and does not count as refused.
            if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(2);
            // Exit code 0 means the export was refused, which is what the parent's check below
            // looks for.
            _exit(big->ExportXmlFile(roFile) ? 1 : 0);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Gives write permission back so QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(refused);
    QCOMPARE(readBytes(roFile), before);
    // Hidden files are listed too, so a leftover dot-named temporary would fail the check.
    QCOMPARE(QDir(dir.filePath("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xml"});
}

void tst_QXMLElement::importRules()
{
    // The trailing text u gets no child of its own: the children are exactly x, the text t and b.
    Tree a(QXMLElement::CreateElementByBuffer(QStringLiteral("<a x=\"1\">t<b/>u</a>")));
    QVERIFY(a.root);
    QCOMPARE(a->GetName(), QStringLiteral("a"));
    // The root element has a NoneType value, and attribute values are read as strings, not
    // numbers.
    QCOMPARE(a->GetValue().Type(), QNodeValue::NoneType);
    QCOMPARE(a->GetChildCount(), 3);
    QCOMPARE(a->GetChildAt(0)->GetName(), QStringLiteral("x"));
    QCOMPARE(a->GetChildAt(0)->GetValue().Type(), QNodeValue::StringType);
    QCOMPARE(a->GetChildAt(0)->GetValue().Value(), QStringLiteral("1"));
    QVERIFY(a->GetChildAt(0)->IsAttribute());
    QCOMPARE(a->GetChildAt(1)->GetName(), QString());
    QCOMPARE(a->GetChildAt(1)->GetValue().Value(), QStringLiteral("t"));
    QCOMPARE(a->GetChildAt(2)->GetName(), QStringLiteral("b"));
    QVERIFY(a->GetChildAt(2)->IsElement());

    // Hand-written text has runs of blanks reduced to one and its ends trimmed. Text written by
    // the exporter keeps its blanks (see significantBlanksRoundTrip).
    Tree condensed(QXMLElement::CreateElementByBuffer(QStringLiteral("<r>  two   words </r>")));
    QCOMPARE(condensed->GetChildCount(), 1);
    QCOMPARE(condensed->GetChildAt(0)->GetValue().Value(), QStringLiteral("two words"));

    const QString file = path("crlf.xml");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CRLF line ends, a comment and a processing instruction surround the content, and references
    // appear in both an attribute and a text.
    f.write("<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<r a=\"&lt;&#65;\">x&amp;y<?pi x?><c/></r>\r\n");
    f.close();
    Tree fromFile(QXMLElement::CreateElementByFile(file));
    QVERIFY(fromFile.root);
    // References in attribute values are resolved on reading.
    QCOMPARE(fromFile->GetChildValue("a").Value(), QStringLiteral("<A"));
    QCOMPARE(fromFile->GetChildValue(QString()).Value(), QStringLiteral("x&y"));
    // Three children: the attribute a, the text and c. The comment and the processing instruction
    // are not children.
    QCOMPARE(fromFile->GetChildCount(), 3);

    // Reading and writing again keeps the shape: attributes stay attributes.
    QVERIFY(fromFile->ExportXmlFile(file));
    // The declaration is rewritten with UTF-8 encoding. The < in the attribute is escaped again,
    // while the resolved A stays plain.
    QCOMPARE(readBytes(file), kDecl + "<r a=\"&lt;A\">x&amp;y\n    <c />\n</r>\n");
}

void tst_QXMLElement::significantBlanksRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("two blanks") << QStringLiteral("/home/me/My  Music");
    QTest::newRow("leading") << QStringLiteral("  lead");
    QTest::newRow("trailing") << QStringLiteral("trail ");
    QTest::newRow("mixed") << QStringLiteral(" a   b\tc \n d  ");
    QTest::newRow("plain") << QStringLiteral("one two");
    // Text that looks like a reference must come back literally, so its & has to survive export
    // and import.
    QTest::newRow("reference-like") << QStringLiteral("&#x41; &amp;");
    QTest::newRow("one blank only") << QStringLiteral(" ");
    // Texts made only of whitespace must come back whole, not dropped or shortened.
    QTest::newRow("three blanks only") << QStringLiteral("   ");
    QTest::newRow("tab only") << QStringLiteral("\t");
    QTest::newRow("line ends only") << QStringLiteral("\r\n \n\r");
}

void tst_QXMLElement::significantBlanksRoundTrip()
{
    QFETCH(QString, text);
    Tree t(QXMLElement::CreateElementByName("Root"));
    // The same text is stored both as an element's text and as an attribute value.
    t->AddChild("Key", QNodeValue(QNodeValue::NoneType))->AddChild(QString(), QNodeValue(text));
    t->AddChild("attr", QNodeValue(text));
    const QString file = path("blanks.xml");
    QVERIFY(t->ExportXmlFile(file));
    QString lint;
    QVERIFY2(xmllintAccepts(file, &lint), qPrintable(lint));

    Tree back(QXMLElement::CreateElementByFile(file));
    QVERIFY(back.root);
    // Leading, trailing and repeated blanks, tabs and line ends, which the reader reduces in
    // hand-written text, must come back exactly through both paths.
    QCOMPARE(back->GetChild("Key")->GetChildValue(QString()).Value(), text);
    QCOMPARE(back->GetChildValue("attr").Value(), text);

    QString buffer;
    t->ExportXmlBuffer(buffer);
    // The buffer form, read back, must keep the element text too. Only the text is checked on this
    // path.
    Tree fromBuffer(QXMLElement::CreateElementByBuffer(buffer));
    QVERIFY(fromBuffer.root);
    QCOMPARE(fromBuffer->GetChild("Key")->GetChildValue(QString()).Value(), text);
}

void tst_QXMLElement::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    // The file is never created, and the buffer read gets an empty string.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\" ?>\n<Root_Item>\n    <COMMON>\n        <a>1</a") << true;
    QTest::newRow("not xml") << QByteArray("this is not xml at all") << true;
    QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\" ?>\n") << true;
    // The explicit size keeps the bytes after the zero byte. fromLatin1 turns each byte into one
    // character.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01", 5) << true;
}

void tst_QXMLElement::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString file = path("bad.xml");
    if (create) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Every case must give null from both the file read and the buffer read. A declaration alone
    // fails because there is no root element.
    QVERIFY(!QXMLElement::CreateElementByFile(file));
    QVERIFY(!QXMLElement::CreateElementByBuffer(QString::fromLatin1(content)));
}

void tst_QXMLElement::deepNestingIsRefused_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("depth"); // of the tree read, 0 when refused
    const auto nested = [](int depth, const QByteArray& open, const QByteArray& close) {
        // depth copies of open followed by depth copies of close. With "<a>" this gives depth
        // nested a elements.
        return open.repeated(depth) + close.repeated(depth);
    };
    QTest::newRow("40000 levels") << nested(40000, "<a>", "</a>") << 0;
    QTest::newRow("256 levels") << nested(256, "<a>", "</a>") << 256;
    // 256 levels are read and 257 are refused, so the limit includes 256 itself.
    QTest::newRow("257 levels") << nested(257, "<a>", "</a>") << 0;
    // Self-closing siblings at each level do not add depth.
    QTest::newRow("256 levels with empty elements on the way") << nested(256, "<a><b/><c x='1' />", "</a>") << 256;
    // End tags the reader never sees as such do not make the document shallower.
    QTest::newRow("end tags in attribute values") << nested(300, "<a x=\"</a></a>\" y='</a>'>", "</a>") << 0;
    QTest::newRow("end tags in comments and CDATA")
        << nested(300, "<a><!-- </a></a> --><![CDATA[</a></a>]]>", "</a>") << 0;
    QTest::newRow("end tags in declarations and other markup")
        << nested(300, "<a><?xml version=\"</a></a>\" ?><!DOCTYPE x </a>", "</a>") << 0;
    // Quirks of the reader that open a tag where a plain reading sees none.
    QTest::newRow("byte-order mark before the root's attribute value")
        << kDecl + "<History v=\xEF\xBB\xBF\"1\">" + nested(100000, "<a>", "</a>") + "</History>" << 0;
    QTest::newRow("character reference over the root's closing quote")
        << "<History v=\"&#x\"><![CDATA[x41;\" w=\"2\">" + nested(100000, "<a>", "</a>") + "</History>" << 0;
}

void tst_QXMLElement::deepNestingIsRefused()
{
    // The reader recurses per level: a deep document would overflow the stack.
    QFETCH(QByteArray, document);
    QFETCH(int, depth);
    QTemporaryDir logs;
    // Logging goes to a temporary folder so the refusal messages can be counted. It is closed and
    // disabled before the checks.
    MMLogEnable(1);
    QVERIFY(MMLogInit(QFile::encodeName(logs.path()).constData(), "log.txt"));
    const QString file = path("deep.xml");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(document);
    f.close();
    Tree fromFile(QXMLElement::CreateElementByFile(file));
    Tree fromBuffer(QXMLElement::CreateElementByBuffer(QString::fromUtf8(document)));
    MMLogClose();
    MMLogEnable(0);
    for (QXMLElement* root : {fromFile.root, fromBuffer.root}) {
        int levels = 0;
        // Levels count the root itself plus each first a below it, so an accepted 256-level
        // document gives 256 and a refused read gives 0.
        for (QXMLElement* node = root; node; node = node->GetChild("a"))
            ++levels;
        QCOMPARE(levels, depth);
    }
    QFile log(logs.filePath("log.txt"));
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // A refusal must log exactly two messages, one for the file read and one for the buffer read,
    // and an accepted read must log none.
    QCOMPARE(logged.count("XML refused, elements nested deeper than 256"), depth ? 0 : 2);
}

void tst_QXMLElement::childAccess()
{
    Tree t(QXMLElement::CreateElementByName("R"));
    for (int i = 0; i < 3; ++i)
        t->AddChild("n", QNodeValue(i));
    t->AddChild("other", QNodeValue(QNodeValue::NoneType));
    QCOMPARE(t->GetChildArraySize("n"), 3);
    // The index counts only the children with that name, not all children.
    QCOMPARE(t->GetChildArrayIndexOf("n", 2)->GetValue().Value(), QStringLiteral("2"));
    QVERIFY(!t->GetChildArrayIndexOf("n", 3));
    // GetChildCount is 4, which is past the last n at index 2.
    QVERIFY(!t->GetChildArrayIndexOf("n", t->GetChildCount()));
    QVERIFY(!t->GetChildArrayIndexOf("n", -1));
    QCOMPARE(t->GetChildren("n").size(), 3);
    // FindAttribute finds only attribute children, and other is an element.
    QVERIFY(t->FindAttribute("n"));
    QVERIFY(!t->FindAttribute("other"));
    const QNodeValue missing = t->GetChildValue("nothing");
    // A missing child gives an empty string value, not NoneType.
    QCOMPARE(missing.Type(), QNodeValue::StringType);
    QVERIFY(missing.Value().isEmpty());
    QVERIFY(!t->GetChildAt(-1));
    QVERIFY(!t->GetChildAt(4));

    // Values: elements refuse, attributes and texts accept.
    QVERIFY(!t->SetValue(QNodeValue(1)));
    // Child 0 is the attribute n, and it accepts the new value 5.
    QVERIFY(t->GetChildAt(0)->SetValue(QNodeValue(5)));

    // Building from a pointer makes a deep copy: the children are new objects that carry the
    // changed value.
    Tree copy(new QXMLElement(t.root));
    QCOMPARE(copy->GetChildCount(), 4);
    QVERIFY(copy->GetChildAt(0) != t->GetChildAt(0));
    QCOMPARE(copy->GetChildAt(0)->GetValue().Value(), QStringLiteral("5"));

    // With true, one matching child is removed. With false, all remaining ones are removed, and a
    // name no longer present gives false.
    QVERIFY(t->RemoveChild("n", true));
    QCOMPARE(t->GetChildArraySize("n"), 2);
    QVERIFY(t->RemoveChild("n", false));
    QCOMPARE(t->GetChildArraySize("n"), 0);
    QVERIFY(!t->RemoveChild("n", false));
    // Only other is left, so index 5 is out of range.
    QVERIFY(!t->RemoveChildAt(5));

    QXMLElement* own = QXMLElement::CreateElementByName("own");
    // With false, the node itself is linked. Removing it with false detaches it without freeing
    // it, so own is still usable afterwards.
    QVERIFY(t->AddChild(own, false));
    QVERIFY(t->RemoveChild(own, false));
    QVERIFY(!t->RemoveChild(own, false));
    QVERIFY(t->AddChild(own, true));
    // With true, a copy is added, so the caller still owns own and must release it.
    QVERIFY(t->GetChild("own") != own);
    QXMLElement::ReleaseElement(own);
    QVERIFY(!t->AddChild(nullptr, false));
    QVERIFY(t->Clear());
    QCOMPARE(t->GetChildCount(), 0);
}

void tst_QXMLElement::nameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::newRow("Item") << "Item" << true;
    QTest::newRow("Root_Item") << "Root_Item" << true;
    QTest::newRow("a1-b") << "a1-b" << true;
    // Leading blanks are accepted, but a blank inside the name is not.
    QTest::newRow("leading blank") << " Item" << true;
    QTest::newRow("xMl") << "xMlData" << true;
    QTest::newRow("1abc") << "1abc" << false;
    // Names must start with a letter: a digit or an underscore at the start fails.
    QTest::newRow("_x") << "_x" << false;
    QTest::newRow("inner blank") << "my item" << false;
    QTest::newRow("XMLData") << "XMLData" << false;
    // The reserved prefix is refused in the three spellings listed, while xMlData passes.
    QTest::newRow("xmlData") << "xmlData" << false;
    QTest::newRow("Xml") << "Xml" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
}

void tst_QXMLElement::nameRule()
{
    QFETCH(QString, name);
    QFETCH(bool, passes);
    // A default-built element is enough, because isXmlNameRule is called as a member.
    QXMLElement e;
    QCOMPARE(e.isXmlNameRule(name), passes);
}

void tst_QXMLElement::prefetchedFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // written once the prefetch began; empty: removed
    QTest::addColumn<bool>("touched");     // a later modification time
    QTest::addColumn<QString>("value");    // of the tree taken; empty: no tree
    QTest::newRow("unchanged") << QByteArray("<a v='1'/>") << QByteArray("<a v='1'/>") << false << "1";
    QTest::newRow("rewritten longer") << QByteArray("<a v='1'/>") << QByteArray("<a v='22'/>") << false << "22";
    // Same size as before, so the modification time is moved 10 s ahead to make the rewrite
    // visible. Only this row sets touched.
    QTest::newRow("rewritten, same size") << QByteArray("<a v='1'/>") << QByteArray("<a v='2'/>") << true << "2";
    // A removed file gives no tree, even though a prefetch ran.
    QTest::newRow("removed") << QByteArray("<a v='1'/>") << QByteArray() << false << "";
    // An unclosed tag gives no tree from either the prefetch or the read.
    QTest::newRow("unreadable") << QByteArray("<a v='1'") << QByteArray("<a v='1'") << false << "";
}

void tst_QXMLElement::prefetchedFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, touched);
    QFETCH(QString, value);
    const QString file = path("prefetched.xml");
    const auto write = [&file](const QByteArray& content) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    };
    QVERIFY(write(before));
    // The prefetch starts before the file is rewritten or removed below.
    QXMLElement::PrefetchFile(file);
    if (after.isEmpty()) {
        QVERIFY(QFile::remove(file));
    } else if (after != before) {
        QVERIFY(write(after));
        if (touched) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        }
    }
    // In every row, the tree taken must match the file as it is now.
    Tree tree(QXMLElement::CreateElementByFile(file));
    QCOMPARE(tree.root ? tree->GetChildValue(QStringLiteral("v")).Value() : QString(), value);
    // Taken once: the next read is the file's again.
    if (!after.isEmpty()) {
        // The value 3 differs from every earlier one, so a second use of the prefetched tree would
        // show.
        QVERIFY(write("<a v='3'/>"));
        Tree again(QXMLElement::CreateElementByFile(file));
        QVERIFY(again.root);
        QCOMPARE(again->GetChildValue(QStringLiteral("v")).Value(), QString("3"));
    }
}

QTEST_GUILESS_MAIN(tst_QXMLElement)
#include "tst_QXMLElement.moc"
