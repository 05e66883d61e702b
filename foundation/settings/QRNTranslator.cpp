/*
 * Answers the application's translation requests from the items of one translation file, for the
 * language tag set by setCurLanguage; the tag starts as "en".
 */
#include "foundation/settings/QRNTranslator.h"

#include "foundation/settings/QRNProjectSetting.h"

QRNTranslator::QRNTranslator(QObject* parent) : QTranslator(parent), m_curLanguage(QStringLiteral("en")) {}

// Context, disambiguation and plural count are ignored; only the source text, read as UTF-8, is
// looked up.
QString QRNTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    return translateByKey(QString::fromUtf8(sourceText), m_curLanguage);
}

bool QRNTranslator::isEmpty() const
{
    return m_items.isEmpty();
}

bool QRNTranslator::loadFile(QString path)
{
    QRNTranslateFile file;
    if (!file.readTranslateFile(path))
        return false;
    m_items = file.getContextList();
    return true;
}

QString QRNTranslator::translateByKey(QString key, QString language) const
{
    if (key.isEmpty() || language.isEmpty())
        return key;
    for (const QRNTranslateItem& item : m_items) {
        if (item.key != key)
            continue;
        const QString translated = item.translations.value(language);
        const QString answer = translated.isEmpty() ? item.text : translated;
        // The first item with the key decides: its translation, else its text, else the key
        // itself.
        return answer.isEmpty() ? key : answer;
    }
    return key;
}

void QRNTranslator::setCurLanguage(RN_PRO::LanguageType type)
{
    m_curLanguage = QRNProjectSetting::getLanguageShortString(type);
}

QVector<QRNTranslateItem> QRNTranslator::contextList() const
{
    return m_items;
}
