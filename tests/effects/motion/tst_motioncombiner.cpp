// The combiner: which motioners run at which frame time with which time inside their window,
// in which order, and what reaches the layer's record afterwards.

#include "MotionFixture.h"

#include "effects/motion/WMMotionCombiner.h"

#include <QtTest>

#include <limits>

using namespace MotionFixture;

namespace {

// Logs every call it gets and leaves a mark in the result, so order and accumulation show.
class RecordingMotioner : public IWatermarkMotioner
{
public:
    // The log is held by pointer and never owned. Several motioners may share one log so that
    // their calls land in a single list, in call order; the log has to outlive the motioner. The
    // id is both the log key and the digit each call appends to the text.
    RecordingMotioner(QVector<QPair<int, quint64>>* log, int id, bool useMask = false)
        : m_log(log)
        , m_id(id)
        , m_useMask(useMask)
    {
    }

    // Each call logs (id, motionTime), adds 1 to result.x and appends its id digit to result.text.
    // The final record therefore shows how many motioners ran and in what order: starting from x
    // 0.5 and text "t", the order 3, 1, 2, 1 leaves x 4.5 and "t3121". The call always returns
    // true.
    bool ChangeWatermarkParam(WM_MN::WMMotionerParam& param) override
    {
        m_log->append({m_id, param.motionTime});
        param.result.x += 1;
        // char('0' + id) gives a single digit only for ids 0 to 9; the tests use 1 to 4.
        param.result.text += char('0' + m_id);
        // The snapshot is taken after the x and text edits but before the mask write and alpha
        // change. So lastBlock.result.mask shows exactly which mask pointer the combiner handed
        // in.
        lastBlock = param;
        // Writes only when asked to and when the combiner passed a non-null mask. Marking byte 0
        // with 7 and setting maskUsed lets a test see whether the write reached the layer's own
        // buffer.
        if (writeMask && param.result.mask) {
            param.result.mask[0] = 7;
            param.result.maskUsed = true;
        }
        // The change is applied unclamped; keeping the record's alpha within one byte is left to
        // the combiner, which alphaStaysOneByte checks.
        param.result.alpha += alphaChange;
        return true;
    }
    // The combiner's IsUseMask is expected to turn true as soon as any listed motioner answers
    // true here.
    bool IsUseMask() override { return m_useMask; }
    void SetMotionVariable(WM_MN::WMMotionVariable variable) override { m_variable = variable; }
    WM_MN::WMMotionVariable GetMotionVariable() override { return m_variable; }
    // Parameters are not modelled: setting always fails and reading always gives 0.
    bool SetParam(const char*, double) override { return false; }
    double GetParam(const char*) override { return 0; }

    // A copy of the whole block from the last call, including the prevParam and nextParam pointers
    // the combiner passed.
    WM_MN::WMMotionerParam lastBlock;
    bool writeMask = false;
    int alphaChange = 0;

private:
    QVector<QPair<int, quint64>>* m_log;
    int m_id;
    bool m_useMask;
    // Holds whatever SetMotionVariable stored; the combiner reads it back to decide when this
    // motioner runs and with what time.
    WM_MN::WMMotionVariable m_variable;
};

using Span = QPair<quint64, quint64>; // [first, end)
using Log = QVector<QPair<int, quint64>>;

// Only start and duration are set; the trims keep their defaults, which recordDefaults pins at 0.
WM_MN::WMMediaParam media(quint64 start, quint64 duration)
{
    WM_MN::WMMediaParam m;
    m.mediaStart = start;
    m.mediaDuration = duration;
    return m;
}

// Start time, delay and loop settings keep their defaults, so a transition's window comes from
// enter/exit, overlap and duration alone.
WM_MN::WMMotionVariable transition(bool enter, quint64 overlap, quint64 duration)
{
    WM_MN::WMMotionVariable v;
    v.bTransition = true;
    v.bEnter = enter;
    v.overlap = overlap;
    v.duration = duration;
    return v;
}

// bTransition keeps its default of false, so the combiner treats the result as repeating periods
// rather than an enter or exit.
WM_MN::WMMotionVariable continuous(quint64 startTime, quint64 duration, quint64 delay, int loops, bool loop = false,
                                   bool fromEnd = false)
{
    WM_MN::WMMotionVariable v;
    v.startTime = startTime;
    v.duration = duration;
    v.delay = delay;
    v.nLoopCount = loops;
    v.bLoop = loop;
    v.bFromEnd = fromEnd;
    return v;
}

} // namespace

// Registering both structs lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(WM_MN::WMMotionVariable)
Q_DECLARE_METATYPE(WM_MN::WMMediaParam)

class tst_MotionCombiner : public QObject
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
    void listOrderAndAccumulation();
    void listOperations();
    void checkupValid();
    void isUseMask();
    void mediaParamsRoundTrip();
    void badMasksAreKeptFromTheMotioners_data();
    void badMasksAreKeptFromTheMotioners();
    void alphaStaysOneByte_data();
    void alphaStaysOneByte();
};

void tst_MotionCombiner::windows_data()
{
    QTest::addColumn<WM_MN::WMMediaParam>("life");
    QTest::addColumn<WM_MN::WMMotionVariable>("variable");
    QTest::addColumn<quint64>("step");
    QTest::addColumn<quint64>("horizon");
    QTest::addColumn<QVector<Span>>("spans");
    QTest::addColumn<qint64>("origin"); // motionTime = t − origin for transitions; ignored for periods

    // M is 1 000 000, the unit every row below is written in; step and horizon set how densely the
    // timeline is sampled.
    const quint64 M = 1000000;
    using S = QVector<Span>;
    // An enter of length M opens with the layer: a life of [10M, 15M) gives the window [10M, 11M),
    // with motionTime t − 10M.
    QTest::newRow("enter") << media(10 * M, 5 * M) << transition(true, 0, M) << M / 4 << 20 * M
                           << S{{10 * M, 11 * M}} << qint64(10 * M);
    // An exit ends with the layer: its window is the last M of the life, [14M, 15M), counted from
    // 14M.
    QTest::newRow("exit") << media(10 * M, 5 * M) << transition(false, 0, M) << M / 4 << 20 * M
                          << S{{14 * M, 15 * M}} << qint64(14 * M);
    // Overlap moves an enter's start earlier while its end stays put, giving [9.5M, 11M). The
    // clock counts from 9.5M, so at 10M motionTime is already M/2.
    QTest::newRow("enter with overlap") << media(10 * M, 5 * M) << transition(true, M / 2, M) << M / 4 << 20 * M
                                        << S{{9 * M + M / 2, 11 * M}} << qint64(9 * M + M / 2);
    // For an exit, the overlap extends past the layer's end instead, giving [14M, 15.5M), still
    // counted from 14M.
    QTest::newRow("exit with overlap") << media(10 * M, 5 * M) << transition(false, M / 2, M) << M / 4 << 20 * M
                                       << S{{14 * M, 15 * M + M / 2}} << qint64(14 * M);
    // Windows reaching before the timeline's start keep their clock and are clipped at 0.
    QTest::newRow("overlap before 0") << media(M / 4, 5 * M) << transition(true, M, M) << M / 4 << 10 * M
                                      << S{{0, M + M / 4}} << -qint64(3 * M / 4);
    // An exit longer than the layer is clipped to the life [0, M) but keeps the clock of a 2M exit
    // ending at M: at t = 0, motionTime is already M.
    QTest::newRow("exit longer than the end") << media(0, M) << transition(false, 0, 2 * M) << M / 4 << 5 * M
                                              << S{{0, M}} << -qint64(M);

    // Periods start at startTime and repeat every duration + delay = 3M, each lasting 2M: this
    // gives [M, 3M) and [4M, 6M).
    QTest::newRow("two loops") << media(0, 10 * M) << continuous(M, 2 * M, M, 2) << M / 2 << 12 * M
                               << S{{M, 3 * M}, {4 * M, 6 * M}} << qint64(0);
    // With bLoop the count is ignored and periods continue while they start inside the life. A
    // fourth would start at 10M, the end, so three run.
    QTest::newRow("looping") << media(0, 10 * M) << continuous(M, 2 * M, M, 2, true) << M / 2 << 12 * M
                             << S{{M, 3 * M}, {4 * M, 6 * M}, {7 * M, 9 * M}} << qint64(0);
    // From the end, the whole run of loops × (duration + delay) = 6M is placed to end startTime
    // before the life's end. That end is 10M − M = 9M, so the run starts at 3M.
    QTest::newRow("from the end") << media(0, 10 * M) << continuous(M, 2 * M, M, 2, false, true) << M / 2 << 12 * M
                                  << S{{3 * M, 5 * M}, {6 * M, 8 * M}} << qint64(0);
    // Five loops from the end would start at 9M − 15M = −6M. The periods beginning before 0 are
    // dropped, and the one starting exactly at 0 is kept.
    QTest::newRow("from the end, five loops") << media(0, 10 * M) << continuous(M, 2 * M, M, 5, false, true) << M / 2
                                              << 12 * M << S{{0, 2 * M}, {3 * M, 5 * M}, {6 * M, 8 * M}} << qint64(0);
    // A fourth period would start at 10M, the life's end, so only three run although five are
    // asked for.
    QTest::newRow("loops cut at the end") << media(0, 10 * M) << continuous(M, 2 * M, M, 5) << M / 2 << 12 * M
                                          << S{{M, 3 * M}, {4 * M, 6 * M}, {7 * M, 9 * M}} << qint64(0);
    // startTime counts from the layer's start, so the first period opens at 20M + M = 21M. With no
    // delay the two periods touch, and at 22M the time restarts at 0 for the second.
    QTest::newRow("later layer") << media(20 * M, 4 * M) << continuous(M, M, 0, 2) << M / 2 << 30 * M
                                 << S{{21 * M, 22 * M}, {22 * M, 23 * M}} << qint64(0);
    // A loop count of zero makes the motioner never run; a negative count does the same.
    QTest::newRow("no loops") << media(0, 10 * M) << continuous(M, 2 * M, M, 0) << M / 2 << 12 * M << S{} << qint64(0);
    QTest::newRow("negative loops") << media(0, 10 * M) << continuous(M, 2 * M, M, -3) << M / 2 << 12 * M << S{} << qint64(0);
    // A first period starting beyond the life never runs.
    QTest::newRow("start past the end") << media(0, 10 * M) << continuous(11 * M, 2 * M, 0, 1) << M / 2 << 12 * M
                                        << S{} << qint64(0);
    // A zero duration makes empty periods, so nothing runs even with three loops.
    QTest::newRow("no duration") << media(0, 10 * M) << continuous(M, 0, M, 3) << M / 2 << 12 * M << S{} << qint64(0);
}

// For each sampled time, exactly one call must happen inside a span and none outside it. The time
// handed to the motioner must also match the row's clock.
void tst_MotionCombiner::windows()
{
    QFETCH(WM_MN::WMMediaParam, life);
    QFETCH(WM_MN::WMMotionVariable, variable);
    QFETCH(quint64, step);
    QFETCH(quint64, horizon);
    QFETCH(QVector<Span>, spans);
    QFETCH(qint64, origin);

    Log log;
    RecordingMotioner motioner(&log, 1);
    motioner.SetMotionVariable(variable);
    WMMotionCombiner combiner;
    combiner.SetWatermarkParam(life);
    QVERIFY(combiner.AddMotioner(&motioner));

    // Every step, and the last microsecond before and the first at each span's edges.
    QVector<quint64> times;
    // The regular grid may repeat an edge time added below; each time is checked on its own, so
    // repeats are harmless.
    for (quint64 t = 0; t <= horizon; t += step)
        times << t;
    for (const Span& s : spans) {
        times << s.first << s.second - 1 << s.second;
        // Skipped at 0 because s.first − 1 would wrap to the largest quint64.
        if (s.first > 0)
            times << s.first - 1;
    }
    for (quint64 t : times) {
        // Cleared per time so that the size check counts only this frame's calls.
        log.clear();
        WM_MN::WMMotionChangeParam param;
        // Expected to succeed even when no motioner runs, including the rows that have no spans at
        // all.
        QVERIFY(combiner.ExecuteWatermarkParam(param, nullptr, nullptr, t, kFrame));
        // Spans are half-open: first is inside, second is not.
        const auto span = std::find_if(spans.begin(), spans.end(),
                                       [t](const Span& s) { return s.first <= t && t < s.second; });
        const bool expected = span != spans.end();
        QVERIFY2(log.size() == (expected ? 1 : 0), qPrintable(QString("t = %1").arg(t)));
        if (!expected)
            continue;
        if (variable.bTransition) {
            // Compared as signed because origin may be negative: in "overlap before 0", t = 0 must
            // give 3M/4.
            QCOMPARE(qint64(log[0].second), qint64(t) - origin);
        } else {
            // Time inside the current period: the span starts a period.
            QCOMPARE(log[0].second, t - span->first);
        }
    }
}

void tst_MotionCombiner::listOrderAndAccumulation()
{
    Log log;
    RecordingMotioner first(&log, 1), second(&log, 2), third(&log, 3);
    // Each window covers the whole 10-second life with one loop, so at 5 seconds every listed
    // motioner runs with motionTime 5 seconds.
    for (RecordingMotioner* m : {&first, &second, &third})
        m->SetMotionVariable(continuous(0, 10 * kSecond, 0, 1));
    WMMotionCombiner combiner;
    combiner.SetWatermarkParam(media(0, 10 * kSecond));
    combiner.AddMotioner(&first);
    combiner.AddMotioner(&second);
    combiner.AddMotioner(&first); // listed twice: runs twice
    // Index 0 puts third ahead of the three entries already listed.
    QVERIFY(combiner.InsertMotioner(&third, 0));

    WM_MN::WMMotionChangeParam param, previous, next;
    param.x = 0.5;
    param.text = "t";
    // The frame duration 33333 and both neighbour pointers are passed into each motioner's block
    // unchanged.
    QVERIFY(combiner.ExecuteWatermarkParam(param, &previous, &next, 5 * kSecond, 33333));
    // Run order is list order: third, first, second, first.
    QCOMPARE(log, (Log{{3, 5 * kSecond}, {1, 5 * kSecond}, {2, 5 * kSecond}, {1, 5 * kSecond}}));
    // Each sees what the ones before it left; the source stays the layer's own.
    QCOMPARE(param.x, 4.5);
    QCOMPARE(QByteArray(param.text.c_str()), QByteArray("t3121"));
    QCOMPARE(first.lastBlock.source.x, 0.5);
    QCOMPARE(first.lastBlock.result.x, 4.5);
    // The neighbour records arrive as the very pointers passed in.
    QCOMPARE(first.lastBlock.prevParam, &previous);
    QCOMPARE(first.lastBlock.nextParam, &next);
    // mediaDuration comes from the life set by SetWatermarkParam.
    QCOMPARE(first.lastBlock.mediaDuration, 10 * kSecond);
    QCOMPARE(first.lastBlock.frameDuration, quint64(33333));

    // The first occurrence goes; the rest keep their order.
    QVERIFY(combiner.RemoveMotioner(&first));
    log.clear();
    combiner.ExecuteWatermarkParam(param, nullptr, nullptr, 0, kFrame);
    // Removing first dropped its earlier entry, so its later one, after second, remains.
    QCOMPARE(log, (Log{{3, 0}, {2, 0}, {1, 0}}));
}

void tst_MotionCombiner::listOperations()
{
    Log log;
    RecordingMotioner a(&log, 1), b(&log, 2), c(&log, 3), d(&log, 4);
    WMMotionCombiner combiner;
    // Every list operation refuses a null motioner, and removing one that is not listed fails,
    // leaving the count at 0.
    QVERIFY(!combiner.AddMotioner(nullptr));
    QVERIFY(!combiner.InsertMotioner(nullptr, 0));
    QVERIFY(!combiner.RemoveMotioner(nullptr));
    QVERIFY(!combiner.RemoveMotioner(&a));
    QCOMPARE(combiner.Count(), 0);
    QVERIFY(combiner.AddMotioner(&a));
    QVERIFY(combiner.InsertMotioner(&b, -1)); // appends
    QVERIFY(combiner.InsertMotioner(&c, 2));  // not below the count: appends
    QVERIFY(combiner.InsertMotioner(&d, 1));  // before b
    QCOMPARE(combiner.Count(), 4);
    // Window and life both last one second with one loop, so all four run at time 0.
    for (RecordingMotioner* m : {&a, &b, &c, &d})
        m->SetMotionVariable(continuous(0, kSecond, 0, 1));
    combiner.SetWatermarkParam(media(0, kSecond));
    WM_MN::WMMotionChangeParam param;
    combiner.ExecuteWatermarkParam(param, nullptr, nullptr, 0, kFrame);
    // Order after the inserts is a, d, b, c.
    QCOMPARE(log, (Log{{1, 0}, {4, 0}, {2, 0}, {3, 0}}));
    combiner.ClearAll();
    QCOMPARE(combiner.Count(), 0);
    log.clear();
    combiner.ExecuteWatermarkParam(param, nullptr, nullptr, 0, kFrame);
    // After ClearAll the call still runs but reaches no motioner.
    QVERIFY(log.isEmpty());
}

void tst_MotionCombiner::checkupValid()
{
    WMMotionCombiner combiner;
    Log log;
    RecordingMotioner a(&log, 1);
    // The same motioner listed twice still counts as two entries.
    const std::vector<IWatermarkMotioner*> two{&a, &a};
    // An index is valid only from 0 up to size − 1; a null list makes every index invalid.
    QVERIFY(combiner.checkupValid(0, &two));
    QVERIFY(combiner.checkupValid(1, &two));
    QVERIFY(!combiner.checkupValid(2, &two));
    QVERIFY(!combiner.checkupValid(-1, &two));
    QVERIFY(!combiner.checkupValid(0, nullptr));
}

void tst_MotionCombiner::isUseMask()
{
    Log log;
    RecordingMotioner plain(&log, 1), masked(&log, 2, true);
    WMMotionCombiner combiner;
    // With no motioners the combiner needs no mask; adding one that needs a mask makes the answer
    // true.
    QVERIFY(!combiner.IsUseMask());
    combiner.AddMotioner(&plain);
    QVERIFY(!combiner.IsUseMask());
    combiner.AddMotioner(&masked);
    QVERIFY(combiner.IsUseMask());

    // Real motioners from the registry answer by their row.
    WMMotionCombiner real;
    // The registry's Push Left row has no mask flag and its Alpha row has one.
    MotionerPtr push = create("Push Left"), alpha = create("Alpha");
    real.AddMotioner(push.get());
    QVERIFY(!real.IsUseMask());
    real.AddMotioner(alpha.get());
    QVERIFY(real.IsUseMask());
}

void tst_MotionCombiner::mediaParamsRoundTrip()
{
    WMMotionCombiner combiner;
    // A new combiner starts with start and duration both at 0.
    QCOMPARE(combiner.GetWatermarkParam().mediaStart + combiner.GetWatermarkParam().mediaDuration, quint64(0));
    WM_MN::WMMediaParam m;
    m.mediaStart = 1;
    m.mediaDuration = 2;
    m.mediaTrimLeft = 3;
    m.mediaTrimRight = 4;
    // Distinct values 1 to 4 show that each field, trims included, comes back in its own place.
    combiner.SetWatermarkParam(m);
    const WM_MN::WMMediaParam back = combiner.GetWatermarkParam();
    QCOMPARE(back.mediaStart, quint64(1));
    QCOMPARE(back.mediaDuration, quint64(2));
    QCOMPARE(back.mediaTrimLeft, quint64(3));
    QCOMPARE(back.mediaTrimRight, quint64(4));
}

void tst_MotionCombiner::badMasksAreKeptFromTheMotioners_data()
{
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("fits");
    // The mask is 10 by 4. A row fits only when stride is at least the width, stride × height is
    // at most size, and nothing is negative: 64 × 4 = 256 fits, 255 does not, and 10 × 4 = 40
    // fits.
    QTest::newRow("as handed") << 64 << 64 * 4 << 10 << 4 << true;
    QTest::newRow("stride equals width") << 10 << 40 << 10 << 4 << true;
    QTest::newRow("stride below width") << 8 << 64 * 4 << 10 << 4 << false;
    QTest::newRow("buffer too small") << 64 << 64 * 4 - 1 << 10 << 4 << false;
    QTest::newRow("negative size") << 64 << -1 << 10 << 4 << false;
    QTest::newRow("negative width") << 64 << 64 * 4 << -10 << 4 << false;
    QTest::newRow("negative height") << 64 << 64 * 4 << 10 << -4 << false;
    // INT_MAX as the stride cannot be multiplied by the height within an int, and it must be
    // refused like any other misfit.
    QTest::newRow("huge stride") << std::numeric_limits<int>::max() << 64 * 4 << 10 << 4 << false;
}

void tst_MotionCombiner::badMasksAreKeptFromTheMotioners()
{
    QFETCH(int, stride);
    QFETCH(int, size);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, fits);

    // Every byte starts at 200, so any byte a motioner writes shows as a changed value.
    Mask mask(10, 4, 200);
    WM_MN::WMMotionChangeParam param;
    mask.attach(param);
    // attach set the record's buffer; the row's geometry then replaces what attach wrote, while
    // the buffer pointer stays.
    param.maskStride = stride;
    param.maskSize = size;
    param.maskWidth = width;
    param.maskHeight = height;

    Log log;
    RecordingMotioner writer(&log, 1, true);
    writer.writeMask = true;
    writer.SetMotionVariable(continuous(0, kSecond, 0, 1));
    // A real shape-picture motion too: without a usable mask it makes no picture.
    MotionerPtr shape = create("Alpha");
    auto* concrete = static_cast<CWatermarkMotioner*>(shape.get());
    // Row 1 of the shared table is saved and its function swapped, then Init is called so the
    // shape motioner binds the swapped function.
    const WMMotionerInfo saved = g_WMMotionerInfo[1];
    g_WMMotionerInfo[1].function = &CWatermarkMotioner::InsideMaskAddEnter;
    concrete->Init();
    shape->SetMotionVariable(continuous(0, kSecond, 0, 1));

    WMMotionCombiner combiner;
    combiner.SetWatermarkParam(media(0, kSecond));
    combiner.AddMotioner(&writer);
    combiner.AddMotioner(shape.get());
    combiner.ExecuteWatermarkParam(param, nullptr, nullptr, 0, kFrame);
    // Restored right after the run, before any comparison can end the test early and leave the
    // shared table changed for later tests.
    g_WMMotionerInfo[1] = saved;

    // Only the recording motioner logs; the shape motioner does not.
    QCOMPARE(log.size(), 1);
    // With a misfitting geometry the motioners get no mask pointer at all.
    QCOMPARE(writer.lastBlock.result.mask != nullptr, fits);
    QCOMPARE(param.mask, mask.data()); // the playback's buffer, to free
    QCOMPARE(param.maskUsed, fits);
    // A picture is made only from a fitting mask, and it is released through the free function the
    // record carries.
    QCOMPARE(param.picture != nullptr, fits);
    if (param.picture)
        param.pictureFree(param.picture);
    // Only byte (0, 0) may change, and only to the writer's 7; every other byte, and the whole
    // buffer on a misfit, keeps 200.
    QCOMPARE(int(mask.at(0, 0)), fits ? 7 : 200);
    for (int y = 0; y < 4; ++y)
        for (int x = fits ? 1 : 0; x < 10; ++x)
            QCOMPARE(int(mask.at(x, y)), 200);
    QVERIFY(mask.canariesIntact());
}

void tst_MotionCombiner::alphaStaysOneByte_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("alpha");
    // Alpha starts at 255. 255 − 304 = −49 ends at 0, 255 − 100 = 155 is kept, and 255 + 40 = 295
    // ends at 255.
    QTest::newRow("below 0") << -304 << 0;
    QTest::newRow("inside") << -100 << 155;
    QTest::newRow("above 255") << 40 << 255;
}

void tst_MotionCombiner::alphaStaysOneByte()
{
    QFETCH(int, change);
    QFETCH(int, alpha);
    Log log;
    RecordingMotioner fader(&log, 1);
    fader.alphaChange = change;
    fader.SetMotionVariable(continuous(0, kSecond, 0, 1));
    WMMotionCombiner combiner;
    combiner.SetWatermarkParam(media(0, kSecond));
    combiner.AddMotioner(&fader);
    WM_MN::WMMotionChangeParam param;
    combiner.ExecuteWatermarkParam(param, nullptr, nullptr, 0, kFrame);
    QCOMPARE(param.alpha, alpha);
}

QTEST_GUILESS_MAIN(tst_MotionCombiner)
#include "tst_motioncombiner.moc"
