/*
 * Checks the format picker's pieces one at a time: the dark look InitFormatStyle writes into a
 * list style record, the short parameter text shown for a preset, the icon and category bar
 * rectangles, and the media type pane's listing, search, selection and layout. The pane tests
 * build small chunk trees with addNode, hand a category to the pane with parentNodeChange, and
 * watch emitCurNodeChange with a QSignalSpy.
 */
#include "formats/picker/InitFormatStyle.h"
#include "formats/picker/QCategoryDelegate.h"
#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFETableView.h"
#include "formats/picker/QMainFileTypeWgt.h"
#include "formats/picker/QSubFileTypeModel.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECustomDefInfo.h"
#include "formats/records/QFEListStyleUi.h"
#include "widgets/controls/QRNLineEdit.h"

#include <QSignalSpy>

// Lets QSignalSpy store chunk pointers so tests can read them back with value<QFEBaseChunk*>();
// initTestCase registers the type at run time before any spy exists.
Q_DECLARE_METATYPE(QFEBaseChunk*)
#include <QtTest>

using namespace MEDIA_FORMAT;

class tst_FormatPickerPanes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<QFEBaseChunk*>(); }
    void darkLook();
    void mainParameter_data();
    void mainParameter();
    void iconGeometry();
    void categoryBar();
    void mediaTypeListingAndSearch();
    void mediaTypeGeometry();
};

// The look fills in sizes, margins and colours, and lineColor gets alpha 0, so lines drawn with it
// are fully transparent.
void tst_FormatPickerPanes::darkLook()
{
    QFEListStyleUi ui;
    ui.stringSign = "Automatic";
    ui.dlgMargins = QMargins(8, 8, 8, 8);
    InitFormatStyle(ui);
    QCOMPARE(ui.itemHeight, 34);
    QCOMPARE(ui.iconColumnWidth, 30);
    QCOMPARE(ui.roundedRadius, 4);
    QCOMPARE(ui.listFont.pixelSize(), 12);
    QCOMPARE(ui.listMargins, QMargins(4, 4, 4, 6));
    QCOMPARE(ui.itemMargins, QMargins(2, 1, 2, 1));
    QCOMPARE(ui.hoverBgColor, QColor(72, 74, 86));
    QCOMPARE(ui.selectedBgColor, QColor(58, 60, 70));
    QCOMPARE(ui.lineColor.alpha(), 0);
    // What the look leaves alone.
    QCOMPARE(ui.stringSign, QString("Automatic"));
    QCOMPARE(ui.dlgMargins, QMargins(8, 8, 8, 8));
}

// The text is the resolution, then the bit depth, then the audio bit rate, skipping each one that
// is automatic or zero. It is "Auto" when all are automatic or the preset keeps the source.
void tst_FormatPickerPanes::mainParameter_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("autoFlags");
    QTest::addColumn<bool>("sameAsSource");
    QTest::addColumn<QString>("expected");
    QTest::newRow("resolution") << 1280 << 720 << 16 << 192 << 0 << false << "1280x720";
    QTest::newRow("automatic resolution") << 1280 << 720 << 16 << 192 << int(AutoResolution) << false << "16 bit";
    QTest::newRow("bit rate only") << 0 << 0 << 0 << 192 << 0 << false << "192 kbps";
    QTest::newRow("all automatic") << 1280 << 720 << 16 << 192
                                   << int(AutoResolution | AutoBitDepth | AutoAudioBitRate) << false << "Auto";
    QTest::newRow("same as source") << 1280 << 720 << 16 << 192 << 0 << true << "Auto";
}

void tst_FormatPickerPanes::mainParameter()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitDepth);
    QFETCH(int, bitRate);
    QFETCH(int, autoFlags);
    QFETCH(bool, sameAsSource);
    QFETCH(QString, expected);
    MediaEncoderChunk encoder;
    encoder.Default.width = width;
    encoder.Default.height = height;
    encoder.Default.BitDepth = bitDepth;
    encoder.Default.ABitRate = bitRate;
    encoder.Default.UseAutoFlags = FormatAutoFlags(autoFlags);
    encoder.sourceFile = sameAsSource;
    QCOMPARE(QSubFileTypeModel::mainParameterText(encoder), expected);

    // Saved edits of the preset stand in for its catalogue values.
    QFECustomDefInfo saved;
    // With zero size and depth in saved, its 320 becomes the text; this check is skipped for the
    // same-as-source row.
    saved.ABitRate = 320;
    encoder.customDefInfo = &saved;
    if (!sameAsSource)
        QCOMPARE(QSubFileTypeModel::mainParameterText(encoder), QString("320 kbps"));
    // Cleared while saved still exists, because saved is declared later and is destroyed before
    // encoder.
    encoder.customDefInfo = nullptr;
}

// A rounded radius of 4 moves the icon box's left edge from 10 to 13 and keeps its right edge;
// radius 0 returns the row itself. In the last check the row's centre (25, 37) minus half of 20
// gives (15, 27).
void tst_FormatPickerPanes::iconGeometry()
{
    QFEBaseIconDelegate delegate;
    QFEListStyleUi ui;
    const QRect row(10, 20, 30, 34);
    ui.roundedRadius = 4;
    delegate.setListStyleUi(ui);
    QCOMPARE(delegate.iconBoxRect(row), QRect(13, 20, 27, 34));
    ui.roundedRadius = 0;
    delegate.setListStyleUi(ui);
    QCOMPARE(delegate.iconBoxRect(row), row);
    // A 40 x 40 pixel icon is drawn at half size, centred.
    QCOMPARE(QFEBaseIconDelegate::iconDrawRect(row, QSize(40, 40)), QRect(15, 27, 20, 20));
}

// For an 85 by 38 cell the bar is 2 px high and 69 px wide, and it ends at y 36, one above the
// cell's last row.
void tst_FormatPickerPanes::categoryBar()
{
    const QRect cell(0, 0, 85, 38);
    const QRect bar = QCategoryDelegate::bottomLineRect(cell);
    QCOMPARE(bar.height(), 2);
    QCOMPARE(bar.width(), cell.width() - 16);
    QCOMPARE(bar.bottom(), cell.bottom() - 1);
    QCOMPARE(QCategoryDelegate().selectBottomLineColor(), QColor(103, 107, 255));
}

namespace {
// Adds a child node with the given name, visibility and platform and, unless withChild is false,
// one encoder named after it.
QFEBaseChunk* addNode(QFEBaseChunk* parent, const QString& name, int sortId, bool show = true,
                      const QString& platform = QString(), bool withChild = true)
{
    auto* node = new QFEBaseChunk();
    node->setName(name);
    node->setShow(show);
    node->setSupportPlatform(platform, false);
    parent->AddChild(node, false);
    node->setSortId(sortId);
    if (withChild) {
        auto* encoder = new MediaEncoderChunk();
        encoder->setName(name + " encoder");
        node->AddChild(encoder, true);
    }
    return node;
}

QStringList listedNames(QBaseFormatView& view)
{
    QStringList names;
    for (int row = 0; row < view.tableViewRows(); ++row)
        names << view.getChunkByTableView(row)->Name();
    return names;
}
} // namespace

// The pane lists MP3, FLAC, WAV in sort id order and leaves out the hidden node, the "Win" node
// and the node with no encoders. Handing it a category emits one change with no current node, and
// a row past the end gives null.
void tst_FormatPickerPanes::mediaTypeListingAndSearch()
{
    QFEBaseChunk category;
    category.setName("Audio");
    addNode(&category, "WAV", 3);
    addNode(&category, "MP3", 1, true, "All")->childNodes().first()->setName("LAME");
    addNode(&category, "FLAC", 2, true, "Mac");
    addNode(&category, "Hidden", 0, false);
    addNode(&category, "Other platform", 0, true, "Win");
    addNode(&category, "Empty", 0, true, QString(), false);

    QMainFileTypeWgt pane;
    QSignalSpy current(&pane, &QBaseFormatView::emitCurNodeChange);
    pane.parentNodeChange(&category);
    QCOMPARE(listedNames(pane), QStringList({"MP3", "FLAC", "WAV"}));
    QCOMPARE(current.count(), 1);
    QVERIFY(current.takeFirst().at(0).value<QFEBaseChunk*>() == nullptr);
    QVERIFY(pane.getChunkByTableView(pane.tableViewRows()) == nullptr);

    // An encoder's name finds its media type, in any letter case.
    pane.searchEdit()->setText("lame");
    // "lame" matches the LAME encoder under MP3, which becomes current; a search with no match
    // empties the list and reports null.
    QCOMPARE(listedNames(pane), QStringList({"MP3"}));
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.takeFirst().at(0).value<QFEBaseChunk*>()->Name(), QString("MP3"));
    pane.searchEdit()->setText("nothing like it");
    QCOMPARE(pane.tableViewRows(), 0);
    QVERIFY(current.takeFirst().at(0).value<QFEBaseChunk*>() == nullptr);
    pane.searchEdit()->clear();
    current.clear();

    // setListLocation matches case, so "mp3" fails, and a failure emits nothing; "FLAC" succeeds
    // and becomes current.
    QVERIFY(!pane.setListLocation(QString()));
    QVERIFY(!pane.setListLocation("mp3"));
    QVERIFY(current.isEmpty());
    QVERIFY(pane.setListLocation("FLAC"));
    QCOMPARE(current.takeFirst().at(0).value<QFEBaseChunk*>()->Name(), QString("FLAC"));

    // The custom presets' media types are listed without changing the pane's category or telling anyone.
    QFEBaseChunk custom;
    custom.setName("Custom");
    addNode(&custom, "MP4", 0);
    // The Custom category fills the list but leaves parentNode at the audio category and emits no
    // change.
    pane.parentNodeChange(&custom);
    QCOMPARE(listedNames(pane), QStringList({"MP4"}));
    QVERIFY(pane.parentNode() == &category);
    QVERIFY(current.isEmpty());
}

// In the 130 by 281 pane the edit is 130 - 4 - 4 = 122 wide at (4, 6). The table runs from y 38 to
// 281 - 4, so it is 239 tall, and its first column is the look's 30 px icon column.
void tst_FormatPickerPanes::mediaTypeGeometry()
{
    QMainFileTypeWgt pane;
    QFEListStyleUi ui = pane.styleUi();
    InitFormatStyle(ui);
    ui.listMargins = QMargins(4, 38, 4, 4);
    ui.itemHeight = 32;
    pane.setEditMargins(QMargins(4, 6, 4, 30));
    pane.resize(130, 281);
    pane.setListStyleUi(ui);
    QCOMPARE(pane.searchEdit()->geometry(), QRect(4, 6, 122, 24));
    QCOMPARE(pane.tableView()->geometry(), QRect(4, 38, 122, 239));
    QCOMPARE(pane.tableView()->columnWidth(0), 30);
}

// QTEST_MAIN builds a full application object, which the pane's widgets need.
QTEST_MAIN(tst_FormatPickerPanes)
#include "tst_FormatPickerPanes.moc"
