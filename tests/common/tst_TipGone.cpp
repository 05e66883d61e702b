#include "common/TipGone.h"

#include <QApplication>
#include <QThread>
#include <QtTest>

Q_DECLARE_METATYPE(TipEnd)

// The helper that tells whether something took a tool tip away: a tip that ends by its own
// display time, as when the event loop stalls past it, is not taken.
class tst_TipGone : public QObject
{
    Q_OBJECT

private slots:
    void endBeforeMark_data();
    void endBeforeMark();
};

void tst_TipGone::endBeforeMark_data()
{
    QTest::addColumn<int>("displayMs");
    QTest::addColumn<int>("stallMs");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("markMs");
    // The event loop held up once the wait has begun: the tip's end and the mark, both due by
    // then, come in one pass, in the order they fell due.
    QTest::addColumn<int>("waitStallMs");
    QTest::addColumn<TipEnd>("expected");

    QTest::newRow("taken") << 4000 << 0 << "hide" << 1000 << 0 << TipEnd::Taken;
    QTest::newRow("stays") << 4000 << 0 << "nothing" << 600 << 0 << TipEnd::Stays;
    QTest::newRow("taken after a stall within its time") << 4000 << 500 << "hide" << 1000 << 0 << TipEnd::Taken;
    // Its own end would come within the wait, but the hiding asked for comes first.
    QTest::newRow("taken before its time ends") << 2000 << 0 << "hide" << 3000 << 0 << TipEnd::Taken;
    // A stall past the tip's display time: its own end comes first, whether it is taken or not.
    QTest::newRow("taken after a stall past its time") << 400 << 500 << "hide" << 1000 << 0 << TipEnd::OwnTime;
    QTest::newRow("stays through a stall past its time") << 400 << 500 << "nothing" << 600 << 0 << TipEnd::OwnTime;
    QTest::newRow("gone before the wait") << 4000 << 0 << "hide and let it go" << 1000 << 0 << TipEnd::NotShowing;
    // The tip's end and the mark in one pass: whichever fell due first came first.
    QTest::newRow("taken before the mark, in its pass") << 4000 << 0 << "hide" << 1000 << 2000 << TipEnd::Taken;
    QTest::newRow("ends after the mark, in its pass") << 800 << 0 << "nothing" << 400 << 2000 << TipEnd::Stays;
}

void tst_TipGone::endBeforeMark()
{
    QFETCH(int, displayMs);
    QFETCH(int, stallMs);
    QFETCH(QString, then);
    QFETCH(int, markMs);
    QFETCH(int, waitStallMs);
    QFETCH(TipEnd, expected);

    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QToolTip::showText(QPoint(100, 100), QStringLiteral("tip"), nullptr, QRect(), displayMs);
    QVERIFY(QToolTip::isVisible());
    // The event loop held up: the tip's timers that fall due meanwhile wait for it.
    QThread::msleep(ulong(stallMs));
    if (then != "nothing")
        QToolTip::hideText();
    if (then == "hide and let it go")
        QTRY_VERIFY(!QToolTip::isVisible());
    if (waitStallMs > 0)
        QMetaObject::invokeMethod(
            this, [waitStallMs] { QThread::msleep(ulong(waitStallMs)); }, Qt::QueuedConnection);
    QCOMPARE(tipEndBefore(markMs), expected);
}

QTEST_MAIN(tst_TipGone)
#include "tst_TipGone.moc"
