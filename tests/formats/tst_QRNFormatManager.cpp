// The format manager: catalogue, the user's presets and the current one, what it
// broadcasts, and what it writes at the end of its life.
#include "PresetFixture.h"
#include "RecorderOutput.h"
#include "codec/MediaFixture.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/catalogue/QSaveFormatConfigFile.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/xml/QXMLElement.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "media/analysis/QXBFormatSettingSubject.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MEDIA_FORMAT;

namespace {

// A format view: counts what it is told and keeps the record it then reads.
class Follower : public QXBFormatSettingObserver
{
public:
    // The subject calls this on every broadcast. Tests compare told with an expected count and
    // read seen for the broadcast values.
    void updatedFormatInfoUi() override
    {
        ++told;
        seen = getFormatInfo();
    }
    int told = 0;
    QXBFormatInfo seen;
};

// User presets file with two custom items. "MP3 Custom" in category Audio carries an ACode and a
// 192 audio bit rate. "Talk" sits under category "Podcasts" with encoder "Voice", and the manager
// does not attach it under the MP3 node, yet it must survive the manager's write.
const char kCustomFile[] = R"xml(<root>
    <Custom>
        <item name="MP3 Custom" categorie="Audio" mediaType="MP3" encoder="High Quality">
            <Default><ACode name="MP3 " title="MP3"/><ABitRate value="192"/></Default>
        </item>
        <item name="Talk" categorie="Podcasts" mediaType="MP3" encoder="Voice">
            <Default><ABitRate value="64"/></Default>
        </item>
        <CustomDefInfos/>
    </Custom>
</root>
)xml";

// Runs xmllint with an XPath expression and waits up to 30 s. It returns the trimmed standard
// output, which is empty if the tool produced nothing.
QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    lint.waitForFinished(30000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

// cmp -s prints nothing and exits 0 only for identical files. A crash or any nonzero exit counts
// as different.
bool sameBytes(const QString& a, const QString& b)
{
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b});
    cmp.waitForFinished(30000);
    return cmp.exitStatus() == QProcess::NormalExit && cmp.exitCode() == 0;
}

// Paths of the nodes whose show flag is off, "Category/Type/Preset".
QStringList hiddenNodes(const QFEBaseChunk* root)
{
    QStringList hidden;
    for (const QFEBaseChunk* category : root->childNodes()) {
        if (!category->getShow())
            hidden.append(category->Name());
        for (const QFEBaseChunk* type : category->childNodes()) {
            if (!type->getShow())
                hidden.append(category->Name() + '/' + type->Name());
            for (const QFEBaseChunk* preset : type->childNodes())
                if (!preset->getShow())
                    hidden.append(category->Name() + '/' + type->Name() + '/' + preset->Name());
        }
    }
    return hidden;
}

// Follows the slash-separated names from the root, one child per segment. Once a segment is not
// found, the rest yields null.
QFEBaseChunk* nodeAt(QFEBaseChunk* root, const QString& path)
{
    QFEBaseChunk* node = root;
    for (const QString& name : path.split(QLatin1Char('/')))
        node = node ? node->getChildByName(name) : nullptr;
    return node;
}

} // namespace

class tst_QRNFormatManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartThenTheStoredPresetWins();
    void broadcastsOnlyChanges();
    void setFormatFilter_data();
    void setFormatFilter();
    void useFlagsShowTheFirstOnly_data();
    void useFlagsShowTheFirstOnly();
    void customPresetsResolveButAreNoCatalogueEncoders();
    void currentFileReading_data();
    void currentFileReading();
    void vanishedStoredPresetGivesTheDefault();
    void unboundCustomPresetsOutliveTheManager();
    void failedCatalogueLeavesTheUserFiles_data();
    void failedCatalogueLeavesTheUserFiles();
    void unwritableCurrentFileIsReported();
    void defaultPresetRecordConverts();

private:
    // Builds a fresh manager on the fixture catalogue and the test's user-file paths. The default
    // filter value is 20.
    std::unique_ptr<QRNFormatManager> manager(int filter = 20) const;

    // Lives for the whole run, so the catalogue written in initTestCase is shared by every test.
    QTemporaryDir m_dir;
    QString m_catalogue;
    // init calls clear() on this before each test function.
    PresetFiles m_files;
};

// The catalogue is written once, since no test changes it.
void tst_QRNFormatManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = m_dir.filePath(QStringLiteral("FormatConfig.xml"));
    writeFile(m_catalogue, fixtureCatalogue());
}

void tst_QRNFormatManager::init()
{
    m_files.clear();
}

std::unique_ptr<QRNFormatManager> tst_QRNFormatManager::manager(int filter) const
{
    return std::make_unique<QRNFormatManager>(nullptr, QRNFormatManager::FormatFilters(filter), m_catalogue,
                                              m_files.custom(), m_files.recent(), m_files.current());
}

void tst_QRNFormatManager::firstStartThenTheStoredPresetWins()
{
    {
        auto formats = manager();
        // Constructing the manager creates the user-file folder.
        QVERIFY(QDir(m_files.dir).exists());
        // Until setInitCurrentFormat or setCurrentFormat succeeds, there is no current preset.
        QVERIFY(!formats->currentFormat());
        QVERIFY(formats->CostomList());
        QVERIFY(formats->RecentList());
        Follower follower;
        formats->fromatObserverSubject()->attach(&follower);
        // With no stored preset, the given default becomes current and attached observers are told
        // exactly once.
        formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
        QCOMPARE(follower.told, 1);
        QCOMPARE(follower.seen.m_encoderName, QStringLiteral("Same as source"));
        QCOMPARE(follower.seen.m_audioEncoder, QStringLiteral("MP3 "));
        QCOMPARE(follower.seen.m_audioBitrate, 320000u);
        QCOMPARE(follower.seen.m_autoFlags, 0x60u);
        QCOMPARE(formats->currentFormat()->Icon(), QStringLiteral("mp3_sub.png"));
        // A second init call is ignored: there is no broadcast, and the first preset stays
        // current.
        formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality"));
        QCOMPARE(follower.told, 1);
        QCOMPARE(formats->currentFormat()->encoder, QStringLiteral("Same as source"));
        formats->fromatObserverSubject()->detach(&follower);
    }
    // Leaving the scope above destroyed the manager, which wrote all three user files. They are
    // compared byte for byte, with the declaration and four-space indentation.
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    QCOMPARE(readBytes(m_files.current()),
             declaration + "<root>\n    <Current>\n        <format categorie=\"Audio\" mediaType=\"MP3\" "
                           "encoder=\"Same as source\" />\n    </Current>\n</root>\n");
    QCOMPARE(xpath(m_files.current(), QStringLiteral("string(/root/Current/format/@encoder)")),
             QStringLiteral("Same as source"));
    // An empty recent list is still written as its own empty element.
    QCOMPARE(readBytes(m_files.recent()), declaration + "<root>\n    <recent />\n</root>\n");
    QCOMPARE(readBytes(m_files.custom()),
             declaration + "<root>\n    <Custom>\n        <CustomDefInfos />\n    </Custom>\n</root>\n");
    for (const QString& file : {m_files.current(), m_files.recent(), m_files.custom()}) {
        QString message;
        QVERIFY2(xmllintAccepts(file, &message), qPrintable(message));
    }

    // The user picks another preset; at the next start it wins over the default.
    {
        auto formats = manager();
        // Picking by names returns true when the catalogue has the preset. At this manager's
        // destruction the choice is stored in the current file.
        QVERIFY(formats->setCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality")));
    }
    auto formats = manager();
    Follower follower;
    formats->fromatObserverSubject()->attach(&follower);
    // The stored preset now wins over the default, and the init call tells nobody (told stays 0).
    formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
    QCOMPARE(follower.told, 0);
    QCOMPARE(formats->currentFormat()->encoder, QStringLiteral("High Quality"));
    // Although nothing was broadcast, the follower's own getFormatInfo already returns the current
    // preset's values.
    QCOMPARE(follower.getFormatInfo().m_encoderName, QStringLiteral("High Quality"));
    QCOMPARE(follower.getFormatInfo().m_sampleRate, 44100u);
    formats->fromatObserverSubject()->detach(&follower);
}

void tst_QRNFormatManager::broadcastsOnlyChanges()
{
    auto formats = manager();
    Follower first;
    Follower second;
    formats->fromatObserverSubject()->attach(&first);
    formats->fromatObserverSubject()->attach(&second);

    // Before any current preset, a picked one changes nothing.
    QFEFormatChunk picked;
    picked.categorie = QStringLiteral("Audio");
    picked.mediaType = QStringLiteral("MP3");
    picked.encoder = QStringLiteral("High Quality");
    // bindSourceChunk looks the record's names up in the catalogue and custom trees and sets its
    // sourceChunk link, returning true when found.
    QVERIFY(QRecentFormatList::bindSourceChunk(&picked, formats->getRootNode(), formats->CostomList()->rootChunk()));
    // Before a current preset exists, picking a record is ignored and no one is told.
    formats->setCurrentFormat(picked);
    QVERIFY(!formats->currentFormat());
    QCOMPARE(first.told, 0);

    formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
    QCOMPARE(first.told, 1);
    QCOMPARE(second.told, 1);
    // Once a preset is current, picking copies the record's names and its sourceChunk link, and
    // each attached observer is told.
    formats->setCurrentFormat(picked);
    QCOMPARE(formats->currentFormat()->encoder, QStringLiteral("High Quality"));
    QCOMPARE(formats->currentFormat()->sourceChunk, picked.sourceChunk);
    QCOMPARE(first.told, 2);
    QCOMPARE(second.seen.m_encoderName, QStringLiteral("High Quality"));
    // The same record again tells nobody; unknown names keep the current preset.
    formats->setCurrentFormat(picked);
    QVERIFY(formats->setCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("High Quality")));
    QCOMPARE(first.told, 2);
    QVERIFY(!formats->setCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Gone")));
    QCOMPARE(formats->currentFormat()->encoder, QStringLiteral("High Quality"));
    QCOMPARE(first.told, 2);

    // Releasing clears the current preset without a broadcast.
    formats->releaseCurFormat();
    QVERIFY(!formats->currentFormat());
    QCOMPARE(first.told, 2);
    formats->fromatObserverSubject()->detach(&first);
    formats->fromatObserverSubject()->detach(&second);
}

// Filters are applied in order to a manager built with filter 2. "reshown" names a node that is
// shown again by hand just before the last call. The rows show that repeating filter 20 does not
// hide that node again, and that switching back to 2 does not reveal what 20 hid.
void tst_QRNFormatManager::setFormatFilter_data()
{
    QTest::addColumn<QList<int>>("filters");
    QTest::addColumn<QString>("reshown"); // shown again by hand before the last call
    QTest::addColumn<QStringList>("hidden");
    const QStringList filtered = {"Audio/FLAC", "Audio/FLAC/Both", "Video", "Video/MP4", "Video/MP4/H264"};
    QTest::newRow("nothing filtered") << QList<int>{} << "" << QStringList{};
    QTest::newRow("20 after 2") << QList<int>{20} << "" << filtered;
    QTest::newRow("2 after 20 shows nothing again") << QList<int>{20, 2} << "" << filtered;
    QTest::newRow("20 twice does the work once") << QList<int>{20, 20} << "Audio/FLAC"
                                                 << QStringList{"Audio/FLAC/Both", "Video", "Video/MP4",
                                                                "Video/MP4/H264"};
    QTest::newRow("8 hides the audio-only presets")
        << QList<int>{8} << ""
        << QStringList{"Audio/MP3", "Audio/MP3/Same as source", "Audio/MP3/High Quality", "AudioM", "AudioM/P3",
                       "AudioM/P3/High Quality"};
}

void tst_QRNFormatManager::setFormatFilter()
{
    QFETCH(QList<int>, filters);
    QFETCH(QString, reshown);
    QFETCH(QStringList, hidden);
    auto formats = manager(2);
    for (int i = 0; i < filters.size(); ++i) {
        if (i == filters.size() - 1 && !reshown.isEmpty())
            nodeAt(formats->getRootNode(), reshown)->setShow(true);
        formats->setFormatFilter(QRNFormatManager::FormatFilters(filters[i]));
    }
    QCOMPARE(hiddenNodes(formats->getRootNode()), hidden);
}

void tst_QRNFormatManager::useFlagsShowTheFirstOnly_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QStringList>("hidden");
    // Each row turns one use flag off and lists the nodes it hides, in hiddenNodes order.
    QTest::newRow("lossless") << "lossless" << QStringList{"Audio/MP3/Lossless One", "Audio/FLAC/Lossless"};
    QTest::newRow("source file") << "source file" << QStringList{"Audio/Original"};
    QTest::newRow("same as source") << "same as source"
                                    << QStringList{"Audio/MP3/Same as source", "Audio/Original/Keep"};
}

// Turning the flag back on must leave no node hidden.
void tst_QRNFormatManager::useFlagsShowTheFirstOnly()
{
    QFETCH(QString, use);
    QFETCH(QStringList, hidden);
    auto formats = manager(2);
    if (use == QLatin1String("lossless"))
        formats->setUseLossless(false);
    else if (use == QLatin1String("source file"))
        formats->setUseSourceFile(false);
    else
        formats->setUseSameAsSource(false);
    QCOMPARE(hiddenNodes(formats->getRootNode()), hidden);
    if (use == QLatin1String("lossless"))
        formats->setUseLossless(true);
    else if (use == QLatin1String("source file"))
        formats->setUseSourceFile(true);
    else
        formats->setUseSameAsSource(true);
    QCOMPARE(hiddenNodes(formats->getRootNode()), QStringList{});
}

// Custom presets are found under category "Custom", and their values reach the format info: a
// stored 192 audio bit rate becomes 192000.
void tst_QRNFormatManager::customPresetsResolveButAreNoCatalogueEncoders()
{
    QVERIFY(QDir().mkpath(m_files.dir));
    writeFile(m_files.custom(), kCustomFile);
    auto formats = manager();
    QXBFormatInfo info;
    QVERIFY(formats->getFormatInfo(info, QStringLiteral("Custom"), QStringLiteral("MP3"), QStringLiteral("MP3 Custom")));
    QCOMPARE(info.m_category, QStringLiteral("Custom"));
    QCOMPARE(info.m_audioBitrate, 192000u);
    QCOMPARE(info.m_formatName, QStringLiteral("mp3"));
    MediaEncoderChunk encoder;
    // getMediaChunk answers only for catalogue presets. For a custom one it returns false and
    // leaves the chunk's name empty.
    QVERIFY(!formats->getMediaChunk(encoder, QStringLiteral("Custom"), QStringLiteral("MP3"),
                                    QStringLiteral("MP3 Custom")));
    QVERIFY(encoder.Name().isEmpty());
    QVERIFY(formats->getMediaChunk(encoder, QStringLiteral("Audio"), QStringLiteral("MP3"),
                                   QStringLiteral("High Quality")));
    QCOMPARE(encoder.Name(), QStringLiteral("High Quality"));
    QCOMPARE(encoder.Default.ABitRate, 320);
    const QXBFormatInfo untouched = info;
    // A failed lookup returns false and leaves the passed info unchanged. None of these queries
    // changes the current preset.
    QVERIFY(!formats->getFormatInfo(info, QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Gone")));
    QVERIFY(info == untouched);
    QVERIFY(!formats->currentFormat());
}

// "preset" is expected as categorie/mediaType/encoder. A format outside Current is not read.
// Missing attributes read as empty strings. Only the first format of the first Current counts.
void tst_QRNFormatManager::currentFileReading_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("preset"); // empty: no record
    QTest::newRow("no format") << "<root><Current/></root>" << "";
    QTest::newRow("no Current") << "<root><format categorie=\"Audio\"/></root>" << "";
    QTest::newRow("only encoder") << "<root><Current><format encoder=\"High Quality\"/></Current></root>"
                                  << "//High Quality";
    QTest::newRow("first of each")
        << "<x><Current><format categorie=\"A\" mediaType=\"B\" encoder=\"C\"/><format encoder=\"D\"/></Current>"
           "<Current><format encoder=\"E\"/></Current></x>"
        << "A/B/C";
}

void tst_QRNFormatManager::currentFileReading()
{
    QFETCH(QString, document);
    QFETCH(QString, preset);
    std::unique_ptr<QXMLElement> root(QXMLElement::CreateElementByBuffer(document));
    QVERIFY(root);
    // The reader returns a newly allocated record or null, and the test owns it.
    std::unique_ptr<QFEFormatChunk> read(QReadFormatConfigFile::readCurrentFormatInfo(root.get()));
    if (preset.isEmpty()) {
        QVERIFY(!read);
        return;
    }
    QVERIFY(read);
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(read->categorie, read->mediaType, read->encoder), preset);
    // A record read from the file is not yet bound to any catalogue node.
    QVERIFY(!read->sourceChunk);

    // Written back, empty names are written too.
    std::unique_ptr<QXMLElement> out(QXMLElement::CreateElementByName(QStringLiteral("root")));
    QSaveFormatConfigFile::saveCurrentFormatInfo(out.get(), read.get());
    // Saving a null record adds no second child, so one Current section remains.
    QSaveFormatConfigFile::saveCurrentFormatInfo(out.get(), nullptr);
    QString text;
    out->ExportXmlBuffer(text);
    QVERIFY(text.contains(QStringLiteral("<format categorie=\"%1\" mediaType=\"%2\" encoder=\"%3\" />")
                              .arg(read->categorie, read->mediaType, read->encoder)));
    QCOMPARE(out->GetChildCount(), 1);
}

void tst_QRNFormatManager::vanishedStoredPresetGivesTheDefault()
{
    QVERIFY(QDir().mkpath(m_files.dir));
    // The stored preset names an encoder the fixture catalogue lacks.
    writeFile(m_files.current(), "<root><Current><format categorie=\"Audio\" mediaType=\"MP3\" "
                                 "encoder=\"Removed Preset\"/></Current></root>");
    QByteArray log;
    {
        ScopedLog logging(m_dir.path());
        auto formats = manager();
        // The unresolved stored preset is dropped at load, so nothing is current until the default
        // is applied.
        QVERIFY(!formats->currentFormat());
        Follower follower;
        formats->fromatObserverSubject()->attach(&follower);
        formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
        QCOMPARE(follower.told, 1);
        QCOMPARE(follower.seen.m_audioEncoder, QStringLiteral("MP3 "));
        QCOMPARE(follower.seen.m_formatName, QStringLiteral("mp3"));
        formats->fromatObserverSubject()->detach(&follower);

        // A default the catalogue lacks is logged too, and stays current unbound.
        formats->releaseCurFormat();
        // A default the catalogue lacks still becomes current, but with a null sourceChunk link.
        formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("OGG"), QStringLiteral("Missing"));
        QVERIFY(formats->currentFormat());
        QVERIFY(!formats->currentFormat()->sourceChunk);
        // The log text is taken while ScopedLog is still alive, before the scope ends.
        log = logging.text();
    }
    QVERIFY2(log.contains("Stored format preset no longer exists: Audio/MP3/Removed Preset"), log.constData());
    QVERIFY2(log.contains("Default format preset not in the catalogue: Audio/OGG/Missing"), log.constData());
}

void tst_QRNFormatManager::unboundCustomPresetsOutliveTheManager()
{
    QVERIFY(QDir().mkpath(m_files.dir));
    writeFile(m_files.custom(), kCustomFile);
    {
        auto formats = manager();
        QFEBaseChunk* mp3 = formats->CostomList()->rootChunk()->getChildByName(QStringLiteral("MP3"));
        // Only "MP3 Custom" is attached under the custom MP3 node, and "Talk" is not.
        QCOMPARE(mp3->GetChildCount(), 1);
    }
    // After the manager is gone, the written custom file still holds both items, with "Talk"
    // keeping its category and encoder.
    std::unique_ptr<QXMLElement> written(QXMLElement::CreateElementByFile(m_files.custom()));
    QVERIFY(written);
    const QList<QXMLElement*> items =
        written->GetChild(QStringLiteral("Custom"))->GetChildren(QStringLiteral("item"));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1]->GetChildValue(QStringLiteral("name")).toQString(), QStringLiteral("Talk"));
    QCOMPARE(items[1]->GetChildValue(QStringLiteral("categorie")).toQString(), QStringLiteral("Podcasts"));
    QCOMPARE(items[1]->GetChildValue(QStringLiteral("encoder")).toQString(), QStringLiteral("Voice"));
}

void tst_QRNFormatManager::failedCatalogueLeavesTheUserFiles_data()
{
    QTest::addColumn<QByteArray>("catalogue"); // empty: no file
    // An empty value means no catalogue file is written. The broken document leaves its item
    // element unclosed.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("broken") << QByteArray("<root><Categories><item name=\"Audio\"></Categories>");
}

void tst_QRNFormatManager::failedCatalogueLeavesTheUserFiles()
{
    QFETCH(QByteArray, catalogue);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormatConfig.xml"));
    if (!catalogue.isEmpty())
        writeFile(path, catalogue);
    QVERIFY(QDir().mkpath(m_files.dir));
    writeFile(m_files.custom(), kCustomFile);
    writeFile(m_files.recent(),
              "<root><recent><item srotId=\"1\" categorie=\"Audio\" mediaType=\"MP3\" encoder=\"High Quality\"/>"
              "</recent></root>");
    writeFile(m_files.current(),
              "<root><Current><format categorie=\"Audio\" mediaType=\"MP3\" encoder=\"High Quality\"/></Current></root>");
    // Byte copies with a ".before" suffix let the check below prove that the user files were left
    // exactly as they were.
    const QStringList files = {m_files.custom(), m_files.recent(), m_files.current()};
    for (const QString& file : files)
        QVERIFY(QFile::copy(file, dir.filePath(QFileInfo(file).fileName() + QStringLiteral(".before"))));

    QByteArray log;
    {
        ScopedLog logging(dir.path());
        QRNFormatManager formats(nullptr, QRNFormatManager::FormatFilters(20), path, m_files.custom(),
                                 m_files.recent(), m_files.current());
        // With no catalogue, the manager has no root node. The calls below are still made and must
        // not touch the user files.
        QVERIFY(!formats.isCatalogueLoaded());
        QVERIFY(!formats.getRootNode());
        formats.setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
        auto* used = new QFEFormatChunk;
        used->categorie = QStringLiteral("Audio");
        used->mediaType = QStringLiteral("MP3");
        used->encoder = QStringLiteral("Same as source");
        QVERIFY(formats.RecentList()->addFormat(used));
        log = logging.text();
    }
    // The files must match their copies byte for byte after the manager's destruction.
    for (const QString& file : files)
        QVERIFY2(sameBytes(file, dir.filePath(QFileInfo(file).fileName() + QStringLiteral(".before"))),
                 qPrintable(file));
    QVERIFY2(log.contains("Format catalogue not read"), log.constData());
}

void tst_QRNFormatManager::unwritableCurrentFileIsReported()
{
    QTemporaryDir dir;
    const QString folder = readOnlyFolder(dir.path(), QStringLiteral("format"));
    ScopedLog logging(dir.path());
    auto formats = manager();
    formats->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
    const QString path = folder + QStringLiteral("/FormatCurrent.xml");
    // The save runs against a folder made read-only. The helper reports whether it was refused and
    // gets the log to check.
    const bool refused = failsUnprivileged([&] { return formats->saveCurFormat(path); }, logging);
    // Permissions are restored before any QVERIFY, because a failing check returns at once and
    // would leave a folder that cannot be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(refused);
    QVERIFY(logging.text().contains("Current format preset not saved"));
}

void tst_QRNFormatManager::defaultPresetRecordConverts()
{
    // Uses the catalogue shipped in the source tree, found through the SONAVEX_SOURCE_DIR
    // environment variable, instead of the fixture.
    const QString shipped =
        qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/resources/files/config/FormatConfig.xml");
    QRNFormatManager formats(nullptr, QRNFormatManager::FormatFilters(20), shipped, m_files.custom(),
                             m_files.recent(), m_files.current());
    // Turning the source-file and lossless uses off hides those presets before the default is
    // applied.
    formats.setUseSourceFile(false);
    formats.setUseLossless(false);
    Follower follower;
    formats.fromatObserverSubject()->attach(&follower);
    formats.setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
    QCOMPARE(follower.told, 1);
    formats.fromatObserverSubject()->detach(&follower);

    MediaFixture media;
    // The source is a 3-second mono tone at 48000 Hz. The probe below checks that rate and channel
    // count survive conversion.
    const QString source = media.tone(QStringLiteral("source.wav"), 3.0, 48000, 1);
    QVERIFY(!source.isEmpty());
    const QString output = media.path(QStringLiteral("recording.") + follower.seen.m_suffix);
    convertWithFormat(source, output, follower.seen);
    // convertWithFormat reports problems through QtTest checks, so stop here rather than probe an
    // output that may not exist.
    if (QTest::currentTestFailed())
        return;
    const QJsonObject probe = MediaFixture::probe(output);
    const QJsonObject audio = MediaFixture::firstStream(probe, QStringLiteral("audio"));
    QCOMPARE(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString(),
             QStringLiteral("mp3"));
    QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
    QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(), 48000);
    QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), 1);
}

// Same entry point as the other suite: a non-GUI QCoreApplication, with the moc output included
// for the class declared in this file.
QTEST_GUILESS_MAIN(tst_QRNFormatManager)
#include "tst_QRNFormatManager.moc"
