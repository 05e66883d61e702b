/*
 * Checks the language table in two ways. Each of its 166 rows must have well-formed codes and a
 * non-empty English name. EnglishNameForCode must find a row by its two-letter, terminology or
 * bibliographic code, and must refuse case changes, other lengths and unknown codes.
 */
#include "tags/fields/LanguageTable.h"

#include <QRegularExpression>
#include <QtTest>

class TestLanguageTable : public QObject
{
    Q_OBJECT

private slots:
    void everyRowIsWellFormed();
    void englishNameForCode_data();
    void englishNameForCode();
};

void TestLanguageTable::everyRowIsWellFormed()
{
    QCOMPARE(LanguageTable::Count(), 166);
    // The two-letter column may be empty, which the optional group allows; both three-letter
    // columns must be exactly three lowercase letters.
    const QRegularExpression two("^([a-z]{2})?$");
    const QRegularExpression three("^[a-z]{3}$");
    int withoutTwoLetter = 0;
    for (int i = 0; i < LanguageTable::Count(); ++i) {
        const LanguageTable::Row& row = LanguageTable::At(i);
        QVERIFY2(two.match(row.twoLetter).hasMatch(), row.twoLetter);
        QVERIFY2(three.match(row.terminology).hasMatch(), row.terminology);
        QVERIFY2(three.match(row.bibliographic).hasMatch(), row.bibliographic);
        QVERIFY(*row.englishName);
        // A row with an empty two-letter code adds one here, so the count below fixes how many
        // rows may lack it.
        withoutTwoLetter += *row.twoLetter == 0;
    }
    QCOMPARE(withoutTwoLetter, 1); // qaa, original audio
    QCOMPARE(QString(LanguageTable::At(0).englishName), QString("Afar"));
    QCOMPARE(QString(LanguageTable::At(165).englishName), QString("Zulu"));
}

void TestLanguageTable::englishNameForCode_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("name"); // empty: not found
    QTest::newRow("terminology") << QByteArray("eng") << "English";
    QTest::newRow("terminology before bibliographic") << QByteArray("deu") << "German";
    QTest::newRow("bibliographic") << QByteArray("ger") << "German";
    QTest::newRow("bibliographic fre") << QByteArray("fre") << "French";
    // The Greek row lists its codes the other way round; both still find it.
    QTest::newRow("greek gre") << QByteArray("gre") << "Greek, Modern ()";
    QTest::newRow("greek ell") << QByteArray("ell") << "Greek, Modern ()";
    QTest::newRow("no two-letter code") << QByteArray("qaa") << "Original audio";
    QTest::newRow("two letters") << QByteArray("en") << "English";
    // Unlike the other codes, und is matched in any case, while DE and Eng below are refused.
    QTest::newRow("und any case") << QByteArray("UND") << "Undefined";
    QTest::newRow("two letters are case-sensitive") << QByteArray("DE") << "";
    QTest::newRow("three letters are case-sensitive") << QByteArray("Eng") << "";
    QTest::newRow("unknown") << QByteArray("xyz") << "";
    QTest::newRow("one letter") << QByteArray("e") << "";
    QTest::newRow("four letters") << QByteArray("engl") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestLanguageTable::englishNameForCode()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, name);
    const char* got = LanguageTable::EnglishNameForCode(code.constData());
    // A null result means no row matched and becomes a null QString, which compares equal to the
    // empty expected name.
    QCOMPARE(got ? QString(got) : QString(), name);
}

QTEST_GUILESS_MAIN(TestLanguageTable)
#include "tst_languagetable.moc"
