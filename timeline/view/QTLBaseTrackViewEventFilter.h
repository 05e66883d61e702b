#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMediaBlockChunk;
class QMouseEvent;
class QRNTLUndoManager;
class QTimelinePrivate;
class QTrackView;
class QWidget;

// The base of the event filters on the track view's viewport. The view is the filter's
// parent and deletes it. A filter installs itself right after it is built; the one installed
// last is asked first.
class QTLBaseTrackViewEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit QTLBaseTrackViewEventFilter(QWidget* trackView);
    ~QTLBaseTrackViewEventFilter() override;

    // Installs the filter on the view's viewport, so that it sees events before the view.
    void InstallEventFilter();
    QTrackView* trackView();
    // The view's time/pixel converter; null without a view.
    QTimelinePrivate* TimelineInfo();

    // Virtual operations in slot order.
    virtual void reRefresh();
    virtual void setDragAcceptFormat(QString format);
    virtual QString dragAcceptFormat();
    virtual QRNTLUndoManager* undoManager();
    // The rectangle a track's row is painted in, less its separator line (the bottom line,
    // or the top one in reversed order).
    virtual QRect drawTrackRect(QModelIndex index);
    // The rectangle of a block inside a row's rectangle, on the viewport.
    virtual QRect drawMediaRect(QRect rowRect, QMediaBlockChunk* block);
    virtual void showBlockTip(bool show, QPoint& pos, QString text);

    // Sends the viewport's mouse and drag events to the handlers below; other objects' and
    // other kinds of events pass.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    virtual void deletedBlockChunk(QMediaBlockChunk* block, bool released);

protected:
    // Each answers whether the filter took the event; by default none is taken.
    virtual bool mousePress(QMouseEvent* event);
    virtual bool mouseMove(QMouseEvent* event);
    virtual bool mouseRelease(QMouseEvent* event);
    virtual bool mouseDoubleClick(QMouseEvent* event);
    virtual bool dragEnterEvent(QDragEnterEvent* event);
    virtual bool dragMoveEvent(QDragMoveEvent* event);
    virtual bool dragLeaveEvent(QDragLeaveEvent* event);
    virtual bool dropEvent(QDropEvent* event);

private:
    struct Private;
    Private* d;
};
