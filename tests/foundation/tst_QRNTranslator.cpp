/*
 * Tests the translation file reader and writer and the translator built on them. A translation
 * file holds a language list and items; each item has a source text plus one child tag per
 * language code. kTs is a Qt Linguist .ts file used as a source of texts to merge into the items.
 * The tests cover reading, saving in a fixed layout, extracting texts from a .ts file, updating
 * items from it, key lookup, and the translator installed into QCoreApplication, which answers for
 * whichever language was set last. Each test writes its own file names into one temporary folder.
 */
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslateFile.h"
#include "foundation/settings/QRNTranslator.h"

#include "common/XmlOracle.h"

#include <QtTest>

namespace {

const QByteArray kTs = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"de\">\n"
                       "<context><name>A</name>\n"
                       "  <message><location filename=\"../a.cpp\" line=\"3\"/><source>Cancel</source><translation type=\"unfinished\"></translation></message>\n"
                       "  <message><location filename=\"../a.ui\" line=\"3\"/><source>Only in a form</source></message>\n"
                       "  <message><location filename=\"../a.ui\" line=\"3\"/><location filename=\"../b.cpp\" line=\"9\"/><source>Form and code</source></message>\n"
                       "  <message><source>No location</source></message>\n"
                       "  <message><location filename=\"../a.cpp\" line=\"5\"/><source>Gone</source><translation type=\" vanished \">weg</translation></message>\n"
                       "  <message><location filename=\"../a.cpp\" line=\"7\"/><source>New text</source></message>\n"
                       "</context>\n<context><name>B</name>\n"
                       "  <message><location filename=\"../c.cpp\" line=\"1\"/><source>Cancel</source></message>\n"
                       "</context>\n</TS>\n";

} // namespace

class tst_QRNTranslator : public QObject
{
    Q_OBJECT

private slots:
    void fileRoundTrip();
    void readingRules();
    void saveReportsFailure();
    void tsTexts();
    void updateFromTs();
    void lookupRules();
    void installedTranslator();
    void shippedTranslationsAreComplete();

private:
    // Path of a file inside the temporary folder shared by all tests.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_QRNTranslator::fileRoundTrip()
{
    const QString file = path("Translate.xml");
    // fr is written before de and has an empty translation, to show how the writer orders and
    // writes the tags.
    writeFile(file, "<RNTranslate version=\"1.0\"><Language>"
                    "<Item English=\"German\" Native=\"Deutsch\" ISOCode=\"de\"/>"
                    "<Item English=\"French\" Native=\"Fran\xc3\xa7\x61is\" ISOCode=\"fr\"/></Language>"
                    "<Item><Text>Cancel</Text><fr></fr><de>Abbrechen</de></Item></RNTranslate>");
    QRNTranslateFile first;
    QVERIFY(first.readTranslateFile(file));
    const QString saved = path("saved.xml");
    QVERIFY(first.saveTranslateFile(saved));
    // The saved layout uses a four-space indent and a space before "/>". Language tags are sorted
    // by code, so de comes before fr although the input had fr first. An empty translation is
    // written as a character reference for a space.
    QCOMPARE(readBytes(saved), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<RNTranslate version=\"1.0\">\n"
                                          "    <Language>\n"
                                          "        <Item English=\"German\" Native=\"Deutsch\" ISOCode=\"de\" />\n"
                                          "        <Item English=\"French\" Native=\"Fran\xc3\xa7\x61is\" ISOCode=\"fr\" />\n"
                                          "    </Language>\n"
                                          "    <Item>\n"
                                          "        <Text>Cancel</Text>\n"
                                          "        <de>Abbrechen</de>\n"
                                          "        <fr>&#x20;</fr>\n"
                                          "    </Item>\n"
                                          "</RNTranslate>\n"));
    QVERIFY(xmllintAccepts(saved));

    QRNTranslateFile second;
    QVERIFY(second.readTranslateFile(saved));
    QCOMPARE(second.getLanguageList().size(), 2);
    QCOMPARE(second.getLanguageList().at(1).Native, QString::fromUtf8("Fran\xc3\xa7\x61is"));
    QCOMPARE(second.getLanguageList().at(1).ISOCode, QStringLiteral("fr"));
    const QVector<QRNTranslateItem> items = second.getContextList();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().key, QStringLiteral("Cancel"));
    QCOMPARE(items.first().translations.value("de"), QStringLiteral("Abbrechen"));
    QVERIFY(items.first().translations.contains("fr"));
    // Read back, the space written for fr is empty again, but the fr key is still present.
    QVERIFY(items.first().translations.value("fr").isEmpty());
}

void tst_QRNTranslator::readingRules()
{
    const QString file = path("rules.xml");
    writeFile(file, "<RNTranslate><Language><Item English=\"Japanese\" Native=\"x\" ISOCode=\"jp\"/></Language>"
                    "<Item><de>ohne Text</de></Item>"
                    "<Item><Text>Yes</Text><DE>Ja</DE><De>JA</De></Item>"
                    "<Item><Text></Text><de>leer</de></Item></RNTranslate>");
    QRNTranslateFile translations;
    QVERIFY(translations.readTranslateFile(file));
    QVERIFY(translations.readTranslateFile(file));
    QCOMPARE(translations.getLanguageList().size(), 2); // languages are appended, entries replaced
    // Only Yes survives, because items with no Text or an empty Text are dropped.
    QCOMPARE(translations.getContextList().size(), 1);
    // Tag names are lower-cased, so DE and De both land on de and the later one, JA, wins.
    QCOMPARE(translations.getContextList().first().translations.value("de"), QStringLiteral("JA"));

    writeFile(file, "<RNTranslate><Item><Text>x</Te");
    // A failed read, whether the file is broken or missing, returns false and keeps the items from
    // the last good read.
    QVERIFY(!translations.readTranslateFile(file));
    QVERIFY(!translations.readTranslateFile(path("missing.xml")));
    QCOMPARE(translations.getContextList().size(), 1);
}

void tst_QRNTranslator::saveReportsFailure()
{
    QRNTranslateFile translations;
    // An empty name and a path in a missing folder both fail, while an object with nothing read
    // can still be saved.
    QVERIFY(!translations.saveTranslateFile(QString()));
    QVERIFY(!translations.saveTranslateFile(path("no/folder/Translate.xml")));
    QVERIFY(translations.saveTranslateFile(path("empty.xml")));
}

void tst_QRNTranslator::tsTexts()
{
    const QString ts = path("app.ts");
    writeFile(ts, kTs);
    QRNTranslateFile translations;
    // Filtering drops messages whose only locations are .ui files, messages with no location and
    // vanished ones; Cancel comes back once although two contexts hold it.
    QStringList filtered = translations.getTextFromTsFile(ts, true);
    filtered.sort();
    QCOMPARE(filtered, (QStringList{"Cancel", "Form and code", "New text"}));
    // Without filtering every source text is returned, still with Cancel only once.
    QStringList all = translations.getTextFromTsFile(ts, false);
    all.sort();
    QCOMPARE(all, (QStringList{"Cancel", "Form and code", "Gone", "New text", "No location", "Only in a form"}));
    QVERIFY(translations.getTextFromTsFile(path("missing.ts"), true).isEmpty());
}

void tst_QRNTranslator::updateFromTs()
{
    const QString file = path("upd.xml");
    writeFile(file, "<RNTranslate><Language><Item English=\"German\" Native=\"Deutsch\" ISOCode=\"de\"/></Language>"
                    "<Item><Text>Cancel</Text><de>Abbrechen</de><fr>Annuler</fr></Item>"
                    "<Item><Text>Gone</Text><de>Weg</de></Item></RNTranslate>");
    const QString ts = path("upd.ts");
    writeFile(ts, kTs);
    QRNTranslateFile translations;
    QVERIFY(translations.readTranslateFile(file));
    // A missing .ts returns false and leaves the two items as read.
    QVERIFY(!translations.updateTranslate(path("missing.ts")));
    QCOMPARE(translations.getContextList().size(), 2);

    // The items are rebuilt from the filtered .ts texts. Gone is dropped and New text is added,
    // and only languages in the language list (de) are kept, so Annuler under fr is lost.
    QVERIFY(translations.updateTranslate(ts));
    const QVector<QRNTranslateItem> items = translations.getContextList();
    QCOMPARE(items.size(), 3);
    QMap<QString, QRNTranslateItem> byKey;
    for (const QRNTranslateItem& item : items)
        byKey.insert(item.key, item);
    QCOMPARE(byKey.value("Cancel").translations, (QMap<QString, QString>{{"de", "Abbrechen"}}));
    QCOMPARE(byKey.value("New text").translations, (QMap<QString, QString>{{"de", QString()}}));
    QVERIFY(!byKey.contains("Gone"));

    // A capitalised code finds nothing: the reader keeps the tags in lower case.
    QVERIFY(translations.updateTranslate(ts, {QRNLanguageInfo{"German", "Deutsch", "DE"}}));
    // The first item's Abbrechen was stored under de, so nothing is carried over to DE and the
    // text is empty.
    QCOMPARE(translations.getContextList().first().translations, (QMap<QString, QString>{{"DE", QString()}}));
    QCOMPARE(translations.getLanguageList().first().ISOCode, QStringLiteral("DE"));
}

void tst_QRNTranslator::lookupRules()
{
    const QString file = path("lookup.xml");
    writeFile(file, "<RNTranslate>"
                    "<Item><Text>Cancel</Text><de>Abbrechen</de></Item>"
                    "<Item><Text>Empty</Text><de> </de></Item>"
                    "<Item><Text>Twice</Text><de>Erste</de></Item>"
                    "<Item><Text>Twice</Text><de>Zweite</de></Item></RNTranslate>");
    QRNTranslator translator;
    QVERIFY(translator.isEmpty());
    QVERIFY(!translator.loadFile(path("missing.xml")));
    QVERIFY(translator.loadFile(file));
    QVERIFY(!translator.isEmpty());
    // All four items are kept, including both entries for Twice.
    QCOMPARE(translator.contextList().size(), 4);
    QCOMPARE(translator.translateByKey("Cancel", "de"), QStringLiteral("Abbrechen"));
    QCOMPARE(translator.translateByKey("Cancel", "fr"), QStringLiteral("Cancel"));
    // A translation of a single space counts as missing, so the key is returned.
    QCOMPARE(translator.translateByKey("Empty", "de"), QStringLiteral("Empty"));
    // With two items for the same key, the first one in the file answers.
    QCOMPARE(translator.translateByKey("Twice", "de"), QStringLiteral("Erste"));
    QCOMPARE(translator.translateByKey("Unknown", "de"), QStringLiteral("Unknown"));
    // An empty language code returns the key unchanged, and an empty key returns an empty string.
    QCOMPARE(translator.translateByKey("Cancel", QString()), QStringLiteral("Cancel"));
    QCOMPARE(translator.translateByKey(QString(), "de"), QString());
    // A failed load keeps the four items already loaded.
    QVERIFY(!translator.loadFile(path("missing.xml")));
    QCOMPARE(translator.contextList().size(), 4);
}

void tst_QRNTranslator::installedTranslator()
{
    const QString file = path("installed.xml");
    writeFile(file, "<RNTranslate><Item><Text>Cancel</Text><de>Abbrechen</de><jp>\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab</jp></Item></RNTranslate>");
    QRNTranslator translator;
    QVERIFY(translator.loadFile(file));
    // Once installed, QCoreApplication::translate asks this object for every lookup.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // No language has been set yet, so the source text comes back unchanged.
    QCOMPARE(QCoreApplication::translate("Any", "Cancel"), QStringLiteral("Cancel"));
    translator.setCurLanguage(RN_PRO::German);
    QCOMPARE(QCoreApplication::translate("Any", "Cancel"), QStringLiteral("Abbrechen"));
    // The context, disambiguation and plural count make no difference; only the source text is
    // looked up.
    QCOMPARE(QCoreApplication::translate("Other", "Cancel", "why", 3), QStringLiteral("Abbrechen"));
    translator.setCurLanguage(RN_PRO::French);
    // This item has no fr tag, so the source text is returned.
    QCOMPARE(QCoreApplication::translate("Any", "Cancel"), QStringLiteral("Cancel"));
    translator.setCurLanguage(RN_PRO::Japanese);
    QCOMPARE(QCoreApplication::translate("Any", "Cancel"), QString::fromUtf8("\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab"));
    // A type outside the table also gives the source text.
    translator.setCurLanguage(RN_PRO::LanguageType(42));
    QCOMPARE(QCoreApplication::translate("Any", "Cancel"), QStringLiteral("Cancel"));
    // The translator is a local object, so it must be removed before it goes out of scope.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
}

// The file that ships: every language of the table, every entry translated into
// each of them, and written in the layout the program itself writes.
void tst_QRNTranslator::shippedTranslationsAreComplete()
{
    // Found through the resource folder next to the binary, the same rule checked in
    // tst_QRNProjectPath::bundleFolders.
    const QString shipped = QRNProjectPath::getResourcePath("/Language/Translate.xml");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    QRNTranslateFile translations;
    QVERIFY(translations.readTranslateFile(shipped));
    QStringList codes;
    for (const QRNLanguageInfo& info : translations.getLanguageList())
        codes.append(info.ISOCode);
    // The list must hold the codes in the language table's order, types 0 to 5.
    QCOMPARE(codes, (QStringList{"en", "zh", "de", "fr", "jp", "es"}));
    QVERIFY(!translations.getContextList().isEmpty());
    for (const QRNTranslateItem& item : translations.getContextList()) {
        bool translated = false;
        for (const QString& code : QStringList{"zh", "de", "fr", "jp", "es"}) {
            QVERIFY2(!item.translations.value(code).isEmpty(), qPrintable(item.key + " / " + code));
            translated = translated || item.translations.value(code) != item.key;
        }
        // A word may well be the same in one language ("Version" in German), never in all.
        QVERIFY2(translated, qPrintable(item.key));
    }
    const QString rewritten = path("rewritten.xml");
    QVERIFY(translations.saveTranslateFile(rewritten));
    // Saving what was read must reproduce the shipped file byte for byte, so that file has to stay
    // in the writer's layout, with sorted codes and indentation.
    QCOMPARE(readBytes(rewritten), readBytes(shipped));
}

QTEST_GUILESS_MAIN(tst_QRNTranslator)
#include "tst_QRNTranslator.moc"
