#pragma once

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

class QBaseTrackHeaderControl;
class QBaseTrackTypeDelegate;
class QDelegateControl;
class QRNMenu;
class QRNStyleButton;
class QTrackItemChunk;
class QTrackView;

// The column of row headers left of the track view: per row the background, the switch
// buttons, the track's icon, name and number. Turns presses into button clicks, renames in
// place, reorders rows by drag, resizes rows by their top edge in reversed order, and hands
// wheel and drag events on to the track view.
class QTrackHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    enum standardBtnType
    {
        BtnHide = 0,
        BtnShow = 1,
        BtnLock = 2,
        BtnUnlock = 3,
        BtnMute = 4,
        BtnUnmute = 5,
        BtnTrackType = 6
    };

    QTrackHeaderView(QTrackView* view, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QTrackHeaderView() override;

    // Virtual operations in slot order.
    virtual QString trackName(int row);
    virtual QString trackId(int row);
    virtual bool editorControlEvent(QEvent* event, const QRect& rect, int row);
    virtual void paintButtonControl(QPainter* painter, const QRect& rect, int row) const;
    virtual void drawImage(QPainter* painter, const QRect& rect, int row) const;
    virtual void drawText(QPainter* painter, const QRect& rect, int row) const;
    virtual void drawBackground(QPainter* painter, const QRect& rect, int row) const;
    virtual void drawIndexes(QPainter* painter, const QRect& rect, int row) const;
    virtual void drawSwapAcceptSign(QPainter* painter, const QRect& rect, int row) const;

    void setBtnLayout(bool column);
    bool getBtnLayout() const;
    void setButtonRight(int right);
    void setButtonGap(int gap);
    void setImageLeft(int left);
    void setTextMargin(int left, int right);
    void getTextMargin(int& left, int& right) const;
    void setIndexesDraw(int pixelSize, int left, int top, QColor color);
    void setBgColor(QColor even, QColor odd);
    void getBgColor(QColor& even, QColor& odd) const;
    void setMinAndMaxHeight(int minimum, int maximum);
    int minimumItemHeight() const;
    int maximumItemHeight() const;
    void setReverse(bool reverse);
    bool isReverse() const;
    void setAutoMoveSlider(bool enable);
    void setEditTrackNameEnable(bool enable);
    bool editTrackNameEnable() const;
    void setTrackNameShow(bool show);
    bool trackNameIsShow() const;
    void setIndexTagShow(bool show);
    bool getIndexTagShow() const;
    void setSectionsResizeEnable(bool enable);
    bool sectionsResizeEnable() const;
    void setControlShow(bool show);
    bool getControlShow() const;
    void setTrackChangeRowOperate(bool enable);
    bool sectionsChangeRowOperate() const;
    void setMousePoint(QPoint point);
    QPoint getMousePoint() const;
    void setMouseState(int state);
    int getMouseState() const;

    // Null for a value above 6.
    QRNStyleButton* styleButton(standardBtnType type);
    QDelegateControl* headerDelegateConterl();
    void setBtnLayouSort(QList<standardBtnType> order);
    void setTrackHeaderControl(QBaseTrackHeaderControl* control);
    void setTrackTypeDelegate(QBaseTrackTypeDelegate* delegate);
    QRNMenu* trackTypeMenu();

    // Header images named "0x<hex>" come from here; the host registers and removes them. An
    // unknown name gives no icon.
    void registerHeaderImage(const QString& name, const QImage& image);
    void removeHeaderImage(const QString& name);

    void editTrackName(int row);
    void refreshHeaderRow(int row);
    void updateLogical(int row);
    QRect logicalTextRect(int row) const;
    QRect visualRect(const QModelIndex& index) const override;
    // The laid-out rectangles of the buttons that take part in a row, in drawing order.
    QList<QPair<QRNStyleButton*, QRect> > buttonLayout(const QRect& rect, int row, bool painting) const;

public slots:
    void changeTrackName(QModelIndex index, QString name);
    void barRangeChange(int min, int max);
    void onBtnTrackType(QModelIndex index);
    void actTrackType();

signals:
    void emitChangeTrackName(QModelIndex index, QString name);
    void emitTrackMovoTo(int oldIndex, int newIndex);
    void emitTrackClicked(int index);
    void emitDoubleClickEditName(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTrackItemChunk* trackAt(int row) const;
    bool isOrdinary(QTrackItemChunk* track) const;
    QRect sectionRect(int row) const;
    void findValidSection(int& first, int& last);
    bool swapMousePressAccept(int y);
    bool swapMouseMoveAccept(int y);
    void swapMouseReleaseAccept();
    QImage trackIcon(QTrackItemChunk* track) const;

    struct Private;
    Private* d;
};
