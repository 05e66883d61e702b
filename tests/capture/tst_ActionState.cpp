/*
 * Checks how capture action subjects notify their observers. Subject is a stub whose action type
 * is a plain field. Observer appends "name=type" to a journal shared by the test, counts each time
 * it is handed a subject, and can run a hook from inside its update. listChanges replays a table
 * of attach and detach steps on two observers, notifies once, then compares the journal and
 * observer a's subject count with the row. The other two tests attach an observer during a
 * notification, and read an observer's action type through its subject before and after attaching.
 */
#include "capture/actions/QCaptureObserver.h"
#include "capture/actions/QCaptureSubject.h"

#include <QtTest>
#include <functional>

namespace {

// Stub subject: the action type it reports is whatever value holds at the moment of the call, so a
// test can change it between reads.
class Subject : public QCaptureSubject
{
public:
    Sonavex::ActionType actionType() override { return value; }
    Sonavex::ActionType value = Sonavex::Idle;
};

// Writes its name into a shared journal when told, and counts how often it learned a subject.
class Observer : public QCaptureObserver
{
public:
    Observer(const QString& name, QStringList* journal) : m_name(name), m_journal(journal) {}
    // The type is read through the observer's subject at notification time and written as a
    // number; the rows expect WaitingSave as 2 and Saving as 3. The hook runs after the journal
    // entry, so anything it triggers is logged after this observer.
    void updateToAction() override
    {
        m_journal->append(QStringLiteral("%1=%2").arg(m_name).arg(getActionType()));
        if (onUpdate)
            onUpdate();
    }
    // Counted before the base call. This lets the rows show that attaching an observer that is
    // already attached does not set its subject again, while detaching and re-attaching sets it a
    // second time.
    void setSubject(QACBaseSubject* subject) override
    {
        ++subjectSets;
        QCaptureObserver::setSubject(subject);
    }
    int subjectSets = 0;
    std::function<void()> onUpdate;

private:
    QString m_name;
    QStringList* m_journal;
};

} // namespace

class tst_ActionState : public QObject
{
    Q_OBJECT

private slots:
    void listChanges_data();
    void listChanges();
    void observerAttachedWhileNotifying();
    void observerReadsItsSubject();
};

// Steps on observers a, b: "+a" attach, "-a" detach, "+0"/"-0" null; then one notification.
void tst_ActionState::listChanges_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("subjectSetsOfA");

    QTest::newRow("order of attachment") << QStringList{"+b", "+a"} << QStringList{"b=2", "a=2"} << 1;
    // A second attach of the same observer adds no second entry: a is told once.
    QTest::newRow("attached twice") << QStringList{"+a", "+a"} << QStringList{"a=2"} << 1;
    // Attaching or detaching a null observer is a no-op, both before and after a real observer is
    // attached.
    QTest::newRow("null changes nothing") << QStringList{"+0", "+a", "-0"} << QStringList{"a=2"} << 1;
    QTest::newRow("detached") << QStringList{"+a", "+b", "-a"} << QStringList{"b=2"} << 1;
    // Detaching an observer that was never attached leaves the list unchanged.
    QTest::newRow("detaching a stranger") << QStringList{"+a", "-b"} << QStringList{"a=2"} << 1;
    // Re-attaching puts a after b, so the order follows the latest attach, and a is handed its
    // subject twice.
    QTest::newRow("detached and back at the end") << QStringList{"+a", "+b", "-a", "+a"}
        << QStringList{"b=2", "a=2"} << 2;
}

void tst_ActionState::listChanges()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, told);
    QFETCH(int, subjectSetsOfA);

    QStringList journal;
    Observer a("a", &journal);
    Observer b("b", &journal);
    Subject subject;
    subject.value = Sonavex::WaitingSave;
    for (const QString& step : steps) {
        // The second character picks the observer; "0" matches neither name and yields nullptr for
        // the null rows.
        Observer* observer = step[1] == 'a' ? &a : step[1] == 'b' ? &b : nullptr;
        if (step[0] == '+')
            subject.attach(observer);
        else
            subject.detach(observer);
    }
    // There is only one notification, after all the steps, so the journal holds exactly the
    // observers attached at that point, in list order.
    subject.notify();
    QCOMPARE(journal, told);
    QCOMPARE(a.subjectSets, subjectSetsOfA);
    // Detaching leaves the observer's subject as it was.
    if (steps.contains("-a"))
        QCOMPARE(a.subject(), static_cast<QACBaseSubject*>(&subject));
}

void tst_ActionState::observerAttachedWhileNotifying()
{
    QStringList journal;
    Observer first("first", &journal);
    Observer late("late", &journal);
    Subject subject;
    subject.value = Sonavex::Saving;
    // The hook attaches late while first is being told. The expected journal shows that the
    // newcomer is told within the same notify call.
    first.onUpdate = [&] { subject.attach(&late); };
    subject.attach(&first);
    subject.notify();
    QCOMPARE(journal, (QStringList{"first=3", "late=3"}));
}

void tst_ActionState::observerReadsItsSubject()
{
    QStringList journal;
    Observer observer("o", &journal);
    // With no subject yet, the observer reports Idle.
    QCOMPARE(observer.getActionType(), Sonavex::Idle);

    Subject subject;
    subject.value = Sonavex::Capturing;
    subject.attach(&observer);
    QCOMPARE(observer.getActionType(), Sonavex::Capturing);
    // The value changes after attaching with no notify, and the next read shows it: the observer
    // reads the subject on each call instead of keeping a copy.
    subject.value = Sonavex::Saving;
    QCOMPARE(observer.getActionType(), Sonavex::Saving);
}

QTEST_APPLESS_MAIN(tst_ActionState)
#include "tst_ActionState.moc"
