#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QEvent;
class QMouseEvent;
class QTLCutBtnDrawWgt;

// The split button's filter on the track view's viewport. Installed last, it is asked first:
// it hit-tests the button that the overlay draws on the play line, splits on a click, drags
// the playhead when the button is dragged, and keeps every event on the button from the
// other filters and the view.
class QTLCutEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLCutEventFilter(QWidget* trackView);
    ~QTLCutEventFilter() override;

    void setButtonImage(QString path);
    void setToolTip(QString text);
    // Shows or hides the button; a hidden button ignores all input.
    void setCutOperateEnable(bool enable);
    bool cutEnable();
    QTLCutBtnDrawWgt* cutBtnWgt();
    void setBtnLRMargins(int left, int right);
    // The hit rectangle, centred on the play line; the null rectangle without a button.
    QRect btnRectRelativeCentre();
    void moveBtnTo(QPoint& point);
    int btnTopOffset();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void isCanSplit(bool canSplit);
    void mediaBlockSelectChange();

signals:
    void emitCutOperate();
    void emitCutOperateAfter();

private:
    bool pressEvent(QMouseEvent* event);
    bool moveEvent(QMouseEvent* event);
    bool releaseEvent(QMouseEvent* event);
    bool doubleClickEvent(QMouseEvent* event);
    void takeGrabOffset(const QPoint& pos);

    int m_leftMargin = 0;
    int m_rightMargin = 0;
    bool m_pressed = false;
    int m_grabX = 0;
    int m_grabY = 0;
    QPoint m_pressPos;
    bool m_dragged = false;
    int m_pressInProgress = 0;
    bool m_toolTipShown = false;
};
