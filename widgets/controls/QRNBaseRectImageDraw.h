#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>

#include <memory>

class QEvent;
class QImage;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QRNStateTextColors;
class QWidget;

// Painter mix-in of edit-like controls: background picture (optionally a four-state strip),
// error look, icon and one line of drawn text; it also holds the control's mouse-wheel policy.
class QRNBaseRectImageDraw
{
public:
    enum WheelPolicy { WheelDefault = 0, WheelDisabled = 1, WheelOnFocus = 2 };

    explicit QRNBaseRectImageDraw(QWidget* widget);
    ~QRNBaseRectImageDraw();

    bool setBackgroundImage(const QString& path);
    bool setBackgroundImage(const QImage& image);
    bool setRectIcon(const QString& path);
    bool setRectIcon(const QImage& icon);
    void setIconRect(const QRect& rect);
    QRect iconRect() const;
    void setDrawText(const QString& text);
    QString drawText() const;
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void setTextDrawable(bool on);
    bool isTextDrawable() const;
    void setDrawTextMargins(int left, int top, int right, int bottom);
    void setDrawTextMargins(const QMargins& margins);
    QMargins drawTextMargins() const;
    void setTextColor(const QColor& color);
    void setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled);
    const QRNStateTextColors& textColors() const;
    void setCheckState(bool checked);
    void setWheelEnablePolicy(WheelPolicy policy);
    WheelPolicy getWheelEnablePolicy() const;
    // Whether the policy takes the wheel from the control now: the control then consumes the
    // event, so that it reaches neither the control nor its parent.
    bool wheelRefused() const;
    void setErrorStateImage(const QString& path);
    void setErrorState(bool on);
    void setIconBtnMode(bool on);
    bool IsIconBtnMode() const;
    void setFocusDraw(bool on);
    void setBtnMode(bool on);
    bool isBtnMode() const;
    bool isCustomDraw() const;
    int btnState() const;
    QColor currentColor() const;

    void paintEvent(QPaintEvent* event);
    bool mousePressEventDraw(QMouseEvent* event);
    void mouseReleaseEventDraw(QMouseEvent* event);
    void enterEventDraw(QEvent* event);
    void leaveEventDraw(QEvent* event);
    void changeEventDraw(QEvent* event);
    void resetBtnState();

protected:
    virtual bool drawHaveFocus();
    virtual void drawBackgroundImage(QPainter& painter);
    virtual void drawIcon(QPainter& painter);
    virtual void drawRectText(QPainter& painter);

private:
    QColor textColorNow();

    struct Private;
    std::unique_ptr<Private> d;
};
