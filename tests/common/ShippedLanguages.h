#pragma once

// Every language the program ships, for tests that look at texts in each of them: a row per
// language for a data-driven test, and the shipped translation file installed in one language.
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProLanguageSetting.h"
#include "foundation/settings/QRNTranslator.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QtMath>
#include <QTest>

namespace ShippedLanguages {

// Adds the column "language" (an RN_PRO::LanguageType) with a row named after each language.
inline void addRows()
{
    QTest::addColumn<int>("language");
    const struct
    {
        const char* name;
        RN_PRO::LanguageType type;
    } languages[] = {{"English", RN_PRO::English}, {"Chinese", RN_PRO::Chinese}, {"German", RN_PRO::German},
                     {"French", RN_PRO::French},   {"Japanese", RN_PRO::Japanese}, {"Spanish", RN_PRO::Spanish}};
    for (const auto& language : languages)
        QTest::newRow(language.name) << int(language.type);
}

// The shipped translations in one language, installed while it lives.
class Installed
{
public:
    explicit Installed(int language)
    {
        m_loaded = m_translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml"));
        m_translator.setCurLanguage(RN_PRO::LanguageType(language));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Installed() { QCoreApplication::removeTranslator(&m_translator); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    bool loaded() const { return m_loaded; }

private:
    QRNTranslator m_translator;
    bool m_loaded = false;
};

// The whole pixels a text takes in a font: its advance rounded up, never down.
inline int textWidth(const QFont& font, const QString& text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

// Why a button's caption does not show whole (empty when it does): each line of the caption
// must fit the part of its caption rectangle that lies inside the button, where it is elided.
inline QString captionCut(const QRNBaseButton* button)
{
    const QRect caption = button->captionRect();
    const int room = qMin(caption.right(), button->width() - 1) - qMax(caption.left(), 0) + 1;
    int width = 0;
    for (const QString& line : button->text().split(QLatin1Char('\n')))
        width = qMax(width, textWidth(button->font(), line));
    if (width <= room)
        return QString();
    return QStringLiteral("\"%1\": %2 pixels in %3 (caption from %4, %5 wide, in a button %6 wide)")
        .arg(button->text()).arg(width).arg(room).arg(caption.left()).arg(caption.width()).arg(button->width());
}

} // namespace ShippedLanguages
