// Times a full sort, filter passes and scrolled repaints of a 100,000-row list.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_views [rows]`.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNControlStyleDelegate.h"
#include "widgets/views/QRNTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Shows each row's title in column 1 and its ID as text in every other column; all other roles
// come from the base model.
class TitleModel : public QBaseDetailsModel
{
public:
    using QBaseDetailsModel::QBaseDetailsModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            // The index's internal pointer is read as the row it shows.
            auto* row = static_cast<IBaseChunk*>(index.internalPointer());
            return index.column() == 1 ? QString::fromStdString(row->GetTitle()) : QString::number(row->GetID());
        }
        return QBaseDetailsModel::data(index, role);
    }
};

// Runs one step and prints its label with the elapsed time in milliseconds.
template <typename F>
void timed(const char* what, F&& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    // Dividing nanoseconds by 1e6 keeps the fractions: 1,234,567 ns prints as 1.2 ms.
    std::printf("%-40s %8.1f ms\n", what, clock.nsecsElapsed() / 1e6);
}
}

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The row count comes from the first argument, else 100,000; atoi gives 0 for non-numeric
    // text.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    // owned keeps the rows alive while rows is the plain list handed to the model; both are
    // declared before the models and the view, so they are destroyed after them.
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    std::vector<IBaseChunk*> rows;
    owned.reserve(count);
    rows.reserve(count);
    // A fixed seed builds the same rows on every run, so timings compare across runs.
    QRandomGenerator random(42);
    for (int i = 0; i < count; ++i) {
        owned.emplace_back(new IBaseChunk);
        IBaseChunk* row = owned.back().get();
        row->SetID(int(random.bounded(1000000)));
        row->SetTitle("Recording " + std::to_string(random.bounded(1000000)));
        // Cycles through 97 distinct filter ids, id0 to id96.
        row->SetFilterId("id" + std::to_string(i % 97));
        // Every tenth row is marked deleted: 10,000 of the default 100,000.
        row->setIsDeleted(i % 10 == 0);
        rows.push_back(row);
    }

    TitleModel source;
    source.setHeaderList({"", "Title", "Number"});
    QRNBaseSortModel proxy;
    proxy.setSourceModel(&source);
    std::printf("%d rows\n", count);
    // rowCount is queried inside the step, so the time includes the proxy answering for the new
    // rows.
    timed("hand rows to the models", [&] { source.setDatas(&rows); proxy.rowCount(); });
    timed("full sort by title, ascending", [&] { proxy.sort(1, Qt::AscendingOrder); });
    timed("full sort by number (as text), descending", [&] { proxy.sort(2, Qt::DescendingOrder); });
    timed("fixed-string filter pass", [&] {
        proxy.setFilterKeyColumn(1);
        proxy.setCustomFilterFixedString("12");
    });
    // Printed outside any timing, so counting does not add to the filter pass.
    std::printf("%-40s %8d\n", "  visible rows", proxy.rowCount());
    timed("clear the filter", [&] { proxy.setCustomFilterFixedString(QString()); });
    timed("filter-id set pass", [&] { proxy.setFilterIdSet("id3id5id7"); proxy.rowCount(); });
    timed("hide deleted rows", [&] { proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteHide); proxy.rowCount(); });
    timed("check all visible rows", [&] { proxy.setAllItemCheck(true); });
    timed("aggregate check state", [&] { proxy.refreshCheckState(); });

    QRNTableView view;
    QRNControlStyleDelegate delegate;
    view.setModel(&proxy);
    view.setItemDelegate(&delegate);
    view.setSourceModel(&source);
    view.setSortModel(&proxy);
    view.setStyleDelegate(&delegate);
    view.resize(900, 700);
    view.show();
    // grab renders the widget into a pixmap, which forces a full paint even offscreen.
    timed("first paint", [&] { view.grab(); });
    timed("scroll to the end and paint", [&] {
        view.scrollToBottom();
        view.grab();
    });
    timed("20 scroll steps with paints", [&] {
        QScrollBar* bar = view.verticalScrollBar();
        for (int i = 0; i < 20; ++i) {
            // Positions step by a twentieth of the range, from 0 up to 95%: with a maximum of 1000
            // they are 0, 50, ..., 950.
            bar->setValue(bar->maximum() * i / 20);
            view.grab();
        }
    });
    return 0;
}
