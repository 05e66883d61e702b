// Value lists: read from a catalogue document, linked by name, written back; codec lists
// from the encoder table.
#include "common/XmlOracle.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/CodecParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/QResolutionsParam.h"
#include "foundation/xml/QXMLElement.h"
#include "media/analysis/QFormatAnalysisManager.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// Fixture catalogue with deliberate edge cases. The video bit rates hold a nameless entry and a
// second "HD", and the first "HD" has an item with no value. Resolution "odd" has a negative width
// and links to "none", which names no bit rate, and the third resolution has no name. The
// sample-rate entry carries a lowData of 9. Frame rates pair a display value with fps and scale.
// "Stereo" links to the audio bit rate "MP3".
const char kLists[] = R"(<root>
    <VideoBitRateList>
        <BitRate name="HD" lowData="1000" highData="8000" midData="4000"><item value="1000"/><item/><item value="8000"/></BitRate>
        <BitRate name="" lowData="1"><item value="5"/></BitRate>
        <BitRate name="HD" lowData="7"/>
    </VideoBitRateList>
    <AudioBitRateList>
        <BitRate name="MP3" lowData="128" highData="320" midData="192"><item value="128"/><item value="320"/></BitRate>
        <BitRate name="MP3_1"/>
    </AudioBitRateList>
    <ResolutionList>
        <Resolution name="720p" width="1280" height="720" bitRate="HD"/>
        <Resolution name="odd" width="-1" height="480" bitRate="none"/>
        <Resolution width="1" height="1"/>
    </ResolutionList>
    <SampleRateList>
        <SampleRate name="Common" lowData="9"><item value="44100"/><item value="48000"/></SampleRate>
    </SampleRateList>
    <FrameRateList>
        <FrameRate name="Film"><item value="23.976" fps="24000" scale="1001"/><item value="25" fps="25" scale="1"/><item value="29.97" fps="30000" scale="1001"/></FrameRate>
    </FrameRateList>
    <ChannelsList>
        <Channels name="Stereo" value="2" bitRate="MP3"/>
        <Channels name="Mono" value="1"/>
    </ChannelsList>
</root>)";

// Takes ownership of the tree that CreateElementByBuffer returns, so each test frees it at scope
// end. Callers check the result for null before using it.
std::unique_ptr<QXMLElement> parse(const QString& text)
{
    return std::unique_ptr<QXMLElement>(QXMLElement::CreateElementByBuffer(text));
}

// Serialises an element into one string so the write-back test can search it for expected
// fragments with contains().
QString exported(QXMLElement* element)
{
    QString text;
    element->ExportXmlBuffer(text);
    return text;
}

} // namespace

// QtTest runs the private slots in declaration order, and each *_data slot feeds rows to the test
// of the same name.
class tst_QMediaFormatList : public QObject
{
    Q_OBJECT

private slots:
    void readsAndLinksEntries();
    void codecListsComeFromTheEncoderTableOnce();
    void writesBackInItsLayout();
    void lookups_data();
    void lookups();
    void uniqueName_data();
    void uniqueName();
    void emptyListsWriteEmptySections();
};

void tst_QMediaFormatList::readsAndLinksEntries()
{
    auto root = parse(QLatin1String(kLists));
    QVERIFY(root);
    QMediaFormatList lists;
    lists.loadDatas(root.get());

    // Entries without a name are skipped; duplicates are kept and the first one wins.
    QCOMPARE(lists.getFormatList(VideoBitRateList)->size(), 2);
    // Both "HD" entries are candidates, but the lookup returns the first one read (lowData 1000,
    // not 7), and that is index 0 of the list.
    QMediaFormatsParam* hd = lists.getFormatParam(QStringLiteral("HD"), VideoBitRateList);
    QCOMPARE(hd, lists.getFormatList(VideoBitRateList)->at(0));
    QCOMPARE(hd->lowData, 1000);
    QCOMPARE(hd->highData, 8000);
    QCOMPARE(hd->midData, 4000);
    // The middle item has no value attribute and is read as 0, so positions stay aligned with the
    // document: 1000, 0, 8000.
    QCOMPARE(hd->values, (QVector<int>{1000, 0, 8000}));

    auto* p720 = static_cast<QResolutionsParam*>(lists.getFormatParam(QStringLiteral("720p"), ResolutionList));
    QCOMPARE(p720->width, 1280);
    // The resolution's bitRate attribute is resolved to the very same object held in the video
    // bit-rate list, compared by pointer.
    QCOMPARE(p720->bitRate, hd);
    auto* odd = static_cast<QResolutionsParam*>(lists.getFormatParam(QStringLiteral("odd"), ResolutionList));
    QCOMPARE(odd->width, -1);
    // "none" matches no bit-rate name, so the link stays null instead of failing the load.
    QVERIFY(!odd->bitRate);
    // Two, not three: the third resolution has no name and is dropped.
    QCOMPARE(lists.getFormatList(ResolutionList)->size(), 2);

    // The fixture gives this entry lowData="9", and the comparison below shows it is not kept.
    QMediaFormatsParam* common = lists.getFormatParam(QStringLiteral("Common"), SampleRateList);
    QCOMPARE(common->values, (QVector<int>{44100, 48000}));
    QCOMPARE(common->lowData, 0); // sample-rate lists carry no quality choices

    auto* film = static_cast<FrameRateParam*>(lists.getFormatParam(QStringLiteral("Film"), FrameRateList));
    QCOMPARE(film->frameRates.size(), 3);
    QCOMPARE(film->frameRates[0].fps, 24000);
    QCOMPARE(film->frameRates[0].scale, 1001);
    // Show text joins each frame rate's value string with " ,": "23.976", "25" and "29.97" become
    // "23.976 ,25 ,29.97".
    QCOMPARE(film->getShowText(), QStringLiteral("23.976 ,25 ,29.97"));

    auto* stereo = static_cast<ChannelsParam*>(lists.getFormatParam(QStringLiteral("Stereo"), ChannelsList));
    QCOMPARE(stereo->channels, 2);
    // A channel's bitRate is looked up in the audio bit-rate list, not the video one.
    QCOMPARE(stereo->bitRate, lists.getFormatParam(QStringLiteral("MP3"), AudioBitRateList));
    QVERIFY(!static_cast<ChannelsParam*>(lists.getFormatParam(QStringLiteral("Mono"), ChannelsList))->bitRate);

    // Loading again replaces the value lists instead of adding to them.
    lists.loadDatas(root.get());
    QCOMPARE(lists.getFormatList(VideoBitRateList)->size(), 2);
    QCOMPARE(lists.getFormatList(ChannelsList)->size(), 2);
}

// The second argument of getEncoderArray selects the table: false for audio, true for video. It
// fills the pointer and returns the row count, which the codec lists must match.
void tst_QMediaFormatList::codecListsComeFromTheEncoderTableOnce()
{
    QFormatAnalysisManager vocabulary;
    const RNEncoder* audio = nullptr;
    const int audioRows = vocabulary.getEncoderArray(&audio, false);
    const RNEncoder* video = nullptr;
    const int videoRows = vocabulary.getEncoderArray(&video, true);

    QMediaFormatList lists;
    auto root = parse(QLatin1String(kLists));
    lists.loadDatas(root.get());
    // Codec lists are filled from the encoder tables, not from the document, which has no codec
    // sections.
    QCOMPARE(lists.getFormatList(AudioCodecList)->size(), audioRows);
    QCOMPARE(lists.getFormatList(VideoCodecList)->size(), videoRows);
    for (int i = 0; i < audioRows; ++i) {
        auto* codec = static_cast<CodecParam*>(lists.getFormatList(AudioCodecList)->at(i));
        // Codec entries keep table order: Name() is the row's key and title its displayName.
        QCOMPARE(codec->Name(), QString::fromUtf8(audio[i].key));
        QCOMPARE(codec->title, QString::fromUtf8(audio[i].displayName));
    }
    // Keys may carry padding, and lookup matches the name exactly: "MP3 " is found, while plain
    // "MP3" finds nothing in the codec list.
    auto* mp3 = static_cast<CodecParam*>(lists.getFormatParam(QStringLiteral("MP3 "), AudioCodecList));
    QVERIFY(mp3);
    QCOMPARE(mp3->title, QStringLiteral("MP3"));
    QVERIFY(!lists.getFormatParam(QStringLiteral("MP3"), AudioCodecList));

    // A codec added later stays: later loads keep the codec lists as they are.
    lists.getFormatList(AudioCodecList)->append(new CodecParam(QStringLiteral("XYZ "), QStringLiteral("New")));
    lists.loadDatas(root.get());
    QCOMPARE(lists.getFormatList(AudioCodecList)->size(), audioRows + 1);
    // clearAllList empties the value lists but leaves the codec lists, including the added "XYZ "
    // entry, at audioRows + 1.
    lists.clearAllList();
    QCOMPARE(lists.getFormatList(AudioCodecList)->size(), audioRows + 1);
    QCOMPARE(lists.getFormatList(ChannelsList)->size(), 0);
}

void tst_QMediaFormatList::writesBackInItsLayout()
{
    auto root = parse(QLatin1String(kLists));
    QMediaFormatList lists;
    lists.loadDatas(root.get());
    std::unique_ptr<QXMLElement> out(QXMLElement::CreateElementByName(QStringLiteral("root")));
    // saveDatas appends the list sections as children of the given element.
    lists.saveDatas(out.get());

    const QString text = exported(out.get());
    // Fragments the output must contain, in the serialiser's spacing (a space before "/>"). The
    // valueless "HD" item comes back as value="0".
    const QStringList golden = {
        R"(<VideoBitRateList>)",
        R"(<BitRate name="HD" lowData="1000" highData="8000" midData="4000">)",
        R"(<item value="0" />)",
        R"(<Resolution name="720p" width="1280" height="720" bitRate="HD" />)",
        // a negative width as its unsigned 32-bit value, and no link written without one
        R"(<Resolution name="odd" width="4294967295" height="480" />)",
        R"(<SampleRate name="Common">)",
        R"(<item value="23.976" fps="24000" scale="1001" />)",
        R"(<item value="25" fps="25" scale="1" />)",
        R"(<item value="29.97" fps="30000" scale="1001" />)",
        R"(<Channels name="Stereo" value="2" bitRate="MP3" />)",
        R"(<Channels name="Mono" value="1" />)",
    };
    for (const QString& line : golden)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n") + text));
    // The three checks pin the section order to the order the lists are loaded in.
    QVERIFY(text.indexOf(QLatin1String("<VideoBitRateList>")) < text.indexOf(QLatin1String("<AudioBitRateList>")));
    QVERIFY(text.indexOf(QLatin1String("<ResolutionList>")) < text.indexOf(QLatin1String("<SampleRateList>")));
    QVERIFY(text.indexOf(QLatin1String("<FrameRateList>")) < text.indexOf(QLatin1String("<ChannelsList>")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lists.xml"));
    // ExportXmlFile reports success as a bool, and xmllint then checks that the written file is
    // well-formed.
    QVERIFY(out->ExportXmlFile(path));
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));

    // Read back, the written lists give the same entries.
    QMediaFormatList again;
    // loadDatas also takes a file path, which it parses itself.
    again.loadDatas(path);
    auto* odd = static_cast<QResolutionsParam*>(again.getFormatParam(QStringLiteral("odd"), ResolutionList));
    // The width written as 4294967295 reads back as -1, so the round trip keeps the signed value.
    QCOMPARE(odd->width, -1);
    auto* film = static_cast<FrameRateParam*>(again.getFormatParam(QStringLiteral("Film"), FrameRateList));
    QCOMPARE(film->getShowText(), QStringLiteral("23.976 ,25 ,29.97"));
    QCOMPARE(again.getFormatParam(QStringLiteral("HD"), VideoBitRateList)->values, (QVector<int>{1000, 0, 8000}));

    // A file that does not parse empties the value lists.
    again.loadDatas(dir.filePath(QStringLiteral("missing.xml")));
    QCOMPARE(again.getFormatList(FrameRateList)->size(), 0);
}

// The list column holds raw selector numbers cast to FormatList. The rows probe the valid range
// edges (0 and 9), a name that is only in another list, an empty name, and letter case.
void tst_QMediaFormatList::lookups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("found");
    QTest::newRow("audio bit rates") << "MP3" << 2 << true;
    QTest::newRow("other list") << "MP3" << 1 << false;
    QTest::newRow("empty name") << "" << 2 << false;
    QTest::newRow("selector 0") << "MP3" << 0 << false;
    QTest::newRow("selector 9") << "MP3" << 9 << false;
    QTest::newRow("case counts") << "mp3" << 2 << false;
}

void tst_QMediaFormatList::lookups()
{
    QFETCH(QString, name);
    QFETCH(int, list);
    QFETCH(bool, found);
    auto root = parse(QLatin1String(kLists));
    QMediaFormatList lists;
    lists.loadDatas(root.get());
    QCOMPARE(lists.getFormatParam(name, FormatList(list)) != nullptr, found);
    // A list exists only for selectors 1 to 8, and getFormatList returns null for any other value.
    QCOMPARE(lists.getFormatList(FormatList(list)) != nullptr, list >= 1 && list <= 8);
}

// The fixture already holds "MP3" and "MP3_1" as audio bit rates, so the next free suffix is _2. A
// free name comes back unchanged, and an empty base gives "Custom Item".
void tst_QMediaFormatList::uniqueName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("unique");
    QTest::newRow("taken twice") << "MP3" << "MP3_2";
    QTest::newRow("free") << "AAC" << "AAC";
    QTest::newRow("empty") << "" << "Custom Item";
}

void tst_QMediaFormatList::uniqueName()
{
    QFETCH(QString, base);
    QFETCH(QString, unique);
    auto root = parse(QLatin1String(kLists));
    QMediaFormatList lists;
    lists.loadDatas(root.get());
    QCOMPARE(lists.getUniqueName(base, AudioBitRateList), unique);
}

// Without any load, saving still writes all six value-list sections in fixed order, each with no
// children. No codec section is among them.
void tst_QMediaFormatList::emptyListsWriteEmptySections()
{
    QMediaFormatList lists;
    std::unique_ptr<QXMLElement> out(QXMLElement::CreateElementByName(QStringLiteral("root")));
    lists.saveDatas(out.get());
    QCOMPARE(out->GetChildCount(), 6);
    const QStringList names = {"VideoBitRateList", "AudioBitRateList", "ResolutionList",
                               "SampleRateList",   "FrameRateList",    "ChannelsList"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(out->GetChildAt(i)->GetName(), names[i]);
        QCOMPARE(out->GetChildAt(i)->GetChildCount(), 0);
    }
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without GUI support. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_QMediaFormatList)
#include "tst_QMediaFormatList.moc"
