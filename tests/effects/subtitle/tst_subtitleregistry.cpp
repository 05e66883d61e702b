// The effect table and the two registries: every row, the head/tail registry's narrowing
// and hidden durations, and table setters that reach only effects created afterwards.

#include "effects/subtitle/CFadeIOSubManager.h"
#include "effects/subtitle/CSubtitleEffect.h"
#include "effects/subtitle/SubEffectTable.h"

#include <QtTest>

extern "C" ISubManager *GetSubManager(int kind);

namespace {

// One parameter's name, range and default as the registry must report them.
struct Param
{
    const char *name;
    double min, max, def;
};

// Shared parameter lists reused by many rows. The two durations differ only in their default of
// 0.7 or 2.
const QList<Param> ex07 = {{"Enter Duration", 0, 60, 0.7}, {"Exit Duration", 0, 60, 0.7}};
const QList<Param> ex2 = {{"Enter Duration", 0, 60, 2}, {"Exit Duration", 0, 60, 2}};
const Param offset = {"Offset", 0, 1, 0.4};
const Param motion2 = {"Motion Duration", 0, 60, 2};

// type is the table's own id, which has gaps (3, 9, 11, 19, 27, 42), so it is not the row index.
// kind is 1 or 2 for every row, and 0 is returned for unknown names.
struct Row
{
    int type;
    const char *name;
    int kind;
    QList<Param> params;
};

// The table as the effect list gives it, in table order.
const QList<Row> &rows()
{
    // A function-local static, so the list is built once on first use, after the namespace-scope
    // lists it copies from.
    static const QList<Row> table = {
        {1, "Normal", 1, {}},
        {2, "Blur", 1, {{"Edge Blur", 0, 20, 1}}},
        {4, "Static Color", 1, {{"Start Color", 0, 1, 0}, {"Step Color", 0, 1, 0.1}}},
        {5, "Narrow", 1, {{"Step", 0, 100, 40}}},
        {6, "Arcuate", 1, {{"Flare Angle", 0, 360, 180}, {"Radius", 0, 144, 72}, {"Rotate", 0, 360, 74}}},
        {7, "Curve", 1, {{"Curvature", 0, 6, 2}, {"Turn Count", 0, 16, 4}}},
        {8, "Bounce", 2, {motion2, offset}},
        {10, "Brake", 2, ex07},
        {12, "Fall", 2, ex07},
        {13, "Eddy", 2, {motion2}},
        {14, "Flash", 2, ex07 + QList<Param>{offset}},
        {15, "Fade All", 2, ex07 + QList<Param>{{"Begin Alpha", 0, 255, 255}, {"End Alpha", 0, 255, 255}}},
        {16, "Fade Singly", 2, ex07 + QList<Param>{offset}},
        {17, "Beat", 2, {{"Motion Duration", 0, 60, 5}, {"Speed", 0, 1, 0.5}}},
        {18, "Float", 2, ex07 + QList<Param>{offset}},
        {20, "Pop Up", 2, ex07 + QList<Param>{offset}},
        {21, "Pop Up Word", 2, ex07},
        {22, "Zoom In 1", 2, ex07},
        {23, "Zoom In 2", 2, {}},
        {24, "Rotate Zoom In 1", 2, {motion2}},
        {25, "Rotate Zoom In 2", 2, {motion2}},
        {26, "Clockwise Rotate Zoom In 1", 2, {motion2}},
        {28, "Left Roll", 2, {}},
        {29, "Right Roll", 2, {}},
        {30, "Up Roll", 2, {}},
        {31, "Down Roll", 2, {}},
        {32, "Reveal", 2, ex07},
        {33, "Pulsate", 2, ex07 + QList<Param>{offset}},
        {34, "Left Insert", 2, ex07},
        {35, "Right Insert", 2, ex07},
        {36, "Up Insert", 2, ex07},
        {37, "Down Insert", 2, ex07},
        {38, "Push", 2, ex07},
        {39, "Boom", 2, ex07},
        {40, "Random", 2, ex07 + QList<Param>{offset}},
        {41, "Expansion", 2, ex07},
        {43, "Fade Slide Left", 2, ex2},
        {44, "Fade Slide Right", 2, ex2},
        {45, "Fade Slide Up", 2, ex2},
        {46, "Fade Slide Down", 2, ex2},
        {47, "Fly In", 2, ex07 + QList<Param>{offset}},
        {48, "Left Scroll", 2, ex07},
        {49, "Right Scroll", 2, ex07},
        {50, "Up Scroll", 2, ex07},
        {51, "Down Scroll", 2, ex07},
        {52, "Timing 1", 2, {}},
        {53, "Timing 2", 2, {}},
        {54, "Timing 3", 2, {}},
        {55, "Count Down 1", 2, {}},
        {56, "Count Down 2", 2, {}},
        {57, "Count Down 3", 2, {}},
        {58, "Grow Shrink", 2, ex07},
        {59, "Test", 2, ex07},
    };
    return table;
}

// The 21 names the head/tail registry accepts. Each is kind 2 and begins with Enter and Exit
// Duration, though not every such row is listed; Push, for example, is not.
const QList<QByteArray> listedNames = {
    "Brake", "Fall", "Flash", "Fade Singly", "Float", "Pop Up", "Zoom In 1", "Reveal", "Pulsate", "Left Insert",
    "Right Insert", "Up Insert", "Down Insert", "Boom", "Random", "Expansion", "Fly In", "Left Scroll",
    "Right Scroll", "Up Scroll", "Down Scroll"};

} // namespace

class tst_SubtitleRegistry : public QObject
{
    Q_OBJECT

private slots:
    void everyRow();
    void countAndNames();
    void entryPoint();
    void creating_data();
    void creating();
    void headTailParameters_data();
    void headTailParameters();
    void headTailNames();
    void tableSetters();
};

// For each row, checks the name at its index, the table type, the kind and every parameter by
// index and by name. It then checks that a freshly created effect holds exactly those defaults.
void tst_SubtitleRegistry::everyRow()
{
    ISubManager *plain = GetSubManager(0);
    // The expected table must have exactly as many rows as the library reports, so a row added on
    // either side fails here.
    QCOMPARE(rows().size(), 53);
    for (int i = 0; i < rows().size(); ++i) {
        const Row &row = rows()[i];
        const QByteArray name = row.name;
        QCOMPARE(QByteArray(plain->GetEffectName(i)), name);
        QCOMPARE(SubEffectTable::at(i)->type, row.type);
        QCOMPARE(plain->GetEffectKind(row.name), row.kind);
        QCOMPARE(plain->GetEffectParamCount(row.name), row.params.size());
        for (int p = 0; p < row.params.size(); ++p) {
            QCOMPARE(QByteArray(plain->GetEffectParamName(row.name, p)), QByteArray(row.params[p].name));
            QCOMPARE(plain->GetEffectParamMinValue(row.name, p), row.params[p].min);
            QCOMPARE(plain->GetEffectParamMaxValue(row.name, p), row.params[p].max);
            QCOMPARE(plain->GetEffectParamDefaultValue(row.name, p), row.params[p].def);
            QCOMPARE(plain->GetEffectParamDefaultValue(row.name, row.params[p].name), row.params[p].def);
        }
        // Indexes one past the end and negative indexes both return null names.
        QVERIFY(!plain->GetEffectParamName(row.name, row.params.size()));
        QVERIFY(!plain->GetEffectParamName(row.name, -1));
        // A new effect starts from the row's defaults.
        ISubEff *effect = plain->CreateEffect(row.name, SubtitleEffect::EffectUsingType_Both);
        QVERIFY2(effect, row.name);
        for (int p = 0; p < row.params.size(); ++p)
            QCOMPARE(effect->GetParam(p), row.params[p].def);
        // -65535.0 is what GetParam returns for an index past the effect's parameters.
        QCOMPARE(effect->GetParam(row.params.size()), -65535.0);
        plain->DestroyEffect(effect);
    }
}

void tst_SubtitleRegistry::countAndNames()
{
    // Both registries report the same full table for counts, names and kinds; only creation and
    // parameter views differ.
    for (int kind : {0, 1}) {
        ISubManager *manager = GetSubManager(kind);
        QCOMPARE(manager->GetEffectCount(), 53);
        QCOMPARE(QByteArray(manager->GetEffectName(0)), QByteArray("Normal"));
        QCOMPARE(QByteArray(manager->GetEffectName(52)), QByteArray("Test"));
        QVERIFY(!manager->GetEffectName(53));
        QVERIFY(!manager->GetEffectName(-1));
        QCOMPARE(manager->GetEffectKind("Fade All"), 2);
        // Name lookup is case-sensitive: "normal" is unknown and reports kind 0.
        QCOMPARE(manager->GetEffectKind("normal"), 0);
        QCOMPARE(manager->GetEffectKind(nullptr), 0);
        QCOMPARE(manager->GetEffectParamCount(nullptr), 0);
        // Null and unknown names both count zero parameters rather than failing.
        QCOMPARE(manager->GetEffectParamCount("No Such Effect"), 0);
    }
}

// Kind 1 selects the head/tail manager and every other kind, including 2 and -1, falls back to the
// plain one. Repeated calls return the same pointer.
void tst_SubtitleRegistry::entryPoint()
{
    ISubManager *plain = GetSubManager(0);
    ISubManager *headTail = GetSubManager(1);
    QVERIFY(plain && headTail);
    QVERIFY(plain != headTail);
    QCOMPARE(GetSubManager(2), plain);
    QCOMPARE(GetSubManager(-1), plain);
    QCOMPARE(GetSubManager(1), headTail);
    QVERIFY(dynamic_cast<CFadeIOSubManager *>(headTail));
    QVERIFY(!dynamic_cast<CFadeIOSubManager *>(plain));
}

void tst_SubtitleRegistry::creating_data()
{
    QTest::addColumn<int>("registry");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("plain, static style") << 0 << QByteArray("Normal") << true;
    QTest::newRow("plain, animated") << 0 << QByteArray("Fade All") << true;
    QTest::newRow("plain, clock") << 0 << QByteArray("Count Down 3") << true;
    QTest::newRow("plain, wrong case") << 0 << QByteArray("normal") << false;
    QTest::newRow("plain, unknown") << 0 << QByteArray("Wobble") << false;
    // The head/tail registry refuses static styles and any animated effect outside listedNames.
    QTest::newRow("head/tail, static style") << 1 << QByteArray("Normal") << false;
    QTest::newRow("head/tail, animated not listed") << 1 << QByteArray("Fade All") << false;
    QTest::newRow("head/tail, push is not listed") << 1 << QByteArray("Push") << false;
    QTest::newRow("head/tail, listed") << 1 << QByteArray("Flash") << true;
    QTest::newRow("head/tail, wrong case") << 1 << QByteArray("flash") << false;
}

void tst_SubtitleRegistry::creating()
{
    QFETCH(int, registry);
    QFETCH(QByteArray, name);
    QFETCH(bool, created);
    ISubManager *manager = GetSubManager(registry);
    ISubEff *effect = manager->CreateEffect(name.constData(), SubtitleEffect::EffectUsingType_Both);
    QCOMPARE(effect != nullptr, created);
    // Destroying null, whether creation failed or null is passed outright, must be harmless.
    manager->DestroyEffect(effect);
    manager->DestroyEffect(nullptr);
    // A null name creates nothing in either registry.
    QVERIFY(!manager->CreateEffect(nullptr, SubtitleEffect::EffectUsingType_Both));
}

// Expected head/tail parameter views. For listed effects the count omits the two durations, so
// Flash, which has three parameters, shows one: Offset. For unlisted effects the full count
// remains but no names are given, as with Fade All (4) and Fade Slide Left (2).
void tst_SubtitleRegistry::headTailParameters_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("first");
    QTest::newRow("Flash shows its offset") << QByteArray("Flash") << 1 << QByteArray("Offset");
    QTest::newRow("Brake shows nothing") << QByteArray("Brake") << 0 << QByteArray();
    QTest::newRow("Fade All is counted but not listed") << QByteArray("Fade All") << 4 << QByteArray();
    QTest::newRow("Zoom In 2 has none") << QByteArray("Zoom In 2") << 0 << QByteArray();
    QTest::newRow("Left Roll has none") << QByteArray("Left Roll") << 0 << QByteArray();
    QTest::newRow("Fade Slide Left is not listed") << QByteArray("Fade Slide Left") << 2 << QByteArray();
}

void tst_SubtitleRegistry::headTailParameters()
{
    QFETCH(QByteArray, name);
    QFETCH(int, count);
    QFETCH(QByteArray, first);
    ISubManager *headTail = GetSubManager(1);
    QCOMPARE(headTail->GetEffectParamCount(name.constData()), count);
    QCOMPARE(QByteArray(headTail->GetEffectParamName(name.constData(), 0)), first);
    QVERIFY(!headTail->GetEffectParamName(name.constData(), 1));
    QVERIFY(!headTail->GetEffectParamName(name.constData(), -1));
    // The durations stay hidden by name too.
    QCOMPARE(headTail->GetEffectParamDefaultValue(name.constData(), "Enter Duration"), 0.0);
    QVERIFY(!headTail->SetEffectParamDefaultValue(name.constData(), "Exit Duration", 3));
    if (!first.isEmpty()) {
        // Head/tail index 0 is Flash's table index 2, so it reads Offset's default 0.4 and its
        // maximum 1.
        QCOMPARE(headTail->GetEffectParamDefaultValue(name.constData(), 0), 0.4);
        QCOMPARE(headTail->GetEffectParamMaxValue(name.constData(), first.constData()), 1.0);
    }
    // Hiding the durations leaves the shared table untouched: the plain registry still reads 0.7.
    QCOMPARE(GetSubManager(0)->GetEffectParamDefaultValue("Flash", "Enter Duration"), 0.7);
}

void tst_SubtitleRegistry::headTailNames()
{
    // The cast relies on kind 1 being a CFadeIOSubManager, as entryPoint checks.
    CFadeIOSubManager *headTail = static_cast<CFadeIOSubManager *>(GetSubManager(1));
    int listed = 0;
    for (const Row &row : rows()) {
        const bool expected = listedNames.contains(QByteArray(row.name));
        // IsIOEfrfect must be true exactly for the listed names. Each listed row must also really
        // be animated and start with both durations, because the head/tail view drops the first
        // two parameters.
        QCOMPARE(headTail->IsIOEfrfect(row.name), expected);
        if (expected) {
            ++listed;
            QCOMPARE(row.kind, 2);
            QCOMPARE(QByteArray(row.params.value(0).name), QByteArray("Enter Duration"));
            QCOMPARE(QByteArray(row.params.value(1).name), QByteArray("Exit Duration"));
        }
    }
    // The count catches a name in listedNames that is missing from the table.
    QCOMPARE(listed, 21);
    QVERIFY(!headTail->IsIOEfrfect(nullptr));
}

// The setters write the shared table, by name or index, with the same bounds and case rules as the
// getters. Already-created effects keep their values until they are re-initialised.
void tst_SubtitleRegistry::tableSetters()
{
    ISubManager *plain = GetSubManager(0);
    ISubManager *headTail = GetSubManager(1);

    // Only Radius changes; Flare Angle keeps its minimum of 0.
    QVERIFY(plain->SetEffectParamMinValue("Arcuate", "Radius", 10));
    QCOMPARE(plain->GetEffectParamMinValue("Arcuate", "Radius"), 10.0);
    QCOMPARE(plain->GetEffectParamMinValue("Arcuate", "Flare Angle"), 0.0);
    // Index 1 is Radius, and setting it back to 0 restores the table for later tests.
    QVERIFY(plain->SetEffectParamMinValue("Arcuate", 1, 0));
    // Index 3 is past Arcuate's three parameters, so the set is refused.
    QVERIFY(!plain->SetEffectParamMinValue("Arcuate", 3, 0));
    QVERIFY(!plain->SetEffectParamMinValue("Arcuate", "radius", 0));
    QVERIFY(!plain->SetEffectParamMaxValue(nullptr, "Radius", 0));

    // Runs once per manager. A default set through either one reaches effects created by the
    // other, so both write one table.
    for (ISubManager *manager : {plain, headTail}) {
        ISubEff *before = plain->CreateEffect("Flash", SubtitleEffect::EffectUsingType_Both);
        QVERIFY(manager->SetEffectParamDefaultValue("Flash", "Offset", 0.5));
        ISubEff *after = headTail->CreateEffect("Flash", SubtitleEffect::EffectUsingType_Both);
        QCOMPARE(after->GetParam("Offset"), 0.5);
        QCOMPARE(before->GetParam("Offset"), 0.4);
        // Re-initialising reads the table as it is now.
        static_cast<CSubtitleEffect *>(before)->Init();
        QCOMPARE(before->GetParam("Offset"), 0.5);
        plain->DestroyEffect(before);
        plain->DestroyEffect(after);
        // Table index 2 is Offset. Resetting it to 0.4 lets the second pass expect 0.4 again for
        // the effect created before the set.
        QVERIFY(plain->SetEffectParamDefaultValue("Flash", 2, 0.4));
    }
    // The head/tail index 0 maps to table index 2, so the new maximum shows up in the plain
    // registry at index 2.
    QVERIFY(headTail->SetEffectParamMaxValue("Flash", 0, 0.9));
    QCOMPARE(plain->GetEffectParamMaxValue("Flash", 2), 0.9);
    QVERIFY(plain->SetEffectParamMaxValue("Flash", "Offset", 1));
    // Fade All is not listed, so the head/tail registry refuses to set its parameters even by
    // index.
    QVERIFY(!headTail->SetEffectParamMaxValue("Fade All", 0, 1));
}

QTEST_GUILESS_MAIN(tst_SubtitleRegistry)
#include "tst_subtitleregistry.moc"
