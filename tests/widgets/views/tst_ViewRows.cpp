// Row objects: the typed bag, the row's fields, tree nodes and their subtree counters.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QTreeNode.h"

#include <QtTest>

#include <memory>

class tst_ViewRows : public QObject
{
    Q_OBJECT
private slots:
    void bagTypedValues_data();
    void bagTypedValues();
    void rowDefaultsAndReset();
    void columnEnableMask_data();
    void columnEnableMask();
    void rowCopyAndControls();
    void controlRegistry();
    void treeChildAccess();
    void treeCheckStateForChildren_data();
    void treeCheckStateForChildren();
    void treeSortedInsert_data();
    void treeSortedInsert();
    void treeCounters_data();
    void treeCounters();
    void treeRemoveAllRestoresCounts_data();
    void treeRemoveAllRestoresCounts();
    // Resets the counting rule after every test function, because useCorrectVersion is called on
    // the class rather than on a node, so a test that turns on the new rule would otherwise carry
    // it into the next test.
    void cleanup() { QTreeNode::useCorrectVersion(false); }
};

// A bag op: "<type>=<value>" sets, "<type>?" reads. Types: s string, i int, l int64, b bool, d double.
void tst_ViewRows::bagTypedValues_data()
{
    // Each row applies its set ops in order to the one key "k", then does one typed read; expected
    // is that read turned into text.
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QString>("readType");
    QTest::addColumn<QString>("expected");

    // A key that was never set reads as the zero value of the requested type: 0, an empty string,
    // false or 0.0.
    QTest::newRow("never set int") << QStringList() << "i" << "0";
    QTest::newRow("never set string") << QStringList() << "s" << "";
    QTest::newRow("never set bool") << QStringList() << "b" << "false";
    QTest::newRow("never set double") << QStringList() << "d" << "0";
    QTest::newRow("int round trip") << QStringList{"i=-7"} << "i" << "-7";
    QTest::newRow("int64 round trip") << QStringList{"l=9000000000"} << "l" << "9000000000";
    QTest::newRow("bool round trip") << QStringList{"b=1"} << "b" << "true";
    QTest::newRow("double round trip") << QStringList{"d=2.5"} << "d" << "2.5";
    QTest::newRow("string round trip") << QStringList{"s=abc"} << "s" << "abc";
    // A second set on the same key replaces the first, including its type: after "i=4" then "s=x"
    // the string reads "x" and the int reads 0.
    QTest::newRow("later set replaces type") << QStringList{"i=4", "s=x"} << "s" << "x";
    QTest::newRow("replaced int reads empty") << QStringList{"i=4", "s=x"} << "i" << "0";
    // A value read with another type than stored must never read beyond its bytes.
    QTest::newRow("bool read as int") << QStringList{"b=1"} << "i" << "0";
    QTest::newRow("int read as int64") << QStringList{"i=5"} << "l" << "0";
    QTest::newRow("int read as double") << QStringList{"i=5"} << "d" << "0";
    QTest::newRow("4-byte string read as int") << QStringList{"s=abcd"} << "i" << "0";
    QTest::newRow("8-byte string read as double") << QStringList{"s=abcdefgh"} << "d" << "0";
    QTest::newRow("int read as string") << QStringList{"i=5"} << "s" << "";
}

void tst_ViewRows::bagTypedValues()
{
    QFETCH(QStringList, sets);
    QFETCH(QString, readType);
    QFETCH(QString, expected);

    IBaseChunk row;
    const std::string key = "k";
    // Each op is split by position: "i=-7" gives type "i" from left(1) and value "-7" from mid(2),
    // which skips the '='. An unknown type letter matches no branch and sets nothing.
    for (const QString& op : sets) {
        const QString type = op.left(1);
        const QString value = op.mid(2);
        if (type == "s")
            row.setStringValue(key, value.toStdString());
        else if (type == "i")
            row.setIntValue(key, value.toInt());
        else if (type == "l")
            row.setInt64Value(key, value.toLongLong());
        else if (type == "b")
            row.setBoolValue(key, value == "1");
        else if (type == "d")
            row.setDoubleValue(key, value.toDouble());
    }
    // got stays empty if readType matches none of the branches below.
    QString got;
    if (readType == "s")
        got = QString::fromStdString(row.getStringValue(key));
    else if (readType == "i")
        got = QString::number(row.getIntValue(key));
    else if (readType == "l")
        got = QString::number(row.getInt64Value(key));
    else if (readType == "b")
        got = row.getBoolValue(key) ? "true" : "false";
    else if (readType == "d")
        got = QString::number(row.getDoubleValue(key));
    // Bools are compared as "true"/"false", and doubles through QString::number, so 2.5 gives
    // "2.5" and 0.0 gives "0".
    QCOMPARE(got, expected);
}

// Checks a fresh row's defaults, which property setters go through the bag, and what Reset clears
// and what it keeps.
void tst_ViewRows::rowDefaultsAndReset()
{
    IBaseChunk row;
    QCOMPARE(row.GetCheck(), 0);
    QCOMPARE(row.getIntValue("Item_check_key"), 0);
    QVERIFY(row.getCheckEnable());
    QVERIFY(row.getEnable());
    QVERIFY(row.getControlShow());
    QCOMPARE(row.getSortValue(), 0.0);
    QVERIFY(row.getDate().empty());
    QVERIFY(!row.isDeleted());
    // remove() returns true even on a row that was never added anywhere.
    QVERIFY(row.remove());

    row.setDate("2024-01-01");
    // setDate is visible through the bag under the key "CHUNK_DATE_KEY".
    QCOMPARE(row.getStringValue("CHUNK_DATE_KEY"), std::string("2024-01-01"));
    row.SetCheck(5); // stored as given
    QCOMPARE(row.GetCheck(), 5);

    row.SetTitle("t");
    row.SetID(7);
    int owner = 0;
    row.SetOwner(&owner);
    row.SetCheck(2);
    row.setLocation("/x");
    // Reset clears the title, ID and owner, but the asserts below show that the check state (2)
    // and the location ("/x") survive it.
    row.Reset();
    QVERIFY(row.GetTitle().empty());
    QCOMPARE(row.GetID(), 0);
    QCOMPARE(row.GetOwner(), nullptr);
    QCOMPARE(row.GetCheck(), 2);
    QCOMPARE(row.getLocation(), std::string("/x"));

    row.Lock(); // no mutex: returns at once
    row.UnLock();
    // A row constructed with true must also come through repeated Lock/UnLock pairs without
    // blocking.
    IBaseChunk locked(true);
    locked.Lock();
    locked.UnLock();
    locked.Lock();
    locked.UnLock();
}

void tst_ViewRows::columnEnableMask_data()
{
    // A row disables one column, reads back a probe column, and then re-enables the disabled
    // column.
    QTest::addColumn<int>("disabled");
    QTest::addColumn<int>("probe");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("disabled column") << 3 << 3 << false;
    QTest::newRow("neighbour stays") << 3 << 4 << true;
    QTest::newRow("column 0") << 0 << 0 << false;
    // Columns 0 and 31 are the ends of the range that can be disabled: disabling 31 leaves 30
    // enabled.
    QTest::newRow("column 31") << 31 << 31 << false;
    QTest::newRow("column 31 keeps 30") << 31 << 30 << true;
    // Disabling a column above 31 has no effect: column 40 still reads enabled, and the other
    // columns, such as 8, are untouched.
    QTest::newRow("beyond 31 ignored") << 40 << 40 << true;
    QTest::newRow("beyond 31 keeps mask") << 40 << 8 << true;
}

void tst_ViewRows::columnEnableMask()
{
    QFETCH(int, disabled);
    QFETCH(int, probe);
    QFETCH(bool, enabled);
    IBaseChunk row;
    // Every column starts enabled, including those above 31.
    for (int c = 0; c < 40; ++c)
        QVERIFY(row.getColumnEnable(c));
    row.setColumnEnable(disabled, false);
    QCOMPARE(row.getColumnEnable(probe), enabled);
    row.setColumnEnable(disabled, true);
    // Re-enabling the disabled column always brings the probe back to enabled, whichever column
    // was probed.
    QVERIFY(row.getColumnEnable(probe));
}

// Assignment copies the title, ID, deleted flag, column mask, bag values and check state, but each
// row keeps its own control registry. Copy construction copies none of these.
void tst_ViewRows::rowCopyAndControls()
{
    IBaseChunk a;
    a.SetTitle("title");
    a.SetID(3);
    a.setIsDeleted(true);
    a.setColumnEnable(2, false);
    a.setIntValue("extra", 11);
    a.SetCheck(2);
    QChunkControl* controlA = a.getChunkControl();
    QVERIFY(controlA);
    // getChunkControl gives the same non-null pointer on repeated calls.
    QCOMPARE(a.getChunkControl(), controlA);

    IBaseChunk b;
    // controlB is read before the assignment so the test can show that b = a leaves b's registry
    // pointer unchanged.
    QChunkControl* controlB = b.getChunkControl();
    b = a;
    QCOMPARE(b.GetTitle(), std::string("title"));
    QCOMPARE(b.GetID(), 3);
    QVERIFY(b.isDeleted());
    QVERIFY(!b.getColumnEnable(2));
    QCOMPARE(b.getIntValue("extra"), 11);
    QCOMPARE(b.GetCheck(), 2);
    QCOMPARE(b.getChunkControl(), controlB); // each row keeps its own registry

    // A copy-constructed base takes none of the properties.
    IBaseChunk c(a);
    QVERIFY(c.GetTitle().empty());
    // The copy has the defaults: an empty title and check state 0, although a had "title" and 2.
    QCOMPARE(c.GetCheck(), 0);
}

// The registry holds one attribute record per widget pointer. Null widgets are not recorded, and
// adding a widget again resets its record.
void tst_ViewRows::controlRegistry()
{
    QWidget w1, w2;
    QChunkControl registry;
    // Adding a null widget records nothing, so the lookup for nullptr still returns nullptr.
    registry.addControl(nullptr, QChunkControl::ButtonControl);
    QCOMPARE(registry.getControlAttribute(nullptr), nullptr);
    QCOMPARE(registry.getControlAttribute(&w1), nullptr);

    registry.addControl(&w1, QChunkControl::ButtonControl);
    QChunkControl::ControlAttribute* attr = registry.getControlAttribute(&w1);
    QVERIFY(attr);
    QCOMPARE(attr->bHide, false);
    QCOMPARE(attr->nValue, 0);
    QCOMPARE(attr->bHoverOnly, false);
    QCOMPARE(attr->bEnable, true);
    QVERIFY(attr->strToolTip.isEmpty());
    QCOMPARE(attr->eType, QChunkControl::ButtonControl);
    QCOMPARE(attr->nDigitalTag, 0);
    // The record is returned by pointer, so these edits change the stored record; the re-add below
    // must undo them.
    attr->bHide = true;
    attr->nDigitalTag = 4;

    // Adding the same widget again leaves one record, with the defaults again.
    registry.addControl(&w1, QChunkControl::ProgressControl);
    attr = registry.getControlAttribute(&w1);
    QCOMPARE(attr->bHide, false);
    QCOMPARE(attr->nDigitalTag, 0);
    QCOMPARE(attr->eType, QChunkControl::ProgressControl);
    // w2 was never added, so it has no record.
    QCOMPARE(registry.getControlAttribute(&w2), nullptr);
}

void tst_ViewRows::treeChildAccess()
{
    QTreeNode root("root", 3, nullptr);
    QVERIFY(!root.isFile());
    QVERIFY(!root.getExpanded());
    QCOMPARE(root.getBoolValue("b_tree_node_hover"), false);
    std::vector<std::unique_ptr<QTreeNode>> kids;
    for (int i = 0; i < 6; ++i) {
        kids.emplace_back(new QTreeNode(std::to_string(i), 1, nullptr));
        root.addChildren(kids.back().get());
    }
    QCOMPARE(root.getChildrenCount(), 6);
    // The expected child fits 1*3+2 = 5, using the 3 given to root's constructor.
    QCOMPARE(root.getChildren(1u, 2u), kids[5].get());
    QCOMPARE(root.getChildren(6u), nullptr);
    // Both the index 6, which is one past the last child, and the index -1 cast to unsigned give
    // nullptr rather than a child.
    QCOMPARE(root.getChildren(static_cast<unsigned>(-1)), nullptr);
    QCOMPARE(root.getValidChildren(1u, 2u), kids[5].get());
    // getChildrenList hands out the same stored list on each call, not a new list.
    QCOMPARE(&root.getChildrenList(), &root.getChildrenList());
    QCOMPARE(root.getChildrenList().size(), size_t(6));

    QTreeNode stranger("x", 1, nullptr);
    // indexOf and indexOfValid give -1 for a node that is not a child, and so does a node with no
    // children asked about any node.
    QCOMPARE(root.indexOf(&stranger), -1);
    QCOMPARE(root.indexOfValid(&stranger), -1);
    QCOMPARE(stranger.indexOf(&root), -1);
    QCOMPARE(root.indexOf(kids[4].get()), 4);

    // An invalid node enters only the children list on a plain add.
    QTreeNode invalid("inv", 1, nullptr);
    invalid.setIsValid(false);
    root.addChildren(&invalid);
    QCOMPARE(root.getChildrenCount(), 7);
    QCOMPARE(root.getValidChildrenCount(), 6);
    // Removal succeeds once; removing the same node a second time or removing nullptr returns
    // false. A successful removal clears the child's parent.
    QVERIFY(root.removeChildNote(&invalid, true));
    QVERIFY(!root.removeChildNote(&invalid, true));
    QVERIFY(!root.removeChildNote(nullptr, true));
    QCOMPARE(invalid.getParent(), nullptr);

    // insertChildren goes into both lists at the index, else at the end.
    root.insertChildren(&invalid, 2);
    QCOMPARE(root.indexOf(&invalid), 2);
    QCOMPARE(root.indexOfValid(&invalid), 2);
    root.removeChildNote(&invalid, false);
    // An index past the end (99 with six children) appends, so the node lands at index 6.
    root.insertChildren(&invalid, 99);
    QCOMPARE(root.indexOf(&invalid), 6);
    root.removeChildNote(&invalid, false);

    root.setNodeState(QTreeNode::NodeDone);
    // Setting the cast value 3 leaves NodeDone in place.
    root.setNodeState(static_cast<QTreeNode::tagNodeState>(3));
    QCOMPARE(root.getNodeState(), QTreeNode::NodeDone);

    std::vector<IBaseChunk*> list(2);
    // With a list of two entries, only indices inside the list (here 1) pass; 2, -1 and a null
    // list fail.
    QVERIFY(root.checkupValid(1, &list));
    QVERIFY(!root.checkupValid(2, &list));
    QVERIFY(!root.checkupValid(-1, &list));
    QVERIFY(!root.checkupValid(0, nullptr));

    int row = 9, column = 8;
    // row and column are preset to 9 and 8 so the test can see that the call leaves both outputs
    // untouched for this child.
    root.getChildRowColumn(kids[0].get(), row, column);
    QCOMPARE(row, 9);
    QCOMPARE(column, 8);
}

void tst_ViewRows::treeCheckStateForChildren_data()
{
    // The parent's state is derived from its children's check states: all 2 gives 2, all 0 gives
    // 0, and any mix or any 1 gives 1. A node with no children gives 2.
    QTest::addColumn<QVector<int>>("states");
    QTest::addColumn<int>("expected");
    QTest::newRow("no children") << QVector<int>{} << 2;
    QTest::newRow("2 2 0") << QVector<int>{2, 2, 0} << 1;
    QTest::newRow("2 2 2") << QVector<int>{2, 2, 2} << 2;
    QTest::newRow("0 0") << QVector<int>{0, 0} << 0;
    QTest::newRow("1 among 2s") << QVector<int>{2, 1, 2} << 1;
    QTest::newRow("only 1") << QVector<int>{1} << 1;
}

void tst_ViewRows::treeCheckStateForChildren()
{
    QFETCH(QVector<int>, states);
    QFETCH(int, expected);
    QTreeNode root("root", 1, nullptr);
    std::vector<std::unique_ptr<QTreeNode>> kids;
    for (int s : states) {
        kids.emplace_back(new QTreeNode("c", 1, nullptr));
        kids.back()->SetCheck(s);
        root.addChildren(kids.back().get());
    }
    QCOMPARE(root.getCheckStateForChild(), expected);
    // All children here are valid, so the aggregate over valid children must match the aggregate
    // over all children.
    QCOMPARE(root.getValidCheckStateForChild(), expected);
}

void tst_ViewRows::treeSortedInsert_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    // Ties are placed by direction: ascending inserts after equal values (2 goes to index 3 in
    // 1,2,2,3), and descending inserts before them (index 1 in 3,2,2,1).
    QTest::newRow("ascending after equals") << QVector<double>{1, 2, 2, 3} << true << 2.0 << 3;
    QTest::newRow("descending before equals") << QVector<double>{3, 2, 2, 1} << false << 2.0 << 1;
    QTest::newRow("ascending smallest") << QVector<double>{1, 2} << true << 0.5 << 0;
    QTest::newRow("ascending largest") << QVector<double>{1, 2} << true << 5.0 << 2;
    QTest::newRow("descending smallest") << QVector<double>{3, 1} << false << 0.0 << 2;
    QTest::newRow("empty") << QVector<double>{} << true << 1.0 << 0;
}

void tst_ViewRows::treeSortedInsert()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, ascending);
    QFETCH(double, value);
    QFETCH(int, position);
    QTreeNode root("root", 1, nullptr);
    std::vector<std::unique_ptr<QTreeNode>> kids;
    for (double v : values) {
        kids.emplace_back(new QTreeNode("c", 1, nullptr));
        kids.back()->setSortValue(v);
        root.addChildrenSort(kids.back().get(), ascending);
    }
    QTreeNode added("new", 1, nullptr);
    added.setSortValue(value);
    added.setIsValid(false); // enters the valid list all the same
    root.addChildrenSort(&added, ascending);
    QCOMPARE(root.indexOf(&added), position);
    // Every sibling is valid, so the node's position in the valid list equals its position in the
    // full list.
    QCOMPARE(root.indexOfValid(&added), position);
    QCOMPARE(added.getParent(), &root);
}

namespace {
// root R holds folder F and file C; F holds files A and B (B deleted before it is attached).
struct Tree
{
    QTreeNode R{"R", 1, nullptr}, F{"F", 1, nullptr}, A{"A", 1, nullptr}, B{"B", 1, nullptr}, C{"C", 1, nullptr};
    Tree()
    {
        A.setIsFile(true);
        B.setIsFile(true);
        C.setIsFile(true);
        // B is marked deleted before it is attached, so attaching it already counts one deleted
        // file at F and at R.
        B.setIsDeleted(true);
        R.addChildren(&F);
        F.addChildren(&A);
        F.addChildren(&B);
        R.addChildren(&C);
    }
    QTreeNode* node(const QString& name)
    {
        static const char names[] = "RFABC";
        QTreeNode* all[] = {&R, &F, &A, &B, &C};
        // A name's position in "RFABC" picks the matching member: "A" is at 2, which gives &A.
        return all[QByteArray(names).indexOf(name.toLatin1())];
    }
    // Ops: "A=2" SetCheck, "-A" remove from F, "+A" add to F, "R*1" setCheckAllItem(true) on R.
    void run(const QStringList& ops)
    {
        // "-A" removes A from F and "+A" adds it back. In "R*1", left(1) names the node and the
        // trailing '1' means true. In "A=2", mid(2) gives the state 2.
        for (const QString& op : ops) {
            if (op.startsWith('-'))
                F.removeChildNote(node(op.mid(1)), false);
            else if (op.startsWith('+'))
                F.addChildren(node(op.mid(1)));
            else if (op.contains('*'))
                node(op.left(1))->setCheckAllItem(op.endsWith('1'));
            else
                node(op.left(1))->SetCheck(op.mid(2).toInt());
        }
    }
    QString counts(const QString& names)
    {
        QStringList out;
        for (QChar c : names) {
            QTreeNode* n = node(QString(c));
            // Each node prints as name:check/file/deleted. For example, R:0/3/1 means no checks,
            // three files below it (A, B, C) and one deleted file (B).
            out << QString("%1:%2/%3/%4").arg(c).arg(n->getCheckCount()).arg(n->getFileCount()).arg(n->getDeleteFileCount());
        }
        return out.join(' ');
    }
};
}

void tst_ViewRows::treeCounters_data()
{
    QTest::addColumn<bool>("newRule");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("expected"); // check/file/deleted counts per node

    // Once the tree is built, R counts the files A, B and C, and F counts A and B; a file counts
    // nothing for itself.
    QTest::newRow("built, old") << false << QStringList() << "R:0/3/1 F:0/2/1 A:0/0/0";
    QTest::newRow("built, new") << true << QStringList() << "R:0/3/1 F:0/2/1 A:0/0/0";
    // Checking the file A adds one to A's own check count and to each ancestor's.
    QTest::newRow("check file, new") << true << QStringList{"A=2"} << "R:1/3/1 F:1/2/1 A:1/0/0";
    QTest::newRow("check file, old") << false << QStringList{"A=2"} << "R:1/3/1 F:1/2/1 A:1/0/0";
    QTest::newRow("uncheck file, new") << true << QStringList{"A=2", "A=0"} << "R:0/3/1 F:0/2/1 A:0/0/0";
    // State 1 is not counted; only state 2 raises the check counts.
    QTest::newRow("partial changes nothing") << true << QStringList{"A=1"} << "R:0/3/1 F:0/2/1 A:0/0/0";
    QTest::newRow("partial to checked") << true << QStringList{"A=1", "A=2"} << "R:1/3/1 F:1/2/1 A:1/0/0";
    QTest::newRow("same state twice") << true << QStringList{"A=2", "A=2"} << "R:1/3/1 F:1/2/1 A:1/0/0";
    // With the new rule, a checked folder counts at its parent R but not at itself; with the old
    // rule the counts stay at 0.
    QTest::newRow("check folder, new") << true << QStringList{"F=2"} << "R:1/3/1 F:0/2/1 A:0/0/0";
    QTest::newRow("check folder, old") << false << QStringList{"F=2"} << "R:0/3/1 F:0/2/1 A:0/0/0";
    // Detaching the checked A takes its file and its check out of F and R, while A keeps its own
    // 1.
    QTest::newRow("detach checked, old") << false << QStringList{"A=2", "-A"} << "R:0/2/1 F:0/1/1 A:1/0/0";
    // Detaching the deleted B takes its deleted count out of F and R.
    QTest::newRow("detach deleted") << true << QStringList{"-B"} << "R:0/2/0 F:0/1/0 B:0/0/0";
    // The old rule counts the check part of a re-attached child twice; the new rule once.
    QTest::newRow("re-attach checked, old") << false << QStringList{"A=2", "-A", "+A"} << "R:2/3/1 F:2/2/1 A:1/0/0";
    QTest::newRow("re-attach checked, new") << true << QStringList{"A=2", "-A", "+A"} << "R:1/3/1 F:1/2/1 A:1/0/0";
    // With the new rule, R's 4 matches F, A, B and C each being checked once; the old rule gives
    // 3.
    QTest::newRow("check all, new") << true << QStringList{"R*1"} << "R:4/3/1 F:2/2/1 A:1/0/0";
    QTest::newRow("check all, old") << false << QStringList{"R*1"} << "R:3/3/1 F:2/2/1 A:1/0/0";
    QTest::newRow("check all then none, new") << true << QStringList{"R*1", "R*0"} << "R:0/3/1 F:0/2/1 A:0/0/0";
}

void tst_ViewRows::treeCounters()
{
    QFETCH(bool, newRule);
    QFETCH(QStringList, ops);
    QFETCH(QString, expected);
    // The rule is chosen before Tree is built, because the constructor already attaches nodes and
    // so updates the counters.
    QTreeNode::useCorrectVersion(newRule);
    Tree t;
    t.run(ops);
    QStringList names;
    // Only the nodes named at the start of each expected part are printed, so each row checks just
    // the nodes it lists.
    for (const QString& part : expected.split(' '))
        names << part.left(1);
    QCOMPARE(t.counts(names.join(QString())), expected);
}

void tst_ViewRows::treeRemoveAllRestoresCounts_data()
{
    QTest::addColumn<bool>("newRule");
    QTest::newRow("old") << false;
    QTest::newRow("new") << true;
}

void tst_ViewRows::treeRemoveAllRestoresCounts()
{
    QFETCH(bool, newRule);
    QTreeNode::useCorrectVersion(newRule);
    Tree t;
    t.F.removeAllchildren();
    // Removing F's children takes A and B out of the totals, leaving R with C's one file and no
    // deleted file.
    QCOMPARE(t.counts("RFA"), QString("R:0/1/0 F:0/0/0 A:0/0/0"));

    QTreeNode X("X", 1, nullptr), Y("Y", 1, nullptr);
    X.setIsFile(true);
    Y.setIsFile(true);
    Y.setIsDeleted(true);
    X.SetCheck(2); // checked before it is attached
    t.F.addChildren(&X);
    t.F.addChildren(&Y);
    Y.SetCheck(2); // checked while attached
    QCOMPARE(t.F.getFileCount(), 2);
    QCOMPARE(t.R.getDeleteFileCount(), 1);
    // Only a positive check count is required here, not an exact value.
    QVERIFY(t.R.getCheckCount() > 0);

    t.F.removeAllchildren();
    QCOMPARE(t.F.getChildrenCount(), 0);
    QCOMPARE(t.F.getValidChildrenCount(), 0);
    QCOMPARE(X.getParent(), nullptr);
    QCOMPARE(Y.getParent(), nullptr);
    // After the second removal the counts return to the bare tree under both rules, whether X was
    // checked before being attached or Y while attached.
    QCOMPARE(t.counts("RF"), QString("R:0/1/0 F:0/0/0"));
}

// QTEST_MAIN supplies main(), and the moc include is needed because this Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(tst_ViewRows)
#include "tst_ViewRows.moc"
