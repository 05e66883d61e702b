/*
 * Implements the registry: InitStyle finds the function for a control kind and tag in the
 * singleton's per-kind tables and calls it on the widget, while setControlStyleFun fills those
 * tables, creating a kind's table on first use. Every lookup and store maps an empty tag to
 * "Common", and the manager deletes the tables it holds.
 */
#include "widgets/windows/QRNInitStyleManager.h"

#include "widgets/windows/QRNBaseControlStyle.h"

#include <QDebug>

// Created on first getInstance and deleted only by releaseInstance.
QRNInitStyleManager* QRNInitStyleManager::s_rnStyleMgr = nullptr;

namespace {
QString tagOrCommon(const QString& tag)
{
    return tag.isEmpty() ? QStringLiteral("Common") : tag;
}
}

QRNInitStyleManager::QRNInitStyleManager()
    : QObject(nullptr)
{
}

QRNInitStyleManager::~QRNInitStyleManager()
{
    releaseAll();
}

QRNInitStyleManager* QRNInitStyleManager::getInstance()
{
    if (!s_rnStyleMgr)
        s_rnStyleMgr = new QRNInitStyleManager;
    return s_rnStyleMgr;
}

void QRNInitStyleManager::releaseInstance()
{
    delete s_rnStyleMgr;
    s_rnStyleMgr = nullptr;
}

bool QRNInitStyleManager::InitStyle(void* widget, RN_UI::RNControlStyleType type, const QString& tag,
                                    const QString& note)
{
    if (!widget) {
        qWarning("QRNInitStyleManager::InitStyle: wgt is empty!");
        return false;
    }
    QRNInitStyleManager* manager = getInstance();
    const QString name = tagOrCommon(tag);
    if (RN_UI::RNStyleFunction function = manager->getControlStyleFun(type, name)) {
        // The widget pointer is passed through untyped, so the function must treat it as the kind
        // it was registered for.
        function(widget);
        return true;
    }
    // A missing kind, a missing tag and a null function all end here, with the caller's note to
    // help find the call.
    qWarning("Warning!!!QRNInitStyleManager::InitStyle:type(%d)tagName(%s) StyleFun not configured!note(%s)",
             int(type), name.toLocal8Bit().constData(), note.toLocal8Bit().constData());
    return false;
}

RN_UI::RNStyleFunction QRNInitStyleManager::getControlStyleFun(RN_UI::RNControlStyleType type,
                                                               const QString& tag) const
{
    const QRNBaseControlStyle* table = m_styles.value(int(type), nullptr);
    // An unknown kind gives nullptr without creating a table.
    return table ? table->styleFunction(tagOrCommon(tag)) : nullptr;
}

void QRNInitStyleManager::setControlStyleFun(RN_UI::RNControlStyleType type, RN_UI::RNStyleFunction function,
                                             const QString& tag)
{
    QRNBaseControlStyle* table = controlStyle(type);
    if (!table)
        table = addControlStyle(type);
    table->addStyle(tagOrCommon(tag), function);
}

QRNBaseControlStyle* QRNInitStyleManager::controlStyle(RN_UI::RNControlStyleType type) const
{
    return m_styles.value(int(type), nullptr);
}

QRNBaseControlStyle* QRNInitStyleManager::addControlStyle(RN_UI::RNControlStyleType type)
{
    // Any table already held for the kind is deleted first, losing its functions; take gives
    // nullptr when there is none, and deleting that does nothing.
    delete m_styles.take(int(type));
    // No Qt parent, so the map is the only owner, and releaseAll or removeControlStyle deletes the
    // table.
    auto* table = new QRNBaseControlStyle(nullptr);
    table->setControlType(type);
    m_styles.insert(int(type), table);
    return table;
}

bool QRNInitStyleManager::removeControlStyle(RN_UI::RNControlStyleType type)
{
    QRNBaseControlStyle* table = m_styles.take(int(type));
    delete table;
    // Only the pointer value is compared after delete, telling whether a table existed.
    return table != nullptr;
}

void QRNInitStyleManager::releaseAll()
{
    qDeleteAll(m_styles);
    m_styles.clear();
}

QRNProjectPalette QRNInitStyleManager::projectPalette() const
{
    return m_palette;
}

void QRNInitStyleManager::setProjectPalette(const QRNProjectPalette& palette)
{
    m_palette = palette;
}

void QRNInitStyleManager::printStlye(bool onlyMissing) const
{
    for (const QRNBaseControlStyle* table : m_styles)
        table->printStlye(onlyMissing);
}
