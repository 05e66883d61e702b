// The descriptor table, the registry behind the exported entry point, the motion records and
// the motioner's own operations.

#include "MotionFixture.h"

#include "effects/motion/WMMediaParam.h"

#include <QtTest>

using Member = void (CWatermarkMotioner::*)();
Q_DECLARE_METATYPE(Member)

using namespace MotionFixture;

class tst_MotionRegistry : public QObject
{
    Q_OBJECT

private slots:
    void everyRow_data();
    void everyRow();
    void tableEndsAfterTheLastRow();
    void namesOutsideTheTable_data();
    void namesOutsideTheTable();
    void lookupIsExactAndFirst_data();
    void lookupIsExactAndFirst();
    void parameterQueriesAreNeutral_data();
    void parameterQueriesAreNeutral();
    void parameterSlotsWhenATableFillsThem();
    void recordDefaults();
    void copiesShareTheMaskAndPicture();
    void newMotionerTiming();
    void motionVariableRoundTrip();
    void unboundMotionerActsAsNormal();
    void changeCopiesTheBlockInAndOut();
    void initRebindsByIdentity();
    void fixDuration_data();
    void fixDuration();
};

// Each row pins one table entry by index: its name, its kind, its mask flag and its member
// function. The kind is 1 for rows 0 to 87 and 2 for rows 88 to 137.
void tst_MotionRegistry::everyRow_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("useMask");
    QTest::addColumn<Member>("member");

    // Row 0, Normal, is the row whose behaviour an unbound motioner shows.
    QTest::newRow("0") << 0 << QByteArray("Normal") << 1 << false << &CWatermarkMotioner::NormalMotion;
    // Alpha is the first row with the mask flag; other tests use it as the motion that needs a
    // mask.
    QTest::newRow("1") << 1 << QByteArray("Alpha") << 1 << true << &CWatermarkMotioner::AlphaTrans;
    // Push Left has no mask flag; other tests use it as the motion that needs none.
    QTest::newRow("2") << 2 << QByteArray("Push Left") << 1 << false << &CWatermarkMotioner::PushLeftTrans;
    QTest::newRow("3") << 3 << QByteArray("Push Right") << 1 << false << &CWatermarkMotioner::PushRightTrans;
    QTest::newRow("4") << 4 << QByteArray("Push Up") << 1 << false << &CWatermarkMotioner::PushUpTrans;
    QTest::newRow("5") << 5 << QByteArray("Push Down") << 1 << false << &CWatermarkMotioner::PushDownTrans;
    QTest::newRow("6") << 6 << QByteArray("Pull Down") << 1 << true << &CWatermarkMotioner::PullDownTrans;
    QTest::newRow("7") << 7 << QByteArray("Col Split") << 1 << true << &CWatermarkMotioner::ColSplitTrans;
    QTest::newRow("8") << 8 << QByteArray("Col Merge") << 1 << true << &CWatermarkMotioner::ColMergeTrans;
    QTest::newRow("9") << 9 << QByteArray("Row Split") << 1 << true << &CWatermarkMotioner::RowSplitTrans;
    QTest::newRow("10") << 10 << QByteArray("Row Merge") << 1 << true << &CWatermarkMotioner::RowMergeTrans;
    QTest::newRow("11") << 11 << QByteArray("Grid Zoom In") << 1 << true << &CWatermarkMotioner::GridZoomInTrans;
    QTest::newRow("12") << 12 << QByteArray("Grid Zoom Out") << 1 << true << &CWatermarkMotioner::GridZoomOutTrans;
    QTest::newRow("13") << 13 << QByteArray("Horizontal Shutter") << 1 << true << &CWatermarkMotioner::HorizontalShutterTrans;
    QTest::newRow("14") << 14 << QByteArray("Vertical Shutter") << 1 << true << &CWatermarkMotioner::VerticalShutterTrans;
    QTest::newRow("15") << 15 << QByteArray("Erase Left") << 1 << true << &CWatermarkMotioner::EraseLeftTrans;
    QTest::newRow("16") << 16 << QByteArray("Erase Right") << 1 << true << &CWatermarkMotioner::EraseRightTrans;
    QTest::newRow("17") << 17 << QByteArray("Erase Up") << 1 << true << &CWatermarkMotioner::EraseUpTrans;
    QTest::newRow("18") << 18 << QByteArray("Erase Down") << 1 << true << &CWatermarkMotioner::EraseDownTrans;
    QTest::newRow("19") << 19 << QByteArray("Linear Wipe") << 1 << true << &CWatermarkMotioner::LinearWipeTrans;
    QTest::newRow("20") << 20 << QByteArray("Insert") << 1 << true << &CWatermarkMotioner::InsertTrans;
    QTest::newRow("21") << 21 << QByteArray("Round Zoom In") << 1 << true << &CWatermarkMotioner::RoundZoomInTrans;
    QTest::newRow("22") << 22 << QByteArray("Round Zoom Out") << 1 << true << &CWatermarkMotioner::RoundZoomOutTrans;
    QTest::newRow("23") << 23 << QByteArray("Sweep") << 1 << true << &CWatermarkMotioner::SweepTrans;
    QTest::newRow("24") << 24 << QByteArray("Rotate Switch") << 1 << false << &CWatermarkMotioner::RotateSwitchTrans;
    QTest::newRow("25") << 25 << QByteArray("Storage") << 1 << true << &CWatermarkMotioner::StorageTrans;
    QTest::newRow("26") << 26 << QByteArray("Zoom") << 1 << false << &CWatermarkMotioner::ZoomTrans;
    QTest::newRow("27") << 27 << QByteArray("Insert Center") << 1 << true << &CWatermarkMotioner::InsertCenterTrans;
    QTest::newRow("28") << 28 << QByteArray("Oblique Row Split") << 1 << true << &CWatermarkMotioner::ObliqueRowSplitTrans;
    // The first of the two rows named Fade; lookup by name finds this one.
    QTest::newRow("29") << 29 << QByteArray("Fade") << 1 << false << &CWatermarkMotioner::FadeTrans;
    QTest::newRow("30") << 30 << QByteArray("Insert Left") << 1 << true << &CWatermarkMotioner::InsertLeftTrans;
    QTest::newRow("31") << 31 << QByteArray("Insert Right") << 1 << true << &CWatermarkMotioner::InsertRightTrans;
    QTest::newRow("32") << 32 << QByteArray("Insert Up") << 1 << true << &CWatermarkMotioner::InsertUpTrans;
    QTest::newRow("33") << 33 << QByteArray("Insert Down") << 1 << true << &CWatermarkMotioner::InsertDownTrans;
    QTest::newRow("34") << 34 << QByteArray("Triangle Erase") << 1 << true << &CWatermarkMotioner::TriangleEraseTrans;
    QTest::newRow("35") << 35 << QByteArray("Row Through") << 1 << true << &CWatermarkMotioner::RowThroughTrans;
    QTest::newRow("36") << 36 << QByteArray("Col Through") << 1 << true << &CWatermarkMotioner::ColThroughTrans;
    QTest::newRow("37") << 37 << QByteArray("Cross Split") << 1 << true << &CWatermarkMotioner::CrossSplitTrans;
    QTest::newRow("38") << 38 << QByteArray("Cross Merge") << 1 << true << &CWatermarkMotioner::CrossMergeTrans;
    QTest::newRow("39") << 39 << QByteArray("X Cross Split") << 1 << true << &CWatermarkMotioner::XCrossSplitTrans;
    QTest::newRow("40") << 40 << QByteArray("Fade Rotate") << 1 << false << &CWatermarkMotioner::FadeRotateTrans;
    QTest::newRow("41") << 41 << QByteArray("Staircase") << 1 << true << &CWatermarkMotioner::StaircaseTrans;
    QTest::newRow("42") << 42 << QByteArray("Pile Up") << 1 << true << &CWatermarkMotioner::PileUpTrans;
    QTest::newRow("43") << 43 << QByteArray("Diamond Out") << 1 << true << &CWatermarkMotioner::DiamondOutTrans;
    QTest::newRow("44") << 44 << QByteArray("Diamond In") << 1 << true << &CWatermarkMotioner::DiamondInTrans;
    QTest::newRow("45") << 45 << QByteArray("Sector Clockwise") << 1 << true << &CWatermarkMotioner::SectorClockwiseTrans;
    QTest::newRow("46") << 46 << QByteArray("Sector AntiClockwise") << 1 << true << &CWatermarkMotioner::SectorAntiClockwiseTrans;
    QTest::newRow("47") << 47 << QByteArray("Cross Grating") << 1 << true << &CWatermarkMotioner::CrossGratingTrans;
    QTest::newRow("48") << 48 << QByteArray("Erase Left 1") << 1 << true << &CWatermarkMotioner::EraseLeft1Trans;
    QTest::newRow("49") << 49 << QByteArray("Erase Right 1") << 1 << true << &CWatermarkMotioner::EraseRight1Trans;
    QTest::newRow("50") << 50 << QByteArray("Erase Up 1") << 1 << true << &CWatermarkMotioner::EraseUp1Trans;
    QTest::newRow("51") << 51 << QByteArray("Erase Down 1") << 1 << true << &CWatermarkMotioner::EraseDown1Trans;
    QTest::newRow("52") << 52 << QByteArray("Scan") << 1 << true << &CWatermarkMotioner::ScanTrans;
    QTest::newRow("53") << 53 << QByteArray("Scan Clockwise") << 1 << true << &CWatermarkMotioner::ScanClockwiseTrans;
    QTest::newRow("54") << 54 << QByteArray("Block Random Appear") << 1 << true << &CWatermarkMotioner::BlockRandomAppearTrans;
    QTest::newRow("55") << 55 << QByteArray("Block Random Zoom In") << 1 << true << &CWatermarkMotioner::BlockRandomZoomInTrans;
    QTest::newRow("56") << 56 << QByteArray("Block Random Zoom Out") << 1 << true << &CWatermarkMotioner::BlockRandomZoomOutTrans;
    QTest::newRow("57") << 57 << QByteArray("Block Slope Appear") << 1 << true << &CWatermarkMotioner::BlockSlopeAppearTrans;
    QTest::newRow("58") << 58 << QByteArray("Block Slope Zoom In") << 1 << true << &CWatermarkMotioner::BlockSlopeZoomInTrans;
    QTest::newRow("59") << 59 << QByteArray("Block Slope Zoom Out") << 1 << true << &CWatermarkMotioner::BlockSlopeZoomOutTrans;
    QTest::newRow("60") << 60 << QByteArray("Press") << 1 << false << &CWatermarkMotioner::PressTrans;
    QTest::newRow("61") << 61 << QByteArray("LInsertUpREraseRight") << 1 << true << &CWatermarkMotioner::LInsertUpREraseRightTrans;
    QTest::newRow("62") << 62 << QByteArray("Flip Horizontally") << 1 << false << &CWatermarkMotioner::FlipHTrans;
    QTest::newRow("63") << 63 << QByteArray("Flip Vertically") << 1 << false << &CWatermarkMotioner::FlipVTrans;
    // Names are matched exactly as the table spells them.
    QTest::newRow("64") << 64 << QByteArray("Arround Zoom In") << 1 << true << &CWatermarkMotioner::ArroundZoomInTrans;
    QTest::newRow("65") << 65 << QByteArray("Fade Gray") << 1 << true << &CWatermarkMotioner::FadeGrayTrans;
    QTest::newRow("66") << 66 << QByteArray("Block Slope Appear 1") << 1 << true << &CWatermarkMotioner::BlockSlopeAppear1Trans;
    QTest::newRow("67") << 67 << QByteArray("Block Slope Zoom In 1") << 1 << true << &CWatermarkMotioner::BlockSlopeZoomIn1Trans;
    QTest::newRow("68") << 68 << QByteArray("Block Slope Zoom Out 1") << 1 << true << &CWatermarkMotioner::BlockSlopeZoomOut1Trans;
    QTest::newRow("69") << 69 << QByteArray("Twirl") << 1 << false << &CWatermarkMotioner::TwirlTrans;
    QTest::newRow("70") << 70 << QByteArray("Insert Center 1") << 1 << true << &CWatermarkMotioner::InsertCenter1Trans;
    QTest::newRow("71") << 71 << QByteArray("Evaporate") << 1 << true << &CWatermarkMotioner::EvaporateTrans;
    QTest::newRow("72") << 72 << QByteArray("Heart") << 1 << true << &CWatermarkMotioner::HeartTrans;
    // The three Test rows, 73 to 75, all carry the mask flag.
    QTest::newRow("73") << 73 << QByteArray("Test") << 1 << true << &CWatermarkMotioner::TestTrans;
    QTest::newRow("74") << 74 << QByteArray("Test1") << 1 << true << &CWatermarkMotioner::Test1Trans;
    QTest::newRow("75") << 75 << QByteArray("Test2") << 1 << true << &CWatermarkMotioner::Test2Trans;
    // Rows 76 to 83 bind members ending in TF rather than Trans, and their kind is still 1.
    QTest::newRow("76") << 76 << QByteArray("Ripple") << 1 << true << &CWatermarkMotioner::RippleTF;
    QTest::newRow("77") << 77 << QByteArray("Flip Roll 1") << 1 << false << &CWatermarkMotioner::FlipRoll1TF;
    QTest::newRow("78") << 78 << QByteArray("Flip Roll 2") << 1 << false << &CWatermarkMotioner::FlipRoll2TF;
    QTest::newRow("79") << 79 << QByteArray("Flip Roll 3") << 1 << false << &CWatermarkMotioner::FlipRoll3TF;
    QTest::newRow("80") << 80 << QByteArray("Flip Roll 4") << 1 << false << &CWatermarkMotioner::FlipRoll4TF;
    QTest::newRow("81") << 81 << QByteArray("Blurry Roll 1") << 1 << false << &CWatermarkMotioner::BlurryRoll1TF;
    QTest::newRow("82") << 82 << QByteArray("Blurry Roll 2") << 1 << false << &CWatermarkMotioner::BlurryRoll2TF;
    QTest::newRow("83") << 83 << QByteArray("Blurry Cross 1") << 1 << false << &CWatermarkMotioner::BlurryCross1TF;
    QTest::newRow("84") << 84 << QByteArray("Warp") << 1 << false << &CWatermarkMotioner::WarpTrans;
    QTest::newRow("85") << 85 << QByteArray("Warp Zoom") << 1 << false << &CWatermarkMotioner::WarpZoomTrans;
    QTest::newRow("86") << 86 << QByteArray("Test Transform Filter") << 1 << true << &CWatermarkMotioner::TestTF;
    // Row 87 is the last kind-1 row, and it has no mask flag although row 86 has one.
    QTest::newRow("87") << 87 << QByteArray("Test Transform Filter Group") << 1 << false << &CWatermarkMotioner::TestTFGroup;
    // The first kind-2 row; every row from here to the end has kind 2.
    QTest::newRow("88") << 88 << QByteArray("Rotate") << 2 << false << &CWatermarkMotioner::RotateMotion;
    QTest::newRow("89") << 89 << QByteArray("Enlarged") << 2 << false << &CWatermarkMotioner::EnlargedMotion;
    QTest::newRow("90") << 90 << QByteArray("Clockwise Rotate Zoom In") << 2 << false << &CWatermarkMotioner::ClockwiseRotateZoomInMotion;
    QTest::newRow("91") << 91 << QByteArray("Down 1") << 2 << false << &CWatermarkMotioner::Down1Motion;
    QTest::newRow("92") << 92 << QByteArray("Down 2") << 2 << false << &CWatermarkMotioner::Down2Motion;
    QTest::newRow("93") << 93 << QByteArray("Expansion") << 2 << false << &CWatermarkMotioner::ExpansionMotion;
    // The second Fade row, with kind 2. Lookup by name never reaches it, so it can only be made by
    // binding its own string.
    QTest::newRow("94") << 94 << QByteArray("Fade") << 2 << false << &CWatermarkMotioner::FadeMotion;
    QTest::newRow("95") << 95 << QByteArray("Swing") << 2 << false << &CWatermarkMotioner::SwingMotion;
    QTest::newRow("96") << 96 << QByteArray("Breath") << 2 << false << &CWatermarkMotioner::BreathMotion;
    QTest::newRow("97") << 97 << QByteArray("Flicker") << 2 << false << &CWatermarkMotioner::FlickerMotion;
    QTest::newRow("98") << 98 << QByteArray("Jump") << 2 << false << &CWatermarkMotioner::JumpMotion;
    QTest::newRow("99") << 99 << QByteArray("Roll Left") << 2 << false << &CWatermarkMotioner::RollLeftMotion;
    QTest::newRow("100") << 100 << QByteArray("Roll Right") << 2 << false << &CWatermarkMotioner::RollRightMotion;
    QTest::newRow("101") << 101 << QByteArray("Roll Up") << 2 << false << &CWatermarkMotioner::RollUpMotion;
    QTest::newRow("102") << 102 << QByteArray("Roll Down") << 2 << false << &CWatermarkMotioner::RollDownMotion;
    // Radar is the only kind-2 row before row 124 with the mask flag.
    QTest::newRow("103") << 103 << QByteArray("Radar") << 2 << true << &CWatermarkMotioner::RadarMotion;
    QTest::newRow("104") << 104 << QByteArray("Bounce") << 2 << false << &CWatermarkMotioner::BounceMotion;
    QTest::newRow("105") << 105 << QByteArray("Test Motion") << 2 << false << &CWatermarkMotioner::TestMotion;
    // From here the rows come in Enter/Exit pairs, and both members of a pair share one mask flag.
    QTest::newRow("106") << 106 << QByteArray("Down Up 1 Enter") << 2 << false << &CWatermarkMotioner::DownUp1Enter;
    QTest::newRow("107") << 107 << QByteArray("Down Up 1 Exit") << 2 << false << &CWatermarkMotioner::DownUp1Exit;
    QTest::newRow("108") << 108 << QByteArray("Up Down 1 Enter") << 2 << false << &CWatermarkMotioner::UpDown1Enter;
    QTest::newRow("109") << 109 << QByteArray("Up Down 1 Exit") << 2 << false << &CWatermarkMotioner::UpDown1Exit;
    QTest::newRow("110") << 110 << QByteArray("To Right 1 Enter") << 2 << false << &CWatermarkMotioner::ToRight1Enter;
    QTest::newRow("111") << 111 << QByteArray("To Right 1 Exit") << 2 << false << &CWatermarkMotioner::ToRight1Exit;
    QTest::newRow("112") << 112 << QByteArray("To Left 1 Enter") << 2 << false << &CWatermarkMotioner::ToLeft1Enter;
    QTest::newRow("113") << 113 << QByteArray("To Left 1 Exit") << 2 << false << &CWatermarkMotioner::ToLeft1Exit;
    QTest::newRow("114") << 114 << QByteArray("Down Up 2 Enter") << 2 << false << &CWatermarkMotioner::DownUp2Enter;
    QTest::newRow("115") << 115 << QByteArray("Down Up 2 Exit") << 2 << false << &CWatermarkMotioner::DownUp2Exit;
    QTest::newRow("116") << 116 << QByteArray("Up Down 2 Enter") << 2 << false << &CWatermarkMotioner::UpDown2Enter;
    QTest::newRow("117") << 117 << QByteArray("Up Down 2 Exit") << 2 << false << &CWatermarkMotioner::UpDown2Exit;
    QTest::newRow("118") << 118 << QByteArray("To Right 2 Enter") << 2 << false << &CWatermarkMotioner::ToRight2Enter;
    QTest::newRow("119") << 119 << QByteArray("To Right 2 Exit") << 2 << false << &CWatermarkMotioner::ToRight2Exit;
    QTest::newRow("120") << 120 << QByteArray("To Left 2 Enter") << 2 << false << &CWatermarkMotioner::ToLeft2Enter;
    QTest::newRow("121") << 121 << QByteArray("To Left 2 Exit") << 2 << false << &CWatermarkMotioner::ToLeft2Exit;
    QTest::newRow("122") << 122 << QByteArray("Rich Tick Enter") << 2 << false << &CWatermarkMotioner::RichTickEnter;
    QTest::newRow("123") << 123 << QByteArray("Rich Tick Exit") << 2 << false << &CWatermarkMotioner::RichTickExit;
    // Every row from here to the last one needs a mask.
    QTest::newRow("124") << 124 << QByteArray("Roll Clockwise Enter") << 2 << true << &CWatermarkMotioner::RollClockwiseEnter;
    QTest::newRow("125") << 125 << QByteArray("Roll Clockwise Exit") << 2 << true << &CWatermarkMotioner::RollClockwiseExit;
    QTest::newRow("126") << 126 << QByteArray("Pinwheel Enter") << 2 << true << &CWatermarkMotioner::PinwheelEnter;
    QTest::newRow("127") << 127 << QByteArray("Pinwheel Exit") << 2 << true << &CWatermarkMotioner::PinwheelExit;
    QTest::newRow("128") << 128 << QByteArray("Skew Split Enter") << 2 << true << &CWatermarkMotioner::SkewSplitEnter;
    QTest::newRow("129") << 129 << QByteArray("Skew Split Exit") << 2 << true << &CWatermarkMotioner::SkewSplitExit;
    QTest::newRow("130") << 130 << QByteArray("Drop Enter") << 2 << true << &CWatermarkMotioner::DropEnter;
    QTest::newRow("131") << 131 << QByteArray("Drop Exit") << 2 << true << &CWatermarkMotioner::DropExit;
    QTest::newRow("132") << 132 << QByteArray("Round Zoom In Enter") << 2 << true << &CWatermarkMotioner::RoundZoomInEnter;
    QTest::newRow("133") << 133 << QByteArray("Round Zoom In Exit") << 2 << true << &CWatermarkMotioner::RoundZoomInExit;
    QTest::newRow("134") << 134 << QByteArray("Evaporate Enter") << 2 << true << &CWatermarkMotioner::EvaporateEnter;
    QTest::newRow("135") << 135 << QByteArray("Evaporate Exit") << 2 << true << &CWatermarkMotioner::EvaporateExit;
    QTest::newRow("136") << 136 << QByteArray("Test Text Motion Enter") << 2 << true << &CWatermarkMotioner::TextTestMotion1;
    // The last row, index 137; the table's sentinel follows at 138.
    QTest::newRow("137") << 137 << QByteArray("Test Text Motion Exit") << 2 << true << &CWatermarkMotioner::TextTestMotion2;
}

void tst_MotionRegistry::everyRow()
{
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    QFETCH(bool, useMask);
    QFETCH(Member, member);

    // The manager is reached through the exported entry point, the same path the playback uses.
    IWKMotionerManager* manager = GetWKMotionerManager();
    const WMMotionerInfo& row = g_WMMotionerInfo[index];
    QCOMPARE(QByteArray(row.name), name);
    // The table row and the manager's name for the same index must agree.
    QCOMPARE(QByteArray(manager->GetWKMotionerName(index)), name);
    QCOMPARE(row.type, kind);
    QCOMPARE(row.useMask, useMask ? 1 : 0);
    // Member-function pointers are compared with == inside QVERIFY.
    QVERIFY(row.function == member);
    // No row carries parameters: the count is 0 and every slot is null or zero.
    QCOMPARE(row.paramCount, 0);
    for (const WMMotionerInfo::ParamSlot& slot : row.params)
        QVERIFY(!slot.name && slot.type == 0 && slot.minValue == 0 && slot.maxValue == 0 && slot.defaultValue == 0);

    // "Fade" names rows 29 and 94: its name finds the first, so the second is made by binding
    // the row's own string.
    auto motioner = std::make_unique<CWatermarkMotioner>(row.name);
    // Constructing with the row's own name pointer binds exactly that row, even for the second
    // Fade.
    QCOMPARE(motioner->Info(), &row);
    QCOMPARE(motioner->IsUseMask(), useMask);
    // Lookup by name is checked for every row except row 94, whose name finds row 29 first.
    if (name != "Fade" || index == 29) {
        MotionerPtr made = create(name.constData());
        QVERIFY(made);
        QCOMPARE(static_cast<CWatermarkMotioner*>(made.get())->Info(), &row);
        QCOMPARE(made->IsUseMask(), useMask);
    }
}

void tst_MotionRegistry::tableEndsAfterTheLastRow()
{
    int rows = 0;
    // The table ends at the first row whose type is 0.
    while (g_WMMotionerInfo[rows].type != 0)
        ++rows;
    QCOMPARE(rows, 138);
    QCOMPARE(GetWKMotionerManager()->GetWKMotionerCount(), 138);
    // The sentinel row also has a null name.
    QVERIFY(!g_WMMotionerInfo[138].name);
}

void tst_MotionRegistry::namesOutsideTheTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    // Indices outside 0 to 137 give a null name, not an empty one.
    QTest::newRow("-1") << -1 << QByteArray();
    QTest::newRow("138") << 138 << QByteArray();
    QTest::newRow("1") << 1 << QByteArray("Alpha");
    QTest::newRow("137") << 137 << QByteArray("Test Text Motion Exit");
    // Row 94 is reached by index even though lookup by name never finds it.
    QTest::newRow("94") << 94 << QByteArray("Fade");
}

void tst_MotionRegistry::namesOutsideTheTable()
{
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    const char* found = GetWKMotionerManager()->GetWKMotionerName(index);
    QCOMPARE(QByteArray(found), name);
    // A QByteArray built from a null pointer is null, so this check separates a null answer from
    // an empty string.
    QCOMPARE(found == nullptr, name.isNull());
}

void tst_MotionRegistry::lookupIsExactAndFirst_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("Fade") << QByteArray("Fade") << 29;
    QTest::newRow("Radar") << QByteArray("Radar") << 103;
    QTest::newRow("irregular spelling") << QByteArray("Arround Zoom In") << 64;
    // Matching is exact and case-sensitive: a different case, a trailing space, an empty name or a
    // null pointer all make nothing.
    QTest::newRow("other case") << QByteArray("fade") << -1;
    QTest::newRow("trailing space") << QByteArray("Fade ") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("null") << QByteArray() << -1;
}

void tst_MotionRegistry::lookupIsExactAndFirst()
{
    QFETCH(QByteArray, name);
    QFETCH(int, row);
    // A null QByteArray is turned into a real null pointer, since constData would give an empty
    // string instead.
    MotionerPtr motioner = create(name.isNull() ? nullptr : name.constData());
    if (row < 0) {
        QVERIFY(!motioner);
        return;
    }
    QVERIFY(motioner);
    const auto* bound = static_cast<CWatermarkMotioner*>(motioner.get())->Info();
    QCOMPARE(bound, &g_WMMotionerInfo[row]);
    // Bound to the table's own string, not to the caller's copy.
    QVERIFY(bound->name != name.constData());
}

// With no parameters in any row, every query gives 0 or null and every setter fails. This holds
// for any index and for unknown or null names.
void tst_MotionRegistry::parameterQueriesAreNeutral_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("Alpha 0") << QByteArray("Alpha") << 0;
    QTest::newRow("Alpha -1") << QByteArray("Alpha") << -1;
    QTest::newRow("Alpha 10") << QByteArray("Alpha") << 10;
    QTest::newRow("unknown") << QByteArray("Nothing") << 0;
    QTest::newRow("null") << QByteArray() << 0;
}

void tst_MotionRegistry::parameterQueriesAreNeutral()
{
    QFETCH(QByteArray, name);
    QFETCH(int, index);
    IWKMotionerManager* manager = GetWKMotionerManager();
    const char* n = name.isNull() ? nullptr : name.constData();
    QCOMPARE(manager->GetWKMotionerParamCount(n), 0);
    QCOMPARE(manager->getWKMotionerParamType(n, index), 0);
    QVERIFY(!manager->GetWKMotionerParamName(n, index));
    QCOMPARE(manager->GetWKMotionerParamMinValue(n, index), 0.0);
    QCOMPARE(manager->GetWKMotionerParamMaxValue(n, index), 0.0);
    QCOMPARE(manager->GetWKMotionerParamDefaultValue(n, index), 0.0);
    QVERIFY(!manager->SetWKMotionerParamMinValue(n, index, 1.0));
    QVERIFY(!manager->SetWKMotionerParamMaxValue(n, index, 2.0));
    QVERIFY(!manager->SetWKMotionerParamDefaultValue(n, index, 3.0));
    // The failed setter left the default at 0.
    QCOMPARE(manager->GetWKMotionerParamDefaultValue(n, index), 0.0);

    // Only names that exist make a motioner; unknown and null names skip this part.
    if (MotionerPtr motioner = create(n)) {
        QVERIFY(!motioner->SetParam("speed", 4.0));
        QVERIFY(!motioner->SetParam(nullptr, 4.0));
        QCOMPARE(motioner->GetParam("speed"), 0.0);
        QCOMPARE(motioner->GetParam(nullptr), 0.0);
        auto* concrete = static_cast<CWatermarkMotioner*>(motioner.get());
        // An unknown name gives an index equal to the parameter count: 0 here, and 2 once a row
        // has two parameters.
        QCOMPARE(concrete->GetParamIndex("speed"), 0);
        QCOMPARE(concrete->GetParamValue("speed"), 0.0);
    }
}

void tst_MotionRegistry::parameterSlotsWhenATableFillsThem()
{
    // No row of this build has parameters; the machinery stays for tables that do. Fill one
    // row for the length of this test and put it back afterwards.
    WMMotionerInfo& row = g_WMMotionerInfo[2];
    // The whole row is copied so it can be put back by value at the end.
    const WMMotionerInfo saved = row;
    row.paramCount = 2;
    // Slot fields go in this order: name, type, minimum, maximum, default.
    row.params[0] = {"speed", 1, 0.0, 10.0, 5.0};
    row.params[1] = {"size", 2, 1.0, 3.0, 2.0};

    IWKMotionerManager* manager = GetWKMotionerManager();
    QCOMPARE(manager->GetWKMotionerParamCount("Push Left"), 2);
    // Index 1 is the size slot, of type 2.
    QCOMPARE(manager->getWKMotionerParamType("Push Left", 1), 2);
    QCOMPARE(QByteArray(manager->GetWKMotionerParamName("Push Left", 0)), QByteArray("speed"));
    QCOMPARE(manager->GetWKMotionerParamMaxValue("Push Left", 0), 10.0);
    // Index 2 equals the count, so it has no name.
    QVERIFY(!manager->GetWKMotionerParamName("Push Left", 2));

    // Made before the default changes below, so it keeps the old default of 5.
    MotionerPtr before = create("Push Left");
    // Setters succeed for any index below the count.
    QVERIFY(manager->SetWKMotionerParamDefaultValue("Push Left", 0, 7.0));
    QVERIFY(manager->SetWKMotionerParamMinValue("Push Left", 1, -1.0));
    QCOMPARE(manager->GetWKMotionerParamMinValue("Push Left", 1), -1.0);
    MotionerPtr after = create("Push Left");
    // A changed default reaches only motioners made afterwards.
    QCOMPARE(before->GetParam("speed"), 5.0);
    QCOMPARE(after->GetParam("speed"), 7.0);
    // A motioner accepts its own slot names; size starts at its default of 2 and becomes 2.5.
    QVERIFY(after->SetParam("size", 2.5));
    QCOMPARE(after->GetParam("size"), 2.5);
    // An unknown name fails and maps to index 2, the count.
    QVERIFY(!after->SetParam("weight", 1.0));
    QCOMPARE(static_cast<CWatermarkMotioner*>(after.get())->GetParamIndex("weight"), 2);

    // Restores row 2 for the other tests that use Push Left.
    row = saved;
}

void tst_MotionRegistry::recordDefaults()
{
    // Pins the record's constructor defaults: alpha 255; brightness, saturation and contrast at
    // 100; mask scale 1; a play resolution of 384 by 288; and null mask and picture.
    const WM_MN::WMMotionChangeParam p;
    QCOMPARE(p.x, 0.0);
    QCOMPARE(p.y, 0.0);
    QCOMPARE(p.width, 0.0);
    QCOMPARE(p.height, 0.0);
    QCOMPARE(p.alpha, 255);
    QCOMPARE(p.angle, 0);
    QCOMPARE(p.blurVariance, 0.0);
    QCOMPARE(p.brightness, 100);
    QCOMPARE(p.saturation, 100);
    QCOMPARE(p.contrast, 100);
    QCOMPARE(p.hue, 0);
    QVERIFY(p.filterName.empty());
    QCOMPARE(p.filterProgress, 0);
    QVERIFY(!p.filterFlag);
    QCOMPARE(p.maskWidth, 0);
    QCOMPARE(p.maskHeight, 0);
    QVERIFY(!p.mask);
    QCOMPARE(p.maskSize, 0);
    QVERIFY(!p.maskUsed);
    QCOMPARE(p.maskStride, 0);
    QVERIFY(!p.picture);
    QCOMPARE(p.pictureWidth + p.pictureHeight + p.pictureStride, 0);
    QVERIFY(!p.pictureFree);
    QCOMPARE(p.maskOffsetX, 0.0);
    QCOMPARE(p.maskOffsetY, 0.0);
    QCOMPARE(p.maskScaleX, 1.0);
    QCOMPARE(p.maskScaleY, 1.0);
    QVERIFY(!p.isText);
    QVERIFY(p.text.empty());
    QCOMPARE(p.assType, 0);
    QCOMPARE(p.playResX, 384);
    QCOMPARE(p.playResY, 288);
    // A bitwise OR is 0 only when all four colours are 0.
    QCOMPARE(p.primaryColour | p.secondaryColour | p.outlineColour | p.backColour, 0u);

    const WM_MN::WMMotionVariable v;
    QVERIFY(!v.bTransition);
    // A motion variable starts as an enter with one loop that is not a transition.
    QVERIFY(v.bEnter);
    QCOMPARE(v.overlap, 0u);
    QVERIFY(!v.bLoop);
    QCOMPARE(v.nLoopCount, 1);
    QCOMPARE(v.startTime + v.duration + v.delay, 0u);
    QCOMPARE(v.acceleration, 0.0);
    QVERIFY(!v.bFromEnd);
    QCOMPARE(v.shapeWidth + v.shapeHeight + v.shapeStride, 0);
    QVERIFY(!v.shapePicture);

    const WM_MN::WMMediaParam m;
    QCOMPARE(m.mediaStart + m.mediaDuration + m.mediaTrimLeft + m.mediaTrimRight, 0u);

    const WM_MN::WMMotionerParam block;
    QVERIFY(!block.prevParam && !block.nextParam);
    QCOMPARE(block.motionTime + block.mediaDuration + block.frameDuration, 0u);
    // The block's result record carries the same defaults as a fresh record, including alpha 255.
    QCOMPARE(block.result.alpha, 255);
}

// The picture in this test is a stack array, so its free function must do nothing.
static void freeNothing(unsigned char*)
{
}

void tst_MotionRegistry::copiesShareTheMaskAndPicture()
{
    // The fixture's 10 by 2 buffer is attached to the original record only.
    Mask mask(10, 2);
    unsigned char picture[4] = {};
    WM_MN::WMMotionChangeParam original;
    mask.attach(original);
    original.picture = picture;
    original.pictureFree = freeNothing;
    original.text = "caption";

    WM_MN::WMMotionChangeParam copy;
    // Assignment copies the mask and picture pointers, so both records share one buffer: a write
    // through the copy shows in the original.
    copy = original;
    copy.mask[3] = 17;
    QCOMPARE(original.mask[3], static_cast<unsigned char>(17));
    QCOMPARE(copy.picture, original.picture);
    QVERIFY(copy.pictureFree == original.pictureFree);
    // The strings are the copy's own.
    copy.text[0] = 'C';
    QCOMPARE(QByteArray(original.text.c_str()), QByteArray("caption"));
}

void tst_MotionRegistry::newMotionerTiming()
{
    // A freshly made motioner must come with neutral timing: an enter with one loop, and zero
    // times.
    MotionerPtr motioner = create("Push Left");
    const WM_MN::WMMotionVariable v = motioner->GetMotionVariable();
    QVERIFY(v.bEnter);
    QCOMPARE(v.nLoopCount, 1);
    QVERIFY(!v.bTransition && !v.bLoop && !v.bFromEnd);
    QCOMPARE(v.overlap + v.startTime + v.duration + v.delay, 0u);
    // A new motioner assumes 25 frames per second.
    QCOMPARE(static_cast<CWatermarkMotioner*>(motioner.get())->frameRate, 25.0f);
    // Alpha needs a mask and Push Left does not.
    QVERIFY(create("Alpha")->IsUseMask());
    QVERIFY(!motioner->IsUseMask());
}

void tst_MotionRegistry::motionVariableRoundTrip()
{
    // A distinct value in every field shows that each one comes back in its own place.
    const unsigned char shape[1] = {};
    WM_MN::WMMotionVariable v;
    v.bTransition = true;
    v.bEnter = false;
    v.overlap = 3;
    v.bLoop = true;
    // A negative loop count and a negative acceleration are stored as given, not clamped.
    v.nLoopCount = -2;
    v.startTime = 5;
    v.duration = 7;
    v.acceleration = -0.5;
    v.delay = 11;
    v.bFromEnd = true;
    v.shapeWidth = 13;
    v.shapeHeight = 17;
    v.shapePicture = shape;
    v.shapeStride = 19;
    MotionerPtr motioner = create("Zoom");
    motioner->SetMotionVariable(v);
    const WM_MN::WMMotionVariable back = motioner->GetMotionVariable();
    QCOMPARE(back.overlap, 3u);
    QVERIFY(back.bTransition && !back.bEnter && back.bLoop && back.bFromEnd);
    QCOMPARE(back.nLoopCount, -2);
    QCOMPARE(back.startTime, 5u);
    QCOMPARE(back.duration, 7u);
    QCOMPARE(back.acceleration, -0.5);
    QCOMPARE(back.delay, 11u);
    QCOMPARE(back.shapeWidth, 13);
    QCOMPARE(back.shapeHeight, 17);
    // The shape picture comes back as the same pointer.
    QCOMPARE(back.shapePicture, shape);
    QCOMPARE(back.shapeStride, 19);
}

void tst_MotionRegistry::unboundMotionerActsAsNormal()
{
    // The string equals a row's name but is not the row's own string.
    char name[] = "Alpha";
    // Binding is by the table's pointer, so an equal string in another buffer binds nothing.
    CWatermarkMotioner motioner(name);
    QVERIFY(!motioner.Info());
    // Unbound, it needs no mask and has no parameters; an unknown name's index is 0.
    QVERIFY(!motioner.IsUseMask());
    QVERIFY(!motioner.SetParam("speed", 1));
    QCOMPARE(motioner.GetParam("speed"), 0.0);
    QCOMPARE(motioner.GetParamIndex("speed"), 0);

    Mask mask(8, 2, 200);
    WM_MN::WMMotionChangeParam param;
    param.x = 0.25;
    mask.attach(param);
    motioner.SetMotionVariable(window(TimeBase::Common));
    // runAt runs the motioner at progress 0.5 of its window. x stays 0.25 and the 200-filled mask
    // row is left alone, as the Normal row would leave them.
    const WM_MN::WMMotionChangeParam result = runAt(&motioner, param, 0.5);
    QCOMPARE(result.x, 0.25);
    QVERIFY(!result.maskUsed);
    QCOMPARE(mask.row(0), QVector<int>(8, 200));
}

void tst_MotionRegistry::changeCopiesTheBlockInAndOut()
{
    // The Normal motion leaves every field of the block as it came in: source, result, neighbour
    // pointers and all three times.
    MotionerPtr motioner = create("Normal");
    WM_MN::WMMotionChangeParam previous, next;
    WM_MN::WMMotionerParam block;
    block.source.x = 0.1;
    block.source.text = "source";
    block.result.x = 0.2;
    block.result.text = "result";
    block.prevParam = &previous;
    block.nextParam = &next;
    block.motionTime = 123;
    block.mediaDuration = 456;
    block.frameDuration = 789;
    QVERIFY(motioner->ChangeWatermarkParam(block));
    QCOMPARE(block.source.x, 0.1);
    QCOMPARE(QByteArray(block.result.text.c_str()), QByteArray("result"));
    QCOMPARE(block.result.x, 0.2);
    QCOMPARE(block.prevParam, &previous);
    QCOMPARE(block.nextParam, &next);
    QCOMPARE(block.motionTime, 123u);
    QCOMPARE(block.mediaDuration, 456u);
    QCOMPARE(block.frameDuration, 789u);
}

void tst_MotionRegistry::initRebindsByIdentity()
{
    // Row 94 is bound through its own string, although row 29 has the same name.
    CWatermarkMotioner motioner(g_WMMotionerInfo[94].name);
    QCOMPARE(motioner.Info(), &g_WMMotionerInfo[94]);
    WM_MN::WMMotionVariable v;
    v.duration = 99;
    motioner.SetMotionVariable(v);
    // Init keeps the row bound by pointer rather than looking the name up again, and it keeps the
    // motion variable.
    motioner.Init();
    QCOMPARE(motioner.Info(), &g_WMMotionerInfo[94]);
    QCOMPARE(motioner.GetMotionVariable().duration, 99u);
}

void tst_MotionRegistry::fixDuration_data()
{
    QTest::addColumn<quint64>("duration");
    QTest::addColumn<float>("rate");
    QTest::addColumn<quint64>("fixed");
    // At 25 fps one frame is 40040. So a second becomes 1 000 000 − 40040 = 959960, and two frames
    // become one.
    QTest::newRow("one second") << quint64(1000000) << 25.0f << quint64(959960);
    QTest::newRow("two frames") << quint64(80080) << 25.0f << quint64(40040);
    // A duration of one frame or less becomes 0 and never wraps below it.
    QTest::newRow("one frame") << quint64(40040) << 25.0f << quint64(0);
    QTest::newRow("under a frame") << quint64(100) << 25.0f << quint64(0);
    // With a rate too small to give a frame length, the whole duration is dropped rather than
    // kept.
    QTest::newRow("no frame rate") << quint64(1000000) << 0.00001f << quint64(0);
    // At 50 fps a frame is 20020, so 1 000 000 − 20020 = 979980.
    QTest::newRow("50 fps") << quint64(1000000) << 50.0f << quint64(979980);
}

void tst_MotionRegistry::fixDuration()
{
    QFETCH(quint64, duration);
    QFETCH(float, rate);
    QFETCH(quint64, fixed);
    CWatermarkMotioner motioner(g_WMMotionerInfo[0].name);
    // The rate is set directly on the motioner, replacing its default of 25.
    motioner.frameRate = rate;
    QCOMPARE(quint64(motioner.FixDuration(duration)), fixed);
}

QTEST_GUILESS_MAIN(tst_MotionRegistry)
#include "tst_motionregistry.moc"
