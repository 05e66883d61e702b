// The recently used presets and FormatRecent.xml.
#include "PresetFixture.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/xml/QXMLElement.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// The fixture catalogue, its Custom tree, and a recent list over both.
struct Lists
{
    // Fills the value lists with loadDatas before QReadFormatConfigFile builds the preset tree
    // under root, which is the same order the shipped-catalogue test uses. The custom list is then
    // made over that tree, and the recent list is made last, over both roots.
    Lists()
    {
        // The parsed fixture document is owned here and is freed when the constructor returns,
        // once both readers have run over it.
        std::unique_ptr<QXMLElement> document(QXMLElement::CreateElementByBuffer(QLatin1String(fixtureCatalogue())));
        formatLists.loadDatas(document.get());
        QReadFormatConfigFile reader(&formatLists);
        reader.readConfigFile(document.get(), &root, 2);
        custom.reset(new QFECostomFormatList(&root));
        // Reads from an empty path. The tests then add whatever custom presets they need through
        // addCustom.
        custom->readFile(QString());
        // bindSourceChunk looks up catalogue presets under the first root and Custom presets under
        // the second, so both must exist before any entry is recorded.
        recent.reset(new QRecentFormatList(&root, custom->rootChunk()));
    }

    // Makes a custom preset called name that is based on Audio/MP3/High Quality, and hands it to
    // the custom list through addChunk. The raw pointer is returned so that tests can compare an
    // entry's sourceChunk with it, or delete it later.
    QFECostomEncoder* addCustom(const QString& name)
    {
        auto* preset = new QFECostomEncoder;
        preset->setName(name);
        preset->customInfo.categorie = QStringLiteral("Audio");
        preset->customInfo.mediaType = QStringLiteral("MP3");
        preset->customInfo.encoder = QStringLiteral("High Quality");
        custom->addChunk(preset);
        return preset;
    }

    // Members are destroyed in reverse order. recent and custom, which hold pointers into root,
    // therefore go before root and formatLists do.
    QMediaFormatList formatLists;
    QFEBaseChunk root;
    std::unique_ptr<QFECostomFormatList> custom;
    std::unique_ptr<QRecentFormatList> recent;
};

// Builds a bare entry that has the three names and no binding. Tests pass it to addFormat, which
// keeps it or deletes it, or they own it through unique_ptr.
QFEFormatChunk* entry(const QString& categorie, const QString& mediaType, const QString& encoder)
{
    auto* preset = new QFEFormatChunk;
    preset->categorie = categorie;
    preset->mediaType = mediaType;
    preset->encoder = encoder;
    return preset;
}

// "categorie/mediaType/encoder:sortId" of every entry, in order.
QStringList entries(const QRecentFormatList& list)
{
    // Walks the recent root's children in list order and casts each one to QFEFormatChunk to read
    // its names and sortId.
    QStringList found;
    for (const QFEBaseChunk* child : list.rootChunk()->childNodes()) {
        auto* e = dynamic_cast<const QFEFormatChunk*>(child);
        found.append(QStringLiteral("%1/%2/%3:%4").arg(e->categorie, e->mediaType, e->encoder).arg(e->sortId()));
    }
    return found;
}

} // namespace

class tst_QRecentFormatList : public QObject
{
    Q_OBJECT

private slots:
    void bindSourceChunk_data();
    void bindSourceChunk();
    void recordingUse_data();
    void recordingUse();
    void duplicateIsTakenAndDeleted();
    void readsWhatStillBinds();
    void deletingACustomPresetTakesItsEntries();
    void writesInItsLayout();
    void unwritableFolderIsReported();
};

// Each row gives the names to bind, whether binding should succeed, and the icon it should set.
// The rows show that lookup needs the exact category, media type and encoder names, so "audio"
// does not match "Audio". Unbound entries keep an empty icon.
void tst_QRecentFormatList::bindSourceChunk_data()
{
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("icon");
    QTest::newRow("catalogue preset") << "Audio" << "MP3" << "High Quality" << true << "mp3_sub.png";
    QTest::newRow("other category") << "AudioM" << "P3" << "High Quality" << true << "p3_sub.png";
    QTest::newRow("custom preset") << "Custom" << "MP3" << "Mine" << true << "mp3_sub.png";
    QTest::newRow("unknown preset") << "Audio" << "MP3" << "Lost" << false << "";
    QTest::newRow("empty media type") << "Audio" << "" << "High Quality" << false << "";
    QTest::newRow("case counts") << "audio" << "MP3" << "High Quality" << false << "";
}

// Binding is static: it needs only the entry, the catalogue root and the custom root, not a recent
// list.
void tst_QRecentFormatList::bindSourceChunk()
{
    QFETCH(QString, categorie);
    QFETCH(QString, mediaType);
    QFETCH(QString, encoder);
    QFETCH(bool, bound);
    QFETCH(QString, icon);
    Lists lists;
    // Added in every row so the Custom row has something to find. The other rows show that its
    // presence changes nothing for them.
    QFECostomEncoder* mine = lists.addCustom(QStringLiteral("Mine"));
    std::unique_ptr<QFEFormatChunk> preset(entry(categorie, mediaType, encoder));
    QCOMPARE(QRecentFormatList::bindSourceChunk(preset.get(), &lists.root, lists.custom->rootChunk()), bound);
    QCOMPARE(preset->Icon(), icon);
    if (!bound) {
        QVERIFY(!preset->sourceChunk);
        QVERIFY(preset->Name().isEmpty());
        return;
    }
    // A bound entry takes the encoder name as its Name. Catalogue presets sit at
    // category/type/preset, which is why the grandparent of the bound node is the category.
    QCOMPARE(preset->Name(), encoder);
    if (categorie == QLatin1String("Custom"))
        QCOMPARE(preset->sourceChunk, static_cast<QFEBaseChunk*>(mine));
    else
        QCOMPARE(preset->sourceChunk->parentNode()->parentNode()->Name(), categorie);
    // With no catalogue root, binding fails for every row, including the Custom row, which still
    // gets its custom root.
    QVERIFY(!QRecentFormatList::bindSourceChunk(preset.get(), nullptr, lists.custom->rootChunk()));
}

// sortId behaves as a running counter, not a use count. In "A B A", High Quality gets 1, Same as
// source gets 2, and the repeated High Quality moves to 3, while the list keeps first-insertion
// order. Three uses of one preset leave it at 3.
void tst_QRecentFormatList::recordingUse_data()
{
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one preset three times") << QStringList{"Audio|MP3|High Quality", "Audio|MP3|High Quality",
                                                           "Audio|MP3|High Quality"}
                                            << QStringList{"Audio/MP3/High Quality:3"};
    QTest::newRow("A B A") << QStringList{"Audio|MP3|High Quality", "Audio|MP3|Same as source",
                                          "Audio|MP3|High Quality"}
                           << QStringList{"Audio/MP3/High Quality:3", "Audio/MP3/Same as source:2"};
    // The names are joined without a separator, so these two count as one preset.
    QTest::newRow("joined names collide") << QStringList{"Audio|MP3|High Quality", "AudioM|P3|High Quality"}
                                          << QStringList{"Audio/MP3/High Quality:2"};
}

// Each used string is split on '|' into category, media type and encoder, and every entry built
// from it goes to addFormat.
void tst_QRecentFormatList::recordingUse()
{
    QFETCH(QStringList, used);
    QFETCH(QStringList, expected);
    Lists lists;
    for (const QString& names : used) {
        const QStringList parts = names.split(QLatin1Char('|'));
        lists.recent->addFormat(entry(parts[0], parts[1], parts[2]));
    }
    QCOMPARE(entries(*lists.recent), expected);
}

// The first add adopts the entry under the recent root. A second entry with the same names is
// found by getExistChild, refused by addFormat, and deleted by the list.
void tst_QRecentFormatList::duplicateIsTakenAndDeleted()
{
    Lists lists;
    QFEFormatChunk* first = entry(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QVERIFY(lists.recent->addFormat(first));
    QCOMPARE(first->parentNode(), lists.recent->rootChunk());
    QFEFormatChunk* again = entry(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QVERIFY(QRecentFormatList::bindSourceChunk(again, &lists.root, lists.custom->rootChunk()));
    // The binding is read before addFormat, because the list deletes again and its fields cannot
    // be read afterwards.
    QFEBaseChunk* binding = again->sourceChunk;
    QCOMPARE(lists.recent->getExistChild(again), first);
    // The list deletes the duplicate: a sanitizer build reports a leak or a double free here.
    QVERIFY(!lists.recent->addFormat(again));
    QCOMPARE(first->sourceChunk, binding); // the entry takes the given binding
    // A null entry is refused, and the count stays at the one entry already recorded.
    QVERIFY(!lists.recent->addFormat(nullptr));
    QCOMPARE(lists.recent->rootChunk()->GetChildCount(), 1);
}

// Reading keeps file order and takes srotId as the sort id, with 0 when the attribute is absent.
// The Removed item and the entry element are both left out of the result. The two High Quality
// items stay as separate entries, so reading does not merge duplicates the way addFormat does.
void tst_QRecentFormatList::readsWhatStillBinds()
{
    Lists lists;
    lists.addCustom(QStringLiteral("Mine"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatRecent.xml"));
    writeFile(path, R"xml(<anything>
    <recent>
        <item srotId="4" categorie="Audio" mediaType="MP3" encoder="High Quality"/>
        <item categorie="Audio" mediaType="MP3" encoder="Same as source"/>
        <item srotId="2" categorie="Audio" mediaType="MP3" encoder="Removed"/>
        <entry srotId="5" categorie="Audio" mediaType="FLAC" encoder="Lossless"/>
        <item srotId="6" categorie="Custom" mediaType="MP3" encoder="Mine"/>
        <item srotId="7" categorie="Audio" mediaType="MP3" encoder="High Quality"/>
    </recent>
</anything>
)xml");
    QRecentFormatList recent(&lists.root, lists.custom->rootChunk());
    QVERIFY(recent.readFile(path));
    // Stops the destructor from saving the list back. writesInItsLayout shows that destruction
    // otherwise writes the file.
    recent.setSaveOnDestroy(false);
    QCOMPARE(entries(recent), (QStringList{"Audio/MP3/High Quality:4", "Audio/MP3/Same as source:0",
                                           "Custom/MP3/Mine:6", "Audio/MP3/High Quality:7"}));

    QRecentFormatList none(&lists.root, lists.custom->rootChunk());
    // A missing file returns false and leaves the list empty.
    QVERIFY(!none.readFile(dir.filePath(QStringLiteral("missing.xml"))));
    none.setSaveOnDestroy(false);
    QCOMPARE(none.rootChunk()->GetChildCount(), 0);
}

// Both entries point at mine. The second one is renamed after binding so that addFormat stores it
// separately rather than merging it with the first.
void tst_QRecentFormatList::deletingACustomPresetTakesItsEntries()
{
    Lists lists;
    QFECostomEncoder* mine = lists.addCustom(QStringLiteral("Mine"));
    for (int i = 0; i < 2; ++i) {
        QFEFormatChunk* used = entry(QStringLiteral("Custom"), QStringLiteral("MP3"), QStringLiteral("Mine"));
        QVERIFY(QRecentFormatList::bindSourceChunk(used, &lists.root, lists.custom->rootChunk()));
        // Two entries bound to it: one recorded normally, one under other names.
        if (i == 1)
            used->encoder = QStringLiteral("Mine again");
        QVERIFY(lists.recent->addFormat(used));
    }
    QFEFormatChunk* other = entry(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
    QVERIFY(lists.recent->addFormat(other));
    // Removal goes by binding rather than by names, since "Mine again" goes too. The remaining
    // entry keeps sort id 3 from being the third add.
    lists.recent->deleteCostomFormat(mine);
    QCOMPARE(entries(*lists.recent), QStringList{"Audio/MP3/High Quality:3"});
    // The custom preset is deleted only after the recent entries bound to it are gone, so no entry
    // is left pointing at a freed preset.
    lists.custom->deleteChunk(mine);
    lists.recent->deleteFormat(other);
    // A null entry is accepted and changes nothing.
    lists.recent->deleteFormat(nullptr);
    QCOMPARE(lists.recent->rootChunk()->GetChildCount(), 0);
}

void tst_QRecentFormatList::writesInItsLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatRecent.xml"));
    {
        // readFile fails on the missing file but still gives the list its path. Destroying Lists
        // at the end of this block then saves there, with sort ids 1 and 2 in add order.
        Lists lists;
        QVERIFY(!lists.recent->readFile(path));
        lists.recent->addFormat(entry(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality")));
        lists.recent->addFormat(entry(QStringLiteral("Audio"), QStringLiteral("FLAC"), QString()));
    }
    QString message;
    QVERIFY2(xmllintAccepts(path, &message), qPrintable(message));
    // The expected layout is an XML declaration, then root, then recent, then one item per entry
    // indented by four spaces, with a space before "/>". An empty encoder is written as an empty
    // attribute.
    QCOMPARE(readBytes(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<root>\n    <recent>\n"
                        "        <item srotId=\"1\" categorie=\"Audio\" mediaType=\"MP3\" encoder=\"High Quality\" />\n"
                        "        <item srotId=\"2\" categorie=\"Audio\" mediaType=\"FLAC\" encoder=\"\" />\n"
                        "    </recent>\n</root>\n"));
}

// The save should fail in a read-only folder, create no file, and write its failure to the log.
void tst_QRecentFormatList::unwritableFolderIsReported()
{
    Lists lists;
    QTemporaryDir dir;
    const QString folder = readOnlyFolder(dir.path(), QStringLiteral("format"));
    const QString path = folder + QStringLiteral("/FormatRecent.xml");
    ScopedLog logging(dir.path());
    lists.recent->addFormat(entry(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality")));
    const bool refused = failsUnprivileged([&] { return lists.recent->saveFile(path); }, logging);
    // Write access comes back before any check, because a failed QVERIFY returns from the test and
    // QTemporaryDir must still be able to remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(refused);
    QVERIFY(!QFile::exists(path));
    QVERIFY(logging.text().contains("Recent presets not saved"));
    // Keeps the destructor from trying to save again.
    lists.recent->setSaveOnDestroy(false);
}

QTEST_GUILESS_MAIN(tst_QRecentFormatList)
#include "tst_QRecentFormatList.moc"
