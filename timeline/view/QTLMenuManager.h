#pragma once

#include <QList>
#include <QObject>

class QMediaBlockChunk;
class QMenu;
class QPoint;
class QRNTimeLineWgt;
class QTLMenuManagerDelegate;
class QTrackItemChunk;

// The timeline's context menus. A host strategy, once installed, decides the track and block
// menus; the manager pops up what it answers.
class QTLMenuManager : public QObject
{
    Q_OBJECT

public:
    // The timeline whose menus these are is the parent, when it is one.
    explicit QTLMenuManager(QObject* parent = nullptr);
    ~QTLMenuManager() override;

    // Not owned; it gets this manager as its back pointer.
    void setMenuDelegate(QTLMenuManagerDelegate* delegate);
    QTLMenuManagerDelegate* menuDelegate() const;
    // The manager's own menus, for the host to style.
    QList<QMenu*> trackMenus() const;
    QRNTimeLineWgt* timeline() const;

    // The menu for a click on the track view: the strategy's, else none.
    QMenu* showMenuState(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block);

    void showCustomMediaSignMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);

public slots:
    // Every marker of the timeline, in blocks and on the strip, removed as one undo step.
    void actClearAllSign();
    void copySelectBkChunk();
    void pasteBkChunk();
    void deleteSelectBkChunk();

private:
    QTLMenuManagerDelegate* m_delegate = nullptr;
};
