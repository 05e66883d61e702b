/*
 * Maps languages between display names, English type names, abbreviations and the RN_PRO enum, and
 * reads the list of offered languages from Language.xml. A fixed table of six entries backs the
 * name, abbreviation and type conversions. Each table lookup that finds nothing falls back to
 * English. The object tracks a default language, taken from the system locale, and a current one
 * that the UI sets. XML is read through a size-bounded reader and a depth-limited parser, and a
 * document that will not parse becomes an empty root, so the language list comes out empty.
 */
#include "foundation/settings/QRNProLanguageSetting.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "platform/files/BoundedFileReader.h"
#include "foundation/xml/XmlNestingDepth.h"

#include <QDomDocument>
#include <QFile>
#include <QLocale>

namespace {

// One row of the table: the English type name, the abbreviation and the enum value.
struct LanguageEntry
{
    const char* name;
    const char* abbr;
    RN_PRO::LanguageType type;
};

// Japanese is "jp" here, not "ja": the translation file is keyed by these.
const LanguageEntry s_languageTable[] = {
    {"English", "en", RN_PRO::English}, {"Chinese", "zh", RN_PRO::Chinese}, {"German", "de", RN_PRO::German},
    {"French", "fr", RN_PRO::French},   {"Japanese", "jp", RN_PRO::Japanese}, {"Spanish", "es", RN_PRO::Spanish},
};

const LanguageEntry* entryForType(RN_PRO::LanguageType type)
{
    // Returns the first row with the type, or null when the enum value has no row; the callers
    // turn null into English.
    for (const LanguageEntry& entry : s_languageTable)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

} // namespace

QRNProLanguageSetting::QRNProLanguageSetting() : m_defaultLang(RN_PRO::English), m_currentLang(RN_PRO::English)
{
    const QString resources = QRNProjectPath::getResourcePath(QString());
    loadLangFile(resources + QLatin1String("/Language/Language.xml"));
    loadDefaultFile(resources + QLatin1String("/Language/LanguageConfig.dat"));
    // Runs last, so the default read from LanguageConfig.dat is replaced by the system locale's
    // language.
    setSystemLangAsDefault();
}

QRNProLanguageSetting::~QRNProLanguageSetting() = default;

RN_PRO::LanguageType QRNProLanguageSetting::typeNameToType(const QString& typeName)
{
    for (const LanguageEntry& entry : s_languageTable)
        if (typeName == QLatin1String(entry.name))
            return entry.type;
    return RN_PRO::English;
}

RN_PRO::LanguageType QRNProLanguageSetting::abbrToType(const QString& abbr)
{
    // Matching is exact and case-sensitive: "ja" and "EN" both give English.
    for (const LanguageEntry& entry : s_languageTable)
        if (abbr == QLatin1String(entry.abbr))
            return entry.type;
    return RN_PRO::English;
}

QString QRNProLanguageSetting::abbrToLangTypeName(const QString& abbr)
{
    for (const LanguageEntry& entry : s_languageTable)
        if (abbr == QLatin1String(entry.abbr))
            return QLatin1String(entry.name);
    return QStringLiteral("English");
}

QString QRNProLanguageSetting::getLangTypeName(RN_PRO::LanguageType type)
{
    const LanguageEntry* entry = entryForType(type);
    return QLatin1String(entry ? entry->name : "English");
}

QString QRNProLanguageSetting::getLangAbbr(RN_PRO::LanguageType type)
{
    const LanguageEntry* entry = entryForType(type);
    return QLatin1String(entry ? entry->abbr : "en");
}

QString QRNProLanguageSetting::getCurrSystemLangName()
{
    switch (QLocale().language()) {
    case QLocale::Chinese: return QStringLiteral("Chinese");
    case QLocale::French: return QStringLiteral("French");
    case QLocale::German: return QStringLiteral("German");
    case QLocale::Japanese: return QStringLiteral("Japanese");
    case QLocale::Spanish: return QStringLiteral("Spanish");
    default: return QStringLiteral("English");
    }
}

void QRNProLanguageSetting::loadLangFile(QString path)
{
    // Both lists are cleared first, so a missing or unparsable file leaves them empty.
    m_langNames.clear();
    m_langItems.clear();
    QDomDocument document;
    if (!QFile::exists(path) || !isValidFile(path, document))
        return;
    // Each child node of the root becomes one item, in file order, and the names list keeps the
    // same order as the items.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        QRNLanguageItem item;
        item.name = element.attribute(QStringLiteral("Language_Name"));
        item.type = element.attribute(QStringLiteral("Language_Type"));
        item.file = element.attribute(QStringLiteral("Language_File"));
        m_langNames.append(item.name);
        m_langItems.append(item);
    }
}

void QRNProLanguageSetting::loadDefaultFile(QString path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // Everything from the first NUL byte on is dropped. The rest is lower-cased and trimmed, so DE
    // followed by a newline gives de and thus German.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    m_defaultLang = abbrToType(QString::fromUtf8(bytes).toLower().trimmed());
}

void QRNProLanguageSetting::setSystemLangAsDefault()
{
    m_defaultLang = typeNameToType(getCurrSystemLangName());
}

QStringList QRNProLanguageSetting::GetLangNameList() const
{
    return m_langNames;
}

RN_PRO::LanguageType QRNProLanguageSetting::getTypeForLangName(QString name) const
{
    QString typeName = QStringLiteral("English");
    // The loop does not stop at a match, so with duplicate names the last item wins. An unknown
    // name keeps English.
    for (const QRNLanguageItem& item : m_langItems)
        if (item.name == name)
            typeName = item.type;
    return typeNameToType(typeName);
}

QRNLanguageItem QRNProLanguageSetting::getLanguageInfo(QString name) const
{
    QRNLanguageItem found;
    // As above, the last match wins; an unknown name returns a default-constructed item.
    for (const QRNLanguageItem& item : m_langItems)
        if (item.name == name)
            found = item;
    return found;
}

QString QRNProLanguageSetting::getLangName(RN_PRO::LanguageType type) const
{
    // Two steps: the enum gives a table type name such as Japanese, and the item whose
    // Language_Type equals that name supplies the display name.
    const QString typeName = getLangTypeName(type);
    for (const QRNLanguageItem& item : m_langItems)
        if (item.type == typeName)
            return item.name;
    return QStringLiteral("English");
}

QString QRNProLanguageSetting::getDefaultLangName() const
{
    return getLangName(m_defaultLang);
}

QString QRNProLanguageSetting::getDefaultAbbr() const
{
    return getLangAbbr(m_defaultLang);
}

void QRNProLanguageSetting::setCurrtLangType(QString name)
{
    setCurrtLangType(getTypeForLangName(name));
}

void QRNProLanguageSetting::setCurrtLangType(RN_PRO::LanguageType type)
{
    m_currentLang = type;
}

RN_PRO::LanguageType QRNProLanguageSetting::getCurrtLangType()
{
    return m_currentLang;
}

QString QRNProLanguageSetting::getCurrtLangAddrName()
{
    return getLangAbbr(m_currentLang);
}

bool QRNProLanguageSetting::readXmlFile(const QString& path, QDomDocument& document, bool& parsed)
{
    QByteArray text;
    const BoundedFileReader::Result read = BoundedFileReader::read(path, BoundedFileReader::kDefaultLimit, &text);
    // Only a missing or unreadable file returns false. Every other outcome returns true with some
    // document.
    if (read == BoundedFileReader::Result::Missing || read == BoundedFileReader::Result::Unreadable)
        return false;
    // A FIFO, a folder or an oversized file in its place reads as a document that does not parse.
    QString message = QStringLiteral("not a regular file within %1 bytes").arg(BoundedFileReader::kDefaultLimit);
    // setDomContent runs only after a successful read. Otherwise the prepared message is the one
    // that gets logged.
    parsed = read == BoundedFileReader::Result::Read && XmlNestingDepth::setDomContent(document, text, &message);
    if (!parsed) {
        MMLog("%s", QStringLiteral("[UI] Xml Path:%1").arg(path).toUtf8().constData());
        MMLog("%s", (QStringLiteral("[UI] ") + message).toUtf8().constData());
        document = QDomDocument();
        // The replacement root has no children, so loadLangFile adds no items.
        document.appendChild(document.createElement(QStringLiteral("ROOTITEM")));
    }
    return true;
}

bool QRNProLanguageSetting::isValidFile(QString path, QDomDocument& document)
{
    bool parsed = false;
    // parsed is dropped, so the result is true for any readable file, whether it parsed or not.
    return readXmlFile(path, document, parsed);
}
