// X Cross Split: rows of the bands with their soft edges for layers wider than tall, taller
// than wide and square in pixels, the end of the transition, multiplied masks and empty frames.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

namespace {

// Expands (count, value) pairs into one row, so {3, 0}, {1, 85} gives 0, 0, 0, 85. The counts of
// each expected row add up to its width.
QVector<int> runs(std::initializer_list<std::pair<int, int>> counted)
{
    QVector<int> out;
    for (const auto& run : counted)
        out += QVector<int>(run.first, run.second);
    return out;
}

} // namespace

class tst_XCrossSplit : public QObject
{
    Q_OBJECT

private slots:
    // layer: the layer's size as fractions of the frame, which picks the soft edges.
    void rows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QSizeF>("layer");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("y");
        QTest::addColumn<QVector<int>>("expected");
        // A layer as wide as the frame gives each band a two-step ramp, 85 then 170, on both sides
        // of its 255 core. Row 3 crosses two bands.
        QTest::newRow("wider layer: ramps") << QSize(32, 12) << true << QSizeF(1, 1) << 0.2 << 3
                                            << runs({{3, 0}, {1, 85}, {1, 170}, {5, 255}, {1, 170}, {1, 85}, {7, 0},
                                                     {1, 85}, {1, 170}, {5, 255}, {1, 170}, {1, 85}, {4, 0}});
        // Exiting gives the complement of the entering row, 255 − v for each pixel.
        QTest::newRow("wider layer, exit") << QSize(32, 12) << false << QSizeF(1, 1) << 0.2 << 3
                                           << runs({{3, 255}, {1, 170}, {1, 85}, {5, 0}, {1, 85}, {1, 170}, {7, 255},
                                                    {1, 170}, {1, 85}, {5, 0}, {1, 85}, {1, 170}, {4, 255}});
        QTest::newRow("lower half mirrors the upper") << QSize(32, 12) << true << QSizeF(1, 1) << 0.2 << 9
                                                      << runs({{3, 0}, {1, 85}, {1, 170}, {5, 255}, {1, 170}, {1, 85},
                                                               {7, 0}, {1, 85}, {1, 170}, {5, 255}, {1, 170}, {1, 85},
                                                               {4, 0}});
        // At a fifth of the width, each ramp becomes a single 128 pixel on each band edge, around
        // cores of four 255s.
        QTest::newRow("taller layer: marks") << QSize(32, 12) << true << QSizeF(0.2, 1) << 0.2 << 3
                                             << runs({{5, 0}, {1, 128}, {4, 255}, {1, 128}, {10, 0}, {1, 128},
                                                      {4, 255}, {1, 128}, {5, 0}});
        // The layer is 0.375·32 = 12 pixels wide on a 12-row frame, so it is square in pixels and
        // the bands have no soft pixels at all.
        QTest::newRow("square layer: hard edges") << QSize(32, 12) << true << QSizeF(0.375, 1) << 0.2 << 3
                                                  << runs({{5, 0}, {5, 255}, {11, 0}, {5, 255}, {6, 0}});
        // At progress 0 each band is already one 255 pixel with soft pixels beside it.
        QTest::newRow("start: a faint X") << QSize(32, 12) << true << QSizeF(1, 1) << 0.0 << 3
                                          << runs({{6, 0}, {1, 85}, {1, 255}, {1, 170}, {1, 85}, {12, 0}, {1, 85},
                                                   {1, 255}, {1, 170}, {1, 85}, {6, 0}});
        QTest::newRow("end, even height: covered") << QSize(32, 12) << true << QSizeF(1, 1) << 1.0 << 0
                                                   << runs({{32, 255}});
        // With an odd height the bands do not meet on the top row at the end.
        QTest::newRow("end, odd height: a gap") << QSize(16, 9) << true << QSizeF(1, 1) << 1.0 << 0
                                                << runs({{7, 255}, {1, 128}, {8, 255}});
    }

    void rows()
    {
        QFETCH(QSize, size);
        QFETCH(bool, enter);
        QFETCH(QSizeF, layer);
        QFETCH(double, p);
        QFETCH(int, y);
        QFETCH(QVector<int>, expected);
        Mask mask(size.width(), size.height(), 77);
        // The layer sits at the frame's origin. Only its size as a fraction of the frame changes,
        // and that size picks the soft edges.
        WM_MN::WMMotionChangeParam param = layerAt(0, 0, layer.width(), layer.height());
        MotionerPtr motioner = create("X Cross Split");
        motioner->SetMotionVariable(window(TimeBase::Common, enter));
        mask.attach(param);
        QVERIFY(runAt(motioner.get(), param, p).maskUsed);
        QCOMPARE(mask.row(y), expected);
        QVERIFY(mask.canariesIntact());
    }

    void coversTheFrameAtTheEnd()
    {
        for (bool enter : {true, false}) {
            Mask mask(1920, 1080, 77);
            run("X Cross Split", mask, enter, 1.0);
            // A full-HD frame at the end is 255 everywhere when entering and 0 everywhere when
            // exiting.
            QVERIFY(uniform(mask, enter ? 255 : 0));
        }
    }

    // Multiplied once by what writing leaves; a mark halves the pixel.
    void multiplies()
    {
        Mask ramps(32, 12, 255);
        run("X Cross Split", ramps, true, 0.2, false);
        // In rows(), columns 2 to 6 of row 3 hold 0, 85, 170, 255, 255. Multiplied into 255 they
        // give 0, 84, 169, 254, 254, which matches v·255/256 truncated.
        QCOMPARE(ramps.row(3).mid(2, 5), (QVector<int>{0, 84, 169, 254, 254}));
        Mask marks(32, 12, 255);
        WM_MN::WMMotionChangeParam param = layerAt(0, 0, 0.2, 1);
        MotionerPtr motioner = create("X Cross Split");
        motioner->SetMotionVariable(window(TimeBase::Common, true));
        marks.attach(param);
        // Unlike in rows(), maskUsed is set before this run, and the marks come out multiplied.
        param.maskUsed = true;
        runAt(motioner.get(), param, 0.2);
        // Columns 4 to 6 of this row are 0, 128, 255 when written. Here 128 becomes 127 and 255
        // becomes 254.
        QCOMPARE(marks.row(3).mid(4, 3), (QVector<int>{0, 127, 254}));
    }

    void emptyFrames()
    {
        Mask narrow(0, 12, 77);
        // With no columns, nothing is drawn and maskUsed stays false.
        QVERIFY(!run("X Cross Split", narrow, true, 0.5).maskUsed);
        QVERIFY(narrow.canariesIntact());
        Mask flat(32, 0, 77);
        // With no rows, the run still reports the mask as used.
        QVERIFY(run("X Cross Split", flat, true, 0.5).maskUsed);
        QVERIFY(flat.canariesIntact());
    }
};

QTEST_GUILESS_MAIN(tst_XCrossSplit)
#include "tst_XCrossSplit.moc"
