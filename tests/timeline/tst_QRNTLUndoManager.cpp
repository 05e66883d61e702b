/*
 * Tests QRNTLUndoManager and the undo command bases. It covers the manager's default stack and its
 * ownership rules, the bracketing of undo events with warnings on mismatches, and the recording
 * rules that decide whether a command is built and where it is filed. It also covers
 * RNTLBaseUndoCommand's one-shot redo flag and fields, findMedia lookup by start time, and the
 * logging switch of PrintCommands. MessageCatcher routes every message into g_messages while it is
 * alive. SetValueCommand records an int edit that has already been made.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QPointer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Filled by collect and cleared each time a MessageCatcher is made.
QStringList g_messages;

// Keeps only the message text; the type and context are dropped.
void collect(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages << text; }

// Records messages while alive.
struct MessageCatcher
{
    QtMessageHandler previous;
    // Installs collect and keeps the handler it replaced, so the destructor can put it back when
    // the test ends.
    MessageCatcher()
    {
        g_messages.clear();
        previous = qInstallMessageHandler(collect);
    }
    ~MessageCatcher() { qInstallMessageHandler(previous); }
};

// An edit already made on an int; the command records it from the old to the new value.
class SetValueCommand : public RNTLBaseUndoCommand
{
public:
    // The caller has already changed target from oldValue to newValue; the command only stores
    // both values.
    SetValueCommand(int* target, int oldValue, int newValue, QUndoCommand* parent = nullptr)
        : RNTLBaseUndoCommand(parent)
        , m_target(target)
        , m_old(oldValue)
        , m_new(newValue)
    {
    }
    void undo() override { *m_target = m_old; }
    // canRedo is false on its first call, which is the one QUndoStack::push makes, so pushing does
    // not replay the edit; a redo after an undo writes m_new.
    void redo() override
    {
        if (!canRedo())
            return;
        *m_target = m_new;
    }

private:
    // Not owned; the int must outlive the command.
    int* m_target;
    int m_old;
    int m_new;
};

} // namespace

class tst_QRNTLUndoManager : public QObject
{
    Q_OBJECT

private slots:
    void newManager();
    void events_data();
    void events();
    void recordingSwitch();
    void warningsCaught();
    void endWithoutBegin();
    void stackOwnership();
    void firstRedo();
    void recordingRule_data();
    void recordingRule();
    void commandFields();
    void findMedia();
    void printCommands();
};

// A new manager owns a stack parented to itself, records by default, and has no open event and no
// current command; setCurrtCommand just stores the pointer it is given.
void tst_QRNTLUndoManager::newManager()
{
    QRNTLUndoManager manager;
    QVERIFY(manager.undoStack());
    QCOMPARE(manager.undoStack()->parent(), &manager);
    QVERIFY(manager.getUndoEable());
    QVERIFY(!manager.isBeginUndoEvents());
    QCOMPARE(manager.currtCommand(), nullptr);
    QUndoCommand parent;
    manager.setCurrtCommand(&parent);
    QCOMPARE(manager.currtCommand(), &parent);
}

void tst_QRNTLUndoManager::events_data()
{
    // Steps: a name opens an event, "-" closes one. Opening while a name is stored warns.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("open");
    // Each warning holds the old name, a comma, "new:" and the new name; events builds the full
    // message around it.
    QTest::newRow("nested") << QStringList{"A", "B"} << QStringList{"A,new:B"} << true;
    QTest::newRow("nested, both closed") << QStringList{"A", "B", "-", "-"} << QStringList{"A,new:B"} << false;
    QTest::newRow("one after the other") << QStringList{"A", "-", "B"} << QStringList{} << true;
    // After the inner end, opening C gives no further warning, and an event is still open.
    QTest::newRow("closed inner, then a third") << QStringList{"A", "B", "-", "C"} << QStringList{"A,new:B"} << true;
    // An empty name does not count as stored, so opening X after it gives no warning.
    QTest::newRow("empty name first") << QStringList{"", "X"} << QStringList{} << true;
}

// Each expected warning is declared before the steps run, so QTest fails on a warning that is not
// listed and on a listed one that never appears.
void tst_QRNTLUndoManager::events()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, warnings);
    QFETCH(bool, open);
    for (const QString& w : warnings)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("QRNTLUndoManager: beginUndoEvents mismatching, old name:%1")
                                            .arg(w)));
    QRNTLUndoManager manager;
    for (const QString& step : steps) {
        if (step == QLatin1String("-"))
            manager.endUndoEvents();
        else
            manager.beginUndoEvents(step);
    }
    QCOMPARE(manager.isBeginUndoEvents(), open);
}

// Turning recording off hides an open event without closing it: isBeginUndoEvents is false while
// recording is off and true again once it is turned back on.
void tst_QRNTLUndoManager::recordingSwitch()
{
    QRNTLUndoManager manager;
    manager.beginUndoEvents(QStringLiteral("Insert Track"));
    QVERIFY(manager.isBeginUndoEvents());
    manager.setUndoEnable(false);
    QVERIFY(!manager.getUndoEable());
    QVERIFY(!manager.isBeginUndoEvents());
    manager.setUndoEnable(true);
    QVERIFY(manager.isBeginUndoEvents());
    manager.endUndoEvents();
    QVERIFY(!manager.isBeginUndoEvents());
}

// Same nested case as in events, caught by hand to show that the closing pair logs nothing more,
// leaving exactly one message.
void tst_QRNTLUndoManager::warningsCaught()
{
    MessageCatcher catcher;
    QRNTLUndoManager manager;
    manager.beginUndoEvents(QStringLiteral("A"));
    manager.beginUndoEvents(QStringLiteral("B"));
    QCOMPARE(g_messages,
             QStringList{QStringLiteral("QRNTLUndoManager: beginUndoEvents mismatching, old name:A,new:B")});
    manager.endUndoEvents();
    manager.endUndoEvents();
    QVERIFY(!manager.isBeginUndoEvents());
    QCOMPARE(g_messages.size(), 1);
}

// An end without a begin logs one message and leaves no event open.
void tst_QRNTLUndoManager::endWithoutBegin()
{
    MessageCatcher catcher;
    QRNTLUndoManager manager;
    manager.endUndoEvents();
    QCOMPARE(g_messages.size(), 1);
    QVERIFY(!manager.isBeginUndoEvents());
    // The stray end must not swallow the next bracket.
    manager.beginUndoEvents(QStringLiteral("Insert Track"));
    QVERIFY(manager.isBeginUndoEvents());
    manager.endUndoEvents();
    QVERIFY(!manager.isBeginUndoEvents());
}

// Setting a stack deletes the manager's own stack, but never a stack given from outside, whether
// it is replaced or the manager is destroyed. A QPointer becomes null once its object is deleted,
// which is how the test sees each case.
void tst_QRNTLUndoManager::stackOwnership()
{
    QUndoStack host;
    QPointer<QUndoStack> hostStack(&host);
    QUndoStack second;
    {
        QRNTLUndoManager manager;
        QPointer<QUndoStack> own(manager.undoStack());
        manager.setUndoStack(&host);
        QVERIFY(own.isNull());
        QCOMPARE(manager.undoStack(), &host);
        manager.setUndoStack(&second);
        QVERIFY(!hostStack.isNull());
        QCOMPARE(manager.undoStack(), &second);
        manager.setUndoStack(&host);
    }
    QVERIFY(!hostStack.isNull());

    QRNTLUndoManager none;
    // A null stack is accepted and reported back as null.
    none.setUndoStack(nullptr);
    QCOMPARE(none.undoStack(), nullptr);
}

void tst_QRNTLUndoManager::firstRedo()
{
    int value = 5; // the edit 1 -> 5 has been made
    QUndoStack stack;
    // push calls redo once, and SetValueCommand skips that first call, so value is left as it was.
    stack.push(new SetValueCommand(&value, 1, 5));
    QCOMPARE(value, 5);
    value = 9; // the push must not have replayed anything
    // undo writes the old value 1, whatever value held before.
    stack.undo();
    QCOMPARE(value, 1);
    stack.redo();
    QCOMPARE(value, 5);

    // A parent pushed before its children exist; a child made under it with the flag set
    // replays on the parent's redo after an undo.
    int child = 0;
    auto* parent = new QUndoCommand;
    stack.push(parent);
    auto* command = new SetValueCommand(&child, 0, 3, parent);
    // The child is added after the parent's push, so its first redo call comes from the stack's
    // redo below. setFirstHaveRedo makes canRedo true on that call; without it, child would stay
    // 0.
    command->setFirstHaveRedo();
    child = 3;
    stack.undo();
    QCOMPARE(child, 0);
    stack.redo();
    QCOMPARE(child, 3);
}

// InOpenEvent records only with recording on, an open event and a stack; WhenStackExists needs
// only a stack.
void tst_QRNTLUndoManager::recordingRule_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("eventOpen");
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<bool>("recorded");
    const int inEvent = QRNTLUndoManager::InOpenEvent;
    QTest::newRow("open event") << inEvent << true << true << true << false << true;
    QTest::newRow("open event, parent assembled") << inEvent << true << true << true << true << true;
    QTest::newRow("no event") << inEvent << true << false << true << false << false;
    QTest::newRow("recording off") << inEvent << false << true << true << false << false;
    QTest::newRow("recording off, parent assembled") << inEvent << false << true << true << true << false;
    QTest::newRow("no stack") << inEvent << true << true << false << false << false;
    const int withStack = QRNTLUndoManager::WhenStackExists;
    QTest::newRow("stack rule, no event") << withStack << true << false << true << false << true;
    QTest::newRow("stack rule, recording off") << withStack << false << false << true << false << true;
    QTest::newRow("stack rule, recording off, parent assembled") << withStack << false << true << true << true << true;
    QTest::newRow("stack rule, no stack") << withStack << true << true << false << false << false;
}

// The rule every edit records by: only inside an open event, with recording on and a stack;
// the steps that frame an edit whenever a stack exists. recordCommand files under the
// current parent when one is assembled; pushCommand always goes on the stack.
void tst_QRNTLUndoManager::recordingRule()
{
    QFETCH(int, rule);
    QFETCH(bool, enabled);
    QFETCH(bool, eventOpen);
    QFETCH(bool, withStack);
    QFETCH(bool, withParent);
    QFETCH(bool, recorded);
    QRNTLUndoManager manager;
    QUndoStack stack;
    // The parent is always pushed on the local stack, even when the manager is given no stack to
    // see.
    manager.setUndoStack(withStack ? &stack : nullptr);
    auto* parent = new QUndoCommand;
    stack.push(parent);
    if (withParent)
        manager.setCurrtCommand(parent);
    manager.setUndoEnable(enabled);
    if (eventOpen)
        manager.beginUndoEvents(QStringLiteral("edit"));

    QCOMPARE(manager.willRecord(QRNTLUndoManager::RecordRule(rule)), recorded);
    int viaRecord = 1;
    int made = 0;
    QUndoCommand* filedUnder = nullptr;
    // The factory receives the current parent, or null when none is assembled, and must give the
    // new command that parent; it runs only when the rule allows recording.
    manager.recordCommand([&](QUndoCommand* under) -> RNTLBaseUndoCommand* {
        ++made;
        filedUnder = under;
        return new SetValueCommand(&viaRecord, 0, 1, under);
    }, QRNTLUndoManager::RecordRule(rule));
    int viaPush = 1;
    const bool pushed = manager.pushCommand([&]() -> QUndoCommand* {
        ++made;
        return new SetValueCommand(&viaPush, 0, 1);
    }, QRNTLUndoManager::RecordRule(rule));
    QCOMPARE(pushed, recorded);
    QCOMPARE(made, recorded ? 2 : 0);
    QCOMPARE(filedUnder, recorded && withParent ? parent : nullptr);
    QCOMPARE(parent->childCount(), recorded && withParent ? 1 : 0);
    // Worked count: the stack starts with parent (1). Without a parent, recording adds both the
    // recorded and the pushed command (3). With a parent, the recorded command becomes parent's
    // child, so only the pushed one is added (2).
    QCOMPARE(stack.count(), 1 + (recorded ? (withParent ? 1 : 2) : 0));
    // Recording never replays the edit; undoing everything takes both edits back.
    QCOMPARE(viaRecord, 1);
    QCOMPARE(viaPush, 1);
    // Undoing parent also undoes its children, so with a parent the recorded edit is taken back
    // through it.
    while (stack.canUndo())
        stack.undo();
    QCOMPARE(viaRecord, recorded ? 0 : 1);
    QCOMPARE(viaPush, recorded ? 0 : 1);
    // Closes the event opened above, so begins and ends stay balanced.
    if (eventOpen)
        manager.endUndoEvents();
}

// canRedo is a one-shot flag: false on the first call and true afterwards, or true from the start
// after setFirstHaveRedo. The time id defaults to -1, the merge type is an empty but not null
// string, and id() is -1.
void tst_QRNTLUndoManager::commandFields()
{
    RNTLBaseUndoCommand command;
    QVERIFY(!command.canRedo());
    QVERIFY(command.canRedo());
    RNTLBaseUndoCommand child;
    child.setFirstHaveRedo();
    QVERIFY(child.canRedo());
    QCOMPARE(command.getTimeMsecId(), qint64(-1));
    command.setTimeMsecId(1234);
    QCOMPARE(command.getTimeMsecId(), qint64(1234));
    QVERIFY(!command.mergeWithType().isNull());
    QVERIFY(command.mergeWithType().isEmpty());
    command.setMergeWithType(QStringLiteral("MediaType"));
    QCOMPARE(command.mergeWithType(), QStringLiteral("MediaType"));
    QCOMPARE(command.id(), -1);
}

// findMedia returns the first child whose start time equals the given time, and null for no match
// or a null track. With two children at 2000000, the one added first wins.
void tst_QRNTLUndoManager::findMedia()
{
    QTreeNode::useCorrectVersion(true);
    QTrackItemChunk track;
    auto* first = new QMediaBlockChunk;
    auto* second = new QMediaBlockChunk;
    auto* third = new QMediaBlockChunk;
    first->setBlockStartTime(0);
    second->setBlockStartTime(2000000);
    third->setBlockStartTime(2000000);
    track.addChildren(first);
    track.addChildren(second);
    track.addChildren(third);
    RNTLBaseMediaCommand command(nullptr);
    QCOMPARE(command.findMedia(nullptr, 0), nullptr);
    QCOMPARE(command.findMedia(&track, 1000000), nullptr);
    QCOMPARE(command.findMedia(&track, 0), first);
    QCOMPARE(command.findMedia(&track, 2000000), second);
    // The children are detached from the track before the test deletes them itself.
    track.removeAllchildren();
    delete first;
    delete second;
    delete third;
}

// PrintCommands logs only while commandsLogcatEnable is on; the switch is turned off again right
// after, so later tests are unaffected.
void tst_QRNTLUndoManager::printCommands()
{
    MessageCatcher catcher;
    PrintCommands(QStringLiteral("RNTLAddTrackCommand->undo:1"));
    QVERIFY(g_messages.isEmpty());
    RNTLBaseUndoCommand::commandsLogcatEnable(true);
    PrintCommands(QStringLiteral("RNTLAddTrackCommand->undo:1"));
    RNTLBaseUndoCommand::commandsLogcatEnable(false);
    QCOMPARE(g_messages, QStringList{QStringLiteral("RNTLAddTrackCommand->undo:1")});
}

QTEST_MAIN(tst_QRNTLUndoManager)
#include "tst_QRNTLUndoManager.moc"
