// Loads a History.xml of many records and fills the History page's model, and compares the
// time with libxml2's own parse of the same file (`xmllint --noout`). Goal: at most 3 times.
// Then starts the History page over the same number of records, once with every recording on
// disk and once with one in ten gone, which the page drops at start. Goal: at most 1.5 times.
// Then the slowest search keystroke on that page against the toolkit's filter over ready texts
// (goal: under 50 ms at 10,000 records, 300 ms at 100,000), and choosing the category "Artist"
// with 10,000 and 30,000 distinct artists (goal: linear, under 100 ms at 30,000).
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_history [records]`.
#include "history/QACHistorySortModel.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryWidget.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNSDComboBox.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct Shape
{
    QString folder = QStringLiteral("/home/user/Documents/Orvantix Sonavex/Converted");
    int missingEvery = 0; // above 0: every such record names a file that does not exist
    int artists = 300;    // distinct artists
};

// A history written by the store itself, with every string a recording of the recorder has.
bool writeHistory(const QString& path, int records, const Shape& shape = Shape())
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    for (int i = 0; i < records; ++i) {
        auto* record = new QHistoryChunk;
        const QString name = QStringLiteral("Recording %1 of a long evening").arg(i);
        const bool missing = shape.missingEvery > 0 && i % shape.missingEvery == 0;
        record->SetValue("FilePath", QNodeValue(shape.folder + (missing ? "/gone " : "/") + name + ".mp3"));
        record->SetValue("Title", QNodeValue(name));
        record->SetValue("Artist", QNodeValue(QStringLiteral("Artist %1").arg(i % shape.artists)));
        record->SetValue("Album", QNodeValue(QStringLiteral("Album %1").arg(i % 900)));
        record->SetValue("CoverPath", QNodeValue(QStringLiteral("/home/user/.local/share/Orvantix Sonavex/Cover/%1.png")
                                                     .arg(i, 32, 16, QLatin1Char('0'))));
        record->SetValue("Category", QNodeValue(QStringLiteral("Player %1").arg(i % 7)));
        record->SetValue("Data", QNodeValue(QStringLiteral("/home/user/.cache/Orvantix Sonavex/AppIcon/%1.png").arg(i % 7)));
        record->SetValue("Duration", QNodeValue(static_cast<unsigned long long>(180000000ULL + i)));
        record->SetValue("CreateTime", QNodeValue(static_cast<unsigned long long>(1700000000000000ULL + i * 1000000ULL)));
        // Appended directly: adding through the store recomputes the categories every time.
        store.GetHistoryDatas()->push_back(record);
    }
    return store.SaveHistory(path);
}

// The best of a few runs, in milliseconds.
template <typename F>
double best(int runs, F&& step)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        step();
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

class Page : public QHistoryWidget
{
public:
    using QHistoryWidget::m_cmbPrimary;
    using QHistoryWidget::m_cmbSecond;
    using QHistoryWidget::m_editSearch;
    using QHistoryWidget::m_sortModel;
};

// Builds and shows the History page over the History.xml of the application data, as at start.
void startPage()
{
    QHistoryWidget page;
    page.resize(1000, 600);
    page.show();
    QApplication::processEvents();
}

// The History page with `source` as its History.xml.
std::unique_ptr<Page> pageOver(const QString& source, const QString& pageHistory)
{
    QFile::remove(pageHistory);
    QFile::copy(source, pageHistory);
    auto page = std::make_unique<Page>();
    page->resize(1000, 600);
    page->show();
    QApplication::processEvents();
    return page;
}

// The toolkit's own filter over the texts the page shows, made once: what a keystroke costs
// when no text has to be made.
struct PlainTable
{
    QStandardItemModel texts;
    QSortFilterProxyModel proxy;
    QTableView view;
    explicit PlainTable(QAbstractItemModel& source)
    {
        texts.setRowCount(source.rowCount());
        texts.setColumnCount(source.columnCount());
        for (int row = 0; row < source.rowCount(); ++row)
            for (int column = 0; column < source.columnCount(); ++column)
                texts.setItem(row, column, new QStandardItem(source.index(row, column).data().toString()));
        proxy.setSourceModel(&texts);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        view.setModel(&proxy);
        view.resize(1000, 600);
        view.show();
    }
};

// The slowest keystroke of typing `text` letter by letter, then clearing it, in milliseconds.
template <typename F>
double slowestKeystroke(const QString& text, F&& type)
{
    double slowest = 0;
    for (int n = 1; n <= text.size() + 1; ++n) {
        QElapsedTimer clock;
        clock.start();
        type(n <= text.size() ? text.left(n) : QString());
        QApplication::processEvents();
        slowest = std::max(slowest, clock.nsecsElapsed() / 1e6);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page reads and rewrites the History.xml of the application data: a private one.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setCompanyName(QStringLiteral("Orvantix"));
    config->setProjectName(QStringLiteral("Orvantix Sonavex"));
    QInitCtrlStyle::InitProjectStyle();
    const int records = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = 5;

    QTemporaryDir dir;
    const QString path = dir.filePath("History.xml");
    if (!dir.isValid() || !writeHistory(path, records)) {
        std::fprintf(stderr, "cannot write the history file\n");
        return 1;
    }

    int shown = 0;
    const double load = best(runs, [&] {
        QHistoryManager store;
        store.SetSaveAuto(false);
        store.ReadHistory(path, false);
        QCaptureHistoryModel model;
        model.setHeaderList({"", "Title", "Artist", "Album", "Duration", "Date Added", ""});
        model.setDatas(store.GetHistoryDatas());
        QACHistorySortModel proxy;
        proxy.setSourceModel(&model);
        shown = proxy.rowCount();
    });

    bool linted = true;
    const double lint = best(runs, [&] {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        linted = xmllint.waitForFinished(60000) && xmllint.exitCode() == 0 && linted;
    });
    if (!linted) {
        std::fprintf(stderr, "xmllint did not accept the file (is libxml2-utils installed?)\n");
        return 1;
    }

    std::printf("records                                  %8d (%d shown)\n", records, shown);
    std::printf("file size                                %8.1f KB\n", QFile(path).size() / 1000.0);
    std::printf("read History.xml and fill the model      %8.1f ms\n", load);
    std::printf("xmllint --noout on the same file         %8.1f ms\n", lint);
    std::printf("ratio (goal: at most 3)                  %8.2f\n", load / lint);

    // One file per recording; the "gone" ones are never made.
    const QString recordings = home.filePath("recordings");
    QDir().mkpath(recordings);
    // Enough for the category histories too: a page drops the records without a file.
    const int small = 10000, large = 30000;
    for (int i = 0; i < std::max(records, large); ++i)
        QFile(QStringLiteral("%1/Recording %2 of a long evening.mp3").arg(recordings).arg(i)).open(QIODevice::WriteOnly);
    const QString pageHistory = QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/History.xml");
    QDir().mkpath(QFileInfo(pageHistory).path());
    const QString allThere = home.filePath("all.xml"), tenthGone = home.filePath("tenth-gone.xml");
    Shape onDisk, tenth;
    onDisk.folder = tenth.folder = recordings;
    tenth.missingEvery = 10;
    if (!writeHistory(allThere, records, onDisk) || !writeHistory(tenthGone, records, tenth)) {
        std::fprintf(stderr, "cannot write the history files\n");
        return 1;
    }
    // Side by side: each run of one kind is followed by a run of the other.
    const int startRuns = 3;
    double none = 1e300, some = 1e300;
    for (int i = 0; i < startRuns; ++i) {
        for (const QString& source : {allThere, tenthGone}) {
            QFile::remove(pageHistory);
            QFile::copy(source, pageHistory);
            QElapsedTimer clock;
            clock.start();
            startPage();
            double& fastest = source == allThere ? none : some;
            fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
        }
    }
    QHistoryManager left;
    left.ReadHistory(pageHistory, false);
    std::printf("History page start, all %d on disk     %8.1f ms\n", records, none);
    std::printf("History page start, %d of them gone     %8.1f ms (%d records left)\n", records / 10, some,
                left.GetItemCount());
    std::printf("ratio (goal: at most 1.5)                %8.2f\n", some / none);

    // Search: each keystroke against the toolkit's filter over ready texts, side by side.
    {
        const std::unique_ptr<Page> page = pageOver(allThere, pageHistory);
        PlainTable plain(*page->m_sortModel->sourceModel());
        const QString typed = QStringLiteral("recording 4711");
        double ours = 1e300, toolkit = 1e300;
        for (int i = 0; i < runs; ++i) {
            ours = std::min(ours, slowestKeystroke(typed, [&](const QString& t) { page->m_editSearch->setText(t); }));
            toolkit = std::min(toolkit,
                               slowestKeystroke(typed, [&](const QString& t) { plain.proxy.setFilterFixedString(t); }));
        }
        std::printf("search keystroke, slowest, %d records  %8.1f ms (goal: under %d ms)\n", records, ours,
                    records > 10000 ? 300 : 50);
        std::printf("toolkit filter over ready texts          %8.1f ms\n", toolkit);
        std::printf("ratio                                    %8.2f\n", ours / toolkit);
    }

    // Choosing "Artist" when every record has an artist of its own, at two sizes side by side.
    {
        const QString smallFile = home.filePath("artists-small.xml"), largeFile = home.filePath("artists-large.xml");
        Shape distinct;
        distinct.folder = recordings;
        distinct.artists = large;
        if (!writeHistory(smallFile, small, distinct) || !writeHistory(largeFile, large, distinct)) {
            std::fprintf(stderr, "cannot write the history files\n");
            return 1;
        }
        double times[2] = {1e300, 1e300};
        int listed[2] = {0, 0};
        for (int i = 0; i < runs; ++i) {
            for (int k = 0; k < 2; ++k) {
                const std::unique_ptr<Page> page = pageOver(k == 0 ? smallFile : largeFile, pageHistory);
                QElapsedTimer clock;
                clock.start();
                page->m_cmbPrimary->setCurrentIndex(2);
                QApplication::processEvents();
                times[k] = std::min(times[k], clock.nsecsElapsed() / 1e6);
                listed[k] = page->m_cmbSecond->count() - 2; // less "All" and "Unknown"
            }
        }
        std::printf("category Artist, %d distinct          %8.1f ms (%d listed)\n", small, times[0], listed[0]);
        std::printf("category Artist, %d distinct          %8.1f ms (%d listed; goal: under 100 ms)\n", large,
                    times[1], listed[1]);
        std::printf("ratio, 3 times the values (linear: 3)    %8.2f\n", times[1] / times[0]);
    }
    return 0;
}
