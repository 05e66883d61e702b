// Loads a History.xml of many records and fills the History page's model, and compares the
// time with libxml2's own parse of the same file (`xmllint --noout`). Goal: at most 3 times.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_history [records]`.
#include "history/QACHistorySortModel.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A history written by the store itself, with every string a recording of the recorder has.
bool writeHistory(const QString& path, int records)
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    for (int i = 0; i < records; ++i) {
        auto* record = new QHistoryChunk;
        const QString name = QStringLiteral("Recording %1 of a long evening").arg(i);
        record->SetValue("FilePath", QNodeValue("/home/user/Documents/Orvantix Sonavex/Converted/" + name + ".mp3"));
        record->SetValue("Title", QNodeValue(name));
        record->SetValue("Artist", QNodeValue(QStringLiteral("Artist %1").arg(i % 300)));
        record->SetValue("Album", QNodeValue(QStringLiteral("Album %1").arg(i % 900)));
        record->SetValue("CoverPath", QNodeValue(QStringLiteral("/home/user/.local/share/Orvantix Sonavex/Cover/%1.png")
                                                     .arg(i, 32, 16, QLatin1Char('0'))));
        record->SetValue("Category", QNodeValue(QStringLiteral("Player %1").arg(i % 7)));
        record->SetValue("Data", QNodeValue(QStringLiteral("/home/user/.cache/Orvantix Sonavex/AppIcon/%1.png").arg(i % 7)));
        record->SetValue("Duration", QNodeValue(static_cast<unsigned long long>(180000000ULL + i)));
        record->SetValue("CreateTime", QNodeValue(static_cast<unsigned long long>(1700000000000000ULL + i * 1000000ULL)));
        store.AddHistoryItem(record, false);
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    return 0;
}
