// The "BaseMediaInfo" file: a block's whole value written and read back (records, motions,
// parameter maps), the default and current sections, the media path travelling with the
// records, and the save-default switch; every written file is checked against its schema.
#include "SettingFileFixture.h"
#include "playback/values/QBaseMediaInfo.h"
#include "workbench/files/QTLMediaInfoFile.h"

#include <QTemporaryDir>

using namespace fixture;

namespace {

// Builds a value with a raw type code and integer payload, for types other than the double made by
// fromDouble.
MEDIA::valueData typed(int type, qint64 i)
{
    MEDIA::valueData data;
    data.type = type;
    data.value.i = i;
    return data;
}

} // namespace

class tst_QTLMediaInfoFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void emptyValue();
    void mediaPath();
    void defaultAndCurrentSections();
    void currentWithoutDefault();
    void motions_data();
    void motions();
    void parameterMaps();
    void readParameters_data();
    void readParameters();
    void effectNames();
    void withoutDefaults();
    void withoutValue();
    void warningText();

private:
    QString write(QBaseMediaInfo& value, bool saveDefault = true);
    bool read(const QByteArray& text, QBaseMediaInfo& value, bool saveDefault = true);

    QTemporaryDir m_dir;
    int m_files = 0;
};

void tst_QTLMediaInfoFile::initTestCase()
{
    if (!haveTool("xmllint") || !haveTool("xmlstarlet"))
        QFAIL("xmllint and xmlstarlet are the independent readers of these files (scripts/install-deps.sh)");
}

// Returns the path only when writeTo succeeds and the result passes basemediainfo.rng; otherwise a
// marker text in place of a path.
QString tst_QTLMediaInfoFile::write(QBaseMediaInfo& value, bool saveDefault)
{
    QTLMediaInfoFile file;
    file.setUiObject(&value);
    file.setSaveDefaultValue(saveDefault);
    QString path = m_dir.filePath(QStringLiteral("info-%1.xml").arg(++m_files));
    if (!file.writeTo(path) || !conforms(path, "basemediainfo.rng"))
        return QStringLiteral("<not written>");
    return path;
}

// The file is closed before readFrom so its bytes are on disk when the reader opens the path; a
// failed open returns false without reading.
bool tst_QTLMediaInfoFile::read(const QByteArray& text, QBaseMediaInfo& value, bool saveDefault)
{
    QString path = m_dir.filePath(QStringLiteral("given-%1.xml").arg(++m_files));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text);
    out.close();
    QTLMediaInfoFile file;
    file.setUiObject(&value);
    file.setSaveDefaultValue(saveDefault);
    return file.readFrom(path);
}

void tst_QTLMediaInfoFile::roundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds keep every row reproducible while varying the random text and records.
    for (quint32 seed : {7u, 8u, 9u})
        QTest::addRow("seed %u", seed) << seed;
}

void tst_QTLMediaInfoFile::roundTrip()
{
    QFETCH(quint32, seed);
    QBaseMediaInfo value;
    QRandomGenerator random(seed);
    value.mMediaType = qint32(random.generate());
    value.mThirdEffectType = 2;
    value.mAreaEffectType = -4;
    value.mBWatermarkEnable = true;
    value.bOutAddFile = true;
    value.mBTextMotion = true;
    value.mFilePath = randomText(random).toUtf8() + "/media.mp4";
    QImageWatermarkInfo image, imageDefault;
    QAudioBackgroundInfo audio, audioDefault;
    QTextWatermarkInfo text, textDefault;
    // Each record gets its own seed, so current and default differ and a swapped section would
    // show in firstDifference.
    randomize(image, seed);
    randomize(imageDefault, seed + 100);
    randomize(audio, seed + 1);
    randomize(text, seed + 2);
    randomize(textDefault, seed + 102);
    image.filePath = audio.filePath = QString::fromUtf8(value.mFilePath); // paths travel as the block's one path
    const double bands[] = {100, 1000, 10000};
    // Three bands with the same array for both arguments; eq_db is compared on its own at the end.
    audio.setEqInfo(3, bands, bands);
    value.setImageWatermarkInfo(image, false);
    value.setImageWatermarkInfo(imageDefault, true);
    value.setAudioBgInfo(audio, false);
    value.setTextWatermarkInfo(text, false);
    value.setTextWatermarkInfo(textDefault, true);
    WM_MN::WMMotionVariable motion, motionDefault;
    motion.bLoop = true;
    motion.nLoopCount = 4;
    // Shifting by 2 clears the top two bits, keeping startTime within the signed range the "times
    // read signed" row shows reading is limited to.
    motion.startTime = random.generate64() >> 2;
    motion.acceleration = random.generateDouble();
    // Delay is equal in both records, so it is left out of the current section and must come back
    // from the default.
    motion.delay = motionDefault.delay = 250000;
    value.setMotionInfo(motion, false);
    value.setMotionInfo(motionDefault, true);
    value.mMotionEffectName = QStringLiteral("Fly In");
    value.mMotionEffectParams.insert("speed", MEDIA::valueData::fromDouble(random.generateDouble()));
    // The angle brackets must be escaped on writing and restored on reading.
    value.mThirdEffectName = QStringLiteral("Shape <1>");
    value.mThirdEffectParams.insert("width", MEDIA::valueData::fromDouble(-0.1));
    value.mThirdEffectParams.insert("count", typed(1, -7));
    value.mThirdEffectParams.insert("on", typed(2, 1));
    QString path = write(value);

    QBaseMediaInfo back;
    QTLMediaInfoFile file;
    file.setUiObject(&back);
    QVERIFY(file.readFrom(path));
    QCOMPARE(back.mMediaType, value.mMediaType);
    QCOMPARE(back.mThirdEffectType, 2);
    QCOMPARE(back.mAreaEffectType, -4);
    QCOMPARE(back.mBWatermarkEnable, true);
    // mBAudioBgEnable was never set, so it reads back false although an audio record exists.
    QCOMPARE(back.mBAudioBgEnable, false);
    QCOMPARE(back.bOutAddFile, true);
    QCOMPARE(back.mBTextMotion, true);
    QCOMPARE(back.mFilePath, value.mFilePath);
    QImageWatermarkInfo i;
    QAudioBackgroundInfo a;
    QTextWatermarkInfo t;
    QVERIFY(back.getImageWatermarkInfo(i, false));
    // An empty result means firstDifference found no differing field.
    QCOMPARE(firstDifference(i, image), QString());
    QCOMPARE(i.filePath, image.filePath);
    QVERIFY(back.getImageWatermarkInfo(i, true));
    QCOMPARE(firstDifference(i, imageDefault), QString());
    QVERIFY(back.getAudioBgInfo(a, false));
    QCOMPARE(firstDifference(a, audio), QString());
    QCOMPARE(a.eq_db, audio.eq_db);
    QCOMPARE(a.filePath, audio.filePath);
    QVERIFY(back.getTextWatermarkInfo(t, false));
    QCOMPARE(firstDifference(t, text), QString());
    QVERIFY(back.getTextWatermarkInfo(t, true));
    QCOMPARE(firstDifference(t, textDefault), QString());
    WM_MN::WMMotionVariable m;
    QVERIFY(back.getMotionInfo(m, false));
    QCOMPARE(m.bLoop, true);
    QCOMPARE(m.nLoopCount, 4);
    QCOMPARE(m.startTime, motion.startTime);
    QCOMPARE(m.acceleration, motion.acceleration);
    QCOMPARE(m.delay, quint64(250000)); // left out as equal to the default, taken from it
    QVERIFY(back.getMotionInfo(m, true));
    QCOMPARE(m.delay, quint64(250000));
    QCOMPARE(back.mMotionEffectName, value.mMotionEffectName);
    QCOMPARE(back.mMotionEffectParams.value("speed").value.d, value.mMotionEffectParams.value("speed").value.d);
    QCOMPARE(back.mThirdEffectName, value.mThirdEffectName);
    // Comparing key lists checks order as well as content.
    QCOMPARE(back.mThirdEffectParams.keys(), value.mThirdEffectParams.keys());
    for (auto it = value.mThirdEffectParams.constBegin(); it != value.mThirdEffectParams.constEnd(); ++it) {
        QCOMPARE(back.mThirdEffectParams.value(it.key()).type, it->type);
        QCOMPARE(back.mThirdEffectParams.value(it.key()).value.i, it->value.i);
    }
}

// An empty value writes only MediaInfoBase, with 9 attributes and an empty mFilePath.
void tst_QTLMediaInfoFile::emptyValue()
{
    QBaseMediaInfo value;
    QString path = write(value);
    QCOMPARE(select(path, "count(BaseMediaInfo/*)"), QStringLiteral("1"));
    QCOMPARE(select(path, "count(BaseMediaInfo/MediaInfoBase/@*)"), QStringLiteral("9"));
    QCOMPARE(select(path, "string-length(BaseMediaInfo/MediaInfoBase/@mFilePath)"), QStringLiteral("0"));
}

void tst_QTLMediaInfoFile::mediaPath()
{
    QBaseMediaInfo value;
    QImageWatermarkInfo image;
    image.filePath = QStringLiteral("a.png");
    value.setImageWatermarkInfo(image, false);
    QAudioBackgroundInfo audio;
    audio.filePath = QStringLiteral("b.wav");
    value.setAudioBgInfo(audio, false);
    QString path = write(value);
    // With both records set, the image's path becomes the block's mFilePath, not the audio's
    // "b.wav".
    QCOMPARE(select(path, "BaseMediaInfo/MediaInfoBase/@mFilePath"), QStringLiteral("a.png"));

    QBaseMediaInfo back;
    QTLMediaInfoFile file;
    file.setUiObject(&back);
    QVERIFY(file.readFrom(path));
    QCOMPARE(back.mFilePath, QByteArray("a.png"));
    QVERIFY(back.getAudioBgInfo(audio, false));
    // On reading, the audio record takes the block's path, not the "b.wav" it was written with.
    QCOMPARE(audio.filePath, QStringLiteral("a.png")); // the block's one path

    QBaseMediaInfo soundOnly;
    audio.filePath = QStringLiteral("b.wav");
    soundOnly.setAudioBgInfo(audio, false);
    // With no image record, the audio's path is the one written.
    path = write(soundOnly);
    QCOMPARE(select(path, "BaseMediaInfo/MediaInfoBase/@mFilePath"), QStringLiteral("b.wav"));
}

void tst_QTLMediaInfoFile::defaultAndCurrentSections()
{
    QBaseMediaInfo value;
    value.mFilePath = "m.mov";
    QImageWatermarkInfo image;
    image.scale_x = 80;
    // The default is a copy of the current record, so it carries all 71 attributes while the
    // current videoInfo is written empty.
    value.setImageWatermarkInfo(image, false); // its default is made as a copy
    QString path = write(value);
    QCOMPARE(select(path, "count(BaseMediaInfo/mediaSettings/default/videoInfo/@*)"), QStringLiteral("71"));
    QCOMPARE(select(path, "BaseMediaInfo/mediaSettings/default/videoInfo/@scale_x"), QStringLiteral("80"));
    QCOMPARE(select(path, "count(BaseMediaInfo/mediaSettings/current/videoInfo)"), QStringLiteral("1"));
    QCOMPARE(select(path, "count(BaseMediaInfo/mediaSettings/current/videoInfo/@*)"), QStringLiteral("0"));
    // No audio record was set, so neither section has an audioInfo.
    QCOMPARE(select(path, "count(BaseMediaInfo/mediaSettings/*/audioInfo)"), QStringLiteral("0"));

    QBaseMediaInfo back;
    QTLMediaInfoFile file;
    file.setUiObject(&back);
    QVERIFY(file.readFrom(path));
    QImageWatermarkInfo current, defaults;
    QVERIFY(back.getImageWatermarkInfo(current, false));
    QVERIFY(back.getImageWatermarkInfo(defaults, true));
    QCOMPARE(firstDifference(current, image), QString());
    QCOMPARE(firstDifference(defaults, image), QString());
    QCOMPARE(current.filePath, QStringLiteral("m.mov"));
    // The block's path goes into the current record only; the default keeps an empty filePath.
    QCOMPARE(defaults.filePath, QString());
}

void tst_QTLMediaInfoFile::currentWithoutDefault()
{
    QBaseMediaInfo value;
    // A current section with no default falls back to built-in values for every attribute it
    // leaves out.
    QVERIFY(read("<BaseMediaInfo><mediaSettings><current><videoInfo angle=\"30\"/><textInfo/></current>"
                 "</mediaSettings></BaseMediaInfo>",
                 value));
    QImageWatermarkInfo image;
    QVERIFY(value.getImageWatermarkInfo(image, false));
    // Only angle comes from the file; scale_x 100 and align 17 are the built-in values.
    QCOMPARE(image.angle, 30);
    QCOMPARE(image.scale_x, 100.0);
    QCOMPARE(image.align, 17);
    QTextWatermarkInfo text;
    QVERIFY(value.getTextWatermarkInfo(text, false));
    QCOMPARE(text.shadow_color, qint32(0x80000000u));
    // No audioInfo element, so no audio record is created.
    QVERIFY(!value.hasAudioBgInfo());
}

void tst_QTLMediaInfoFile::motions_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("defaultLoops");
    QTest::addColumn<int>("currentLoops");
    QTest::addColumn<quint64>("currentDelay");
    // The current motion starts from the default read just before: loops 3 from the file, delay 5
    // from the default.
    QTest::newRow("current only differs") << QByteArray("<default><motionInfo nLoopCount=\"2\" delay=\"5\"/></default>"
                                                        "<current><motionInfo nLoopCount=\"3\"/></current>")
                                          << 2 << 3 << quint64(5);
    QTest::newRow("equal to the default") << QByteArray("<default><motionInfo nLoopCount=\"1\"/></default>"
                                                        "<current><motionInfo/></current>")
                                          << 1 << 1 << quint64(0);
    // Without motionInfo the old 9 loops and delay 77 are not kept; both records end at 1 loop and
    // delay 0.
    QTest::newRow("no motionInfo at all") << QByteArray("<default/><current/>") << 1 << 1 << quint64(0);
    // The largest unsigned value does not fit the signed reading, so delay ends at 0.
    QTest::newRow("times read signed") << QByteArray("<current><motionInfo delay=\"18446744073709551615\"/></current>")
                                       << 1 << 1 << quint64(0);
}

void tst_QTLMediaInfoFile::motions()
{
    QFETCH(QByteArray, section);
    QFETCH(int, defaultLoops);
    QFETCH(int, currentLoops);
    QFETCH(quint64, currentDelay);
    QBaseMediaInfo value;
    WM_MN::WMMotionVariable old;
    // Both records start at 9 loops and delay 77 so each row shows what reading replaces.
    old.nLoopCount = 9;
    old.delay = 77;
    value.setMotionInfo(old, false);
    value.setMotionInfo(old, true);
    QVERIFY(read("<BaseMediaInfo><MotionSettings wmMotionName=\"Spin\">" + section + "</MotionSettings></BaseMediaInfo>",
                 value));
    QCOMPARE(value.mMotionEffectName, QStringLiteral("Spin"));
    WM_MN::WMMotionVariable motion;
    QVERIFY(value.getMotionInfo(motion, true));
    QCOMPARE(motion.nLoopCount, defaultLoops);
    QVERIFY(value.getMotionInfo(motion, false));
    QCOMPARE(motion.nLoopCount, currentLoops);
    QCOMPARE(motion.delay, currentDelay);

    // Written again, the current motion carries only what differs from its default.
    QString path = write(value);
    // The default always writes all 6 attributes; the current writes nLoopCount only when it
    // differs from the default.
    QCOMPARE(select(path, "count(BaseMediaInfo/MotionSettings/default/motionInfo/@*)"), QStringLiteral("6"));
    QCOMPARE(select(path, "count(BaseMediaInfo/MotionSettings/current/motionInfo/@nLoopCount)"),
             currentLoops != defaultLoops ? QStringLiteral("1") : QStringLiteral("0"));
}

void tst_QTLMediaInfoFile::parameterMaps()
{
    QBaseMediaInfo value;
    value.mThirdEffectName = QStringLiteral("e");
    value.mThirdEffectParams.insert("b", MEDIA::valueData::fromDouble(0.5));
    value.mThirdEffectParams.insert("a", typed(1, 3));
    value.mThirdEffectParams.insert("c", typed(5, 99));
    QString path = write(value);
    // Parameters are inserted b, a, c but come out in key order, a first.
    QCOMPARE(select(path, "BaseMediaInfo/ThirdEffectInfo/params/param[1]/@name"), QStringLiteral("a"));
    QCOMPARE(select(path, "BaseMediaInfo/ThirdEffectInfo/params/param[1]/@datatype"), QStringLiteral("1"));
    QCOMPARE(select(path, "BaseMediaInfo/ThirdEffectInfo/params/param[1]/@value"), QStringLiteral("3"));
    QCOMPARE(select(path, "BaseMediaInfo/ThirdEffectInfo/params/param[2]/@value"), QStringLiteral("0.5"));
    // Type 5 is not a known type, so its param gets no value attribute.
    QCOMPARE(select(path, "count(BaseMediaInfo/ThirdEffectInfo/params/param[3]/@value)"), QStringLiteral("0"));
    // No motion effect name is set, so MotioneEffectInfo is not written.
    QCOMPARE(select(path, "count(BaseMediaInfo/MotioneEffectInfo)"), QStringLiteral("0"));

    // A name without parameters still travels; its map stays as it was on reading.
    value.mThirdEffectParams.clear();
    path = write(value);
    // The cleared map leaves ThirdEffectInfo with the name but no child elements.
    QCOMPARE(select(path, "count(BaseMediaInfo/ThirdEffectInfo/*)"), QStringLiteral("0"));
}

void tst_QTLMediaInfoFile::readParameters_data()
{
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("integer"); // for types other than 0
    QTest::addColumn<double>("number");  // for type 0
    QTest::newRow("double") << QByteArray("<param name=\"k\" datatype=\"0\" value=\"2.5\"/>") << 0 << qint64(0) << 2.5;
    QTest::newRow("integer") << QByteArray("<param name=\"k\" datatype=\"1\" value=\"-12\"/>") << 1 << qint64(-12) << 0.0;
    // Any nonzero value makes a type 2 flag 1.
    QTest::newRow("flag from 7") << QByteArray("<param name=\"k\" datatype=\"2\" value=\"7\"/>") << 2 << qint64(1) << 0.0;
    // An unknown type is kept, but its value reads as 0.
    QTest::newRow("unknown type") << QByteArray("<param name=\"k\" datatype=\"9\" value=\"7\"/>") << 9 << qint64(0) << 0.0;
    // An unparsable datatype counts as 0, so "7" is read as the double 7.0.
    QTest::newRow("type malformed") << QByteArray("<param name=\"k\" datatype=\"x\" value=\"7\"/>") << 0 << qint64(0) << 7.0;
    // The element name is not checked, only its attributes.
    QTest::newRow("any tag") << QByteArray("<entry name=\"k\" datatype=\"1\" value=\"4\"/>") << 1 << qint64(4) << 0.0;
    // "4x" does not parse as an integer and gives 0.
    QTest::newRow("value malformed") << QByteArray("<param name=\"k\" datatype=\"1\" value=\"4x\"/>") << 1 << qint64(0) << 0.0;
}

void tst_QTLMediaInfoFile::readParameters()
{
    QFETCH(QByteArray, param);
    QFETCH(int, type);
    QFETCH(qint64, integer);
    QFETCH(double, number);
    QBaseMediaInfo value;
    // "kept" is not in the file and must survive; "k" is there and must be replaced.
    value.mThirdEffectParams.insert("kept", typed(1, 5));
    value.mThirdEffectParams.insert("k", typed(1, 5));
    QVERIFY(read("<BaseMediaInfo><ThirdEffectInfo effectName=\"e\"><params>" + param + "</params></ThirdEffectInfo>"
                 "</BaseMediaInfo>",
                 value));
    QCOMPARE(value.mThirdEffectParams.value("kept").value.i, qint64(5));
    const MEDIA::valueData k = value.mThirdEffectParams.value("k");
    QCOMPARE(k.type, type);
    if (type == 0)
        QCOMPARE(k.value.d, number);
    else
        QCOMPARE(k.value.i, integer);
}

void tst_QTLMediaInfoFile::effectNames()
{
    QBaseMediaInfo value;
    value.mThirdEffectName = QStringLiteral("old");
    // Both elements set the motion name and the later one wins; the empty ThirdEffectInfo clears
    // the old name.
    QVERIFY(read("<BaseMediaInfo><MotionSettings wmMotionName=\"first\"/>"
                 "<MotioneEffectInfo MotionName=\"second\"><params/></MotioneEffectInfo>"
                 "<ThirdEffectInfo/></BaseMediaInfo>",
                 value));
    QCOMPARE(value.mMotionEffectName, QStringLiteral("second"));
    QCOMPARE(value.mThirdEffectName, QString());

    QBaseMediaInfo untouched;
    untouched.mThirdEffectName = QStringLiteral("old");
    untouched.mFilePath = "kept";
    // A root with no children leaves every field, path and name included, as it was.
    QVERIFY(read("<BaseMediaInfo/>", untouched));
    QCOMPARE(untouched.mThirdEffectName, QStringLiteral("old"));
    QCOMPARE(untouched.mFilePath, QByteArray("kept"));
    QVERIFY(!untouched.hasImageWatermarkInfo());
}

void tst_QTLMediaInfoFile::withoutDefaults()
{
    QBaseMediaInfo value;
    QImageWatermarkInfo image;
    value.setImageWatermarkInfo(image, true);
    image.angle = 12;
    value.setImageWatermarkInfo(image, false);
    value.setMotionInfo(WM_MN::WMMotionVariable(), false);
    value.mFilePath = "p.png";
    // With save-default off, no default element is written, though a default record exists.
    QString path = write(value, false);
    QCOMPARE(select(path, "count(//default)"), QStringLiteral("0"));
    QCOMPARE(select(path, "BaseMediaInfo/mediaSettings/current/videoInfo/@angle"), QStringLiteral("12"));

    QBaseMediaInfo back;
    back.mFilePath = "mine";
    // With save-default off, reading skips the file's mFilePath and default section but still
    // reads mMediaType.
    QVERIFY(read("<BaseMediaInfo><MediaInfoBase mFilePath=\"theirs\" mMediaType=\"5\"/><mediaSettings>"
                 "<default><videoInfo angle=\"40\" alpha=\"9\"/></default><current><videoInfo/></current>"
                 "</mediaSettings></BaseMediaInfo>",
                 back, false));
    QCOMPARE(back.mFilePath, QByteArray("mine"));
    QCOMPARE(back.mMediaType, 5);
    QCOMPARE(back.bOutAddFile, false);
    QVERIFY(back.getImageWatermarkInfo(image, false));
    // The default's angle 40 and alpha 9 are ignored; the empty current videoInfo takes built-in 0
    // and 255 and the block path "mine".
    QCOMPARE(image.angle, 0);
    QCOMPARE(image.alpha, 255u);
    QCOMPARE(image.filePath, QStringLiteral("mine"));
}

void tst_QTLMediaInfoFile::withoutValue()
{
    QTLMediaInfoFile file;
    QString path = m_dir.filePath("none.xml");
    // With no UI object, writeTo fails and creates no file.
    QVERIFY(!file.writeTo(path));
    QVERIFY(!QFileInfo::exists(path));
    QBaseMediaInfo value;
    // Here a UI object is set, so the failure comes from the root name not matching the file's
    // sign.
    QVERIFY(!read("<MediaSettings/>", value));
}

void tst_QTLMediaInfoFile::warningText()
{
    // errorDebug joins "error::", the class name, "::", the message as given and a newline, so the
    // message's own spaces appear unchanged in the warning.
    QTest::ignoreMessage(QtWarningMsg, "error::QTLMediaInfoFile::read def Audo \n");
    QMacroFileObject::errorDebug(QStringLiteral("read def Audo "), QStringLiteral("QTLMediaInfoFile"));
    QTest::ignoreMessage(QtWarningMsg, "error::C::read  def Text\n");
    QMacroFileObject::errorDebug(QStringLiteral("read  def Text"), QStringLiteral("C"));
}

QTEST_MAIN(tst_QTLMediaInfoFile)
#include "tst_QTLMediaInfoFile.moc"
