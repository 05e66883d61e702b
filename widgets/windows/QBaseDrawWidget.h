/*
 * Declares a mix-in that a QWidget subclass inherits beside its Qt base to get a drawn frameless
 * window, with the window it acts on and its kind passed to the constructor. Its event handlers
 * are plain non-virtual members, so each combining class overrides Qt's virtual handlers and
 * forwards to them, as QRNDialog and QRNMainWindow do. All settings live behind the Private
 * pointer and are made through setters after construction, as QRNMessageBox does with its
 * background, grid, title and move strip.
 */
#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>

#include <memory>

class QDialog;
class QEvent;
class QFocusEvent;
class QImage;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QShowEvent;
class QWidget;

// Mix-in that draws a frameless window: background colour or nine-part image, logo and title;
// moves the window by a top strip, resizes it by edge and corner grips, maximises and restores.
// The transparent margins are the shadow border that the background image carries.
class QBaseDrawWidget
{
public:
    // QRNMainWindow passes MainWindowType and QRNDialog passes DialogType to the constructor.
    enum dlgType { MainWindowType = 0, DialogType = 1, WidgetType = 2 };
    enum enumStretchPolicy { StretchNone = 0, StretchLeftRight = 1, StretchTopBottomCorners = 2, StretchAll = 3 };
    // Zero means no grip; one to eight name the edge and corner grips clockwise, starting at the
    // left edge.
    enum CursorAndState {
        CurNone = 0,
        CurLeft = 1,
        CurTopLeft = 2,
        CurTop = 3,
        CurTopRight = 4,
        CurRight = 5,
        CurBottomRight = 6,
        CurBottom = 7,
        CurBottomLeft = 8,
    };
    // Both sides default to zero, so a default-built value means an empty corner.
    struct rectSize
    {
        int width = 0;
        int height = 0;
    };

    QBaseDrawWidget(QWidget* drawWidget, dlgType type);
    // Declared here and defined out of line because destroying the unique_ptr needs Private to be
    // a complete type.
    ~QBaseDrawWidget();

    // Virtual so a combining class can place its own controls; QRNMessageBox overrides it for its
    // check box, close glyph and buttons.
    virtual void resetControlLocation();
    virtual void OnBtnMax();
    virtual void setCursorType(CursorAndState state);
    virtual void setCursorAndState(QMouseEvent* event);
    virtual void setFrameGeomtry(QMouseEvent* event);
    virtual void DrawLogo(QPainter& painter);
    virtual void DrawWgtText(QPainter& painter);

    void setStretchPolicy(enumStretchPolicy policy);
    enumStretchPolicy stretchPolicy() const;
    void setMoveTopHeight(int height);
    int moveTopHeight() const;
    void setStretchWidth(int width);
    int stretchWidth() const;
    void setStretchOffset(int offset);
    void setTransparentW(int margin);
    void setTransparentW(int left, int top, int right, int bottom);
    QMargins getTransparentMg() const;
    void setBackgroundImage(const QString& path, bool fixedMinimum);
    void setBackgroundImage(const QImage& image, bool fixedMinimum);
    void changeBackgroundImage(const QImage& image);
    bool hasBackgroundImage() const;
    // Sizes of the four fixed corners of the nine-part background; QRNMessageBox gives 58 by 58
    // for each.
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft, rectSize bottomRight);
    rectSize gridTopLeft() const;
    void setGridViewPanDraw(bool on);
    void setBackgrounColor(const QColor& color);
    QColor getBackgrounColor() const;
    void setLogoImage(const QString& path);
    void setLogoImage(const QImage& image);
    void setLogoRect(const QRect& rect);
    QRect logoRect() const;
    void setTitleRect(const QRect& rect);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setDlgTitle(const QString& title);
    QString getDlgTitle() const;
    void setMoveChangeCorrect(int height);
    void setExecTopToWgt(bool on);
    bool getExecTopToWgt() const;
    void setShowStretchArea(bool on);
    void setWinSystemResizeMode(bool on);
    bool winSystemResizeMode() const;
    void setVideoPlayerFrameMode(bool on);
    bool getIsVidePlayerFrameMode() const;
    void setDrawWidget(QWidget* widget);
    QWidget* DrawWiget() const;
    bool isMaxSize() const;
    CursorAndState cursorAndState() const;
    QRect getValidRect() const;
    void CenterDlg(QDialog& dialog);
    void setUiResetLocationCb(void (*callback)(QWidget*));
    void setWindowsPos(int x, int y, int width, int height);
    void setBottomLineColor(const QColor& color);
    bool isSupportSystemReize() const;

    // Event handlers, called by the combining classes.
    void paintEvent(QPaintEvent* event);
    void mousePressEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseDoubleClickEvent(QMouseEvent* event);
    void focusOutEvent(QFocusEvent* event);
    // The combining classes skip Qt's own handler when this returns true, and the same holds for
    // nativeEvent.
    bool event(QEvent* event);
    void showEvent(QShowEvent* event);
    void resizeEvent(QResizeEvent* event);
    bool nativeEvent(const QByteArray& eventType, void* message, long* result);

private:
    void fitToBackground(const QSize& pixels, bool fixedMinimum);
    void drawGrid(QPainter& painter, const QRect& area);
    void drawPart(QPainter& painter, const QRect& target, const QRect& source, bool stretchable);
    QRect gripRect(CursorAndState grip, int width, int height) const;

    // Holds every setting and all drag state, so the header needs no private fields.
    struct Private;
    std::unique_ptr<Private> d;
};
