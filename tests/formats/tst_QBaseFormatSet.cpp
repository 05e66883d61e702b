// The format editor's shared state and the selection of a custom preset.
#include "formats/editor/CostomEncoderToFormatChunk.h"
#include "formats/editor/QBaseFormatSet.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"

#include <QtTest>

using namespace MEDIA_FORMAT;

namespace {

// Empty overrides let the shared state of QBaseFormatSet be tested with no pane-specific
// behaviour.
class Pane : public QBaseFormatSet
{
public:
    void setDefaultInfo(MediaDefInfo, bool) override {}
    void getDefaultInfo(MediaDefInfo&) override {}
    void OnSetModelChange(FormatSetModel) override {}
};

// UseAutoFlags asks only for the sample rate, while formatAuto allows channels as well, so the
// tests can tell supported flags from used ones.
MediaEncoderChunk catalogueEncoder()
{
    MediaEncoderChunk encoder;
    encoder.setName(QStringLiteral("High Quality"));
    encoder.sourceFile = true;
    encoder.formatAuto = AutoChannels | AutoSampleRate;
    encoder.editModel = AudioOnlyModel;
    encoder.Default.ACode.setName(QStringLiteral("MP3 "));
    encoder.Default.ABitRate = 320;
    encoder.Default.SampleRate = 44100;
    encoder.Default.Channels = 2;
    encoder.Default.UseAutoFlags = AutoSampleRate;
    return encoder;
}

} // namespace

class tst_QBaseFormatSet : public QObject
{
    Q_OBJECT

private slots:
    void startsFromCatalogueDefaults();
    void savedEditsReplaceEveryValue();
    void curFormatInfoSetsUsedFlags();
    void customPresetSelection();
    void customPresetCopyKeepsItsEncoder();
};

// A fresh pane starts in CustomModel. After setMediaEncoderInfo, the getters report the encoder's
// sourceFile, formatAuto and editModel, the used flags come from Default.UseAutoFlags, and the
// current values are the encoder's Default.
void tst_QBaseFormatSet::startsFromCatalogueDefaults()
{
    Pane pane;
    QCOMPARE(pane.getCurSetModel(), CustomModel);
    pane.setMediaEncoderInfo(catalogueEncoder());
    QVERIFY(pane.getSameSource());
    QCOMPARE(pane.getSupportAutoFlags(), AutoChannels | AutoSampleRate);
    QCOMPARE(pane.getCoderEditModel(), AudioOnlyModel);
    QCOMPARE(pane.getUseAutoFlags(), FormatAutoFlags(AutoSampleRate));
    const MediaDefInfo values = pane.getCurFormatInfo();
    QCOMPARE(values.ACode.Name(), QStringLiteral("MP3 "));
    QCOMPARE(values.ABitRate, 320);
    QCOMPARE(values.SampleRate, 44100);
    QCOMPARE(pane.getMediaEncoderInfo().Name(), QStringLiteral("High Quality"));
}

// When the encoder carries saved custom values, they replace the current record as a whole. Fields
// left at zero stay zero and are not filled from Default. sourceDefaultInfo still returns the
// catalogue Default.
void tst_QBaseFormatSet::savedEditsReplaceEveryValue()
{
    QFECustomDefInfo saved; // zeros count: nothing is taken from the defaults
    saved.ACode.setName(QStringLiteral("MP3 "));
    saved.ABitRate = 128;
    saved.UseAutoFlags = AutoChannels;
    MediaEncoderChunk encoder = catalogueEncoder();
    encoder.customDefInfo = &saved;

    Pane pane;
    pane.setMediaEncoderInfo(encoder);
    const MediaDefInfo values = pane.getCurFormatInfo();
    QCOMPARE(values.ABitRate, 128);
    QCOMPARE(values.SampleRate, 0);
    QCOMPARE(values.Channels, 0);
    QCOMPARE(pane.getUseAutoFlags(), FormatAutoFlags(AutoChannels));
    // "Auto" falls back to the catalogue, never to the saved edits.
    QCOMPARE(pane.sourceDefaultInfo().ABitRate, 320);
    QCOMPARE(pane.sourceDefaultInfo().SampleRate, 44100);
}

// setCurFormatInfo replaces the current values, and the used flags take its UseAutoFlags even when
// they include AutoBitDepth, which the encoder does not support. The supported flags stay those of
// the encoder.
void tst_QBaseFormatSet::curFormatInfoSetsUsedFlags()
{
    Pane pane;
    pane.setMediaEncoderInfo(catalogueEncoder());
    MediaDefInfo custom;
    custom.ABitRate = 192;
    custom.UseAutoFlags = AutoBitDepth | AutoChannels;
    pane.setCurFormatInfo(custom);
    QCOMPARE(pane.getCurFormatInfo().ABitRate, 192);
    QCOMPARE(pane.getUseAutoFlags(), AutoBitDepth | AutoChannels);
    QCOMPARE(pane.getSupportAutoFlags(), AutoChannels | AutoSampleRate);
}

void tst_QBaseFormatSet::customPresetSelection()
{
    QFEBaseChunk mediaTypeNode;
    QFECostomEncoder preset;
    preset.setName(QStringLiteral("MP3 Custom"));
    preset.setIcon(QStringLiteral("mp3_sub.png"));
    preset.setSortId(3);
    preset.setSupportPlatform(QStringLiteral("All"), false);
    preset.setParentNode(&mediaTypeNode);
    preset.customInfo.mediaType = QStringLiteral("MP3");

    QFEFormatChunk target;
    target.categorie = QStringLiteral("Audio");
    // A null preset leaves the target unchanged.
    CostomEncoderToFormatChunk(target, nullptr);
    QCOMPARE(target.categorie, QStringLiteral("Audio"));

    // The preset turns the target into a "Custom" entry. Its mediaType comes from customInfo, and
    // both encoder and Name come from the preset's name. The icon, sort id and platform are
    // copied, and the preset itself is stored as sourceChunk. The parent node is not carried, so
    // the target stays unparented although the preset has one.
    CostomEncoderToFormatChunk(target, &preset);
    QCOMPARE(target.categorie, QStringLiteral("Custom"));
    QCOMPARE(target.mediaType, QStringLiteral("MP3"));
    QCOMPARE(target.encoder, QStringLiteral("MP3 Custom"));
    QCOMPARE(target.Name(), QStringLiteral("MP3 Custom"));
    QCOMPARE(target.Icon(), QStringLiteral("mp3_sub.png"));
    QCOMPARE(target.sortId(), 3);
    QCOMPARE(target.getSupportPlatform(), QStringLiteral("All"));
    QCOMPARE(target.sourceChunk, static_cast<QFEBaseChunk*>(&preset));
    QVERIFY(!target.parentNode());
}

// Copying a custom preset keeps its name, the same sourceEncoder pointer, its edit model and every
// checked customInfo field, including its catalogue path of category, media type and encoder name.
void tst_QBaseFormatSet::customPresetCopyKeepsItsEncoder()
{
    MediaEncoderChunk encoder = catalogueEncoder();
    QFECostomEncoder preset;
    preset.setName(QStringLiteral("Mine"));
    preset.sourceEncoder = &encoder;
    preset.editModel = AudioOnlyModel;
    preset.customInfo.ABitRate = 256;
    preset.customInfo.categorie = QStringLiteral("Audio");
    preset.customInfo.mediaType = QStringLiteral("MP3");
    preset.customInfo.encoder = QStringLiteral("High Quality");

    const QFECostomEncoder copy(preset);
    QCOMPARE(copy.Name(), QStringLiteral("Mine"));
    QCOMPARE(copy.sourceEncoder, &encoder);
    QCOMPARE(copy.editModel, AudioOnlyModel);
    QCOMPARE(copy.customInfo.ABitRate, 256);
    QCOMPARE(copy.customInfo.categorie, QStringLiteral("Audio"));
    QCOMPARE(copy.customInfo.mediaType, QStringLiteral("MP3"));
    QCOMPARE(copy.customInfo.encoder, QStringLiteral("High Quality"));
}

QTEST_GUILESS_MAIN(tst_QBaseFormatSet)
#include "tst_QBaseFormatSet.moc"
