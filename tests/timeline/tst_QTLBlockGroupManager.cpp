#include <QtTest>

class tst_QTLBlockGroupManager : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_QTLBlockGroupManager)
#include "tst_QTLBlockGroupManager.moc"
