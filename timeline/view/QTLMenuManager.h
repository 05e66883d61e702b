#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtGlobal>

class QMediaBlockChunk;
class QMenu;
class QPoint;
class QRNMenu;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTLMenuManagerDelegate;
class QTLSpeedRateEventFilter;
class QTimeSignInfo;
class QTrackItemChunk;
class QTransitionBridgeChunk;

// The timeline's context menus: track, block, speed, freeze-frame and in-block marker menus
// and the actions behind them. A host strategy, once installed, decides the track and block
// menus and may supply the others. Every action works on the point of the request that
// opened its menu, never on objects kept from then.
class QTLMenuManager : public QObject
{
    Q_OBJECT

public:
    enum TrackLevelsOperate
    {
        BringToFront = 0,
        BringForward = 1,
        SendBackward = 2,
        SendToBack = 3
    };

    // The menus live with the timeline's track view, the actions with this manager.
    explicit QTLMenuManager(QRNTimeLineWgt* timeline, QObject* parent = nullptr);
    ~QTLMenuManager() override;

    // Not owned; it gets this manager as its back pointer.
    void setMenuDelegate(QTLMenuManagerDelegate* delegate);
    QTLMenuManagerDelegate* menuDelegate() const;
    // The eight menus, for the host to style: track, "Insert Track", block, speed, "Slow",
    // "Fast", freeze frame, in-block marker.
    QList<QRNMenu*> trackMenus() const;
    QRNTimeLineWgt* timeline() const;
    QRNTLUndoManager* undoManager() const;

    // Pop-up requests: each keeps the point, finds what lies under it and pops the chosen
    // menu up without waiting for it.
    void showCustomContextMenu(const QPoint& pos);
    void showCustomHeaderMenu(const QPoint& pos);
    void showCustomTransBridgeMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);
    void showCustomMediaSignMenu(const QPoint& pos);

    // Enables the track menu's three switches for the row under the menu point and words
    // them after the track's state.
    void changeTrackMenuText();

public slots:
    virtual void retranslateUi();
    // The menu for a point of the track view, built and enabled for it; null for none. The
    // point becomes the menu point.
    virtual QMenu* showMenuState(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block);
    virtual QMenu* showHeaderMenuState(const QPoint& pos, QTrackItemChunk* track);
    virtual QMenu* showTransitionMenuState(const QPoint& pos, QTransitionBridgeChunk* bridge);
    virtual QMenu* showSpeedMenuState(const QPoint& pos, QMediaBlockChunk* block, qint64 sectionStart,
                                      qint64 sourceDuration, qint64 playDuration);
    virtual QMenu* showMediaSignMenuState(const QPoint& pos, QMediaBlockChunk* block, QTimeSignInfo* sign);

    void actTrackPasteBkChunk();
    void actAddTrack();
    void actInsetTrackTop();
    void actInsetTrackBottom();
    void actDelectEmptyTrack();
    void actDelectThisTrack();
    void actTrackRename();
    void actTrackSelectAll();
    void actChangeTrackDisable();
    void actChangeTrackLocked();
    void actChangeTrackMuted();
    void actChangeTrackLevels();
    // Moves the track within the ordinary tracks, never past the placeholders.
    void changeTrackLevels(QTrackItemChunk* track, QTLMenuManager::TrackLevelsOperate kind);
    void actSeekNextMedia();
    void actSeekPreMedia();
    void copySelectBkChunk();
    void pasteBkChunk();
    void shearBkChunk();
    void deleteSelectBkChunk();
    void deleteSelectTransChunk();
    void changeSpeedCustom();
    void changeMediaSpeed();
    void changeSpeedNarmal();
    void changeFrameDuration();
    void deleteFrameFreezeFrame();
    void actEditMediaSign();
    void actDeleteMediaSign();
    // Every marker of the timeline, in blocks and on the strip, removed as one undo step.
    void actClearAllSign();

signals:
    // The host asks the user for a speed of the section (start in the block's play time).
    void emitSpeedCustom(QMediaBlockChunk* block, qlonglong sectionStart, qlonglong sourceDuration,
                         qlonglong playDuration);
    // The host asks the user for a new duration of the freeze frame.
    void emitFrameDuration(QMediaBlockChunk* block, qlonglong sectionStart, qlonglong playDuration);

private:
    void initTrackMenu();
    void initEditMenu();
    void initSpeedMenu();
    void initMediaSignMenu();
    void addSpeedActions(QRNMenu* menu, const QStringList& ratios);
    void insertTrackAt(bool above);
    void toggleRowState(bool (QRNTimeLineWgt::*get)(int, bool&), void (QRNTimeLineWgt::*set)(int, bool));
    // The speed section under the menu point.
    struct Section
    {
        QMediaBlockChunk* block = nullptr;
        qint64 start = 0;
        qint64 source = 0;
        qint64 play = 0;
    };
    // The speed filter when it finds a section there, else null.
    QTLSpeedRateEventFilter* sectionAtMenuPoint(Section& section);

    struct Private;
    Private* d;
};
