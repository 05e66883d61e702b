#pragma once

#include <QWidget>

class QShortcut;

// The cutter's keys: a widget of no size that owns one shortcut per command and re-emits
// each as a signal. Space works wherever the focus is in the program; the others while the
// cutter's window is active.
class QMenuBarManager : public QWidget
{
    Q_OBJECT

public:
    explicit QMenuBarManager(QWidget* parent = nullptr);
    ~QMenuBarManager() override;

    // The three building steps again; the constructor has run them already.
    void Init();

    QShortcut* undoShortcut() const { return mUndo; }
    QShortcut* redoShortcut() const { return mRedo; }
    QShortcut* deleteShortcut() const { return mDelete; }
    QShortcut* splitShortcut() const { return mSplit; }
    QShortcut* playOrPauseShortcut() const { return mPlayOrPause; }

signals:
    void emitUndoAction();
    void emitRedoAction();
    void emitDeleteAction();
    void emitSplitAction();
    void emitCopyAction();
    void emitPasteAction();
    void emitPlayOrPauseAction();
    void emitZoomInAction();
    void emitZoomOutAction();
    void emitZoomFitAction();
    void emitToLeftAction();
    void emitToRightAction();

public slots:
    void setUndoEnable(bool enable);
    void setRedoEnable(bool enable);
    void SetCanDeleteBkChunk(bool enable);
    void setCanSplit(bool enable);

private:
    void InitEditMenu();
    void InitViewMenu();
    void InitCtrl();
    QShortcut* shortcut(const char* keys);

    QShortcut* mUndo = nullptr;
    QShortcut* mRedo = nullptr;
    QShortcut* mDelete = nullptr;
    QShortcut* mSplit = nullptr;
    QShortcut* mPlayOrPause = nullptr;
    QShortcut* mZoomIn = nullptr;
    QShortcut* mZoomOut = nullptr;
    QShortcut* mZoomFit = nullptr;
    QShortcut* mToLeft = nullptr;
    QShortcut* mToRight = nullptr;
};
