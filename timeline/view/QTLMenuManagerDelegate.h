#pragma once

#include <QObject>

class QMediaBlockChunk;
class QMenu;
class QPoint;
class QTLMenuManager;
class QTimeSignInfo;
class QTrackItemChunk;
class QTransitionBridgeChunk;

// The host's say over the timeline's context menus. Each operation answers the menu to pop
// up for what was clicked; the base answers none to every request.
class QTLMenuManagerDelegate : public QObject
{
    Q_OBJECT

public:
    explicit QTLMenuManagerDelegate(QObject* parent = nullptr);
    ~QTLMenuManagerDelegate() override;

    void setTLMenuManager(QTLMenuManager* manager);
    QTLMenuManager* tlMenuManager() const;

    // Replaces the track and block menus; null shows nothing.
    virtual QMenu* showMenu(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block, void* data);
    virtual QMenu* showHeaderMenu(const QPoint& pos, QTrackItemChunk* track, void* data);
    virtual QMenu* showTransitionMenu(const QPoint& pos, QTransitionBridgeChunk* bridge, void* data);
    virtual QMenu* showSpeedMenuState(const QPoint& pos, QMediaBlockChunk* block, qint64 sectionStart,
                                      qint64 sourceDuration, qint64 playDuration, void* data);
    virtual QMenu* showMediaSignMenuState(const QPoint& pos, QMediaBlockChunk* block, QTimeSignInfo* sign,
                                          void* data);

private:
    QTLMenuManager* m_manager = nullptr;
};
