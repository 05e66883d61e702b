// The library's geometry objects answer in whole pixels; the player layers refuse
// every handle while the library has no players.
#include "platform/codec/Codrava.h"

#include <QtTest>

class tst_CodecGeometry : public QObject {
    Q_OBJECT

private slots:
    void pixelsOfTheOpenSize_data();
    void pixelsOfTheOpenSize();
    void refusesOtherHandles();
    void playerLayersRefuseEveryHandle();
};

void tst_CodecGeometry::pixelsOfTheOpenSize_data()
{
    QTest::addColumn<int>("ow");
    QTest::addColumn<int>("oh");
    QTest::addColumn<QRectF>("fractions");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("whole frame") << 1920 << 1080 << QRectF(0, 0, 1, 1) << QRect(0, 0, 1920, 1080);
    QTest::newRow("centred half") << 1920 << 1080 << QRectF(0.25, 0.25, 0.5, 0.5) << QRect(480, 270, 960, 540);
    // Each edge is the fraction times the open size, rounded: 0.123×100=12.3→12, 0.26×10=2.6→3,
    // 0.456×100=45.6→46 wide, 0.44×10=4.4→4 high.
    QTest::newRow("rounded to the nearest pixel") << 100 << 10 << QRectF(0.123, 0.26, 0.456, 0.44)
                                                  << QRect(12, 3, 46, 4);
}

void tst_CodecGeometry::pixelsOfTheOpenSize()
{
    QFETCH(int, ow);
    QFETCH(int, oh);
    QFETCH(QRectF, fractions);
    QFETCH(QRect, pixels);
    CodecGeometry g = Geometry_Create(ow, oh, fractions.x(), fractions.y(), fractions.width(), fractions.height());
    QVERIFY(g);
    // The four getters are read in QRect's order (x, y, width, height), so each must give its own
    // part of the rounded rectangle.
    QCOMPARE(QRect(Geometry_GetValue01(g), Geometry_Map01(g), Geometry_Map02(g), Geometry_Map03(g)), pixels);
    Geometry_SetValue01(g);
    QCOMPARE(Geometry_Map02(g), 0); // ended: the handle is refused
}

void tst_CodecGeometry::refusesOtherHandles()
{
    // A zero width gives no geometry at all, a null handle.
    QVERIFY(!Geometry_Create(0, 1080, 0, 0, 1, 1));
    CodecTrack track = Track_Create(1);
    // A live track handle passed as a geometry is refused with 0, and ending it as one leaves the
    // track usable.
    QCOMPARE(Geometry_Map02(reinterpret_cast<CodecGeometry>(track)), 0);
    Geometry_SetValue01(reinterpret_cast<CodecGeometry>(track));
    Track_SetVideoSize(track, 2, 2); // still alive
    Track_Release(track);
}

void tst_CodecGeometry::playerLayersRefuseEveryHandle()
{
    int notAPlayer = 0;
    // The address of a plain int poses as a player, so no real player ever exists in this test.
    auto player = reinterpret_cast<CodecPlayer>(&notAPlayer);
    // The 7s act as sentinels: a refused call must leave every output untouched.
    double xs[4] = {7, 7, 7, 7};
    double ys[4] = {7, 7, 7, 7};
    QCOMPARE(PlayerText_GetRect(player, xs, ys), 0);
    QCOMPARE(xs[1], 7.0);
    double w = 7, h = 7;
    PlayerWatermark_GetDefaultSize(player, 0, 0, &w, &h);
    QCOMPARE(w, 7.0);
    QCOMPARE(Player_SelectProgram(player, 0), 0);
    QVERIFY(!PlayerAudioBg_Get(player, 1));
    QVERIFY(!PlayerWatermark_Get(player, 0));
    // The buffer passed to the filter must stay unwritten, so notAPlayer keeps its 0.
    QCOMPARE(PlayerEffect_InstallFilter(player, "blur", &notAPlayer, 4), 0u);
    QCOMPARE(notAPlayer, 0);
}

QTEST_GUILESS_MAIN(tst_CodecGeometry)
#include "tst_CodecGeometry.moc"
