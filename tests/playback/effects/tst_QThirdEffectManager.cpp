// The effect manager over the real effect engines: parameter ids and which effect they reach,
// the parameter list, the stored parameters a block hands over, and the ASS text and pictures
// the effects make of a block's text and image records.
#include "CodravaDouble.h"
#include "effects/subtitle/ISubEff.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QBaseEffectInfo.h"
#include "playback/effects/QHeadTailEffectInfo.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QVectorGraphEffectInfo.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <QtTest>

#include <type_traits>

// The value all effect records share holds nothing: copying one is free.
static_assert(std::is_empty<QBaseEffectInfo>::value && std::is_trivially_copyable<QBaseEffectInfo>::value,
              "the shared effect value carries no data");

namespace {

// The first effect of a registry list with at least one parameter.
template <class Count, class Name>
QString withParameters(int count, Count paramCount, Name name)
{
    // The first name with a parameter, or an empty string; the lambdas let each registry answer
    // with its own calls.
    for (int i = 0; i < count; ++i)
        if (paramCount(name(i)) > 0)
            return QString::fromUtf8(name(i));
    return QString();
}

// An effect of that registry that it makes and that lists a first parameter.
QString subtitleName(int kind)
{
    ISubManager* r = GetSubManager(kind);
    for (int i = 0; i < r->GetEffectCount(); ++i) {
        const char* name = r->GetEffectName(i);
        ISubEff* effect = r->CreateEffect(name, SubtitleEffect::EffectUsingType_Both);
        r->DestroyEffect(effect);
        // The effect must be made by the registry and must name a parameter at index 0.
        if (effect && r->GetEffectParamName(name, 0))
            return QString::fromUtf8(name);
    }
    return QString();
}

QString shapeName()
{
    IVectorgraphManager* r = GetVectorgraphManager();
    return withParameters(r->GetEffectCount(), [&](const char* n) { return r->GetEffectParamCount(n); },
                          [&](int i) { return r->GetEffectName(i); });
}

// Motions take their timing, not parameters: every motion lists none.
QString motionName()
{
    return QString::fromUtf8(GetWKMotionerManager()->GetWKMotionerName(0));
}

// A block value naming one effect of every kind.
QBaseMediaInfo valueFor(const QString& third, const QString& motion)
{
    QBaseMediaInfo value;
    value.mThirdEffectName = third;
    value.mMotionEffectName = motion;
    return value;
}

} // namespace

class tst_QThirdEffectManager : public QObject
{
    Q_OBJECT

private slots:
    // Finds one name per kind for every test; if any is missing, the message lists all four found.
    void initTestCase();
    void init() { codrava_double::reset(); }

    void parameterIds_data();
    void parameterIds();
    void parameterListOrder();
    void storedParametersApplied();
    void unknownNameHasNoEngine();
    void textEffectMakesAss();
    void headTailWinsOverSubEffect();
    void shapePicture();
    void imageWithoutSize();

private:
    QString m_sub, m_headTail, m_shape, m_motion;
};

void tst_QThirdEffectManager::initTestCase()
{
    m_sub = subtitleName(0);
    m_headTail = subtitleName(1);
    m_shape = shapeName();
    m_motion = motionName();
    QVERIFY2(!m_sub.isEmpty() && !m_headTail.isEmpty() && !m_shape.isEmpty() && !m_motion.isEmpty(),
             qPrintable((QStringList{m_sub, m_headTail, m_shape, m_motion}.join('|'))));
}

// The ids used here carry a kind in their high bits (id >> 8) and a parameter index in their low
// byte.
void tst_QThirdEffectManager::parameterIds_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("reaches"); // the kind whose first parameter the id reads

    QTest::newRow("sub effect") << 0x01 << 0x100 << true << 0x01;
    QTest::newRow("head/tail") << 0x10 << 0x1000 << true << 0x10;
    QTest::newRow("shape") << 0x02 << 0x200 << true << 0x02;
    // Motions list no parameters, so their id reads nothing.
    QTest::newRow("motion without parameters") << 0x04 << 0x400 << false << 0;
    // 0x205 names the shape kind, which these flags leave out.
    QTest::newRow("kind not in the flags") << 0x01 << 0x205 << false << 0;
    // With both kinds in the id, the sub effect's parameter is the one read.
    QTest::newRow("several kinds: the sub effect first") << 0x11 << 0x1100 << true << 0x01;
    // Only the first kind of the id is tried; the head/tail effect in the flags does not stand in
    // for the missing sub effect.
    QTest::newRow("several kinds, first one missing") << 0x10 << 0x1100 << false << 0;
    // The low byte 0xFF points past the parameters the effect lists.
    QTest::newRow("index beyond the list") << 0x01 << 0x1FF << false << 0;
    // An id without a kind reads nothing, even with every flag set.
    QTest::newRow("no kind") << 0x1F << 0x000 << false << 0;
}

void tst_QThirdEffectManager::parameterIds()
{
    QFETCH(int, flags);
    QFETCH(int, id);
    QFETCH(bool, answers);
    QFETCH(int, reaches);
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::effectDataTypes(flags));
    // The name follows the flags: head/tail when 0x10 is set, else shape when 0x02 is, else the
    // sub effect.
    QBaseMediaInfo value = valueFor(flags & 0x10 ? m_headTail : flags & 0x02 ? m_shape : m_sub, m_motion);
    if (flags == 0x11)
        value.mThirdEffectName = m_headTail; // a head/tail name is also a subtitle effect
    // Makes the engines of the flagged kinds from the value's names.
    manager.InitForMediaInfo(value);

    MEDIA::valueData read;
    QCOMPARE(manager.getParamValue(id, read), answers);
    if (!answers)
        return;
    // Writing through the id changes what that kind's effect reports.
    QList<MEDIA::paramControl> list;
    manager.paramControlList(list);
    const MEDIA::paramControl* control = nullptr;
    // Picks the listed parameter of the reached kind with the same index as the id.
    for (const MEDIA::paramControl& c : list)
        if (c.kind == reaches && (c.id & 0xFF) == (id & 0xFF))
            control = &c;
    QVERIFY(control);
    // The parameter's maximum is a value within its own range.
    MEDIA::valueData written = MEDIA::valueData::fromDouble(control->maximum.value.d);
    QVERIFY(manager.setParamValue(id, written));
    QVERIFY(manager.getParamValue(id, read));
    QCOMPARE(read.value.d, control->maximum.value.d);
    QCOMPARE(read.type, 0);
}

void tst_QThirdEffectManager::parameterListOrder()
{
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::effectDataTypes(0x1F));
    QBaseMediaInfo value = valueFor(m_headTail, m_motion);
    manager.InitForMediaInfo(value);
    QList<MEDIA::paramControl> list;
    // A leftover entry that must not survive the call.
    list.append(MEDIA::paramControl()); // cleared first
    QVERIFY(manager.paramControlList(list));

    QList<int> kinds;
    for (const MEDIA::paramControl& c : list) {
        if (kinds.isEmpty() || kinds.last() != c.kind)
            kinds << c.kind;
        // Every listed id carries its kind in its high bits, and every entry has a name.
        QCOMPARE(c.id >> 8, c.kind);
        QVERIFY(c.name);
    }
    // The one name serves the sub and head/tail effects; it is no shape, and motions list none.
    QCOMPARE(kinds, (QList<int>{0x01, 0x10}));
    QCOMPARE(list.at(0).id, 0x100);
    for (const MEDIA::paramControl& c : list)
        if (c.kind == 0x10) {
            // Indexes start again at 0 within each kind.
            QCOMPARE(c.id, 0x1000);
            break;
        }
}

void tst_QThirdEffectManager::storedParametersApplied()
{
    ISubManager* registry = GetSubManager(0);
    const QByteArray name = m_sub.toUtf8();
    // Stored parameters are keyed by the parameter's name, here the effect's first.
    const QString param = QString::fromUtf8(registry->GetEffectParamName(name.constData(), 0));
    const double stored = registry->GetEffectParamMaxValue(name.constData(), 0);
    QBaseMediaInfo value = valueFor(m_sub, QString());
    value.mThirdEffectParams.insert(param, MEDIA::valueData::fromDouble(stored));

    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::SubEffect);
    manager.InitForMediaInfo(value);
    QCOMPARE(manager.getEffectName(), m_sub);
    MEDIA::valueData read;
    // InitForMediaInfo applies the stored value, so id 0x100 reads it back.
    QVERIFY(manager.getParamValue(0x100, read));
    QCOMPARE(read.value.d, stored);
}

void tst_QThirdEffectManager::unknownNameHasNoEngine()
{
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::effectDataTypes(0x07));
    QBaseMediaInfo value = valueFor(QStringLiteral("No Such Effect"), QStringLiteral("No Such Motion"));
    manager.InitForMediaInfo(value);
    MEDIA::valueData read;
    // Unknown names make no engines, so no id reads anything.
    QVERIFY(!manager.getParamValue(0x100, read));
    QVERIFY(!manager.getParamValue(0x400, read));
    QTextWatermarkInfo text;
    // Without an engine the refresh reports failure, and alignment stays enabled.
    QVERIFY(!manager.refreshEffectTextInfo(text));
    QVERIFY(manager.getTextAlignmentEnable());
}

void tst_QThirdEffectManager::textEffectMakesAss()
{
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::SubEffect);
    QBaseMediaInfo value = valueFor(m_sub, QString());
    manager.InitForMediaInfo(value);
    QTextWatermarkInfo text;
    text.text = "Hi {there}";
    text.asstype = 36;
    text.blockLength = 2000000;
    text.projectWidth = 1280;
    text.projectHeight = 720;
    QVERIFY(manager.refreshEffectTextInfo(text));
    // The block's text is replaced by ASS text and marked as such.
    QCOMPARE(text.asstype, 1);
    QVERIFY2(text.text.startsWith('{'), text.text.constData());
    QCOMPARE(manager.subEffect()->engineObject()->GetAlignment(), 11u); // right-anchored
    // The effect runs for the block, 2000000 µs as 2000 ms.
    QCOMPARE(manager.subEffect()->engineObject()->GetDuration(), uint64_t(2000));
}

void tst_QThirdEffectManager::headTailWinsOverSubEffect()
{
    QThirdEffectManager manager;
    // Both kinds are flagged and made from the one name.
    manager.setEffectFlags(MEDIA::effectDataTypes(0x11));
    QBaseMediaInfo value = valueFor(m_headTail, QString());
    manager.InitForMediaInfo(value);
    QTextWatermarkInfo text;
    text.text = "Intro";
    text.asstype = 35;
    text.blockLength = 3000000;
    QVERIFY(manager.refreshEffectTextInfo(text));
    uint64_t start = 0, end = 0;
    manager.subEffect()->engineObject()->GetMotionTime(start, end);
    QCOMPARE(end, uint64_t(0)); // the sub effect was not asked
    // The head/tail engine takes the alignment instead.
    QCOMPARE(manager.headTailEffect()->engineObject()->GetAlignment(), 9u);
}

void tst_QThirdEffectManager::shapePicture()
{
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::VectorGraph);
    QBaseMediaInfo value = valueFor(m_shape, QString());
    manager.InitForMediaInfo(value);
    QImageWatermarkInfo record;
    // The source size must be set; imageWithoutSize shows that without it nothing is drawn.
    record.sourceWidth = 640;
    record.sourceHeight = 360;
    record.xpos = 0.25;
    record.ypos = 0.25;
    record.width = 0.5;
    record.height = 0.5;
    QVERIFY(manager.refreshEffectImageInfo(record));
    QVERIFY(record.sourceStream);
    // The picture is copied into the stream (last argument 1).
    const auto created = codrava_double::callsTo("Stream_CreateMemory");
    QCOMPARE(created.size(), size_t(1));
    QCOMPARE(created[0].args.back(), std::string("1"));
    // The picture's geometry keeps a positive size.
    QVERIFY(record.width > 0 && record.height > 0);
}

void tst_QThirdEffectManager::imageWithoutSize()
{
    QThirdEffectManager manager;
    manager.setEffectFlags(MEDIA::VectorGraph);
    QBaseMediaInfo value = valueFor(m_shape, QString());
    manager.InitForMediaInfo(value);
    QImageWatermarkInfo record;
    record.xpos = 0.3;
    // Without a source size the refresh fails and the record keeps its position and gets no
    // stream.
    QVERIFY(!manager.refreshEffectImageInfo(record));
    QCOMPARE(record.xpos, 0.3);
    QVERIFY(!record.sourceStream);
    // Nothing reached the test double since init cleared it.
    QVERIFY(codrava_double::calls().empty());
}

QTEST_GUILESS_MAIN(tst_QThirdEffectManager)
#include "tst_QThirdEffectManager.moc"
