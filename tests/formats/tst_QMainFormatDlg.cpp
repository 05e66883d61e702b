// The format picker on the catalogue the program ships, through the preset manager: its panes and
// geometry, choosing presets, the lossless note, closing on deactivation, the user's own presets, and a
// chosen preset converting a WAV through the codec library.
#include "EditorFixture.h"
#include "common/MessageBoxes.h"
#include "common/ScreenShot.h"
#include "PickerRows.h"
#include "PresetFixture.h"
#include "RecorderOutput.h"
#include "codec/MediaFixture.h"
#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/InitFormatStyle.h"
#include "formats/picker/QCategoryWgt.h"
#include "formats/picker/QFETableView.h"
#include "formats/picker/QMainFileTypeWgt.h"
#include "formats/picker/QMainFormatDlg.h"
#include "formats/picker/QSubFileTypeWgt.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/views/QRNListView.h"
#include "widgets/windows/QXBNoteMessageBox.h"

#include <QHeaderView>
#include <QJsonObject>
#include <QSignalSpy>
#include <memory>

// Lets QSignalSpy store these pointer arguments in QVariant so the tests can read them back with
// value<T*>(). initTestCase also registers them at run time.
Q_DECLARE_METATYPE(QFEBaseChunk*)
Q_DECLARE_METATYPE(MEDIA_FORMAT::QFEFormatChunk*)

using namespace MEDIA_FORMAT;

namespace {
// Counts the notifications from the manager's format-setting subject. choosingAnEncoder attaches
// one and expects exactly one notification for one accepted choice.
class Follower : public QXBFormatSettingObserver
{
public:
    void updatedFormatInfoUi() override { ++told; }
    int told = 0;
};

// Returns the name of the chunk behind the first selected row, or an empty string when nothing is
// selected, so a comparison fails with a readable value instead of dereferencing an empty list.
QString selectedName(QBaseFormatView* pane)
{
    const QModelIndexList rows = pane->tableView()->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : pane->getChunkByTableView(rows.first().row())->Name();
}

// Answers the next modal message box with the button at `button`, after ticking its reminder box if asked.
void answerNext(int button, bool tickReminder, QString* seen)
{
    // The handler runs when the next box opens and records its message. Any other box is answered
    // by index into its buttonList, and the tests use 0 to confirm and 1 to decline.
    onNextMessageBox([=](QRNMessageBox* box) {
        *seen = box->getMessage();
        // A note box ignores `button` and is closed with its OK button. Ticking the reminder first
        // is what makes losslessNote's second choice go through without a box.
        if (auto* note = qobject_cast<QXBNoteMessageBox*>(box)) {
            if (tickReminder)
                note->remindCheckBox()->click();
            note->okButton()->click();
            return;
        }
        box->buttonList().at(button)->click();
    });
}
} // namespace

// init gives each test a fresh manager and picker on freshly cleared preset files, and cleanup
// drops them, so no preset, recent entry or current format leaks from one test into the next.
class tst_QMainFormatDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void geometry();
    void paneColumns();
    void darkLook();
    void iconsStayInTheirColumn();
    void searchPlaceholderRightOfItsIcon();
    void screenshotInTheCaptureBarLook();
    void categoryStrip();
    void choosingAnEncoder();
    void losslessNote();
    void losslessCheckDropsTheChoice();
    void deactivation();
    void currentCustomPresetIsShown();
    void deletingCustomPresets();
    void recentPane();
    void chosenPresetConverts();

private:
    QFECostomEncoder* addCustom(const QString& name);
    void showPicker();
    void styleAsCaptureBar();

    // Per-test custom, recent and current preset files; init clears them before the manager reads
    // them.
    PresetFiles m_files;
    // Makes the WAV source and probes the converted output in chosenPresetConverts.
    MediaFixture m_media;
    // Holds the catalogue and the user lists; the picker is built on its raw pointer.
    std::unique_ptr<QRNFormatManager> m_manager;
    std::unique_ptr<QMainFormatDlg> m_picker;
};

// Runs once: program-wide setup, then the runtime registration the spies need for QFEBaseChunk*
// and QFEFormatChunk* arguments.
void tst_QMainFormatDlg::initTestCase()
{
    EditorFixture::setUpProgram();
    qRegisterMetaType<QFEBaseChunk*>();
    qRegisterMetaType<QFEFormatChunk*>();
}

void tst_QMainFormatDlg::init()
{
    // Cleared first so the manager starts with no custom presets, no recent entries and no saved
    // current format.
    m_files.clear();
    QVERIFY(QDir().mkpath(m_files.dir));
    // The catalogue comes from the shipped FormatConfig.xml, and the user lists come from the
    // per-test files. isCatalogueLoaded is checked before anything is built on it.
    m_manager = std::make_unique<QRNFormatManager>(
        nullptr, QRNFormatManager::FormatFilters(20),
        QRNProjectPath::getResourcePath(QStringLiteral("/config/FormatConfig.xml")), m_files.custom(),
        m_files.recent(), m_files.current());
    QVERIFY(m_manager->isCatalogueLoaded());
    // Audio / MP3 / "Same as source" is the preset the picker is expected to open at in
    // choosingAnEncoder.
    m_manager->setInitCurrentFormat("Audio", "MP3", "Same as source");
    m_picker = std::make_unique<QMainFormatDlg>(m_manager.get());
    // These margins, the 34-pixel top strip, the 130-pixel left column and the fixed 486x333 size
    // are the figures the geometry test derives its rectangles from. For example, the category
    // strip's width is 486 - 9 - 8 = 469.
    QFEListStyleUi ui = m_picker->styleUi();
    ui.dlgMargins = QMargins(9, 8, 8, 8);
    m_picker->setListStyleUi(ui);
    m_picker->setTopWgtHeight(34);
    m_picker->setLeftWgtWidth(130);
    m_picker->setFixedSize(486, 333);
}

void tst_QMainFormatDlg::cleanup()
{
    // The picker goes first because it holds the manager's raw pointer.
    m_picker.reset();
    m_manager.reset();
}

void tst_QMainFormatDlg::showPicker()
{
    // A QVERIFY in a helper returns only from the helper. The test is still marked failed, but it
    // carries on at its next line.
    QVERIFY(EditorFixture::activate(m_picker.get()));
}

QFECostomEncoder* tst_QMainFormatDlg::addCustom(const QString& name)
{
    // Copies MP3's "High Quality" preset into a new custom encoder bound to it. The static_cast
    // assigns only the MediaDefInfo part of customInfo, and then the media type and name are set
    // over it.
    auto* source = dynamic_cast<MediaEncoderChunk*>(
        m_manager->getRootNode()->getChildByName("Audio")->getChildByName("MP3")->getChildByName("High Quality"));
    auto* preset = new QFECostomEncoder();
    QFECostomFormatList::BindCostomEncoder(preset, source, true);
    static_cast<MediaDefInfo&>(preset->customInfo) = source->Default;
    preset->customInfo.mediaType = "MP3";
    preset->setName(name);
    // Handed to the manager's custom list, where the custom pane and OnCreaterFormat find it.
    m_manager->CostomList()->addChunk(preset);
    return preset;
}

void tst_QMainFormatDlg::geometry()
{
    // Lays the panes out from the sizes set in init. The recent pane starts at y 41 rather than 43
    // and spans the full width, because it replaces the two-column layout.
    m_picker->resetControlLocation();
    QCOMPARE(m_picker->categoryWgt()->geometry(), QRect(9, 8, 469, 34));
    QCOMPARE(m_picker->fileTypeWgt()->geometry(), QRect(9, 43, 130, 281));
    QCOMPARE(m_picker->subTypeWgt()->geometry(), QRect(138, 43, 339, 281));
    QCOMPARE(m_picker->costomWgt()->geometry(), QRect(138, 43, 339, 281));
    QCOMPARE(m_picker->recentWgt()->geometry(), QRect(9, 41, 469, 281));

    // The separator lines, drawn in the picker's own line colour.
    QFEListStyleUi ui = m_picker->styleUi();
    ui.lineColor = QColor(255, 0, 0);
    m_picker->setListStyleUi(ui);
    m_picker->categoryWgt()->hide();
    m_picker->fileTypeWgt()->hide();
    m_picker->subTypeWgt()->hide();
    m_picker->costomWgt()->hide();
    m_picker->recentWgt()->hide();
    const QImage image = m_picker->grab().toImage();
    const QColor red(255, 0, 0);
    // The points on y 42 span the horizontal line from x 9 to x 478, and x 139 is the vertical
    // line down to y 325. The off points are one pixel past each end, plus one inside the pane
    // area.
    for (const QPoint& on : {QPoint(9, 42), QPoint(478, 42), QPoint(139, 42), QPoint(139, 325), QPoint(300, 42)})
        QVERIFY2(image.pixelColor(on) == red, qPrintable(QString("%1,%2").arg(on.x()).arg(on.y())));
    for (const QPoint& off : {QPoint(8, 42), QPoint(479, 42), QPoint(139, 326), QPoint(140, 200)})
        QVERIFY2(image.pixelColor(off) != red, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
}

void tst_QMainFormatDlg::paneColumns()
{
    // The same style on both panes: a 30-pixel icon column and no list margins, at a width of 400.
    // The checks show the encoder pane splitting this as 30/170/130 and the recent pane as 30 and
    // then 100 per column.
    QFEListStyleUi ui;
    ui.iconColumnWidth = 30;
    ui.listMargins = QMargins(0, 0, 0, 0);
    for (QBaseFormatView* pane : {m_picker->subTypeWgt(), m_picker->recentWgt()}) {
        pane->resize(400, 200);
        pane->setListStyleUi(ui);
    }
    QTableView* encoders = m_picker->subTypeWgt()->tableView();
    QCOMPARE(QList<int>({encoders->columnWidth(0), encoders->columnWidth(1), encoders->columnWidth(2)}),
             QList<int>({30, 170, 130}));
    QTableView* recent = m_picker->recentWgt()->tableView();
    QCOMPARE(QList<int>({recent->columnWidth(0), recent->columnWidth(1), recent->columnWidth(2),
                         recent->columnWidth(3)}),
             QList<int>({30, 100, 100, 100}));
}

void tst_QMainFormatDlg::darkLook()
{
    // The first call passes a null picker, so the test relies on InitFormatList accepting nullptr
    // before it styles the real picker.
    InitFormatList(nullptr);
    InitFormatList(m_picker.get());
    for (QBaseFormatView* pane :
         {m_picker->subTypeWgt(), m_picker->costomWgt(), m_picker->recentWgt(), m_picker->fileTypeWgt()}) {
        const QFEListStyleUi ui = pane->styleUi();
        // The media-type column uses 32-pixel rows and the other panes use 34. The vertical
        // header's default section size must follow the style's item height.
        QCOMPARE(ui.itemHeight, pane == m_picker->fileTypeWgt() ? 32 : 34);
        QCOMPARE(ui.iconColumnWidth, 30);
        QCOMPARE(ui.roundedRadius, 4);
        QCOMPARE(ui.listFont.pixelSize(), 12);
        QCOMPARE(pane->tableView()->verticalHeader()->defaultSectionSize(), ui.itemHeight);
    }
    QCOMPARE(m_picker->fileTypeWgt()->styleUi().listMargins, QMargins(4, 38, 4, 4));
    QCOMPARE(m_picker->fileTypeWgt()->styleUi().tableBgColor, QColor(46, 49, 59));
    QCOMPARE(m_picker->subTypeWgt()->styleUi().listMargins, QMargins(5, 4, 4, 6));
    const QFEListStyleUi category = m_picker->categoryWgt()->styleUi();
    QCOMPARE(category.listFont.pixelSize(), 14);
    QCOMPARE(category.selectBottomLineColor, QColor(220, 49, 99));
    QCOMPARE(category.selectedBgColor, QColor(57, 59, 67));
    // The picker's own lines keep their colour.
    QCOMPARE(m_picker->styleUi().lineColor, QFEListStyleUi().lineColor);
    // Category cells: the item width by the list height less the margins.
    QCategoryWgt strip(nullptr, m_manager.get());
    strip.resize(469, 40);
    strip.resetControlLocation();
    QCOMPARE(strip.listView()->gridSize(), QSize(85, 38));
}

// The look the capture page's bar gives its picker: the dialog background with the picker's own
// picture, the media-type column's picture and search margins, then the dark pane looks.
void tst_QMainFormatDlg::styleAsCaptureBar()
{
    // Dialog background first, then the window flags. The Dialog, Window and Frameless bits are
    // cleared and Window|Frameless is set, so the picker becomes a frameless top-level window
    // whatever flags it had.
    QInitCtrlStyle::InitBg1(m_picker.get());
    m_picker->setWindowFlags((m_picker->windowFlags() & ~(Qt::Dialog | Qt::Window | Qt::FramelessWindowHint))
                             | Qt::Window | Qt::FramelessWindowHint);
    m_picker->setBackgroundImage(QRNProjectPath::getResourcePath("/image/format/format_dlg.png"), true);
    QFEListStyleUi own = m_picker->styleUi();
    // Transparent separator lines, so nothing is drawn over the background picture.
    own.lineColor = Qt::transparent;
    m_picker->setListStyleUi(own);
    auto* mediaTypes = static_cast<QMainFileTypeWgt*>(m_picker->fileTypeWgt());
    mediaTypes->setBackgroundImage(QRNProjectPath::getResourcePath("/image/format/left_bg.png"), false);
    mediaTypes->setEditMargins(QMargins(4, 6, 4, 30));
    // The fixed size is applied again after the flag change. InitFormatList runs last so the dark
    // pane looks are applied on top of this setup.
    m_picker->setFixedSize(486, 333);
    InitFormatList(m_picker.get());
}

// Every media-type icon of the shipped catalogue is drawn inside the 30-pixel icon column.
void tst_QMainFormatDlg::iconsStayInTheirColumn()
{
    styleAsCaptureBar();
    showPicker();
    QBaseFormatView* pane = m_picker->fileTypeWgt();
    QTableView* table = pane->tableView();
    // Needs more than three media types from the shipped catalogue, so the check covers several
    // icons.
    QVERIFY(pane->tableViewRows() > 3);
    const int column = pane->styleUi().iconColumnWidth;
    QCOMPARE(table->columnWidth(0), column);
    const QImage image = table->viewport()->grab().toImage();
    const QColor rowColour = pane->styleUi().evenRowBgColor;
    for (int row = 0; row < pane->tableViewRows(); ++row) {
        const QRect cells = table->visualRect(table->model()->index(row, 0)).united(
            table->visualRect(table->model()->index(row, 1)));
        // Rows scrolled below the grabbed viewport are not checked.
        if (cells.bottom() >= image.height())
            break;
        // Right of the icon column only the row colour and the (white) name: no icon colour.
        int iconPixels = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel whose channels differ pairwise by less than 24 counts as grey (this
                // covers the white names and grey backgrounds), and so does the row colour. A
                // colour such as (220, 49, 99) is neither, so it counts as an icon pixel.
                const bool grey = qAbs(c.red() - c.green()) < 24 && qAbs(c.green() - c.blue()) < 24;
                if (grey || c == rowColour)
                    continue;
                // Coloured pixels inside the icon column are counted; any at or right of the
                // column width fails at once.
                if (x < column)
                    ++iconPixels;
                else
                    QFAIL(qPrintable(QString("row %1: icon colour at x %2").arg(row).arg(x)));
            }
        // Every row must also have drawn at least one coloured pixel in its icon column.
        QVERIFY2(iconPixels > 0, qPrintable(QString("row %1 has no icon").arg(row)));
    }
}

// The empty search field's placeholder starts right of its magnifier.
void tst_QMainFormatDlg::searchPlaceholderRightOfItsIcon()
{
    styleAsCaptureBar();
    showPicker();
    QRNLineEdit* search = static_cast<QMainFileTypeWgt*>(m_picker->fileTypeWgt())->searchEdit();
    QVERIFY(search && search->isVisible());
    QVERIFY(search->text().isEmpty());
    QVERIFY(!search->placeholderText().isEmpty());
    const QImage image = search->grab().toImage();
    const QRect icon = search->iconRect();
    QVERIFY(icon.width() > 0);
    // Starts past the last column, so an unchanged value means no near-white pixel was found.
    int firstWhite = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel with every channel above 230 is taken as placeholder text, and the scan
            // keeps the leftmost such x.
            if (qMin(c.red(), qMin(c.green(), c.blue())) > 230)
                firstWhite = qMin(firstWhite, x);
        }
    QVERIFY2(firstWhite < image.width(), "no placeholder painted");
    // The text must start more than two pixels past the magnifier. If the icon ends at x 20, the
    // first white pixel must be at x 23 or later.
    QVERIFY2(firstWhite > icon.right() + 2,
             qPrintable(QString("placeholder at x %1, icon ends at %2").arg(firstWhite).arg(icon.right())));
}

// For a person to look at: the picker as the capture page shows it, on an X display.
void tst_QMainFormatDlg::screenshotInTheCaptureBarLook()
{
    // Without an X display there is nothing to capture, so the test is skipped rather than failed.
    if (!ScreenShot::available())
        QSKIP("screenshots are taken on an X display (the _x twin of this test)");
    styleAsCaptureBar();
    m_picker->move(80, 80);
    m_picker->show();
    // Waits until the window is exposed, so the capture contains the painted picker.
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
    QVERIFY(ScreenShot::save(*m_picker, "format-picker.png"));
}

void tst_QMainFormatDlg::categoryStrip()
{
    // The shipped catalogue gives exactly these three cells, in this order.
    QStringList names;
    for (QFEBaseChunk* row : m_picker->categoryWgt()->rows())
        names << row->Name();
    QCOMPARE(names, QStringList({"Recent", "Audio", "Custom"}));

    // A hidden category, or one of another platform, has no cell; a strip without a manager is empty.
    QFEBaseChunk* root = m_manager->getRootNode();
    auto* hidden = new QFEBaseChunk();
    hidden->setName("Hidden");
    hidden->setShow(false);
    // Two extra top-level children: one with show turned off, and one marked unsupported on "Win".
    // A new strip built afterwards is expected to leave both out and still have three cells.
    root->AddChild(hidden, true);
    auto* other = new QFEBaseChunk();
    other->setName("Other");
    other->setSupportPlatform("Win", false);
    root->AddChild(other, true);
    QCategoryWgt strip(nullptr, m_manager.get());
    QCOMPARE(strip.rows().size(), 3);
    // A strip without a manager has no rows.
    QCOMPARE(QCategoryWgt(nullptr, nullptr).rows().size(), 0);

    QSignalSpy changed(&strip, &QCategoryWgt::emitCategoryChange);
    // Lookup is by exact name. A hidden category and the wrong case ("audio") both return false
    // and emit nothing. A visible one returns true and emits its chunk.
    QVERIFY(!strip.setListLocation("Hidden"));
    QVERIFY(!strip.setListLocation("audio"));
    QVERIFY(changed.isEmpty());
    QVERIFY(strip.setListLocation("Custom"));
    QCOMPARE(changed.takeFirst().at(0).value<QFEBaseChunk*>()->Name(), QString("Custom"));
}

void tst_QMainFormatDlg::choosingAnEncoder()
{
    Follower follower;
    // Attached here and detached at the end, because the follower lives on this test's stack.
    m_manager->fromatObserverSubject()->attach(&follower);
    QSignalSpy changed(m_picker.get(), &QMainFormatDlg::emitCurFormatChange);
    showPicker();
    // The picker opens at the current preset.
    QCOMPARE(selectedName(m_picker->fileTypeWgt()), QString("MP3"));
    QCOMPARE(selectedName(m_picker->subTypeWgt()), QString("Same as source"));
    QVERIFY(m_picker->subTypeWgt()->isVisible());
    QVERIFY(!m_picker->costomWgt()->isVisible());

    // Clicking a media type only retargets the encoder pane to AAC. No format is chosen yet, so no
    // signal is emitted and the picker stays open.
    QVERIFY(clickRow(m_picker->fileTypeWgt(), "AAC"));
    QCOMPARE(m_picker->subTypeWgt()->parentNode()->Name(), QString("AAC"));
    QVERIFY(changed.isEmpty());
    QVERIFY(m_picker->isVisible());
    // Takes the second encoder row's name, whatever the catalogue calls it, so the test does not
    // depend on the AAC preset names.
    const QString encoder = m_picker->subTypeWgt()->getChunkByTableView(1)->Name();
    QVERIFY(clickRow(m_picker->subTypeWgt(), encoder));
    // Choosing an encoder closes the picker, emits the change once and notifies the observers
    // once. The signal carries the manager's new current format.
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(follower.told, 1);
    QFEFormatChunk* current = m_manager->currentFormat();
    QCOMPARE(changed.first().at(0).value<QFEFormatChunk*>(), current);
    QCOMPARE(QStringList({current->categorie, current->mediaType, current->encoder}),
             QStringList({"Audio", "AAC", encoder}));
    m_manager->fromatObserverSubject()->detach(&follower);
}

void tst_QMainFormatDlg::losslessNote()
{
    QSignalSpy changed(m_picker.get(), &QMainFormatDlg::emitCurFormatChange);
    QSignalSpy remind(m_picker.get(), &QMainFormatDlg::emitShowLosslessMsg);
    showPicker();
    // FLAC / "Lossless" is the choice that brings up the lossless note.
    QVERIFY(clickRow(m_picker->fileTypeWgt(), "FLAC"));
    QString shown;
    // The note is answered with its reminder box ticked. The message names the preset and its
    // setting.
    answerNext(0, true, &shown);
    QVERIFY(clickRow(m_picker->subTypeWgt(), "Lossless"));
    QVERIFY2(shown.contains("\"Lossless\" in \"Original\""), qPrintable(shown));
    // After the note, the format still changes and the signal fires, but the picker stays open.
    // emitShowLosslessMsg carries false because the reminder was ticked.
    QVERIFY(m_picker->isVisible());
    QCOMPARE(m_manager->currentFormat()->mediaType, QString("FLAC"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(remind.count(), 1);
    QCOMPARE(remind.first().at(0).toBool(), false);

    // Not reminded again: the choice is taken at once and the picker closes.
    shown.clear();
    // The handler is armed again, but `shown` staying empty proves that no box appeared this time.
    answerNext(0, false, &shown);
    QVERIFY(clickRow(m_picker->subTypeWgt(), "Lossless"));
    QVERIFY(shown.isEmpty());
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(remind.count(), 1);
}

void tst_QMainFormatDlg::losslessCheckDropsTheChoice()
{
    QSignalSpy changed(m_picker.get(), &QMainFormatDlg::emitCurFormatChange);
    // The lossless callback can veto the choice. When it returns false, nothing is emitted and the
    // current format stays MP3.
    m_picker->setLosslessCallBack([](QWidget*) { return false; });
    showPicker();
    QVERIFY(clickRow(m_picker->fileTypeWgt(), "FLAC"));
    QVERIFY(clickRow(m_picker->subTypeWgt(), "Lossless"));
    QVERIFY(changed.isEmpty());
    QCOMPARE(m_manager->currentFormat()->mediaType, QString("MP3"));
}

void tst_QMainFormatDlg::deactivation()
{
    QSignalSpy hidden(m_picker.get(), &QMainFormatDlg::emitHidePopup);
    QEvent deactivate(QEvent::WindowDeactivate);
    showPicker();
    m_picker->subTypeWgt()->setIsClickDlg(true);
    // eventFilter returns true on deactivation in every case here. While either the encoder pane
    // or the custom pane has its click-dialog flag set, the picker stays open and emitHidePopup is
    // not sent.
    QVERIFY(m_picker->eventFilter(m_picker.get(), &deactivate));
    QVERIFY(m_picker->isVisible());
    m_picker->subTypeWgt()->setIsClickDlg(false);
    m_picker->costomWgt()->setIsClickDlg(true);
    QVERIFY(m_picker->eventFilter(m_picker.get(), &deactivate));
    QVERIFY(m_picker->isVisible());
    QVERIFY(hidden.isEmpty());
    m_picker->costomWgt()->setIsClickDlg(false);
    // Only with both flags clear does deactivation hide the picker and emit emitHidePopup, exactly
    // once.
    QVERIFY(m_picker->eventFilter(m_picker.get(), &deactivate));
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(hidden.count(), 1);
}

void tst_QMainFormatDlg::currentCustomPresetIsShown()
{
    // A second custom preset is added first, so selecting "Mine" is not just selecting the first
    // row.
    addCustom("First Mine");
    QFECostomEncoder* mine = addCustom("Mine");
    // Making a custom preset current moves the current format into the Custom category.
    m_picker->OnCreaterFormat(mine);
    QCOMPARE(m_manager->currentFormat()->categorie, QString("Custom"));
    showPicker();
    // The picker opens on the Custom cell, shows the custom pane in place of the encoder pane, and
    // selects both the preset's media type and the preset itself.
    const QModelIndex category = m_picker->categoryWgt()->listView()->currentIndex();
    QCOMPARE(category.data().toString(), QString("Custom"));
    QVERIFY(m_picker->costomWgt()->isVisible());
    QVERIFY(!m_picker->subTypeWgt()->isVisible());
    QCOMPARE(selectedName(m_picker->fileTypeWgt()), QString("MP3"));
    QCOMPARE(selectedName(m_picker->costomWgt()), QString("Mine"));
}

void tst_QMainFormatDlg::deletingCustomPresets()
{
    QFECostomEncoder* kept = addCustom("Kept");
    QFECostomEncoder* doomed = addCustom("Doomed");
    // A recent entry bound to the preset about to be deleted, to show that deleting a custom
    // preset also removes recent entries that point at it.
    auto* entry = new QFEFormatChunk();
    entry->setName("Doomed");
    entry->categorie = "Custom";
    entry->mediaType = "MP3";
    entry->encoder = "Doomed";
    entry->sourceChunk = doomed;
    QVERIFY(m_manager->RecentList()->addFormat(entry));
    // "Kept" becomes current, so the final deletion attempt hits the in-use rule.
    m_picker->OnCreaterFormat(kept);
    showPicker();
    QBaseFormatView* pane = m_picker->costomWgt();
    QCOMPARE(pane->tableViewRows(), 2);
    // Builds the index for a named row at column 3, which is the column these deletions are given.
    auto indexOf = [pane](const QString& name) { return pane->tableView()->model()->index(rowOf(pane, name), 3); };

    QString shown;
    // Button 1 declines the confirmation, so the preset and its recent entry both stay.
    answerNext(1, false, &shown);
    pane->OnDeleteListItem(indexOf("Doomed"));
    QCOMPARE(shown, QString("Are you sure you want to delete a custom format?"));
    QCOMPARE(pane->tableViewRows(), 2);
    QCOMPARE(m_manager->RecentList()->rootChunk()->GetChildCount(), 1);

    // Button 0 confirms. The row goes, the bound recent entry goes with it, and the pane's
    // click-dialog flag is clear again afterwards.
    answerNext(0, false, &shown);
    pane->OnDeleteListItem(indexOf("Doomed"));
    QCOMPARE(pane->tableViewRows(), 1);
    QCOMPARE(m_manager->RecentList()->rootChunk()->GetChildCount(), 0);
    QVERIFY(!pane->isClickDlg());

    // The current preset is refused.
    answerNext(0, false, &shown);
    // The current preset is refused with the in-use message, and its row stays.
    pane->OnDeleteListItem(indexOf("Kept"));
    QCOMPARE(shown, QString("The selected format cannot be deleted because it is \nbeing used now."));
    QCOMPARE(pane->tableViewRows(), 1);
}

void tst_QMainFormatDlg::recentPane()
{
    // Two recent entries are bound to real MP3 presets. A third, "Gone", has no sourceChunk.
    QFEBaseChunk* mp3 = m_manager->getRootNode()->getChildByName("Audio")->getChildByName("MP3");
    QRecentFormatList* recent = m_manager->RecentList();
    QStringList names{"Same as source", "High Quality"};
    for (const QString& name : names) {
        auto* entry = new QFEFormatChunk();
        entry->setName(name);
        entry->categorie = "Audio";
        entry->mediaType = "MP3";
        entry->encoder = name;
        entry->sourceChunk = mp3->getChildByName(name);
        QVERIFY(recent->addFormat(entry));
    }
    auto* unbound = new QFEFormatChunk();
    unbound->setName("Gone");
    unbound->categorie = "Audio";
    unbound->mediaType = "MP3";
    unbound->encoder = "Gone";
    QVERIFY(recent->addFormat(unbound));

    QSignalSpy changed(m_picker.get(), &QMainFormatDlg::emitCurFormatChange);
    showPicker();
    // Selecting the Recent cell swaps in the full-width recent pane and hides the media-type
    // column.
    QVERIFY(m_picker->categoryWgt()->setListLocation("Recent"));
    QBaseFormatView* pane = m_picker->recentWgt();
    QVERIFY(pane->isVisible());
    QVERIFY(!m_picker->fileTypeWgt()->isVisible());
    // Newest first; the entry without a preset is gone for good.
    QCOMPARE(QStringList({pane->getChunkByTableView(0)->Name(), pane->getChunkByTableView(1)->Name()}),
             QStringList({"High Quality", "Same as source"}));
    QCOMPARE(pane->tableViewRows(), 2);
    QCOMPARE(recent->rootChunk()->GetChildCount(), 2);
    // Column 3 of the "High Quality" row shows "320 kbps".
    QCOMPARE(pane->tableView()->model()->index(0, 3).data().toString(), QString("320 kbps"));

    // Deletes the older entry through column 4 of its row. No confirmation box is handled here.
    pane->OnDeleteListItem(pane->tableView()->model()->index(1, 4));
    QCOMPARE(pane->tableViewRows(), 1);

    // Clicking a recent entry makes its preset current and closes the picker, just as choosing
    // from the encoder pane does.
    QVERIFY(clickRow(pane, "High Quality"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_manager->currentFormat()->encoder, QString("High Quality"));
    QVERIFY(!m_picker->isVisible());
}

void tst_QMainFormatDlg::chosenPresetConverts()
{
    QVERIFY(m_media.isValid());
    showPicker();
    QVERIFY(clickRow(m_picker->fileTypeWgt(), "MP3"));
    QVERIFY(clickRow(m_picker->subTypeWgt(), "High Quality"));
    // The chosen preset is turned into the format info used for conversion, and its encoder name
    // must survive the conversion.
    const QXBFormatInfo format = FormatChunkToFormatInfo(m_manager->currentFormat());
    QCOMPARE(format.m_encoderName, QString("High Quality"));
    // A 2-second, 44100 Hz, two-channel tone. The output's suffix comes from the chosen format.
    const QString source = m_media.tone(QStringLiteral("source.wav"), 2.0, 44100, 2);
    QVERIFY(!source.isEmpty());
    const QString output = m_media.path(QStringLiteral("picked.") + format.m_suffix);
    convertWithFormat(source, output, format);
    // convertWithFormat reports failures from inside a helper, so the test stops here rather than
    // probing a file that may not exist.
    if (QTest::currentTestFailed())
        return;
    const QJsonObject audio = MediaFixture::firstStream(MediaFixture::probe(output), QStringLiteral("audio"));
    // The probe reports sample_rate as a string, hence toString().toInt().
    QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
    // A value the preset leaves to the source is the source's.
    QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(),
             format.m_sampleRate ? int(format.m_sampleRate) : 44100);
    QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), format.m_channels ? int(format.m_channels) : 2);
}

// Runs every private slot in declaration order, each wrapped by init and cleanup. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_QMainFormatDlg)
#include "tst_QMainFormatDlg.moc"
