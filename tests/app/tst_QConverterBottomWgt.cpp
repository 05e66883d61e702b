// The capture page's bottom bar: the format button's text, the picker toggle, and which controls
// each action state leaves usable.
#include "app/QConverterBottomWgt.h"
#include "capture/actions/QCaptureSubject.h"
#include "formats/EditorFixture.h"
#include "formats/PickerRows.h"
#include "formats/PresetFixture.h"
#include "formats/manager/QRNFormatManager.h"
#include "common/ShippedLanguages.h"
#include "formats/picker/QCategoryDelegate.h"
#include "formats/picker/QCategoryWgt.h"
#include "formats/picker/QBaseFormatView.h"
#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFETableView.h"
#include "formats/records/QFEBaseChunk.h"
#include "formats/picker/QMainFormatDlg.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include "widgets/views/QRNListView.h"
#include <QtTest>

#include <memory>

namespace {

// A capture subject whose action type the test sets directly through the public field, so the
// bar's observer code can be driven without a real capture running.
class Subject : public QCaptureSubject
{
public:
    Sonavex::ActionType actionType() override { return type; }
    // Starts at Idle. init does not reset it, so a test that changes it leaves its value for the
    // tests that run after it.
    Sonavex::ActionType type = Sonavex::Idle;
};

} // namespace

// Every test function gets a fresh format manager and bottom bar from init, and cleanup destroys
// them.
class tst_QConverterBottomWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatText_data();
    void formatText();
    void currentPresetOnTheButton();
    void controlsByState_data();
    void controlsByState();
    void pickerToggle();
    void firstClickOpensThePicker();
    void oneClickOpensAfterItClosed_data();
    void oneClickOpensAfterItClosed();
    void categoryWidthByLanguage_data();
    void categoryWidthByLanguage();
    void categoryTextsWhole_data();
    void categoryTextsWhole();
    void pickerIconsKeepTheirSize_data();
    void pickerIconsKeepTheirSize();

private:
    // The preset files the manager reads and writes. init clears this directory and creates it
    // again, so presets left by one test never reach the next.
    PresetFiles m_files;
    std::unique_ptr<QRNFormatManager> m_manager;
    // Holds a raw pointer to m_manager through setFormatMgr. Because of that, cleanup resets the
    // bar before the manager, so the bar never outlives the manager it points to.
    std::unique_ptr<QConverterBottomWgt> m_bar;
    Subject m_subject;
};

void tst_QConverterBottomWgt::initTestCase()
{
    // Runs once for the whole class, before any init.
    EditorFixture::setUpProgram();
}

void tst_QConverterBottomWgt::init()
{
    // categoryWidthByLanguage and categoryTextsWhole change the language, so each test starts from
    // English. Without this, the widths and texts would depend on the order the tests run in.
    QRNProjectSetting::setLanguageType(QStringLiteral("English"));
    m_files.clear();
    QVERIFY(QDir().mkpath(m_files.dir));
    // The catalogue comes from the resources, and the custom, recent and current lists come from
    // the per-test files. The bar is given this manager below.
    m_manager = std::make_unique<QRNFormatManager>(
        nullptr, QRNFormatManager::FormatFilters(20),
        QRNProjectPath::getResourcePath(QStringLiteral("/config/FormatConfig.xml")), m_files.custom(),
        m_files.recent(), m_files.current());
    // If the catalogue fails to load, every later expectation about presets and picker rows would
    // check nothing, so the test stops here.
    QVERIFY(m_manager->isCatalogueLoaded());
    // This is the preset that currentPresetOnTheButton and the English picker checks expect: the
    // button reads "MP3 Same as source".
    m_manager->setInitCurrentFormat("Audio", "MP3", "Same as source");
    m_bar = std::make_unique<QConverterBottomWgt>();
    // currentPresetOnTheButton depends on this width. Save's right edge is expected at 900 - 1 -
    // 25 = 874.
    m_bar->resize(900, 60);
    // Naming the QCaptureObserver base makes the bar's updateToAction read m_subject's type.
    m_bar->QCaptureObserver::setSubject(&m_subject);
    m_bar->setFormatMgr(m_manager.get());
}

void tst_QConverterBottomWgt::cleanup()
{
    m_bar.reset();
    m_manager.reset();
}

// Each row gives the format info fields and the single button text expected from them.
void tst_QConverterBottomWgt::formatText_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("text");
    QTest::newRow("default preset") << "Audio" << "MP3" << "Same as source" << false << "MP3 Same as source";
    QTest::newRow("catalogue preset") << "Audio" << "AAC" << "High Quality" << false << "AAC High Quality";
    // A user preset in the Custom category still shows its media type and encoder as stored,
    // without translation.
    QTest::newRow("user preset, untranslated") << "Custom" << "MP3" << "Same as source" << false
                                               << "MP3 Same as source";
    // The automatic flag replaces the encoder in the text. WAV with High Quality gives "WAV
    // Automatic".
    QTest::newRow("automatic") << "Audio" << "WAV" << "High Quality" << true << "WAV Automatic";
}

// formatText is static, so this needs only a filled QXBFormatInfo, not the bar.
void tst_QConverterBottomWgt::formatText()
{
    QFETCH(QString, category);
    QFETCH(QString, mediaType);
    QFETCH(QString, encoder);
    QFETCH(bool, automatic);
    QFETCH(QString, text);
    QXBFormatInfo info;
    info.m_category = category;
    info.m_mediaType = mediaType;
    info.m_encoderName = encoder;
    info.m_sameFormatAsSource = automatic;
    QCOMPARE(QConverterBottomWgt::formatText(info), text);
}

void tst_QConverterBottomWgt::currentPresetOnTheButton()
{
    QCOMPARE(m_bar->formatButton()->text(), QString("MP3 Same as source"));
    QCOMPARE(m_bar->formatButton()->toolTip(), QString("MP3 Same as source"));
    QCOMPARE(m_bar->formatButton()->size(), QSize(197, 32));
    // Layout: the label at 16, the button 10 after it, the check box 30 after that, Save 25 from the right.
    QCOMPARE(m_bar->formatLabel()->x(), 16);
    // geometry().right() is x + width - 1, so + 11 leaves a 10-pixel gap. Likewise, + 31 on the
    // next line leaves 30.
    QCOMPARE(m_bar->formatButton()->x(), m_bar->formatLabel()->geometry().right() + 11);
    QCOMPARE(m_bar->mergeCheck()->x(), m_bar->formatButton()->geometry().right() + 31);
    // In a 900-wide bar the last pixel column is 899, and Save ends 25 pixels before it, at 874.
    QCOMPARE(m_bar->saveButton()->geometry().right(), 900 - 1 - 25);
}

void tst_QConverterBottomWgt::controlsByState_data()
{
    QTest::addColumn<int>("state");
    // format enabled, Save shown, Save enabled, Stop shown, merge enabled
    QTest::addColumn<QList<bool>>("controls");
    // Save is shown in every state except Saving, but it is enabled only in WaitingSave. Saving
    // swaps Save for Stop and locks the format button and the merge check.
    QTest::newRow("idle") << int(Sonavex::Idle) << QList<bool>{true, true, false, false, true};
    QTest::newRow("capturing") << int(Sonavex::Capturing) << QList<bool>{true, true, false, false, true};
    QTest::newRow("waiting to be saved") << int(Sonavex::WaitingSave) << QList<bool>{true, true, true, false, true};
    QTest::newRow("saving") << int(Sonavex::Saving) << QList<bool>{false, false, false, true, false};
}

void tst_QConverterBottomWgt::controlsByState()
{
    QFETCH(int, state);
    QFETCH(QList<bool>, controls);
    // The subject is changed directly and updateToAction is then called by hand, in place of a
    // notification from a running capture.
    m_subject.type = Sonavex::ActionType(state);
    m_bar->updateToAction();
    // The order matches the column comment in controlsByState_data.
    const QList<bool> seen{m_bar->formatButton()->isEnabled(), !m_bar->saveButton()->isHidden(),
                           m_bar->saveButton()->isEnabled(), !m_bar->stopButton()->isHidden(),
                           m_bar->mergeCheck()->isEnabled()};
    QCOMPARE(seen, controls);
    // This relies on the numeric order of ActionType. Stop is expected enabled for WaitingSave and
    // Saving, and disabled for Idle and Capturing.
    QCOMPARE(m_bar->stopButton()->isEnabled(), state >= Sonavex::WaitingSave);
}

void tst_QConverterBottomWgt::pickerToggle()
{
    m_bar->show();
    // Waits for the window to be exposed so that mapToGlobal and the picker's popup position are
    // real screen coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    QMainFormatDlg* picker = m_bar->formatPicker();
    QVERIFY(picker);
    // The picker exists and already has its size before the first click.
    QCOMPARE(picker->size(), QSize(486, 333));
    QRNBaseButton* button = m_bar->formatButton();
    // The button's global top-left is taken once and used as the reference for every position
    // check after it.
    const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));

    button->click();
    QVERIFY(picker->isVisible());
    QVERIFY(picker->isShowPopup());
    QVERIFY(!picker->showLosslessMsg());
    // The picker sits 8 pixels left of the button, and its bottom overlaps the button's top by 4.
    // For a button at (100, 500) and a height of 333, it is placed at (92, 171).
    QCOMPARE(picker->pos(), QPoint(buttonTopLeft.x() - 8, buttonTopLeft.y() - picker->height() + 4));

    // The press on the button deactivates the picker first, which closes itself; the click that
    // follows only closes it.
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    // On platforms where the pointer cannot be moved, the press-on-the-button case cannot be
    // reproduced.
    if (QCursor::pos() != button->mapToGlobal(button->rect().center()))
        QSKIP("the pointer cannot be placed on this platform");
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent synchronously, as the window system would send it when the press lands on the button.
    QApplication::sendEvent(picker, &deactivate);
    QVERIFY(!picker->isVisible());
    // The picker has hidden itself but still counts as shown. That lets the following click clear
    // the flag instead of reopening it.
    QVERIFY(picker->isShowPopup());
    button->click();
    QVERIFY(!picker->isVisible());
    QVERIFY(!picker->isShowPopup());
    // With the flag cleared, a single click opens the picker again.
    button->click();
    QVERIFY(picker->isVisible());

    // Closed by a click elsewhere: the next click on the button opens it again.
    QCursor::setPos(buttonTopLeft + QPoint(-50, -50));
    // The same event object is sent again. This time the pointer is off the button, so the picker
    // also clears its shown flag.
    QApplication::sendEvent(picker, &deactivate);
    QVERIFY(!picker->isVisible());
    QVERIFY(!picker->isShowPopup());
    button->click();
    QVERIFY(picker->isVisible());
}

// Nothing has looked at the picker before the user's first click on the format button.
void tst_QConverterBottomWgt::firstClickOpensThePicker()
{
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    // The button is clicked before formatPicker is asked for, so the picker is first touched by
    // the click itself.
    m_bar->formatButton()->click();
    QMainFormatDlg* picker = m_bar->formatPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QVERIFY(picker->isShowPopup());
    QCOMPARE(picker->size(), QSize(486, 333));
    // 85 is the English item width, the same value categoryWidthByLanguage expects.
    QCOMPARE(picker->categoryWgt()->itemWidth(), 85);
    // A second call returns the same picker, not a new one.
    QCOMPARE(m_bar->formatPicker(), picker);
}

void tst_QConverterBottomWgt::oneClickOpensAfterItClosed_data()
{
    QTest::addColumn<bool>("byEscape");
    // Closed once before by a click elsewhere, which the picker answers by closing itself.
    QTest::addColumn<bool>("clickedAwayBefore");
    QTest::newRow("a preset chosen") << false << false;
    QTest::newRow("Escape") << true << false;
    QTest::newRow("a click elsewhere, then a preset chosen") << false << true;
    QTest::newRow("a click elsewhere, then Escape") << true << true;
}

// The picker closes without a click on the format button: the next click on it opens the picker.
void tst_QConverterBottomWgt::oneClickOpensAfterItClosed()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, clickedAwayBefore);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    QRNBaseButton* button = m_bar->formatButton();
    // In the button's own coordinates, which is what QTest::mouseClick expects.
    const QPoint centre = button->rect().center();
    // A real press and release, so the bar's mouse handling runs, unlike with click().
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
    QMainFormatDlg* picker = m_bar->formatPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    if (clickedAwayBefore) {
        picker->activateWindow();
        // The picker must be active for the bar's activation below to deactivate it.
        QVERIFY(QTest::qWaitForWindowActive(picker));
        // The pointer away from the button, and the bar's window activated in the picker's place.
        const QPoint away = m_bar->mapToGlobal(QPoint(m_bar->width() - 10, m_bar->height() - 10));
        QCursor::setPos(away);
        if (QCursor::pos() != away)
            QSKIP("the pointer cannot be placed on this platform");
        m_bar->activateWindow();
        // Activation arrives asynchronously, so the test polls until the picker has closed itself.
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY(!picker->isShowPopup());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(picker->isVisible());
    }
    picker->activateWindow();
    // Escape and the row click must reach the active picker, not the bar.
    QVERIFY(QTest::qWaitForWindowActive(picker));

    if (byEscape) {
        QWidget* focused = QApplication::focusWidget();
        // Escape goes to whichever widget has focus, or to the picker itself if none does.
        QTest::keyClick(focused ? focused : picker, Qt::Key_Escape);
    } else {
        // Choosing "High Quality" under the current MP3 type closes the picker and updates the
        // button to the new preset.
        QVERIFY(clickRow(picker->subTypeWgt(), "High Quality"));
        QCOMPARE(button->text(), QString("MP3 High Quality"));
    }
    QTRY_VERIFY(!picker->isVisible());

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY(picker->isVisible());
    // A single click opens the picker again, whichever way it was closed.
    QVERIFY(picker->isShowPopup());
}

void tst_QConverterBottomWgt::categoryWidthByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("English") << "English" << 85;
    QTest::newRow("German") << QString::fromUtf8("Deutsch") << 116;
    QTest::newRow("French") << QString::fromUtf8("Fran\u00e7ais") << 100;
}

void tst_QConverterBottomWgt::categoryWidthByLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, width);
    QRNProjectSetting::setLanguageType(language);
    // If a non-English name leaves the language type at English, the name could not be resolved,
    // and the expected widths would not apply.
    if (language != "English" && QRNProjectSetting::getLanguageType() == RN_PRO::English)
        QSKIP("no language registry");
    // Retranslating makes the picker compute its category item width for the new language.
    m_bar->retranslateUi();
    QCOMPARE(m_bar->formatPicker()->categoryWgt()->itemWidth(), width);
}

void tst_QConverterBottomWgt::categoryTextsWhole_data()
{
    // ShippedLanguages supplies the rows, with the int "language" column fetched below.
    ShippedLanguages::addRows();
}

// The picker's categories show their whole names in every language, in items at least as wide
// as the language's item width.
void tst_QConverterBottomWgt::categoryTextsWhole()
{
    QFETCH(int, language);
    // The language list names each language in itself, in the order of the language types.
    const QStringList names = QRNProjectSetting::GetLanguage(QRNProjectPath::getResourcePath("/Language/Language.xml"));
    // Guards the at() call that follows. The language type is used as an index into the names.
    QVERIFY(names.size() > language);
    QRNProjectSetting::setLanguageType(names.at(language));
    // If the resolved type differs from the row's index, the language could not be set.
    if (QRNProjectSetting::getLanguageType() != language)
        QSKIP("no language registry");
    ShippedLanguages::Installed translations(language);
    QVERIFY(translations.loaded());
    // The program's font, which the picker made now takes.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    // The destructor restores the font even when a failing QVERIFY returns early, so later tests
    // keep the original font.
    struct Restore
    {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    // Retranslating happens before the show and click, so the picker lays out with the new
    // language and font.
    m_bar->retranslateUi();
    m_bar->show();
    m_bar->formatButton()->click();
    QCategoryWgt* categories = m_bar->formatPicker()->categoryWgt();
    QVERIFY(categories->isVisible());
    QListView* view = categories->listView();
    // The delegate's text margins, subtracted from each item's width in the fit check below.
    const QMargins margins = categories->delegate()->drawTextMargins();
    QVERIFY(view->model()->rowCount() >= 3);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QString name = index.data().toString();
        const QRect item = view->visualRect(index);
        QVERIFY(item.width() >= categories->itemWidth());
        const int width = ShippedLanguages::textWidth(categories->delegate()->getFont(), name);
        // The text must fit between the margins. An item 100 wide with margins of 8 and 8 leaves
        // room for up to 84 pixels.
        QVERIFY2(width <= item.width() - margins.left() - margins.right(),
                 qPrintable(QString("%1: %2 pixels in an item %3 wide").arg(name).arg(width).arg(item.width())));
        // Each item must also lie wholly inside the visible viewport, not just be wide enough.
        QVERIFY2(view->viewport()->rect().contains(item), qPrintable(QString("%1 at %2 %3 wide in %4").arg(name).arg(item.x()).arg(item.width()).arg(view->viewport()->width())));
    }
}

void tst_QConverterBottomWgt::pickerIconsKeepTheirSize_data()
{
    QTest::addColumn<QString>("mediaType");
    QTest::newRow("FLAC") << "FLAC";
    QTest::newRow("WAV") << "WAV";
    QTest::newRow("MP3") << "MP3";
}

// After a media type is chosen in the picker the bar opens, every format picture of the
// media-type and the encoder pane is still drawn whole in its icon column, at its own size.
void tst_QConverterBottomWgt::pickerIconsKeepTheirSize()
{
    QFETCH(QString, mediaType);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    m_bar->formatButton()->click();
    QMainFormatDlg* picker = m_bar->formatPicker();
    QVERIFY(picker && picker->isVisible());
    QBaseFormatView* types = picker->fileTypeWgt();
    int row = 0;
    // A linear search that stops at the first row whose chunk has the wanted name. When there is
    // no match, row ends equal to the row count, which the next check catches.
    while (row < types->tableViewRows() && types->getChunkByTableView(row)->Name() != mediaType)
        ++row;
    QVERIFY(row < types->tableViewRows());
    QTableView* table = types->tableView();
    // Column 1 is scrolled into view and clicked, because column 0 is the icon column checked
    // below.
    table->scrollTo(table->model()->index(row, 1));
    // As a user does it: the pointer moves over the row, then clicks it.
    const QPoint name = table->visualRect(table->model()->index(row, 1)).center();
    QTest::mouseMove(table->viewport(), name);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    // The encoder pane shows the chosen type once its parent node changes. The test polls because
    // the click's effect may arrive through queued events.
    QTRY_VERIFY(picker->subTypeWgt()->parentNode() && picker->subTypeWgt()->parentNode()->Name() == mediaType);
    // Lets any pending layout and resizing settle before the geometry is measured.
    QCoreApplication::processEvents();

    // The cast gives the braced list one element type, so both panes are checked by the same loop.
    for (QBaseFormatView* pane : {types, static_cast<QBaseFormatView*>(picker->subTypeWgt())}) {
        const char* name = pane->metaObject()->className();
        QTableView* view = pane->tableView();
        const int column = pane->styleUi().iconColumnWidth;
        QVERIFY(column > 0);
        // The icon column keeps exactly the width the pane's style asks for.
        QCOMPARE(view->columnWidth(0), column);
        QVERIFY(pane->tableViewRows() > 0);
        // The rows fit the pane: nothing to scroll sideways, so a click never shifts the icons out.
        QVERIFY2(view->horizontalHeader()->length() <= view->viewport()->width(),
                 qPrintable(QString("%1: rows %2 wide in a view %3 wide").arg(name)
                                .arg(view->horizontalHeader()->length()).arg(view->viewport()->width())));
        for (int r = 0; r < pane->tableViewRows(); ++r) {
            const QModelIndex index = view->model()->index(r, 0);
            const QRect cell = view->visualRect(index);
            // Rows scrolled out of the viewport are not drawn, so they are skipped.
            if (cell.top() < 0 || cell.bottom() >= view->viewport()->height())
                continue;
            const QImage picture(pane->delegate()->iconPathFor(index));
            QVERIFY(!picture.isNull());
            // Where the row painter puts the picture, at its logical size: inside its cell and the view.
            const QRect drawn = QFEBaseIconDelegate::iconDrawRect(cell, picture.size());
            // Pictures are drawn at half their pixel size. A 64x64 image gives a 32x32 drawn
            // rectangle.
            QCOMPARE(drawn.size(), picture.size() / 2);
            // The drawn rectangle must lie within both its own cell and the visible viewport.
            QVERIFY2(cell.contains(drawn) && view->viewport()->rect().contains(drawn),
                     qPrintable(QString("%1 row %2: picture at %3,%4 %5x%6, cell at %7,%8 %9x%10")
                                    .arg(name).arg(r).arg(drawn.x()).arg(drawn.y()).arg(drawn.width())
                                    .arg(drawn.height()).arg(cell.x()).arg(cell.y()).arg(cell.width())
                                    .arg(cell.height())));
        }
    }
}

QTEST_MAIN(tst_QConverterBottomWgt)
#include "tst_QConverterBottomWgt.moc"
