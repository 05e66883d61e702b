#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

#include <QList>

#include <functional>

class QCaptureMediaChunk;
class QMenuBarManager;
class QPlayAreaWgt;
class QRNBaseButton;
class QXBTimeLineWgt;

// The trim dialog of captured recordings. It shows one recording's clips as blocks over its
// waveform, plays it, and moves to the previous or next recording without closing. Edits are
// made on each recording's working copy of its clips; Apply writes the working copies of
// every recording opened into their clip lists, Cancel, close and Escape leave them all as
// they were.
class QAudioCutterDlg : public QRNStandardDialog
{
    Q_OBJECT

public:
    using Creator = std::function<QAudioCutterDlg*(QWidget* parent)>;

    explicit QAudioCutterDlg(QWidget* parent = nullptr);
    ~QAudioCutterDlg() override;

    // The dialog the capture list opens: the creator's when one is set (tests script it).
    static QAudioCutterDlg* create(QWidget* parent);
    static void setCreator(Creator creator);

    // Every recording shown while this dialog exists, in the order first shown.
    QList<QCaptureMediaChunk*> editChunkList() const;
    QCaptureMediaChunk* editChunk() const { return mEditChunk; }
    QXBTimeLineWgt* timeLineWgt() const { return mTimeLineWgt; }
    QPlayAreaWgt* playAreaWgt() const { return mPlayAreaWgt; }
    QMenuBarManager* menuBarManager() const { return mMenuBarManager; }
    QRNBaseButton* applyButton() const { return mBtnApply; }
    QRNBaseButton* cancelButton() const { return mBtnCancel; }
    QRNBaseButton* nextButton() const { return mBtnNext; }
    QRNBaseButton* previousButton() const { return mBtnPrevious; }

    void retranslateUi() override;
    void resetControlLocation() override;

signals:
    void emitNextChunk();
    void emitPreChunk();

public slots:
    virtual void setEditChunk(QCaptureMediaChunk* chunk);
    virtual void setDlgTitle(const QString& title);
    virtual void setPreviousEnable(bool enable);
    virtual void setNextEnable(bool enable);
    void onOpenPlayFileFinish();
    void onBtnSave();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();

    QXBTimeLineWgt* mTimeLineWgt = nullptr;
    QPlayAreaWgt* mPlayAreaWgt = nullptr;
    QMenuBarManager* mMenuBarManager = nullptr;
    QCaptureMediaChunk* mEditChunk = nullptr;
    QList<QCaptureMediaChunk*> mEditChunkList;
    QRNBaseButton* mBtnCancel = nullptr;
    QRNBaseButton* mBtnApply = nullptr;
    QRNBaseButton* mBtnNext = nullptr;
    QRNBaseButton* mBtnPrevious = nullptr;
    static Creator s_creator;
};
