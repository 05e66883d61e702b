/*
 * Declares a see-through editing window that ties a subject, held through a guarded pointer, to a
 * canvas widget and a manager that callers reach through the two getters. Its slots take the
 * subject's item selections and geometry or rotation changes, mouse presses that ask for item
 * data, setting changes, the start and end of an operation, and deletion of the selected data. Its
 * signals pass undo and redo on. Static helpers convert between editor items and transform data or
 * settings, so they need no window.
 */
#pragma once

#include "workbench/editor/GestureItem.h"
#include "workbench/transform/QRNGOGestureData.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QBaseGestureSubject;
class QRNGOGestureManager;
class QRNGOGestureWidget;

// A frameless, see-through window over the video area of a preview, on which the user
// moves, resizes and turns the overlay items of a subject. Its canvas keeps the video's
// aspect ratio inside the window.
class QGestureEditWindow : public QWidget {
    Q_OBJECT

public:
    explicit QGestureEditWindow(QWidget *parent = nullptr);
    ~QGestureEditWindow() override;

    void setGestureSubject(QBaseGestureSubject *subject);
    void setVideoElementSize(int width, int height);
    QRNGOGestureManager *getGestureManager() const { return gestureManager; }
    QRNGOGestureWidget *getGestureWidget() const { return gestureWidget; }

    static QRNGOGestureData gestureDataFromItem(const GestureItem &item);
    static GestureItem itemFromGestureSetting(const QRNGOGestureSetting &setting);

signals:
    void emitUndo();
    void emitRedo();

public slots:
    void resolutionChange();
    void itemSelectChanged(QList<GestureItem> items);
    void uptateItemGeometry(GestureItem item);
    void uptateItemRotate(GestureItem item);
    void prohibitOperation(bool prohibit);
    void mousePressGetGestureDatas();
    void mousePressGetAllGestureDatas();
    void gestureGestureDataChange(QRNGOGestureSetting setting);
    void updateGestureData(QRNGOGestureSetting setting);
    void gestureOperateStart();
    void gestureOperateEnd();
    void deleteSeleteGestureData();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QList<QRNGOGestureData> gestureDatasFromItems(const QList<GestureItem> &items);
    void takeSubjectResolution();

    // A QPointer turns null by itself when the subject is destroyed, so it must be checked before
    // each use instead of being assumed alive.
    QPointer<QBaseGestureSubject> gestureSubject;
    QRNGOGestureWidget *gestureWidget = nullptr;
    QRNGOGestureManager *gestureManager = nullptr;
};
