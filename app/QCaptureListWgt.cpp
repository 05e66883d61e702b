/*
 * Lists the recordings the capture engine delivers, lets the user play, trim, tag, rename and
 * remove them, and starts their save. The rows live in m_chunks, a vector of base rows owned by
 * this widget. The model and save queue read that same vector, and a sort proxy maps view rows
 * onto its indices. Row buttons are attached to each recording and drawn by the delegate on the
 * hovered row. Dialogs run modally and raise m_modalDepth, which holds back the timed removal of
 * filtered rows. m_current marks the recording shown in the play or trim dialog for next and
 * previous.
 */
#include "app/QCaptureListWgt.h"

#include "analytics/QCaptureGADelegate.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "app/QCaptureDelegate.h"
#include "app/QConvertModel.h"
#include "app/QConvertSortModel.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QRazID3SettingDlg.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "capture/widgets/QPlayDlg.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "history/QSortHeadView.h"
#include "media/lists/QXBDelegateInfo.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

// Must match the seven header entries and the seven widths laid out in resetControlLocation.
constexpr int kColumns = 7;
constexpr int kToolColumn = 6;
// Filtered rows are removed this long after the last recording arrives.
constexpr int kCleanupDelayMs = 1000;
const QColor kListColor(39, 41, 50);
const QColor kTableColor(26, 28, 38);
const QColor kHoverColor(72, 74, 86);
const QColor kSelectedColor(58, 60, 70);

QCaptureMediaChunk* recordingOf(IBaseChunk* row)
{
    // Null for a row that is not a capture recording.
    return dynamic_cast<QCaptureMediaChunk*>(row);
}

} // namespace

QCaptureListWgt::QCaptureListWgt(QWidget* parent)
    : QRNWidget(parent)
    , QCaptureObserver(nullptr)
{
    Init();
}

// The guards let Init run again without a second vector or table. The vector must exist before
// setUpTable, which hands the pointer to the model and the save queue.
void QCaptureListWgt::Init()
{
    setBackgrounColor(kListColor);
    if (!m_chunks)
        m_chunks = new std::vector<IBaseChunk*>;
    if (!m_view)
        setUpTable();
    retranslateUi();
}

QCaptureListWgt::~QCaptureListWgt()
{
    // Keeps clearInvalidChunk from running on a list that is being torn down.
    m_cleanupTimer->stop();
    // Jobs first: a running copy or conversion works on the recordings deleted below.
    delete m_saveQueue;
    m_saveQueue = nullptr;
    delete m_playDlg;
    m_playDlg = nullptr;
    delete m_cutterDlg;
    m_cutterDlg = nullptr;
    // The view paints rows until it goes: take it down before the rows.
    delete m_view;
    m_view = nullptr;
    clearDatas();
    delete m_chunks;
    // The row buttons and their groups have no Qt parent, so they are deleted here by hand.
    delete m_playGroup;
    delete m_renameGroup;
    delete m_toolGroup;
    for (QRNStyleButton*& button : m_buttons) {
        delete button;
        button = nullptr;
    }
}

void QCaptureListWgt::setUpTable()
{
    m_model = new QConvertModel(this);
    m_sortModel = new QConvertSortModel(this);
    m_view = new QRNTableView(this);
    m_delegate = new QCaptureDelegate(m_view);
    m_header = new QSortHeadView(Qt::Horizontal, m_view);
    m_cleanupTimer = new QTimer(this);
    m_cleanupTimer->setSingleShot(true);
    m_saveQueue = new QCaptureSaveQueue(m_chunks, this);

    m_model->setDatas(m_chunks);
    m_model->setSaveQueue(m_saveQueue);
    // Seven empty titles stand in until retranslateUi sets the translated ones.
    m_model->setHeaderList(QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    m_sortModel->setSourceModel(m_model);
    m_view->setModel(m_sortModel);
    m_view->setSortModel(m_sortModel);
    m_view->setSourceModel(m_model);
    m_view->setStyleDelegate(m_delegate);
    m_view->setItemDelegate(m_delegate);

    QInitCtrlStyle::InitChkHeadView(m_header);
    m_view->setHorizontalHeader(m_header);
    // The cover column and the tools column never sort.
    m_header->setSortEnable(0, false);
    m_header->setSortEnable(kToolColumn, false);
    m_header->setSectionsMovable(false);
    m_header->setSortIndicatorShown(true);
    m_header->setSectionsClickable(true);
    m_header->setMinimumHeight(35);
    m_header->setMaximumHeight(35);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setHighlightSections(false);
    // A sort column of -1 means unsorted. addCaptureChunk scrolls to new rows at the bottom only
    // in that state.
    m_header->setSortIndicator(-1, Qt::DescendingOrder);
    m_sortModel->sort(-1, Qt::DescendingOrder);

    m_view->setStyleSheet(QStringLiteral("QTableView{border:none;background:%1;}").arg(kTableColor.name()));
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->setDefaultSectionSize(44);
    m_view->SetToolTip(true);
    // Editing opens on a double click. The rename button and the menu action open it through
    // edit().
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked);
    auto* bar = new QRNScrollBar(m_view);
    bar->setMinimumWidth(10);
    QInitCtrlStyle::InitRnScrollBar(bar, 2);
    m_view->setVerticalScrollBar(bar);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_sortModel->setItemBgColor(kListColor, kListColor);
    m_sortModel->setHoverBgColor(kHoverColor, Qt::white);
    m_sortModel->setItemTextColor(Qt::white, Qt::white);

    m_delegate->setSelectedBackgroundColor(kSelectedColor);
    m_delegate->setSelectedTextColor(Qt::white);
    m_delegate->setDrawBottomLine(false);
    QXBDelegateInfo info;
    info.m_coverColumn = 0;
    info.m_lastColumn = kToolColumn;
    info.m_nameColumn = 1;
    info.m_cornerRadius[0] = 6;
    info.m_cornerRadius[1] = 6;
    info.m_cornerRadius[2] = 6;
    info.m_normalColor = kListColor;
    info.m_cellColor = kTableColor;
    info.m_hoverColor = kHoverColor;
    // These margins are the row's card insets that every painter in QCaptureDelegate reads.
    info.m_bgMargins = QMargins(5, 0, 5, 4);
    info.m_coverMargins = QMargins(9, 5, 2, 5);
    info.m_nameRect = QRect(QPoint(2, 9), QPoint(3, 30));
    info.m_nameWidthRatio = 0.8;
    info.m_nameMinWidth = 22;
    info.m_defaultCoverPath = QRNProjectPath::getResourcePath(QStringLiteral("/image/ViewControl/def_audio_icon.png"));
    info.m_bgImagePath.clear();
    info.m_coverMaskPath.clear();
    info.m_coverMode = 2;
    m_delegate->setRoundDelegateInfo(info);

    // Image names follow the RowButton order, one per button.
    static const char* const images[RowButtonCount] = {"btn_play.png", "btn_rename.png", "btn_trim.png",
                                                        "btn_edit.png", "btn_delete1.png"};
    for (int i = 0; i < RowButtonCount; ++i) {
        // Drawn by the row painter in the hovered row, never shown as widgets of their own.
        m_buttons[i] = new QRNStyleButton;
        const QString path = QRNProjectPath::getResourcePath(QStringLiteral("/image/ViewControl/") + QLatin1String(images[i]));
        m_buttons[i]->setButtonImage(path, QString(), false);
    }
    // Only play, trim and edit get fixed offsets here. The rename offset follows the title's width
    // in UpdateRenameBtnPos.
    m_buttons[BtnPlay]->setPos(QPoint(6, -1));
    m_buttons[BtnTrim]->setPos(QPoint(-18, -1));
    m_buttons[BtnEdit]->setPos(QPoint(-8, -1));
    for (RowButton which : {BtnPlay, BtnRename, BtnTrim, BtnEdit})
        m_buttons[which]->setTableViewPosEnable(true);
    QRNStyleButton* trim = m_buttons[BtnTrim];
    // The trim button carries a small badge; onBtnTrim sets its number to the recording's clip
    // count.
    trim->setTagPixelSize(11);
    trim->setTagBgColor(QColor(255, 58, 99));
    trim->setTagTextColor(Qt::white);
    trim->setTagDrawSize(QSize(15, 15));

    // Each group is tied to one column: play on the cover, rename on the title, and trim, edit and
    // remove in the tools column.
    m_playGroup = new QDelegateControl(0);
    m_playGroup->addButton(m_buttons[BtnPlay]);
    m_renameGroup = new QDelegateControl(1);
    m_renameGroup->addButton(m_buttons[BtnRename]);
    m_toolGroup = new QDelegateControl(kToolColumn);
    m_toolGroup->addButton(m_buttons[BtnTrim]);
    m_toolGroup->addButton(m_buttons[BtnEdit]);
    m_toolGroup->addButton(m_buttons[BtnRemove]);
    for (QDelegateControl* group : {m_toolGroup, m_renameGroup, m_playGroup}) {
        group->setHoverShow(true);
        m_delegate->addButtonWidget(group);
    }

    m_emptyPicture = new QRNWidget(this);
    const QString emptyImage = QRNProjectPath::getResourcePath(QStringLiteral("/image/ViewControl/icon_empty.png"));
    m_emptyPicture->setBackgroundImage(emptyImage, true);
    // The picture is drawn at twice its logical size.
    const QSize emptySize = QImageReader(emptyImage).size() / 2;
    // An unreadable image gives an invalid size, which is empty, so no fixed size is set.
    if (!emptySize.isEmpty())
        m_emptyPicture->setFixedSize(emptySize);
    m_emptyText = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_emptyText, 13, false);
    QInitCtrlStyle::InitPalette(m_emptyText, QPalette::WindowText, QColor(143, 143, 143));

    m_menu = new QRNMenu(this);
    QInitCtrlStyle::InitRnMenu(m_menu);
    m_actRename = m_menu->addAction(QString());
    m_menu->addSeparator();
    m_actRemove = m_menu->addAction(QString());
    m_actRemoveAll = m_menu->addAction(QString());

    connect(m_buttons[BtnRename], &QRNStyleButton::emitClickIndex, m_view,
            [this](const QModelIndex& index) { m_view->edit(index); });
    connect(m_buttons[BtnEdit], &QRNStyleButton::emitClickIndex, this, &QCaptureListWgt::onBtnEdit);
    connect(m_buttons[BtnPlay], &QRNStyleButton::emitClickIndex, this, &QCaptureListWgt::onBtnPlay);
    connect(m_buttons[BtnTrim], &QRNStyleButton::emitClickIndex, this, &QCaptureListWgt::onBtnTrim);
    connect(m_buttons[BtnRemove], &QRNStyleButton::emitClickIndex, this, &QCaptureListWgt::onBtnRemove);
    connect(m_view, &QRNTableView::customContextMenuRequested, this, &QCaptureListWgt::OnListMenu);
    connect(m_actRename, &QAction::triggered, this, &QCaptureListWgt::onActRename);
    connect(m_actRemove, &QAction::triggered, this, &QCaptureListWgt::onActRemove);
    connect(m_actRemoveAll, &QAction::triggered, this, &QCaptureListWgt::onActRemoveAll);
    // The delegate asks for the rename button's position as a row is laid out.
    connect(m_delegate, &QCaptureDelegate::adjustStyleBtnPos, this, &QCaptureListWgt::UpdateRenameBtnPos);
    connect(m_cleanupTimer, &QTimer::timeout, this, &QCaptureListWgt::clearInvalidChunk);
    // A state change from the save queue can hide or show the row buttons, so both they and the
    // viewport are refreshed.
    connect(m_saveQueue, &QCaptureSaveQueue::emitChunkStateShown, this, [this](QCaptureMediaChunk* chunk) {
        refreshChunkBtn(chunk);
        m_view->viewport()->update();
    });
    connect(m_saveQueue, &QCaptureSaveQueue::emitRowsReset, m_model, &QConvertModel::refresh);
    connect(m_saveQueue, &QCaptureSaveQueue::emitChunksSaved, this, &QCaptureListWgt::onChunksSaved);
    connect(m_saveQueue, &QCaptureSaveQueue::emitProgressShown, this, [this] {
        // The whole tools column is marked changed so every ring repaints. With no rows there is
        // no valid index, so nothing is sent.
        const int rows = m_model->rowCount();
        if (rows > 0)
            emit m_model->dataChanged(m_model->index(0, kToolColumn), m_model->index(rows - 1, kToolColumn));
    });
    connect(m_saveQueue, &QCaptureSaveQueue::emitSaveFinished, this, &QCaptureListWgt::onSaveFinished);
}

void QCaptureListWgt::retranslateUi()
{
    m_model->setHeaderList(QStringList{QString(), tr("Name"), tr("Artist"), tr("Album"), tr("Duration"),
                                       tr("Date added"), QString()});
    // Tooltips follow the RowButton order.
    const QString tips[RowButtonCount] = {tr("Play"), tr("Rename"), tr("Trim"), tr("Edit Tag"), tr("Remove")};
    for (int i = 0; i < RowButtonCount; ++i)
        m_buttons[i]->setToolTip(tips[i]);
    m_emptyText->setText(tr("It's empty here."));
    m_actRename->setText(tr("Rename"));
    m_actRemove->setText(tr("Remove"));
    m_actRemoveAll->setText(tr("Remove All"));
    // New texts change label widths, so the layout is redone.
    resetControlLocation();
}

void QCaptureListWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    if (!m_view)
        return;
    // The empty picture and text are centred, with the text 10 px below the picture.
    const int W = width(), H = height();
    const QSize picture = m_emptyPicture->size();
    m_emptyPicture->move((W - picture.width()) / 2, (H - picture.height()) / 2);
    m_emptyText->adjustSize();
    m_emptyText->move((W - m_emptyText->width()) / 2, m_emptyPicture->geometry().bottom() + 1 + 10);
    m_view->setGeometry(0, 0, W, H);

    // Each middle column gets a tenth of the width or its minimum, whichever is larger, and the
    // title column takes what is left. At W = 1000 the widths are 46, 112, 110, 100, 120 and 110,
    // leaving 402 for the title. At W = 1400 they are 46, four of 140 and 110, leaving 684.
    const double t = 0.1 * W;
    const int widths[kColumns] = {46, 0, int(std::max(t, 112.0)), int(std::max(t, 110.0)), int(std::max(t, 84.0)),
                                  int(std::max(t, 120.0)), 110};
    int rest = W;
    for (int c = 0; c < kColumns; ++c)
        rest -= widths[c];
    for (int c = 0; c < kColumns; ++c)
        m_view->setColumnWidth(c, c == 1 ? rest : widths[c]);
}

void QCaptureListWgt::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
}

void QCaptureListWgt::updateToAction()
{
    // The menu is off while getActionType() reports the saving state.
    m_menu->setEnabled(getActionType() != Sonavex::Saving);
}

QWidget* QCaptureListWgt::getMainWidget() const
{
    // Dialogs are hosted on the list's grandparent. Without a parent this gives null.
    QWidget* page = parentWidget();
    return page ? page->parentWidget() : nullptr;
}

int QCaptureListWgt::getConvertCount() const { return int(m_chunks->size()); }

// In m_chunks order, which is arrival order, not view order. A row that is not a recording appears
// as null.
QList<QCaptureMediaChunk*> QCaptureListWgt::chunks() const
{
    QList<QCaptureMediaChunk*> list;
    list.reserve(int(m_chunks->size()));
    for (IBaseChunk* row : *m_chunks)
        list.append(recordingOf(row));
    return list;
}

bool QCaptureListWgt::contains(QCaptureMediaChunk* chunk) const
{
    return chunk && std::find(m_chunks->begin(), m_chunks->end(), static_cast<IBaseChunk*>(chunk)) != m_chunks->end();
}

// Maps a view row through the proxy to its index in m_chunks. Example: with the view sorted, view
// row 0 may map to source row 4, which is (*m_chunks)[4]. Returns null for rows out of range.
QCaptureMediaChunk* QCaptureListWgt::chunkAtViewRow(int row) const
{
    if (row < 0 || row >= m_sortModel->rowCount())
        return nullptr;
    const QModelIndex source = m_sortModel->mapToSource(m_sortModel->index(row, 0));
    if (!source.isValid() || source.row() >= int(m_chunks->size()))
        return nullptr;
    return recordingOf((*m_chunks)[size_t(source.row())]);
}

int QCaptureListWgt::viewRowOf(QCaptureMediaChunk* chunk) const
{
    // Returns the proxy row of the recording's index in m_chunks, or -1 when it is null or not
    // listed.
    const auto it = std::find(m_chunks->begin(), m_chunks->end(), static_cast<IBaseChunk*>(chunk));
    if (!chunk || it == m_chunks->end())
        return -1;
    const QModelIndex source = m_model->index(int(it - m_chunks->begin()), 0);
    return m_sortModel->mapFromSource(source).row();
}

// --- Rows from the capture engine -------------------------------------------------------------

bool QCaptureListWgt::rowButtonsHidden(int state)
{
    switch (state) {
    case QCaptureMediaChunk::Capturing:
    case QCaptureMediaChunk::Filtered:
    case QCaptureMediaChunk::WaitExport:
    case QCaptureMediaChunk::Exporting:
        return true;
    default:
        return false;
    }
}

void QCaptureListWgt::refreshChunkBtn(QCaptureMediaChunk* chunk)
{
    if (!chunk)
        return;
    const bool hidden = rowButtonsHidden(chunk->state());
    for (QRNStyleButton* button : m_buttons) {
        // A button the recording never received has no attribute and is skipped.
        if (QChunkControl::ControlAttribute* attribute = chunk->getChunkControl()->getControlAttribute(button))
            attribute->bHide = hidden;
    }
}

// Returns true to keep the recording. Without settings, both checks are on, with a limit of
// 3000000. A duration equal to the limit is dropped too, because the test is <=.
bool QCaptureListWgt::chunkFilter(QCaptureMediaChunk* chunk)
{
    if (!chunk)
        return false;
    QProjectSetting* s = QProjectSetting::current();
    const bool byTime = s ? s->b_is_filter_time : true;
    const qint64 limit = s ? s->ll_filter_time : 3000000;
    const bool bySilence = s ? s->b_is_small_split : true;
    if (byTime && chunk->duration() <= limit)
        return false;
    if (bySilence && chunk->isSilence())
        return false;
    return true;
}

void QCaptureListWgt::addCaptureChunk(QCaptureMediaChunk* chunk)
{
    // A recording of this list carries its row buttons: asking it is cheap at any row count,
    // searching the rows is not.
    if (!chunk || chunk->getChunkControl()->getControlAttribute(m_buttons[0]))
        return;
    // Each button is added as hover-only and enabled, and then hidden or shown by state.
    for (QRNStyleButton* button : m_buttons) {
        chunk->getChunkControl()->addControl(button, QChunkControl::ButtonControl);
        if (QChunkControl::ControlAttribute* attribute = chunk->getChunkControl()->getControlAttribute(button)) {
            attribute->bHide = false;
            attribute->bHoverOnly = true;
            attribute->bEnable = true;
        }
    }
    refreshChunkBtn(chunk);
    m_chunks->push_back(chunk);
    m_model->insertRefeshLastRow();
    // Scrolling lays the whole view out at once; rows that arrive together share one layout.
    if (m_sortModel->sortColumn() < 0 && !m_scrollQueued) {
        m_scrollQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scrollQueued = false;
                if (m_sortModel->sortColumn() < 0)
                    m_view->scrollToBottom();
            },
            Qt::QueuedConnection);
    }
    chunkCountChange();
    // Restarting the timer on each arrival postpones cleanup until arrivals pause for a second.
    m_cleanupTimer->start(kCleanupDelayMs);
}

void QCaptureListWgt::chunkCountChange()
{
    const bool empty = m_chunks->empty();
    m_emptyPicture->setVisible(empty);
    m_emptyText->setVisible(empty);
    // A new or removed row can change whether the open dialog has a next or previous recording.
    refreshNextAndPreDlg(m_current);
    emit emitListIsEmpty();
}

void QCaptureListWgt::onCaptureFinish()
{
    // Once capturing ends, filtered rows are removed at once instead of after the delay.
    clearInvalidChunk();
}

void QCaptureListWgt::chunkStateChanged(QCaptureMediaChunk* chunk)
{
    // Ignores recordings that this list does not hold.
    if (!chunk || !contains(chunk))
        return;
    switch (chunk->state()) {
    case QCaptureMediaChunk::Capturing:
    case QCaptureMediaChunk::WaitExport:
        refreshChunkBtn(chunk);
        break;
    case QCaptureMediaChunk::Captured:
        qDebug() << "QCaptureListWgt::chunkStateChanged -Captured" << QString::fromStdString(chunk->GetTitle())
                 << QString::fromStdString(chunk->getLocation());
        // A kept recording drops its live waveform data, and its tools cell is repainted without
        // the spectrum. A dropped one is marked Filtered, which hides its buttons;
        // clearInvalidChunk removes it later.
        if (chunkFilter(chunk)) {
            chunk->ReleaseAudioDataObject();
            refreshCell(chunk, kToolColumn);
        } else {
            chunk->setState(QCaptureMediaChunk::Filtered);
        }
        refreshChunkBtn(chunk);
        m_model->refresh();
        break;
    default:
        break;
    }
}

void QCaptureListWgt::refreshCell(QCaptureMediaChunk* chunk, int column)
{
    const auto it = std::find(m_chunks->begin(), m_chunks->end(), static_cast<IBaseChunk*>(chunk));
    if (!chunk || it == m_chunks->end())
        return;
    // The model's source row is the recording's index in m_chunks.
    m_model->refreshData(int(it - m_chunks->begin()), column);
}

// Column 4 holds the duration.
void QCaptureListWgt::refreshDurationColView(QCaptureMediaChunk* chunk) { refreshCell(chunk, 4); }
void QCaptureListWgt::refreshToolColView(QCaptureMediaChunk* chunk) { refreshCell(chunk, kToolColumn); }

void QCaptureListWgt::refreshAudioTagView(QCaptureMediaChunk*)
{
    qDebug() << "QCaptureListWgt::refreshAudioTagView";
    m_model->refresh();
}

void QCaptureListWgt::refreshChunkRow(QCaptureMediaChunk* chunk)
{
    const auto it = std::find(m_chunks->begin(), m_chunks->end(), static_cast<IBaseChunk*>(chunk));
    if (!chunk || it == m_chunks->end())
        return;
    m_model->refeshRow(int(it - m_chunks->begin()));
}

void QCaptureListWgt::clearInvalidChunk()
{
    // Stopped first, because a direct call makes a pending timed run unneeded.
    m_cleanupTimer->stop();
    if (m_modalDepth > 0) {
        // A dialog of the list may show one of them: clean up once it has closed.
        m_cleanupTimer->start(kCleanupDelayMs);
        return;
    }
    QList<QCaptureMediaChunk*> filtered;
    for (IBaseChunk* row : *m_chunks) {
        QCaptureMediaChunk* chunk = recordingOf(row);
        if (chunk && chunk->state() == QCaptureMediaChunk::Filtered)
            filtered.append(chunk);
    }
    if (filtered.isEmpty())
        return;
    deleteChunks(filtered);
    chunkCountChange();
    m_model->refresh();
}

// Rows are taken out of m_chunks and out of m_current first. The model is then refreshed, and only
// then are the temporary audio files removed and the recordings deleted. Callers here pass only
// recordings they have just confirmed are in the list.
void QCaptureListWgt::deleteChunks(const QList<QCaptureMediaChunk*>& doomed)
{
    for (QCaptureMediaChunk* chunk : doomed) {
        const auto it = std::find(m_chunks->begin(), m_chunks->end(), static_cast<IBaseChunk*>(chunk));
        if (it == m_chunks->end())
            continue;
        m_chunks->erase(it);
        if (m_current == chunk)
            m_current = nullptr;
    }
    // The views must forget the rows before the rows go.
    m_model->refresh();
    for (QCaptureMediaChunk* chunk : doomed)
        QACUtils::removeTempAudio(QString::fromStdString(chunk->getLocation()));
    qDeleteAll(doomed);
}

void QCaptureListWgt::discardChunkFiles()
{
    // Removes the recordings' temporary audio but keeps the rows.
    for (QCaptureMediaChunk* chunk : chunks())
        QACUtils::removeTempAudio(QString::fromStdString(chunk->getLocation()));
}

void QCaptureListWgt::removeChunk(QCaptureMediaChunk* chunk)
{
    if (contains(chunk))
        deleteChunks({chunk});
}

void QCaptureListWgt::clearDatas()
{
    std::vector<IBaseChunk*> rows;
    // Swapping empties the list before the model refresh, so the views see no rows by the time
    // they are deleted. Unlike deleteChunks, this leaves temporary audio files in place.
    rows.swap(*m_chunks);
    m_current = nullptr;
    if (m_model)
        m_model->refresh();
    for (IBaseChunk* row : rows)
        delete row;
}

// --- Dialogs: play, trim, tags ----------------------------------------------------------------

QCaptureMediaChunk* QCaptureListWgt::neighbourOf(QCaptureMediaChunk* chunk, int step) const
{
    // Walks view rows in the step's direction and skips recordings still being captured. Example:
    // rows A, B (capturing), C give C as A's next. Returns null when the recording is not listed
    // or nothing qualifies.
    const int row = viewRowOf(chunk);
    if (row < 0)
        return nullptr;
    for (int r = row + step; r >= 0 && r < m_sortModel->rowCount(); r += step) {
        QCaptureMediaChunk* other = chunkAtViewRow(r);
        if (other && other->state() != QCaptureMediaChunk::Capturing)
            return other;
    }
    return nullptr;
}

void QCaptureListWgt::refreshNextAndPreDlg(QCaptureMediaChunk* chunk)
{
    if (!chunk)
        return;
    const bool next = neighbourOf(chunk, 1) != nullptr;
    const bool previous = neighbourOf(chunk, -1) != nullptr;
    // The trim dialog takes precedence when both dialogs exist.
    if (m_cutterDlg) {
        m_cutterDlg->setNextEnable(next);
        m_cutterDlg->setPreviousEnable(previous);
    } else if (m_playDlg) {
        m_playDlg->setPlayNextEnable(next);
        m_playDlg->setPlayPreviousEnable(previous);
    }
}

void QCaptureListWgt::playChunk(QCaptureMediaChunk* chunk)
{
    // The play dialog must already exist. The recording becomes m_current, the start point for
    // next and previous.
    m_current = chunk;
    m_playDlg->setDlgTitle(QString::fromStdString(chunk->GetTitle()));
    m_playDlg->Play(QString::fromStdString(chunk->getLocation()));
    emit emitPlaying();
    refreshNextAndPreDlg(chunk);
}

void QCaptureListWgt::trimChunk(QCaptureMediaChunk* chunk)
{
    // The trim dialog must already exist.
    m_current = chunk;
    m_cutterDlg->setDlgTitle(QString::fromStdString(chunk->GetTitle()));
    m_cutterDlg->setEditChunk(chunk);
    refreshNextAndPreDlg(chunk);
}

void QCaptureListWgt::onBtnPlay(const QModelIndex& index)
{
    QCaptureGADelegate::sendClickTablePlay();
    QCaptureMediaChunk* chunk = chunkAtViewRow(index.row());
    if (!chunk)
        return;
    // Only the call that creates the dialog runs exec and deletes it. A call while it is open just
    // switches the recording.
    const bool made = !m_playDlg;
    QWidget* host = getMainWidget();
    if (made) {
        m_playDlg = new QPlayDlg(host);
        connect(m_playDlg, &QPlayDlg::emitBtnNextClicked, this, &QCaptureListWgt::onBtnNext);
        connect(m_playDlg, &QPlayDlg::emitBtnPreClicked, this, &QCaptureListWgt::onBtnPrevious);
        if (auto* drawn = dynamic_cast<QBaseDrawWidget*>(host))
            drawn->CenterDlg(*m_playDlg);
    }
    playChunk(chunk);
    if (!made)
        return;
    ++m_modalDepth;
    m_playDlg->exec();
    --m_modalDepth;
    QPlayDlg* dialog = m_playDlg;
    // m_playDlg is cleared before the delete, so nothing reached during destruction sees a
    // half-destroyed dialog.
    m_playDlg = nullptr;
    delete dialog;
}

void QCaptureListWgt::onBtnTrim(const QModelIndex& index)
{
    QCaptureGADelegate::sendClickCut();
    QCaptureMediaChunk* chunk = chunkAtViewRow(index.row());
    // Only one trim dialog at a time.
    if (!chunk || m_cutterDlg)
        return;
    QWidget* host = getMainWidget();
    m_cutterDlg = QAudioCutterDlg::create(host);
    connect(m_cutterDlg, &QAudioCutterDlg::emitNextChunk, this, &QCaptureListWgt::onBtnNext);
    connect(m_cutterDlg, &QAudioCutterDlg::emitPreChunk, this, &QCaptureListWgt::onBtnPrevious);
    if (auto* drawn = dynamic_cast<QBaseDrawWidget*>(host))
        drawn->CenterDlg(*m_cutterDlg);
    trimChunk(chunk);
    ++m_modalDepth;
    m_cutterDlg->exec();
    --m_modalDepth;
    // Recordings removed while the dialog was open are skipped. The others get the trim badge set
    // to their clip count.
    for (QCaptureMediaChunk* edited : m_cutterDlg->editChunkList()) {
        if (!contains(edited))
            continue;
        if (QChunkControl::ControlAttribute* attribute = edited->getChunkControl()->getControlAttribute(m_buttons[BtnTrim]))
            attribute->nDigitalTag = edited->clips();
    }
    m_model->refresh();
    QAudioCutterDlg* dialog = m_cutterDlg;
    m_cutterDlg = nullptr;
    delete dialog;
}

void QCaptureListWgt::moveInDialog(int step)
{
    // sender() tells which dialog asked, so only that dialog is moved. When no neighbour exists,
    // its button for that direction is turned off.
    QObject* from = sender();
    QCaptureMediaChunk* target = neighbourOf(m_current, step);
    if (m_cutterDlg && from == m_cutterDlg) {
        if (!target) {
            step > 0 ? m_cutterDlg->setNextEnable(false) : m_cutterDlg->setPreviousEnable(false);
            return;
        }
        trimChunk(target);
    } else if (m_playDlg && from == m_playDlg) {
        if (!target) {
            step > 0 ? m_playDlg->setPlayNextEnable(false) : m_playDlg->setPlayPreviousEnable(false);
            return;
        }
        playChunk(target);
    }
}

void QCaptureListWgt::onBtnNext() { moveInDialog(1); }
void QCaptureListWgt::onBtnPrevious() { moveInDialog(-1); }

QList<QCaptureMediaChunk*> QCaptureListWgt::getSelectValidChunks() const
{
    QList<QCaptureMediaChunk*> valid;
    // Takes the selected rows through column 1. A row shows once, and rows still being captured
    // are left out.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(1);
    for (const QModelIndex& index : rows) {
        QCaptureMediaChunk* chunk = chunkAtViewRow(index.row());
        if (chunk && chunk->state() != QCaptureMediaChunk::Capturing && !valid.contains(chunk))
            valid.append(chunk);
    }
    return valid;
}

void QCaptureListWgt::onBtnEdit(const QModelIndex& index)
{
    QCaptureGADelegate::sendClickID3Edit();
    QCaptureMediaChunk* clicked = chunkAtViewRow(index.row());
    if (!clicked)
        return;
    // If the clicked row is in the selection, the whole selection is edited; otherwise only the
    // clicked row is.
    QList<QCaptureMediaChunk*> edited = getSelectValidChunks();
    if (!edited.contains(clicked))
        edited = {clicked};

    QRazID3SettingDlg dialog(getMainWidget());
    // The dialog and label widths depend on the interface language.
    switch (QRNProjectSetting::getLanguageType()) {
    case RN_PRO::Chinese:
        dialog.setFixedSize(538, 418);
        dialog.setLabMaxWidth(98);
        break;
    case RN_PRO::English:
        dialog.setFixedSize(518, 418);
        dialog.setLabMaxWidth(90);
        break;
    default:
        dialog.setFixedSize(618, 418);
        dialog.setLabMaxWidth(140);
        break;
    }
    if (edited.size() == 1) {
        dialog.setDlgTitle(QString::fromStdString(clicked->GetTitle()));
        dialog.setAudioTagInfo(clicked->tagInfo(), clicked->sourceAudioTag());
    } else {
        QStringList titles;
        QList<QXBAudioTagInfo*> tags;
        for (QCaptureMediaChunk* chunk : qAsConst(edited)) {
            titles << QString::fromStdString(chunk->GetTitle());
            tags << chunk->tagInfo();
        }
        dialog.setDlgTitle(titles.join(QLatin1Char(',')));
        dialog.setAudioTagInfos(tags);
    }
    ++m_modalDepth;
    const int result = dialog.exec();
    --m_modalDepth;
    // A result other than 1 leaves the rows unchanged.
    if (result != 1)
        return;
    if (edited.size() == 1)
        refreshChunkRow(clicked);
    else
        m_model->refresh();
}

// --- Removal and the context menu -------------------------------------------------------------

bool QCaptureListWgt::askRemove(const QString& message, bool QProjectSetting::*ask)
{
    // ask points at the settings flag for this question. When settings exist and the flag is off,
    // removal goes ahead without asking. Without settings the question always shows and nothing is
    // stored.
    QProjectSetting* s = QProjectSetting::current();
    if (s && !(s->*ask))
        return true;
    QRNMessageBox box(this);
    box.setMessageIcon(QRNMessageBox::IconQuestion);
    box.setMessage(message);
    box.setDrawTextMaxWidth(190);
    box.setTitle(QString());
    box.setMessageLayout(QRNMessageBox::LayoutIconTop);
    QInitCtrlStyle::InitRNButton1(box.addButton(tr("Remove"), 1, true), 85, 27);
    QInitCtrlStyle::InitRNButton(box.addButton(tr("Cancel"), 2, true), 85, 27);
    auto* check = new QRNCheckBox(&box);
    QInitCtrlStyle::InitCheckBox(check);
    check->setText(QInitCtrlStyle::InitStringLineFeed(tr("Don't show this message again"),
                                                      QFontMetrics(check->font()), 178, 4));
    check->adjustSize();
    check->setFixedWidth(check->width());
    check->setChecked(false);
    box.setCheckBox(check);
    ++m_modalDepth;
    const int result = box.exec();
    --m_modalDepth;
    if (result != 1)
        return false;
    // Ticking the box turns the flag off, so later removals skip the question.
    if (s)
        s->*ask = !check->isChecked();
    return true;
}

bool QCaptureListWgt::showDeleteMsg()
{
    return askRemove(tr("Are you sure to remove the selected item(s)?"), &QProjectSetting::b_pop_delete_capture_msg);
}

bool QCaptureListWgt::showDeleteAllMsg()
{
    return askRemove(tr("Are you sure to remove all the item(s)?"), &QProjectSetting::b_pop_deleteAll_capture_msg);
}

void QCaptureListWgt::onBtnRemove(const QModelIndex& index)
{
    QCaptureMediaChunk* chunk = chunkAtViewRow(index.row());
    // The question is modal, so the recording is checked again after it closes.
    if (!chunk || !showDeleteMsg() || !contains(chunk))
        return;
    deleteChunks({chunk});
    chunkCountChange();
}

void QCaptureListWgt::onActRemove()
{
    const QList<QCaptureMediaChunk*> selected = getSelectValidChunks();
    if (selected.isEmpty() || !showDeleteMsg())
        return;
    // Rows the capture engine dropped while the question was open are gone already.
    QList<QCaptureMediaChunk*> doomed;
    for (QCaptureMediaChunk* chunk : selected) {
        if (contains(chunk))
            doomed.append(chunk);
    }
    deleteChunks(doomed);
    chunkCountChange();
}

void QCaptureListWgt::onActRemoveAll()
{
    // Nothing to remove, or the user cancelled: no change.
    if (m_chunks->empty() || !showDeleteAllMsg())
        return;
    deleteChunks(chunks());
    chunkCountChange();
}

void QCaptureListWgt::onActRename()
{
    const QList<QCaptureMediaChunk*> selected = getSelectValidChunks();
    if (selected.isEmpty())
        return;
    // Renaming works on the first selected row, in its title column.
    const int row = viewRowOf(selected.first());
    if (row < 0)
        return;
    const QModelIndex name = m_sortModel->index(row, 1);
    m_view->scrollTo(name);
    m_view->edit(name);
}

void QCaptureListWgt::OnListMenu(const QPoint&)
{
    const int valid = getSelectValidChunks().size();
    // Rename needs exactly one valid row and Remove needs at least one. Remove All is off when the
    // list is empty or getActionType() reports capturing.
    m_actRename->setEnabled(valid == 1);
    m_actRemove->setEnabled(valid >= 1);
    m_actRemoveAll->setEnabled(getActionType() != Sonavex::Capturing && !m_chunks->empty());
    m_menu->popup(QCursor::pos());
}

void QCaptureListWgt::UpdateRenameBtnPos(const QModelIndex& index)
{
    QCaptureMediaChunk* chunk = chunkAtViewRow(index.row());
    if (!chunk)
        return;
    // Places the rename button just after the shown title. Example: a 400 px column at ratio 0.8
    // gives 320 px of space. A 150 px title gives x = 150 - 200 + 2 + 16 = -32. A width over the
    // space gives x = 200 - 12 = 188.
    const QXBDelegateInfo info = m_delegate->getRoundDelegateInfo();
    const int columnWidth = m_view->columnWidth(info.m_nameColumn);
    const int space = int(columnWidth * info.m_nameWidthRatio);
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFontMetrics metrics(fontValue.isValid() ? fontValue.value<QFont>() : font());
    const QString title = QString::fromStdString(chunk->GetTitle());
    // The 22 px minimum applies even to a short or empty title.
    const int width = std::max(info.m_nameMinWidth,
                               metrics.horizontalAdvance(metrics.elidedText(title, Qt::ElideRight, space)));
    QPoint offset;
    if (width > space)
        offset = QPoint(columnWidth / 2 - 12, -1);
    else
        offset = QPoint(width - columnWidth / 2 + info.m_nameRect.left() + 16, -1);
    m_buttons[BtnRename]->setPos(offset);
    m_buttons[BtnRename]->setTableViewPosEnable(true);
    m_view->viewport()->update();
}

// --- Saving: forwards to the save queue ------------------------------------------------------

int QCaptureListWgt::getWaitSaveCount() const { return m_saveQueue->getWaitSaveCount(); }

bool QCaptureListWgt::onStartExport(const QXBFormatInfo& format, bool merge)
{
    // Filtered rows are removed before the save starts.
    clearInvalidChunk();
    if (m_chunks->empty())
        return false;
    QList<QCaptureMediaChunk*> ordered;
    // Recordings are handed over in view order, so the save follows the order shown.
    for (int row = 0; row < m_sortModel->rowCount(); ++row) {
        if (QCaptureMediaChunk* chunk = chunkAtViewRow(row))
            ordered.append(chunk);
    }
    return m_saveQueue->onStartExport(ordered, format, merge);
}

void QCaptureListWgt::onStopExport() { m_saveQueue->onStopExport(); }
// Passes sender() so the queue can tell which job reported.
void QCaptureListWgt::chunkStateChanged(int state) { m_saveQueue->jobStateChanged(sender(), state); }
void QCaptureListWgt::onExportProgressChange(int progress) { m_saveQueue->jobProgressChanged(sender(), progress); }
void QCaptureListWgt::onStartMultiExport(int count) { m_saveQueue->onStartMultiExport(count); }
void QCaptureListWgt::onExportFinish(QXBExportObject* job) { m_saveQueue->onExportFinish(job); }
void QCaptureListWgt::ExportAllDone() { m_saveQueue->ExportAllDone(); }
void QCaptureListWgt::clearExportList() { m_saveQueue->clearExportList(); }

void QCaptureListWgt::onChunksSaved(const QList<QCaptureMediaChunk*>& saved)
{
    // A saved recording stops being the dialog's current one.
    if (saved.contains(m_current))
        m_current = nullptr;
    m_model->refresh();
}

void QCaptureListWgt::onSaveFinished()
{
    chunkCountChange();
    // Reports full progress (10000) before the finish signal.
    emit emitExportProgress(10000);
    emit emitExportFinish();
}
