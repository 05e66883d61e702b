#pragma once

#include <QWidget>

#include <vector>

class QAction;
class QAuxiliaryLineDelegate;
class QRNMenu;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTLPlayControl;
class QTimeSignInfo;
class QTimelinePrivate;
class QUndoCommand;

// The marker strip along the bottom of the playhead control. It owns the timeline's markers,
// draws each as a pin at its time, lets the user drag, edit and delete them, and records every
// change for undo.
class QTimeSignView : public QWidget
{
    Q_OBJECT

public:
    explicit QTimeSignView(QWidget* parent = nullptr);
    ~QTimeSignView() override;

    virtual void retranslateUi();

    void setPlayControl(QTLPlayControl* playControl);
    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTimeLineWgt(QRNTimeLineWgt* timeLineWgt);
    // Whether the overlay draws a line for each marker.
    void setShowSingLine(bool show);
    bool isShowSingLine();
    // A file that does not load leaves the pin image as it is.
    void setSignBtnImage(QString path);
    QRNMenu* mainMenu();

    // A new marker at the time, last in the list; null for a negative time.
    QTimeSignInfo* addSign(qint64 time);
    // A new marker with every field of the record. It keeps the record's id unless another
    // marker of the strip has it.
    QTimeSignInfo* addSign(QTimeSignInfo& record);
    // -1 without playhead; 0 and the first marker at the play time; else 1 and a new marker there.
    int addSignOnPlayTime(QTimeSignInfo** sign);
    // The first marker in list order at exactly that time.
    bool removeSign(qint64 time);
    // False for a record that is not one of the strip's markers.
    bool removeSign(QTimeSignInfo* sign);
    // Takes the marker out of the list, undeleted, without recording.
    bool deleteSign(QTimeSignInfo* sign);
    // Gives the marker every field of the record but its id.
    void changeSingInfo(QTimeSignInfo* sign, QTimeSignInfo& record);
    int indexOf(qint64 time);
    // The marker with the id; null when none has it.
    QTimeSignInfo* findSign(quint64 id);
    // The marker at the index in list order; null outside the list.
    QTimeSignInfo* at(int index);
    int count();
    void clear();
    void reRefresh();
    // Appends every marker's time in list order while the strip is visible: snap candidates.
    void getAllNearSignPos(std::vector<qint64>& times);
    // The snap line of a marker whose last drag step snapped.
    void updateNearLine(QAuxiliaryLineDelegate* overlay);
    // The marker drawn at the strip x; the last drawn wins.
    QTimeSignInfo* findSignForPosx(int x);
    void clearOperateSign();
    void initSignPressOperate(QPoint& pos);
    void saveNearPressPos();

public slots:
    void actEditMarker();
    void actDelete();
    void actDeleteAll();

signals:
    // The user asked to edit the marker; the host applies the result with changeSingInfo.
    void emitEditSign(QTimeSignInfo* sign);
    void emitUpdateSign();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QTimelinePrivate* TimelineInfo();
    int scrollValue();
    // Pushes the command while an event is open, deletes it otherwise.
    void record(QUndoCommand* command);
    void showSignTip();
    void releaseSign();

    struct Private;
    Private* d;
};
