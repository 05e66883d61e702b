#pragma once

#include <QRect>
#include <QVariant>

#include <memory>

class QAbstractButton;
class QImage;
class QPaintEvent;
class QPainter;

// Painter mix-in of check boxes and radio buttons: a box picture chosen by the check state,
// an optional icon and the caption to the right of the box.
class QRNBaseBoxDraw
{
public:
    enum enumBoxType { CheckBoxType = 0, RadioButtonType = 1 };

    QRNBaseBoxDraw(QAbstractButton* button, enumBoxType type);
    ~QRNBaseBoxDraw();

    void setCheckImage(const QString& checked, const QString& unchecked, const QString& partial, bool unused,
                       bool hasDisabledState);
    void setCheckImage(QImage* checked, QImage* unchecked, QImage* partial, bool unused, bool hasDisabledState,
                       bool copy);
    void setBtnIcon(const QString& path);
    void setIconRect(const QRect& rect);
    void setTextRect(const QRect& rect);
    QRect iconRect() const;
    QRect checkRect() const;
    QRect textRect() const;
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void setData(const QVariant& data);
    QVariant getData() const;
    void setBgFillMode(bool on);
    void setCheckImageTopAlignment(bool on);
    bool isCustomDraw() const;
    void adjustSize();
    void paintEvent(QPaintEvent* event);

protected:
    virtual void DrawCheckImage(QPainter& painter);
    virtual void DrawIconImage(QPainter& painter);
    virtual void DrawCheckText(QPainter& painter);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
