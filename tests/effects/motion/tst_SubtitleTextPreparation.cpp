// Text preparation for subtitle override text, byte for byte: alignment numbers, the overlong
// rewrite of ASCII, character counts and escaping.
#include "MotionFixture.h"

#include <QtTest>

#include <memory>

namespace {

using Owned = std::unique_ptr<char[]>;

} // namespace

// Calls static members of CWatermarkMotioner directly, with no motioner instance, hence the
// application-less test main.
class tst_SubtitleTextPreparation : public QObject
{
    Q_OBJECT

private slots:
    void assAlignment_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("alignment");
        // By these rows the low nibble minus 2 picks the column (0 centre, 1 left, 2 right) and
        // 0x10 or 0x20 picks top or middle, bottom otherwise; results run 1–3 bottom, 5–7 top,
        // 9–11 middle, so 0x24 is right middle, 11. Codes outside the scheme give 5, the same
        // value as left top.
        QTest::newRow("none") << 0 << 5;
        QTest::newRow("already converted") << 1 << 5;
        QTest::newRow("left top") << 2 + 0x10 + 1 << 5;
        QTest::newRow("column past right, no row") << 2 + 5 << 5;
        QTest::newRow("centre bottom") << 2 << 2;
        QTest::newRow("left bottom") << 3 << 1;
        QTest::newRow("right bottom") << 4 << 3;
        QTest::newRow("centre top") << 2 + 0x10 << 6;
        QTest::newRow("centre middle") << 2 + 0x20 << 10;
        QTest::newRow("left middle") << 2 + 0x20 + 1 << 9;
        QTest::newRow("right middle") << 2 + 0x20 + 2 << 11;
        QTest::newRow("negative") << -7 << 5;
    }

    void assAlignment()
    {
        QFETCH(int, code);
        QFETCH(int, alignment);
        QCOMPARE(CWatermarkMotioner::AssAlignment(code), alignment);
    }

    void overlongRewrite_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // Each ASCII byte b becomes E0, 0x80 | (b >> 6), 0x80 | (b & 0x3F), so 'a' (0x61) gives E0
        // 81 A1; a tab is turned into a space first and multi-byte characters pass through.
        QTest::newRow("braces cannot open a tag") << QByteArray("a{b") << QByteArray::fromHex("E081A1E081BBE081A2");
        QTest::newRow("backslash") << QByteArray("\\N") << QByteArray::fromHex("E0819CE0818E");
        QTest::newRow("tab becomes a space") << QByteArray("\t") << QByteArray::fromHex("E080A0");
        QTest::newRow("control byte") << QByteArray("\n") << QByteArray::fromHex("E0808A");
        QTest::newRow("delete") << QByteArray("\x7f") << QByteArray::fromHex("E081BF");
        QTest::newRow("two-byte character unchanged") << QByteArray::fromHex("C3A9") << QByteArray::fromHex("C3A9");
        QTest::newRow("mixed") << QByteArray::fromHex("41C3A942") << QByteArray::fromHex("E08181C3A9E08182");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void overlongRewrite()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        // Owned releases the returned buffer with delete[].
        const Owned out(CWatermarkMotioner::ChangeStringToSpecialUtf8(text.constData()));
        QVERIFY(out);
        QCOMPARE(QByteArray(out.get()), expected);
        // No byte below 0x80 may remain, so no brace or backslash is left to be read as subtitle
        // markup.
        for (const char c : QByteArray(out.get()))
            QVERIFY(static_cast<unsigned char>(c) >= 0x80);
    }

    void overlongRewriteOfNull()
    {
        // Null input still yields an allocated, empty string.
        const Owned out(CWatermarkMotioner::ChangeStringToSpecialUtf8(nullptr));
        QVERIFY(out);
        QCOMPARE(out[0], '\0');
    }

    void characterCounts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("firstCharacterBytes");
        // By these rows ByteNumPerChar counts the leading one bits of the first byte (C3 gives 2,
        // E0 gives 3, FF gives 8), with ASCII as 1 and empty as 0, and UTF8strlen counts bytes not
        // of the form 10xxxxxx, so 80 41 is one character.
        QTest::newRow("two-byte then ASCII") << QByteArray::fromHex("C3A941") << 2 << 2;
        QTest::newRow("overlong form") << QByteArray::fromHex("E081A1E081A2") << 2 << 3;
        QTest::newRow("ASCII") << QByteArray("A") << 1 << 1;
        QTest::newRow("four-byte") << QByteArray::fromHex("F09F9880") << 1 << 4;
        QTest::newRow("stray continuation") << QByteArray::fromHex("8041") << 1 << 1;
        QTest::newRow("all ones") << QByteArray::fromHex("FF") << 1 << 8;
        QTest::newRow("empty") << QByteArray("") << 0 << 0;
    }

    void characterCounts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, characters);
        QFETCH(int, firstCharacterBytes);
        QCOMPARE(CWatermarkMotioner::UTF8strlen(text.constData()), characters);
        QCOMPARE(CWatermarkMotioner::ByteNumPerChar(text.constData()), firstCharacterBytes);
    }

    void characterCountOfNull()
    {
        QCOMPARE(CWatermarkMotioner::UTF8strlen(nullptr), 0);
    }

    void escaping_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("count");
        // Braces become \{ and \}, \r\n becomes \N, and an existing \N, \h or \n is broken by a
        // space after the backslash; units counts \r\n, \N, \h and \n as one each, so a\r\nb{c}
        // gives 6.
        QTest::newRow("line break, braces") << QByteArray("a\r\nb{c}") << QByteArray("a\\Nb\\{c\\}") << 6;
        QTest::newRow("escape broken by a space") << QByteArray("x\\Ny") << QByteArray("x\\ Ny") << 3;
        QTest::newRow("hard space and soft break") << QByteArray("\\h\\n") << QByteArray("\\ h\\ n") << 2;
        QTest::newRow("other backslash") << QByteArray("\\x\\") << QByteArray("\\x\\") << 3;
        // Every byte escaped doubles the length: four braces give eight bytes.
        QTest::newRow("worst case size") << QByteArray("{{{{") << QByteArray("\\{\\{\\{\\{") << 4;
    }

    void escaping()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QFETCH(int, count);
        // units starts at -1 so a call that never sets it fails the count check.
        int units = -1;
        const Owned out(CWatermarkMotioner::FormatAssString(text.constData(), units));
        QVERIFY(out);
        QCOMPARE(QByteArray(out.get()), expected);
        QCOMPARE(units, count);
    }

    void escapingNothing()
    {
        int units = 42;
        // Empty and null input both return null and reset units from 42 to 0.
        QVERIFY(!CWatermarkMotioner::FormatAssString("", units));
        QCOMPARE(units, 0);
        units = 42;
        QVERIFY(!CWatermarkMotioner::FormatAssString(nullptr, units));
        QCOMPARE(units, 0);
    }

    void specialControlChar_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("special");
        // Both bytes of \N or \h are special; for \{ and \} only the brace is, and a lone N, \x
        // and positions outside 0 to size − 1 are not.
        QTest::newRow("\\N at 0") << QByteArray("\\N") << 0 << true;
        QTest::newRow("\\N at 1") << QByteArray("\\N") << 1 << true;
        QTest::newRow("\\h at 0") << QByteArray("\\h") << 0 << true;
        QTest::newRow("\\{ at 0") << QByteArray("\\{") << 0 << false;
        QTest::newRow("\\{ at 1") << QByteArray("\\{") << 1 << true;
        QTest::newRow("\\} at 1") << QByteArray("\\}") << 1 << true;
        QTest::newRow("\\x at 1") << QByteArray("\\x") << 1 << false;
        QTest::newRow("N alone") << QByteArray("N") << 0 << false;
        QTest::newRow("past the end") << QByteArray("\\N") << 2 << false;
        QTest::newRow("before the start") << QByteArray("\\N") << -1 << false;
    }

    void specialControlChar()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(bool, special);
        QCOMPARE(CWatermarkMotioner::IsSpecialControlChar(text.constData(), text.size(), pos), special);
    }

    void specialControlCharOfNull()
    {
        // A null text is not special even with a nonzero length.
        QVERIFY(!CWatermarkMotioner::IsSpecialControlChar(nullptr, 2, 0));
    }
};

QTEST_APPLESS_MAIN(tst_SubtitleTextPreparation)
#include "tst_SubtitleTextPreparation.moc"
