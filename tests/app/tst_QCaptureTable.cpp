// The capture list's table: cells, the capturing-first sort order and the row painter.
#include "CaptureRows.h"
#include "app/QCaptureDelegate.h"
#include "app/QCaptureListWgt.h"
#include "app/QConvertModel.h"
#include "app/QConvertSortModel.h"
#include "capture/utils/QACUtils.h"
#include "common/ScreenShot.h"
#include "platform/codec/Codrava.h"
#include "widgets/views/QRNTableView.h"

#include <QLineEdit>
#include <QPainter>
#include <QValidator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using CaptureRows::make;

namespace {

// Fill colour for every blank canvas; changedPixels counts any pixel that differs from it as
// painted.
const QColor kBackground(1, 2, 3);

QImage blank(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

// Counts the pixels inside `area` (both edges included) whose colour differs from kBackground; an
// empty rectangle gives 0.
int changedPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != kBackground;
    return count;
}

// True when each of red, green and blue is within `tolerance` of the other colour, inclusive;
// alpha is not compared. Antialiased edges therefore still match a target colour.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// 100 ms of a 440 Hz sine at `level` of full scale, stereo 16-bit at 44.1 kHz, as the capture
// channel delivers it, turned into the waveform block the recorder hands to its row.
ACAudioDataInfo recordedBlock(double level)
{
    // 4410 frames at 44100 Hz is the 100 ms of sound.
    constexpr int kRate = 44100, kFrames = 4410;
    QVector<qint16> samples;
    // Each value is pushed twice, giving interleaved left and right samples. For example, at level
    // 0.9 the peak is round(0.9 × 32767) = 29490.
    for (int i = 0; i < kFrames; ++i) {
        const auto v = qint16(std::lround(level * 32767 * std::sin(2 * M_PI * 440 * i / kRate)));
        samples << v << v;
    }
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, 1);
    MediaFrame_SetSampleRate(frame, kRate);
    MediaFrame_SetChannels(frame, 2);
    MediaFrame_SetSamples(frame, samples.constData(), kFrames);
    CodecSampleBlock block = MediaFrame_GetPcmBlock(frame, 1);
    const int size = block ? SampleBlock_GetSize(block) : 0;
    // A zero-filled buffer is allocated even when no block comes back, so the row always gets
    // readable bytes. The block's bytes are copied before the frame is released, so the returned
    // data does not depend on the frame.
    auto* copy = new uint8_t[size_t(std::max(size, 44))]();
    if (block)
        std::memcpy(copy, block, size_t(size));
    MediaFrame_Release(frame);
    return ACAudioDataInfo{copy, kRate / 2};
}

// Height in pixels of the tallest run of waveform blocks standing on the bottom of `box`.
int waveformHeight(const QImage& image, const QRect& box)
{
    // Starts one row below the box, so a box with no waveform colour gives a height of 0.
    int top = box.bottom() + 1;
    // Each column is scanned downward from the top and stops at its first waveform-coloured pixel.
    // The smallest such y over all columns is the top of the tallest block. For example, with
    // bottom 30 and topmost hit at y 21, the height is 31 − 21 = 10.
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (near(image.pixelColor(x, y), QColor(241, 66, 103), 50)) {
                top = std::min(top, y);
                break;
            }
    return box.bottom() + 1 - top;
}

} // namespace

// Each slot adds rows to a fresh capture list, then checks the sorted view or paints single cells
// through the list's delegate onto plain images and inspects the pixels.
class tst_QCaptureTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cells();
    void capturingFirst_data();
    void capturingFirst();
    void arrivalsWhileSorted_data();
    void arrivalsWhileSorted();
    void progressRing_data();
    void progressRing();
    void failedMarkAndFrame_data();
    void failedMarkAndFrame();
    void incompleteMark_data();
    void incompleteMark();
    void waveformOnlyWhileCapturing();
    void loudRowDuringAndAfter();
    void renameEditor_data();
    void renameEditor();

private:
    // Appends `chunk` to the list and returns its cell in `column` as an index of the sort model,
    // which is what the view and delegate work with.
    QModelIndex add(QCaptureMediaChunk* chunk, int column);
    // Runs one paint step of the delegate, given as a member-function pointer, on a blank image of
    // `size`, so each step can be checked on its own.
    QImage paint(void (QCaptureDelegate::*step)(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const,
                 const QModelIndex& index, const QSize& size = QSize(110, 44));

    // Qt Test calls init before and cleanup after every test function, so each test starts with an
    // empty list.
    std::unique_ptr<QCaptureListWgt> m_list;
};

void tst_QCaptureTable::init()
{
    m_list = std::make_unique<QCaptureListWgt>();
    // Gives the list a fixed size, so cell rectangles are the same from run to run.
    m_list->resize(900, 400);
}

void tst_QCaptureTable::cleanup() { m_list.reset(); }

QModelIndex tst_QCaptureTable::add(QCaptureMediaChunk* chunk, int column)
{
    m_list->addCaptureChunk(chunk);
    // Relies on addCaptureChunk appending to the end of the table model, so the new row is the
    // last one, getConvertCount() − 1.
    const QModelIndex source = m_list->tableModel()->index(m_list->getConvertCount() - 1, column);
    return m_list->sortModel()->mapFromSource(source);
}

QImage tst_QCaptureTable::paint(void (QCaptureDelegate::*step)(QPainter*, const QStyleOptionViewItem&,
                                                                   const QModelIndex&) const,
                                const QModelIndex& index, const QSize& size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // The option rect covers the whole image, so the delegate lays out the cell as if it were
    // exactly this size.
    option.rect = QRect(QPoint(0, 0), size);
    (m_list->delegate()->*step)(&painter, option, index);
    // Ends the painter before returning so all drawing has reached the image.
    painter.end();
    return image;
}

void tst_QCaptureTable::cells()
{
    // The duration is in microseconds: 3723000000 µs is 3723 s, which is 1 h 2 min 3 s and shows
    // as 01:02:03.
    QCaptureMediaChunk* chunk = make("Song", QCaptureMediaChunk::Captured, 3723000000LL, false, 1700000000000000LL);
    chunk->tagInfo()->m_artist = "Artist";
    chunk->tagInfo()->m_album = "Album";
    const QModelIndex first = add(chunk, 0);
    const QAbstractItemModel* model = first.model();
    auto cell = [&](int column, int role) { return model->index(first.row(), column).data(role); };

    // Columns 0 and 6 show no text; column 5 must match the same date formatting the app uses.
    const QStringList expected = {QString(), "Song", "Artist", "Album", "01:02:03",
                                  QACUtils::dateToString(1700000000000000ULL), QString()};
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(cell(column, Qt::DisplayRole).toString(), expected[column]);
        // No column offers a check box.
        QVERIFY(!cell(column, Qt::CheckStateRole).isValid());
        // Every column reports the same item flags.
        QCOMPARE(int(model->flags(model->index(first.row(), column))), 35);
    }
    // Only the title column is checked for its font size.
    QCOMPARE(cell(1, Qt::FontRole).value<QFont>().pixelSize(), 13);
}

void tst_QCaptureTable::capturingFirst_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("titles");
    // Live rows keep their order of arrival on top; "Date added" sorts by time within a minute.
    QTest::newRow("name ascending") << 1 << int(Qt::AscendingOrder) << QStringList{"live a", "live d", "b", "c"};
    QTest::newRow("name descending") << 1 << int(Qt::DescendingOrder) << QStringList{"live a", "live d", "c", "b"};
    QTest::newRow("date ascending") << 5 << int(Qt::AscendingOrder) << QStringList{"live a", "live d", "c", "b"};
    QTest::newRow("date descending") << 5 << int(Qt::DescendingOrder) << QStringList{"live a", "live d", "b", "c"};
}

void tst_QCaptureTable::capturingFirst()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, titles);
    const qint64 minute = 1700000040000000LL; // a whole minute: both finished rows show one date
    add(make("b", QCaptureMediaChunk::Captured, 5000000, false, minute + 50000000), 0);
    add(make("live a", QCaptureMediaChunk::Capturing, 5000000, false, minute + 1000000), 0);
    add(make("c", QCaptureMediaChunk::Captured, 5000000, false, minute + 10000000), 0);
    add(make("live d", QCaptureMediaChunk::Capturing, 5000000, false, minute + 2000000), 0);

    // Sorting goes through the view, which drives the sort model, so the rows are read back in
    // view order.
    m_list->tableView()->sortByColumn(column, Qt::SortOrder(order));
    QStringList shown;
    for (int row = 0; row < m_list->getConvertCount(); ++row)
        shown << QString::fromStdString(m_list->chunkAtViewRow(row)->GetTitle());
    QCOMPARE(shown, titles);
}

void tst_QCaptureTable::arrivalsWhileSorted_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("titles");
    // Same set-up as capturingFirst, plus "e" (+30 s), "live f" (+2 s) and "a" (+5 s) added after
    // sorting. Date descending therefore reads b, e, c, a below the live rows.
    QTest::newRow("name ascending") << 1 << int(Qt::AscendingOrder) << QStringList{"live a", "live f", "a", "b", "c", "e"};
    QTest::newRow("name descending") << 1 << int(Qt::DescendingOrder) << QStringList{"live a", "live f", "e", "c", "b", "a"};
    QTest::newRow("date ascending") << 5 << int(Qt::AscendingOrder) << QStringList{"live a", "live f", "a", "c", "e", "b"};
    QTest::newRow("date descending") << 5 << int(Qt::DescendingOrder) << QStringList{"live a", "live f", "b", "e", "c", "a"};
}

// Recordings handed over while the list is sorted take their places in the order, live ones
// among the live rows on top, and the row the user selected stays selected.
void tst_QCaptureTable::arrivalsWhileSorted()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, titles);
    const qint64 minute = 1700000040000000LL;
    add(make("b", QCaptureMediaChunk::Captured, 5000000, false, minute + 50000000), 0);
    add(make("live a", QCaptureMediaChunk::Capturing, 5000000, false, minute + 1000000), 0);
    add(make("c", QCaptureMediaChunk::Captured, 5000000, false, minute + 10000000), 0);
    m_list->tableView()->sortByColumn(column, Qt::SortOrder(order));
    QItemSelectionModel* selection = m_list->tableView()->selectionModel();
    // Source row 2 is "c", the third chunk added; the selection is made through the sort model
    // because the view is already sorted.
    selection->select(m_list->sortModel()->mapFromSource(m_list->tableModel()->index(2, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);

    add(make("e", QCaptureMediaChunk::Captured, 5000000, false, minute + 30000000), 0);
    add(make("live f", QCaptureMediaChunk::Capturing, 5000000, false, minute + 2000000), 0);
    add(make("a", QCaptureMediaChunk::Captured, 5000000, false, minute + 5000000), 0);

    QStringList shown;
    for (int row = 0; row < m_list->getConvertCount(); ++row)
        shown << QString::fromStdString(m_list->chunkAtViewRow(row)->GetTitle());
    QCOMPARE(shown, titles);
    // Only one row may remain selected, and it must still be "c" after three rows are inserted
    // around it.
    const QModelIndexList selected = selection->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(QString::fromStdString(m_list->chunkAtViewRow(selected[0].row())->GetTitle()), QString("c"));
}

void tst_QCaptureTable::progressRing_data()
{
    QTest::addColumn<int>("progress");
    // Progress appears to be out of 10000, so 2500 is a quarter of the ring. A point is expected
    // to be drawn as done only when its angle lies inside the filled arc, e.g. 45° is inside a
    // quarter (90°) but 225° is not.
    QTest::addColumn<int>("clockwise"); // degrees from the top
    QTest::addColumn<bool>("done");
    QTest::newRow("quarter, top right") << 2500 << 45 << true;
    QTest::newRow("quarter, bottom left") << 2500 << 225 << false;
    QTest::newRow("three quarters, bottom left") << 7500 << 225 << true;
    QTest::newRow("three quarters, top left") << 7500 << 315 << false;
    QTest::newRow("nothing yet") << 0 << 45 << false;
    QTest::newRow("almost all") << 9999 << 315 << true;
}

void tst_QCaptureTable::progressRing()
{
    QFETCH(int, progress);
    QFETCH(int, clockwise);
    QFETCH(bool, done);
    QCaptureMediaChunk* chunk = make("Saving", QCaptureMediaChunk::Exporting);
    chunk->setProgress(progress);
    const QModelIndex index = add(chunk, 6);
    const QSize size(110, 44);
    QImage image = blank(size);
    QPainter painter(&image);
    // Paints column 6 through paintProgress directly, with the full cell as its rectangle.
    m_list->delegate()->paintProgress(&painter, index, QRect(QPoint(0, 0), size));
    painter.end();

    // The ring is pinned to a 30×30 square for a 110×44 cell with these margins; the sampled point
    // is on its inscribed circle of radius 15.
    const QRect square = QCaptureDelegate::progressSquare(QRect(QPoint(0, 0), size), QMargins(5, 0, 5, 4));
    QCOMPARE(square, QRect(37, 5, 30, 30));
    // Subtracting 90° turns "clockwise from the top" into Qt's angle, where 0 points right and y
    // grows downward. For example, 45° gives a = −45° and the point (63, 9).
    const double a = (clockwise - 90) * M_PI / 180.0;
    const QPoint on(qRound(square.left() + 15 + 15 * std::cos(a)), qRound(square.top() + 15 + 15 * std::sin(a)));
    const QColor seen = image.pixelColor(on);
    QVERIFY2(near(seen, done ? QColor(Qt::white) : QColor(81, 81, 105)), qPrintable(seen.name()));
}

void tst_QCaptureTable::failedMarkAndFrame_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<bool>("frame");
    // A failed row shows the tip mark unless the mouse is over it, while the red frame stays
    // either way; a captured row has neither.
    QTest::newRow("failed") << int(QCaptureMediaChunk::ExportFailed) << false << true << true;
    QTest::newRow("failed under the mouse") << int(QCaptureMediaChunk::ExportFailed) << true << false << true;
    QTest::newRow("captured") << int(QCaptureMediaChunk::Captured) << false << false << false;
}

void tst_QCaptureTable::failedMarkAndFrame()
{
    QFETCH(int, state);
    QFETCH(bool, hovered);
    QFETCH(bool, mark);
    QFETCH(bool, frame);
    const QModelIndex tools = add(make("Row", QCaptureMediaChunk::CaptureState(state)), 6);
    // −1 means no row is hovered.
    m_list->delegate()->setHoverRow(hovered ? tools.row() : -1);

    const QImage tip = paint(&QCaptureDelegate::paintFailedTip, tools);
    QCOMPARE(changedPixels(tip, tip.rect()) > 0, mark);

    // The frame runs round the whole row: every column has red at the card's top edge.
    for (int column : {0, 3, 6}) {
        const QModelIndex index = tools.sibling(tools.row(), column);
        const QImage image = paint(&QCaptureDelegate::paintFailedBorder, index);
        int red = 0;
        // Only the top four pixel rows are scanned, where the frame's upper edge lies in every
        // column.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < 4; ++y)
                red += near(image.pixelColor(x, y), QColor(220, 49, 99), 60);
        QCOMPARE(red > 0, frame);
    }
}

void tst_QCaptureTable::incompleteMark_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("mark");
    // The amber mark needs an incomplete row in state Captured or WaitExport that is not under the
    // mouse. A failed row shows no amber mark even when incomplete.
    QTest::newRow("sound lost") << int(QCaptureMediaChunk::Captured) << true << false << true;
    QTest::newRow("sound lost, waiting to be saved") << int(QCaptureMediaChunk::WaitExport) << true << false << true;
    QTest::newRow("sound lost, under the mouse") << int(QCaptureMediaChunk::Captured) << true << true << false;
    QTest::newRow("whole") << int(QCaptureMediaChunk::Captured) << false << false << false;
    QTest::newRow("sound lost, failed to save") << int(QCaptureMediaChunk::ExportFailed) << true << false << false;
}

void tst_QCaptureTable::incompleteMark()
{
    QFETCH(int, state);
    QFETCH(bool, incomplete);
    QFETCH(bool, hovered);
    QFETCH(bool, mark);
    QCaptureMediaChunk* chunk = make("Row", QCaptureMediaChunk::CaptureState(state));
    chunk->setIncomplete(incomplete);
    const QModelIndex tools = add(chunk, 6);
    m_list->delegate()->setHoverRow(hovered ? tools.row() : -1);
    const QImage image = paint(&QCaptureDelegate::paintTool, tools);
    int amber = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            amber += near(image.pixelColor(x, y), QColor(240, 173, 58), 30);
    QCOMPARE(amber > 0, mark);
}

void tst_QCaptureTable::waveformOnlyWhileCapturing()
{
    QCaptureMediaChunk* chunk = make("Live", QCaptureMediaChunk::Capturing);
    const QModelIndex tools = add(chunk, 6);
    const QSize size(300, 44);
    auto paintTool = [&] {
        QImage image = blank(size);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), size);
        m_list->delegate()->paintTool(&painter, option, tools);
        return image;
    };
    // The waveform lays out its bars at the first paint; sound arriving later rises in them.
    paintTool();
    for (int i = 0; i < 4; ++i)
        chunk->addAudioData(CaptureRows::block(20000));
    const QImage live = paintTool();
    // More than 50 painted pixels means the blocks of sound were drawn, not just a stray line.
    QVERIFY(changedPixels(live, live.rect()) > 50);
    // The box keeps 10 pixels clear on either side.
    QCOMPARE(changedPixels(live, QRect(0, 0, 10, 44)), 0);
    // Columns 290 to 299 of the 300-pixel image are the right-hand margin.
    QCOMPARE(changedPixels(live, QRect(290, 0, 10, 44)), 0);

    chunk->setState(QCaptureMediaChunk::Captured);
    const QImage finished = paintTool();
    // Once the state leaves Capturing, the tool cell paints nothing at all on the blank image.
    QCOMPARE(changedPixels(finished, finished.rect()), 0);
}

// A loud recording lights its row's waveform past half its height while it is captured; once
// captured the row gives up the waveform and keeps its name and duration.
void tst_QCaptureTable::loudRowDuringAndAfter()
{
    QCaptureMediaChunk* chunk = make("Loud", QCaptureMediaChunk::Capturing, 8000000);
    const QModelIndex tools = add(chunk, 6);
    // The list must be shown and exposed so grab() captures real pixels of the viewport.
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QRNTableView* view = m_list->tableView();
    const QRect cell = view->visualRect(tools);
    // The box the row painter gives the waveform: 10 in from the sides, above the bottom margin.
    const QRect box(QPoint(cell.left() + 10, cell.top()), QPoint(cell.right() - 10, cell.bottom() - 4 - 6));
    auto shot = [&](const char* name) {
        // The full viewport image is always returned. A cropped copy of the first row's first cell
        // united with the tool cell is saved only when the screenshot folder is set and can be
        // created.
        const QImage image = view->viewport()->grab().toImage();
        if (!ScreenShot::folder().isEmpty() && QDir().mkpath(ScreenShot::folder()))
            image.copy(view->visualRect(view->model()->index(0, 0)).united(cell))
                .save(QDir(ScreenShot::folder()).filePath(QLatin1String(name)));
        return image;
    };
    shot("capture-row-start.png"); // lays the waveform out
    for (int i = 0; i < 10; ++i)
        chunk->addAudioData(recordedBlock(0.9));
    const QImage live = shot("capture-row-live.png");
    const int lit = waveformHeight(live, box);
    // The painter keeps 8 pixels of the box free above the blocks.
    QVERIFY2(lit * 2 >= box.height() - 8, qPrintable(QString("%1 of %2 pixels lit").arg(lit).arg(box.height() - 8)));
    QVERIFY(!chunk->isSilence());

    chunk->setState(QCaptureMediaChunk::Captured);
    // Tells the list the state changed so it can repaint the row; the row must neither be removed
    // nor duplicated.
    m_list->chunkStateChanged(chunk);
    QCOMPARE(m_list->getConvertCount(), 1);
    const QImage finished = shot("capture-row-captured.png");
    QCOMPARE(waveformHeight(finished, box), 0);
    // 8000000 µs is the 8 seconds the chunk was made with, shown in the duration column.
    QCOMPARE(m_list->sortModel()->index(0, 4).data().toString(), QString("00:00:08"));
}

void tst_QCaptureTable::renameEditor_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::newRow("captured, new name") << int(QCaptureMediaChunk::Captured) << "New name" << "New name";
    // Committing empty text leaves the old title in place; failed rows can be renamed like
    // captured ones.
    QTest::newRow("empty keeps the title") << int(QCaptureMediaChunk::Captured) << "" << "Old";
    QTest::newRow("failed row") << int(QCaptureMediaChunk::ExportFailed) << "Again" << "Again";
    QTest::newRow("capturing: no editor") << int(QCaptureMediaChunk::Capturing) << "x" << "Old";
    QTest::newRow("exporting: no editor") << int(QCaptureMediaChunk::Exporting) << "x" << "Old";
}

void tst_QCaptureTable::renameEditor()
{
    QFETCH(int, state);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QCaptureMediaChunk* chunk = make("Old", QCaptureMediaChunk::CaptureState(state));
    const QModelIndex name = add(chunk, 1);
    // The parent is declared before the editor, so the unique_ptr deletes the editor first, which
    // detaches it from the parent. In the reverse order the parent would delete the editor and the
    // unique_ptr would delete it again.
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 44);
    std::unique_ptr<QWidget> editor(m_list->delegate()->createEditor(&parent, option, name));
    const bool editable = state != QCaptureMediaChunk::Capturing && state != QCaptureMediaChunk::Exporting;
    QCOMPARE(bool(editor), editable);
    // The artist column never gets an editor, whatever the state.
    QVERIFY(!m_list->delegate()->createEditor(&parent, option, name.sibling(name.row(), 2)));
    if (editor) {
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(edit);
        // Each of these characters, typed after a valid "a", must make the validator reject the
        // whole text.
        for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
            QString text = QStringLiteral("a") + c;
            int pos = 0;
            QCOMPARE(int(edit->validator()->validate(text, pos)), int(QValidator::Invalid));
        }
        edit->setText(typed);
        // setModelData needs a mutable model, while the index only gives a const one.
        m_list->delegate()->setModelData(edit, const_cast<QAbstractItemModel*>(name.model()), name);
    }
    // When no editor exists, the title must still be the one the chunk was made with.
    QCOMPARE(QString::fromStdString(chunk->GetTitle()), title);
}

// Expands to a main() that creates the application object and runs every private slot of the
// class.
QTEST_MAIN(tst_QCaptureTable)
#include "tst_QCaptureTable.moc"
