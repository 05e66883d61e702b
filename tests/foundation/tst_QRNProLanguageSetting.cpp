/*
 * Tests the language settings object. It checks the fixed table that maps language types 0 to 5 to
 * English names and codes, the loading of a language list file and a default-language file, the
 * current language, and the list that a default-constructed object already holds. All tests write
 * their files into one temporary folder, m_dir. main doubles as a child program: started with
 * --child, it prints the default that a new object picks, so systemLanguageIsDefault can run it
 * under a chosen LANG and compare what it prints.
 */
#include "foundation/settings/QRNProLanguageSetting.h"

#include "common/XmlOracle.h"

#include <QtTest>

#include <cstring>

namespace {

// Prints what a freshly made language list takes as its default language.
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QRNProLanguageSetting languages;
    // The three values are joined with ';' and no trailing newline, because
    // systemLanguageIsDefault compares the whole standard output byte for byte, e.g.
    // de;Deutsch;German.
    QTextStream(stdout) << languages.getDefaultAbbr() << ';' << languages.getDefaultLangName() << ';'
                        << QRNProLanguageSetting::getCurrSystemLangName();
    return 0;
}

} // namespace

class tst_QRNProLanguageSetting : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void listFile();
    void duplicateNames();
    void brokenListFileGivesEmptyList();
    void defaultFile();
    void currentLanguage();
    void shippedList();
    void systemLanguageIsDefault_data();
    void systemLanguageIsDefault();

private:
    // Shared by all tests; each test uses its own file names, and missing.xml and missing.dat are
    // never created.
    QTemporaryDir m_dir;
};

// Rows run in enum order, so casting the row number to RN_PRO::LanguageType also checks the enum's
// numbering; Japanese uses the code jp.
void tst_QRNProLanguageSetting::table_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbr");
    QTest::newRow("0") << 0 << "English" << "en";
    QTest::newRow("1") << 1 << "Chinese" << "zh";
    QTest::newRow("2") << 2 << "German" << "de";
    QTest::newRow("3") << 3 << "French" << "fr";
    QTest::newRow("4") << 4 << "Japanese" << "jp";
    QTest::newRow("5") << 5 << "Spanish" << "es";
}

void tst_QRNProLanguageSetting::table()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, abbr);
    const auto t = RN_PRO::LanguageType(type);
    QCOMPARE(QRNProLanguageSetting::getLangTypeName(t), name);
    QCOMPARE(QRNProLanguageSetting::getLangAbbr(t), abbr);
    QCOMPARE(int(QRNProLanguageSetting::typeNameToType(name)), type);
    QCOMPARE(int(QRNProLanguageSetting::abbrToType(abbr)), type);
    QCOMPARE(QRNProLanguageSetting::abbrToLangTypeName(abbr), name);
    // Exact comparison; anything else is English.
    QCOMPARE(int(QRNProLanguageSetting::typeNameToType(name.toLower())), 0);
    QCOMPARE(int(QRNProLanguageSetting::abbrToType(abbr.toUpper())), 0);
    // Types above the table fall back to the English code; type + 6 is above 5 for every row, e.g.
    // 3 + 6 = 9.
    QCOMPARE(QRNProLanguageSetting::getLangAbbr(RN_PRO::LanguageType(type + 6)), QStringLiteral("en"));
    // The table codes Japanese as jp, so ja is unknown and gives English.
    QCOMPARE(QRNProLanguageSetting::abbrToLangTypeName("ja"), QStringLiteral("English"));
}

void tst_QRNProLanguageSetting::listFile()
{
    const QString file = m_dir.filePath("Language.xml");
    // The reader works from the attributes (display name, English type name, file); duplicateNames
    // uses other element names and still loads.
    writeFile(file, "<Languages>\n"
                    "  <Item Language_Name=\"English\" Language_Type=\"English\" Language_File=\"en.qm\"/>\n"
                    "  <Item Language_Name=\"Deutsch\" Language_Type=\"German\" Language_File=\"de.qm\"/>\n"
                    "</Languages>\n");
    QRNProLanguageSetting languages;
    languages.loadLangFile(file);
    QCOMPARE(languages.GetLangNameList(), (QStringList{"English", "Deutsch"}));
    QCOMPARE(int(languages.getTypeForLangName("Deutsch")), 2);
    QCOMPARE(int(languages.getTypeForLangName("Klingon")), 0);
    QCOMPARE(languages.getLangName(RN_PRO::German), QStringLiteral("Deutsch"));
    // Chinese has no entry in this list, so getLangName answers English, not an empty string.
    QCOMPARE(languages.getLangName(RN_PRO::Chinese), QStringLiteral("English"));
    const QRNLanguageItem item = languages.getLanguageInfo("Deutsch");
    QCOMPARE(item.file, QStringLiteral("de.qm"));
    QCOMPARE(item.type, QStringLiteral("German"));
    QCOMPARE(item.name, QStringLiteral("Deutsch"));
    // An unknown name gives an item with empty fields.
    QVERIFY(languages.getLanguageInfo("none").name.isEmpty());

    // A missing file clears the earlier list instead of keeping it, and getLangName still falls
    // back to English.
    languages.loadLangFile(m_dir.filePath("missing.xml"));
    QVERIFY(languages.GetLangNameList().isEmpty());
    QCOMPARE(languages.getLangName(RN_PRO::German), QStringLiteral("English"));
}

void tst_QRNProLanguageSetting::duplicateNames()
{
    const QString file = m_dir.filePath("dup.xml");
    writeFile(file, "<L><I Language_Name=\"Same\" Language_Type=\"French\" Language_File=\"a\"/>"
                    "<I Language_Name=\"Same\" Language_Type=\"Spanish\" Language_File=\"b\"/>"
                    "<I Language_Name=\"Other\" Language_Type=\"Spanish\" Language_File=\"c\"/></L>");
    QRNProLanguageSetting languages;
    languages.loadLangFile(file);
    // With two entries named Same, the later one (Spanish, file b) wins for both lookups; type 5
    // is Spanish.
    QCOMPARE(int(languages.getTypeForLangName("Same")), 5);
    QCOMPARE(languages.getLanguageInfo("Same").file, QStringLiteral("b"));
    // Two entries have type Spanish, and the answer is Same, not the later Other.
    QCOMPARE(languages.getLangName(RN_PRO::Spanish), QStringLiteral("Same"));
}

void tst_QRNProLanguageSetting::brokenListFileGivesEmptyList()
{
    const QString file = m_dir.filePath("broken.xml");
    writeFile(file, "<L><I Language_Name=\"x\"");
    QRNProLanguageSetting languages;
    languages.loadLangFile(file);
    QVERIFY(languages.GetLangNameList().isEmpty());
    // A failed parse must leave the file untouched.
    QCOMPARE(readBytes(file), QByteArray("<L><I Language_Name=\"x\""));
}

void tst_QRNProLanguageSetting::defaultFile()
{
    const QString file = m_dir.filePath("LanguageConfig.dat");
    // Seven bytes with an embedded NUL: the result de shows that the leading space is dropped, DE
    // is lower-cased, and the fr after the NUL is not taken.
    writeFile(file, QByteArray(" DE\n\0fr", 7));
    QRNProLanguageSetting languages;
    languages.loadDefaultFile(file);
    QCOMPARE(languages.getDefaultAbbr(), QStringLiteral("de"));
    // An unknown code resets the default to en instead of keeping de.
    writeFile(file, "xx");
    languages.loadDefaultFile(file);
    QCOMPARE(languages.getDefaultAbbr(), QStringLiteral("en"));
    writeFile(file, "jp");
    languages.loadDefaultFile(file);
    // A missing file keeps the default from the last good load, jp.
    languages.loadDefaultFile(m_dir.filePath("missing.dat"));
    QCOMPARE(languages.getDefaultAbbr(), QStringLiteral("jp"));
}

void tst_QRNProLanguageSetting::currentLanguage()
{
    QRNProLanguageSetting languages;
    QCOMPARE(int(languages.getCurrtLangType()), 0);
    languages.setCurrtLangType(RN_PRO::LanguageType(9));
    QCOMPARE(languages.getCurrtLangAddrName(), QStringLiteral("en"));
    // The string overload takes a display name from the shipped list, where German is Deutsch.
    languages.setCurrtLangType(QStringLiteral("Deutsch"));
    QCOMPARE(languages.getCurrtLangAddrName(), QStringLiteral("de"));
}

// The list that ships: one entry per language of the table, names unique.
void tst_QRNProLanguageSetting::shippedList()
{
    QRNProLanguageSetting languages;
    const QStringList names = languages.GetLangNameList();
    QCOMPARE(names.size(), 6);
    // A set holds each name once, so six names must give six set entries if no name repeats.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 6);
    QSet<int> types;
    for (const QString& name : names)
        types.insert(int(languages.getTypeForLangName(name)));
    QCOMPARE(types, (QSet<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(languages.getLangName(RN_PRO::English), QStringLiteral("English"));
    QCOMPARE(languages.getLangName(RN_PRO::German), QStringLiteral("Deutsch"));
}

void tst_QRNProLanguageSetting::systemLanguageIsDefault_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("expected");
    // Each row is a LANG value and the child's exact output: the default code, its name in the
    // shipped list and the system language name. Italian and C are not in the table, so all three
    // fall back to English.
    QTest::newRow("German") << "de_DE.UTF-8" << QByteArray("de;Deutsch;German");
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << QByteArray("jp;") + QString::fromUtf8("日本語").toUtf8() + ";Japanese";
    QTest::newRow("Italian") << "it_IT.UTF-8" << QByteArray("en;English;English");
    QTest::newRow("C") << "C" << QByteArray("en;English;English");
}

void tst_QRNProLanguageSetting::systemLanguageIsDefault()
{
    QFETCH(QString, lang);
    QFETCH(QByteArray, expected);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These take precedence over LANG in the locale lookup, so they are removed to make the row's
    // LANG the one the child sees.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(var);
    env.insert("LANG", lang);
    child.setProcessEnvironment(env);
    // Reruns this binary in child mode, so the language is read by a fresh process that starts
    // with the changed environment.
    child.start(QCoreApplication::applicationFilePath(), {"--child"});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput(), expected);
}

int main(int argc, char** argv)
{
    // Checked before QTest sees the arguments, so the child never runs the test slots.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_QRNProLanguageSetting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QRNProLanguageSetting.moc"
