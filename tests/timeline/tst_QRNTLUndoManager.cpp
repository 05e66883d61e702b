#include "timeline/undo/QRNTLUndoManager.h"

#include <QUndoStack>
#include <QtTest>

class tst_QRNTLUndoManager : public QObject
{
    Q_OBJECT

private slots:
    void newManager();
    void events_data();
    void events();
    void recordingSwitch();
};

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
    QTest::newRow("nested") << QStringList{"A", "B"} << QStringList{"A,new:B"} << true;
    QTest::newRow("nested, both closed") << QStringList{"A", "B", "-", "-"} << QStringList{"A,new:B"} << false;
    QTest::newRow("one after the other") << QStringList{"A", "-", "B"} << QStringList{} << true;
    QTest::newRow("closed inner, then a third") << QStringList{"A", "B", "-", "C"} << QStringList{"A,new:B"} << true;
    QTest::newRow("empty name first") << QStringList{"", "X"} << QStringList{} << true;
}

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

QTEST_MAIN(tst_QRNTLUndoManager)
#include "tst_QRNTLUndoManager.moc"
