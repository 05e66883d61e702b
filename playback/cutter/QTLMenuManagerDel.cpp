/*
 * Builds one block menu and its three actions once, and refills the menu on each showMenu call.
 * Remove is always added, and Split is added only when exactly one block is selected; both get
 * their enabled state from the track manager's counts and the playhead test. Triggered actions
 * only re-emit as signals, which QXBBaseTimeLineWgt connects to its delete and split handlers.
 */
#include "playback/cutter/QTLMenuManagerDel.h"

#include "frame/style/QInitCtrlStyle.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNMenu.h"

#include <QAction>

QTLMenuManagerDel::QTLMenuManagerDel(QRNTimeLineWgt* timeline, QObject* parent)
    : QTLMenuManagerDelegate(parent)
    , mTimeLine(timeline)
{
    InitBlockMenu();
    if (mTimeLine)
        retranslateUi();
}

QTLMenuManagerDel::~QTLMenuManagerDel()
{
    // The actions have this object as parent; deleting them here takes them out before the QObject
    // destructor reaches its children.
    delete mActSplit;
    delete mActRemove;
    delete mActUseFormat;
}

void QTLMenuManagerDel::InitBlockMenu()
{
    // With no timeline the menu gets no parent widget, and showMenu then never returns it.
    mMenu = new QRNMenu(mTimeLine ? static_cast<QWidget*>(mTimeLine->trackViewView()) : nullptr);
    QInitCtrlStyle::InitRnMenu(mMenu);
    mActSplit = new QAction(tr("Split"), this);
    mActRemove = new QAction(tr("Remove"), this);
    mActUseFormat = new QAction(tr("Use Format"), this);
    connect(mActSplit, &QAction::triggered, this, &QTLMenuManagerDel::emitActSplitBKChunk);
    connect(mActRemove, &QAction::triggered, this, &QTLMenuManagerDel::emitActDeleteBKChunk);
    connect(mActUseFormat, &QAction::triggered, this, &QTLMenuManagerDel::emitActUseFileFormat);
}

void QTLMenuManagerDel::retranslateUi()
{
    mActSplit->setText(tr("Split"));
    mActRemove->setText(tr("Remove"));
}

QMenu* QTLMenuManagerDel::showMenu(const QPoint& pos, QTrackItemChunk*, QMediaBlockChunk* block, void*)
{
    // The position is stored even when no menu is returned below.
    mMenuPos = pos;
    if (!block || !mTimeLine)
        return nullptr;
    mMenu->clear();
    QTrackManager* tracks = mTimeLine->trackManager(false);
    // Without a track manager both counts are 0, so Remove stays disabled.
    const int total = tracks ? tracks->getBlockChunkCount() : 0;
    const int selected = tracks ? tracks->getBlockChunkSelectCount() : 0;
    const bool inPlayhead = mTimeLine->trackViewView()->checkIsSelectInPlayhead();
    mMenu->addAction(mActRemove);
    if (selected == 1)
        mMenu->addAction(mActSplit);
    // The enabled state is set even when Split was not added, so the action carries it into a
    // later menu.
    mActSplit->setEnabled(inPlayhead);
    // At least one block always stays.
    mActRemove->setEnabled(selected > 0 && selected < total);
    return mMenu;
}
