/*
 * Builds and runs the History page: a sortable, searchable table of the records a QHistoryManager
 * holds, with per-row play, pause, open and remove buttons, a player bar, a context menu and two
 * category combo boxes. Init connects the store's signals before anything can change it. From then
 * on the grow, insert, range-remove and change handlers keep m_shownRows, the row count the table
 * model has been told of, in step with the store. m_curChunk is the record being played, and each
 * removal path shown here stops playback first when it takes that record. File presence is checked
 * by HistoryFileCheck, whose result is matched back against m_checkedRecords, the records taken
 * when the check started.
 */
#include "history/QHistoryWidget.h"

#include "analytics/QCaptureGADelegate.h"
#include "capture/utils/QACUtils.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/QUiCommonInterface.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/family/QXBUtil.h"
#include "frame/style/QInitCtrlStyle.h"
#include "history/HistoryFileCheck.h"
#include "history/QACHistorySortModel.h"
#include "history/QCaptureHistoryDelegate.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryPlayCtrlWgt.h"
#include "history/QHistoryValueListModel.h"
#include "history/QSortHeadView.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QComboBoxItemDelegate.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Source-model columns, in the order of the header list set in InitTable and retranslateUi;
// CoverColumn carries the play and pause buttons, ButtonColumn the remove and open buttons.
enum Column { CoverColumn = 0, TitleColumn = 1, ArtistColumn = 2, AlbumColumn = 3, DurationColumn = 4,
              DateColumn = 5, ButtonColumn = 6 };

// Item data of the "all" entry of both combo boxes; code compares item data with it, never the
// translated text, so the comparisons survive a language change.
const QString kAllCategories = QStringLiteral("All Categories");
const QString kUnknown = QStringLiteral("Unknown");
// Record key of the app category: the primary box's "App" entry carries it, and only this category
// gets icons in the value box.
const QString kCategoryKey = QStringLiteral("Category");
// Holds an app entry's icon file path; as a role other than display, edit or UserRole it lives in
// QHistoryValueListModel's role map beside the text.
constexpr int kIconRole = Qt::UserRole + 10;
// Codes given to the message box's buttons in askRemoval; exec returns the code of the one
// clicked.
constexpr int kAnswerRemove = 1;
constexpr int kAnswerCancel = 2;

QString pageResource(const char* path)
{
    return QXBUtil::XBResourcePath() + QLatin1String(path);
}

QString recordText(QHistoryChunk* record, const char* key)
{
    return record->Value(QLatin1String(key)).toQString();
}

enum class RecordFile { Present, Unavailable, Gone };

RecordFile recordFileState(QHistoryChunk* record)
{
    // The conversion goes by underlying value, so RecordFile's enumerators must stay in the same
    // order as HistoryFileCheck's states.
    return RecordFile(HistoryFileCheck::stateOf(recordText(record, "FilePath")));
}

// Shows the record as unavailable, or no longer; true when that changed.
bool markUnavailable(QHistoryChunk* record, bool unavailable)
{
    // Nothing is written when the flag already matches, so callers can refresh the table only when
    // some record really changed.
    if (record->isDeleted() == unavailable)
        return false;
    record->setIsDeleted(unavailable);
    return true;
}

bool deleteFilesSetting()
{
    const QProjectSetting* record = QProjectSetting::current();
    // With no current project setting, files are never deleted along with their records.
    return record && record->b_history_delete_file;
}

// A cover named in History.xml is deleted only when it is one the program made: a file in the
// "Cover" folder of the application data. An edited or foreign History.xml could otherwise
// make a removal delete any file of the user's.
bool isOwnCover(const QString& path)
{
    if (path.isEmpty())
        return false;
    // canonicalFilePath resolves links and ".." parts and is empty for a path that does not exist,
    // so a missing folder or cover gives false.
    const QString folder =
        QFileInfo(QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/Cover")).canonicalFilePath();
    const QString cover = QFileInfo(path).canonicalFilePath();
    // The added slash keeps a sibling folder whose name merely starts with "Cover" from passing
    // the prefix test.
    return !folder.isEmpty() && !cover.isEmpty() && cover.startsWith(folder + QLatin1Char('/'));
}

QPixmap defaultAppIcon()
{
    QPixmap icon(pageResource("/image/MainWgt/def_app_icon.png"));
    if (icon.isNull())
        return icon;
    // A null pixmap is returned as it is. Otherwise the pixels are halved and the ratio set to 2:
    // a 96-pixel image becomes 48 pixels, drawn as 24 logical pixels.
    icon = icon.scaled(icon.width() / 2, icon.height() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    icon.setDevicePixelRatio(2);
    return icon;
}

} // namespace

// A store handed in here is not owned; the other constructor leaves m_historyManager null so that
// Init creates and owns one.
QHistoryWidget::QHistoryWidget(QHistoryManager* store, QWidget* parent)
    : QRNWidget(parent)
    , m_historyManager(store)
{
    Init();
}

QHistoryWidget::QHistoryWidget(QWidget* parent)
    : QRNWidget(parent)
{
    Init();
}

QHistoryWidget::~QHistoryWidget()
{
    // Stopped first, while the table, the row controls and the records still exist, since stopping
    // resets the playing row's buttons.
    stopPlayer();
    // The table goes before the store: its models point into the store's records.
    delete m_tableView;
    m_tableView = nullptr;
    // The row buttons and the two delegate controls were made without a parent in InitStyleBtn, so
    // nothing else deletes them.
    delete m_btnRemove;
    delete m_btnOpen;
    delete m_btnPlay;
    delete m_btnPause;
    delete m_optionControl;
    delete m_playControl;
    // A store passed in by the caller is left to the caller.
    if (m_ownsStore)
        delete m_historyManager;
    m_historyManager = nullptr;
    // The player points at its bar: it goes first.
    delete m_player;
    m_player = nullptr;
    delete m_playCtrl;
    m_playCtrl = nullptr;
}

void QHistoryWidget::Init()
{
    setBackgrounColor(Qt::transparent);
    // Only when no store was passed in: the widget then makes, owns and fills one from History.xml
    // in the application data folder.
    if (!m_historyManager) {
        m_ownsStore = true;
        m_historyManager = new QHistoryManager(this);
        m_historyManager->ReadHistory(
            QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/History.xml"), true);
    }
    // Both come before the connections below: the store handlers use the table model, the row
    // buttons and m_shownRows that these set up.
    InitBtn();
    InitTable();
    // Before anything can change the store: the table follows every change from here on.
    connect(m_historyManager, &QHistoryManager::emitHistoryInCrease, this, &QHistoryWidget::onStoreGrew);
    connect(m_historyManager, &QHistoryManager::emitHistoryChange, this, &QHistoryWidget::onStoreChanged);
    connect(m_historyManager, &QHistoryManager::emitHistoryInserted, this, &QHistoryWidget::onStoreInserted);
    connect(m_historyManager, &QHistoryManager::emitHistoryRangeRemoved, this, &QHistoryWidget::onStoreRangeRemoved);
    m_fileCheck = new HistoryFileCheck(this);
    // Results of the background file check come back through onFilesChecked, which matches them
    // against the records taken in OnActClearInvalidFiles.
    connect(m_fileCheck, &HistoryFileCheck::finished, this, &QHistoryWidget::onFilesChecked);
    // Records whose files are gone are dropped at the start, once the whole history is in.
    if (m_historyManager->isLoading()) {
        // The helper object receives the connection; deleting it inside the lambda breaks the
        // connection, so the cleanup runs on the first finished load only.
        auto* once = new QObject(this);
        connect(m_historyManager, &QHistoryManager::emitHistoryLoaded, once, [this, once] {
            delete once;
            OnActClearInvalidFiles();
        });
    } else {
        OnActClearInvalidFiles();
    }
    // Menu and player come before InitCtrl, which connects their actions, buttons and bar.
    InitMenu();
    InitPlay();
    InitCtrl();
    // Sets the empty-page hint and the next and previous buttons from the count the store has at
    // this point.
    onHistoryCountChange();
}

void QHistoryWidget::InitBtn()
{
    m_btnRemoveAll = new QRNBaseButton(this);
    m_btnRemoveAll->setButtonImage(pageResource("/image/History/btn_clear.png"), true);

    m_editSearch = new QRNLineEdit(this);
    QInitCtrlStyle::InitLineEdit(m_editSearch, 150, 24);
    m_editSearch->setBackgroundImage(pageResource("/image/common/edit_btn1.png"));
    m_editSearch->setRectIcon(pageResource("/image/History/btn_search.png"));
    m_editSearch->setIconRect(QRect(5, -1, 0, 0));
    m_editSearch->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_editSearch->setTextMargins(27, 1, 0, 0);

    m_cmbPrimary = new QRNSDComboBox(this);
    QInitCtrlStyle::InitRNSDCombox1(m_cmbPrimary);
    m_cmbPrimary->setEditable(false);
    m_cmbPrimary->resize(150, 24);
    m_cmbPrimary->setBtnMargins(128, -1, 0, 0);
    m_cmbPrimary->setItemHeight(24);
    // Each entry's data is the record key the category filter uses; retranslateUi renames these
    // entries by their indices 0 to 3, so the order is fixed.
    m_cmbPrimary->addItem(tr("All Categories"), kAllCategories);
    m_cmbPrimary->addItem(tr("App"), kCategoryKey);
    m_cmbPrimary->addItem(tr("Artist"), QStringLiteral("Artist"));
    m_cmbPrimary->addItem(tr("Album"), QStringLiteral("Album"));

    m_cmbSecond = new QRNSDComboBox(this);
    QInitCtrlStyle::InitRNSDCombox1(m_cmbSecond);
    m_cmbSecond->setEditable(false);
    m_cmbSecond->resize(150, 24);
    m_cmbSecond->setBtnMargins(128, -1, 0, 0);
    if (QComboBoxItemDelegate* rows = m_cmbSecond->comboBoxItemDelegate())
        rows->setImageBgColor(Qt::transparent);
    m_cmbSecond->setItemHeight(24);
    m_cmbSecond->setIconSize(QSize(24, 24));
    // The box takes the list model so a category's values can go in with one appendTexts call; the
    // box is its parent and deletes it.
    m_valueList = new QHistoryValueListModel(m_cmbSecond);
    m_cmbSecond->setModel(m_valueList);
    // This entry is removed by the clear in refreshCmbSecondCategory on the first category choice.
    m_cmbSecond->addItem(tr("All Categories"), kAllCategories);
    m_cmbSecond->hide();
}

void QHistoryWidget::InitTable()
{
    m_tableView = new QRNTableView(this);
    m_tableModel = new QCaptureHistoryModel(m_tableView);
    // The table model is given the store's own record vector, and m_shownRows starts at the
    // store's count so the later store signals can be checked against it.
    m_tableModel->setDatas(m_historyManager->GetHistoryDatas());
    m_shownRows = m_historyManager->GetItemCount();
    m_tableModel->setHeaderList({QString(), tr("Title"), tr("Artist"), tr("Album"), tr("Duration"), tr("Date added"),
                                 QString()});
    m_delegate = new QCaptureHistoryDelegate(m_tableView);

    m_sortModel = new QACHistorySortModel(this);
    m_sortModel->setSourceModel(m_tableModel);
    // The view shows the sort model over the history model; recordAtView relies on this to get a
    // record from a view index.
    m_tableView->setModel(m_sortModel);
    m_tableView->setSortModel(m_sortModel);
    m_tableView->setSourceModel(m_tableModel);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->setStyleDelegate(m_delegate);

    m_headView = new QSortHeadView(Qt::Horizontal, this);
    m_tableView->setHorizontalHeader(m_headView);
    QInitCtrlStyle::InitChkHeadView(m_headView);

    InitStyleBtn();
    InitTableStyle();

    // Records loaded so far get their row buttons here; later ones get them in the store handlers.
    for (int i = 0; i < m_historyManager->GetItemCount(); ++i)
        InitHistoryChunkBtn(m_historyManager->GetItemAt(i));

    m_headView->setSortEnable(CoverColumn, false);
    m_headView->setSortEnable(ButtonColumn, false);
    // Section -1 means no column is marked as sorted at first.
    m_headView->setSortIndicator(-1, Qt::AscendingOrder);

    m_wgtEmpty = new QRNWidget(m_tableView);
    m_wgtEmpty->setBackgroundImage(pageResource("/image/ViewControl/icon_empty.png"), false);
    m_wgtEmpty->hide();
    m_lblEmpty = new QLabel(tr("It's empty here."), m_tableView);
    QInitCtrlStyle::InitLabel(m_lblEmpty, 13, false);
    QInitCtrlStyle::InitPalette(m_lblEmpty, QPalette::WindowText, QColor(143, 143, 143));
    m_lblEmpty->hide();
}

void QHistoryWidget::InitStyleBtn()
{
    // Four buttons are shared by all rows; each record's QChunkControl keeps its own visibility
    // attributes for them, set in InitHistoryChunkBtn.
    const auto makeButton = [](const char* image, const QString& tip) {
        auto* button = new QRNStyleButton;
        button->setButtonImage(pageResource(image), QString(), false);
        button->setTableViewPosEnable(true);
        button->setToolTip(tip);
        return button;
    };
    m_btnOpen = makeButton("/image/ViewControl/btn_open.png", tr("Open"));
    m_btnOpen->setPos(QPoint(-18, -1));
    m_btnPlay = makeButton("/image/ViewControl/btn_play.png", tr("Play"));
    m_btnPlay->setPos(QPoint(6, -2));
    m_btnPause = makeButton("/image/ViewControl/btn_pause.png", tr("Pause"));
    m_btnPause->setPos(QPoint(6, -2));
    m_btnRemove = makeButton("/image/ViewControl/btn_delete1.png", tr("Remove"));
    // Remove sits one button width plus 15 pixels to the right of the column start, beside Open.
    m_btnRemove->setPos(QPoint(m_btnRemove->width() + 15, -1));

    // Each control draws its buttons in one column: remove and open in the last, play and pause
    // over the cover.
    m_optionControl = new QDelegateControl(ButtonColumn);
    m_optionControl->addButton(m_btnRemove);
    m_optionControl->addButton(m_btnOpen);
    m_playControl = new QDelegateControl(CoverColumn);
    m_playControl->addButton(m_btnPlay);
    m_playControl->addButton(m_btnPause);
    // The rows' own hover-only flags decide: the playing row shows Pause all the time.
    m_playControl->setHoverShow(false);
    m_delegate->addButtonWidget(m_optionControl);
    m_delegate->addButtonWidget(m_playControl);
}

void QHistoryWidget::InitTableStyle()
{
    const QColor base(26, 28, 38);
    m_tableView->setStyleSheet(QStringLiteral("QTableView{border:none;background:%1;}").arg(base.name()));
    m_tableView->setShowGrid(false);
    m_tableView->setWordWrap(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->verticalHeader()->setDefaultSectionSize(44);
    m_tableView->verticalHeader()->hide();
    m_tableView->SetToolTip(true);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);

    m_headView->setSectionsMovable(false);
    m_headView->setSortIndicatorShown(true);
    m_headView->setSectionsClickable(true);
    m_headView->setMinimumHeight(35);
    m_headView->setMaximumHeight(35);
    m_headView->setSectionResizeMode(QHeaderView::Fixed);
    m_headView->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_headView->setHighlightSections(false);

    const QColor row(39, 41, 50), hover(72, 74, 86), white(255, 255, 255);
    m_sortModel->setItemBgColor(row, row);
    m_sortModel->setHoverBgColor(hover, white);
    m_sortModel->setItemTextColor(white, white);
    // A key column of -1 makes the filter match the search in any column; sort(-1) keeps the
    // source order until a header is clicked.
    m_sortModel->setDynamicSortFilter(true);
    m_sortModel->setFilterKeyColumn(-1);
    m_sortModel->sort(-1, Qt::DescendingOrder);

    m_delegate->setSelectedBackgroundColor(QColor(58, 60, 70));
    m_delegate->setSelectedTextColor(white);
    m_delegate->setDrawBottomLine(false);
    // Starts from the delegate's current info so only the fields set below change.
    QHistoryDelegateInfo info = m_delegate->getDelegateInfo();
    info.coverColumn = CoverColumn;
    info.lastColumn = ButtonColumn;
    info.itemRadius = 6;
    info.coverRadius = 6;
    info.normalColor = row;
    info.baseColor = base;
    info.hoverColor = hover;
    info.itemMargins = QMargins(5, 0, 5, 4);
    info.coverMargins = QMargins(9, 5, 2, 5);
    info.coverDrawMode = 2;
    info.defaultCoverPath = pageResource("/image/ViewControl/def_audio_icon.png");
    m_delegate->setDelegateInfo(info);

    auto* bar = new QRNScrollBar(Qt::Vertical);
    bar->setMinimumWidth(10);
    QInitCtrlStyle::InitRnScrollBar(bar, QColor(58, 60, 70), base, 2);
    m_tableView->setVerticalScrollBar(bar);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void QHistoryWidget::InitMenu()
{
    m_menu = new QRNMenu(this);
    QInitCtrlStyle::InitRnMenu(m_menu);
    m_actPlay = new QAction(tr("Play"), this);
    m_actOpenFolder = new QAction(tr("Open Folder"), this);
    m_actRemove = new QAction(tr("Remove"), this);
    m_actRemoveAll = new QAction(tr("Remove All"), this);
    m_actClearInvalid = new QAction(tr("Clear Invalid Files"), this);
    m_menu->addAction(m_actPlay);
    m_menu->addAction(m_actOpenFolder);
    m_menu->addSeparator();
    m_menu->addAction(m_actRemove);
    m_menu->addAction(m_actRemoveAll);
    m_menu->addSeparator();
    m_menu->addAction(m_actClearInvalid);
    // With the window context, Space toggles playback wherever the focus is inside this window.
    m_shortSpace = new QShortcut(QKeySequence(Qt::Key_Space), this);
    m_shortSpace->setContext(Qt::WindowShortcut);
}

void QHistoryWidget::InitPlay()
{
    m_playCtrl = new QHistoryPlayCtrlWgt(this);
    m_player = new QBasePlayWidget(this, true);
    // The player holds its bar from here on; the destructor therefore deletes the player before
    // the bar.
    m_player->setPlayControlWgt(m_playCtrl);
    m_player->hide();
}

void QHistoryWidget::InitCtrl()
{
    connect(m_tableView, &QWidget::customContextMenuRequested, this, &QHistoryWidget::OnListMenu);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, &QHistoryWidget::OnDoubleClickTable);
    connect(m_actPlay, &QAction::triggered, this, &QHistoryWidget::OnActPaly);
    connect(m_actOpenFolder, &QAction::triggered, this, &QHistoryWidget::OnActOpenLocation);
    connect(m_actRemove, &QAction::triggered, this, &QHistoryWidget::OnActDelete);
    connect(m_actRemoveAll, &QAction::triggered, this, &QHistoryWidget::OnActDeleteAll);
    connect(m_actClearInvalid, &QAction::triggered, this, &QHistoryWidget::OnActClearInvalidFiles);
    connect(m_btnPlay, &QRNStyleButton::emitClickIndex, this, &QHistoryWidget::OnBtnPlay);
    connect(m_btnPause, &QRNStyleButton::emitClickIndex, this, &QHistoryWidget::OnBtnPause);
    connect(m_btnRemove, &QRNStyleButton::emitClickIndex, this, &QHistoryWidget::OnBtnDelete);
    connect(m_btnOpen, &QRNStyleButton::emitClickIndex, this, &QHistoryWidget::OnBtnOpenLocation);
    connect(m_playCtrl, &QXBPlayerCtrlWgt::emitBtnNextClicked, this, &QHistoryWidget::OnBtnNext);
    connect(m_playCtrl, &QXBPlayerCtrlWgt::emitBtnPreClicked, this, &QHistoryWidget::onBtnPrevious);
    connect(m_playCtrl, &QBasePlayControl::emitPause, this, &QHistoryWidget::onBtnPause);
    connect(m_playCtrl, &QBasePlayControl::emitPlay, this, &QHistoryWidget::onBtnPlay);
    connect(m_btnRemoveAll, &QAbstractButton::clicked, this, &QHistoryWidget::OnActDeleteAll);
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    // An interval of 0 fires once control returns to the event loop, which is what
    // OnSearchString's batching relies on.
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, &QHistoryWidget::applySearch);
    connect(m_editSearch, &QLineEdit::textChanged, this, &QHistoryWidget::OnSearchString);
    // QOverload picks the int signal of currentIndexChanged, which Qt 5 also overloads with a
    // QString one.
    connect(m_cmbPrimary, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QHistoryWidget::onCmbPrimaryCategory);
    connect(m_cmbSecond, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QHistoryWidget::onCmbSecondCategory);
    connect(m_shortSpace, &QShortcut::activated, this, &QHistoryWidget::onShortSpace);
}

// Registers the four shared row buttons with the record's control set. Remove, Play and Open start
// visible on hover only; Pause starts hidden and, when showPlayorPauseBtn shows it, stays drawn
// without hover. onStoreChanged takes a missing Play attribute as a sign that this was never done
// for the record.
void QHistoryWidget::InitHistoryChunkBtn(QHistoryChunk* record)
{
    if (!record)
        return;
    QChunkControl* controls = record->getChunkControl();
    if (!controls)
        return;
    const struct
    {
        QRNStyleButton* button;
        bool hidden;
        bool hoverOnly;
    } table[] = {{m_btnRemove, false, true}, {m_btnPlay, false, true}, {m_btnPause, true, false},
                 {m_btnOpen, false, true}};
    for (const auto& entry : table) {
        controls->addControl(entry.button, QChunkControl::ButtonControl);
        if (QChunkControl::ControlAttribute* attribute = controls->getControlAttribute(entry.button)) {
            attribute->bHide = entry.hidden;
            attribute->bHoverOnly = entry.hoverOnly;
            attribute->bEnable = true;
        }
    }
}

// Swaps which of Play and Pause the record's row shows, then has the model refresh the cover
// column so the change is painted.
void QHistoryWidget::showPlayorPauseBtn(QHistoryChunk* record, bool playing)
{
    if (!record)
        return;
    QChunkControl* controls = record->getChunkControl();
    if (!controls)
        return;
    if (QChunkControl::ControlAttribute* play = controls->getControlAttribute(m_btnPlay))
        play->bHide = playing;
    if (QChunkControl::ControlAttribute* pause = controls->getControlAttribute(m_btnPause))
        pause->bHide = !playing;
    m_tableModel->refreshColumn(CoverColumn);
}

void QHistoryWidget::retranslateUi()
{
    m_playCtrl->retranslateUi();
    m_lblEmpty->setText(tr("It's empty here."));
    m_tableModel->setHeaderList({QString(), tr("Title"), tr("Artist"), tr("Album"), tr("Duration"), tr("Date added"),
                                 QString()});
    m_btnRemove->setToolTip(tr("Remove"));
    m_btnOpen->setToolTip(tr("Open"));
    m_btnPause->setToolTip(tr("Pause"));
    m_btnPlay->setToolTip(tr("Play"));
    m_btnRemoveAll->setToolTip(tr("Remove All"));
    m_actPlay->setText(tr("Play"));
    m_actOpenFolder->setText(tr("Open Folder"));
    m_actRemove->setText(tr("Remove"));
    m_actRemoveAll->setText(tr("Remove All"));
    m_actClearInvalid->setText(tr("Clear Invalid Files"));
    m_editSearch->setPlaceholderText(tr("Search"));

    const RN_PRO::LanguageType language = QRNProjectSetting::getLanguageType();
    const int listWidth = language == RN_PRO::French || language == RN_PRO::Spanish ? 162 : 150;
    // Both boxes get the same width and margins: the size for the current language and room on the
    // right for the drop button.
    for (QRNSDComboBox* list : {m_cmbPrimary, m_cmbSecond}) {
        list->resize(listWidth, list->height());
        list->setDrawTextMargins(8, 0, 20, 0);
        list->setBtnMargins(-1, -1, 8, 0);
        list->setButtonKeepSize(true);
        list->update();
    }

    m_cmbPrimary->setItemText(0, tr("All Categories"));
    m_cmbPrimary->setItemText(1, tr("App"));
    m_cmbPrimary->setItemText(2, tr("Artist"));
    m_cmbPrimary->setItemText(3, tr("Album"));

    const int category = m_cmbPrimary->currentIndex();
    const int value = m_cmbSecond->currentIndex();
    // With "all" chosen the value box stays hidden and is not rebuilt, so only its first entry
    // needs the new text.
    if (category == 0) {
        // The value list is rebuilt only for a chosen category; its lone entry is renamed here.
        if (m_cmbSecond->count() > 0 && m_cmbSecond->itemData(0).toString() == kAllCategories)
            m_cmbSecond->setItemText(0, tr("All Categories"));
        m_cmbPrimary->setCurrentIndex(0);
    } else {
        // Going through -1 makes each later call a real index change: the primary handler rebuilds
        // the value list in the new language, then the old value index is chosen again and its
        // filter reapplied.
        m_cmbPrimary->setCurrentIndex(-1);
        m_cmbSecond->setCurrentIndex(-1);
        m_cmbPrimary->setCurrentIndex(category);
        m_cmbSecond->setCurrentIndex(value);
    }
    resetControlLocation();
}

void QHistoryWidget::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    if (!m_tableView)
        return;
    const int w = width(), h = height();
    // The table leaves 60 pixels at the top for the combo boxes and search, and 60 at the bottom
    // for the player bar.
    m_tableView->setGeometry(0, 60, w, h - 120);

    const int tw = m_tableView->width(), th = m_tableView->height();
    m_wgtEmpty->move(tw / 2 - m_wgtEmpty->width() / 2, th / 2 - m_wgtEmpty->height() / 2);
    m_lblEmpty->adjustSize();
    m_lblEmpty->move(tw / 2 - m_lblEmpty->width() / 2, m_wgtEmpty->geometry().bottom() + 10);

    // Flexible columns take a tenth of the width but at least their minimum; Title takes the rest,
    // with 156 being the fixed cover and button columns. At 1000 pixels: Date 120, Artist 112,
    // Album 110, Duration 100, Title 1000-112-110-100-120-156 = 402.
    const double x = w * 0.1;
    const auto atLeast = [x](int least) { return int(std::max(x, double(least))); };
    m_tableView->setColumnWidth(CoverColumn, 46);
    m_tableView->setColumnWidth(DateColumn, atLeast(120));
    m_tableView->setColumnWidth(ArtistColumn, atLeast(112));
    m_tableView->setColumnWidth(AlbumColumn, atLeast(110));
    m_tableView->setColumnWidth(DurationColumn, atLeast(84));
    m_tableView->setColumnWidth(ButtonColumn, 110);
    m_tableView->setColumnWidth(TitleColumn, w - m_tableView->columnWidth(ArtistColumn)
                                                 - m_tableView->columnWidth(AlbumColumn)
                                                 - m_tableView->columnWidth(DurationColumn)
                                                 - m_tableView->columnWidth(DateColumn) - 156);

    // The top controls are centred on y = 30, the middle of the 60-pixel band above the table.
    m_cmbPrimary->move(15, 30 - m_cmbPrimary->height() / 2);
    m_cmbSecond->move(m_cmbPrimary->geometry().right() + 20, 30 - m_cmbSecond->height() / 2);
    m_btnRemoveAll->move(w - m_btnRemoveAll->width() - 30, 30 - m_btnRemoveAll->height() / 2);
    m_editSearch->move(w - m_editSearch->width() - 64, 30 - m_editSearch->height() / 2);
    if (m_playCtrl)
        m_playCtrl->setGeometry(0, h - 60, w, 60);
}

void QHistoryWidget::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    if (!m_tableView)
        return;
    QPainter painter(this);
    painter.setPen(QColor(48, 48, 48));
    // A divider drawn 3 pixels above the table's top edge.
    const int y = m_tableView->y() - 3;
    painter.drawLine(0, y, width(), y);
}

void QHistoryWidget::onHistoryCountChange()
{
    const bool any = m_historyManager->GetItemCount() > 0;
    // The empty-page image and text show only with no records, and next and previous work only
    // with some.
    m_wgtEmpty->setVisible(!any);
    m_lblEmpty->setVisible(!any);
    if (m_playCtrl) {
        m_playCtrl->setPlayNextEnable(any);
        m_playCtrl->setPlayPreviousEnable(any);
    }
}

// Handles the store growing by one record at its end, the only case met with a single row insert.
void QHistoryWidget::onStoreGrew()
{
    const int count = m_historyManager->GetItemCount();
    // Anything but one record more is left to the change that follows.
    if (count != m_shownRows + 1)
        return;
    // The new record is the store's last one, and it needs its row buttons before the model shows
    // its row.
    InitHistoryChunkBtn(m_historyManager->GetItemAt(count - 1));
    m_shownRows = count;
    m_tableModel->insertRefeshLastRow();
    onHistoryCountChange();
}

void QHistoryWidget::onStoreInserted(int first, int count)
{
    // The new records get their buttons before the model is told of their rows, so each row is
    // drawn with its controls.
    for (int i = first; i < first + count; ++i)
        InitHistoryChunkBtn(m_historyManager->GetItemAt(i));
    m_shownRows += count;
    m_tableModel->insertRefreshRows(first, count);
    onHistoryCountChange();
}

void QHistoryWidget::onStoreRangeRemoved(int first, const std::vector<IBaseChunk*>& records)
{
    // Playback is stopped whatever the row bookkeeping below does, as the removed records are no
    // longer the store's.
    if (m_curChunk && std::find(records.begin(), records.end(), static_cast<IBaseChunk*>(m_curChunk)) != records.end()) {
        m_curChunk = nullptr;
        stopPlayer();
    }
    // Out of step with the store: the change that follows shows it whole.
    const int count = int(records.size());
    // The rows are removed only if the counts agree: showing 10, 3 removed, store at 7 gives 10 ==
    // 7 + 3. If the store also changed otherwise, the counts differ and onStoreChanged redraws
    // everything.
    if (m_shownRows != m_historyManager->GetItemCount() + count)
        return;
    // Only the rows go: a reset would make the table and its search read every record again.
    m_shownRows -= count;
    m_tableModel->removeRefreshRows(first, records);
}

// The catch-all for any store change: when the count differs from what the table shows, it drops a
// played record that is gone, gives new records their buttons and resets the model; it always
// updates the empty state and the value list.
void QHistoryWidget::onStoreChanged()
{
    const int count = m_historyManager->GetItemCount();
    if (count != m_shownRows) {
        if (m_curChunk) {
            const std::vector<IBaseChunk*>& all = *m_historyManager->GetHistoryDatas();
            if (std::find(all.begin(), all.end(), static_cast<IBaseChunk*>(m_curChunk)) == all.end()) {
                // Removed by someone else: playback lets go of it without touching it.
                m_curChunk = nullptr;
                stopPlayer();
            }
        }
        for (int i = 0; i < count; ++i) {
            QHistoryChunk* record = m_historyManager->GetItemAt(i);
            QChunkControl* controls = record ? record->getChunkControl() : nullptr;
            // Only records with no Play attribute, which never had their buttons, are set up; the
            // rest keep their current play or pause state.
            if (controls && !controls->getControlAttribute(m_btnPlay))
                InitHistoryChunkBtn(record);
        }
        m_shownRows = count;
        m_tableModel->refresh();
    }
    onHistoryCountChange();
    leaveGoneValue();
}

void QHistoryWidget::leaveGoneValue()
{
    if (m_cmbSecond->isHidden())
        return;
    // Values no record holds any more would only show an empty table.
    const QString key = m_cmbPrimary->currentData().toString();
    QVector<int> gone;
    for (int row = 0; row < m_cmbSecond->count(); ++row) {
        const QString data = m_cmbSecond->itemData(row).toString();
        if (data != kAllCategories && data != kUnknown
            && !m_historyManager->firstRecordWith(key, m_cmbSecond->itemText(row)))
            gone << row;
    }
    if (gone.isEmpty())
        return;
    // Moving off a value about to vanish is done before m_fillingValues is set, so
    // onCmbSecondCategory widens the filter to the whole category.
    if (gone.contains(m_cmbSecond->currentIndex()))
        m_cmbSecond->setCurrentIndex(0);
    // Rows going before the chosen one move it: that is no choice of the user's.
    const QScopedValueRollback<bool> filling(m_fillingValues, true);
    // Rows go from the highest index down, so the indices still to remove stay valid: gone {2, 5}
    // removes 5 and then 2.
    for (auto row = gone.crbegin(); row != gone.crend(); ++row)
        m_valueList->removeRow(*row);
}

// ---- Playing ----

QHistoryChunk* QHistoryWidget::recordAtView(const QModelIndex& index) const
{
    // Only indices of the sort model are accepted. The source index's internal pointer holds the
    // record as an IBaseChunk*, hence the cast through that base.
    if (!index.isValid() || index.model() != m_sortModel)
        return nullptr;
    const QModelIndex source = m_sortModel->mapToSource(index);
    return source.isValid() ? static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(source.internalPointer())) : nullptr;
}

QHistoryChunk* QHistoryWidget::firstSelectedRecord() const
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : recordAtView(rows.first());
}

// Returns true only when the file is present. An unavailable file marks the record and gives
// false; a file that is gone deletes the record from the store, which in turn drops its row.
bool QHistoryWidget::checkPlayChunk(QHistoryChunk* record)
{
    if (!record)
        return false;
    const RecordFile state = recordFileState(record);
    if (state != RecordFile::Gone) {
        // The table is refreshed only when the unavailable mark actually changed.
        if (markUnavailable(record, state == RecordFile::Unavailable))
            m_tableModel->refresh();
        return state == RecordFile::Present;
    }
    // Playback lets go of the record before it is deleted.
    if (record == m_curChunk)
        stopPlayer();
    m_historyManager->DeleteHistoryItem(record, true);
    return false;
}

void QHistoryWidget::playChunk(QHistoryChunk* record)
{
    if (!checkPlayChunk(record))
        return;
    // The row that was playing goes back to showing Play before another record takes its place.
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, false);
    m_curChunk = record;
    const QString file = recordText(record, "FilePath");
    const QString cover = recordText(record, "CoverPath");
    const QString title = recordText(record, "Title");
    const QString artist = recordText(record, "Artist");
    m_player->setPlayFile(file, 0, 0, nullptr);
    m_player->OnPlay();
    m_playCtrl->setPlayInfo(cover, title, artist);
    m_playCtrl->setEnabled(true);
    showPlayorPauseBtn(record, true);
}

void QHistoryWidget::stopPlayer()
{
    if (m_player)
        m_player->OnStop();
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, false);
    m_curChunk = nullptr;
    if (m_playCtrl) {
        m_playCtrl->setPlayInfo(QString(), QString(), QString());
        m_playCtrl->setEnabled(false);
    }
}

void QHistoryWidget::OnActPaly()
{
    if (QHistoryChunk* record = firstSelectedRecord()) {
        QCaptureGADelegate::sendClickTablePlay();
        playChunk(record);
    }
}

void QHistoryWidget::OnBtnPlay(QModelIndex index)
{
    if (QHistoryChunk* record = recordAtView(index)) {
        QCaptureGADelegate::sendClickTablePlay();
        playChunk(record);
    }
}

void QHistoryWidget::OnDoubleClickTable(QModelIndex index)
{
    QHistoryChunk* record = recordAtView(index);
    if (!record)
        return;
    // A double click on the row being played pauses it instead of starting it again.
    if (m_player->isPlaying() && record == m_curChunk) {
        m_player->OnPause();
        showPlayorPauseBtn(m_curChunk, false);
        return;
    }
    QCaptureGADelegate::sendClickTablePlay();
    playChunk(record);
}

void QHistoryWidget::OnBtnPause(QModelIndex)
{
    onPausePlayer();
}

void QHistoryWidget::onPausePlayer()
{
    m_player->OnPause();
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, false);
}

void QHistoryWidget::onBtnPlay()
{
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, true);
}

void QHistoryWidget::onBtnPause()
{
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, false);
}

void QHistoryWidget::onShortSpace()
{
    // Toggles the player only; the row buttons follow through the bar's play and pause signals, if
    // it sends them for this.
    if (m_player->isPlaying())
        m_player->OnPause();
    else
        m_player->OnPlay();
}

// The row returned is the sort model's, that is, the order on screen, found by a linear walk; -1
// for a null record or one the filter hides.
int QHistoryWidget::getChunkSourceRow(QHistoryChunk* record)
{
    if (!record)
        return -1;
    const int rows = m_sortModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        if (recordAtView(m_sortModel->index(row, 0)) == record)
            return row;
    }
    return -1;
}

// Moves playback step rows along the shown order, wrapping around. Example: 5 rows, current row 0,
// step -1 gives (0 - 1 + 5) % 5 = 4, the last row. When the current record is not shown, nothing
// starts.
void QHistoryWidget::walk(int step)
{
    if (m_curChunk)
        showPlayorPauseBtn(m_curChunk, false);
    const int current = getChunkSourceRow(m_curChunk);
    const int rows = m_sortModel->rowCount();
    if (current < 0 || rows <= 0)
        return;
    int candidate = current;
    // The loop is bounded by the row count, so rows that give no record cannot make it run for
    // ever.
    for (int tries = 0; tries < rows; ++tries) {
        candidate = (candidate + step + rows) % rows;
        if (QHistoryChunk* record = recordAtView(m_sortModel->index(candidate, 0))) {
            playChunk(record);
            return;
        }
    }
}

void QHistoryWidget::OnBtnNext()
{
    walk(1);
}

void QHistoryWidget::onBtnPrevious()
{
    walk(-1);
}

// ---- Folder and menu ----

void QHistoryWidget::OnBtnOpenLocation(QModelIndex index)
{
    if (QHistoryChunk* record = recordAtView(index))
        QUiCommonInterface::showFileInFolder(recordText(record, "FilePath").toUtf8().constData());
}

void QHistoryWidget::OnActOpenLocation()
{
    if (QHistoryChunk* record = firstSelectedRecord())
        QUiCommonInterface::showFileInFolder(recordText(record, "FilePath").toUtf8().constData());
}

void QHistoryWidget::OnListMenu(QPoint)
{
    // Per-row actions need a selection; Remove All and Clear Invalid Files need just a record in
    // the store.
    const bool selected = !m_tableView->selectionModel()->selectedRows().isEmpty();
    const bool any = m_historyManager->GetItemCount() > 0;
    m_actRemove->setEnabled(selected);
    m_actPlay->setEnabled(selected);
    m_actOpenFolder->setEnabled(selected);
    m_actClearInvalid->setEnabled(any);
    m_actRemoveAll->setEnabled(any);
    m_menu->popup(QCursor::pos());
}

// ---- Removing ----

bool QHistoryWidget::askRemoval(const QString& message)
{
    // The checkbox starts from the saved delete-files choice, and a changed choice is saved only
    // when the user confirms with Remove.
    QRNMessageBox box(this);
    auto* check = new QRNCheckBox(&box);
    QInitCtrlStyle::InitCheckBox(check);
    check->setChecked(deleteFilesSetting());
    check->setText(QInitCtrlStyle::InitStringLineFeed(tr("Also delete the local file(s)."),
                                                      QFontMetrics(check->font()), 178, 4));
    check->setCheckImageTopAlignment(true);
    check->adjustSize();
    check->setFixedWidth(check->width());

    box.setMessageIcon(QRNMessageBox::IconQuestion);
    box.setMessage(message);
    box.setDrawTextMaxWidth(190);
    QInitCtrlStyle::InitRNButton1(box.addButton(tr("Remove"), kAnswerRemove, true), 85, 27);
    QInitCtrlStyle::InitRNButton(box.addButton(tr("Cancel"), kAnswerCancel, true), 85, 27);
    box.setMessageLayout(QRNMessageBox::LayoutIconTop);
    box.setTitle(QString());
    box.setCheckBox(check);
    // Any other result, including closing the box, counts as cancel.
    if (box.exec() != kAnswerRemove)
        return false;
    if (QProjectSetting* record = QProjectSetting::current())
        record->b_history_delete_file = check->isChecked();
    return true;
}

bool QHistoryWidget::showDeleteMsg()
{
    return askRemoval(tr("Are you sure to remove the selected item(s)?"));
}

bool QHistoryWidget::showDeleteAllMsg()
{
    return askRemoval(tr("Are you sure to remove all the item(s)?"));
}

void QHistoryWidget::disposeRemovedFiles(const QStringList& files, const QStringList& covers, bool withFiles)
{
    // Media files go only when the user asked; covers go always, but only those isOwnCover
    // accepts.
    if (withFiles)
        QACUtils::disposeFilePath(files);
    QStringList own;
    std::copy_if(covers.begin(), covers.end(), std::back_inserter(own), isOwnCover);
    QACUtils::disposeFilePath(own);
}

void QHistoryWidget::OnActDelete()
{
    // Without records there is nothing to select or remove, so no question is asked.
    if (m_historyManager->GetItemCount() == 0)
        return;
    if (m_tableView->selectionModel()->selectedRows().isEmpty() || !showDeleteMsg())
        return;
    // Read after the question: its event loop may have changed the rows.
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    const bool withFiles = deleteFilesSetting();
    QStringList files, covers;
    QList<QHistoryChunk*> records;
    for (const QModelIndex& row : rows) {
        QHistoryChunk* record = recordAtView(row);
        // A record met twice is taken once, so its files are listed only once.
        if (!record || records.contains(record))
            continue;
        // Playback lets go of the record before the store deletes it.
        if (record == m_curChunk)
            stopPlayer();
        files << recordText(record, "FilePath");
        covers << recordText(record, "CoverPath");
        records << record;
    }
    // Paths were gathered above, as the records are not read after the store deletes them.
    m_historyManager->DeleteHistoryItems(records, true);
    disposeRemovedFiles(files, covers, withFiles);
}

void QHistoryWidget::OnBtnDelete(QModelIndex index)
{
    QHistoryChunk* record = recordAtView(index);
    if (!record || !showDeleteMsg())
        return;
    // The question ran its own event loop: the record must still be one of the store's.
    const std::vector<IBaseChunk*>& all = *m_historyManager->GetHistoryDatas();
    // A record the store no longer holds is left alone, and none of its files are touched.
    if (std::find(all.begin(), all.end(), static_cast<IBaseChunk*>(record)) == all.end())
        return;
    const bool withFiles = deleteFilesSetting();
    if (record == m_curChunk)
        stopPlayer();
    const QStringList files{recordText(record, "FilePath")};
    const QStringList covers{recordText(record, "CoverPath")};
    m_historyManager->DeleteHistoryItem(record, true);
    disposeRemovedFiles(files, covers, withFiles);
}

void QHistoryWidget::OnActDeleteAll()
{
    // While the history is still loading, the question is asked even with no records shown, so
    // records still arriving go too.
    if ((m_historyManager->GetItemCount() == 0 && !m_historyManager->isLoading()) || !showDeleteAllMsg())
        return;
    // The records still being read go too, with their files when asked.
    m_historyManager->finishLoading();
    stopPlayer();
    QStringList files, covers;
    for (int i = 0; i < m_historyManager->GetItemCount(); ++i) {
        QHistoryChunk* record = m_historyManager->GetItemAt(i);
        files << recordText(record, "FilePath");
        covers << recordText(record, "CoverPath");
    }
    // Saved before any file goes: records must never outlive their files on disk.
    m_historyManager->DeleteHistory();
    disposeRemovedFiles(files, covers, deleteFilesSetting());
}

void QHistoryWidget::OnActClearInvalidFiles()
{
    // Starts a background check of every record's file; the records are kept in m_checkedRecords
    // in the same order as the paths, so that the result can be matched by index.
    const int count = m_historyManager->GetItemCount();
    if (count == 0)
        return;
    QStringList paths;
    paths.reserve(count);
    // A new check replaces the records of any earlier one.
    m_checkedRecords.clear();
    m_checkedRecords.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (QHistoryChunk* record = m_historyManager->GetItemAt(i)) {
            m_checkedRecords << record;
            paths << record->filePath();
        }
    }
    m_fileCheck->start(paths);
}

void QHistoryWidget::onFilesChecked(const QStringList& paths, const QVector<int>& states)
{
    // Records may have gone or come meanwhile: only the ones still in the store, with the path
    // that was looked at, are taken. They are met in the store's order, which removals keep and
    // additions extend at the end, so one walk along both finds them; a present record without
    // a mark then costs no more than that, which counts at the moment the page is first used.
    const std::vector<IBaseChunk*>& all = *m_historyManager->GetHistoryDatas();
    QSet<IBaseChunk*> current;
    size_t next = 0;
    // Example: checked A, B, C; store now A, C, D. A matches all[0]; B is not all[1], so the set
    // is built and B is found missing; C then matches all[1].
    const auto inStore = [&](QHistoryChunk* record) {
        if (next < all.size() && all[next] == record) {
            ++next;
            return true;
        }
        if (current.isEmpty())
            current = QSet<IBaseChunk*>(all.begin(), all.end());
        return current.contains(record);
    };
    QList<QHistoryChunk*> invalid;
    bool marksChanged = false;
    // The loop stops at the shortest of the three lists, so a mismatched result never reads past
    // any of them.
    for (int i = 0; i < m_checkedRecords.size() && i < paths.size() && i < states.size(); ++i) {
        QHistoryChunk* record = m_checkedRecords.at(i);
        // inStore is tried first for every record, so the walk's position follows the checked
        // order. Present files of unmarked records need nothing; a changed path means the check
        // looked at a different file.
        if (!inStore(record) || (states.at(i) == HistoryFileCheck::Present && !record->isDeleted())
            || record->filePath() != paths.at(i))
            continue;
        if (states.at(i) == HistoryFileCheck::Gone)
            invalid << record;
        else
            marksChanged = markUnavailable(record, states.at(i) == HistoryFileCheck::Unavailable) || marksChanged;
    }
    m_checkedRecords.clear();
    if (invalid.isEmpty()) {
        if (marksChanged)
            m_tableModel->refresh();
        return;
    }
    // Playback lets go of a record the store is about to delete.
    if (invalid.contains(m_curChunk))
        stopPlayer();
    m_historyManager->DeleteHistoryItems(invalid, true);
}

// ---- Search and categories ----

void QHistoryWidget::OnSearchString(QString text)
{
    // Only the latest text is kept; applySearch reads it when the timer fires.
    m_pendingSearch = text;
    // Filtered when the event loop comes back: keystrokes that arrived meanwhile are one filter.
    m_searchTimer->start();
}

void QHistoryWidget::applySearch()
{
    m_sortModel->setSearchText(m_pendingSearch);
}

QStringList QHistoryWidget::getHistoryValue(QString key)
{
    return m_historyManager->GetHistoryValues(key);
}

void QHistoryWidget::setValueListIcon(const QString& path, bool withIcon)
{
    if (!withIcon) {
        m_cmbSecond->setRectIcon(QImage());
        m_cmbSecond->setDrawTextMargins(8, 0, 20, 0);
    } else {
        m_cmbSecond->setRectIcon(path);
        m_cmbSecond->setIconRect(QRect(8, 1, 22, 22));
        m_cmbSecond->setDrawTextMargins(36, 0, 20, 0);
    }
    m_cmbSecond->update();
}

// Rebuilds the value box for a record key: hidden for no key or "all"; apps with icons; other keys
// with their "all" entry, their values and "Unknown".
void QHistoryWidget::refreshCmbSecondCategory(QString key)
{
    // The list's first entry becomes current as it is filled; the caller sets the filter once.
    const QScopedValueRollback<bool> filling(m_fillingValues, true);
    // Clearing and adding change the current index; m_fillingValues keeps onCmbSecondCategory from
    // filtering meanwhile.
    m_cmbSecond->clear();
    if (key.isEmpty() || key == kAllCategories) {
        m_cmbSecond->hide();
        return;
    }
    m_cmbSecond->show();
    if (key == kCategoryKey) {
        const QPixmap fallback = defaultAppIcon();
        m_cmbSecond->addItem(QIcon(fallback), tr("All App"), kAllCategories);
        for (const QString& category : getHistoryValue(kCategoryKey)) {
            const QHistoryChunk* record = m_historyManager->firstRecordWith(kCategoryKey, category);
            // Each app's icon path is the "Data" value of the first record with that category;
            // without one the path is empty.
            const QString iconPath = record ? record->Value(QStringLiteral("Data")).toQString() : QString();
            QIcon icon(iconPath);
            // A path that loads no image gives a null icon or one with no sizes, so the halved
            // default icon stands in.
            if (icon.isNull() || icon.availableSizes().isEmpty())
                icon = QIcon(fallback);
            m_cmbSecond->addItem(icon, category);
            // The path is kept so that choosing this entry can show the app's icon on the box
            // itself.
            m_cmbSecond->setItemData(m_cmbSecond->count() - 1, iconPath, kIconRole);
        }
        return;
    }
    if (key == QLatin1String("Artist"))
        m_cmbSecond->addItem(tr("All Aritist"), kAllCategories);
    else if (key == QLatin1String("Album"))
        m_cmbSecond->addItem(tr("All Album"), kAllCategories);
    const QStringList values = getHistoryValue(key);
    // All values enter in one model insertion; their UserRole data is their text, which is what
    // leaveGoneValue and onCmbSecondCategory read back as itemData.
    m_valueList->appendTexts(values);
    // The "Unknown" entry is placed after the values; it alone sets the filter's third argument.
    m_cmbSecond->addItem(tr("Unknown"), kUnknown);
}

void QHistoryWidget::onCmbPrimaryCategory(int)
{
    const QString key = m_cmbPrimary->currentData().toString();
    refreshCmbSecondCategory(key);
    // A chosen category starts with no value filter, and "all" clears the category filter too.
    m_sortModel->setCategoryFilter(key == kAllCategories ? QString() : key, QString(), false);
    setValueListIcon(pageResource("/image/MainWgt/def_app_icon.png"), key == kCategoryKey);
    // Only a change the user makes with focus on the box is reported, not the changes
    // retranslateUi makes.
    if (m_cmbPrimary->hasFocus())
        QCaptureGADelegate::sendClickCmbCategories(m_cmbPrimary->currentIndex());
}

void QHistoryWidget::onCmbSecondCategory(int)
{
    const QString data = m_cmbSecond->currentData().toString();
    // Index changes while the list is filled and an empty current entry (index -1) are ignored.
    if (m_fillingValues || m_cmbSecond->currentText().isEmpty())
        return;
    const QString key = m_cmbPrimary->currentData().toString();
    if (data == kAllCategories)
        m_sortModel->setCategoryFilter(key, QString(), false);
    else if (data == kUnknown)
        m_sortModel->setCategoryFilter(key, QString(), true);
    else
        m_sortModel->setCategoryFilter(key, m_cmbSecond->currentText(), false);
    if (key == kCategoryKey) {
        const QString icon = m_cmbSecond->currentData(kIconRole).toString();
        // An app with no icon file on disk shows the default icon on the box.
        setValueListIcon(!icon.isEmpty() && QFileInfo(icon).isFile() ? icon
                                                                     : pageResource("/image/MainWgt/def_app_icon.png"),
                         true);
    }
}
