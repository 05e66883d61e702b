// The "MediaSettings" file: random records of every layer kind written and read back field for
// field, the attribute rule and the encodings against xmllint, the schema and xmlstarlet, the
// equaliser lists, reading into a block's settings object, and the conversions between a
// settings object and a block value.
#include "SettingFileFixture.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "workbench/files/QMediaSettingFile.h"

#include <QTemporaryDir>

#include <limits>

using namespace fixture;

namespace {

// An unreadable or missing file yields an empty array.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A "MediaSettings" file holding one element with the given attributes.
// A shape of the engine with at least two parameters, made on the settings' effect manager.
QThirdEffectManager* shapeOn(LayerSettings& settings)
{
    // Walks the engine's effects in order and takes the first with at least two parameters, since
    // tests set and compare two of them; null when the engine has none.
    IVectorgraphManager* registry = GetVectorgraphManager();
    for (int i = 0; i < registry->GetEffectCount(); ++i) {
        if (registry->GetEffectParamCount(registry->GetEffectName(i)) < 2)
            continue;
        QBaseMediaInfo value;
        // Type 2 with the effect's name is what initThirdEffect receives; a file written
        // afterwards carries type "2" on its effectInfo element.
        value.mThirdEffectType = 2;
        value.mThirdEffectName = QString::fromUtf8(registry->GetEffectName(i));
        // From here on the settings hold an effect manager for that effect, which is what is
        // returned.
        settings.initThirdEffect(value);
        return settings.thirdEffectManager();
    }
    return nullptr;
}

QList<MEDIA::paramControl> controlsOf(QThirdEffectManager* manager)
{
    QList<MEDIA::paramControl> list;
    // Fills the list in the manager's order; entries 0 and 1 are the two parameters the tests
    // drive.
    manager->paramControlList(list);
    return list;
}

double parameter(QThirdEffectManager* manager, const MEDIA::paramControl& control)
{
    MEDIA::valueData value;
    // Only the double member is read, so parameters are treated as doubles throughout.
    manager->getParamValue(control.id, value);
    return value.value.d;
}

void setParameter(QThirdEffectManager* manager, const MEDIA::paramControl& control, double v)
{
    // The manager may clamp the value to the parameter's range; effectEntries checks for that
    // before relying on exact values.
    MEDIA::valueData value = MEDIA::valueData::fromDouble(v);
    manager->setParamValue(control.id, value);
}

QByteArray fileWith(const QByteArray& element)
{
    // Wraps the given elements in a MediaSettings root with AppVersion 0 and no line breaks, so
    // tests can hand-write single attributes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MediaSettings AppVersion=\"0\">" + element + "</MediaSettings>\n";
}

} // namespace

class tst_QMediaSettingFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void attributeRule();
    void writtenValues_data();
    void writtenValues();
    void readValues_data();
    void readValues();
    void equaliserWriting();
    void equaliserReading_data();
    void equaliserReading();
    void lists_data();
    void lists();
    void readingIntoABlock_data();
    void readingIntoABlock();
    void withoutSettingsObject();
    void effectElement();
    void effectEntries_data();
    void effectEntries();
    void conversions();
    void effectConversions();
    void goldenText();

private:
    // Writes the settings to a fresh numbered file and returns its path, or an empty string when
    // writeTo fails.
    QString write(LayerSettings& settings, bool saveDefault);
    // Writes the text to a fresh numbered file; if the open fails no file exists and the later
    // read fails.
    QString fileOf(const QByteArray& text);
    // Goes through a file on disk because readFrom takes only a path.
    bool readText(QMacroFileObject& file, const QByteArray& text)
    {
        QString path = fileOf(text);
        return file.readFrom(path);
    }

    QTemporaryDir m_dir;
    // Counter shared by write and fileOf, so every file in the run has its own name and no row
    // reads another row's file.
    int m_files = 0;
};

void tst_QMediaSettingFile::initTestCase()
{
    // QFAIL in initTestCase stops the whole test case, since several checks read the files through
    // these tools.
    if (!haveTool("xmllint") || !haveTool("xmlstarlet"))
        QFAIL("xmllint and xmlstarlet are the independent readers of these files (scripts/install-deps.sh)");
}

QString tst_QMediaSettingFile::write(LayerSettings& settings, bool saveDefault)
{
    QMediaSettingFile file;
    // The settings object given as UI object is what the file writes from and reads into.
    file.setUiObject(&settings);
    // With saveDefault every field is written; without it, fields equal to the default record are
    // dropped, the equaliser lists excepted.
    file.setSaveDefault(saveDefault);
    QString path = m_dir.filePath(QStringLiteral("written-%1.xml").arg(++m_files));
    if (!file.writeTo(path))
        return {};
    // A file the schema rejects is printed but still returned; tests that need conformance check
    // it themselves.
    if (!conforms(path, "mediasettings.rng"))
        qWarning("%s", readBytes(path).constData());
    return path;
}

QString tst_QMediaSettingFile::fileOf(const QByteArray& text)
{
    QString path = m_dir.filePath(QStringLiteral("given-%1.xml").arg(++m_files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

void tst_QMediaSettingFile::roundTrip_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("saveDefault");
    // 3 layers × 3 seeds × 2 save modes give 18 rows.
    const QPair<const char*, int> layers[] = {{"videoInfo", QBaseMediaSettings::ImageLayer},
                                              {"audioInfo", QBaseMediaSettings::AudioLayer},
                                              {"textInfo", QBaseMediaSettings::TextLayer}};
    for (const auto& layer : layers)
        for (quint32 seed : {1u, 2u, 3u})
            for (bool saveDefault : {false, true})
                QTest::addRow("%s seed %u%s", layer.first, seed, saveDefault ? " save-default" : "")
                    << layer.second << seed << saveDefault;
}

void tst_QMediaSettingFile::roundTrip()
{
    QFETCH(int, layer);
    QFETCH(quint32, seed);
    QFETCH(bool, saveDefault);
    LayerSettings written(layer), read(layer);
    QString path;
    if (layer == QBaseMediaSettings::ImageLayer) {
        // false selects the current record; true selects the default record that writing compares
        // against.
        randomize(*written.imageWatermarkInfo(false), seed);
    } else if (layer == QBaseMediaSettings::AudioLayer) {
        QAudioBackgroundInfo& audio = *written.audioBackgroundInfo(false);
        randomize(audio, seed);
        const double hz[] = {31.25, 62.5, 125, 250, 500}, db[] = {-12, 0.5, 3, 7.25, 12};
        // seed + 1 bands, at most 4 here, taken from the start of the five-entry arrays: seed 2
        // gives 31.25, 62.5 and 125 Hz at -12, 0.5 and 3 dB.
        audio.setEqInfo(seed + 1, hz, db);
    } else {
        randomize(*written.textWatermarkInfo(false), seed);
    }
    path = write(written, saveDefault);
    QVERIFY(!path.isEmpty());
    // Both save modes must produce a file the schema accepts.
    QVERIFY(conforms(path, "mediasettings.rng"));

    QMediaSettingFile file;
    file.setUiObject(&read);
    QVERIFY(file.readFrom(path));
    // A successful read leaves progress at 100.
    QCOMPARE(file.getProgress(), 100);
    if (layer == QBaseMediaSettings::ImageLayer) {
        QCOMPARE(firstDifference(*read.imageWatermarkInfo(false), *written.imageWatermarkInfo(false)), QString());
    } else if (layer == QBaseMediaSettings::AudioLayer) {
        const QAudioBackgroundInfo &a = *read.audioBackgroundInfo(false), &b = *written.audioBackgroundInfo(false);
        QCOMPARE(firstDifference(a, b), QString());
        // The band lists are compared directly as well as through firstDifference.
        QCOMPARE(a.eq_hz, b.eq_hz);
        QCOMPARE(a.eq_db, b.eq_db);
    } else {
        QCOMPARE(firstDifference(*read.textWatermarkInfo(false), *written.textWatermarkInfo(false)), QString());
    }
}

void tst_QMediaSettingFile::attributeRule()
{
    const int all = QBaseMediaSettings::ImageLayer | QBaseMediaSettings::AudioLayer | QBaseMediaSettings::TextLayer;
    LayerSettings settings(all);
    QString path = write(settings, true);
    // With saveDefault and nothing changed every field is written: 71 image, 20 audio and 31 text
    // attributes, in elements ordered videoInfo, audioInfo, textInfo.
    QCOMPARE(select(path, "count(MediaSettings/videoInfo/@*)"), QStringLiteral("71"));
    QCOMPARE(select(path, "count(MediaSettings/audioInfo/@*)"), QStringLiteral("20")); // no bands, no lists
    QCOMPARE(select(path, "count(MediaSettings/textInfo/@*)"), QStringLiteral("31"));
    QCOMPARE(select(path, "count(MediaSettings/*)"), QStringLiteral("3"));
    QCOMPARE(select(path, "name(MediaSettings/*[1])"), QStringLiteral("videoInfo"));
    QCOMPARE(select(path, "name(MediaSettings/*[3])"), QStringLiteral("textInfo"));

    path = write(settings, false);
    // Without saveDefault nothing equal to the defaults is written as an attribute.
    QCOMPARE(select(path, "count(MediaSettings/*/@*)"), QStringLiteral("0"));

    settings.imageWatermarkInfo(false)->scale_x = 150;
    path = write(settings, false);
    // Changing one field writes just that attribute: scale_x 150 against the default record.
    QCOMPARE(select(path, "MediaSettings/videoInfo/@scale_x"), QStringLiteral("150"));
    QCOMPARE(select(path, "count(MediaSettings/*/@*)"), QStringLiteral("1"));

    // Not-a-number differs even from itself.
    settings.imageWatermarkInfo(false)->hue = std::numeric_limits<double>::quiet_NaN();
    // With NaN in both records the attribute is still written, as "nan", and reads back as NaN.
    settings.imageWatermarkInfo(true)->hue = std::numeric_limits<double>::quiet_NaN();
    path = write(settings, false);
    QCOMPARE(select(path, "MediaSettings/videoInfo/@hue"), QStringLiteral("nan"));
    LayerSettings read(all);
    QMediaSettingFile file;
    file.setUiObject(&read);
    QVERIFY(file.readFrom(path));
    QVERIFY(std::isnan(read.imageWatermarkInfo(false)->hue));

    LayerSettings none(0);
    path = write(none, true);
    // A settings object with no layers writes an empty root, not even empty elements.
    QCOMPARE(select(path, "count(MediaSettings/node())"), QStringLiteral("0"));
}

void tst_QMediaSettingFile::writtenValues_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QVariant>("value"); // null: the reset value
    QTest::addColumn<QString>("text");
    // Each row sets one field, or with a null value writes its reset value under saveDefault, and
    // gives the exact attribute text: index -1 and alpha appear as unsigned 32-bit numbers, key
    // and text colours as signed ones, and 0xFF336699 as 4281558681.
    QTest::newRow("index -1") << "videoInfo" << "image_progr_index" << QVariant() << "4294967295";
    QTest::newRow("key colour") << "videoInfo" << "key_color" << QVariant() << "-16711936";
    QTest::newRow("pad colour") << "videoInfo" << "pad_color" << QVariant(0xFF336699u) << "4281558681";
    QTest::newRow("alpha") << "videoInfo" << "alpha" << QVariant() << "255";
    // 64-bit times keep all 19 digits.
    QTest::newRow("time") << "videoInfo" << "freezeTime" << QVariant(qulonglong(9000000000000000000ull)) << "9000000000000000000";
    QTest::newRow("flag") << "videoInfo" << "append" << QVariant() << "1";
    // Doubles are written with 17 significant digits, so 0.1 appears as 0.10000000000000001 and
    // reads back as exactly 0.1.
    QTest::newRow("double") << "videoInfo" << "cropf_width" << QVariant(0.1) << "0.10000000000000001";
    QTest::newRow("fade") << "audioInfo" << "fadeOut" << QVariant(qlonglong(-5)) << "-5";
    QTest::newRow("audio index") << "audioInfo" << "bg_audio_index" << QVariant() << "4294967295";
    QTest::newRow("text colour") << "textInfo" << "text_color" << QVariant() << "-1";
    QTest::newRow("shadow colour") << "textInfo" << "shadow_color" << QVariant() << "-2147483648";
    QTest::newRow("outline colour") << "textInfo" << "outline_color" << QVariant() << "-16777216";
    // UTF-8 bytes become characters in the file; escaping of <, & and " is left to the document,
    // and xmlstarlet returns the unescaped text.
    QTest::newRow("text") << "textInfo" << "text" << QVariant(QByteArray("a\xc3\xa9<&>\"")) << "a\u00e9<&>\"";
    // The text is written only up to its first zero byte: "ab\0cd" becomes "ab".
    QTest::newRow("text to its zero") << "textInfo" << "text" << QVariant(QByteArray("ab\0cd", 5)) << "ab";
}

void tst_QMediaSettingFile::writtenValues()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const int all = QBaseMediaSettings::ImageLayer | QBaseMediaSettings::AudioLayer | QBaseMediaSettings::TextLayer;
    LayerSettings settings(all);
    const QByteArray name = attribute.toLatin1();
    if (value.isValid()) {
        if (element == "videoInfo")
            setValueOf(*settings.imageWatermarkInfo(false), name, value);
        else if (element == "audioInfo")
            setValueOf(*settings.audioBackgroundInfo(false), name, value);
        else
            setValueOf(*settings.textWatermarkInfo(false), name, value);
    }
    // saveDefault is used only for reset values; a set value is written anyway because it differs
    // from the default.
    QString path = write(settings, !value.isValid());
    QVERIFY(conforms(path, "mediasettings.rng"));
    QCOMPARE(select(path, QStringLiteral("MediaSettings/%1/@%2").arg(element, attribute)), text);

    LayerSettings read(all);
    QMediaSettingFile file;
    file.setUiObject(&read);
    QVERIFY(file.readFrom(path));
    // Each element's record must read back equal, except a text cut at a zero byte, which cannot.
    if (element == "videoInfo") {
        QCOMPARE(firstDifference(*read.imageWatermarkInfo(false), *settings.imageWatermarkInfo(false)), QString());
        // The unsigned index written as 4294967295 reads back as -1 when viewed as signed.
        QCOMPARE(qint32(read.imageWatermarkInfo(false)->image_progr_index), -1);
    }
    else if (element == "audioInfo")
        QCOMPARE(firstDifference(*read.audioBackgroundInfo(false), *settings.audioBackgroundInfo(false)), QString());
    else if (attribute != "text" || !value.toByteArray().contains('\0'))
        QCOMPARE(firstDifference(*read.textWatermarkInfo(false), *settings.textWatermarkInfo(false)), QString());
}

void tst_QMediaSettingFile::readValues_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // The record starts with angle 9, alpha 200, pad_color 5, scale_x 150, loop on.
    QTest::newRow("missing keeps") << QByteArray() << "angle" << QVariant(qint32(9));
    // An empty attribute is treated like a missing one and keeps the old value.
    QTest::newRow("empty keeps") << QByteArray("angle=\"\"") << "angle" << QVariant(qint32(9));
    // Text that does not parse as the field's type sets the field to 0 rather than keeping 9; for
    // integers that includes fractions like 1.5.
    QTest::newRow("not a number") << QByteArray("angle=\"abc\"") << "angle" << QVariant(qint32(0));
    QTest::newRow("fraction for an integer") << QByteArray("angle=\"1.5\"") << "angle" << QVariant(qint32(0));
    QTest::newRow("negative") << QByteArray("angle=\"-45\"") << "angle" << QVariant(qint32(-45));
    QTest::newRow("index as written") << QByteArray("image_video_index=\"4294967295\"") << "image_video_index"
                                      << QVariant(quint32(0xFFFFFFFFu));
    // Unsigned fields reject a minus sign and become 0, while colours and alpha also take the
    // signed form: 4294967296 − 13408615 = 4281558681, which is 0xFF336699.
    QTest::newRow("unsigned refuses a sign") << QByteArray("max_width=\"-1\"") << "max_width" << QVariant(quint32(0));
    QTest::newRow("pad colour unsigned") << QByteArray("pad_color=\"4281558681\"") << "pad_color"
                                         << QVariant(quint32(0xFF336699u));
    QTest::newRow("pad colour signed") << QByteArray("pad_color=\"-13408615\"") << "pad_color"
                                       << QVariant(quint32(0xFF336699u));
    QTest::newRow("alpha signed") << QByteArray("alpha=\"-1\"") << "alpha" << QVariant(quint32(0xFFFFFFFFu));
    // Doubles take exponent notation: 1e2 reads as 100.
    QTest::newRow("double") << QByteArray("scale_x=\"1e2\"") << "scale_x" << QVariant(100.0);
    QTest::newRow("double not a number") << QByteArray("scale_x=\"x\"") << "scale_x" << QVariant(0.0);
    // A flag is true for any non-zero number and false for text that is no number.
    QTest::newRow("flag any number") << QByteArray("mirror=\"7\"") << "mirror" << QVariant(true);
    QTest::newRow("flag not a number") << QByteArray("loop=\"yes\"") << "loop" << QVariant(false);
    // A time of -1 wraps to the largest 64-bit unsigned value.
    QTest::newRow("time signed") << QByteArray("duration=\"-1\"") << "duration" << QVariant(quint64(-1));
    // Attribute names match case-sensitively and unknown ones are ignored, so angle keeps 9.
    QTest::newRow("unknown attribute") << QByteArray("Angle=\"3\" foo=\"1\"") << "angle" << QVariant(qint32(9));
}

void tst_QMediaSettingFile::readValues()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    LayerSettings settings(QBaseMediaSettings::ImageLayer);
    QImageWatermarkInfo& image = *settings.imageWatermarkInfo(false);
    image.angle = 9;
    image.alpha = 200;
    image.pad_color = 5;
    image.scale_x = 150;
    image.loop = true;
    QMediaSettingFile file;
    file.setUiObject(&settings);
    // Only the given attributes are present, so the other fields show whether a read leaves
    // missing attributes alone.
    QString path = fileOf(fileWith("<videoInfo " + attributes + "/>"));
    QVERIFY(file.readFrom(path));
    // valueOf reads the field by name, so one table covers fields of different types.
    QCOMPARE(valueOf(image, field.toLatin1().constData()), expected);
}

void tst_QMediaSettingFile::equaliserWriting()
{
    LayerSettings settings(QBaseMediaSettings::AudioLayer);
    const double hz[] = {31.25, 62.5, 125}, db[] = {-3, 0, 1234567};
    // Current and default records get the same three bands.
    settings.audioBackgroundInfo(false)->setEqInfo(3, hz, db);
    settings.audioBackgroundInfo(true)->setEqInfo(3, hz, db);
    QString path = write(settings, false);
    // Lists are written comma-separated with six significant digits, so 1234567 becomes
    // 1.23457e+06.
    QCOMPARE(select(path, "MediaSettings/audioInfo/@eq_hz"), QStringLiteral("31.25,62.5,125"));
    QCOMPARE(select(path, "MediaSettings/audioInfo/@eq_db"), QStringLiteral("-3,0,1.23457e+06"));
    // The two lists are written though they equal the default record's, while eq_count, also
    // equal, is left out.
    QCOMPARE(select(path, "count(MediaSettings/audioInfo/@*)"), QStringLiteral("2"));

    // With no bands and saveDefault, two eq_ attributes appear, eq_count 0 among them.
    settings.audioBackgroundInfo(false)->resetEq();
    path = write(settings, true);
    QCOMPARE(select(path, "count(MediaSettings/audioInfo/@*[starts-with(name(), 'eq_')])"), QStringLiteral("2"));
    QCOMPARE(select(path, "MediaSettings/audioInfo/@eq_count"), QStringLiteral("0"));
}

void tst_QMediaSettingFile::equaliserReading_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<QVector<double>>("hz");
    QTest::addColumn<QVector<double>>("db");
    // Rows give the attributes read and the band count and lists the record must then hold.
    QTest::newRow("as written") << QByteArray("eq_hz=\"31.25,62.5\" eq_db=\"1,2\" eq_count=\"2\"") << 2u
                                << QVector<double>{31.25, 62.5} << QVector<double>{1, 2};
    QTest::newRow("count left out") << QByteArray("eq_hz=\"1,2,3\" eq_db=\"4,5,6\"") << 3u << QVector<double>{1, 2, 3}
                                    << QVector<double>{4, 5, 6};
    // With eq_count missing or larger than the lists, the count is the shorter list's length:
    // lists of 3 and 2 with eq_count 9 give 2 bands.
    QTest::newRow("lists of unequal length, count too large")
        << QByteArray("eq_hz=\"1,2,3\" eq_db=\"4,5\" eq_count=\"9\"") << 2u << QVector<double>{1, 2}
        << QVector<double>{4, 5};
    // Empty or non-numeric parts read as 0.
    QTest::newRow("empty parts are 0") << QByteArray("eq_hz=\",2\" eq_db=\"x,5\"") << 2u << QVector<double>{0, 2}
                                       << QVector<double>{0, 5};
    // If either list is missing the count is 0 and the lists are emptied, whatever eq_count says.
    QTest::newRow("db missing") << QByteArray("eq_hz=\"1,2,3\" eq_count=\"3\"") << 0u << QVector<double>()
                                << QVector<double>();
    QTest::newRow("both missing") << QByteArray("eq_count=\"4\"") << 0u << QVector<double>() << QVector<double>();
}

void tst_QMediaSettingFile::equaliserReading()
{
    QFETCH(QByteArray, attributes);
    QFETCH(quint32, count);
    QFETCH(QVector<double>, hz);
    QFETCH(QVector<double>, db);
    LayerSettings settings(QBaseMediaSettings::AudioLayer);
    const double old[] = {10, 20, 30, 40};
    // Four earlier bands show that a read replaces them rather than merging.
    settings.audioBackgroundInfo(false)->setEqInfo(4, old, old);
    QMediaSettingFile file;
    file.setUiObject(&settings);
    QVERIFY(readText(file, fileWith("<audioInfo " + attributes + "/>")));
    const QAudioBackgroundInfo& audio = *settings.audioBackgroundInfo(false);
    QCOMPARE(audio.eq_count, count);
    QCOMPARE(QVector<double>(audio.eq_hz.begin(), audio.eq_hz.end()), hz);
    QCOMPARE(QVector<double>(audio.eq_db.begin(), audio.eq_db.end()), db);

    // What was read is written again without reading past its bands.
    QString path = write(settings, false);
    // eq_hz is written only when there are bands to write.
    QCOMPARE(select(path, "count(MediaSettings/audioInfo/@eq_hz)"), count ? QStringLiteral("1") : QStringLiteral("0"));
}

void tst_QMediaSettingFile::lists_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("bands") << QVector<double>{31.25, 62.5, 125} << "31.25,62.5,125";
    // One value needs no separator; six significant digits turn 1234567 into 1.23457e+06.
    QTest::newRow("six digits") << QVector<double>{1234567.0} << "1.23457e+06";
    QTest::newRow("small and negative") << QVector<double>{-0.000012345678, 0} << "-1.23457e-05,0";
    // No values give an empty string, and an empty string parses back to no values.
    QTest::newRow("none") << QVector<double>() << "";
}

void tst_QMediaSettingFile::lists()
{
    QFETCH(QVector<double>, values);
    QFETCH(QString, text);
    // A null pointer is passed for no values, which the empty row expects to give an empty string.
    QCOMPARE(arrayToString(values.isEmpty() ? nullptr : values.constData(), values.size()), text);
    // A count of 0 or below gives an empty string regardless of the pointer.
    QCOMPARE(arrayToString(values.constData(), 0), QString());
    QCOMPARE(arrayToString(values.constData(), -1), QString());
    const std::vector<double> back = stringToArray(text);
    // Only sizes are compared since six digits lose precision: 1234567 comes back as 1234570.
    QCOMPARE(int(back.size()), values.size());
    // An empty part reads as 0, so a lone comma gives two zeros.
    QCOMPARE(stringToArray(QStringLiteral(",2")), (std::vector<double>{0, 2}));
    QCOMPARE(stringToArray(QStringLiteral(",")), (std::vector<double>{0, 0}));
}

void tst_QMediaSettingFile::readingIntoABlock_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<qint32>("angle");
    QTest::addColumn<QByteArray>("text");
    // The block starts with scale_x 120, angle 3 and the text "old".
    const int both = QBaseMediaSettings::ImageLayer | QBaseMediaSettings::TextLayer;
    // Without an image layer the videoInfo element is ignored and the image read from the block
    // has scale 100 and angle 0.
    QTest::newRow("no image layer") << int(QBaseMediaSettings::TextLayer) << QByteArray("<videoInfo scale_x=\"150\"/>")
                                    << 100.0 << 0 << QByteArray("old");
    // VideoInfo and textinfo match no element name, so nothing changes.
    QTest::newRow("tag case counts") << both << QByteArray("<VideoInfo scale_x=\"150\"/><textinfo text=\"new\"/>")
                                     << 120.0 << 3 << QByteArray("old");
    // Each repeated element is applied in turn over the last: scale_x ends at 160 from the third,
    // angle at 8 from the second.
    QTest::newRow("repeated element applied again")
        << both << QByteArray("<videoInfo scale_x=\"150\"/><videoInfo angle=\"8\"/><videoInfo scale_x=\"160\"/>")
        << 160.0 << 8 << QByteArray("old");
    // An empty text attribute keeps the old text.
    QTest::newRow("empty text keeps") << both << QByteArray("<textInfo text=\"\"/>") << 120.0 << 3 << QByteArray("old");
    QTest::newRow("text replaced") << both << QByteArray("<textInfo text=\"n\u00e9w\"/>") << 120.0 << 3
                                   << QByteArray("n\xc3\xa9w");
    // Unknown elements, comments and an effectInfo for an effect the block does not have are
    // skipped without failing the read.
    QTest::newRow("unknown elements") << both << QByteArray("<other/><!-- c --><effectInfo effectName=\"x\"/>") << 120.0
                                      << 3 << QByteArray("old");
}

void tst_QMediaSettingFile::readingIntoABlock()
{
    QFETCH(int, layers);
    QFETCH(QByteArray, elements);
    QFETCH(double, scaleX);
    QFETCH(qint32, angle);
    QFETCH(QByteArray, text);
    LayerSettings settings(layers);
    if (QImageWatermarkInfo* image = settings.imageWatermarkInfo(false)) {
        image->scale_x = 120;
        image->angle = 3;
    }
    // Every row has a text layer, so this record exists.
    settings.textWatermarkInfo(false)->text = "old";
    // Reading a textInfo element clears this flag; the "tag case counts" row's textinfo does not
    // contain "<textInfo", so there it stays true.
    settings.textWatermarkInfo(false)->adoptCombinedScale = true;
    QMediaSettingFile file;
    file.setUiObject(&settings);
    QVERIFY(readText(file, fileWith(elements)));
    QCOMPARE(file.getProgress(), 100);
    QImageWatermarkInfo image;
    // Reads the image record through the block's getter, which also covers the row without an
    // image layer.
    settings.getImageWatermarkInfo(image, false);
    QCOMPARE(image.scale_x, scaleX);
    QCOMPARE(image.angle, angle);
    QCOMPARE(settings.textWatermarkInfo(false)->text, text);
    QCOMPARE(settings.textWatermarkInfo(false)->adoptCombinedScale, !elements.contains("<textInfo"));
    // The block's default records are never touched by a read.
    QCOMPARE(settings.textWatermarkInfo(true)->text, QByteArray());
}

void tst_QMediaSettingFile::withoutSettingsObject()
{
    QMediaSettingFile file;
    QString path = m_dir.filePath("nothing.xml");
    // With no settings object, writing fails before any file is created.
    QVERIFY(!file.writeTo(path));
    QVERIFY(!QFileInfo::exists(path));
    // Reading fails too, both for a well-formed file and for one whose root name is wrong.
    QVERIFY(!readText(file, fileWith("<videoInfo/>")));
    QVERIFY(!readText(file, "<MediaSetting/>"));
}

void tst_QMediaSettingFile::effectElement()
{
    LayerSettings settings(QBaseMediaSettings::ImageLayer);
    QThirdEffectManager* manager = shapeOn(settings);
    QVERIFY(manager);
    const QList<MEDIA::paramControl> controls = controlsOf(manager);
    // The first parameter at its minimum and the second at its maximum, so the two are told apart
    // after reading.
    setParameter(manager, controls.at(0), controls.at(0).minimum.value.d);
    setParameter(manager, controls.at(1), controls.at(1).maximum.value.d);
    QStringList entries;
    // The expected entry text: name, colon and value with six significant digits, entries joined
    // by commas in control order.
    for (const MEDIA::paramControl& c : controls)
        entries << QStringLiteral("%1:%2").arg(QString::fromUtf8(c.name), QString::number(parameter(manager, c), 'g', 6));
    QString path = write(settings, false);
    QCOMPARE(select(path, "MediaSettings/effectInfo/@effectName"), manager->getEffectName());
    QCOMPARE(select(path, "MediaSettings/effectInfo/@type"), QStringLiteral("2"));
    QCOMPARE(select(path, "MediaSettings/effectInfo/@effectValue"), entries.join(','));
    // effectInfo is the second element, after videoInfo.
    QCOMPARE(select(path, "name(MediaSettings/*[2])"), QStringLiteral("effectInfo"));

    const double first = parameter(manager, controls.at(0)), second = parameter(manager, controls.at(1));
    // Swaps both parameters so the read must restore the written values.
    setParameter(manager, controls.at(0), controls.at(0).maximum.value.d);
    setParameter(manager, controls.at(1), controls.at(1).minimum.value.d);
    QMediaSettingFile file;
    file.setUiObject(&settings);
    QVERIFY(file.readFrom(path));
    QCOMPARE(parameter(manager, controls.at(0)), first);
    QCOMPARE(parameter(manager, controls.at(1)), second);

    QDomElement null;
    QDomDocument doc;
    // A null element or a null manager makes saveEffect and readEffect return false.
    QVERIFY(!file.saveEffect(doc, null, manager));
    QDomElement element = doc.createElement("effectInfo");
    QVERIFY(!file.saveEffect(doc, element, nullptr));
    QVERIFY(!file.readEffect(element, nullptr));
    QVERIFY(!file.readEffect(null, manager));
}

void tst_QMediaSettingFile::effectEntries_data()
{
    QTest::addColumn<QString>("effectName"); // "*": the block's own effect
    QTest::addColumn<QString>("entries");    // "0"/"1": the first/second parameter's name
    // Rows give readEffect's result and the two parameters afterwards; the leading "0" and "1" of
    // entries are replaced by the parameter names first.
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    // The parameters start at 1 and 2.
    QTest::newRow("both") << "*" << "0:0.5,1:3" << true << 0.5 << 3.0;
    // An effectName other than the block's effect is refused and leaves both parameters at 1 and
    // 2.
    QTest::newRow("another effect") << "Some Other Shape" << "0:0.5,1:3" << false << 1.0 << 2.0;
    // Without effectName the entries are refused as well.
    QTest::newRow("name missing") << "" << "0:0.5" << false << 1.0 << 2.0;
    // Parts without a colon, empty parts and unknown names are skipped; only the second parameter
    // becomes 4.
    QTest::newRow("parts without colon, unknown names")
        << "*" << ",junk,unknown:9,1:4," << true << 1.0 << 4.0;
    // A value that is no number sets the parameter to 0.
    QTest::newRow("not a number") << "*" << "0:abc" << true << 0.0 << 2.0;
    // "5:6" is not read as 5: the second parameter becomes 0.
    QTest::newRow("value with colons") << "*" << "1:5:6" << true << 1.0 << 0.0;
    // The name in upper case with an x added matches no parameter.
    QTest::newRow("name case counts") << "*" << "0x:7" << true << 1.0 << 2.0;
    // An empty effectValue changes nothing and still succeeds.
    QTest::newRow("no entries") << "*" << "" << true << 1.0 << 2.0;
}

void tst_QMediaSettingFile::effectEntries()
{
    QFETCH(QString, effectName);
    QFETCH(QString, entries);
    QFETCH(bool, result);
    QFETCH(double, first);
    QFETCH(double, second);
    LayerSettings settings(QBaseMediaSettings::ImageLayer);
    QThirdEffectManager* manager = shapeOn(settings);
    QVERIFY(manager);
    const QList<MEDIA::paramControl> controls = controlsOf(manager);
    // Parameters of the engine that take 0 to 5 whatever their range.
    setParameter(manager, controls.at(0), 1);
    setParameter(manager, controls.at(1), 2);
    // The expected values assume 1 and 2 are stored as given.
    if (parameter(manager, controls.at(0)) != 1 || parameter(manager, controls.at(1)) != 2)
        QSKIP("the engine's first shape clamps these values");
    QString text = entries;
    // Only a 0 or 1 at the start of an entry is replaced, so "0:0.5" becomes the first parameter's
    // name followed by ":0.5" while the 0 in 0.5 stays.
    text.replace(QRegularExpression("(^|,)0"), QStringLiteral("\\1%1").arg(QString::fromUtf8(controls.at(0).name)));
    text.replace(QRegularExpression("(^|,)1"), QStringLiteral("\\1%1").arg(QString::fromUtf8(controls.at(1).name)));
    // This row needs the upper-cased name, built directly since the replacements above would not
    // produce it.
    if (entries == "0x:7")
        text = QString::fromUtf8(controls.at(0).name).toUpper() + "x:7";
    QDomDocument doc;
    QDomElement element = doc.createElement("effectInfo");
    // "*" stands for the block's own effect; an empty name leaves the attribute out.
    if (effectName == "*")
        element.setAttribute("effectName", manager->getEffectName());
    else if (!effectName.isEmpty())
        element.setAttribute("effectName", effectName);
    element.setAttribute("effectValue", text);
    QMediaSettingFile file;
    QCOMPARE(file.readEffect(element, manager), result);
    QCOMPARE(parameter(manager, controls.at(0)), first);
    QCOMPARE(parameter(manager, controls.at(1)), second);
}

void tst_QMediaSettingFile::effectConversions()
{
    LayerSettings settings(QBaseMediaSettings::ImageLayer);
    QThirdEffectManager* manager = shapeOn(settings);
    QVERIFY(manager);
    const QList<MEDIA::paramControl> controls = controlsOf(manager);
    // Set to its maximum so the converted value differs from a fresh one.
    setParameter(manager, controls.at(0), controls.at(0).maximum.value.d);
    QBaseMediaInfo value;
    // Each parameter lands in mThirdEffectParams under its name, as type 0 with its double value.
    QMediaSettingFile::converterSettingToMediaInfo(&settings, value, false);
    QCOMPARE(value.mThirdEffectName, manager->getEffectName());
    QCOMPARE(value.mThirdEffectParams.size(), controls.size());
    const QString firstName = QString::fromUtf8(controls.at(0).name);
    QCOMPARE(value.mThirdEffectParams.value(firstName).type, 0);
    QCOMPARE(value.mThirdEffectParams.value(firstName).value.d, controls.at(0).maximum.value.d);

    // Back into the block: a parameter the value lacks is entered as 0 and set so.
    value.mThirdEffectParams.remove(firstName);
    // The second parameter is set to its minimum in the value, so converting back must apply it.
    value.mThirdEffectParams[QString::fromUtf8(controls.at(1).name)] = MEDIA::valueData::fromDouble(controls.at(1).minimum.value.d);
    QMediaSettingFile::converteMediaInfoToSetting(&settings, value, false);
    QVERIFY(value.mThirdEffectParams.contains(firstName));
    QCOMPARE(value.mThirdEffectParams.value(firstName).type, 0);
    QCOMPARE(value.mThirdEffectParams.value(firstName).value.d, 0.0);
    QCOMPARE(parameter(manager, controls.at(1)), controls.at(1).minimum.value.d);
    // 0 is checked only when the parameter's minimum allows it; otherwise the manager may hold a
    // clamped value.
    if (controls.at(0).minimum.value.d <= 0)
        QCOMPARE(parameter(manager, controls.at(0)), 0.0);
}

void tst_QMediaSettingFile::conversions()
{
    const int all = QBaseMediaSettings::ImageLayer | QBaseMediaSettings::AudioLayer | QBaseMediaSettings::TextLayer;
    // Media type 7 must reach the value unchanged.
    LayerSettings settings(all, 7);
    randomize(*settings.imageWatermarkInfo(false), 11);
    randomize(*settings.audioBackgroundInfo(false), 12);
    randomize(*settings.textWatermarkInfo(false), 13);
    randomize(*settings.imageWatermarkInfo(true), 14);
    QBaseMediaInfo value;
    // A null settings object leaves the value without image information.
    QMediaSettingFile::converterSettingToMediaInfo(nullptr, value, true);
    QVERIFY(!value.hasImageWatermarkInfo());
    QMediaSettingFile::converterSettingToMediaInfo(&settings, value, false);
    QCOMPARE(value.mMediaType, 7);
    QImageWatermarkInfo image;
    QVERIFY(value.getImageWatermarkInfo(image, false));
    QCOMPARE(firstDifference(image, *settings.imageWatermarkInfo(false)), QString());
    QVERIFY(value.getImageWatermarkInfo(image, true)); // made from the current record
    QCOMPARE(firstDifference(image, *settings.imageWatermarkInfo(false)), QString());
    // With true the value's default image record comes from the block's default record instead.
    QMediaSettingFile::converterSettingToMediaInfo(&settings, value, true);
    QVERIFY(value.getImageWatermarkInfo(image, true));
    QCOMPARE(firstDifference(image, *settings.imageWatermarkInfo(true)), QString());

    LayerSettings back(QBaseMediaSettings::ImageLayer | QBaseMediaSettings::TextLayer, 1);
    // Only the layers back was made with are filled: both image records and the text record; audio
    // stays absent.
    QMediaSettingFile::converteMediaInfoToSetting(&back, value, true);
    QCOMPARE(back.mediaType(), 1); // the media type is not copied this way
    QCOMPARE(firstDifference(*back.imageWatermarkInfo(false), *settings.imageWatermarkInfo(false)), QString());
    QCOMPARE(firstDifference(*back.imageWatermarkInfo(true), *settings.imageWatermarkInfo(true)), QString());
    QCOMPARE(firstDifference(*back.textWatermarkInfo(false), *settings.textWatermarkInfo(false)), QString());
    QCOMPARE(back.audioBackgroundInfo(false), nullptr);
}

// The exact text of a file, with the attribute order the document library gives under a fixed
// hash seed: the program runs this function again in a child process with that seed.
void tst_QMediaSettingFile::goldenText()
{
    // The child reruns this executable with only goldenText selected and QT_HASH_SEED 0; inside it
    // the variable is set, so the checks below run there instead of here.
    if (qEnvironmentVariable("QT_HASH_SEED") != "0") {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_HASH_SEED", "0");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"goldenText"});
        // -1 waits without a timeout; the child's merged output is shown if it fails.
        QVERIFY(child.waitForFinished(-1));
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
        return;
    }
    LayerSettings settings(QBaseMediaSettings::ImageLayer | QBaseMediaSettings::AudioLayer | QBaseMediaSettings::TextLayer);
    settings.imageWatermarkInfo(false)->scale_x = 150;
    // quint32(-1) - 1 is 4294967294, which differs from the default index 4294967295 and so is
    // written.
    settings.imageWatermarkInfo(false)->image_progr_index = quint32(-1) - 1;
    // key_color -1 differs from the default -16711936.
    settings.imageWatermarkInfo(false)->key_color = -1;
    const double hz[] = {31.25, 62.5, 125}, db[] = {1, 2, 3};
    // eq_count is written here as well, since the default record has no bands.
    settings.audioBackgroundInfo(false)->setEqInfo(3, hz, db);
    // & and < are escaped in the attribute, > is left as it is, and é stays a UTF-8 character.
    settings.textWatermarkInfo(false)->text = "Caf\xc3\xa9 & <co>";
    settings.textWatermarkInfo(false)->xpos = 0.1;
    QMediaSettingFile file;
    file.setUiObject(&settings);
    file.setSDKVersion(3);
    QString path = m_dir.filePath("golden.xml");
    QVERIFY(file.writeTo(path));
    // Only changed fields appear, each element on its own line indented by four spaces, with
    // attributes in the document library's order under hash seed 0.
    const QByteArray golden = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<MediaSettings AppVersion=\"3\">\n"
                              "    <videoInfo scale_x=\"150\" key_color=\"-1\" image_progr_index=\"4294967294\"/>\n"
                              "    <audioInfo eq_db=\"1,2,3\" eq_count=\"3\" eq_hz=\"31.25,62.5,125\"/>\n"
                              "    <textInfo text=\"Café &amp; &lt;co>\" xpos=\"0.10000000000000001\"/>\n"
                              "</MediaSettings>\n";
    const QByteArray text = readBytes(path);
    QVERIFY2(text == golden, text.constData());
}

QTEST_MAIN(tst_QMediaSettingFile)
#include "tst_QMediaSettingFile.moc"
