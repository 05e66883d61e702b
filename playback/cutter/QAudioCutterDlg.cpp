/*
 * Runs the trim dialog, one recording at a time. Init builds the timeline, the strip with the
 * hidden player and the key widget, then links the timeline and the player to each other.
 * setEditChunk loads a recording. The first time a recording is shown, its working list is
 * refilled with copies of its clips, and the timeline edits that working list. onBtnSave writes
 * the timeline's blocks back, then copies the working list of every recording shown into its clip
 * list. mEditChunkList decides both which recordings get seeded and which get written.
 */
#include "playback/cutter/QAudioCutterDlg.h"

#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/player/QPlayerParamInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QPlayAreaWgt.h"
#include "playback/cutter/QTLPlayerWgt.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QKeyEvent>

QAudioCutterDlg::Creator QAudioCutterDlg::s_creator;

namespace {

QString resourceImage(const char* name)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(name);
}

// The record owns its clips: the destination's go, copies of the source's take their place.
void replaceClips(QList<QXBBaseMediaEditInfo*>* destination, const QList<QXBBaseMediaEditInfo*>* source)
{
    // Deleting before clearing frees the old clips. Each source clip is copied, so the two lists
    // share no pointers afterwards and each frees only its own.
    qDeleteAll(*destination);
    destination->clear();
    for (const QXBBaseMediaEditInfo* clip : *source)
        destination->append(new QXBBaseMediaEditInfo(*clip));
}

} // namespace

QAudioCutterDlg::QAudioCutterDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QInitCtrlStyle::InitBg1(this);
    addCloseBtn(resourceImage("/image/btn_close.png"), true);
    addMinBtn(resourceImage("/image/btn_min.png"), true);
    addMaxBtn(resourceImage("/image/btn_max.png"), true);
    setFixedSize(680, 338);
    setLogoImage(QImage());
    setTitleRect(QRect(QPoint(0, 9), QPoint(-1, 30)));
    setAlignment(Qt::AlignCenter);
    setStretchPolicy(StretchNone);
    // Init must come before retranslateUi, which labels the buttons Init makes and does nothing
    // while the timeline is null.
    Init();
    retranslateUi();
}

QAudioCutterDlg::~QAudioCutterDlg()
{
    // The working list of the recording shown keeps the last blocks; no clip list changes.
    if (mTimeLineWgt)
        mTimeLineWgt->saveMediaInfoList();
    delete mTimeLineWgt;
    mTimeLineWgt = nullptr;
    delete mPlayAreaWgt;
    mPlayAreaWgt = nullptr;
    delete mMenuBarManager;
    mMenuBarManager = nullptr;
    delete mBtnApply;
    delete mBtnCancel;
    delete mBtnPrevious;
    delete mBtnNext;
}

QAudioCutterDlg* QAudioCutterDlg::create(QWidget* parent)
{
    // A set creator may return null, and the dialog is then built the plain way. An empty creator
    // is never called.
    if (s_creator) {
        if (QAudioCutterDlg* dialog = s_creator(parent))
            return dialog;
    }
    return new QAudioCutterDlg(parent);
}

void QAudioCutterDlg::setCreator(Creator creator) { s_creator = std::move(creator); }

void QAudioCutterDlg::Init()
{
    mPlayAreaWgt = new QPlayAreaWgt(this);
    mMenuBarManager = new QMenuBarManager(this);
    // It is shown at no size: it lays nothing out and serves only to own the window's shortcuts.
    mMenuBarManager->resize(0, 0);
    mMenuBarManager->show();
    mTimeLineWgt = new QXBTimeLineWgt(this);
    // Each side receives the other's part: the strip gets the timeline's play manager, and the
    // timeline gets the player and the key widget.
    mPlayAreaWgt->setTLPlayManager(mTimeLineWgt->TLPlayManager());
    mTimeLineWgt->setTLPlayerWgt(mPlayAreaWgt->TLPlayerObject());
    mTimeLineWgt->setMenuManager(mMenuBarManager);

    mBtnApply = new QRNBaseButton(this);
    mBtnCancel = new QRNBaseButton(this);
    mBtnPrevious = new QRNBaseButton(this);
    mBtnNext = new QRNBaseButton(this);
    mBtnPrevious->setButtonImage(resourceImage("/image/Cutter/btn_previous.png"), true);
    mBtnNext->setButtonImage(resourceImage("/image/Cutter/btn_next.png"), true);
    QInitCtrlStyle::InitRNButton1(mBtnApply, 80, 24);
    QInitCtrlStyle::InitRNButton(mBtnCancel, 80, 24);

    connect(mBtnApply, &QRNBaseButton::clicked, this, &QAudioCutterDlg::onBtnSave);
    connect(mBtnCancel, &QRNBaseButton::clicked, this, &QAudioCutterDlg::close);
    if (m_btnClose)
        connect(m_btnClose, &QRNBaseButton::clicked, this, &QAudioCutterDlg::close);
    connect(mBtnNext, &QRNBaseButton::clicked, this, &QAudioCutterDlg::emitNextChunk);
    connect(mBtnPrevious, &QRNBaseButton::clicked, this, &QAudioCutterDlg::emitPreChunk);
    // It stays disabled until onOpenPlayFileFinish succeeds.
    mPlayAreaWgt->setEnabled(false);
}

void QAudioCutterDlg::setDlgTitle(const QString& title)
{
    QString shown = title;
    // The copy is shortened in place, with an ellipsis at its end, to half the width: 340 pixels
    // at the fixed 680.
    QInitCtrlStyle::IniTextSize(font(), width() / 2, shown, Qt::ElideRight);
    QBaseDrawWidget::setDlgTitle(shown);
    update();
}

void QAudioCutterDlg::setPreviousEnable(bool enable) { mBtnPrevious->setEnabled(enable); }
void QAudioCutterDlg::setNextEnable(bool enable) { mBtnNext->setEnabled(enable); }
QList<QCaptureMediaChunk*> QAudioCutterDlg::editChunkList() const { return mEditChunkList; }

void QAudioCutterDlg::setEditChunk(QCaptureMediaChunk* chunk)
{
    if (chunk == mEditChunk)
        return;
    mEditChunk = chunk;
    if (!chunk) {
        mTimeLineWgt->clearMediaFile();
        return;
    }
    // Only a recording's first showing seeds its working list. Coming back to it later keeps the
    // edits made since.
    if (!mEditChunkList.contains(chunk)) {
        mEditChunkList.append(chunk);
        replaceClips(chunk->tempMediaInfoList(), chunk->mediaInfoList());
    }
    QPlayerParamInfo param;
    // A negative index is raised to 0 before the unsigned cast; otherwise -1 would become
    // 4294967295.
    param.m_programIndex = uint32_t(qMax(0, chunk->getVideoMediaInfo().m_programIndex));
    QTLPlayerWgt* player = mPlayAreaWgt->TLPlayerObject();
    // The blocks are built only once the player holds the recording.
    player->setAsyncOpen(false);
    player->setPlayFile(QString::fromStdString(chunk->getLocation()), 0, 0, &param);
    // This is called directly, because the open above finished before returning.
    onOpenPlayFileFinish();
}

void QAudioCutterDlg::onOpenPlayFileFinish()
{
    QTLPlayerWgt* player = mPlayAreaWgt ? mPlayAreaWgt->TLPlayerObject() : nullptr;
    if (!player)
        return;
    // On failure the player is stopped and the strip disabled, so nothing plays without blocks.
    if (mTimeLineWgt->AddMediaFile(mEditChunk, player->getPlayObject())) {
        mPlayAreaWgt->setEnabled(true);
    } else {
        player->OnStop();
        mPlayAreaWgt->setEnabled(false);
    }
    mPlayAreaWgt->resetControlLocation();
    mTimeLineWgt->OnFitTimeline();
}

void QAudioCutterDlg::onBtnSave()
{
    // The current recording's blocks reach its working list first; without this step its latest
    // edits would miss its clip list.
    mTimeLineWgt->saveMediaInfoList();
    // Every recording shown is written, and one left untouched just gets copies equal to its
    // clips.
    for (QCaptureMediaChunk* chunk : mEditChunkList)
        replaceClips(chunk->mediaInfoList(), chunk->tempMediaInfoList());
    accept();
}

void QAudioCutterDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither key may apply or close the dialog through a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Every other key, Escape among them, goes on to the base dialog.
    QRNStandardDialog::keyPressEvent(event);
}

void QAudioCutterDlg::retranslateUi()
{
    QRNStandardDialog::retranslateUi();
    if (!mTimeLineWgt)
        return;
    mTimeLineWgt->retranslateUi();
    QInitCtrlStyle::InitBtnRetranslate(mBtnCancel, 80, tr("Cancel"), false, RN_UI::CS_Button, 16);
    QInitCtrlStyle::InitBtnRetranslate(mBtnApply, 80, tr("Apply"), false, RN_UI::CS_Button, 16);
    mBtnNext->setToolTip(tr("Next"));
    mBtnPrevious->setToolTip(tr("Previous"));
}

void QAudioCutterDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!mTimeLineWgt)
        return;
    const int w = width(), h = height();
    // The corners are inclusive: at 680 by 338 the timeline is 662 by 213 from (9, 31), and the
    // strip is 662 by 35 from (9, 244).
    mTimeLineWgt->setGeometry(QRect(QPoint(9, 31), QPoint(w - 10, h - 95)));
    mPlayAreaWgt->setGeometry(QRect(QPoint(9, h - 94), QPoint(w - 10, h - 60)));
    // The button row is centred on h - 34, which is 304 here, so a 24-high button gets its top at
    // 292.
    const int centre = h - 1 - 33;
    const auto centred = [centre](QWidget* control) { return centre - control->height() / 2; };
    mBtnApply->move(w - mBtnApply->width() - 34, centred(mBtnApply));
    mBtnCancel->move(mBtnApply->x() - mBtnCancel->width() - 15, centred(mBtnCancel));
    mBtnPrevious->move(29, centred(mBtnPrevious));
    mBtnNext->move(mBtnPrevious->geometry().right() + 10, centred(mBtnNext));
    mTimeLineWgt->OnFitTimeline();
}
