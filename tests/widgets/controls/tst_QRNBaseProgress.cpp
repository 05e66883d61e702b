// Progress bar: range and value rules, value text, repaint throttle, and the rectangles of the
// three-slice bar drawing computed from the widget's integer rules.
#include "widgets/controls/QRNBaseProgress.h"

#include "RecordingPaintDevice.h"

#include <QtTest>

namespace {

// A 2x picture in one flat colour, written where the test can load it.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize logical, const QColor& color)
{
    // Pixel size is twice the logical size, so a 100 x 10 picture is saved as 200 x 20 pixels; no
    // device pixel ratio is stored.
    QImage image(logical * 2, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    // The save result is ignored; a failed save shows up as setBottomImage or setTopImage
    // returning false.
    image.save(path);
    return path;
}

QString rectText(const QRectF& r)
{
    // Whole-number coordinates print without decimals, so QRectF(0, 5, 10, 10) becomes
    // "0,5,10,10", matching the expected strings.
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every picture piece painted, as "<t|f|c> target source": t track, f fill picture, c plain colour.
QStringList pictureCalls(QWidget& widget)
{
    RecordingPaintDevice device(widget.size());
    // Renders with DrawChildren only, so no window background is painted and just the widget's own
    // drawing is recorded.
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList out;
    for (const PaintCall& c : device.callsOf(PaintCall::Image)) {
        // The piece is classified by the centre pixel of the whole source picture: pure red is the
        // track file, pure blue the fill file, and anything else, including a green or generated
        // picture, counts as "c".
        const QRgb centre = c.image.pixel(c.image.width() / 2, c.image.height() / 2);
        const QString kind = centre == qRgb(255, 0, 0) ? "t" : centre == qRgb(0, 0, 255) ? "f" : "c";
        out << kind + " " + rectText(c.target) + " " + rectText(c.source);
    }
    return out;
}

// Exposes the protected DrawTopImage and counts paint events, for the throttle and short-fill
// tests.
class ProbeProgress : public QRNBaseProgress
{
public:
    using QRNBaseProgress::DrawTopImage;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Counted before the base paints, so a paint that draws nothing still counts.
        ++paints;
        QRNBaseProgress::paintEvent(event);
    }
};

} // namespace

class tst_QRNBaseProgress : public QObject
{
    Q_OBJECT
private slots:
    void rangeAndValue_data();
    void rangeAndValue();
    void valueText_data();
    void valueText();
    void repaintThrottle();
    void offsetsAndGroove();
    void barPieces_data();
    void barPieces();
    void shortFillWithoutCapsDrawsNothing();
    void disabledPicturesAndMissingFiles();
    void gradientBrush();
    void ringDrawing_data();
    void ringDrawing();
};

// Operations: "range a b", "min a", "max b", "value v", "percent f".
void tst_QRNBaseProgress::rangeAndValue_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<double>>("signalled");

    QTest::newRow("defaults") << QStringList() << 0.0 << 100.0 << 0.0 << QList<double>();
    // setRange(5, 5) gives bounds 5 and 6; the value stays 5 without a signal, because clamping to
    // a range does not emit.
    QTest::newRow("equal bounds widen by one") << QStringList{"range 5 5"} << 5.0 << 6.0 << 5.0 << QList<double>();
    QTest::newRow("reversed bounds exchange") << QStringList{"range 10 0"} << 0.0 << 10.0 << 0.0
                                              << QList<double>();
    // The value becomes 10 when the range narrows, yet only the earlier 50 was signalled.
    QTest::newRow("narrower range clamps silently") << QStringList{"value 50", "range 0 10"} << 0.0 << 10.0
                                                    << 10.0 << QList<double>{50};
    // 150 is clamped to 100 first, and the clamped value is what is emitted.
    QTest::newRow("value clamped then signalled") << QStringList{"value 150"} << 0.0 << 100.0 << 100.0
                                                  << QList<double>{100};
    QTest::newRow("below minimum") << QStringList{"range 10 20", "value 3"} << 10.0 << 20.0 << 10.0
                                   << QList<double>{10};
    QTest::newRow("within a millionth is no change") << QStringList{"value 40", "value 40.0000005"} << 0.0
                                                     << 100.0 << 40.0 << QList<double>{40};
    QTest::newRow("minimum keeps maximum") << QStringList{"min 30"} << 30.0 << 100.0 << 30.0 << QList<double>();
    // A maximum of 10 below the minimum of 20 exchanges them, giving 10 to 20; the value, silently
    // clamped to 20 by the first range, stays there.
    QTest::newRow("maximum below minimum") << QStringList{"range 20 40", "max 10"} << 10.0 << 20.0 << 20.0
                                           << QList<double>();
    QTest::newRow("percent of the span") << QStringList{"range 0 200", "percent 0.25"} << 0.0 << 200.0 << 50.0
                                         << QList<double>{50};
}

void tst_QRNBaseProgress::rangeAndValue()
{
    QFETCH(QStringList, ops);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QList<double>, signalled);

    QRNBaseProgress progress;
    QList<double> seen;
    // Records every valueChanged argument in order, to compare with the expected signal list.
    connect(&progress, &QRNBaseProgress::valueChanged, [&](double v) { seen << v; });
    for (const QString& op : ops) {
        const QStringList parts = op.split(' ');
        // QStringList::value gives an empty string past the end, so a missing operand reads as 0.
        const double a = parts.value(1).toDouble();
        const double b = parts.value(2).toDouble();
        if (parts[0] == "range")
            progress.setRange(a, b);
        else if (parts[0] == "min")
            progress.setMinimum(a);
        else if (parts[0] == "max")
            progress.setMaximum(a);
        else if (parts[0] == "value")
            progress.setValue(a);
        else if (parts[0] == "percent")
            progress.setPercentValie(a);
    }
    QCOMPARE(progress.minimum(), minimum);
    QCOMPARE(progress.maximum(), maximum);
    QCOMPARE(progress.value(), value);
    QCOMPARE(seen, signalled);
    // The relative value is the value minus the minimum, e.g. 10 - 10 = 0 in the below-minimum
    // row.
    QCOMPARE(progress.relativeValue(), value - minimum);
}

void tst_QRNBaseProgress::valueText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // A null format column leaves the starting pattern, which gives "25.0%" at 25 of 0 to 100.
    QTest::newRow("default pattern at a quarter") << QString() << -1 << 25.0 << "25.0%";
    // %m is the span plus one: 100 - 0 + 1 = 101, shown with zero decimals.
    QTest::newRow("span plus one") << "%m" << 0 << 0.0 << "101";
    QTest::newRow("value and span") << "%v/%m" << 2 << 12.5 << "12.50/101.00";
    QTest::newRow("no placeholders") << "busy" << 1 << 50.0 << "busy";
    // Placeholders are case-sensitive, so %P and %V are left as written.
    QTest::newRow("case matters") << "%P %V" << 1 << 50.0 << "%P %V";
    // A negative decimals count is ignored, leaving the single decimal seen in the first row.
    QTest::newRow("negative decimals ignored") << "%p" << -3 << 50.0 << "50.0";
}

void tst_QRNBaseProgress::valueText()
{
    QFETCH(QString, format);
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);

    QRNBaseProgress progress;
    progress.resize(100, 20);
    if (!format.isNull())
        progress.setFormat(format);
    progress.setDecimals(decimals);
    progress.setValue(value);
    QCOMPARE(progress.getFormatValue(), text);

    RecordingPaintDevice device(progress.size());
    progress.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    const QVector<PaintCall> texts = device.callsOf(PaintCall::Text);
    QVERIFY(!texts.isEmpty());
    QString drawn;
    for (const PaintCall& c : texts)
        drawn += c.text;
    // The text may be drawn in several calls and with different spacing, so the pieces are joined
    // and spaces stripped on both sides before comparing.
    QCOMPARE(drawn.remove(' '), QString(text).remove(' '));

    progress.resetFormat();
    // Unlike the starting pattern, the reset format is null, and with it no text is drawn at all.
    QVERIFY(progress.format().isNull());
    RecordingPaintDevice after(progress.size());
    progress.render(&after, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(after.callsOf(PaintCall::Text).isEmpty());
}

void tst_QRNBaseProgress::repaintThrottle()
{
    ProbeProgress progress;
    progress.resize(100, 10);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    // Repaints are throttled to at most one per 100 ms.
    progress.setUpdateInterval(100);
    QTest::qWait(120); // the last repaint now lies more than one interval back
    QCoreApplication::processEvents();

    QSignalSpy changed(&progress, &QRNBaseProgress::valueChanged);
    const int before = progress.paints;
    for (int i = 1; i <= 10; ++i)
        progress.setValue(i * 5.0);
    QCoreApplication::processEvents();
    // Every change still emits valueChanged; only the repaint is held back.
    QCOMPARE(changed.count(), 10);
    // The first change repaints at once, the nine that follow within the interval wait.
    QCOMPARE(progress.paints - before, 1);

    progress.UpdateTime(); // less than twice the interval since that repaint
    QCoreApplication::processEvents();
    QCOMPARE(progress.paints - before, 1);

    // A timer tick at least 200 ms after the last repaint shows the pending value, once.
    QTRY_COMPARE_WITH_TIMEOUT(progress.paints - before, 2, 2000);
    // Waits past further ticks to show that once the pending value has been shown, nothing more is
    // repainted.
    QTest::qWait(250);
    QCOMPARE(progress.paints - before, 2);

    // Without an interval every accepted change repaints.
    progress.setUpdateInterval(0);
    const int unthrottled = progress.paints;
    progress.setValue(80.0);
    QCoreApplication::processEvents();
    // Setting the same 80 again is not a change, so only the first of the two calls repaints.
    progress.setValue(80.0);
    QCoreApplication::processEvents();
    QCOMPARE(progress.paints - unthrottled, 1);
}

void tst_QRNBaseProgress::offsetsAndGroove()
{
    QRNBaseProgress progress;
    progress.resize(50, 10);
    // Offsets of 30 and 30 do not fit in 50 pixels, so both fall back to 0.
    progress.setOffset(30, 30);
    QCOMPARE(progress.getTLOffset(), 0);
    QCOMPARE(progress.getRBOffset(), 0);
    progress.setOffset(5, 10);
    // With offsets 5 and 10 the groove runs from column 5 to 50 - 1 - 10 = 39 over the full
    // height, rows 0 to 9.
    QCOMPARE(progress.getBgRect(), QRect(QPoint(5, 0), QPoint(39, 9)));
    // The default end length is half the groove's breadth: 10 / 2 = 5.
    QCOMPARE(progress.getDefaultCircle(), 5);

    progress.setCircleLenght(8); // more than half the breadth: lowered and kept
    QCOMPARE(progress.getDefaultCircle(), 5);
    progress.setCircleLenght(3);
    // 3 fits within half the breadth and is taken.
    QCOMPARE(progress.getDefaultCircle(), 3);
    progress.setCircle(false);
    // Turning the rounded ends off makes the end length 0 whatever was set.
    QCOMPARE(progress.getDefaultCircle(), 0);

    progress.setProgressPolicy(QRNBaseProgress::ProgressVertical);
    progress.resize(10, 60);
    progress.setOffset(4, 6);
    // Vertically the offsets apply to rows: 4 from the top, and 60 - 1 - 6 = 53 at the bottom.
    QCOMPARE(progress.getBgRect(), QRect(QPoint(0, 4), QPoint(9, 53)));
    progress.setProgressPolicy(QRNBaseProgress::ProgressRound);
    // The round policy ignores offsets and uses the whole widget.
    QCOMPARE(progress.getBgRect(), QRect(0, 0, 10, 60));
}

void tst_QRNBaseProgress::barPieces_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("picture"); // logical size of track and fill pictures; empty for colours
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("circle");
    QTest::addColumn<QStringList>("pieces");

    // Policies are carried as int in the data column and cast back in barPieces.
    const int h = QRNBaseProgress::ProgressHorizontal;
    const int v = QRNBaseProgress::ProgressVertical;
    // 100 x 10 pictures in a 120 x 20 bar: caps of 10 (half the pixel height), groove rows 5 to 14.
    const QStringList track{"t 0,5,10,10 0,0,20,20", "t 110,5,10,10 180,0,20,20", "t 10,5,100,10 20,0,160,20"};
    // At 50 of 100 the fill is 60 of 120 long: caps at 0 and 50, middle from 10 to 50.
    QTest::newRow("horizontal half") << h << QSize(120, 20) << QSize(100, 10) << 50.0 << true
                                     << track + QStringList{"f 0,5,10,10 0,0,20,20", "f 50,5,10,10 180,0,20,20",
                                                            "f 10,5,40,10 20,0,160,20"};
    // h = 12.5 is shorter than both caps: six columns from each end of the picture.
    QTest::newRow("horizontal short fill") << h << QSize(120, 20) << QSize(100, 10) << 10.0 << true
                                           << track + QStringList{"f 0,5,6,10 0,0,12,20",
                                                                  "f 6,5,6,10 188,0,12,20"};
    // Without caps the fill picture is uncovered in proportion to the value.
    QTest::newRow("horizontal reveal") << h << QSize(120, 20) << QSize(100, 10) << 10.0 << false
                                       << QStringList{"t 0,5,120,10 0,0,200,20", "f 0,5,12,10 0,0,20,20"};
    // At the minimum nothing of the fill is drawn, only the track.
    QTest::newRow("horizontal empty reveal") << h << QSize(120, 20) << QSize(100, 10) << 0.0 << false
                                             << QStringList{"t 0,5,120,10 0,0,200,20"};

    // The column is centred across a 20-wide bar, (20 - 10) / 2 = 5, with caps at rows 0 and 110.
    const QStringList column{"t 5,0,10,10 0,0,20,20", "t 5,110,10,10 0,180,20,20", "t 5,10,10,100 0,20,20,160"};
    // The fill grows upward from the bottom: its top cap sits at 120 - 60 = 60 and its middle runs
    // from 70 to 110.
    QTest::newRow("vertical half") << v << QSize(20, 120) << QSize(10, 100) << 50.0 << true
                                   << column + QStringList{"f 5,60,10,10 0,0,20,20", "f 5,110,10,10 0,180,20,20",
                                                           "f 5,70,10,40 0,20,20,160"};
    // h = 12.5, h2 = 13, halves of 7 rows: the lower one from picture rows 93 to 99.
    QTest::newRow("vertical short fill") << v << QSize(20, 120) << QSize(10, 100) << 10.0 << true
                                         << column + QStringList{"f 5,114,10,7 0,186,20,14",
                                                                 "f 5,108,10,7 0,0,20,14"};

    // Plain colours: the fill is a rounded picture of the groove's size drawn by the same slices.
    QTest::newRow("colour half") << h << QSize(100, 10) << QSize() << 50.0 << true
                                 << QStringList{"c 0,0,5,10 0,0,10,20", "c 45,0,5,10 190,0,10,20",
                                                "c 5,0,40,10 10,0,180,20"};
}

void tst_QRNBaseProgress::barPieces()
{
    QFETCH(int, policy);
    QFETCH(QSize, widget);
    QFETCH(QSize, picture);
    QFETCH(double, value);
    QFETCH(bool, circle);
    QFETCH(QStringList, pieces);

    QTemporaryDir dir;
    QRNBaseProgress progress;
    progress.setProgressPolicy(QRNBaseProgress::ProgressPolicy(policy));
    progress.resize(widget);
    progress.setFormat(QString());
    progress.setCircle(circle);
    // An empty picture size leaves the bar in plain colours, with no files written.
    if (!picture.isEmpty()) {
        QVERIFY(progress.setBottomImage(writePicture(dir, "track.png", picture, Qt::red)));
        QVERIFY(progress.setTopImage(writePicture(dir, "fill.png", picture, Qt::blue)));
    }
    progress.setValue(value);
    QCOMPARE(pictureCalls(progress), pieces);
}

void tst_QRNBaseProgress::shortFillWithoutCapsDrawsNothing()
{
    ProbeProgress progress;
    progress.resize(120, 16);
    progress.setCircle(false);
    progress.setValue(10.0);
    // A 200 x 20 fill picture, as twice a 100 x 10 one would be.
    QImage fill(200, 20, QImage::Format_ARGB32);
    fill.fill(Qt::blue);
    RecordingPaintDevice device(progress.size());
    QPainter painter(&device);
    progress.DrawTopImage(painter, fill, 10); // h = 12.5 is shorter than twice 10
    painter.end();
    // No image call is recorded at all, neither caps nor middle.
    QVERIFY(device.callsOf(PaintCall::Image).isEmpty());
}

void tst_QRNBaseProgress::disabledPicturesAndMissingFiles()
{
    QTemporaryDir dir;
    QRNBaseProgress progress;
    progress.resize(120, 16);
    progress.setFormat(QString());
    // Missing files are refused for both track and fill.
    QVERIFY(!progress.setBottomImage(dir.filePath("missing.png")));
    QVERIFY(!progress.setTopImage(dir.filePath("missing.png")));
    QVERIFY(progress.setBottomImage(writePicture(dir, "track.png", QSize(100, 10), Qt::red)));
    QVERIFY(progress.setTopImage(writePicture(dir, "fill.png", QSize(100, 10), Qt::blue)));
    // Accepted although the track's disabled path is missing, because the fill's disabled picture
    // exists.
    QVERIFY(progress.setDisableImage(dir.filePath("missing.png"),
                                     writePicture(dir, "fill-off.png", QSize(100, 10), Qt::green)));
    progress.setValue(50.0);
    progress.setEnabled(false);
    const QStringList pieces = pictureCalls(progress);
    // Three track pieces and three fill pieces, as in the enabled bar.
    QCOMPARE(pieces.size(), 6);
    // The track has no disabled picture and stays; the fill takes its disabled one.
    QVERIFY(pieces.at(0).startsWith("t "));
    // The disabled fill is green, neither red nor blue, so it is classed "c".
    QVERIFY(pieces.at(3).startsWith("c "));

    // A track picture taller than the bar makes the bar as tall as its pixels.
    progress.resize(120, 8);
    // The height change happens while painting, so the render must come before the check.
    pictureCalls(progress);
    // 20 is the track picture's pixel height, 2 x 10.
    QCOMPARE(progress.height(), 20);
}

void tst_QRNBaseProgress::gradientBrush()
{
    QRNBaseProgress progress;
    progress.resize(100, 10);
    // A gradient only replaces the flat highlight once painting builds the brush.
    progress.setDataColors({{0.0, Qt::red}, {1.0, Qt::blue}});
    pictureCalls(progress); // the brush is built when painting
    const QGradient* gradient = progress.palette().brush(QPalette::Highlight).gradient();
    QVERIFY(gradient);
    QCOMPARE(gradient->type(), QGradient::LinearGradient);
    QCOMPARE(gradient->coordinateMode(), QGradient::ObjectBoundingMode);
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    // Start and final stop cross the middle of the bar in bounding-box units, so the gradient runs
    // left to right whatever the bar's size.
    QCOMPARE(linear->start(), QPointF(0, 0.5));
    QCOMPARE(linear->finalStop(), QPointF(1, 0.5));
    // Each stop sits at one minus its position.
    QCOMPARE(gradient->stops(), (QGradientStops{{0.0, QColor(Qt::blue)}, {1.0, QColor(Qt::red)}}));

    progress.setProgressPolicy(QRNBaseProgress::ProgressRound);
    // In round mode the null position becomes the conical gradient's angle, here 45.
    progress.setNullPosition(45);
    pictureCalls(progress);
    gradient = progress.palette().brush(QPalette::Highlight).gradient();
    QCOMPARE(gradient->type(), QGradient::ConicalGradient);
    QCOMPARE(static_cast<const QConicalGradient*>(gradient)->angle(), 45.0);
}

void tst_QRNBaseProgress::ringDrawing_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("value");
    QTest::addColumn<QPoint>("filled");  // logical point inside the value arc
    QTest::addColumn<QPoint>("empty");   // logical point outside it
    QTest::addColumn<bool>("holeClear"); // the centre is cleared

    // A quarter from twelve o'clock clockwise covers the upper right quarter.
    QTest::newRow("ring quarter") << int(QRNBaseProgress::BarRing) << 25.0 << QPoint(32, 8) << QPoint(8, 8)
                                  << true;
    // Three quarters reach the lower left at (8, 32); a sector has no hole, so its centre is not
    // checked.
    QTest::newRow("sector three quarters") << int(QRNBaseProgress::BarSector) << 75.0 << QPoint(8, 32)
                                           << QPoint(8, 8) << false;
    // The negative filled point skips the filled check, since at the minimum no arc exists.
    QTest::newRow("ring at minimum") << int(QRNBaseProgress::BarRing) << 0.0 << QPoint(-1, -1) << QPoint(32, 8)
                                     << true;
}

void tst_QRNBaseProgress::ringDrawing()
{
    QFETCH(int, style);
    QFETCH(double, value);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);
    QFETCH(bool, holeClear);

    QRNBaseProgress progress;
    // Taller than wide, so the ring uses the 40 x 40 square of the shorter side.
    progress.resize(40, 50);
    progress.setFormat(QString());
    progress.setProgressPolicy(QRNBaseProgress::ProgressRound);
    progress.setBarStyle(QRNBaseProgress::BarStyle(style));
    progress.setValue(value);

    RecordingPaintDevice device(progress.size());
    progress.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    // The base circle in the square of the shorter side, then the ring picture at double resolution.
    const QVector<PaintCall> ellipses = device.callsOf(PaintCall::Ellipse);
    QCOMPARE(ellipses.size(), 1);
    // The base circle sits one pixel inside that square: 1, 1, 38, 38.
    QCOMPARE(ellipses.first().target, QRectF(1, 1, 38, 38));
    const QVector<PaintCall> images = device.callsOf(PaintCall::Image);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().target, QRectF(0, 0, 40, 40));
    // The ring is an 80 x 80 pixel picture drawn into the 40 x 40 logical square.
    QCOMPARE(images.first().source, QRectF(0, 0, 80, 80));

    const QImage ring = images.first().image;
    // The colour the filled arc is expected to have.
    const QRgb highlight = QColor(6, 176, 37).rgb();
    if (filled.x() >= 0)
        QCOMPARE(ring.pixel(filled * 2), highlight);
    QCOMPARE(qAlpha(ring.pixel(empty * 2)), 0);
    if (holeClear)
        QCOMPARE(qAlpha(ring.pixel(40, 40)), 0);
}

QTEST_MAIN(tst_QRNBaseProgress)
#include "tst_QRNBaseProgress.moc"
