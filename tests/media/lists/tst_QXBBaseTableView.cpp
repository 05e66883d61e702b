/*
 * Tests QXBBaseTableView against real files in a temporary folder. MediaList builds the chain of
 * objects under test: a vector of QXBBaseChunk rows, a source model, a sort proxy and the view. It
 * also turns the view's play, pause, stop and have-data signals into strings in its log. Each test
 * calls view slots and then compares that log, the row vector, the model and proxy row counts, and
 * the current chunk. initTestCase starts a private D-Bus session bus and puts a recording xdg-open
 * first on PATH, so the test that opens a row's folder can check which folder was asked for.
 */
#include "common/PlatformFixtures.h"
#include "media/lists/QXBBaseChunk.h"
#include "media/lists/QXBBaseDelegate.h"
#include "media/lists/QXBBaseTableView.h"
#include "widgets/StripImages.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNBaseSortModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using fixtures::writeFile;

namespace {

// The name column is editable, as in the lists that rename rows in place.
class RenamableModel : public QBaseDetailsModel
{
public:
    // Only column 1 gets ItemIsEditable on top of the base flags, so the rename test can open an
    // editor on the name column while the other columns keep their base flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QBaseDetailsModel::flags(index);
        return index.column() == 1 ? f | Qt::ItemIsEditable : f;
    }
};

// A list of rows over files a.wav, b.wav ... in a folder of its own, with its view.
struct MediaList
{
    // Each list has its own folder, so two lists in one test (list and unset) never share a.wav.
    QTemporaryDir dir;
    // The model and view are given this vector's address, so rows the view removes vanish from it;
    // tests read the effects through rows and titles().
    std::vector<IBaseChunk*> rows;
    RenamableModel model;
    QRNBaseSortModel sort;
    // Declared last so it is destroyed first, before the sort and source models it points at.
    QXBBaseTableView view;
    // One entry per signal, in the order the view emitted them.
    QStringList log;

    // With withDatas false the view never gets setDatas; tests use this to show the view then does
    // nothing.
    explicit MediaList(int count, bool withDatas = true)
    {
        for (int i = 0; i < count; ++i) {
            const QString path = filePath(i);
            // Each row's file exists on disk, so a test can delete it to make that row's file go
            // missing.
            writeFile(path, "RIFF");
            auto* row = new QXBBaseChunk(false);
            row->setLocation(path.toStdString());
            row->SetTitle(QStringLiteral("take %1").arg(i).toStdString());
            rows.push_back(row);
        }
        model.setHeaderList({"cover", "name", "end"});
        // The view shows the proxy but is also given the source and sort models directly, and the
        // indexes that at() returns are proxy indexes.
        model.setDatas(&rows);
        sort.setSourceModel(&model);
        view.setModel(&sort);
        view.setSourceModel(&model);
        view.setSortModel(&sort);
        if (withDatas)
            view.setDatas(&rows);
        // Only the file name is logged, so expected entries such as "play b.wav" do not depend on
        // the temporary path.
        QObject::connect(&view, &QXBBaseTableView::emitPlayFilePath, [this](const QString& p) {
            log << "play " + QFileInfo(p).fileName();
        });
        QObject::connect(&view, &QXBBaseTableView::emitPause, [this] { log << "pause"; });
        QObject::connect(&view, &QXBBaseTableView::emitStopPlayer, [this] { log << "stop"; });
        // The bool goes through arg and is logged as "have 1" or "have 0", which is the form the
        // tests compare.
        QObject::connect(&view, &QXBBaseTableView::emitHaveDatas, [this](bool have) {
            log << QStringLiteral("have %1").arg(have);
        });
    }
    // Deletes only the rows still in the vector when the list goes away.
    ~MediaList() { qDeleteAll(rows); }

    // Maps index to letter, for example 0 to a.wav and 2 to c.wav.
    QString filePath(int i) const { return dir.filePath(QString(QChar('a' + i)) + ".wav"); }
    // Column defaults to 1, the name column; tests use this to pass proxy indexes to the view's
    // slots.
    QModelIndex at(int row, int column = 1) const { return sort.index(row, column); }
    // Titles in vector order, so "take 0", "take 2" shows that row 1 was dropped.
    QStringList titles() const
    {
        QStringList all;
        for (IBaseChunk* row : rows)
            all << QString::fromStdString(row->GetTitle());
        return all;
    }
};

} // namespace

class tst_QXBBaseTableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A session bus of our own that offers no file manager, and an xdg-open that
        // records the folder it was asked to open.
        const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
        // Without dbus-daemon m_busAddress stays empty, and the open-location test skips.
        if (!dbus.isEmpty()) {
            const QString config = m_dir.filePath("bus.conf");
            // The bus listens on a socket inside m_dir and allows every user, sender, receiver and
            // owner.
            QVERIFY(writeFile(config, QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\"/>"
                "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                "</busconfig>").arg(m_dir.filePath("bus")).toUtf8()));
            // --print-address=1 writes the bus address to stdout, and the first line is read back
            // as the address.
            m_bus.start(dbus, {"--config-file=" + config, "--nofork", "--print-address=1"});
            if (m_bus.waitForStarted() && m_bus.waitForReadyRead())
                m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        }
        // Code in this process and child processes that uses the session bus now reaches the
        // private bus.
        if (!m_busAddress.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
        m_openRecord = m_dir.filePath("opened.txt");
        const QString bin = m_dir.filePath("bin");
        // The script writes its first argument with no trailing newline, so the record compares
        // exactly to a folder path.
        QVERIFY(writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_openRecord.toUtf8() + "'\n"));
        // The owner-execute bit lets the PATH lookup run the script.
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepended so this xdg-open is found before any system one.
        qputenv("PATH", bin.toUtf8() + ":" + qgetenv("PATH"));
    }

    void cleanupTestCase()
    {
        // Stops the daemon only if it is running, and waits so it does not outlive the test run.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void nextAndPreviousWrapAround_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("played");
        // Worked case: with 3 rows and current row 1, next goes to row 2 (c.wav); from row 2 it
        // wraps to row 0, and previous from row 0 wraps to row 2.
        QTest::newRow("next from the middle") << 3 << 1 << true << "play c.wav";
        QTest::newRow("next on the last plays the first") << 3 << 2 << true << "play a.wav";
        QTest::newRow("previous on the first plays the last") << 3 << 0 << false << "play c.wav";
        QTest::newRow("previous from the middle") << 3 << 1 << false << "play a.wav";
        QTest::newRow("one row: next plays itself") << 1 << 0 << true << "play a.wav";
        QTest::newRow("one row: previous plays itself") << 1 << 0 << false << "play a.wav";
    }

    void nextAndPreviousWrapAround()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(bool, next);
        QFETCH(QString, played);
        MediaList list(count);
        list.view.setCurChunk(list.rows[size_t(current)]);
        // Only one of the two slots runs for each data row.
        next ? list.view.OnPlayerNext() : list.view.OnPlayerPrevious();
        QCOMPARE(list.log, QStringList{played});
        // The owner moves the current row when playback starts.
        QCOMPARE(list.view.getCurChunk(), list.rows[size_t(current)]);
    }

    // With no current row, and then with a stranger chunk that shares row 0's file, nothing plays.
    // The expectation is that the view matches the row itself, not its location.
    void nextAndPreviousNeedACurrentRowOfTheList()
    {
        MediaList list(3);
        list.view.OnPlayerNext();
        list.view.OnPlayerPrevious();
        QXBBaseChunk stranger(false);
        stranger.setLocation(list.filePath(0).toStdString());
        list.view.setCurChunk(&stranger);
        list.view.OnPlayerNext();
        list.view.OnPlayerPrevious();
        QCOMPARE(list.log, QStringList());
        QCOMPARE(list.rows.size(), size_t(3));

        // Rows exist in the model, but the view was never given the vector, so next plays nothing.
        MediaList unset(2, false);
        unset.view.setCurChunk(unset.rows[0]);
        unset.view.OnPlayerNext();
        QCOMPARE(unset.log, QStringList());
    }

    void playAndPause()
    {
        MediaList list(2);
        list.view.OnBtnClickPlay(list.at(1));
        list.view.OnBtnClickPause(list.at(1));
        // An invalid index plays nothing; the log keeps only the first two entries.
        list.view.OnBtnClickPlay(QModelIndex());
        QCOMPARE(list.log, (QStringList{"play b.wav", "pause"}));
    }

    // Row 1 is current and its file is deleted before play. The view must emit no play signal,
    // drop the row from the vector, the model and the proxy, and clear the current chunk.
    void rowWhoseFileIsGoneDisappearsSilently()
    {
        MediaList list(3);
        IBaseChunk* stale = list.rows[1];
        list.view.setCurChunk(stale);
        QVERIFY(QFile::remove(list.filePath(1)));
        list.view.OnBtnClickPlay(list.at(1));
        QCOMPARE(list.log, QStringList());
        QCOMPARE(list.titles(), (QStringList{"take 0", "take 2"}));
        QCOMPARE(list.model.rowCount(), 2);
        QCOMPARE(list.sort.rowCount(), 2);
        QCOMPARE(list.view.getCurChunk(), nullptr);

        // Next onto a row whose file is gone plays nothing and drops that row too.
        list.view.setCurChunk(list.rows[0]);
        // Rows are now take 0 and take 2, so next from row 0 targets the row whose c.wav was just
        // deleted.
        QVERIFY(QFile::remove(list.filePath(2)));
        list.view.OnPlayerNext();
        QCOMPARE(list.log, QStringList());
        QCOMPARE(list.titles(), QStringList{"take 0"});
        // A null chunk is reported as not playable.
        QVERIFY(!list.view.checkPlayChunk(nullptr));
    }

    void removingTheSelectionStopsThePlayerFirst()
    {
        MediaList list(4);
        list.view.setCurChunk(list.rows[2]);
        list.view.selectRow(1);
        // Select with Rows adds row 2 to the selection from selectRow(1) instead of replacing it,
        // so the playing row 2 is inside the selection.
        list.view.selectionModel()->select(list.at(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(list.view.selectionModel()->selectedRows(1).size(), 2);
        list.view.OnRemove();
        // stop comes before have 1: the player is stopped before the rows go.
        QCOMPARE(list.log, (QStringList{"stop", "have 1"}));
        QCOMPARE(list.view.getCurChunk(), nullptr);
        QCOMPARE(list.titles(), (QStringList{"take 0", "take 3"}));
        QCOMPARE(list.sort.rowCount(), 2);
    }

    // The current row 0 is outside the selection, so there is no stop and the current chunk
    // survives.
    void removingTheSelectionWithoutThePlayingRow()
    {
        MediaList list(3);
        list.view.setCurChunk(list.rows[0]);
        list.view.selectRow(2);
        list.view.OnRemove();
        QCOMPARE(list.log, QStringList{"have 1"});
        QCOMPARE(list.view.getCurChunk(), list.rows[0]);
        QCOMPARE(list.titles(), (QStringList{"take 0", "take 1"}));
    }

    void removingTheLastRow()
    {
        MediaList list(1);
        list.view.setCurChunk(list.rows[0]);
        // Removing by index the only row, which is also playing, stops the player and reports no
        // data.
        list.view.OnRemove(list.at(0));
        QCOMPARE(list.log, (QStringList{"stop", "have 0"}));
        QVERIFY(list.rows.empty());
        QCOMPARE(list.view.getCurChunk(), nullptr);

        // Nothing left to remove: nothing is signalled.
        list.view.OnRemove(list.at(0));
        list.view.OnRemove();
        QCOMPARE(list.log.size(), 2);
    }

    void removeAll()
    {
        MediaList list(3);
        list.view.setCurChunk(list.rows[1]);
        // Removing everything while row 1 plays stops the player first, then reports no data.
        list.view.OnRemoveAll();
        QCOMPARE(list.log, (QStringList{"stop", "have 0"}));
        QVERIFY(list.rows.empty());
        QCOMPARE(list.view.getCurChunk(), nullptr);
        QCOMPARE(list.sort.rowCount(), 0);

        // A second call on the empty list and a call on a view without the vector both emit
        // nothing and leave the rows untouched.
        list.view.OnRemoveAll();
        MediaList unset(2, false);
        unset.view.OnRemoveAll();
        QCOMPARE(list.log.size(), 2);
        QCOMPARE(unset.log, QStringList());
        QCOMPARE(unset.rows.size(), size_t(2));
    }

    void deleteAndClearLeaveTheModelAlone()
    {
        MediaList list(3);
        list.view.setCurChunk(list.rows[0]);
        // Removes the current row from the vector and clears the current chunk, but emits nothing.
        list.view.deleteDatasItem(list.rows[0]);
        QCOMPARE(list.titles(), (QStringList{"take 1", "take 2"}));
        QCOMPARE(list.view.getCurChunk(), nullptr);
        list.view.clearDatas();
        QVERIFY(list.rows.empty());
        QCOMPARE(list.log, QStringList());
        // The model was not told of either change; refresh runs last, with the vector already
        // empty.
        list.model.refresh();
    }

    void openLocationRevealsTheFolder_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("file on disk") << true;
        QTest::newRow("file gone") << false;
    }

    void openLocationRevealsTheFolder()
    {
        QFETCH(bool, fileExists);
        // The view is expected to reveal the folder through xdg-open, and that is only checked on
        // the private bus.
        if (m_busAddress.isEmpty())
            QSKIP("no private session bus could be started (dbus-daemon)");
        // The old record is removed so this data row cannot pass on the previous row's result.
        QFile::remove(m_openRecord);
        MediaList list(2);
        if (!fileExists)
            QVERIFY(QFile::remove(list.filePath(1)));
        list.view.selectRow(1);
        list.view.OnOpenLocation();
        // Returns empty until the script has written the file; QTRY_COMPARE polls because xdg-open
        // runs in another process.
        const auto recorded = [this] {
            QFile record(m_openRecord);
            return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
        };
        QTRY_COMPARE(recorded(), list.dir.path());
        // In both data rows the folder is opened and no row is removed, even when the file is
        // gone.
        QCOMPARE(list.rows.size(), size_t(2));
        QCOMPARE(list.log, QStringList());
    }

    void renameOpensTheRowEditor()
    {
        MediaList list(2);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        // Matches the editable column of RenamableModel.
        info.m_nameColumn = 1;
        delegate.setRoundDelegateInfo(info);
        list.view.setItemDelegate(&delegate);
        list.view.resize(400, 200);
        list.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        list.view.OnBtnRename(list.at(1));
        QLineEdit* editor = list.view.findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("take 1"));
        editor->setText(QStringLiteral("renamed"));
        // Return commits the editor, and the new text must reach the row's title.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(list.titles(), (QStringList{"take 0", "renamed"}));
        // The local delegate is destroyed before the list, and the view does not own it, so it is
        // detached first.
        list.view.setItemDelegate(nullptr);
    }

    // The rows as the view paints them, one state each; the picture is kept for a person to see.
    void paintsEveryRowState()
    {
        MediaList list(5);
        // Distinct colors let a single pixel tell the row states apart.
        const QColor cover(60, 90, 160), normal(39, 41, 50), hover(72, 74, 86), selected(90, 60, 150);
        const QColor progress(50, 190, 90), fail(220, 40, 40, 160);
        for (IBaseChunk* row : list.rows) {
            auto* image = new QImage(160, 160, QImage::Format_ARGB32);
            image->fill(cover);
            static_cast<QXBBaseChunk*>(row)->setCoverImage(image);
        }
        // Row 3 is in progress and row 4 has failed; rows 0 to 2 differ only by normal, hover and
        // selected.
        static_cast<QXBBaseChunk*>(list.rows[3])->setProgress(50000);
        static_cast<QXBBaseChunk*>(list.rows[4])->setFail(true);

        QXBBaseDelegate delegate;
        delegate.setSelectedBackgroundColor(selected);
        delegate.setDrawBottomLine(false);
        QXBDelegateInfo info;
        info.m_coverColumn = 0;
        info.m_lastColumn = 2;
        info.m_nameColumn = 1;
        info.m_cornerRadius[0] = 6;
        info.m_cornerRadius[1] = 6;
        info.m_normalColor = normal;
        info.m_cellColor = QColor(26, 28, 38);
        info.m_hoverColor = hover;
        info.m_progressColor = progress;
        info.m_failColor = fail;
        info.m_bgMargins = QMargins(5, 0, 5, 4);
        info.m_coverMargins = QMargins(9, 5, 2, 5);
        info.m_coverMode = 2;
        delegate.setRoundDelegateInfo(info);
        list.view.setItemDelegate(&delegate);
        list.view.horizontalHeader()->hide();
        // Rows are 60 pixels high, so row r spans y from 60r to 60r+59.
        list.view.verticalHeader()->setDefaultSectionSize(60);
        list.view.setColumnWidth(0, 80);
        list.view.setColumnWidth(1, 200);
        list.view.setColumnWidth(2, 100);
        list.view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.view.resize(380, 300);
        // Row 0 stays normal, row 1 is hovered and row 2 is selected.
        list.view.selectRow(2);
        delegate.setHoverRow(1);
        list.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));

        const QImage shot = list.view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Saved to the home folder so a person can look at it after the run.
        const QString saved = QDir::home().filePath("media-list-states.png");
        QVERIFY(shot.save(saved));
        qInfo("row states painted to %s", qPrintable(saved));

        // x = 180 falls in column 1 (80 to 279), clear of the cover. A tolerance of 0 demands the
        // exact card color at y = 60r + 28, near each row's middle.
        const QColor card[3] = {normal, hover, selected};
        for (int row = 0; row < 3; ++row)
            QVERIFY2(StripImages::near(shot.pixelColor(180, row * 60 + 28), card[row], 0), qPrintable(QString::number(row)));
        // In progress: the lower half of the cover is filled. Failed: the cover is tinted.
        QCOMPARE(shot.pixelColor(30, 3 * 60 + 228 - 180), progress);
        // The expected failed pixel is the translucent fail color painted over the cover color
        // with QPainter, so the blend matches the view's own. It is sampled at y = 260, inside row
        // 4 (240 to 299).
        QImage tinted(1, 1, QImage::Format_ARGB32);
        tinted.fill(cover);
        QPainter(&tinted).fillRect(0, 0, 1, 1, fail);
        QCOMPARE(shot.pixelColor(30, 4 * 60 + 20), tinted.pixelColor(0, 0));
        // Detached before the local delegate is destroyed, as in the rename test.
        list.view.setItemDelegate(nullptr);
    }

private:
    // Holds the bus config and socket, bin/xdg-open and opened.txt for the whole test case.
    QTemporaryDir m_dir;
    QProcess m_bus;
    // Empty when the daemon could not start or printed no address.
    QString m_busAddress;
    QString m_openRecord;
};

// The moc output is included because the test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_QXBBaseTableView)
#include "tst_QXBBaseTableView.moc"
