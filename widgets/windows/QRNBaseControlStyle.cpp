/*
 * Keeps one control kind's tag-to-function table, to which QRNInitStyleManager adds, looks up and
 * removes entries.
 */
#include "widgets/windows/QRNBaseControlStyle.h"

#include <QDebug>

QRNBaseControlStyle::QRNBaseControlStyle(QObject* parent)
    : QObject(parent)
{
}

QRNBaseControlStyle::~QRNBaseControlStyle() = default;

void QRNBaseControlStyle::setControlType(RN_UI::RNControlStyleType type)
{
    m_type = type;
}

RN_UI::RNControlStyleType QRNBaseControlStyle::getControlType() const
{
    return m_type;
}

void QRNBaseControlStyle::addStyle(const QString& tag, RN_UI::RNStyleFunction function)
{
    // A repeated tag only warns; insert then replaces the old function.
    if (m_styles.contains(tag))
        qWarning("QRNBaseControlStyle::addStyle: type(%d),tagName(%s) Style is exit! will cover old!",
                 int(m_type), tag.toLocal8Bit().constData());
    m_styles.insert(tag, function);
}

RN_UI::RNStyleFunction QRNBaseControlStyle::styleFunction(const QString& tag) const
{
    // An unknown tag gives nullptr, which callers treat as not configured.
    return m_styles.value(tag, nullptr);
}

bool QRNBaseControlStyle::removeStyle(const QString& tag)
{
    return m_styles.remove(tag) > 0;
}

void QRNBaseControlStyle::printStlye(bool onlyMissing) const
{
    qDebug("ControlStyle Type:%d", int(m_type));
    int index = 0;
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        // With onlyMissing, only tags holding a null function are printed; index counts printed
        // rows, in the map's sorted tag order.
        if (onlyMissing && it.value())
            continue;
        qDebug("index(%d),tagName(%s), fun(%p)", index++, it.key().toLocal8Bit().constData(),
               reinterpret_cast<void*>(it.value()));
    }
}
