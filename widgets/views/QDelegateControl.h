/*
 * Declares the per-column widget group that delegates consult to lay out and draw buttons and
 * progress bars inside list cells. Construction fixes the column. Widgets enter through typed
 * wrappers around one private addWidget, and the getters read the owned DrawWidgetList.
 */
#pragma once

#include <QList>

class QRNStyleButton;
class QRNStyleProgress;
class QWidget;

// The cell buttons (and progress bars) of one column, laid out together in every cell.
class QDelegateControl
{
public:
    // Settings block owned through d. m_nAllWidgetWidth caches the sum of the listed widgets'
    // widths as of the last add or refresh.
    struct DrawWidgetList
    {
        QList<QWidget*> m_listWidget;
        int m_nColumn = 0;
        int m_nDrawAlignment = 0x84;
        int m_nDrawSpacing = 0;
        int m_nDrawWidth = 0;
        int m_nDrawHeight = 0;
        int m_nAllWidgetWidth = 0;
        // Defaults to true. The delegate then draws a new group only on the hovered row unless
        // this is turned off.
        bool m_bHoverShow = true;
        bool m_bCustomDraw = false;
    };

    explicit QDelegateControl(int column);
    // Copying is deleted because d is a raw owned pointer freed in the destructor, so two copies
    // would both delete it.
    QDelegateControl(const QDelegateControl&) = delete;
    QDelegateControl& operator=(const QDelegateControl&) = delete;
    ~QDelegateControl();

    bool addButton(QRNStyleButton* button);
    bool addProgress(QRNStyleProgress* progress);
    void refreshAllWidgetWidth();
    int count() const;
    QWidget* widgetFromIndex(int index) const;
    int column() const;
    DrawWidgetList* getDrawWidgetList() const;
    void setDrawAlignment(int alignment);
    int drawAlignment() const;
    void setDrawSpacing(int spacing);
    int drawSpacing() const;
    void setDrawWidth(int width);
    int drawWidth() const;
    void setDrawHeight(int height);
    int drawHeight() const;
    int allWidgetWidth() const;
    void setHoverShow(bool hoverOnly);
    bool hoverShow() const;
    void setCustomDraw(bool custom);
    bool customDraw() const;

private:
    bool addWidget(QWidget* widget);

    DrawWidgetList* d;
};
