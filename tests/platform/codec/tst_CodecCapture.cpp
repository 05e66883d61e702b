/*
 * Declares a Qt test object with no test slots and runs it without a GUI.
 */
#include <QtTest>
class tst_CodecCapture : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(tst_CodecCapture)
#include "tst_CodecCapture.moc"
