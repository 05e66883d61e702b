/*
 * Menu that draws itself through a QRNMenuStyle of its own, held in m_style and freed with the
 * menu. Each setter writes one field of that style's attribute object, which the style reads on
 * every paint and size query, so the menu and its style share that one object. Sub-menus made
 * through addMenu are QRNMenus with their own style and default attributes.
 */
#include "widgets/controls/QRNMenu.h"

#include "widgets/controls/QRNMenuStyle.h"
#include "widgets/controls/QRNMenuStyleAttribute.h"

#include <QFile>

QRNMenu::QRNMenu(QWidget* parent)
    : QMenu(parent)
{
    InitMenu();
}

QRNMenu::QRNMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    InitMenu();
}

QRNMenu::~QRNMenu()
{
    delete m_style;
}

void QRNMenu::InitMenu()
{
    // Frameless and translucent so the corners the style leaves unpainted stay see-through.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    QRNMenuStyle* old = m_style;
    // A proxy over the application style; the old one is freed only after setStyle has moved the
    // menu off it, and any attributes set on it are lost with it.
    m_style = new QRNMenuStyle(nullptr);
    setStyle(m_style);
    delete old;
}

QAction* QRNMenu::addMenu(QRNMenu* menu)
{
    return QMenu::addMenu(menu);
}

QRNMenu* QRNMenu::addMenu(const QString& title)
{
    // Child of this menu, which deletes it; it starts with default attributes, not this menu's.
    auto* menu = new QRNMenu(title, this);
    QMenu::addMenu(menu);
    return menu;
}

QRNMenu* QRNMenu::addMenu(const QIcon& icon, const QString& title)
{
    QRNMenu* menu = addMenu(title);
    menu->setIcon(icon);
    return menu;
}

void QRNMenu::setStyleAttribute(QRNMenuStyleAttribute* attribute)
{
    // Copied field by field; the caller keeps its object, and null changes nothing.
    if (attribute)
        *m_style->attribute() = *attribute;
}

QRNMenuStyleAttribute* QRNMenu::styleAttribute() const
{
    return m_style->attribute();
}

void QRNMenu::setBackgroundImage(const QString& path, bool)
{
    // Loaded at 1x, unlike the radio and check images; a path that fails to load leaves a null
    // image and the style falls back to its frame drawing. The second argument is not read.
    m_style->attribute()->m_backgroundImage = QImage(path);
    update();
}

namespace {
QImage loadDoubled(const QString& path)
{
    QImage image;
    // Marked 2x so a 28 x 28 file draws as 14 x 14; a missing or unreadable file gives a null
    // image, which the style replaces with its own drawing.
    if (QFile::exists(path) && image.load(path))
        image.setDevicePixelRatio(2);
    return image;
}
}

void QRNMenu::setRadioImage(const QString& path)
{
    m_style->attribute()->m_radioImage = loadDoubled(path);
}

void QRNMenu::setCheckStateImage(const QString& checked, const QString& unchecked)
{
    m_style->attribute()->m_checkImage = loadDoubled(checked);
    m_style->attribute()->m_uncheckImage = loadDoubled(unchecked);
}

// These setters only store; the new value shows when the menu next paints or lays itself out.
void QRNMenu::setFrameWidth(int width) { m_style->attribute()->m_frameWidth = width; }
void QRNMenu::setFrameColor(const QColor& color) { m_style->attribute()->m_frameColor = color; }
void QRNMenu::setAreaColor(const QColor& color) { m_style->attribute()->m_areaColor = color; }
void QRNMenu::setSeparatorColor(const QColor& color) { m_style->attribute()->m_separatorColor = color; }
void QRNMenu::setItemColor(const QColor& color) { m_style->attribute()->m_itemColor = color; }
void QRNMenu::setItemTextColor(const QColor& color) { m_style->attribute()->m_itemTextColor = color; }
void QRNMenu::setItemSelectColor(const QColor& color) { m_style->attribute()->m_itemSelectColor = color; }
void QRNMenu::setItemTextSelectColor(const QColor& color) { m_style->attribute()->m_itemTextSelectColor = color; }
void QRNMenu::setItemEabledColor(const QColor& color) { m_style->attribute()->m_itemEabledColor = color; }
void QRNMenu::setItemTextEabledColor(const QColor& color) { m_style->attribute()->m_itemTextEabledColor = color; }
void QRNMenu::setItemWidth(int width) { m_style->attribute()->m_itemWidth = width; }
void QRNMenu::setItemHeight(int height) { m_style->attribute()->m_itemHeight = height; }
void QRNMenu::setFrameRadius(int radius) { m_style->attribute()->m_frameRadius = radius; }
void QRNMenu::setItemRadius(int radius) { m_style->attribute()->m_itemRadius = radius; }
void QRNMenu::setSeparatorItemHeight(int height) { m_style->attribute()->m_separatorItemHeight = height; }

bool QRNMenu::event(QEvent* event)
{
    // Skips QMenu::event and hands every event straight to QWidget::event.
    return QWidget::event(event);
}
