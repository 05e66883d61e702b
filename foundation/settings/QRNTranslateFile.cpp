/*
 * Loads a translation file that holds a language table and one Item per source text, with one
 * child per language tag, and writes it back in the same shape. It can also rebuild its items from
 * the source texts of a Qt Linguist .ts file. Element trees are held by Tree, so ReleaseElement
 * runs on every return path. updateTranslate keeps the translations already known for texts still
 * present and drops the rest. getLanguageList and getContextList return the stored state by value.
 */
#include "foundation/settings/QRNTranslateFile.h"

#include "foundation/xml/QXMLElement.h"

#include <QFile>
#include <QSet>

#include <memory>

namespace {

struct TreeDeleter
{
    void operator()(QXMLElement* element) const { QXMLElement::ReleaseElement(element); }
};
typedef std::unique_ptr<QXMLElement, TreeDeleter> Tree;

QString textOf(const QXMLElement* element)
{
    // The text of an element is its child with an empty name; a null element gives an empty
    // string.
    return element ? element->GetChildValue(QString()).Value() : QString();
}

QXMLElement* addTextElement(QXMLElement* parent, const QString& name, const QString& text)
{
    QXMLElement* element = parent->AddChild(name, QNodeValue(QNodeValue::NoneType));
    element->AddChild(QString(), QNodeValue(text));
    return element;
}

} // namespace

QRNTranslateFile::QRNTranslateFile() = default;
QRNTranslateFile::~QRNTranslateFile() = default;

bool QRNTranslateFile::readTranslateFile(QString path)
{
    Tree root(QXMLElement::CreateElementByFile(path));
    // False only when no tree could be built from the file; a file without items still gives true.
    if (!root)
        return false;
    if (const QXMLElement* languages = root->GetChild(QStringLiteral("Language"))) {
        for (int i = 0; i < languages->GetChildCount(); ++i) {
            const QXMLElement* item = languages->GetChildAt(i);
            if (item->GetName() != QLatin1String("Item"))
                continue;
            QRNLanguageInfo info;
            info.English = item->GetChildValue(QStringLiteral("English")).Value();
            info.Native = item->GetChildValue(QStringLiteral("Native")).Value();
            info.ISOCode = item->GetChildValue(QStringLiteral("ISOCode")).Value();
            m_languages.append(info);
        }
    }
    // Only Item elements directly under the root are entries; the Item elements inside Language
    // describe languages.
    m_items.clear();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const QXMLElement* item = root->GetChildAt(i);
        if (item->GetName() != QLatin1String("Item"))
            continue;
        QRNTranslateItem entry;
        for (int j = 0; j < item->GetChildCount(); ++j) {
            const QXMLElement* child = item->GetChildAt(j);
            if (child->GetName().isEmpty())
                continue;
            if (child->GetName() == QLatin1String("Text")) {
                entry.text = textOf(child);
                // The key is the Text value itself; an Item without Text, or with empty Text, is
                // dropped below.
                entry.key = entry.text;
            } else {
                // The file writes a missing translation as one blank.
                const QString text = textOf(child);
                // Tags are lowercased, so children named DE and de land on the same key, and the
                // later one wins.
                entry.translations.insert(child->GetName().toLower(), text.trimmed().isEmpty() ? QString() : text);
            }
        }
        if (!entry.key.isEmpty())
            m_items.append(entry);
    }
    return true;
}

bool QRNTranslateFile::saveTranslateFile(QString path)
{
    if (path.isEmpty())
        return false;
    Tree root(QXMLElement::CreateElementByName(QStringLiteral("RNTranslate")));
    if (!root)
        return false;
    root->AddChild(QStringLiteral("version"), QNodeValue(QStringLiteral("1.0")));
    QXMLElement* languages = root->AddChild(QStringLiteral("Language"), QNodeValue(QNodeValue::NoneType));
    for (const QRNLanguageInfo& info : m_languages) {
        QXMLElement* item = languages->AddChild(QStringLiteral("Item"), QNodeValue(QNodeValue::NoneType));
        item->AddChild(QStringLiteral("English"), QNodeValue(info.English));
        item->AddChild(QStringLiteral("Native"), QNodeValue(info.Native));
        item->AddChild(QStringLiteral("ISOCode"), QNodeValue(info.ISOCode));
    }
    for (const QRNTranslateItem& entry : m_items) {
        QXMLElement* item = root->AddChild(QStringLiteral("Item"), QNodeValue(QNodeValue::NoneType));
        addTextElement(item, QStringLiteral("Text"), entry.text);
        for (auto it = entry.translations.cbegin(); it != entry.translations.cend(); ++it)
            addTextElement(item, it.key(), it.value().isEmpty() ? QStringLiteral(" ") : it.value());
    }
    return root->ExportXmlFile(path);
}

QStringList QRNTranslateFile::getTextFromTsFile(QString tsPath, bool filter)
{
    Tree root(QXMLElement::CreateElementByFile(tsPath));
    if (!root)
        return QStringList();
    QStringList texts;
    QSet<QString> seen;
    for (const QXMLElement* context : root->GetChildren(QStringLiteral("context"))) {
        for (const QXMLElement* message : context->GetChildren(QStringLiteral("message"))) {
            if (filter) {
                const QXMLElement* translation = message->GetChild(QStringLiteral("translation"));
                if (translation
                    && translation->GetChildValue(QStringLiteral("type")).Value().trimmed() == QLatin1String("vanished"))
                    continue;
                // With filter set, a message is kept only when at least one of its locations lies
                // outside a .ui file; a message with no location at all is dropped too.
                bool outsideUi = false;
                for (const QXMLElement* location : message->GetChildren(QStringLiteral("location")))
                    if (!location->GetChildValue(QStringLiteral("filename")).Value().endsWith(QLatin1String(".ui")))
                        outsideUi = true;
                if (!outsideUi)
                    continue;
            }
            const QString source = textOf(message->GetChild(QStringLiteral("source")));
            // seen drops repeats, keeping the first occurrence and its place in the order.
            if (!source.isEmpty() && !seen.contains(source)) {
                seen.insert(source);
                texts.append(source);
            }
        }
    }
    return texts;
}

bool QRNTranslateFile::updateTranslate(const QString& tsPath, const QVector<QRNLanguageInfo>& languages)
{
    if (!QFile::exists(tsPath))
        return false;
    const QStringList texts = getTextFromTsFile(tsPath, true);
    if (texts.isEmpty())
        return false;
    QStringList codes;
    for (const QRNLanguageInfo& info : languages)
        codes.append(info.ISOCode);
    // The language list is replaced only after the .ts file yielded texts; on false nothing
    // changes.
    m_languages = languages;

    QVector<QRNTranslateItem> old;
    old.swap(m_items);
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        QRNTranslateItem previous;
        bool found = false;
        for (int i = 0; i < old.size(); ++i) {
            if (old.at(i).key == text) {
                // takeAt removes the match, so each old item is reused at most once and later
                // texts search a shorter list. Old items whose text no longer appears in the .ts
                // file are dropped.
                previous = old.takeAt(i);
                found = true;
                break;
            }
        }
        QRNTranslateItem entry;
        entry.key = text;
        entry.text = text;
        for (const QString& code : codes)
            entry.translations.insert(code, found ? previous.translations.value(code) : QString());
        m_items.append(entry);
    }
    return true;
}

bool QRNTranslateFile::updateTranslate(const QString& tsPath)
{
    // The copy keeps the argument from aliasing m_languages, which the other overload assigns.
    const QVector<QRNLanguageInfo> languages = m_languages;
    return updateTranslate(tsPath, languages);
}

QVector<QRNLanguageInfo> QRNTranslateFile::getLanguageList() const
{
    return m_languages;
}

QVector<QRNTranslateItem> QRNTranslateFile::getContextList() const
{
    return m_items;
}
