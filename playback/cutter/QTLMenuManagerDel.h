#pragma once

#include "timeline/view/QTLMenuManagerDelegate.h"

#include <QPoint>

class QAction;
class QRNMenu;
class QRNTimeLineWgt;

// The cutter's block menu: Remove, and Split when exactly one block is selected. A click
// beside the blocks shows no menu.
class QTLMenuManagerDel : public QTLMenuManagerDelegate
{
    Q_OBJECT

public:
    QTLMenuManagerDel(QRNTimeLineWgt* timeline, QObject* parent = nullptr);
    ~QTLMenuManagerDel() override;

    QMenu* showMenu(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block, void* data) override;
    void retranslateUi();

    QRNMenu* blockMenu() const { return mMenu; }
    QAction* splitAction() const { return mActSplit; }
    QAction* removeAction() const { return mActRemove; }
    QAction* useFormatAction() const { return mActUseFormat; }

signals:
    void emitActDeleteBKChunk();
    void emitActSplitBKChunk();
    // Never offered: the action exists, but no menu shows it.
    void emitActUseFileFormat();

private:
    void InitBlockMenu();

    QRNTimeLineWgt* mTimeLine;
    QPoint mMenuPos;
    QRNMenu* mMenu = nullptr;
    QAction* mActSplit = nullptr;
    QAction* mActRemove = nullptr;
    QAction* mActUseFormat = nullptr;
};
