// The user's custom presets and edited encoder defaults, and FormatCostom.xml.
#include "PresetFixture.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "foundation/xml/QXMLElement.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// "Mine" matches a catalogue preset, "Gone" names a category the catalogue lacks, "Elsewhere"
// names an encoder the catalogue lacks, and "other" is not an item at all. Two default entries
// name the same Audio/MP3/High Quality, and a third names an encoder that does not exist.
const char kPresetFile[] = R"xml(<root>
    <Custom>
        <item name="Mine" categorie="Audio" mediaType="MP3" encoder="High Quality">
            <Default><ACode name="MP3 " title="MP3"/><ABitRate value="192"/></Default>
        </item>
        <other name="ignored" categorie="Audio" mediaType="MP3" encoder="High Quality"/>
        <item name="Gone" categorie="Podcasts" mediaType="MP3" encoder="High Quality">
            <Default><ABitRate value="64"/></Default>
        </item>
        <item name="Elsewhere" categorie="Audio" mediaType="MP3" encoder="No Such Preset"/>
        <CustomDefInfos>
            <item categorie="Audio" mediaType="MP3" encoder="High Quality"><Default><ABitRate value="256"/></Default></item>
            <item categorie="Audio" mediaType="MP3" encoder="High Quality"><Default><ABitRate value="128"/></Default></item>
            <item categorie="Audio" mediaType="FLAC" encoder="Vanished"><Default/></item>
        </CustomDefInfos>
    </Custom>
</root>
)xml";

// Builds the shipped fixture catalogue. The format lists are filled first, and the reader is
// handed them before it builds the preset tree under root. The parsed document is freed when the
// constructor returns.
struct Catalogue
{
    Catalogue()
    {
        std::unique_ptr<QXMLElement> document(QXMLElement::CreateElementByBuffer(QLatin1String(fixtureCatalogue())));
        lists.loadDatas(document.get());
        QReadFormatConfigFile reader(&lists);
        reader.readConfigFile(document.get(), &root, 2);
    }
    // Walks Audio, then the media type, then the preset name. It returns null when the last node
    // is not a MediaEncoderChunk.
    MediaEncoderChunk* encoder(const char* type, const char* name)
    {
        return dynamic_cast<MediaEncoderChunk*>(
            root.getChildByName(QStringLiteral("Audio"))->getChildByName(QLatin1String(type))->getChildByName(
                QLatin1String(name)));
    }
    QMediaFormatList lists;
    QFEBaseChunk root;
};

// Reads the raw child list, so names are returned in child order whatever platform each child
// supports.
QStringList presetNames(const QFEBaseChunk* node)
{
    QStringList names;
    for (const QFEBaseChunk* child : node->childNodes())
        names.append(child->Name());
    return names;
}

// Returns a preset that nobody owns yet. It becomes the list's once addChunk files it; until then
// the caller must delete it.
QFECostomEncoder* newPreset(const QString& name, const QString& categorie, const QString& mediaType,
                            const QString& encoder)
{
    auto* preset = new QFECostomEncoder;
    preset->setName(name);
    preset->customInfo.categorie = categorie;
    preset->customInfo.mediaType = mediaType;
    preset->customInfo.encoder = encoder;
    return preset;
}

} // namespace

class tst_QFECostomFormatList : public QObject
{
    Q_OBJECT

private slots:
    void mirrorsTheCatalogueMediaTypes();
    void readsBindsAndKeepsUnboundPresets();
    void customDefaultsBindTheLaterOne();
    void addChunkNamesUniquely_data();
    void addChunkNamesUniquely();
    void deleteChunk();
    void noFileWritesAnEmptyList();
    void unwritableFolderIsReported();
};

// Even when the file is missing and readFile returns false, the list mirrors the catalogue. The
// root is named "Custom" and holds one empty media-type node per catalogue type, in catalogue
// order with sort ids 1 to 5. Each node copies its type's categorie and subIcon, so the fourth,
// "P3", carries "AudioM".
void tst_QFECostomFormatList::mirrorsTheCatalogueMediaTypes()
{
    Catalogue catalogue;
    QFECostomFormatList list(&catalogue.root);
    QTemporaryDir dir;
    QVERIFY(!list.readFile(dir.filePath(QStringLiteral("missing.xml"))));
    QFEBaseChunk* root = list.rootChunk();
    QCOMPARE(root->Name(), QStringLiteral("Custom"));
    QCOMPARE(presetNames(root), (QStringList{"MP3", "FLAC", "Original", "P3", "MP4"}));
    QList<int> sortIds;
    for (const QFEBaseChunk* node : root->childNodes())
        sortIds.append(node->sortId());
    QCOMPARE(sortIds, (QList<int>{1, 2, 3, 4, 5}));
    auto* mp3 = dynamic_cast<QMediaTypeChunk*>(root->GetChildByIndex(0));
    QVERIFY(mp3);
    QCOMPARE(mp3->categorie, QStringLiteral("Audio"));
    QCOMPARE(mp3->subIcon, QStringLiteral("mp3_sub.png"));
    QCOMPARE(mp3->GetChildCount(), 0);
    QCOMPARE(dynamic_cast<QMediaTypeChunk*>(root->GetChildByIndex(3))->categorie, QStringLiteral("AudioM"));
    // The catalogue keeps its own presets.
    QCOMPARE(catalogue.root.GetChildByIndex(0)->GetChildByIndex(0)->GetChildCount(), 4);
}

void tst_QFECostomFormatList::readsBindsAndKeepsUnboundPresets()
{
    Catalogue catalogue;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatCostom.xml"));
    writeFile(path, kPresetFile);
    QByteArray log;
    {
        // The list lives only inside this block, so the log is read and the file checked after it
        // is destroyed. The checks below find the file rewritten by that destruction.
        ScopedLog logging(dir.path());
        QFECostomFormatList list(&catalogue.root);
        QVERIFY(list.readFile(path));
        QFEBaseChunk* mp3 = list.rootChunk()->getChildByName(QStringLiteral("MP3"));
        // Only "Mine" is filed. "Gone" and "Elsewhere" match no catalogue preset, and "other" is
        // not an item.
        QCOMPARE(presetNames(mp3), QStringList{"Mine"});
        auto* mine = dynamic_cast<QFECostomEncoder*>(mp3->GetChildByIndex(0));
        // The preset is bound to the catalogue preset named by its categorie, mediaType and
        // encoder. It is edited as audio only, takes its values from Default (the trailing blank
        // in "MP3 " kept), and is given sort id 1 as its type's first child.
        QCOMPARE(mine->sourceEncoder, catalogue.encoder("MP3", "High Quality"));
        QCOMPARE(mine->editModel, AudioOnlyModel);
        QCOMPARE(mine->customInfo.ABitRate, 192);
        QCOMPARE(mine->customInfo.ACode.Name(), QStringLiteral("MP3 "));
        QCOMPARE(mine->sortId(), 1);
        QCOMPARE(mine->customInfo.categorie, QStringLiteral("Audio"));
        log = logging.text();
    }
    // Presets naming what the catalogue lacks are written back as they were read.
    std::unique_ptr<QXMLElement> written(QXMLElement::CreateElementByFile(path));
    QVERIFY(written);
    const QXMLElement* custom = written->GetChild(QStringLiteral("Custom"));
    const QList<QXMLElement*> items = custom->GetChildren(QStringLiteral("item"));
    // Three items come back in file order: "Mine" plus the two unbound presets with their own
    // attributes and values. "other" is dropped.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->GetChildValue(QStringLiteral("name")).toQString(), QStringLiteral("Mine"));
    QCOMPARE(items[1]->GetChildValue(QStringLiteral("name")).toQString(), QStringLiteral("Gone"));
    QCOMPARE(items[1]->GetChildValue(QStringLiteral("categorie")).toQString(), QStringLiteral("Podcasts"));
    QCOMPARE(items[1]->GetChild(QStringLiteral("Default"))->GetChild(QStringLiteral("ABitRate"))
                 ->GetChildValue(QStringLiteral("value")).toInt(),
             64);
    QCOMPARE(items[2]->GetChildValue(QStringLiteral("encoder")).toQString(), QStringLiteral("No Such Preset"));
    // All three default entries are written back, including the duplicate and the one naming a
    // missing encoder.
    QCOMPARE(custom->GetChild(QStringLiteral("CustomDefInfos"))->GetChildArraySize(QStringLiteral("item")), 3);
    QVERIFY(!custom->GetChild(QStringLiteral("other")));
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
    const QString text = QString::fromUtf8(readBytes(path));
    // Attributes are written in the order name, categorie, mediaType, encoder.
    QVERIFY(text.contains(QLatin1String(
        R"(<item name="Mine" categorie="Audio" mediaType="MP3" encoder="High Quality">)")));
    // The default entries are written after every item, including the unbound ones.
    QVERIFY(text.indexOf(QLatin1String("<CustomDefInfos>")) > text.indexOf(QLatin1String("name=\"Elsewhere\"")));
    // An unbound preset is logged as categorie/mediaType/encoder followed by its name in brackets.
    QVERIFY2(log.contains("Podcasts/MP3/High Quality (Gone)"), log.constData());
}

void tst_QFECostomFormatList::customDefaultsBindTheLaterOne()
{
    Catalogue catalogue;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatCostom.xml"));
    writeFile(path, kPresetFile);
    QFECostomFormatList list(&catalogue.root);
    QVERIFY(list.readFile(path));
    // All three entries are kept in the list, in file order.
    QCOMPARE(list.customDefInfos().size(), 3);
    // When two entries match, the encoder is bound to the later one: index 1, bit rate 128, rather
    // than 256. A preset matched by no entry keeps a null customDefInfo.
    QFECustomDefInfo* bound = catalogue.encoder("MP3", "High Quality")->customDefInfo;
    QVERIFY(bound);
    QCOMPARE(bound, list.customDefInfos().at(1));
    QCOMPARE(bound->ABitRate, 128);
    QVERIFY(!catalogue.encoder("MP3", "Same as source")->customDefInfo);

    auto* added = new QFECustomDefInfo;
    added->categorie = QStringLiteral("Audio");
    list.addCustomDefInfo(added);
    // A null entry is ignored, so only the added one counts: 3 + 1 = 4.
    list.addCustomDefInfo(nullptr);
    QCOMPARE(list.customDefInfos().size(), 4);
}

// A name equal to the source preset's name becomes that name plus " Custom" before it is made
// unique. An empty name becomes "Custom Item", and other names gain "_1", "_2" and so on.
void tst_QFECostomFormatList::addChunkNamesUniquely_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("filed");
    QTest::newRow("named after the encoder, twice")
        << QStringList{"High Quality", "High Quality"} << QStringList{"High Quality Custom", "High Quality Custom_1"};
    QTest::newRow("empty name") << QStringList{""} << QStringList{"Custom Item"};
    QTest::newRow("own names") << QStringList{"Mine", "Mine", "Mine"} << QStringList{"Mine", "Mine_1", "Mine_2"};
}

void tst_QFECostomFormatList::addChunkNamesUniquely()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, filed);
    Catalogue catalogue;
    QFECostomFormatList list(&catalogue.root);
    // An empty path reads nothing but still builds the mirrored media-type nodes.
    list.readFile(QString());
    for (const QString& name : names)
        list.addChunk(newPreset(name, QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality")));
    QFEBaseChunk* mp3 = list.rootChunk()->getChildByName(QStringLiteral("MP3"));
    QCOMPARE(presetNames(mp3), filed);
    // Each filed preset gets the next sort id, so the last one equals the count: 1, 2, 3.
    QCOMPARE(mp3->childNodes().last()->sortId(), filed.size());

    // No media-type node of that category: the preset stays the caller's.
    std::unique_ptr<QFECostomEncoder> stray(
        newPreset(QStringLiteral("x"), QStringLiteral("AudioM"), QStringLiteral("MP3"), QStringLiteral("y")));
    // The only "MP3" node has categorie "Audio", so nothing matches AudioM/MP3. The preset is not
    // filed, its parent stays null, and the unique_ptr still deletes it.
    list.addChunk(stray.get());
    QCOMPARE(stray->parentNode(), nullptr);
}

void tst_QFECostomFormatList::deleteChunk()
{
    Catalogue catalogue;
    QFECostomFormatList list(&catalogue.root);
    list.readFile(QString());
    QFECostomEncoder* first =
        newPreset(QStringLiteral("A"), QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QFECostomEncoder* second =
        newPreset(QStringLiteral("B"), QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
    list.addChunk(first);
    list.addChunk(second);
    // The preset is taken out of its media-type node, and a null pointer is ignored.
    list.deleteChunk(first);
    list.deleteChunk(nullptr);
    QCOMPARE(presetNames(list.rootChunk()->getChildByName(QStringLiteral("MP3"))), QStringList{"B"});
}

void tst_QFECostomFormatList::noFileWritesAnEmptyList()
{
    Catalogue catalogue;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatCostom.xml"));
    {
        QFECostomFormatList list(&catalogue.root);
        QVERIFY(!list.readFile(path));
    }
    // On destruction the list writes a minimal file: the XML declaration, root, Custom and an
    // empty CustomDefInfos, indented by four spaces per level.
    QCOMPARE(readBytes(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<root>\n    <Custom>\n"
                                         "        <CustomDefInfos />\n    </Custom>\n</root>\n"));
}

void tst_QFECostomFormatList::unwritableFolderIsReported()
{
    Catalogue catalogue;
    QTemporaryDir dir;
    const QString folder = readOnlyFolder(dir.path(), QStringLiteral("format"));
    const QString path = folder + QStringLiteral("/FormatCostom.xml");
    ScopedLog logging(dir.path());
    QFECostomFormatList list(&catalogue.root);
    list.readFile(path);
    // Keeps the destructor from saving again after the folder has been made writable.
    list.setSaveOnDestroy(false);
    const bool refused = failsUnprivileged([&] { return list.saveFile(path); }, logging);
    // Permissions are restored before any check, so a failing check cannot leave behind a folder
    // the temporary directory cannot remove.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(refused);
    QVERIFY(!QFile::exists(path));
    QVERIFY(logging.text().contains("Custom presets not saved"));
}

QTEST_GUILESS_MAIN(tst_QFECostomFormatList)
#include "tst_QFECostomFormatList.moc"
