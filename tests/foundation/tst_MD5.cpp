/*
 * Tests the MD5 class against standard test vectors through all three of its outputs, against Qt's
 * MD5 for random data fed in random pieces, and for how finalize behaves before and after use.
 */
#include "foundation/platform/MD5.h"

#include <QtTest>

#include <sstream>

class tst_MD5 : public QObject
{
    Q_OBJECT

private slots:
    void rfcSuite_data();
    void rfcSuite();
    void piecesGiveTheSameDigest();
    void finalizeRules();
};

void tst_MD5::rfcSuite_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumeric") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                  << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("digits x8") << QByteArray("1234567890").repeated(8) << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void tst_MD5::rfcSuite()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    // Constructing from a string hashes and finalizes it at once, so all three outputs are ready.
    const MD5 md5(input.toStdString());
    QCOMPARE(QByteArray::fromStdString(md5.hexdigest()), digest);
    QCOMPARE(QByteArray::fromStdString(md5.md5()), digest);
    std::ostringstream stream;
    stream << md5;
    QCOMPARE(QByteArray::fromStdString(stream.str()), digest);
}

// Random inputs around the block size fed in random pieces, checked against Qt's digest.
void tst_MD5::piecesGiveTheSameDigest()
{
    // The fixed seed makes any failure repeatable. Lengths up to 299 bytes span several 64-byte
    // blocks, and pieces of 0 to 129 bytes cross block edges at varying points.
    QRandomGenerator random(1321);
    for (int round = 0; round < 300; ++round) {
        QByteArray data(int(random.bounded(300)), Qt::Uninitialized);
        for (char& c : data)
            c = char(random.bounded(256));
        MD5 md5;
        int at = 0;
        while (at < data.size()) {
            const int piece = qMin(data.size() - at, int(random.bounded(130)));
            md5.update(data.constData() + at, MD5::size_type(piece));
            at += piece;
        }
        const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
        QCOMPARE(QByteArray::fromStdString(md5.finalize().hexdigest()), expected);
    }
}

void tst_MD5::finalizeRules()
{
    MD5 md5;
    // Before finalize, hexdigest gives an empty string. After it, neither a second finalize nor a
    // later update changes the digest.
    QCOMPARE(md5.hexdigest(), std::string());
    md5.update("abc", 3);
    const std::string digest = md5.finalize().hexdigest();
    QCOMPARE(digest, std::string("900150983cd24fb0d6963f7d28e17f72"));
    md5.finalize();
    md5.update("more", 4);
    QCOMPARE(md5.hexdigest(), digest);
}

QTEST_GUILESS_MAIN(tst_MD5)
#include "tst_MD5.moc"
