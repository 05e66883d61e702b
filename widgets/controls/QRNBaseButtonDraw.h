/*
 * Declares the painter that push-style buttons mix in. The widget passes itself to the constructor
 * and forwards its events to the hooks, whose bool results tell it whether to emit its own mouse
 * signals. The Draw layers are virtual, so a subclass can replace any one part of the paint.
 */
#pragma once

#include <QColor>
#include <QRect>
#include <QVariant>

#include <memory>

class QAbstractButton;
class QEvent;
class QFocusEvent;
class QImage;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QRNStateTextColors;
class QTimerEvent;

// Painter mix-in of push-style buttons: background from a strip of four state pictures
// (normal, hover, pressed, disabled), caption per state colour, icon, count badge and flicker.
// The widget that mixes it in forwards its events to the hooks below.
class QRNBaseButtonDraw
{
public:
    // The button may be null; most setters and hooks then skip their work.
    explicit QRNBaseButtonDraw(QAbstractButton* button);
    ~QRNBaseButtonDraw();

    // Returns false only when the file does not exist.
    bool setButtonImage(const QString& path, bool gridView);
    // Without copy, the caller's image is used in place and must outlive the strip; its pixel
    // ratio is set to 2.
    void setButtonImage(QImage* image, bool gridView, bool copy);
    bool setButtonImage(const QImage& image, bool gridView);
    // May block while a strip is still being read from its file.
    QImage* getButtonImage() const;

    // While on, hover, press, release and enable changes leave the state as set.
    void setStaticState(bool on);
    // Stores the state without a repaint.
    void setBtnState(int state);
    int getBtnState() const;
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor& color);
    void setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled);
    const QRNStateTextColors& textColors() const;
    void setTextRect(const QRect& rect);
    QRect textRect() const;
    // Where the caption is drawn and elided to: the text rectangle as the draw resolves it.
    QRect captionRect() const;
    bool setBtnIcon(const QString& path);
    bool setBtnIcon(const QImage& icon);
    void setIconBtnMode(bool on);
    bool isIconbtnMode() const;
    void setIconRect(const QRect& rect);
    QRect iconRect() const;
    void setGridView(bool on);
    void setTag(int tag);
    int getTag() const;
    void setDoneSign(int sign);
    int getDoneSign() const;
    virtual void setUserVariant(const QVariant& value);
    virtual QVariant getUserVariant() const;

    void resetCount();
    // Raises the badge count and, while the alternate effect is on, restarts the timer that
    // toggles the badge colours.
    void addItemCount();
    int itmeCount() const;
    void setTagPixelSize(int size);
    void setTagRect(const QRect& rect);
    QRect tagRect() const;
    void setTagBgImage(const QString& normal, const QString& alternate);
    void setTagBgAlternateColor(const QColor& normal, const QColor& alternate);
    void setTagTextAlternateColor(const QColor& normal, const QColor& alternate);
    // The interval takes effect the next time addItemCount starts the timer.
    void setAlternateEffect(bool on, int intervalMs);
    void startFlicker(int intervalMs);
    void stopFlicker();
    void setEnterIsChangeMouse(bool on);
    bool getEnterIsChangeMouse() const;
    // The x of the last left press, measured from the button's left edge.
    int getMouseMapValue() const;
    int getPressMapValueY() const;
    // True as soon as a strip is set or still being read.
    bool isCustomDraw() const;
    virtual QColor currentDrawColor() const;

    // Event hooks of the widget.
    bool mousePressEvent(QMouseEvent* event);
    bool mouseReleaseEvent(QMouseEvent* event);
    bool mouseMoveEvent(QMouseEvent* event);
    void enterEvent(QEvent* event);
    void leaveEvent(QEvent* event);
    void changeEvent(QEvent* event);
    void timerEvent(QTimerEvent* event);
    void paintEvent(QPaintEvent* event);
    virtual void focusInEvent(QFocusEvent* event);
    virtual void focusOutEvent(QFocusEvent* event);

protected:
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawButtonText(QPainter& painter);
    virtual void DrawFocus(QPainter& painter);
    virtual void DrawIcon(QPainter& painter);
    virtual void DrawFlicker(QPainter& painter);
    virtual void DrawDigitalTag(QPainter& painter);

private:
    // Expects a strip to be present; callers check it first.
    void drawPicture(QPainter& painter, int picture);
    void setState(int state, bool repaintWhenChanged);

    struct Private;
    std::unique_ptr<Private> d;
};
