/*
 * Qt Test cases for QNodeValue, which keeps a type code beside a text form of its value. Each
 * constructor is checked for the code and text it produces, the conversions are checked on
 * well-formed and malformed text, and the remaining cases separate a null value from an empty one
 * and check that assignment and setType keep the text.
 */
#include "foundation/xml/QNodeValue.h"

#include <QtTest>

// Lets QNodeValue be a column type in data-driven rows.
Q_DECLARE_METATYPE(QNodeValue)

class tst_QNodeValue : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void conversions();
    void nullAndEmpty();
    void assignmentCopiesTypeAndText();
};

// Type codes are compared as plain ints: from these rows 1 is signed, 2 unsigned, 3 floating, 4
// text, 5 bool, 6 point, 7 size, 8 rect and 9 colour. Floating values keep six significant digits,
// so 1234567.0 becomes 1.23457e+06 and 3.14159265 becomes 3.14159.
void tst_QNodeValue::text_data()
{
    QTest::addColumn<QNodeValue>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    QTest::newRow("true") << QNodeValue(true) << 5 << "1";
    QTest::newRow("false") << QNodeValue(false) << 5 << "0";
    QTest::newRow("int") << QNodeValue(-42) << 1 << "-42";
    QTest::newRow("int64") << QNodeValue(static_cast<long long>(-9000000000LL)) << 1 << "-9000000000";
    QTest::newRow("uint") << QNodeValue(4000000000u) << 2 << "4000000000";
    QTest::newRow("uint64") << QNodeValue(18446744073709551615ULL) << 2 << "18446744073709551615";
    QTest::newRow("0.1") << QNodeValue(0.1) << 3 << "0.1";
    QTest::newRow("1234567.0") << QNodeValue(1234567.0) << 3 << "1.23457e+06";
    QTest::newRow("-2.5") << QNodeValue(-2.5) << 3 << "-2.5";
    QTest::newRow("pi") << QNodeValue(3.14159265) << 3 << "3.14159";
    QTest::newRow("float widened") << QNodeValue(0.5f) << 3 << "0.5";
    QTest::newRow("string") << QNodeValue(QStringLiteral(" a  b ")) << 4 << " a  b ";
    QTest::newRow("utf8 bytes") << QNodeValue("\xc3\xa9t\xc3\xa9") << 4 << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    QTest::newRow("rect") << QNodeValue(QRect(10, 20, 30, 40)) << 8 << "10,20,30,40";
    QTest::newRow("point") << QNodeValue(QPoint(-3, 4)) << 6 << "-3,4";
    QTest::newRow("size") << QNodeValue(QSize(640, 480)) << 7 << "640,480";
    // The alpha of 128 is not written; only the red, green and blue digits remain.
    QTest::newRow("colour drops alpha") << QNodeValue(QColor(255, 0, 0, 128)) << 9 << "#ff0000";
}

void tst_QNodeValue::text()
{
    QFETCH(QNodeValue, value);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(int(value.Type()), type);
    // Value and toQString must give the same text.
    QCOMPARE(value.Value(), text);
    QCOMPARE(value.toQString(), text);
}

void tst_QNodeValue::conversions()
{
    QNodeValue v(QStringLiteral("12abc"));
    // toInt reads leading digits, so 12abc gives 12, while toQInt64 gives 0 for the same text.
    QCOMPARE(v.toInt(), 12);
    QCOMPARE(v.toQInt64(), 0LL);
    QCOMPARE(QNodeValue("abc").toInt(), 0);
    QCOMPARE(QNodeValue(" -7").toInt(), -7);
    QCOMPARE(QNodeValue("3.9").toInt(), 3);
    // A negative text read as unsigned wraps: -1 gives 4294967295.
    QCOMPARE(QNodeValue("-1").toUInt(), 4294967295u);
    QCOMPARE(QNodeValue("3000000000").toUInt(), 3000000000u);
    QCOMPARE(QNodeValue("18446744073709551615").toQUInt64(), 18446744073709551615ULL);
    QCOMPARE(QNodeValue("x").toDouble(), 0.0);
    QCOMPARE(QNodeValue("2.5").toFloat(), 2.5f);

    // Only the empty text, 0, false and FALSE read as false; anything else, even 0 with a leading
    // blank, is true.
    for (const char* falsy : {"", "0", "false", "FALSE"})
        QVERIFY2(!QNodeValue(falsy).toBool(), falsy);
    for (const char* truthy : {"2", "yes", "no", " 0", "1"})
        QVERIFY2(QNodeValue(truthy).toBool(), truthy);

    // Malformed geometry falls back per type: a size with one part gives (-1,-1), a point with
    // three parts (0,0), a bad part alone reads as 0, and a rect needs four parts.
    QCOMPARE(QNodeValue("5").toQSize(), QSize(-1, -1));
    QCOMPARE(QNodeValue("1,2,3").toQPoint(), QPoint(0, 0));
    QCOMPARE(QNodeValue("a,7").toQPoint(), QPoint(0, 7));
    QCOMPARE(QNodeValue("1,2").toQRect(), QRect());
    QCOMPARE(QNodeValue(QNodeValue(QRect(10, 20, 30, 40)).Value()).toQRect(), QRect(10, 20, 30, 40));
    QCOMPARE(QNodeValue("#ff0000").toQColor(), QColor(Qt::red));
    QCOMPARE(QNodeValue("red").toQColor(), QColor(Qt::red));
    QVERIFY(!QNodeValue("#12").toQColor().isValid());
    // A round trip through text keeps only six significant digits.
    QCOMPARE(QNodeValue(QNodeValue(3.14159265).Value()).toDouble(), 3.14159);
}

// Built from a type alone the value is null and empty; built from empty text it is empty but not
// null; 0 gives non-empty text.
void tst_QNodeValue::nullAndEmpty()
{
    QNodeValue typed(QNodeValue::StringType);
    QNodeValue literal("");
    QVERIFY(typed.isNull());
    QVERIFY(typed.isEmpty());
    QVERIFY(!literal.isNull());
    QVERIFY(literal.isEmpty());
    QVERIFY(QNodeValue(static_cast<const char*>(nullptr)).isNull());
    QVERIFY(!QNodeValue(0).isEmpty());
}

// Assignment takes the source's type as well as its text, and a later setType changes only the
// type.
void tst_QNodeValue::assignmentCopiesTypeAndText()
{
    QNodeValue target(QNodeValue::NoneType);
    const QNodeValue source(QPoint(1, 2));
    target = source;
    QCOMPARE(target.Type(), QNodeValue::PointType);
    QCOMPARE(target.Value(), QStringLiteral("1,2"));
    target.setType(QNodeValue::StringType);
    QCOMPARE(target.Value(), QStringLiteral("1,2"));
}

QTEST_GUILESS_MAIN(tst_QNodeValue)
#include "tst_QNodeValue.moc"
