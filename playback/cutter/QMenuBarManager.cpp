/*
 * Builds the cutter's keyboard commands. Each key becomes a QShortcut owned by this widget, and
 * its activation is forwarded as the matching signal. The steps run in a fixed order: InitEditMenu
 * and InitViewMenu create the shortcuts, and InitCtrl connects them, so it must run last. The
 * enable slots switch single commands on and off.
 */
#include "playback/cutter/QMenuBarManager.h"

#include <QShortcut>

QMenuBarManager::QMenuBarManager(QWidget* parent)
    : QWidget(parent)
{
    InitEditMenu();
    InitViewMenu();
    InitCtrl();
}

QMenuBarManager::~QMenuBarManager() = default;

void QMenuBarManager::Init()
{
    // The old shortcuts go first; otherwise two shortcuts would hold each key.
    for (QShortcut* key : {mUndo, mRedo, mDelete, mSplit, mPlayOrPause, mZoomIn, mZoomOut, mZoomFit, mToLeft, mToRight})
        delete key;
    InitEditMenu();
    InitViewMenu();
    InitCtrl();
}

QShortcut* QMenuBarManager::shortcut(const char* keys)
{
    // Key texts are in the native form: "Ctrl" is the Control key here.
    return new QShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::NativeText), this, nullptr, nullptr,
                         Qt::WindowShortcut);
}

void QMenuBarManager::InitEditMenu()
{
    mUndo = shortcut("Ctrl+Z");
    mRedo = shortcut("Ctrl+Y");
    mDelete = shortcut("Del");
    mSplit = shortcut("Ctrl+B");
}

void QMenuBarManager::InitViewMenu()
{
    mPlayOrPause = shortcut("Space");
    // Only play and pause reaches past this window to the whole program; the rest keep the window
    // context set in shortcut().
    mPlayOrPause->setContext(Qt::ApplicationShortcut);
    mZoomIn = shortcut("Ctrl+=");
    mZoomOut = shortcut("Ctrl+-");
    mZoomFit = shortcut("Shift+Z");
    mToLeft = shortcut("Left");
    mToRight = shortcut("Right");
}

void QMenuBarManager::InitCtrl()
{
    // Each activation only re-emits. The receivers connected to the signals do the work.
    connect(mUndo, &QShortcut::activated, this, &QMenuBarManager::emitUndoAction);
    connect(mRedo, &QShortcut::activated, this, &QMenuBarManager::emitRedoAction);
    connect(mDelete, &QShortcut::activated, this, &QMenuBarManager::emitDeleteAction);
    connect(mSplit, &QShortcut::activated, this, &QMenuBarManager::emitSplitAction);
    connect(mPlayOrPause, &QShortcut::activated, this, &QMenuBarManager::emitPlayOrPauseAction);
    connect(mZoomIn, &QShortcut::activated, this, &QMenuBarManager::emitZoomInAction);
    connect(mZoomOut, &QShortcut::activated, this, &QMenuBarManager::emitZoomOutAction);
    connect(mZoomFit, &QShortcut::activated, this, &QMenuBarManager::emitZoomFitAction);
    connect(mToLeft, &QShortcut::activated, this, &QMenuBarManager::emitToLeftAction);
    connect(mToRight, &QShortcut::activated, this, &QMenuBarManager::emitToRightAction);
}

// A disabled shortcut stops emitting activated, so its signal stays silent until it is enabled
// again.
void QMenuBarManager::setUndoEnable(bool enable) { mUndo->setEnabled(enable); }
void QMenuBarManager::setRedoEnable(bool enable) { mRedo->setEnabled(enable); }
void QMenuBarManager::SetCanDeleteBkChunk(bool enable) { mDelete->setEnabled(enable); }
void QMenuBarManager::setCanSplit(bool enable) { mSplit->setEnabled(enable); }
