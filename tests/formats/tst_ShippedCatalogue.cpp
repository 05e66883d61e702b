// The catalogue the program ships: its layout, its references, and a real conversion
// through every preset it holds.
#include "codec/MediaFixture.h"
#include "common/XmlOracle.h"
#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFEFormatChunk.h"
#include "foundation/xml/QXMLElement.h"
#include "media/analysis/QFormatAnalysisManager.h"
#include "RecorderOutput.h"

#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// The path is built from a source-tree root held in an environment variable. initTestCase checks
// that the file exists, so a wrong root stops the run there.
QString shippedCatalogue()
{
    return qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/resources/files/config/FormatConfig.xml");
}

// This is the RELAX NG grammar that passesItsSchema hands to xmllint.
QString schema()
{
    return qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/tests/formats/FormatConfig.rng");
}

// The catalogue read as the format manager reads it: value lists first, then the tree.
struct Catalogue
{
    // The tests pass 20 for the recorder's view of the tree and 2 for the whole tree.
    explicit Catalogue(unsigned int flags)
    {
        std::unique_ptr<QXMLElement> document(QXMLElement::CreateElementByFile(shippedCatalogue()));
        // A file that cannot be read leaves loaded false, and the tests check that flag before
        // using root.
        if (!document)
            return;
        lists.loadDatas(document.get());
        QReadFormatConfigFile reader(&lists);
        loaded = reader.readConfigFile(document.get(), &root, flags);
    }

    QMediaFormatList lists;
    QFEBaseChunk root;
    bool loaded = false;
};

// What ffprobe calls the codec each encoder key makes.
const QHash<QString, QString>& probedCodecs()
{
    // Keys are the catalogue's four-character encoder keys, some padded with a space.
    // everyPresetConverts also requires each preset's encoder key to appear here.
    static const QHash<QString, QString> codecs = {
        {"MP3 ", "mp3"},       {"AAC ", "aac"},       {"ALAC", "alac"},      {"FLAC", "flac"},
        {"PL16", "pcm_s16le"}, {"PL24", "pcm_s24le"}, {"PCMF", "pcm_f32le"}, {"PB16", "pcm_s16be"},
        {"PB24", "pcm_s24be"}, {"VBIS", "vorbis"},    {"WMA2", "wmav2"},     {"AC-3", "ac3"},
        {"MP2A", "mp2"},
    };
    return codecs;
}

// What ffprobe calls the container each muxer writes (MPEG audio of any layer reads as "mp3").
const QHash<QString, QString>& probedContainers()
{
    // Keys are the muxer names returned by getFileFormatForName, and values are ffprobe's
    // format_name for the written file.
    static const QHash<QString, QString> containers = {
        {"mp3", "mp3"}, {"ipod", "mov,mp4,m4a,3gp,3g2,mj2"}, {"adts", "aac"}, {"flac", "flac"},
        {"wav", "wav"}, {"aiff", "aiff"},  {"au", "au"}, {"ogg", "ogg"}, {"asf", "asf"},
        {"ac3", "ac3"}, {"mp2", "mp3"},
    };
    return containers;
}

// FFmpeg's own AAC encoder aims at an average and stays below it on simple sound.
const QSet<QString>& constantRateCodecs()
{
    // Only output from these codecs has its bit rate checked against the preset, within ten
    // percent.
    static const QSet<QString> codecs = {"mp3", "wmav2", "ac3", "mp2"};
    return codecs;
}

// Collects the given attribute of each child with that tag, in document order.
QStringList valuesOf(const QXMLElement* element, const QString& child, const QString& attribute)
{
    QStringList found;
    for (const QXMLElement* e : element->GetChildren(child))
        found.append(e->GetChildValue(attribute).toQString());
    return found;
}

} // namespace

class tst_ShippedCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passesItsSchema();
    void holdsTheRecordersDefault();
    void codecKeysAndReferencesResolve();
    void everyPresetConverts_data();
    void everyPresetConverts();

private:
    MediaFixture m_files;
    QString m_source;
};

// A 5 second, 44.1 kHz stereo tone is the source for every conversion. The fallbacks of 44100 and
// 2 channels in everyPresetConverts match it.
void tst_ShippedCatalogue::initTestCase()
{
    QVERIFY(QFile::exists(shippedCatalogue()));
    QVERIFY(m_files.isValid());
    m_source = m_files.tone(QStringLiteral("source.wav"), 5.0, 44100, 2);
    QVERIFY(!m_source.isEmpty());
}

// First checks that the file is well-formed, then validates it against the schema with xmllint,
// allowing up to 30 seconds and reporting xmllint's error output on failure.
void tst_ShippedCatalogue::passesItsSchema()
{
    QString message;
    QVERIFY2(xmllintAccepts(shippedCatalogue(), &message), qPrintable(message));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {"--noout", "--relaxng", schema(), shippedCatalogue()});
    QVERIFY(lint.waitForFinished(30000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
}

// In the recorder's view, Audio/MP3/Same as source must be an audio-only preset whose default
// codec key is "MP3 ".
void tst_ShippedCatalogue::holdsTheRecordersDefault()
{
    Catalogue recorder(20);
    QVERIFY(recorder.loaded);
    QFEBaseChunk* audio = recorder.root.getChildByName(QStringLiteral("Audio"));
    QVERIFY(audio);
    QFEBaseChunk* mp3 = audio->getChildByName(QStringLiteral("MP3"));
    QVERIFY(mp3);
    auto* same = dynamic_cast<MediaEncoderChunk*>(mp3->getChildByName(QStringLiteral("Same as source")));
    QVERIFY(same);
    QCOMPARE(same->editModel, AudioOnlyModel);
    QCOMPARE(same->Default.ACode.Name(), QStringLiteral("MP3 "));

    // The recorder's filter leaves only audio presets, and every media type it keeps
    // offers a preset that is neither lossless nor keeps the source.
    Catalogue everything(2);
    QVERIFY(everything.loaded);
    for (const QFEBaseChunk* category : recorder.root.childNodes()) {
        for (const QFEBaseChunk* type : category->childNodes()) {
            bool plain = false;
            for (const QFEBaseChunk* node : type->childNodes()) {
                auto* encoder = dynamic_cast<const MediaEncoderChunk*>(node);
                // Every leaf of the recorder's tree must be an encoder preset.
                QVERIFY(encoder);
                QCOMPARE(encoder->editModel, AudioOnlyModel);
                plain = plain || (!encoder->lossless && !encoder->sourceFile);
            }
            QVERIFY2(plain, qPrintable(type->Name()));
        }
    }
}

// Checks the raw XML against the value lists and the codec vocabulary before any tree is read.
// Every preset's media type must be listed, and its default codec key must have a codec ID. Each
// codec item must be known to both the vocabulary and the codec list, and its channel layouts and
// sample-rate list must resolve.
void tst_ShippedCatalogue::codecKeysAndReferencesResolve()
{
    std::unique_ptr<QXMLElement> document(QXMLElement::CreateElementByFile(shippedCatalogue()));
    QVERIFY(document);
    QMediaFormatList lists;
    lists.loadDatas(document.get());
    QFormatAnalysisManager vocabulary;
    // The codec count is taken before the tree is read, so that the final check can show reading
    // added no codec.
    const int knownAudioCodecs = lists.getFormatList(AudioCodecList)->size();

    const QXMLElement* encoders = document->GetChild(QStringLiteral("Encoders"));
    const QStringList mediaTypes =
        valuesOf(document->GetChild(QStringLiteral("MediaTypes")), QStringLiteral("item"), QStringLiteral("name"));
    int presets = 0;
    for (const QXMLElement* encoder : encoders->GetChildren(QStringLiteral("Encoder"))) {
        const QString where = encoder->GetChildValue(QStringLiteral("mediaType")).toQString() + QLatin1Char('/')
                              + encoder->GetChildValue(QStringLiteral("name")).toQString();
        ++presets;
        QVERIFY2(mediaTypes.contains(encoder->GetChildValue(QStringLiteral("mediaType")).toQString()),
                 qPrintable(where));
        const QString defaultCodec =
            encoder->GetChild(QStringLiteral("Default"))->GetChild(QStringLiteral("ACode"))->GetChildValue(
                QStringLiteral("name")).toQString();
        QVERIFY2(vocabulary.getCodecIDForEncodeKey(defaultCodec) != 0, qPrintable(where + " " + defaultCodec));
        for (const QXMLElement* item : encoder->GetChild(QStringLiteral("ACode"))->GetChildren(QStringLiteral("item"))) {
            const QString key = item->GetChildValue(QStringLiteral("codecName")).toQString();
            QVERIFY2(vocabulary.getCodecIDForEncodeKey(key) != 0, qPrintable(where + " " + key));
            QVERIFY2(lists.getFormatParam(key, AudioCodecList), qPrintable(where + " " + key));
            for (const QString& layout :
                 valuesOf(item->GetChild(QStringLiteral("Channels")), QStringLiteral("item"), QStringLiteral("value")))
                QVERIFY2(lists.getFormatParam(layout, ChannelsList), qPrintable(where + " " + layout));
            const QString rates = item->GetChild(QStringLiteral("SampleRate"))->GetChildValue(QStringLiteral("name")).toQString();
            QVERIFY2(lists.getFormatParam(rates, SampleRateList), qPrintable(where + " " + rates));
        }
    }
    QVERIFY(presets > 0);
    // Every channel layout entry must carry at least one channel.
    for (QMediaFormatsParam* entry : *lists.getFormatList(ChannelsList)) {
        const QString name = entry->Name();
        auto* layout = static_cast<ChannelsParam*>(entry);
        QVERIFY2(layout->channels > 0, qPrintable(name));
    }
    for (const QXMLElement* layout :
         document->GetChild(QStringLiteral("ChannelsList"))->GetChildren(QStringLiteral("Channels"))) {
        const QString rates = layout->GetChildValue(QStringLiteral("bitRate")).toQString();
        // A layout's bitRate reference is optional, but when present it must name a bit-rate list.
        if (!rates.isEmpty())
            QVERIFY2(lists.getFormatParam(rates, AudioBitRateList), qPrintable(rates));
    }

    // Reading the tree adds no codec: every key is the table's own.
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));
    QCOMPARE(lists.getFormatList(AudioCodecList)->size(), knownAudioCodecs);
}

// Produces one row per preset in the full tree, named category/type/preset and carrying the media
// type and preset names.
void tst_ShippedCatalogue::everyPresetConverts_data()
{
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("preset");
    Catalogue catalogue(2);
    QVERIFY(catalogue.loaded);
    for (const QFEBaseChunk* category : catalogue.root.childNodes())
        for (const QFEBaseChunk* type : category->childNodes())
            for (const QFEBaseChunk* preset : type->childNodes())
                QTest::newRow(qPrintable(category->Name() + '/' + type->Name() + '/' + preset->Name()))
                    << type->Name() << preset->Name();
}

void tst_ShippedCatalogue::everyPresetConverts()
{
    QFETCH(QString, mediaType);
    QFETCH(QString, preset);
    Catalogue catalogue(2);
    QFEBaseChunk* type = catalogue.root.getChildByName(QStringLiteral("Audio"))->getChildByName(mediaType);
    // Builds by hand an already-bound recent entry pointing at the catalogue preset, which is what
    // FormatChunkToFormatInfo turns into conversion settings.
    QFEFormatChunk selected;
    selected.categorie = QStringLiteral("Audio");
    selected.mediaType = mediaType;
    selected.encoder = preset;
    selected.sourceChunk = type->getChildByName(preset);
    const QXBFormatInfo format = FormatChunkToFormatInfo(&selected);
    QVERIFY(!format.m_formatName.isEmpty());
    QVERIFY(!format.m_suffix.isEmpty());
    QVERIFY(probedCodecs().contains(format.m_audioEncoder));

    QFormatAnalysisManager vocabulary;
    const QString muxer = vocabulary.getFileFormatForName(format.m_formatName);
    const QString output = m_files.path(QStringLiteral("%1 %2.%3").arg(mediaType, preset, format.m_suffix));
    convertWithFormat(m_source, output, format);
    // convertWithFormat reports through QTest checks, and nothing should be probed once it has
    // failed.
    if (QTest::currentTestFailed())
        return;

    const QJsonObject probe = MediaFixture::probe(output);
    const QJsonObject audio = MediaFixture::firstStream(probe, QStringLiteral("audio"));
    QCOMPARE(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString(),
             probedContainers().value(muxer));
    const QString codec = audio.value(QStringLiteral("codec_name")).toString();
    QCOMPARE(codec, probedCodecs().value(format.m_audioEncoder));
    // A preset sample rate of 0 keeps the source's 44100, and a channel count of 0 keeps its 2
    // channels.
    const int rate = format.m_sampleRate ? int(format.m_sampleRate) : 44100;
    QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(), rate);
    const int channels = format.m_channels ? int(format.m_channels) : 2;
    QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), channels);
    if (constantRateCodecs().contains(codec)) {
        // The stream's bit_rate is preferred, and the container's is used when the stream gives
        // none.
        QString text = audio.value(QStringLiteral("bit_rate")).toString();
        if (text.isEmpty())
            text = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("bit_rate")).toString();
        const double bitRate = text.toDouble();
        // The accepted band is ten percent either side, so a preset value of 128000 accepts 115200
        // to 140800.
        QVERIFY2(qAbs(bitRate - format.m_audioBitrate) <= format.m_audioBitrate * 0.1,
                 qPrintable(QStringLiteral("bit rate %1, preset %2").arg(bitRate).arg(format.m_audioBitrate)));
    }
    if (codec.startsWith(QLatin1String("pcm_")) || codec == QLatin1String("flac") || codec == QLatin1String("alac")) {
        // For PCM, FLAC and ALAC, bits_per_raw_sample is read first, then bits_per_sample when
        // that is 0. A preset depth of 0 is expected to come out as 16.
        int depth = audio.value(QStringLiteral("bits_per_raw_sample")).toString().toInt();
        if (depth == 0)
            depth = audio.value(QStringLiteral("bits_per_sample")).toInt();
        QCOMPARE(depth, format.m_bitDepth ? int(format.m_bitDepth) : 16);
    }
    const double duration =
        probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // The output must last within 0.2 seconds of the 5 second source.
    QVERIFY2(qAbs(duration - 5.0) < 0.2, qPrintable(QString::number(duration)));
}

QTEST_GUILESS_MAIN(tst_ShippedCatalogue)
#include "tst_ShippedCatalogue.moc"
