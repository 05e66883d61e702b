/*
 * Declares the program's menu, whose look is set field by field through setters that write into
 * the attribute object of the style the menu owns.
 */
#pragma once

#include <QMenu>

class QRNMenuStyle;
class QRNMenuStyleAttribute;

// The program's pop-up menu: frameless and translucent, drawn by its own style.
class QRNMenu : public QMenu
{
    Q_OBJECT
public:
    explicit QRNMenu(QWidget* parent = nullptr);
    QRNMenu(const QString& title, QWidget* parent = nullptr);
    ~QRNMenu() override;

    // Public and repeatable: each call replaces the style and so resets every attribute to its
    // default.
    void InitMenu();
    QAction* addMenu(QRNMenu* menu);
    QRNMenu* addMenu(const QString& title);
    QRNMenu* addMenu(const QIcon& icon, const QString& title);

    void setStyleAttribute(QRNMenuStyleAttribute* attribute);
    QRNMenuStyleAttribute* styleAttribute() const;
    // The bool is accepted and not read.
    void setBackgroundImage(const QString& path, bool unused);
    void setRadioImage(const QString& path);
    void setCheckStateImage(const QString& checked, const QString& unchecked);
    void setFrameWidth(int width);
    void setFrameColor(const QColor& color);
    void setAreaColor(const QColor& color);
    void setSeparatorColor(const QColor& color);
    void setItemColor(const QColor& color);
    void setItemTextColor(const QColor& color);
    void setItemSelectColor(const QColor& color);
    void setItemTextSelectColor(const QColor& color);
    void setItemEabledColor(const QColor& color);
    void setItemTextEabledColor(const QColor& color);
    void setItemWidth(int width);
    void setItemHeight(int height);
    void setFrameRadius(int radius);
    void setItemRadius(int radius);
    void setSeparatorItemHeight(int height);

protected:
    bool event(QEvent* event) override;

private:
    // Owned by the menu and deleted with it; setStyle does not take it over.
    QRNMenuStyle* m_style = nullptr;
};
