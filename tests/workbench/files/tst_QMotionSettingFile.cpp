// The "MotionSettings" file of one motion on a block: the current motion's differing
// attributes, the motion effect's element, and reading that changes the current motion only.
#include "SettingFileFixture.h"
#include "effects/motion/IWKMotionerManager.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QVideoMotionSetting.h"
#include "playback/values/QBaseMediaInfo.h"
#include "workbench/files/QMotionSettingFile.h"

#include <QMutex>
#include <QTemporaryDir>

#include <limits>

using namespace fixture;

class tst_QMotionSettingFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesWhatDiffers_data();
    void writesWhatDiffers();
    void effectElement();
    void reads_data();
    void reads();
    void withoutSetting();

private:
    QString write(QVideoMotionSetting& setting);
    QString fileOf(const QByteArray& text);

    QTemporaryDir m_dir;
    int m_files = 0;
    QMutex m_mutex;
};

// Stops the whole run before any row when either tool is missing, because every written file here
// is checked by schema and queried by path expression rather than by the class under test.
void tst_QMotionSettingFile::initTestCase()
{
    if (!haveTool("xmllint") || !haveTool("xmlstarlet"))
        QFAIL("xmllint and xmlstarlet are the independent readers of these files (scripts/install-deps.sh)");
}

// Writes the setting and returns the path only if writeTo succeeds and the file also passes
// motionsettings.rng; otherwise it returns a marker text in place of a path.
QString tst_QMotionSettingFile::write(QVideoMotionSetting& setting)
{
    QMotionSettingFile file;
    file.setUiObject(&setting);
    file.setSaveDefault(true); // not consulted by this file
    // The counter is shared with fileOf and bumped before use, so every file in the run gets a new
    // name, e.g. motion-1.xml, then given-2.xml.
    QString path = m_dir.filePath(QStringLiteral("motion-%1.xml").arg(++m_files));
    if (!file.writeTo(path) || !conforms(path, "motionsettings.rng"))
        return QStringLiteral("<not written>");
    return path;
}

// Writes the given bytes as they are and returns the path even when the file could not be opened.
QString tst_QMotionSettingFile::fileOf(const QByteArray& text)
{
    QString path = m_dir.filePath(QStringLiteral("given-%1.xml").arg(++m_files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// The default is a default-constructed WMMotionVariable, so the first row (1 loop, acceleration 0)
// expects no attribute at all.
void tst_QMotionSettingFile::writesWhatDiffers_data()
{
    QTest::addColumn<int>("loops");
    QTest::addColumn<double>("acceleration");
    QTest::addColumn<QString>("attributes"); // name=value, in the order of the table
    QTest::newRow("equal to the default") << 1 << 0.0 << "";
    QTest::newRow("loop count") << 3 << 0.0 << "nLoopCount=3";
    // The default is set to NaN as well, yet the attribute is still expected, because NaN never
    // compares equal to itself.
    QTest::newRow("not a number always") << 1 << std::numeric_limits<double>::quiet_NaN() << "acceleration=nan";
    QTest::newRow("both") << -2 << 0.25 << "nLoopCount=-2 acceleration=0.25";
}

void tst_QMotionSettingFile::writesWhatDiffers()
{
    QFETCH(int, loops);
    QFETCH(double, acceleration);
    QFETCH(QString, attributes);
    QVideoMotionSetting setting(1, &m_mutex);
    WM_MN::WMMotionVariable defaults, current;
    if (std::isnan(acceleration))
        defaults.acceleration = acceleration; // a not-a-number default still differs
    // The second argument picks the record: true sets the default, false the current motion.
    setting.SetMotionVariable(defaults, true);
    current.nLoopCount = loops;
    current.acceleration = acceleration;
    setting.SetMotionVariable(current, false);
    QString path = write(setting);
    QCOMPARE(select(path, "count(MotionSettings/*)"), QStringLiteral("1")); // no effect manager, no parameters
    QStringList written;
    // Only names whose attribute count is 1 are collected, in this list's order, so the "both" row
    // joins to "nLoopCount=-2 acceleration=0.25".
    for (const QString& name : {"bLoop", "nLoopCount", "startTime", "duration", "delay", "acceleration"}) {
        const QString attribute = "MotionSettings/motionInfo/@" + name;
        if (select(path, "count(" + attribute + ")") == "1")
            written << name + '=' + select(path, attribute);
    }
    QCOMPARE(written.join(' '), attributes);
}

void tst_QMotionSettingFile::effectElement()
{
    // initSettings with the watermark motion type and the first motioner's name is what gives the
    // setting a third effect manager.
    QVideoMotionSetting setting(1, &m_mutex);
    QBaseMediaInfo value;
    value.mThirdEffectType = MEDIA::WatermarkMotion;
    value.mThirdEffectName = value.mMotionEffectName = QString::fromUtf8(GetWKMotionerManager()->GetWKMotionerName(0));
    QVERIFY(setting.initSettings(value));
    QThirdEffectManager* manager = setting.thirdEffectManager();
    QVERIFY(manager);
    QVERIFY(!manager->getEffectName().isEmpty());
    QString path = write(setting);
    // Motions take their timing, not parameters: name and flags only.
    QCOMPARE(select(path, "MotionSettings/motionParamInfo/@effectName"), manager->getEffectName());
    QCOMPARE(select(path, "MotionSettings/motionParamInfo/@type"), QStringLiteral("4"));
    QCOMPARE(select(path, "count(MotionSettings/motionParamInfo/@effectValue)"), QStringLiteral("0"));
    QCOMPARE(select(path, "name(MotionSettings/*[1])"), QStringLiteral("motionInfo"));

    // A file naming another effect, with a value, still reads with full progress; only success is
    // checked, not what it changed.
    QMotionSettingFile file;
    file.setUiObject(&setting);
    QString other = fileOf("<MotionSettings><motionParamInfo effectName=\"Other\" effectValue=\"x:1\"/></MotionSettings>");
    QVERIFY(file.readFrom(other));
    QCOMPARE(file.getProgress(), 100);
}

void tst_QMotionSettingFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("loops");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<quint64>("delay");
    QTest::addColumn<double>("acceleration");
    // The current motion starts with 5 loops, loop on, delay 40, acceleration 0.5.
    QTest::newRow("loop count only") << QByteArray("<motionInfo nLoopCount=\"3\"/>") << 3 << true << quint64(40) << 0.5;
    // Later elements apply over earlier ones attribute by attribute: loops 4 comes from the
    // second, delay 7 survives from the first, which the second leaves out.
    QTest::newRow("twice, in order") << QByteArray("<motionInfo nLoopCount=\"3\" delay=\"7\"/><motionInfo nLoopCount=\"4\"/>")
                                     << 4 << true << quint64(7) << 0.5;
    QTest::newRow("no children") << QByteArray() << 5 << true << quint64(40) << 0.5;
    // Unparsable "x" gives 0 loops, an empty bLoop leaves the flag on, and "1e-3" parses as 0.001.
    QTest::newRow("malformed and empty") << QByteArray("<motionInfo nLoopCount=\"x\" bLoop=\"\" acceleration=\"1e-3\"/>") << 0
                                         << true << quint64(40) << 0.001;
    // Any nonzero number sets the flag, so "-3" read last ends it on.
    QTest::newRow("flag from any number") << QByteArray("<motionInfo bLoop=\"0\"/><motionInfo bLoop=\"-3\"/>") << 5 << true
                                          << quint64(40) << 0.5;
    // Tag names are matched case-sensitively, so neither child changes anything.
    QTest::newRow("tag case counts") << QByteArray("<MotionInfo nLoopCount=\"3\"/><other/>") << 5 << true << quint64(40)
                                     << 0.5;
}

void tst_QMotionSettingFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(int, loops);
    QFETCH(bool, loop);
    QFETCH(quint64, delay);
    QFETCH(double, acceleration);
    QVideoMotionSetting setting(1, &m_mutex);
    WM_MN::WMMotionVariable current;
    current.nLoopCount = 5;
    current.bLoop = true;
    current.delay = 40;
    current.acceleration = 0.5;
    setting.SetMotionVariable(current, false);
    QMotionSettingFile file;
    file.setUiObject(&setting);
    QString path = fileOf("<MotionSettings AppVersion=\"1\">" + content + "</MotionSettings>");
    QVERIFY(file.readFrom(path));
    QCOMPARE(file.getProgress(), 100);
    WM_MN::WMMotionVariable motion;
    QVERIFY(setting.GetMotionVariable(motion, false));
    QCOMPARE(motion.nLoopCount, loops);
    QCOMPARE(motion.bLoop, loop);
    QCOMPARE(motion.delay, delay);
    QCOMPARE(motion.acceleration, acceleration);
    // The default motion is never read into.
    QVERIFY(setting.GetMotionVariable(motion, true));
    QCOMPARE(motion.nLoopCount, 1);
    QCOMPARE(motion.delay, quint64(0));
}

// With no UI object, writeTo fails without creating the file, and readFrom fails even on a
// well-formed file.
void tst_QMotionSettingFile::withoutSetting()
{
    QMotionSettingFile file;
    QCOMPARE(file.fileSign(), QStringLiteral("MotionSettings"));
    QString path = m_dir.filePath("none.xml");
    QVERIFY(!file.writeTo(path));
    QVERIFY(!QFileInfo::exists(path));
    QString given = fileOf("<MotionSettings><motionInfo/></MotionSettings>");
    QVERIFY(!file.readFrom(given));
}

QTEST_MAIN(tst_QMotionSettingFile)
#include "tst_QMotionSettingFile.moc"
