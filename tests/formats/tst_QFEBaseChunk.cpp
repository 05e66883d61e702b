// The preset tree node: children, lookups by name and platform, display names.
#include "formats/records/QFEBaseChunk.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// Marks every text it translates, so a test sees exactly which words went through.
class MarkingTranslator : public QTranslator
{
public:
    // Wraps the source text in angle brackets whatever the context or disambiguation, so "<Audio>"
    // proves a word went through translation and any text left bare never reached the translator.
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // Reports itself non-empty because it loads no file, and QTranslator otherwise counts a
    // translator with no loaded data as empty.
    bool isEmpty() const override { return false; }
};

// Counts live nodes, so ownership mistakes show as a wrong count.
class CountedNode : public QFEBaseChunk
{
public:
    // The default arguments give an unnamed node with sort id 0 and an empty platform, which the
    // platform rule counts as supported. The platform is set without recursion because the node
    // has no children yet.
    explicit CountedNode(const QString& name = QString(), int sortId = 0, const QString& platform = QString())
    {
        setName(name);
        setSortId(sortId);
        setSupportPlatform(platform, false);
        ++alive;
    }
    // The copy is counted as well, so copies made in copiesOwnNoChildren bring the count back to
    // zero when they are destroyed.
    CountedNode(const CountedNode& other) : QFEBaseChunk(other) { ++alive; }
    ~CountedNode() override { --alive; }
    // Shared by all nodes and checked by cleanup after every row. A child that is leaked leaves
    // the count above zero, and a child deleted twice takes it below zero.
    static int alive;
};
int CountedNode::alive = 0;

} // namespace

class tst_QFEBaseChunk : public QObject
{
    Q_OBJECT

private slots:
    // Stack roots are destroyed before cleanup runs, so a zero here also proves that each root
    // deleted the children it still held.
    void cleanup() { QCOMPARE(CountedNode::alive, 0); }
    void platformRule_data();
    void platformRule();
    void lookupsSeeSupportedChildrenOnly();
    void createChildSortId_data();
    void createChildSortId();
    void addChildAssignsParentAndSortId();
    void removeAndClearOwnChildrenAsAsked();
    void uniqueChildName_data();
    void uniqueChildName();
    void setSupportPlatformRecursive();
    void copiesOwnNoChildren();
    void translateText_data();
    void translateText();
};

// Platform matching is exact and case-sensitive with no trimming: empty, "All" and "Mac" are
// supported, while "mac", "All " and "Win" are not.
void tst_QFEBaseChunk::platformRule_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("supported");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("All") << "All" << true;
    QTest::newRow("Mac") << "Mac" << true;
    QTest::newRow("lower-case mac") << "mac" << false;
    QTest::newRow("Win") << "Win" << false;
    QTest::newRow("blank after") << "All " << false;
}

void tst_QFEBaseChunk::platformRule()
{
    QFETCH(QString, platform);
    QFETCH(bool, supported);
    CountedNode node(QStringLiteral("n"), 0, platform);
    QCOMPARE(node.isSupportPlatform(), supported);
}

// Both children are named "MP3", but only the "Mac" one is supported here. Index access and the
// count see both children, while name lookups see only the supported one.
void tst_QFEBaseChunk::lookupsSeeSupportedChildrenOnly()
{
    CountedNode root;
    auto* win = new CountedNode(QStringLiteral("MP3"), 1, QStringLiteral("Win"));
    auto* mac = new CountedNode(QStringLiteral("MP3"), 2, QStringLiteral("Mac"));
    root.AddChild(win, false);
    root.AddChild(mac, false);

    QCOMPARE(root.GetChildCount(), 2);
    // Index access ignores platform, so index 0 is still the unsupported "Win" child.
    QCOMPARE(root.GetChildByIndex(0), win);
    // The name lookup skips the "Win" child and finds the "Mac" one. It is case-sensitive, so
    // "mp3" finds nothing even though "MP3" exists.
    QCOMPARE(root.getChildByName(QStringLiteral("MP3")), mac);
    QVERIFY(!root.getChildByName(QStringLiteral("mp3")));
    QVERIFY(root.isExisitChildName(QStringLiteral("MP3")));

    // Removal by name trims the name and skips the unsupported child.
    QVERIFY(root.RemoveChild(QStringLiteral("  MP3 ")));
    QCOMPARE(root.GetChildCount(), 1);
    QCOMPARE(root.GetChildByIndex(0), win);
    // The only "MP3" left is the "Win" child, which removal by name skips, so this returns false.
    // The removed "Mac" node must have been deleted, because otherwise cleanup would count it as
    // still alive.
    QVERIFY(!root.RemoveChild(QStringLiteral("MP3")));
    // Indices outside 0..count-1 return null instead of failing.
    QVERIFY(!root.GetChildByIndex(1));
    QVERIFY(!root.GetChildByIndex(-1));
}

// The next sort id is one more than the largest child sort id, and never less than 1. For example,
// {3, 7, 5} gives 8, while {-2}, {0} and no children all give 1.
void tst_QFEBaseChunk::createChildSortId_data()
{
    QTest::addColumn<QVector<int>>("sortIds");
    QTest::addColumn<int>("next");
    QTest::newRow("none") << QVector<int>{} << 1;
    QTest::newRow("3 7 5") << QVector<int>{3, 7, 5} << 8;
    QTest::newRow("only -2") << QVector<int>{-2} << 1;
    QTest::newRow("0") << QVector<int>{0} << 1;
}

void tst_QFEBaseChunk::createChildSortId()
{
    QFETCH(QVector<int>, sortIds);
    QFETCH(int, next);
    CountedNode root;
    // Passing false keeps each sort id as given, so the table's values reach createChildSortId
    // unchanged.
    for (int id : sortIds)
        root.AddChild(new CountedNode(QString(), id), false);
    QCOMPARE(root.createChildSortId(), next);
}

void tst_QFEBaseChunk::addChildAssignsParentAndSortId()
{
    CountedNode root;
    // A null child is refused with false.
    QVERIFY(!root.AddChild(nullptr, true));
    auto* first = new CountedNode(QStringLiteral("a"), 40);
    QVERIFY(root.AddChild(first, false));
    // With false, the child keeps its own sort id, 40.
    QCOMPARE(first->sortId(), 40);
    QCOMPARE(first->parentNode(), &root);
    auto* second = new CountedNode(QStringLiteral("b"), 3);
    // With true, the sort id is replaced by createChildSortId: the largest existing id, 40, plus 1
    // gives 41, so the 3 is discarded. Children stay in insertion order.
    QVERIFY(root.AddChild(second, true));
    QCOMPARE(second->sortId(), 41);
    QCOMPARE(root.childNodes(), (QList<QFEBaseChunk*>{first, second}));
}

void tst_QFEBaseChunk::removeAndClearOwnChildrenAsAsked()
{
    CountedNode root;
    auto* kept = new CountedNode(QStringLiteral("kept"));
    auto* deleted = new CountedNode(QStringLiteral("deleted"));
    auto* other = new CountedNode(QStringLiteral("other"));
    root.AddChild(kept, true);
    root.AddChild(deleted, true);
    root.AddChild(other, true);

    // Passing false only detaches the child. Four nodes are still alive: the root and its three
    // children.
    QVERIFY(root.RemoveChild(kept, false));
    QCOMPARE(CountedNode::alive, 4);
    QCOMPARE(kept->parentNode(), &root); // the link stays as it was
    // The node is no longer listed, so a second removal reports false.
    QVERIFY(!root.RemoveChild(kept, false));

    // Passing true deletes the child, leaving three alive.
    QVERIFY(root.RemoveChild(deleted, true));
    QCOMPARE(CountedNode::alive, 3);

    // Only "other" remains, at index 0, so index 1 is out of range.
    QVERIFY(!root.RemoveChildAt(1));
    QVERIFY(root.RemoveChildAt(0)); // always deletes
    QCOMPARE(CountedNode::alive, 2);

    // A detached node can be added again. ClearChilds(false) empties the list but leaves the root
    // and "kept" alive (2), and ClearChilds(true) deletes "kept", leaving only the root.
    root.AddChild(kept, true);
    root.ClearChilds(false);
    QCOMPARE(root.GetChildCount(), 0);
    QCOMPARE(CountedNode::alive, 2);
    root.AddChild(kept, true);
    root.ClearChilds(true);
    QCOMPARE(CountedNode::alive, 1);
}

// A free name is returned as is. A taken name gets "_1", or "_2" when "_1" is taken too. An empty
// request becomes "Custom Item", and the suffix goes after the whole name, blanks included.
void tst_QFEBaseChunk::uniqueChildName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("unique");
    QTest::newRow("free") << QStringList{"A"} << "N" << "N";
    QTest::newRow("taken") << QStringList{"N"} << "N" << "N_1";
    QTest::newRow("taken twice") << QStringList{"N", "N_1"} << "N" << "N_2";
    QTest::newRow("empty") << QStringList{} << "" << "Custom Item";
    QTest::newRow("MP3 Custom") << QStringList{"MP3 Custom"} << "MP3 Custom" << "MP3 Custom_1";
}

void tst_QFEBaseChunk::uniqueChildName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, requested);
    QFETCH(QString, unique);
    CountedNode root;
    for (const QString& name : names)
        root.AddChild(new CountedNode(name), true);
    // A child of another system does not take a name away.
    root.AddChild(new CountedNode(unique, 0, QStringLiteral("Win")), true);
    // The "Win" child carries exactly the expected answer, so a check that counted unsupported
    // children would have moved on to the next number.
    QCOMPARE(root.getUniqueChildName(requested), unique);
}

void tst_QFEBaseChunk::setSupportPlatformRecursive()
{
    CountedNode root(QStringLiteral("root"), 0, QStringLiteral("All"));
    auto* child = new CountedNode(QStringLiteral("child"), 0, QStringLiteral("Win"));
    auto* grandChild = new CountedNode(QStringLiteral("grand"));
    root.AddChild(child, true);
    child->AddChild(grandChild, true);

    // An empty platform changes nothing at any depth: the root keeps "All", the child keeps "Win"
    // and the grandchild stays empty.
    root.setSupportPlatform(QString(), true);
    QCOMPARE(root.getSupportPlatform(), QStringLiteral("All"));
    QCOMPARE(child->getSupportPlatform(), QStringLiteral("Win"));
    QCOMPARE(grandChild->getSupportPlatform(), QString());

    // With recursion on, "Mac" reaches the grandchild through the child.
    root.setSupportPlatform(QStringLiteral("Mac"), true);
    QCOMPARE(grandChild->getSupportPlatform(), QStringLiteral("Mac"));
    // Without recursion only the child changes, so the grandchild keeps "Mac".
    child->setSupportPlatform(QStringLiteral("Win"), false);
    QCOMPARE(grandChild->getSupportPlatform(), QStringLiteral("Mac"));
}

void tst_QFEBaseChunk::copiesOwnNoChildren()
{
    CountedNode parent;
    CountedNode source(QStringLiteral("MP3"), 4, QStringLiteral("All"));
    source.setIcon(QStringLiteral("mp3.png"));
    source.setShow(false);
    source.setParentNode(&parent);
    source.AddChild(new CountedNode(QStringLiteral("child")), true);
    {
        // The copy takes the name, sort id, icon, show flag, parent pointer and platform, but no
        // children. Destroying it therefore cannot delete the source's child.
        CountedNode copy(source);
        QCOMPARE(copy.Name(), QStringLiteral("MP3"));
        QCOMPARE(copy.sortId(), 4);
        QCOMPARE(copy.Icon(), QStringLiteral("mp3.png"));
        QCOMPARE(copy.getShow(), false);
        QCOMPARE(copy.parentNode(), &parent);
        QCOMPARE(copy.getSupportPlatform(), QStringLiteral("All"));
        QCOMPARE(copy.GetChildCount(), 0);

        CountedNode assigned(QStringLiteral("other"));
        assigned.AddChild(new CountedNode(QStringLiteral("own")), true);
        // Assignment overwrites the fields but keeps the target's own child list, so "own" stays
        // and the source's child is not shared.
        assigned = source;
        QCOMPARE(assigned.Name(), QStringLiteral("MP3"));
        QCOMPARE(assigned.GetChildCount(), 1);
        QCOMPARE(assigned.GetChildByIndex(0)->Name(), QStringLiteral("own"));
    }
    // Neither the copy nor the assigned node deleted the source's child.
    QCOMPARE(source.GetChildCount(), 1);
    // Three nodes remain: the parent, the source and the source's child. "own" was deleted along
    // with the node assigned into.
    QCOMPARE(CountedNode::alive, 3);
}

// Only certain whole texts are translated as a unit, case-sensitively. Inside longer text a single
// phrase is replaced at every occurrence, and "Custom" is tried before "High Quality" and "Medium
// Quality" before "Low Quality", so only the first phrase found is marked.
void tst_QFEBaseChunk::translateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("whole Audio") << "Audio" << "<Audio>";
    QTest::newRow("whole Web Video") << "Web Video" << "<Web Video>";
    QTest::newRow("whole Same as source") << "Same as source" << "<Same as source>";
    QTest::newRow("longer Web Video") << "Web Video HD" << "Web Video HD";
    QTest::newRow("lower-case audio") << "audio" << "audio";
    QTest::newRow("Custom before High Quality") << "High Quality Custom" << "High Quality <Custom>";
    QTest::newRow("High Quality") << "MP3 High Quality" << "MP3 <High Quality>";
    QTest::newRow("every occurrence") << "Low Quality / Low Quality" << "<Low Quality> / <Low Quality>";
    QTest::newRow("Medium before Low") << "Medium Quality Low Quality" << "<Medium Quality> Low Quality";
    QTest::newRow("nothing") << "Lossless" << "Lossless";
}

// showName gives the same result as the static call. Once the translator is removed the text comes
// back bare, which shows that the translation is looked up on each call.
void tst_QFEBaseChunk::translateText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(QFEBaseChunk::getTranslateText(text), shown);
    CountedNode node(text);
    QCOMPARE(node.showName(), shown);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(QFEBaseChunk::getTranslateText(text), text);
}

QTEST_GUILESS_MAIN(tst_QFEBaseChunk)
#include "tst_QFEBaseChunk.moc"
