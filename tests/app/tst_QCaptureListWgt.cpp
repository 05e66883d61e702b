// The capture list's rows without media: buttons by state, the filter and its clean-up, the
// questions, the context menu, the tag editor's rows, trimming through a stand-in dialog.
#include "CaptureRows.h"
#include "common/RowButtonTips.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "app/QCaptureListWgt.h"
#include "capture/utils/QACUtils.h"
#include "app/QConvertSortModel.h"
#include "app/QRazID3SettingDlg.h"
#include "capture/actions/QCaptureSubject.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using CaptureRows::make;
using State = QCaptureMediaChunk::CaptureState;

namespace {

// Capture subject whose action type the tests set directly through type. Switching it from Idle to
// Capturing, Saving or WaitingSave changes what the list allows, as the context menu and header
// tests show.
class Subject : public QCaptureSubject
{
public:
    Sonavex::ActionType actionType() override { return type; }
    Sonavex::ActionType type = Sonavex::Idle;
};

// Answers the next modal dialog once it runs.
void answerModal(std::function<void(QWidget*)> answer)
{
    // The timer is created before the call that opens the dialog and polls every 5 ms. That call
    // blocks in the dialog's own event loop, so only a timer firing inside that loop can reach the
    // dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks that come before the dialog opens do nothing, and polling goes on.
        if (!modal)
            return;
        // The timer stops and is queued for deletion before answer runs. A tick that lands while
        // answer spins events therefore cannot answer the same dialog a second time.
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// A trim dialog that runs a script in place of its event loop.
class FakeCutter : public QAudioCutterDlg
{
public:
    using QAudioCutterDlg::QAudioCutterDlg;
    // The script runs synchronously in place of a modal loop. Whoever called exec then gets
    // Accepted once the script returns, with no user input.
    int exec() override
    {
        if (script)
            script(*this);
        return Accepted;
    }
    // The base class takes the chunk first. Keeping it in shown lets the script check which row
    // the dialog is on after each next step.
    void setEditChunk(QCaptureMediaChunk* chunk) override
    {
        QAudioCutterDlg::setEditChunk(chunk);
        shown = chunk;
    }
    // The next and previous flags are stored instead of being applied to buttons, so the script
    // can assert what the list enabled.
    void setNextEnable(bool enable) override { next = enable; }
    void setPreviousEnable(bool enable) override { previous = enable; }
    // Appends clips to the shown chunk's media info list. Clip i starts at i × 1000000 and lasts
    // 500000, so cut(2) adds clips starting at 0 and 1000000. shown must already be set through
    // setEditChunk.
    void cut(int clips)
    {
        for (int i = 0; i < clips; ++i) {
            auto* clip = new QXBBaseMediaEditInfo;
            clip->setStartTime(quint64(i) * 1000000);
            clip->setDuration(500000);
            shown->mediaInfoList()->append(clip);
        }
    }

    // Run by exec. When it is empty, exec accepts at once.
    std::function<void(FakeCutter&)> script;
    QCaptureMediaChunk* shown = nullptr;
    bool next = false;
    bool previous = false;
};

// Maps the list's RowButton value to the chunk control's attribute through list.rowButton, so
// tests never hard-code the control's own button ids. The result is returned unchecked, and
// callers verify it where it matters.
QChunkControl::ControlAttribute* attributeOf(QCaptureMediaChunk* chunk, QCaptureListWgt& list,
                                             QCaptureListWgt::RowButton button)
{
    return chunk->getChunkControl()->getControlAttribute(list.rowButton(button));
}

} // namespace

// Each test gets a new list from init, while the settings object is shared across all tests and
// init rewrites the fields that tests change.
class tst_QCaptureListWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowButtonsByState_data();
    void rowButtonsByState();
    void rowButtonTips();
    void filter_data();
    void filter();
    void cleanupMoments_data();
    void cleanupMoments();
    void scrollsOnlyWhenUnsorted();
    void aRecordingIsAddedOnce();
    void removeQuestion_data();
    void removeQuestion();
    void removeAllWhenAskingIsOff();
    void contextMenu();
    void tagEditorRows_data();
    void tagEditorRows();
    void trimBadgeAndNext();
    void unsavedRowsIncludeFailed();
    void temporaryFiles_data();
    void temporaryFiles();
    void columnWidths_data();
    void columnWidths();
    void headerNamesItsColumnsThroughout();

private:
    // The default duration of 5000000 is above the 3000000 time filter set in init, so rows made
    // with the default survive filtering once captured.
    QCaptureMediaChunk* add(const QString& title, State state, qint64 duration = 5000000);
    // Indices are rows of the sort model, which is what the view shows. The selection is cleared
    // first, so an empty list leaves nothing selected.
    void select(const QList<int>& viewRows);

    // Registered once as the project data config in initTestCase. The list's behaviour follows
    // changes to its fields made between tests.
    QProjectSetting* m_settings = nullptr;
    std::unique_ptr<QCaptureListWgt> m_list;
    Subject m_subject;
};

void tst_QCaptureListWgt::initTestCase()
{
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
}

void tst_QCaptureListWgt::init()
{
    // Restores the defaults that tests alter: the time filter on at 3000000, the silence filter
    // on, both removal questions on, and the subject idle.
    m_settings->b_is_filter_time = true;
    m_settings->ll_filter_time = 3000000;
    m_settings->b_is_small_split = true;
    m_settings->b_pop_delete_capture_msg = true;
    m_settings->b_pop_deleteAll_capture_msg = true;
    m_subject.type = Sonavex::Idle;
    // A new list for every test, given the subject before any row is added.
    m_list = std::make_unique<QCaptureListWgt>();
    m_list->setSubject(&m_subject);
    m_list->resize(900, 400);
}

void tst_QCaptureListWgt::cleanup()
{
    // The creator is cleared after the list goes. The creator set in trimBadgeAndNext captures
    // that test's locals by reference and must not outlive it.
    m_list.reset();
    QAudioCutterDlg::setCreator(nullptr);
}

QCaptureMediaChunk* tst_QCaptureListWgt::add(const QString& title, State state, qint64 duration)
{
    QCaptureMediaChunk* chunk = make(title, state, duration);
    m_list->addCaptureChunk(chunk);
    return chunk;
}

void tst_QCaptureListWgt::select(const QList<int>& viewRows)
{
    QItemSelectionModel* selection = m_list->tableView()->selectionModel();
    selection->clear();
    for (int row : viewRows)
        selection->select(m_list->sortModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void tst_QCaptureListWgt::rowButtonsByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("shown");
    // shown is indexed by state value: states 0, 2, 6, 7 and 8 show the row buttons, and 1, 3, 4
    // and 5 hide them.
    const bool shown[] = {true, false, true, false, false, false, true, true, true};
    for (int state = 0; state <= 8; ++state)
        QTest::addRow("state %d", state) << state << shown[state];
}

// The static rowButtonsHidden must agree with what a real row gets. Every button of a row is
// hidden or shown together, and in every state each one is hover-only and enabled.
void tst_QCaptureListWgt::rowButtonsByState()
{
    QFETCH(int, state);
    QFETCH(bool, shown);
    QCOMPARE(QCaptureListWgt::rowButtonsHidden(state), !shown);
    QCaptureMediaChunk* chunk = add("Row", State(state));
    for (int b = 0; b < QCaptureListWgt::RowButtonCount; ++b) {
        QChunkControl::ControlAttribute* attribute = attributeOf(chunk, *m_list, QCaptureListWgt::RowButton(b));
        QVERIFY(attribute);
        QCOMPARE(attribute->bHide, !shown);
        QVERIFY(attribute->bHoverOnly);
        QVERIFY(attribute->bEnable);
    }
}

// Each row button names what it does where the mouse meets it, and resting there keeps that
// name instead of the cell's text.
void tst_QCaptureListWgt::rowButtonTips()
{
    add("Song", State::Captured);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QRNTableView* view = m_list->tableView();
    const QStringList buttons{"Play", "Rename", "Trim", "Edit Tag", "Remove"};
    QStringList met;
    QVector<RowButtonTips::Tip> onButtons;
    // Only tips whose text is a button name are kept, in the order the sweep over row 0 meets
    // them. met must therefore equal buttons both in content and in order.
    for (const RowButtonTips::Tip& tip : RowButtonTips::sweep(view, 0)) {
        if (buttons.contains(tip.text)) {
            met << tip.text;
            onButtons << tip;
        }
    }
    QCOMPARE(met, buttons);
    // The centre of row 0's column 3 cell, a point with text of its own. Resting on a button after
    // coming from there must still show the button's name.
    const QPoint away = view->visualRect(m_list->sortModel()->index(0, 3)).center();
    for (const RowButtonTips::Tip& tip : onButtons)
        QCOMPARE(RowButtonTips::tipAfterRest(view, away, tip.at), tip.text);
}

void tst_QCaptureListWgt::filter_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<bool>("bySilence");
    QTest::addColumn<bool>("kept");
    // With the 3000000 limit, a row of exactly 3000000 is filtered and one of 3000001 is kept, so
    // only durations strictly above the limit pass. Silent rows go only while the silence filter
    // is on, and short rows stay while the time filter is off.
    QTest::newRow("exactly 3 s") << qint64(3000000) << false << true << true << false;
    QTest::newRow("just over 3 s") << qint64(3000001) << false << true << true << true;
    QTest::newRow("silent") << qint64(9000000) << true << true << true << false;
    QTest::newRow("silent, silence kept") << qint64(9000000) << true << true << false << true;
    QTest::newRow("short, length kept") << qint64(1000000) << false << false << true << true;
}

// A row added while Capturing has its play button hidden. Only when it moves to Captured and
// chunkStateChanged is called does the list decide between Captured and Filtered.
void tst_QCaptureListWgt::filter()
{
    QFETCH(qint64, duration);
    QFETCH(bool, silent);
    QFETCH(bool, byTime);
    QFETCH(bool, bySilence);
    QFETCH(bool, kept);
    m_settings->b_is_filter_time = byTime;
    m_settings->b_is_small_split = bySilence;
    QCaptureMediaChunk* chunk = make("Song", QCaptureMediaChunk::Capturing, duration, silent);
    m_list->addCaptureChunk(chunk);
    QVERIFY(attributeOf(chunk, *m_list, QCaptureListWgt::BtnPlay)->bHide);

    chunk->setState(QCaptureMediaChunk::Captured);
    m_list->chunkStateChanged(chunk);
    QCOMPARE(int(chunk->state()), kept ? int(QCaptureMediaChunk::Captured) : int(QCaptureMediaChunk::Filtered));
    QCOMPARE(attributeOf(chunk, *m_list, QCaptureListWgt::BtnPlay)->bHide, !kept);
    // A filtered row still counts until the clean-up. onCaptureFinish is one moment that removes
    // it.
    QCOMPARE(m_list->getConvertCount(), 1);
    m_list->onCaptureFinish();
    QCOMPARE(m_list->getConvertCount(), kept ? 1 : 0);
}

void tst_QCaptureListWgt::cleanupMoments_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("a second after the latest addition") << "timer";
    QTest::newRow("capture ends") << "finish";
    QTest::newRow("a save starts") << "save";
}

void tst_QCaptureListWgt::cleanupMoments()
{
    QFETCH(QString, moment);
    // A 1000000 row under the 3000000 limit becomes Filtered on capture. Each branch then checks
    // one of the three moments that drop it.
    QCaptureMediaChunk* shortOne = add("Short", QCaptureMediaChunk::Capturing, 1000000);
    shortOne->setState(QCaptureMediaChunk::Captured);
    m_list->chunkStateChanged(shortOne);
    QCOMPARE(int(shortOne->state()), int(QCaptureMediaChunk::Filtered));
    QSignalSpy counted(m_list.get(), &QCaptureListWgt::emitListIsEmpty);

    if (moment == "timer") {
        // A filtered row stays visible with its tools hidden until the clean-up.
        QCOMPARE(m_list->getConvertCount(), 1);
        // Polls for up to 5000 ms, so the delayed clean-up has time to fire from the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(m_list->getConvertCount(), 0, 5000);
    } else if (moment == "finish") {
        m_list->onCaptureFinish();
        QCOMPARE(m_list->getConvertCount(), 0);
    } else {
        QSignalSpy finished(m_list.get(), &QCaptureListWgt::emitExportFinish);
        // Starting a save first clears filtered rows. With nothing left to save, onStartExport
        // returns false and no export-finished signal follows.
        QVERIFY(!m_list->onStartExport(QXBFormatInfo(), false));
        QCOMPARE(m_list->getConvertCount(), 0);
        QCOMPARE(finished.count(), 0);
    }
    // Each moment ends with the list empty, so emitListIsEmpty fires exactly once and the empty
    // label is shown.
    QCOMPARE(counted.count(), 1);
    QVERIFY(m_list->emptyLabel()->isVisibleTo(m_list.get()));
}

void tst_QCaptureListWgt::scrollsOnlyWhenUnsorted()
{
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Zero-padded names ("Row 00" to "Row 29") make the name order match the order of addition.
    for (int i = 0; i < 30; ++i)
        add(QString("Row %1").arg(i, 2, 10, QChar('0')), QCaptureMediaChunk::Captured);
    QScrollBar* bar = m_list->tableView()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // While the list is unsorted, it follows each new row down to the bottom.
    QTRY_COMPARE(bar->value(), bar->maximum());

    // After sorting by column 1 and scrolling to the top, a new row must leave the scroll bar
    // where it is. processEvents lets any queued scroll happen before the check.
    m_list->tableView()->sortByColumn(1, Qt::AscendingOrder);
    bar->setValue(0);
    add("Row 99", QCaptureMediaChunk::Captured);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
}

// The engine may hand a recording over again (a repeated signal): it stays one row, and a
// recording never shown here is still taken.
void tst_QCaptureListWgt::aRecordingIsAddedOnce()
{
    QCaptureMediaChunk* first = add("First", QCaptureMediaChunk::Captured);
    QSignalSpy counted(m_list.get(), &QCaptureListWgt::emitListIsEmpty);
    // Adding the same pointer again leaves one row, keeps the count at 1 and sends no list-empty
    // signal.
    m_list->addCaptureChunk(first);
    QCOMPARE(m_list->getConvertCount(), 1);
    QCOMPARE(counted.count(), 0);
    add("Second", QCaptureMediaChunk::Captured);
    QCOMPARE(m_list->getConvertCount(), 2);
    QCOMPARE(m_list->sortModel()->rowCount(), 2);
}

void tst_QCaptureListWgt::removeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("askAgain");
    // answer is the code passed to done(): 1 removes and 2 cancels. Ticking the box clears the
    // ask-again setting only when the removal goes ahead, and a cancel keeps asking even with the
    // box ticked.
    QTest::newRow("remove") << 1 << false << true << true;
    QTest::newRow("remove, don't ask again") << 1 << true << true << false;
    QTest::newRow("cancel with the box ticked") << 2 << true << false << true;
}

void tst_QCaptureListWgt::removeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, ticked);
    QFETCH(bool, removed);
    QFETCH(bool, askAgain);
    add("Keep", QCaptureMediaChunk::Captured);
    QCaptureMediaChunk* doomed = add("Doomed", QCaptureMediaChunk::Captured);
    QString message;
    // Installed before onBtnRemove, because that call blocks on the message box. The box must
    // arrive unticked and carry the checkbox text checked below.
    answerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QRNMessageBox*>(modal);
        QVERIFY(box && box->checkBox());
        message = box->getMessage();
        QVERIFY(!box->checkBox()->isChecked());
        QCOMPARE(box->checkBox()->text().simplified(), QString("Don't show this message again"));
        box->checkBox()->setChecked(ticked);
        box->done(answer);
    });
    // View row 1 is "Doomed", since the unsorted list keeps rows in the order they were added.
    m_list->onBtnRemove(m_list->sortModel()->index(1, 6));
    QCOMPARE(message, QString("Are you sure to remove the selected item(s)?"));
    QCOMPARE(m_list->getConvertCount(), removed ? 1 : 2);
    QCOMPARE(m_list->chunks().contains(doomed), !removed);
    QCOMPARE(m_settings->b_pop_delete_capture_msg, askAgain);
}

void tst_QCaptureListWgt::removeAllWhenAskingIsOff()
{
    m_settings->b_pop_deleteAll_capture_msg = false;
    add("One", QCaptureMediaChunk::Captured);
    add("Two", QCaptureMediaChunk::Captured);
    QSignalSpy counted(m_list.get(), &QCaptureListWgt::emitListIsEmpty);
    // With the remove-all question off, both rows go without a dialog, and the list reports empty
    // once.
    m_list->onActRemoveAll();
    QCOMPARE(m_list->getConvertCount(), 0);
    QCOMPARE(counted.count(), 1);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_QCaptureListWgt::contextMenu()
{
    add("Live", QCaptureMediaChunk::Capturing);
    add("One", QCaptureMediaChunk::Captured);
    add("Two", QCaptureMediaChunk::Captured);
    // Selects the given view rows, opens the menu at the origin and hides it again. It then
    // reports whether rename, remove and remove all are enabled, in that order.
    auto menuFor = [&](const QList<int>& rows) {
        select(rows);
        m_list->OnListMenu(QPoint());
        m_list->contextMenu()->hide();
        return QList<bool>{m_list->renameAction()->isEnabled(), m_list->removeAction()->isEnabled(),
                           m_list->removeAllAction()->isEnabled()};
    };
    // A row being captured does not count as selected.
    QCOMPARE(menuFor({0, 1}), (QList<bool>{true, true, true}));
    // Two captured rows allow remove but not rename, so rename needs exactly one counted row.
    QCOMPARE(menuFor({1, 2}), (QList<bool>{false, true, true}));
    // With only the capturing row selected, nothing counts as selected, so rename and remove are
    // off while remove all stays on.
    QCOMPARE(menuFor({0}), (QList<bool>{false, false, true}));
    // While the subject is capturing, remove all is off, yet a single captured row can still be
    // renamed or removed.
    m_subject.type = Sonavex::Capturing;
    QCOMPARE(menuFor({1}), (QList<bool>{true, true, false}));

    // The Saving state disables the whole menu after updateToAction, and WaitingSave enables it
    // again.
    m_subject.type = Sonavex::Saving;
    m_list->updateToAction();
    QVERIFY(!m_list->contextMenu()->isEnabled());
    m_subject.type = Sonavex::WaitingSave;
    m_list->updateToAction();
    QVERIFY(m_list->contextMenu()->isEnabled());
}

void tst_QCaptureListWgt::tagEditorRows_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("title");
    // The title lists the names of the rows the editor covers. A click outside the selection uses
    // only the clicked row, a click inside it uses the whole selection in view order, and with
    // nothing selected the clicked row is used.
    QTest::newRow("clicked outside the selection") << QList<int>{0, 1} << 3 << "d";
    QTest::newRow("clicked in the selection") << QList<int>{0, 1, 3} << 1 << "a,b,d";
    QTest::newRow("nothing selected") << QList<int>{} << 2 << "c";
}

void tst_QCaptureListWgt::tagEditorRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, clicked);
    QFETCH(QString, title);
    for (const char* name : {"a", "b", "c", "d"})
        add(name, QCaptureMediaChunk::Captured);
    select(selected);
    QString shown;
    // Installed before onBtnEdit, which blocks on the dialog. The dialog is rejected, so no tag
    // changes.
    answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QRazID3SettingDlg*>(modal);
        QVERIFY(dialog);
        shown = dialog->getDlgTitle();
        QCOMPARE(dialog->size(), QSize(518, 418));
        dialog->reject();
    });
    m_list->onBtnEdit(m_list->sortModel()->index(clicked, 6));
    QCOMPARE(shown, title);
}

void tst_QCaptureListWgt::trimBadgeAndNext()
{
    QCaptureMediaChunk* first = add("First", QCaptureMediaChunk::Captured);
    add("Live", QCaptureMediaChunk::Capturing);
    QCaptureMediaChunk* last = add("Last", QCaptureMediaChunk::Captured);
    FakeCutter* dialog = nullptr;
    // Replaces the dialog's construction with a FakeCutter whose script walks the rows. cleanup
    // clears this creator because the lambdas hold this test's locals by reference.
    QAudioCutterDlg::setCreator([&](QWidget* parent) {
        dialog = new FakeCutter(parent);
        // Starting on "First", the script cuts 2 clips and steps next past the capturing row to
        // "Last". There it cuts 3 clips, and one more next step stays on "Last", where next is
        // disabled.
        dialog->script = [&](FakeCutter& cutter) {
            QCOMPARE(cutter.shown, first);
            QVERIFY(cutter.next);
            QVERIFY(!cutter.previous);
            cutter.cut(2);
            // The row being captured is skipped.
            emit cutter.emitNextChunk();
            QCOMPARE(cutter.shown, last);
            QVERIFY(!cutter.next);
            QVERIFY(cutter.previous);
            cutter.cut(3);
            emit cutter.emitNextChunk();
            QCOMPARE(cutter.shown, last);
        };
        return dialog;
    });
    m_list->onBtnTrim(m_list->sortModel()->index(0, 6));
    QVERIFY(dialog);
    // Each row's trim badge shows the number of clips cut on it, and the list's current chunk ends
    // on the last row the dialog showed.
    QCOMPARE(attributeOf(first, *m_list, QCaptureListWgt::BtnTrim)->nDigitalTag, 2);
    QCOMPARE(attributeOf(last, *m_list, QCaptureListWgt::BtnTrim)->nDigitalTag, 3);
    QCOMPARE(m_list->currentChunk(), last);
}

void tst_QCaptureListWgt::unsavedRowsIncludeFailed()
{
    add("Failed", QCaptureMediaChunk::ExportFailed);
    add("Another failed", QCaptureMediaChunk::ExportFailed);
    // Closing would lose them: they still count as unsaved.
    QCOMPARE(m_list->getWaitSaveCount(), 2);
    add("Saved", QCaptureMediaChunk::Exported);
    add("Captured", QCaptureMediaChunk::Captured);
    // "Saved" (Exported) does not count but "Captured" does: 2 failed + 1 captured gives 3.
    QCOMPARE(m_list->getWaitSaveCount(), 3);
}

void tst_QCaptureListWgt::temporaryFiles_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("gone");
    QTest::newRow("removed one by one") << "remove" << true;
    QTest::newRow("all removed") << "remove all" << true;
    QTest::newRow("given up at close") << "discard" << true;
    // A run that ends without the user's word (a failed save, a logout) gives up nothing.
    QTest::newRow("list closed") << "close" << false;
}

void tst_QCaptureListWgt::temporaryFiles()
{
    QFETCH(QString, how);
    QFETCH(bool, gone);
    // Both questions are off, so removals run without blocking on a modal.
    m_settings->b_pop_delete_capture_msg = false;
    m_settings->b_pop_deleteAll_capture_msg = false;
    QTemporaryDir elsewhere;
    // cached lies in the app's temporary audio location. own lies in a separate temporary folder
    // that stands for a file of the user's.
    const QString cached = QACUtils::getTempAudioPath("mp3");
    const QString own = elsewhere.filePath("own.mp3");
    for (const QString& path : {cached, own}) {
        QFile file(path);
        // Each file gets the 5 bytes "sound", so its existence can be checked afterwards.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("sound") == 5);
    }
    add("Cached", QCaptureMediaChunk::Captured)->setLocation(cached.toStdString());
    add("Own", QCaptureMediaChunk::Captured)->setLocation(own.toStdString());

    if (how == "remove") {
        // Removing view row 0 twice removes both rows, because the second row moves up into row 0.
        m_list->onBtnRemove(m_list->sortModel()->index(0, 6));
        m_list->onBtnRemove(m_list->sortModel()->index(0, 6));
        QCOMPARE(m_list->getConvertCount(), 0);
    } else if (how == "remove all") {
        m_list->onActRemoveAll();
        QCOMPARE(m_list->getConvertCount(), 0);
    } else if (how == "discard") {
        m_list->discardChunkFiles();
    } else {
        // Destroying the list without discardChunkFiles is the "close" case, which must leave the
        // cached file.
        m_list.reset();
    }
    QCOMPARE(QFileInfo::exists(cached), !gone);
    // A row may stand for a file of the user's: never ours to delete.
    QVERIFY(QFileInfo::exists(own));
    // Removes the cached file in case it survived, so later runs start without it.
    QFile::remove(cached);
}

void tst_QCaptureListWgt::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("columns");
    // The widths sum to the list's width: 46+402+112+110+100+120+110 = 1000 and
    // 46+684+140+140+140+140+110 = 1400. Columns 0 and 6 stay at 46 and 110, and column 1 takes
    // what is left.
    QTest::newRow("1000") << 1000 << QList<int>{46, 402, 112, 110, 100, 120, 110};
    QTest::newRow("1400") << 1400 << QList<int>{46, 684, 140, 140, 140, 140, 110};
}

void tst_QCaptureListWgt::columnWidths()
{
    QFETCH(int, width);
    QFETCH(QList<int>, columns);
    m_list->resize(width, 400);
    // Recomputes the widths for the new size. The list is never shown in this test.
    m_list->resetControlLocation();
    QList<int> seen;
    for (int c = 0; c < 7; ++c)
        seen << m_list->tableView()->columnWidth(c);
    QCOMPARE(seen, columns);
}

// The header names its columns before the first recording, while it is captured (the header
// painted while the list was empty stayed blank until Stop) and once it is captured.
void tst_QCaptureListWgt::headerNamesItsColumnsThroughout()
{
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QHeaderView* header = m_list->tableView()->horizontalHeader();
    const QStringList names{"Name", "Artist", "Album", "Duration", "Date added"};
    // Each name as the header paints it: its text where a section's text goes.
    auto painted = [&](const char* when) {
        // Grabs the header as painted, so the check is on pixels, not only on model data.
        const QImage image = header->grab().toImage();
        for (int c = 1; c <= names.size(); ++c) {
            const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(text == names[c - 1], qPrintable(QString("%1: column %2 is named \"%3\"").arg(when).arg(c).arg(text)));
            const int left = header->sectionViewportPosition(c);
            // The background colour is sampled 3 px inside the section's left edge, at mid-height.
            const QColor ground = image.pixelColor(left + 3, image.height() / 2);
            int ink = 0;
            // Scans a strip from 10 px past the left edge, as wide as the text's advance, over the
            // full height. Pixels whose grey differs from the background by more than 60 count as
            // ink, and more than 10 of them mean text was drawn.
            for (int x = left + 10; x < left + 10 + header->fontMetrics().horizontalAdvance(text); ++x)
                for (int y = 0; y < image.height(); ++y)
                    ink += qAbs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > 60 ? 1 : 0;
            QVERIFY2(ink > 10, qPrintable(QString("%1: no text drawn for \"%2\"").arg(when, text)));
        }
    };
    painted("empty list");
    // The subject capturing plus a Capturing row reproduces the header during a first recording.
    // Moving to Captured and Idle then gives the state after the capture.
    m_subject.type = Sonavex::Capturing;
    QCaptureMediaChunk* chunk = add("Song", State::Capturing);
    painted("first recording captured");
    chunk->setState(State::Captured);
    m_subject.type = Sonavex::Idle;
    painted("after the capture");
}

QTEST_MAIN(tst_QCaptureListWgt)
#include "tst_QCaptureListWgt.moc"
