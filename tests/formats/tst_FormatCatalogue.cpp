// The catalogue reader and writer: filter flags, consumed elements, codec lists and
// references, and what a written catalogue keeps when it is read back.
#include "common/XmlOracle.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/catalogue/QSaveFormatConfigFile.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/QCategorieChunk.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/records/QResolutionsParam.h"
#include "foundation/xml/QXMLElement.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// Categories and media types with clashing names, presets of every edit model, and
// "Encoders" children that match nothing.
const char kTree[] = R"xml(<anyName>
    <Categories>
        <item name="Audio" srotId="2" platform="All"/>
        <item name="Video" srotId="1"/>
        <item name="Audio" srotId="3"/>
        <item name="Empty" srotId="4"/>
        <item name="Source" srotId="5" platform="Win"/>
    </Categories>
    <MediaTypes>
        <item categorie="Audio" name="MP3" icon="mp3.png" subIcon="mp3_sub.png" srotId="1" format="mp3" suffix="mp3"/>
        <item categorie="Audio" name="MP3" srotId="9"/>
        <item categorie="Audio" name="FLAC" srotId="2" format="flac" suffix="flac"/>
        <item categorie="Video" name="MP4" srotId="1" format="mp4" suffix="mp4"/>
        <item categorie="Source" name="Keep" sourceFile="1" srotId="1"/>
    </MediaTypes>
    <Encoders>
        <Encoder categorie="Audio" mediaType="MP3" name="Same as source" editModel="1" sourceFile="1" srotId="1"/>
        <Encoder categorie="Audio" mediaType="MP3" name="High Quality" editModel="1" srotId="2"/>
        <Encoder categorie="Audio" mediaType="FLAC" name="Lossless" editModel="1" lossless="1"/>
        <Encoder categorie="Video" mediaType="MP4" name="H264" editModel="0"/>
        <Encoder categorie="Source" mediaType="Keep" name="Original" editModel="1" sourceFile="1"/>
        <Encoder categorie="Nowhere" mediaType="MP3" name="Stray"/>
        <Other categorie="Audio" mediaType="MP3" name="Not an encoder"/>
    </Encoders>
</anyName>)xml";

// One preset of each kind with full codec lists, and the value lists they refer to.
const char kCodecs[] = R"xml(<root>
    <Categories><item name="Audio" srotId="1"/></Categories>
    <MediaTypes>
        <item categorie="Audio" name="MP3" srotId="1" format="mp3" suffix="mp3"/>
        <item categorie="Audio" name="MP4" srotId="2" format="mp4" suffix="mp4"/>
    </MediaTypes>
    <Encoders>
        <Encoder isFinish="0" format="mp3 (MPEG)" suffix="mp3" editModel="1" formatAuto="96" srotId="4" name="High Quality" categorie="Audio" mediaType="MP3">
            <Default>
                <ACode name="MP3 " title="MP3"/>
                <SampleRate value="44100"/>
                <ABitRate value="320"/>
                <FrameRate value="29.97" fps="30000" scale="1001"/>
                <Resolution width="-1" height="480"/>
                <UseAutoFlags value="96"/>
            </Default>
            <VCode><item codecName="H264" codecTitle="H264"/></VCode>
            <ACode>
                <item codecName="MP3 " codecTitle="ignored title" srotId="3" useBitDepth="1">
                    <Channels><item value="Stereo"/><item value="Surround"/><item value="Mono"/></Channels>
                    <SampleRate name="Common"/>
                    <BitDepth><item value="16"/><item value="24"/></BitDepth>
                </item>
                <item codecName=" WMA3 " codecTitle="WMA9"><Channels/></item>
                <item codecName="wma3" codecTitle="lower-case"><Channels/></item>
                <item codecName="NEW1" codecTitle="First title" useBitRate="0"><Channels/></item>
                <item codecName="NOCH" codecTitle="No channels"/>
                <item codecName=""><Channels/></item>
            </ACode>
        </Encoder>
        <Encoder format="mp4" suffix="default" editModel="0" formatAuto="0" srotId="1" name="Video" categorie="Audio" mediaType="MP4">
            <Default><SetModel/></Default>
            <VCode>
                <item codecName=" WMV3 " codecTitle="WMV9"/>
                <item codecName="wmv3" codecTitle="lower-case" srotId="2" useQuality="1">
                    <FrameRate name="Film"/>
                    <Resolution><item value="720p"/><item value="unknown"/><item value="1080p"/></Resolution>
                    <ACode><item codecName="NEW1" codecTitle="Second title"><Channels><item value="Stereo"/></Channels></item></ACode>
                </item>
            </VCode>
            <ACode><item codecName="AAC "><Channels/></item></ACode>
        </Encoder>
    </Encoders>
    <AudioBitRateList><BitRate name="MP3"><item value="128"/></BitRate></AudioBitRateList>
    <ResolutionList>
        <Resolution name="720p" width="1280" height="720"/>
        <Resolution name="1080p" width="1920" height="1080"/>
    </ResolutionList>
    <SampleRateList><SampleRate name="Common"><item value="44100"/></SampleRate></SampleRateList>
    <FrameRateList><FrameRate name="Film"><item value="23.976" fps="24000" scale="1001"/></FrameRate></FrameRateList>
    <ChannelsList>
        <Channels name="Stereo" value="2" bitRate="MP3"/>
        <Channels name="Mono" value="1"/>
    </ChannelsList>
</root>)xml";

// Each call yields a fresh tree owned by the caller. Reading takes matched elements out of the
// document, so every test that reads parses its own copy instead of sharing one.
std::unique_ptr<QXMLElement> parse(const char* text)
{
    return std::unique_ptr<QXMLElement>(QXMLElement::CreateElementByBuffer(QString::fromUtf8(text)));
}

// "Category[Type{Preset,...},...] ..." with every level in tree order.
QString describe(const QFEBaseChunk* root)
{
    // Walks three levels below whatever node it is given. Passed a category, it shows types as the
    // outer level and presets as empty braces, e.g. "MP3[Same as source{},High Quality{}] MP3[]".
    QStringList categories;
    for (const QFEBaseChunk* category : root->childNodes()) {
        QStringList types;
        for (const QFEBaseChunk* type : category->childNodes()) {
            QStringList presets;
            for (const QFEBaseChunk* preset : type->childNodes())
                presets.append(preset->Name());
            types.append(QStringLiteral("%1{%2}").arg(type->Name(), presets.join(QLatin1Char(','))));
        }
        categories.append(QStringLiteral("%1[%2]").arg(category->Name(), types.join(QLatin1Char(','))));
    }
    return categories.join(QLatin1Char(' '));
}

// Shows as "Element:name" every child still under "Encoders". This tells which elements the reader
// consumed: a consumed preset no longer appears. The documents it is used on all have an
// "Encoders" element.
QStringList remainingEncoders(const QXMLElement* root)
{
    QStringList names;
    const QXMLElement* encoders = root->GetChild(QStringLiteral("Encoders"));
    for (int i = 0; i < encoders->GetChildCount(); ++i) {
        const QXMLElement* child = encoders->GetChildAt(i);
        names.append(child->GetName() + QLatin1Char(':') + child->GetChildValue(QStringLiteral("name")).toQString());
    }
    return names;
}

// Only the first category is searched, then the type and the preset by name. The result is null
// when a level is absent or the preset node is not a MediaEncoderChunk.
MediaEncoderChunk* encoderAt(QFEBaseChunk* root, const QString& type, const QString& name)
{
    QFEBaseChunk* category = root->GetChildByIndex(0);
    QFEBaseChunk* mediaType = category ? category->getChildByName(type) : nullptr;
    return mediaType ? dynamic_cast<MediaEncoderChunk*>(mediaType->getChildByName(name)) : nullptr;
}

// The attributes of the first start tag that begins with `start`, as written.
QString startTag(const QString& text, const QString& start)
{
    // Cuts from `start` through the next '>', so a self-closing tag keeps its "/>". For example,
    // `<item name="Audio"` yields `<item name="Audio" srotId="1" platform="" />`. The result is
    // empty when `start` does not occur.
    const int from = text.indexOf(start);
    if (from < 0)
        return QString();
    return text.mid(from, text.indexOf(QLatin1Char('>'), from) - from + 1);
}

} // namespace

class tst_FormatCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void filterFlags_data();
    void filterFlags();
    void oneMediaTypeReadOnItsOwn();
    void nodeFieldsAndDefaults();
    void codecListsAndReferences();
    void defaultsKeepWhatIsMissing();
    void nullArgumentsAndMissingFiles();
    void writesInItsLayoutAndReadsBack();
    void unwritableFileIsReported();
};

void tst_FormatCatalogue::filterFlags_data()
{
    // Each row reads kTree with the given flags. It gives the expected tree in describe's form and
    // the "Encoders" children expected to remain in the document.
    QTest::addColumn<unsigned int>("flags");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("left");
    // These two never match a category and media type, or are not "Encoder" elements, so no flag
    // value consumes them.
    const QStringList unmatched = {"Encoder:Stray", "Other:Not an encoder"};
    // Even unfiltered, the tree has one Audio, no Empty and one MP3 type. The second "Audio"
    // category, the childless "Empty" and the second "MP3" type do not appear.
    QTest::newRow("2: nothing filtered")
        << 2u << "Audio[MP3{Same as source,High Quality},FLAC{Lossless}] Video[MP4{H264}] Source[Keep{Original}]"
        << unmatched;
    // 20 is 16 | 4. For this catalogue it gives the same tree as 4 alone. The dropped presets are
    // still consumed: only the two unmatched children remain.
    QTest::newRow("20: audio only, no lossless-only types") << 20u << "Audio[MP3{Same as source,High Quality}]"
                                                            << unmatched;
    QTest::newRow("4: no audio-and-video presets")
        << 4u << "Audio[MP3{Same as source,High Quality}]" << unmatched;
    QTest::newRow("8: no audio-only presets") << 8u << "Video[MP4{H264}]" << unmatched;
    // Bit 32 keeps only the source-file type. Unlike the other rows, it leaves every preset
    // outside that type in the document.
    QTest::newRow("32: source-file types only")
        << 32u << "Source[Keep{Original}]"
        << QStringList{"Encoder:Same as source", "Encoder:High Quality", "Encoder:Lossless", "Encoder:H264",
                       "Encoder:Stray", "Other:Not an encoder"};
    // 34 is 32 | 2. Adding bit 2 changes neither the tree nor what is left in the document.
    QTest::newRow("34: bit 32 with the lossless rule off") << 34u << "Source[Keep{Original}]"
                                                           << QStringList{"Encoder:Same as source",
                                                                          "Encoder:High Quality", "Encoder:Lossless",
                                                                          "Encoder:H264", "Encoder:Stray",
                                                                          "Other:Not an encoder"};
}

void tst_FormatCatalogue::filterFlags()
{
    QFETCH(unsigned int, flags);
    QFETCH(QString, tree);
    QFETCH(QStringList, left);
    // The value lists stay empty because kTree has no codec items. The tree and the consumption
    // checks do not depend on them.
    auto document = parse(kTree);
    QVERIFY(document);
    QMediaFormatList lists;
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, flags));
    QCOMPARE(describe(&root), tree);
    QCOMPARE(remainingEncoders(document.get()), left);
}

// A media type's presets read without the rest of the catalogue: the same presets, consumed
// the same way.
void tst_FormatCatalogue::oneMediaTypeReadOnItsOwn()
{
    auto document = parse(kTree);
    QMediaFormatList lists;
    QReadFormatConfigFile reader(&lists);
    // A category built by hand with two media types of the same name, so that readEncoders runs on
    // nodes that never came from the catalogue's own types.
    QCategorieChunk category;
    category.setName(QStringLiteral("Audio"));
    auto* first = new QMediaTypeChunk;
    first->setName(QStringLiteral("MP3"));
    category.AddChild(first, false);
    auto* second = new QMediaTypeChunk;
    second->setName(QStringLiteral("MP3"));
    category.AddChild(second, false);
    // The first call takes both Audio/MP3 presets out of the document. The second call then finds
    // none, which gives the empty "MP3[]".
    reader.readEncoders(document.get(), first);
    reader.readEncoders(document.get(), second);
    QCOMPARE(describe(&category), QStringLiteral("MP3[Same as source{},High Quality{}] MP3[]"));
    // Only the two MP3 presets are gone. The FLAC, Video and Source presets stay because nothing
    // read their types.
    QCOMPARE(remainingEncoders(document.get()),
             (QStringList{"Encoder:Lossless", "Encoder:H264", "Encoder:Original", "Encoder:Stray",
                          "Other:Not an encoder"}));
}

void tst_FormatCatalogue::nodeFieldsAndDefaults()
{
    auto document = parse(kTree);
    QMediaFormatList lists;
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));

    // Index 0 is the first Categories item, whose srotId is 2, not the lowest sort id. Children
    // keep document order.
    QFEBaseChunk* audio = root.GetChildByIndex(0);
    QCOMPARE(audio->sortId(), 2);
    QCOMPARE(audio->getSupportPlatform(), QStringLiteral("All"));
    QCOMPARE(audio->parentNode(), &root);
    // Video has no platform attribute, so its platform reads as an empty string.
    QCOMPARE(root.GetChildByIndex(1)->getSupportPlatform(), QString());
    // Two Audio types are named MP3. The name lookup finds the one that carries the icons and
    // srotId 1.
    auto* mp3 = dynamic_cast<QMediaTypeChunk*>(audio->getChildByName(QStringLiteral("MP3")));
    QVERIFY(mp3);
    QCOMPARE(mp3->Icon(), QStringLiteral("mp3.png"));
    QCOMPARE(mp3->subIcon, QStringLiteral("mp3_sub.png"));
    QCOMPARE(mp3->format, QStringLiteral("mp3"));
    QCOMPARE(mp3->sortId(), 1);
    QVERIFY(!mp3->sourceFile);

    MediaEncoderChunk* same = encoderAt(&root, QStringLiteral("MP3"), QStringLiteral("Same as source"));
    QVERIFY(same);
    QVERIFY(same->sourceFile);
    QVERIFY(same->isFinish); // missing: the record's default
    // editModel="1" reads as AudioOnlyModel.
    QCOMPARE(same->editModel, AudioOnlyModel);
    // kTree gives no "Default" element, so the default record's SetModel stays CustomModel.
    QCOMPARE(same->Default.SetModel, CustomModel);
    QCOMPARE(same->parentNode(), mp3);
    // A category of another system is read but not found by name.
    QVERIFY(!root.getChildByName(QStringLiteral("Source")));
}

void tst_FormatCatalogue::codecListsAndReferences()
{
    auto document = parse(kCodecs);
    QMediaFormatList lists;
    // The value lists must be loaded before reading. Codec, channel, rate and resolution
    // references are looked up in them. The sizes are taken now so the codecs the reader adds can
    // be counted later.
    lists.loadDatas(document.get());
    const int audioCodecs = lists.getFormatList(AudioCodecList)->size();
    const int videoCodecs = lists.getFormatList(VideoCodecList)->size();
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));

    MediaEncoderChunk* mp3 = encoderAt(&root, QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QVERIFY(mp3);
    QVERIFY(!mp3->isFinish);
    QCOMPARE(mp3->format, QStringLiteral("mp3 (MPEG)"));
    QCOMPARE(mp3->sortId(), 4);
    // The attribute value 96 is compared as the two flags together.
    QCOMPARE(mp3->formatAuto, AutoChannels | AutoSampleRate);
    // " WMA3 " is skipped, "wma3" read; no "Channels" or no name leaves the item out.
    QCOMPARE(int(mp3->ACode.size()), 3);
    const AudioCodecInfo& first = mp3->ACode[0];
    // The pointers are compared, so the item refers to the list's own entry.
    QCOMPARE(first.codec, lists.getFormatParam(QStringLiteral("MP3 "), AudioCodecList));
    QCOMPARE(first.codec->title, QStringLiteral("MP3")); // a known codec keeps the list's title
    QCOMPARE(first.sortId(), 3);
    // "Surround" is not in ChannelsList, so two of the three listed layouts remain, in document
    // order.
    QCOMPARE(first.channels.size(), 2); // the unknown layout is skipped
    QCOMPARE(first.channels[0]->Name(), QStringLiteral("Stereo"));
    QCOMPARE(first.channels[1]->Name(), QStringLiteral("Mono"));
    QCOMPARE(first.bitDepths, (QVector<int>{16, 24}));
    // A named SampleRate element resolves to the "Common" entry of the sample-rate list.
    QCOMPARE(first.sampleRates, lists.getFormatParam(QStringLiteral("Common"), SampleRateList));
    QVERIFY(first.useBitDepth);
    // useBitRate is absent on this item and reads as true. NEW1's useBitRate="0" reads as false.
    QVERIFY(first.useBitRate);
    // Codecs read at encoder level have no video codec. Those nested under a video codec point to
    // it.
    QVERIFY(!first.videoCodec);
    QCOMPARE(mp3->ACode[1].codec->Name(), QStringLiteral("wma3"));
    QVERIFY(mp3->ACode[1].channels.isEmpty());
    QCOMPARE(mp3->ACode[2].codec->Name(), QStringLiteral("NEW1"));
    QVERIFY(!mp3->ACode[2].useBitRate);
    // NEW1 names no SampleRate, so its pointer stays null.
    QVERIFY(!mp3->ACode[2].sampleRates);
    // The encoder-level "VCode" is read whatever the edit model.
    QCOMPARE(int(mp3->VCode.size()), 1);

    MediaEncoderChunk* video = encoderAt(&root, QStringLiteral("MP4"), QStringLiteral("Video"));
    QVERIFY(video);
    // As with the audio items, " WMV3 " with blanks is skipped and only "wmv3" becomes a codec.
    QCOMPARE(int(video->VCode.size()), 1);
    const VideoCodecInfo& wmv = video->VCode[0];
    QCOMPARE(wmv.codec->Name(), QStringLiteral("wmv3"));
    // wmv3 was not in the list before reading. It is added with its item's title, unlike the known
    // "MP3 ", which keeps the list's title.
    QCOMPARE(wmv.codec->title, QStringLiteral("lower-case"));
    QCOMPARE(wmv.sortId(), 2);
    QVERIFY(wmv.useQuality);
    QVERIFY(wmv.useBitRate);
    QCOMPARE(wmv.frameRates, lists.getFormatParam(QStringLiteral("Film"), FrameRateList));
    // "unknown" has no ResolutionList entry, so 720p and 1080p remain in order.
    QCOMPARE(wmv.resolutions.size(), 2);
    QCOMPARE(wmv.resolutions[0]->Name(), QStringLiteral("720p"));
    QCOMPARE(wmv.resolutions[1]->Name(), QStringLiteral("1080p"));
    QCOMPARE(int(wmv.ACode.size()), 1);
    // An audio item nested inside a video codec item records that video codec.
    QCOMPARE(wmv.ACode[0].videoCodec, wmv.codec);
    // An unknown codec is added once, with the first title; later items share it.
    QCOMPARE(wmv.ACode[0].codec, mp3->ACode[2].codec);
    QCOMPARE(wmv.ACode[0].codec->title, QStringLiteral("First title"));
    QCOMPARE(int(video->ACode.size()), 1);

    auto added = [&](FormatList list, const char* name) { return lists.getFormatParam(QLatin1String(name), list); };
    QVERIFY(added(AudioCodecList, "wma3"));
    QVERIFY(added(AudioCodecList, "NEW1"));
    QVERIFY(added(AudioCodecList, "NOCH")); // its item is left out, its codec was listed first
    QVERIFY(!added(AudioCodecList, " WMA3 "));
    QVERIFY(added(VideoCodecList, "wmv3"));
    QVERIFY(!added(VideoCodecList, " WMV3 "));
    // The three added audio codecs are wma3, NEW1 and NOCH, and the one video codec is wmv3. "AAC
    // " adds nothing, so it was already listed after loadDatas.
    QCOMPARE(lists.getFormatList(AudioCodecList)->size(), audioCodecs + 3);
    QCOMPARE(lists.getFormatList(VideoCodecList)->size(), videoCodecs + 1);

    // Without value lists no codec is read at all.
    auto again = parse(kCodecs);
    QFEBaseChunk bare;
    // A reader without value lists still builds the category, type and preset tree. Only codec
    // items need the lists.
    QReadFormatConfigFile listless(nullptr);
    QVERIFY(listless.readConfigFile(again.get(), &bare, 2));
    QVERIFY(encoderAt(&bare, QStringLiteral("MP3"), QStringLiteral("High Quality"))->ACode.empty());
}

void tst_FormatCatalogue::defaultsKeepWhatIsMissing()
{
    auto document = parse(kCodecs);
    QMediaFormatList lists;
    lists.loadDatas(document.get());
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));

    const MediaDefInfo& mp3 = encoderAt(&root, QStringLiteral("MP3"), QStringLiteral("High Quality"))->Default;
    // The comparison includes the trailing blank of "MP3 ".
    QCOMPARE(mp3.ACode.Name(), QStringLiteral("MP3 ")); // the blank survives the XML model
    QCOMPARE(mp3.ACode.title, QStringLiteral("MP3"));
    QCOMPARE(mp3.SampleRate, 44100);
    QCOMPARE(mp3.ABitRate, 320);
    // Both the float value and the integer fps are taken from the same FrameRate element.
    QCOMPARE(mp3.frameRate.value, 29.97f);
    QCOMPARE(mp3.frameRate.fps, 30000);
    // A width of -1 is kept as read, not clamped.
    QCOMPARE(mp3.width, -1);
    QCOMPARE(mp3.height, 480);
    // The Default element gives no Channels, so the count keeps its initial 0.
    QCOMPARE(mp3.Channels, 0);
    QCOMPARE(mp3.SetModel, CustomModel); // no "SetModel": the default stays
    QCOMPARE(mp3.UseAutoFlags, AutoChannels | AutoSampleRate);

    const MediaDefInfo& video = encoderAt(&root, QStringLiteral("MP4"), QStringLiteral("Video"))->Default;
    QCOMPARE(video.SetModel, HighQualityModel); // "SetModel" without "value" reads 0
}

void tst_FormatCatalogue::nullArgumentsAndMissingFiles()
{
    QMediaFormatList lists;
    QReadFormatConfigFile reader(&lists);
    QFEBaseChunk root;
    // The null-element overload reports failure.
    QVERIFY(!reader.readConfigFile(static_cast<QXMLElement*>(nullptr), &root, 2));
    auto document = parse(kTree);
    // A null root still reports success. The document is left whole: all seven "Encoders" children
    // remain.
    QVERIFY(reader.readConfigFile(document.get(), nullptr, 2));
    QCOMPARE(remainingEncoders(document.get()).size(), 7); // nothing read, nothing consumed

    auto noCategories = parse("<root><MediaTypes/></root>");
    // A document without Categories is read successfully and adds nothing to the root.
    QVERIFY(reader.readConfigFile(noCategories.get(), &root, 2));
    QCOMPARE(root.GetChildCount(), 0);

    QTemporaryDir dir;
    QVERIFY(!reader.readConfigFile(dir.filePath(QStringLiteral("missing.xml")), &root, 2));
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    // A truncated document fails to load, and the failed read leaves the root empty.
    writeFile(broken, "<root><Categories>");
    QVERIFY(!reader.readConfigFile(broken, &root, 2));
    QCOMPARE(root.GetChildCount(), 0);
    const QString good = dir.filePath(QStringLiteral("good.xml"));
    writeFile(good, kTree);
    // The same root is reused. The earlier calls left it empty, so the tree shows only this read:
    // row 20's result, read from a file.
    QVERIFY(reader.readConfigFile(good, &root, 20));
    QCOMPARE(describe(&root), QStringLiteral("Audio[MP3{Same as source,High Quality}]"));
}

void tst_FormatCatalogue::writesInItsLayoutAndReadsBack()
{
    auto document = parse(kCodecs);
    QMediaFormatList lists;
    lists.loadDatas(document.get());
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.xml"));
    {
        // The inner scope frees the written element tree right after export. The read-back then
        // works only from the file.
        std::unique_ptr<QXMLElement> out(QXMLElement::CreateElementByName(QStringLiteral("root")));
        QSaveFormatConfigFile writer;
        writer.saveConfigFile(out.get(), &root);
        // The value lists are written next to the tree so the read-back can resolve codec and
        // value references.
        lists.saveDatas(out.get());
        QVERIFY(out->ExportXmlFile(path));
    }
    QString message;
    // The written file must pass xmllintAccepts. Its message is shown when it does not.
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
    const QString text = QString::fromUtf8(readBytes(path));

    QCOMPARE(startTag(text, QStringLiteral("<item name=\"Audio\"")),
             QStringLiteral(R"(<item name="Audio" srotId="1" platform="" />)"));
    QCOMPARE(startTag(text, QStringLiteral("<item name=\"MP3\"")),
             QStringLiteral(R"(<item name="MP3" icon="" subIcon="" platform="" categorie="Audio" srotId="1" )"
                            R"(sourceFile="0" format="mp3" suffix="mp3" />)"));
    QCOMPARE(startTag(text, QStringLiteral("<Encoder isFinish=\"0\"")),
             QStringLiteral(R"x(<Encoder isFinish="0" format="mp3 (MPEG)" suffix="mp3" editModel="1" formatAuto="96" )x"
                            R"(lossless="0" sourceFile="0" srotId="4" name="High Quality" categorie="Audio" )"
                            R"(mediaType="MP3" platform="">)"));
    const QStringList golden = {
        R"(<VCode title="" name="" />)",
        R"(<Resolution width="4294967295" height="480" />)",
        R"(<FrameRate value="29.97" fps="30000" scale="1001" />)",
        R"(<ACode name="MP3 " title="MP3" />)",
        R"(<UseAutoFlags value="96" />)",
        R"(<item codecName="MP3 " codecTitle="MP3" srotId="3" useBitDepth="1" useBitRate="1">)",
        R"(<item codecName="wmv3" codecTitle="lower-case" srotId="2" useQuality="1" useBitRate="1">)",
        R"(<item codecName="NEW1" codecTitle="First title" srotId="0" useBitDepth="0" useBitRate="1">)",
        R"(<Resolution>)",
        R"(<FrameRate name="Film" />)",
        R"(<item value="23.976" fps="24000" scale="1001" />)",
    };
    for (const QString& line : golden)
        QVERIFY2(text.contains(line), qPrintable(line));
    // "Default" children in the writer's order.
    const QStringList order = {"<VCode title", "<Resolution width", "<FrameRate value", "<VBitRate", "<ACode name",
                               "<Channels value", "<SampleRate value", "<ABitRate", "<BitDepth value", "<Quality",
                               "<Compression", "<SetModel", "<UseAutoFlags"};
    // Starts at the first "<Default>", the MP3 preset's, and requires each child to follow the
    // previous one. Children the source never gave, such as VBitRate, must still be written. A
    // child that is absent makes indexOf return -1, which fails the check.
    int at = text.indexOf(QLatin1String("<Default>"));
    for (const QString& child : order) {
        const int next = text.indexOf(child, at);
        QVERIFY2(next > at, qPrintable(child));
        at = next;
    }

    // Read back: the same tree; the audio-only preset keeps its audio codecs and loses
    // its video codecs, the audio-and-video preset the reverse.
    auto written = std::unique_ptr<QXMLElement>(QXMLElement::CreateElementByFile(path));
    QVERIFY(written);
    QMediaFormatList again;
    // The lists written into the same file are loaded first, as the reader needs them to resolve
    // references.
    again.loadDatas(written.get());
    QFEBaseChunk reread;
    QReadFormatConfigFile rereader(&again);
    QVERIFY(rereader.readConfigFile(written.get(), &reread, 2));
    QCOMPARE(describe(&reread), describe(&root));
    MediaEncoderChunk* mp3 = encoderAt(&reread, QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QCOMPARE(int(mp3->ACode.size()), 3);
    QVERIFY(mp3->VCode.empty());
    QCOMPARE(mp3->ACode[0].channels.size(), 2);
    QCOMPARE(mp3->ACode[0].bitDepths, (QVector<int>{16, 24}));
    // 4294967295 reads back as -1.
    QCOMPARE(mp3->Default.width, -1);
    QCOMPARE(mp3->Default.frameRate.value, 29.97f);
    QCOMPARE(mp3->Default.ACode.Name(), QStringLiteral("MP3 "));
    // The empty platform attribute written earlier reads back as an empty string.
    QCOMPARE(mp3->getSupportPlatform(), QString());
    QVERIFY(!mp3->isFinish);
    MediaEncoderChunk* video = encoderAt(&reread, QStringLiteral("MP4"), QStringLiteral("Video"));
    QCOMPARE(int(video->VCode.size()), 1);
    QVERIFY(video->ACode.empty());
    QCOMPARE(video->VCode[0].resolutions.size(), 2);
    QCOMPARE(int(video->VCode[0].ACode.size()), 1);
    // The link from the nested audio codec to its video codec is rebuilt on reading.
    QCOMPARE(video->VCode[0].ACode[0].videoCodec, video->VCode[0].codec);
}

void tst_FormatCatalogue::unwritableFileIsReported()
{
    auto document = parse(kTree);
    QMediaFormatList lists;
    QFEBaseChunk root;
    QReadFormatConfigFile reader(&lists);
    QVERIFY(reader.readConfigFile(document.get(), &root, 2));
    QTemporaryDir dir;
    QSaveFormatConfigFile writer;
    // Saving into folders that do not exist is reported as failure; the writer is expected not to
    // create them.
    QVERIFY(!writer.saveConfigFile(dir.filePath(QStringLiteral("no/such/folder/FormatConfig.xml")), &root));
    const QString path = dir.filePath(QStringLiteral("FormatConfig.xml"));
    QVERIFY(writer.saveConfigFile(path, &root));
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
    // The written root element is named "root", though kTree's root is named anyName.
    QVERIFY(readBytes(path).contains("<root>"));
}

// The tests run without a GUI application object, and the slots run in the order they are
// declared.
QTEST_GUILESS_MAIN(tst_FormatCatalogue)
#include "tst_FormatCatalogue.moc"
