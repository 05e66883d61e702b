/*
 * Scans the source folders for texts passed to tr() or translate(), then loads the shipped
 * translation file and checks the two against each other. initTestCase must run first: it fills
 * m_texts from the sources and m_items from the file, and both test functions only read those two
 * members. The first test looks up each scanned text among the file's keys. The second compares
 * the sorted placeholder markers of each key with those of its translation in every language of
 * kLanguages.
 */
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslateFile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Every text the program hands to the translator has its entry in the shipped translation
// file, translated into every shipped language with the same placeholders.
class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextHasAnEntry();
    void placeholdersSurviveTranslation();

private:
    // Source texts by the file that first names them.
    QMap<QString, QString> m_texts;
    // Entries of the translation file, each holding a key and its translations by language code;
    // filled once by initTestCase.
    QVector<QRNTranslateItem> m_items;
};

namespace {
const QStringList kFolders{"foundation", "widgets", "analytics", "tags", "media", "frame",
                           "capture",    "formats", "history",   "app"};
const QStringList kLanguages{"zh", "de", "fr", "jp", "es"};

// The text of one C++ string literal, escapes resolved.
QString unescape(const QString& body)
{
    QByteArray out;
    const QByteArray in = body.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) != '\\' || i + 1 == in.size()) {
            out.append(in.at(i));
            continue;
        }
        const char c = in.at(++i);
        out.append(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    }
    return QString::fromUtf8(out);
}

QStringList placeholders(const QString& text)
{
    // Matches a percent sign and one digit, so "%10" counts as "%1". Sorting lets a translation
    // reorder markers: "%2 of %1" and "%1 von %2" both give [%1, %2]. A repeated or dropped marker
    // still changes the list.
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}
}

void tst_Translations::initTestCase()
{
    const QString source = qEnvironmentVariable("SONAVEX_SOURCE_DIR");
    // Without a source tree there is nothing to scan, so every test is skipped rather than failed.
    if (source.isEmpty())
        QSKIP("SONAVEX_SOURCE_DIR names no source tree");
    // tr("..."), with adjacent literals joined, and translate("context", "...").
    static const QRegularExpression call(
        QString::fromLatin1("(?:\\btr\\s*\\(|\\btranslate\\s*\\(\\s*\"[^\"]*\"\\s*,)\\s*"
                            "((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)"));
    static const QRegularExpression literal(QString::fromLatin1("\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (const QString& folder : kFolders) {
        QDirIterator files(source + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            for (auto calls = call.globalMatch(code); calls.hasNext();) {
                QString text;
                // Group 1 is the run of adjacent literals, and each literal body is unescaped and
                // appended, so tr("Hello " "world") is recorded as "Hello world". A call whose
                // argument is not a literal does not match the pattern and is never checked.
                const QString literals = calls.next().captured(1);
                for (auto parts = literal.globalMatch(literals); parts.hasNext();)
                    text += unescape(parts.next().captured(1));
                // Blank texts are skipped, and a text found again keeps its first file. The path
                // is made relative to the source tree by dropping the tree's prefix and the slash
                // after it.
                if (!text.trimmed().isEmpty() && !m_texts.contains(text))
                    m_texts.insert(text, files.filePath().mid(source.size() + 1));
            }
        }
    }
    // A known text must have been found, which shows the pattern matched the sources at all.
    QVERIFY(m_texts.contains(QStringLiteral("Learn again")));
    QRNTranslateFile translations;
    QVERIFY(translations.readTranslateFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    m_items = translations.getContextList();
}

void tst_Translations::everyTextHasAnEntry()
{
    QSet<QString> keys;
    for (const QRNTranslateItem& item : m_items)
        keys.insert(item.key);
    QStringList missing;
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
        if (!keys.contains(it.key()))
            missing << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    }
    // m_texts is a QMap ordered by text, so the failure message lists missing texts
    // alphabetically, each with the file that names it.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
}

// A translation that drops or adds a "%1" breaks the text it is filled into.
void tst_Translations::placeholdersSurviveTranslation()
{
    for (const QRNTranslateItem& item : m_items) {
        const QStringList expected = placeholders(item.key);
        for (const QString& language : kLanguages) {
            const QString translated = item.translations.value(language);
            QVERIFY2(placeholders(translated) == expected, qPrintable(item.key + " / " + language + ": " + translated));
        }
    }
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_Translations.moc"
