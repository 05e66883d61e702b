/*
 * Hosts a frameless, see-through editing window: a gesture widget sized to the video's aspect
 * ratio takes input and hands it to a gesture manager, which edits the items. The window converts
 * between the subject's GestureItem records and the manager's gesture data, fetching items from
 * the subject when the manager asks and passing each change, selection, deletion and operation end
 * back to it. Subject signals flow the other way, refreshing the manager's items and geometry,
 * blocking edits during playback and refitting the canvas when the resolution changes. Until a
 * subject is set, the handlers that need one return without acting.
 */
#include "workbench/editor/QGestureEditWindow.h"

#include "workbench/editor/QBaseGestureSubject.h"
#include "workbench/editor/QRNGOGestureWidget.h"
#include "workbench/transform/QRNGOGestureManager.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

QGestureEditWindow::QGestureEditWindow(QWidget *parent) : QWidget(parent)
{
    // Registering both types lets them travel through queued connections and QVariant.
    qRegisterMetaType<GestureItem>();
    qRegisterMetaType<QList<GestureItem>>();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    gestureWidget = new QRNGOGestureWidget(this);
    gestureManager = new QRNGOGestureManager(this);
    gestureManager->setMagnetEable(true);

    // The manager relies on its requests being answered before their signals return.
    QRNGOGestureWidget *canvas = gestureWidget;
    QRNGOGestureManager *manager = gestureManager;
    const Qt::ConnectionType direct = Qt::DirectConnection;
    connect(canvas, &QRNGOGestureWidget::emitGestureMouseMovePoint, manager, &QRNGOGestureManager::GestureMouseMovePoint, direct);
    connect(canvas, &QRNGOGestureWidget::emitGestureMousePressPoint, manager, &QRNGOGestureManager::GestureMousePressPoint, direct);
    connect(canvas, &QRNGOGestureWidget::emitGestureMouseRelease, manager, &QRNGOGestureManager::GestureMouseRelease, direct);
    connect(canvas, &QRNGOGestureWidget::emitGesturePaintEvent, manager, &QRNGOGestureManager::GesturePaintEvent, direct);
    connect(canvas, &QRNGOGestureWidget::emitKeyPressEvent, manager, &QRNGOGestureManager::GestureKeyPressEvent, direct);
    connect(canvas, &QRNGOGestureWidget::emitKeyReleaseEvent, manager, &QRNGOGestureManager::GestureKeyReleaseEvent, direct);
    connect(canvas, &QRNGOGestureWidget::emitFocusOutEvent, manager, &QRNGOGestureManager::GestureFocusOutEvent, direct);
    connect(canvas, &QRNGOGestureWidget::emitGestureLeaveEvent, manager, &QRNGOGestureManager::GestureEnterEvent, direct);
    connect(canvas, &QRNGOGestureWidget::emitDeleteSeletedGestureData, this, &QGestureEditWindow::deleteSeleteGestureData, direct);
    // Manager repaint requests schedule a repaint of the gesture widget, whose paint event in turn
    // feeds GesturePaintEvent.
    connect(manager, &QRNGOGestureManager::emitUpdatePaint, canvas, QOverload<>::of(&QWidget::update), direct);
    connect(manager, &QRNGOGestureManager::emitMousePressGetGestureDatas, this, &QGestureEditWindow::mousePressGetGestureDatas, direct);
    connect(manager, &QRNGOGestureManager::emitCurrentGestureDataChange, this, &QGestureEditWindow::gestureGestureDataChange, direct);
    connect(manager, &QRNGOGestureManager::emitUpdateGestureData, this, &QGestureEditWindow::updateGestureData, direct);
    connect(manager, &QRNGOGestureManager::emitPressSaveAllGestureDatas, this, &QGestureEditWindow::mousePressGetAllGestureDatas, direct);
    connect(manager, &QRNGOGestureManager::emitGestureOperateStart, this, &QGestureEditWindow::gestureOperateStart, direct);
    connect(manager, &QRNGOGestureManager::emitGestureOperateEnd, this, &QGestureEditWindow::gestureOperateEnd, direct);
}

QGestureEditWindow::~QGestureEditWindow()
{
    // Deleting the children here removes them from this window's child list, so QObject's own
    // cleanup does not delete them a second time.
    delete gestureWidget;
    delete gestureManager;
}

void QGestureEditWindow::setGestureSubject(QBaseGestureSubject *subject)
{
    // A replaced subject no longer drives this window, nor hears its drags.
    if (gestureSubject && gestureSubject != subject) {
        // All connections from the old subject to this window and from the widget to the old
        // subject go; setting the same subject again keeps them.
        disconnect(gestureSubject, nullptr, this, nullptr);
        disconnect(gestureWidget, nullptr, gestureSubject, nullptr);
    }
    gestureSubject = subject;
    if (!subject)
        return;
    // UniqueConnection keeps a repeated call with the same subject from duplicating connections.
    connect(subject, &QBaseGestureSubject::emitItemSelectChanged, this, &QGestureEditWindow::itemSelectChanged, Qt::UniqueConnection);
    connect(subject, &QBaseGestureSubject::emitUptateItemGeometry, this, &QGestureEditWindow::uptateItemGeometry, Qt::UniqueConnection);
    connect(subject, &QBaseGestureSubject::emitPlayState, this, &QGestureEditWindow::prohibitOperation, Qt::UniqueConnection);
    connect(subject, &QBaseGestureSubject::emitResolutionChange, this, &QGestureEditWindow::resolutionChange, Qt::UniqueConnection);
    connect(subject, &QBaseGestureSubject::emitUptateItemRotate, this, &QGestureEditWindow::uptateItemRotate, Qt::UniqueConnection);
    // Needs gestureSubject assigned above, since it queries it.
    takeSubjectResolution();
    // The widget's drag signals are relayed as the subject's own signals, so whoever listens to
    // the subject sees drags over the editor.
    connect(gestureWidget, &QRNGOGestureWidget::emitDragEnterEvent, subject, &QBaseGestureSubject::emitGestureDragEnterEvent, Qt::UniqueConnection);
    connect(gestureWidget, &QRNGOGestureWidget::emitDragLeaveEvent, subject, &QBaseGestureSubject::emitGestureDragLeaveEvent, Qt::UniqueConnection);
    connect(gestureWidget, &QRNGOGestureWidget::emitDragMoveEvent, subject, &QBaseGestureSubject::emitGestureDragMoveEvent, Qt::UniqueConnection);
    connect(gestureWidget, &QRNGOGestureWidget::emitDropEvent, subject, &QBaseGestureSubject::emitGestureDropEvent, Qt::UniqueConnection);
}

void QGestureEditWindow::takeSubjectResolution()
{
    const int width = gestureSubject->getVideoWidth();
    const int height = gestureSubject->getVideoHeight();
    setVideoElementSize(width, height);
    // One nudge is one pixel of the video: without a video size the last one stays.
    if (width >= 1 && height >= 1)
        gestureManager->setResolution(QSize(width, height));
}

void QGestureEditWindow::setVideoElementSize(int width, int height)
{
    // A missing widget or a non-positive video size leaves the canvas where it is.
    if (!gestureWidget || width < 1 || height < 1)
        return;
    const int W = this->width();
    const int H = this->height();
    // A 1920x1080 video (1.78) in an 800x600 window (1.33) is wider, so the canvas is 800 by
    // trunc(1080*800/1920)=450, placed at (0,75).
    const float video = float(width) / float(height);
    const float window = float(W) / float(H);
    QSize canvas;
    if (video > window)
        canvas = QSize(W, int(std::trunc(double(qint64(height) * W) / width)));
    else
        canvas = QSize(int(std::trunc(double(qint64(width) * H) / height)), H);
    gestureWidget->setGeometry((W - canvas.width()) / 2, (H - canvas.height()) / 2, canvas.width(), canvas.height());
}

QRNGOGestureData QGestureEditWindow::gestureDataFromItem(const GestureItem &item)
{
    QRNGOGestureSetting s;
    s.x = item.x;
    s.y = item.y;
    s.width = item.width;
    s.height = item.height;
    s.scaleX = item.scaleX;
    s.scaleY = item.scaleY;
    // The itemData pointer passes through unchanged in both directions, tying each edited setting
    // back to the subject's record.
    s.itemData = item.itemData;
    s.angle = item.angle;
    s.bFlipHorizontal = item.bFlipHorizontal;
    s.bScaleFollowSize = item.bScaleFollowSize;
    s.bFlipBoth = item.bFlipBoth;
    s.bRotatable = item.bRotatable;
    s.bCornerOnly = item.bCornerOnly;
    s.bExtraFlag = item.bExtraFlag;
    s.extraValue = item.extraValue;
    s.itemType = item.itemType;
    s.bSelected = item.bSelected;
    // An item whose size follows its scale cannot be dragged once it has no extent.
    s.bDisable = item.bScaleFollowSize && (std::fabs(item.height) < 1e-5 || std::fabs(item.width) < 1e-5);
    QRNGOGestureData data;
    data.setGestureSetting(s);
    return data;
}

GestureItem QGestureEditWindow::itemFromGestureSetting(const QRNGOGestureSetting &setting)
{
    GestureItem item;
    item.x = setting.x;
    item.y = setting.y;
    item.width = setting.width;
    item.height = setting.height;
    item.scaleX = setting.scaleX;
    item.scaleY = setting.scaleY;
    item.itemData = setting.itemData;
    // bReserved and reservedValue are reset rather than taken from the setting.
    item.bReserved = false;
    // A negative angle gains 360 once, so -90 becomes 270; others wrap, so 450 becomes 90.
    item.angle = setting.angle < 0 ? setting.angle + 360 : setting.angle % 360;
    item.bFlipHorizontal = setting.bFlipHorizontal;
    item.reservedValue = 0;
    item.bScaleFollowSize = setting.bScaleFollowSize;
    item.bFlipBoth = setting.bFlipBoth;
    item.bRotatable = setting.bRotatable;
    item.bCornerOnly = setting.bCornerOnly;
    item.bExtraFlag = setting.bExtraFlag;
    item.extraValue = setting.extraValue;
    item.itemType = setting.itemType;
    item.bSelected = setting.bSelected;
    return item;
}

QList<QRNGOGestureData> QGestureEditWindow::gestureDatasFromItems(const QList<GestureItem> &items)
{
    QList<QRNGOGestureData> datas;
    datas.reserve(items.size());
    for (const GestureItem &item : items)
        datas << gestureDataFromItem(item);
    return datas;
}

void QGestureEditWindow::resolutionChange()
{
    if (gestureSubject)
        takeSubjectResolution();
}

void QGestureEditWindow::itemSelectChanged(QList<GestureItem> items)
{
    const QList<QRNGOGestureData> datas = gestureDatasFromItems(items);
    // The same converted list replaces both the manager's gesture datas and its paint datas.
    gestureManager->setGestureDatas(datas);
    gestureManager->setPaintDatas(datas);
}

void QGestureEditWindow::uptateItemGeometry(GestureItem item)
{
    // An item without itemData is no item and is ignored.
    if (item.itemData)
        gestureManager->setGestureSettingToPaints(gestureDataFromItem(item).gestureSetting());
}

void QGestureEditWindow::uptateItemRotate(GestureItem item)
{
    // A rotation is applied the same way as a geometry change, by resending the whole setting.
    uptateItemGeometry(item);
}

void QGestureEditWindow::prohibitOperation(bool prohibit)
{
    // Forwards the subject's play state, so playing blocks editing.
    gestureManager->setBProhibitOperation(prohibit);
}

void QGestureEditWindow::mousePressGetGestureDatas()
{
    if (!gestureSubject)
        return;
    QList<GestureItem> items;
    // Reached directly from the manager while it handles a press, so the items are in place before
    // the press goes on.
    gestureSubject->getPlayTimeItem(items);
    gestureManager->setGestureDatas(gestureDatasFromItems(items));
}

void QGestureEditWindow::mousePressGetAllGestureDatas()
{
    if (!gestureSubject)
        return;
    QList<GestureItem> items;
    gestureSubject->getAllItem(items);
    // Like the handler above, but with every item rather than those visible at the play time.
    gestureManager->setAllGestureDatas(gestureDatasFromItems(items));
}

void QGestureEditWindow::gestureGestureDataChange(QRNGOGestureSetting setting)
{
    if (gestureSubject)
        gestureSubject->setSelectItem(setting.itemData ? itemFromGestureSetting(setting) : GestureItem());
}

void QGestureEditWindow::updateGestureData(QRNGOGestureSetting setting)
{
    // Changes to settings without itemData are dropped.
    if (gestureSubject && setting.itemData)
        gestureSubject->updateItem(itemFromGestureSetting(setting));
}

void QGestureEditWindow::gestureOperateStart()
{
}

void QGestureEditWindow::gestureOperateEnd()
{
    // Tells the subject that an operation, which may have sent several updateItem calls, has
    // ended.
    if (gestureSubject)
        gestureSubject->endUpdataItem();
}

void QGestureEditWindow::deleteSeleteGestureData()
{
    // Delete requests from the gesture widget go straight to the subject, which removes what is
    // selected.
    if (gestureSubject)
        gestureSubject->deleteSelected();
}

void QGestureEditWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the dialog the preview sits in; here it does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Only Ctrl on its own counts: Ctrl+Shift+Z emits neither signal.
    if (event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_Z)
            emit emitUndo();
        else if (event->key() == Qt::Key_Y)
            emit emitRedo();
    }
    // Other keys, and the undo keys too, still reach the base handler.
    QWidget::keyPressEvent(event);
}

void QGestureEditWindow::paintEvent(QPaintEvent *)
{
    // A nearly invisible fill: a fully transparent window would let the mouse through.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 1));
}

void QGestureEditWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Refits the canvas to the new window size at the current video aspect ratio; the manager's
    // resolution is left as it is.
    if (gestureSubject)
        setVideoElementSize(gestureSubject->getVideoWidth(), gestureSubject->getVideoHeight());
}
