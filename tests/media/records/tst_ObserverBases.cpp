/*
 * Tests the base subject's observer list. Notify calls updateToUi on each listed observer in the
 * order it was first attached. Attaching the same observer again changes nothing, and neither does
 * attaching or detaching null. Attach gives the observer its subject before listing it. Detaching
 * removes one entry, keeps the rest in order and leaves the observer's own subject pointer set.
 * The observers here record calls either in a string list owned by the caller or in counters.
 */
#include "media/records/QVEBaseObserver.h"
#include "media/records/QVEBaseObserverSubject.h"

#include <QtTest>

namespace {

// Appends its name to the caller's list on each notification, so that list must outlive the
// observer.
class LoggingObserver : public QVEBaseObserver
{
public:
    LoggingObserver(QString name, QStringList* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void updateToUi() override { m_log->append(m_name); }

private:
    QString m_name;
    QStringList* m_log;
};

// Sees whether the subject is already set when it is appended to the list.
class OrderProbe : public QVEBaseObserver
{
public:
    // Records whether it got a subject before any notification, lets the base store it, then
    // notifies through that subject. If attach had already listed the probe, that notify would
    // raise the counter. The cast assumes the subject is a QVEBaseObserverSubject.
    void setSubject(QVEBaseSubject* subject) override
    {
        m_subjectSetBeforeListed = subject && m_notifications == 0;
        QVEBaseObserver::setSubject(subject);
        static_cast<QVEBaseObserverSubject*>(subject)->notify();
    }
    void updateToUi() override { ++m_notifications; }

    bool m_subjectSetBeforeListed = false;
    int m_notifications = 0;
};

} // namespace

class tst_ObserverBases : public QObject
{
    Q_OBJECT

private slots:
    void attachTwiceNotifiesOnce();
    void attachSetsTheSubjectFirst();
    void detachKeepsTheOthersInOrder_data();
    void detachKeepsTheOthersInOrder();
    void nullObserversAreIgnored();
};

void tst_ObserverBases::attachTwiceNotifiesOnce()
{
    QStringList log;
    QVEBaseObserverSubject subject;
    LoggingObserver a("a", &log);
    LoggingObserver b("b", &log);
    // b is attached a second time after a, yet notify reaches b only once and in first-attach
    // order: b, then a.
    subject.attach(&b);
    subject.attach(&a);
    subject.attach(&b);
    subject.notify();
    QCOMPARE(log, QStringList({"b", "a"}));
    QCOMPARE(a.subject(), &subject);
}

void tst_ObserverBases::attachSetsTheSubjectFirst()
{
    QVEBaseObserverSubject subject;
    OrderProbe probe;
    subject.attach(&probe);
    // The notify inside setSubject did not reach the probe: it was not listed yet.
    QVERIFY(probe.m_subjectSetBeforeListed);
    QCOMPARE(probe.m_notifications, 0);
    subject.notify();
    QCOMPARE(probe.m_notifications, 1);
}

void tst_ObserverBases::detachKeepsTheOthersInOrder_data()
{
    QTest::addColumn<QString>("detached");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("first") << "a" << QStringList({"b", "c"});
    QTest::newRow("middle") << "b" << QStringList({"a", "c"});
    QTest::newRow("last") << "c" << QStringList({"a", "b"});
    // Detaching an observer that was never attached leaves all three listed.
    QTest::newRow("never attached") << "x" << QStringList({"a", "b", "c"});
}

void tst_ObserverBases::detachKeepsTheOthersInOrder()
{
    QFETCH(QString, detached);
    QFETCH(QStringList, told);
    QStringList log;
    QVEBaseObserverSubject subject;
    LoggingObserver a("a", &log), b("b", &log), c("c", &log), x("x", &log);
    subject.attach(&a);
    subject.attach(&b);
    subject.attach(&c);
    LoggingObserver* byName[] = {&a, &b, &c, &x};
    // Maps the row's letter to an observer: "a" to "c" give 0 to 2. "x" is picked out separately
    // because 'x' - 'a' is 23, past the end of the array.
    LoggingObserver* gone = byName[detached.at(0).unicode() == 'x' ? 3 : detached.at(0).unicode() - 'a'];
    subject.detach(gone);
    subject.notify();
    QCOMPARE(log, told);
    // Detaching leaves the observer's own subject pointer as it was.
    if (gone != &x)
        QCOMPARE(gone->subject(), &subject);
}

void tst_ObserverBases::nullObserversAreIgnored()
{
    QStringList log;
    QVEBaseObserverSubject subject;
    LoggingObserver a("a", &log);
    // Null is not listed by attach, and detach accepts it without effect.
    subject.attach(nullptr);
    subject.attach(&a);
    subject.detach(nullptr);
    subject.notify();
    QCOMPARE(log, QStringList({"a"}));
}

QTEST_APPLESS_MAIN(tst_ObserverBases)
#include "tst_ObserverBases.moc"
