/*
 * Declares a Qt test object with no test slots and runs it without a GUI.
 */
#include <QtTest>
class tst_CodecConvert : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(tst_CodecConvert)
#include "tst_CodecConvert.moc"
