#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;
class QBaseDetailsModel;
class QModelIndex;
class QPoint;
class QAbstractProxyModel;

// The hover row and the delayed tool tip of an item view: keeps the hover row of the view's
// models and style delegate in step with the mouse, repaints the rows it leaves and enters,
// and says when the mouse has rested on an item long enough for its tip.
class QViewHoverTracker : public QObject
{
    Q_OBJECT
public:
    using ToolTipCallBack = std::function<QString(const QModelIndex&)>;

    explicit QViewHoverTracker(QAbstractItemView* view);
    ~QViewHoverTracker() override;

    void setSourceModel(QBaseDetailsModel* model);
    // A proxy between the view and the source; its hover row is kept when it carries draw attributes.
    void setSortModel(QAbstractProxyModel* model);
    QBaseDetailsModel* sourceModel() const;
    QAbstractProxyModel* sortModel() const;
    // Tells the style delegate the hover row; empty when the view has none.
    void setDelegateHover(std::function<void(int)> setHoverRow);
    // Decides whether a move to (row, column) starts a new rest; by default any other item does.
    void setRestartTest(std::function<bool(int, int)> test);

    void setToolTipEnabled(bool on);
    bool toolTipEnabled() const;
    void setTimerRunning(bool running);
    void setToolTipShowTime(int ms);
    void setToolTipCallBack(ToolTipCallBack callBack);

    int hoverRow() const;
    int hoverColumn() const;
    void dragFinish();

    void mouseMoved(const QPoint& pos);
    void updateRow(int row);
    void leave();
    // The tip for the item at (row, column): `defaultText` of its index, or the callback's text.
    void showToolTip(int row, int column, const ToolTipCallBack& defaultText);
    // One tick of the tool-tip timer: emits toolTipDue once the mouse has rested long enough.
    void toolTipTick();

signals:
    // The mouse has rested on the item long enough; emitted once per rest.
    void toolTipDue(int row, int column);

private:
    void repaintRow(int row);

    struct Private;
    Private* d;
};
