// The History page in the shipped program's own window (bin/Sonavex of the bundle, on an X display
// watched from outside), over a History.xml of many records whose recordings are on disk:
// - page shown: the program is started, its History button clicked as soon as its window is
//   painted (as a user does), and the time taken from the click until the window shows the page
//   with its first rows; against `xmllint --noout` reading the same file (the whole process).
//   Goal (10,000 records): at most 3 times.
// - missing files: the launch to the page shown, with one recording in ten gone (which the page
//   drops) against none gone. Goal: at most 1.1 times.
// - search: each keystroke of "4711" typed into the page's search box and of the four
//   backspaces that clear it, from the key to the table's last repaint, median and slowest;
//   the first is typed as soon as the page has filled in, and is also given on its own.
//   Goal: median 16 ms with 10,000 records and 50 ms with 100,000, slowest 100 ms.
// - category: the records have up to 30,000 artists. "Artist" is chosen in the page's category
//   box as a user does (the box opened with a click, Down, Return): from the Return until the
//   page has painted the value box and the table. Then the value box is opened (from the click
//   to its list painted) and its first artist chosen (from the Return to the filtered table's
//   last repaint). Goal: 50 ms.
// A repaint is the table's last one before its rows stay still for 300 ms, so a table filled in
// steps counts when it is complete. Each step waits up to 5 s for its first repaint; one that
// has none by then counts as 5 s (and is named late), never left out.
// - changes: in this process, the History page over a store of the same records, read and
//   written as the program does: the time a save (a record added) and a removal of a record
//   hold the GUI thread, the page's own handling included (the call, then the events it left
//   for the event loop), median and slowest of many. Goal: 5 ms at 100,000 records.
// Each comparison runs its two sides in turn (A B, then B A); the figure is the median of the
// ratios pair by pair. The program starts in a home of its own as for a returning user.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_history [records] [pairs]` (on
// $DISPLAY, or on a virtual X server of its own without one); `records` may list several
// sizes, as in `bench_history 10000,100000 3`, each measured and printed in turn.
#include "DisplayWatch.h"
#include "PairedRuns.h"
#include "RecorderHome.h"

#include "history/HistoryInfo.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Where the page host's parts stand in the main window (918 x 610 with its shadow border).
const QPoint kHistoryButton(74, 193);
const QPoint kSearchBox(770, 61);
// The head of the page: its tools, the table's header and first rows.
const QRect kPageHead(160, 40, 740, 260);
// The table's rows only.
const QRect kRows(165, 125, 730, 175);
// The page's category box and the box of the chosen category's values, beside it.
const QPoint kCategoryBox(255, 61);
const QPoint kValueBox(425, 61);
// The value box, the table's header and rows.
const QRect kPageBelowTools(340, 45, 560, 255);
// A drop-down list of a few entries at least.
const QSize kListMinimum(100, 60);
const int kStillMs = 300;
// How long a step may take to show anything before it counts as late.
const int kLateMs = 5000;
// Distinct artists in the records (as many as there are records up to this).
const int kArtists = 30000;
const uint32_t kBackSpace = 0xff08;
const uint32_t kDown = 0xff54;
const uint32_t kReturn = 0xff0d;

// A history written by the store itself, with every string a recording of the recorder has.
bool writeHistory(const QString& path, const QString& folder, int records, int missingEvery)
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    for (int i = 0; i < records; ++i) {
        auto* record = new QHistoryChunk;
        const QString name = QStringLiteral("Recording %1 of a long evening").arg(i);
        const bool missing = missingEvery > 0 && i % missingEvery == 0;
        record->SetValue("FilePath", QNodeValue(folder + (missing ? "/gone " : "/") + name + ".mp3"));
        record->SetValue("Title", QNodeValue(name));
        record->SetValue("Artist", QNodeValue(QStringLiteral("Artist %1").arg(i % kArtists)));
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

// The share of pixels that are the same in both (0 when the sizes differ).
double sameShare(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            same += (p[x] & 0xffffff) == (q[x] & 0xffffff);
    }
    return double(same) / (qint64(a.width()) * a.height());
}

double xmllint(const QString& path)
{
    QProcess lint;
    const qint64 start = DisplayWatch::now();
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(600000) || lint.exitCode() != 0)
        return -1;
    return (DisplayWatch::now() - start) / 1e6;
}

class Bench
{
public:
    Bench(DisplayWatch& watch, RecorderHome& home)
        : m_watch(watch)
        , m_home(home)
    {
    }

    // What one start measures on the page once it is shown, in milliseconds.
    struct Steps
    {
        std::vector<double> keys, firstKeys;
        std::vector<double> categoryChosen, listOpened, valueChosen;
        int late = 0;
    };

    // One start over `history`: milliseconds from the launch and from the click to the page
    // shown. With `steps`, the search and the categories are timed on the page too.
    bool run(const QString& history, double* fromLaunch, double* fromClick, Steps* steps = nullptr)
    {
        const QString target = m_home.dataFolder() + QStringLiteral("/History.xml");
        QFile::remove(target);
        if (!QFile::copy(history, target))
            return false;
        m_watch.forgetWindows();
        QProcess program;
        program.setProcessEnvironment(m_home.environment());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        const qint64 launched = DisplayWatch::now();
        program.start(RecorderHome::program(), QStringList());
        uint32_t window = 0;
        bool ok = m_watch.waitFirstPaint(120000, QSize(400, 300), &window) > 0;
        qint64 clicked = 0, shown = 0;
        if (ok) {
            const QPoint origin = m_watch.geometry(window).topLeft();
            // The page the window opened on, which the History page replaces.
            const QImage opened = m_watch.grab(window, kPageHead);
            clicked = DisplayWatch::now();
            m_watch.click(origin + kHistoryButton);
            shown = waitForPage(window, opened, clicked);
            ok = shown > 0;
            if (ok && steps)
                ok = timeSteps(window, origin, steps);
        }
        ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished(30000);
        *fromLaunch = (shown - launched) / 1e6;
        *fromClick = (shown - clicked) / 1e6;
        return ok;
    }

private:
    // Milliseconds from `since` to the last drawing into `area` before it stays still for a
    // while. A window that draws nothing there for kLateMs counts as that long, and as late.
    double untilStill(uint32_t window, const QRect& area, qint64 since, Steps* steps)
    {
        const qint64 first = m_watch.waitPaint(window, area, since, kLateMs);
        if (!first) {
            ++steps->late;
            return kLateMs;
        }
        const qint64 last = std::max(first, m_watch.waitQuiet(window, area, kStillMs, 120000));
        return (last - since) / 1e6;
    }

    bool timeSteps(uint32_t window, const QPoint& origin, Steps* steps)
    {
        // The rest of a page that fills in behind its first rows; then typing starts at once,
        // as a user's would.
        m_watch.waitQuiet(window, kRows, kStillMs, 300000);
        m_watch.click(origin + kSearchBox);
        bool first = true;
        // Each keystroke's time in order, so that a slow one can be told apart.
        QByteArray line = "  keystrokes \"4711\" and four backspaces, ms:";
        for (const uint32_t key : {uint32_t('4'), uint32_t('7'), uint32_t('1'), uint32_t('1'), kBackSpace, kBackSpace,
                                   kBackSpace, kBackSpace}) {
            const qint64 pressed = DisplayWatch::now();
            m_watch.key(key);
            const double ms = untilStill(window, kRows, pressed, steps);
            steps->keys.push_back(ms);
            if (first)
                steps->firstKeys.push_back(ms);
            first = false;
            line += ' ' + QByteArray::number(ms, 'f', 1);
        }
        std::printf("%s\n", line.constData());
        std::fflush(stdout);

        // "App" and then "Artist" in the category box, each with a click, Down and Return.
        uint32_t list = 0;
        double chosen = -1;
        for (int step = 0; step < 2; ++step) {
            const qint64 opening = DisplayWatch::now();
            m_watch.click(origin + kCategoryBox);
            const bool listShown = list ? m_watch.waitPaint(list, QRect(0, 0, 4000, 4000), opening, 10000) > 0
                                        : m_watch.waitFirstPaint(10000, kListMinimum, &list) > 0;
            if (!listShown)
                return false;
            m_watch.waitQuiet(list, QRect(0, 0, 4000, 4000), 100, 10000);
            m_watch.key(kDown);
            m_watch.waitQuiet(list, QRect(0, 0, 4000, 4000), 100, 10000);
            const qint64 pressed = DisplayWatch::now();
            m_watch.key(kReturn);
            chosen = untilStill(window, kPageBelowTools, pressed, steps);
        }
        steps->categoryChosen.push_back(chosen);

        const qint64 opening = DisplayWatch::now();
        m_watch.click(origin + kValueBox);
        uint32_t values = 0;
        const qint64 listed = m_watch.waitFirstPaint(60000, kListMinimum, &values);
        if (!listed)
            return false;
        steps->listOpened.push_back((listed - opening) / 1e6);
        m_watch.waitQuiet(values, QRect(0, 0, 4000, 4000), 100, 10000);
        m_watch.key(kDown);
        m_watch.waitQuiet(values, QRect(0, 0, 4000, 4000), 100, 10000);
        const qint64 pressed = DisplayWatch::now();
        m_watch.key(kReturn);
        steps->valueChosen.push_back(untilStill(window, kRows, pressed, steps));
        return true;
    }

    // Whether the table's rows hold text: more than a few pixels unlike its background.
    static bool rowsShown(const QImage& rows)
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < rows.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
            for (int x = 0; x < rows.width(); ++x)
                ++counts[p[x] & 0xffffff];
        }
        int most = 0;
        for (const int n : qAsConst(counts))
            most = std::max(most, n);
        return rows.width() * rows.height() - most > rows.width() * rows.height() / 50;
    }

    // When the window first showed another page than `opened` with rows in its table, after
    // `since`; 0 when it did not within ten minutes.
    qint64 waitForPage(uint32_t window, const QImage& opened, qint64 since)
    {
        qint64 after = since;
        while (true) {
            const qint64 painted = m_watch.waitPaint(window, kPageHead, after, 600000);
            if (!painted)
                return 0;
            if (sameShare(m_watch.grab(window, kPageHead), opened) < 0.9 && rowsShown(m_watch.grab(window, kRows)))
                return painted;
            after = painted;
        }
    }

    DisplayWatch& m_watch;
    RecorderHome& m_home;
};

} // namespace

namespace {

void printSpread(const char* what, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f ms, slowest %.1f ms (%d times)\n", what, PairedRuns::median(values), values.back(),
                int(values.size()));
}

// All of one size of History: 0 when done, or the program's exit status.
int measure(DisplayWatch& watch, RecorderHome& home, int records, int pairs)
{
    // One file per recording; the "gone" ones are never made.
    const QString recordings = home.home() + QStringLiteral("/Recordings");
    QDir().mkpath(recordings);
    for (int i = 0; i < records; ++i)
        QFile(QStringLiteral("%1/Recording %2 of a long evening.mp3").arg(recordings).arg(i)).open(QIODevice::WriteOnly);
    const QString allThere = home.home() + QStringLiteral("/all.xml");
    const QString tenthGone = home.home() + QStringLiteral("/tenth-gone.xml");
    if (!writeHistory(allThere, recordings, records, 0) || !writeHistory(tenthGone, recordings, records, 10)) {
        std::fprintf(stderr, "cannot write the history files\n");
        return 1;
    }
    if (xmllint(allThere) < 0) {
        std::fprintf(stderr, "xmllint did not accept the file (is libxml2-utils installed?)\n");
        return 1;
    }

    // A first start of each, not counted: the files the program reads are then in memory.
    Bench bench(watch, home);
    double launch = 0, click = 0;
    if (!bench.run(allThere, &launch, &click) || !bench.run(tenthGone, &launch, &click)) {
        std::fprintf(stderr, "the program did not show its History page\n");
        return 1;
    }

    PairedRuns shown, missing;
    Bench::Steps steps;
    for (int i = 0; i < pairs; ++i) {
        double fromClick = 0, lint = 0, allLaunch = 0, goneLaunch = 0, unused = 0;
        bool ok = true;
        if (PairedRuns::aFirst(i)) {
            ok = bench.run(allThere, &allLaunch, &fromClick, &steps) && ok;
            lint = xmllint(allThere);
            ok = bench.run(tenthGone, &goneLaunch, &unused) && ok;
        } else {
            lint = xmllint(allThere);
            ok = bench.run(tenthGone, &goneLaunch, &unused) && ok;
            ok = bench.run(allThere, &allLaunch, &fromClick, &steps) && ok;
        }
        if (!ok || lint < 0) {
            std::fprintf(stderr, "a run did not show the History page or did not answer on it\n");
            return 1;
        }
        shown.add(fromClick, lint);
        missing.add(goneLaunch, allLaunch);
    }
    std::printf("records: %d, History.xml %.1f MB, %d artists\n", records, QFileInfo(allThere).size() / 1e6,
                std::min(records, kArtists));
    shown.print("History page shown after its button", "page", "xmllint --noout", "ms");
    std::printf("goal: ratio at most 3\n");
    missing.print("launch to the History page shown", "one in ten files gone", "none gone", "ms");
    std::printf("goal: ratio at most 1.1\n");
    printSpread("search keystroke to the table repainted", steps.keys);
    printSpread("first keystroke after the page filled in", steps.firstKeys);
    printSpread("\"Artist\" chosen to its values and the table painted", steps.categoryChosen);
    printSpread("artists' list opened to painted", steps.listOpened);
    printSpread("an artist chosen to the table repainted", steps.valueChosen);
    std::printf("steps with no repaint within %d ms (counted as that long): %d\n", kLateMs, steps.late);
    std::fflush(stdout);
    return 0;
}

// The page's and the store's time on the GUI thread for saves and removals, in milliseconds.
struct ChangeTimes
{
    std::vector<double> saveCall, saveWhole, removeCall, removeWhole;
};

double sinceMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// Saves and removals alternate; each removal takes a record at a place drawn at random.
bool timeChanges(const QString& history, int records, int samples, ChangeTimes* times)
{
    QHistoryManager store;
    store.SetWriteInBackground(true);
    store.LoadHistory(history);
    store.finishLoading();
    if (store.GetItemCount() == 0)
        return false;
    QHistoryWidget page(&store);
    page.resize(900, 550);
    page.show();
    // The page settled: its rows laid out and its search ready, as a user finds it.
    for (int i = 0; i < 300; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (store.GetItemCount() != records)
        return false;
    std::mt19937 random(97);
    for (int i = 0; i < samples; ++i) {
        auto* info = new Sonavex::HistoryInfo;
        info->filePath = QStringLiteral("/home/user/Music/Saved %1 of the bench.mp3").arg(i);
        info->title = QStringLiteral("Saved %1 of the bench").arg(i);
        info->artist = QStringLiteral("Artist %1").arg(i % 97);
        info->album = QStringLiteral("Album %1").arg(i % 13);
        info->category = QStringLiteral("Player %1").arg(i % 9);
        info->duration = 60000000ULL + quint64(i) * 1000003ULL;
        info->createTime = 1800000000000000ULL + quint64(i) * 1000000ULL;
        QElapsedTimer timer;
        timer.start();
        store.addHistoryInfo(info);
        times->saveCall.push_back(sinceMs(timer));
        QCoreApplication::processEvents();
        times->saveWhole.push_back(sinceMs(timer));
        store.waitForWrites();
        QCoreApplication::processEvents();

        const int index = int(random() % quint32(store.GetItemCount()));
        timer.restart();
        store.DeleteHistoryItem(store.GetItemAt(index), true);
        times->removeCall.push_back(sinceMs(timer));
        QCoreApplication::processEvents();
        times->removeWhole.push_back(sinceMs(timer));
        store.waitForWrites();
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The page timed in this process draws off screen; the program's window is on the display.
    std::vector<char*> args(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    args.insert(args.begin() + 1, {platform, offscreen});
    int count = int(args.size());
    QApplication app(count, args.data());
    const QStringList given = QCoreApplication::arguments().mid(1);
    std::vector<int> sizes;
    for (const QString& size : (given.size() > 0 ? given.at(0) : QStringLiteral("10000")).split(QLatin1Char(',')))
        sizes.push_back(std::max(1, size.toInt()));
    const int pairs = given.size() > 1 ? std::max(1, given.at(1).toInt()) : 5;
    // The changes first: they need neither the display nor the built program.
    for (const int records : sizes) {
        QTemporaryDir folder;
        const QString history = folder.filePath(QStringLiteral("History.xml"));
        // The recordings are there: the page keeps every record.
        for (int i = 0; i < records; ++i)
            QFile(QStringLiteral("%1/Recording %2 of a long evening.mp3").arg(folder.path()).arg(i)).open(QIODevice::WriteOnly);
        ChangeTimes changes;
        if (!writeHistory(history, folder.path(), records, 0)
            || !timeChanges(history, records, std::max(25, pairs * 5), &changes)) {
            std::fprintf(stderr, "the store did not read a history of %d records\n", records);
            return 1;
        }
        std::printf("records: %d\n", records);
        printSpread("GUI thread for a save, the call", changes.saveCall);
        printSpread("GUI thread for a save, with the events it left", changes.saveWhole);
        printSpread("GUI thread for a removal, the call", changes.removeCall);
        printSpread("GUI thread for a removal, with the events it left", changes.removeWhole);
        std::printf("goal: 5 ms\n");
        std::fflush(stdout);
    }
    QString reason;
    DisplayWatch watch;
    RecorderHome home;
    if (!watch.open(&reason) || !home.prepare(&reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    for (const int records : sizes) {
        if (const int status = measure(watch, home, records, pairs))
            return status;
    }
    return 0;
}
