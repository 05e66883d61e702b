/*
 * Table-driven checks of QVeAnyUtiliy. They cover turning byte counts into size text, comparing
 * doubles with a small fixed tolerance, and word wrapping measured with a 13 px font. Each row
 * names its case, and the test slot compares the helper's result with the row's expected value.
 */
#include "foundation/paths/QVeAnyUtiliy.h"

#include <QtTest>

class tst_QVeAnyUtiliy : public QObject
{
    Q_OBJECT

private slots:
    void converSize_data();
    void converSize();
    void equalDouble_data();
    void equalDouble();
    void splitStringline_data();
    void splitStringline();
};

void tst_QVeAnyUtiliy::converSize_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << Q_UINT64_C(0) << "0 B";
    // Below 1024 the count stays in bytes and has no decimals.
    QTest::newRow("1023") << Q_UINT64_C(1023) << "1023 B";
    QTest::newRow("1024") << Q_UINT64_C(1024) << "1.00 KB";
    QTest::newRow("1536") << Q_UINT64_C(1536) << "1.50 KB";
    // One byte short of 1 MB: 1048575 / 1024 = 1023.999…, which rounds up to 1024.00 at two
    // decimals, and the unit stays KB.
    QTest::newRow("1048575") << Q_UINT64_C(1048575) << "1024.00 KB";
    QTest::newRow("1048576") << Q_UINT64_C(1048576) << "1.00 MB";
    // 1610612736 = 1.5 × 2^30.
    QTest::newRow("1.5 GB") << Q_UINT64_C(1610612736) << "1.50 GB";
    QTest::newRow("2^40") << Q_UINT64_C(1099511627776) << "1.00 T";
}

void tst_QVeAnyUtiliy::converSize()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(QVeAnyUtiliy::converSize(bytes), text);
}

void tst_QVeAnyUtiliy::equalDouble_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("equal");
    // A difference of exactly 0.000001 counts as unequal while half of it counts as equal, so the
    // tolerance bound is strict.
    QTest::newRow("bound is strict") << 0.000001 << 0.0 << false;
    QTest::newRow("same") << 2.5 << 2.5 << true;
    QTest::newRow("half a millionth") << 1.0000005 << 1.0 << true;
    // Swapping the arguments gives the same answer, so the sign of the difference does not matter.
    QTest::newRow("negative side") << 1.0 << 1.0000005 << true;
    QTest::newRow("far") << 1.0 << 1.1 << false;
}

void tst_QVeAnyUtiliy::equalDouble()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, equal);
    QCOMPARE(QVeAnyUtiliy::equalDouble(a, b), equal);
}

// Widths come from the font in use, so every expectation is measured, not assumed.
void tst_QVeAnyUtiliy::splitStringline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fits") << "hello world" << "hello world" << 0 << "hello world";
    QTest::newRow("second word wraps") << "hello world" << "world" << 0 << "hello\nworld";
    // The extra pixel keeps "aa" on one line. Each next word, with its leading space, no longer
    // fits, so every word gets its own line.
    QTest::newRow("three lines") << "aa bb cc" << "aa" << 1 << "aa\nbb\ncc";
    // A word wider than the line is cut after the last letter that fits, and the rest moves to the
    // next line.
    QTest::newRow("long word cut") << "abcdef" << "abc" << 0 << "abc\ndef";
    // After a cut, the remainder "ef" starts a new line, and the following words join it while
    // they fit.
    QTest::newRow("cut word then words") << "abcdef i" << "abcd" << 0 << "abcd\nef i";
    // Empty input gives empty output, not a lone line break.
    QTest::newRow("empty") << "" << "x" << 0 << "";
    QTest::newRow("one word fits") << "word" << "word" << 0 << "word";
}

void tst_QVeAnyUtiliy::splitStringline()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, extra);
    QFETCH(QString, expected);
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // The wrap width is the measured width of widthOf plus extra pixels, so each row holds
    // whatever this font makes of it.
    const int width = metrics.boundingRect(QRect(), Qt::TextSingleLine, widthOf).width() + extra;
    QCOMPARE(QVeAnyUtiliy::splitStringline(text, font, width), expected);
}

QTEST_MAIN(tst_QVeAnyUtiliy)
#include "tst_QVeAnyUtiliy.moc"
