#include <QtTest>

class tst_QTrackViewSelection : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_QTrackViewSelection)
#include "tst_QTrackViewSelection.moc"
