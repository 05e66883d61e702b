// The format editor's audio pane: its lists, pick rules, "Auto" entries, quality modes
// and layout, on small hand-made codec records.
#include "EditorFixture.h"
#include "formats/editor/QAudioSetWidget.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/CodecParam.h"

#include <QLabel>
#include <QSignalSpy>

using namespace MEDIA_FORMAT;
using EditorFixture::box;
using EditorFixture::items;

namespace {

// One codec with a sample-rate list, mono and stereo entries sharing one bit-rate
// list, and an encoder preset offering it.
struct AudioCodecs
{
    // The sample rates and bit rates are stored out of order, and listsOfTheCodec checks that
    // loading sorts the shared rate list in place. Mono and stereo point at one bit-rate list
    // whose low, high and middle rates are 64, 320 and 192. These are the rates that the quality
    // modes and the middle-rate pick use.
    AudioCodecs()
    {
        rates.values = {44100, 8000, 22050};
        bitRates.values = {320, 64, 128, 192, 256};
        bitRates.lowData = 64;
        bitRates.highData = 320;
        bitRates.midData = 192;
        mono.channels = 1;
        stereo.channels = 2;
        mono.bitRate = &bitRates;
        stereo.bitRate = &bitRates;
        mp3.codec = &mp3Param;
        mp3.sampleRates = &rates;
        mp3.channels = {&stereo, &mono};
        pcm.codec = &pcmParam;
        pcm.sampleRates = &rates;
        pcm.channels = {&stereo};
        // The bit depths stay in this order in the pane. useBitDepth makes the pane show a
        // bit-depth row in place of the bit-rate row.
        pcm.bitDepths = {24, 16, 32};
        pcm.useBitDepth = true;
        // encoder.ACode holds copies of mp3 and pcm, but those copies hold pointers to rates and
        // bitRates. This is why tests that edit codecs.rates or codecs.bitRates after construction
        // still change what the pane sees.
        encoder.ACode = {mp3, pcm};
        encoder.editModel = AudioOnlyModel;
        encoder.Default.ACode = CodecParam(QStringLiteral("MP3 "), QStringLiteral("MP3"));
        encoder.Default.Channels = 2;
        encoder.Default.SampleRate = 44100;
        encoder.Default.ABitRate = 320;
    }

    QMediaFormatsParam rates;
    QMediaFormatsParam bitRates;
    ChannelsParam mono;
    ChannelsParam stereo;
    // The first argument is the name read back through ACode.Name() ("MP3 "), and the second is
    // the text listed in the encoder box ("MP3").
    CodecParam mp3Param{QStringLiteral("MP3 "), QStringLiteral("MP3")};
    CodecParam pcmParam{QStringLiteral("PL16"), QStringLiteral("PCM")};
    AudioCodecInfo mp3;
    AudioCodecInfo pcm;
    MediaEncoderChunk encoder;
};

// Loads the pane as the editor body does for an audio preset.
void load(QAudioSetWidget& pane, const MediaEncoderChunk& encoder)
{
    pane.setMediaEncoderInfo(encoder);
    pane.setAudioCodecInfo(encoder.ACode);
    pane.setDefaultInfo(encoder.Default, true);
}

// Fills a fresh record from the pane, which lets each test check the values that would be saved,
// not only what the boxes show.
MediaDefInfo readBack(QAudioSetWidget& pane)
{
    MediaDefInfo values;
    pane.getDefaultInfo(values);
    return values;
}

} // namespace

class tst_QAudioSetWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any slot, so the program setup is in place before the first pane is built.
    void initTestCase() { EditorFixture::setUpProgram(); }
    void listsOfTheCodec();
    void pickedSampleRate_data();
    void pickedSampleRate();
    void pickedBitRate_data();
    void pickedBitRate();
    void bitDepthCodecSwapsTheRows();
    void autoEntries_data();
    void autoEntries();
    void autoFlagsChangeOnlyByTheUser();
    void userChoicesAreKept();
    void qualityModes();
    void noCodecs();
    void layout();
};

// The channel box lists "1", "2" although the codec stores stereo before mono. Both rate boxes are
// sorted ascending and carry their units. The current entries follow encoder.Default.
void tst_QAudioSetWidget::listsOfTheCodec()
{
    AudioCodecs codecs;
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    QCOMPARE(items(box(&pane, "encoder")), (QStringList{"MP3", "PCM"}));
    QCOMPARE(items(box(&pane, "channel")), (QStringList{"1", "2"}));
    QCOMPARE(items(box(&pane, "sampleRate")), (QStringList{"8000 Hz", "22050 Hz", "44100 Hz"}));
    QCOMPARE(items(box(&pane, "bitRate")),
             (QStringList{"64 kbps", "128 kbps", "192 kbps", "256 kbps", "320 kbps"}));
    QCOMPARE(box(&pane, "channel")->currentText(), QStringLiteral("2"));
    QCOMPARE(box(&pane, "sampleRate")->currentText(), QStringLiteral("44100 Hz"));
    QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("320 kbps"));
    const MediaDefInfo values = readBack(pane);
    QCOMPARE(values.ACode.Name(), QStringLiteral("MP3 "));
    QCOMPARE(values.Channels, 2);
    QCOMPARE(values.SampleRate, 44100);
    QCOMPARE(values.ABitRate, 320);
    // The catalogue's shared lists are kept sorted.
    QCOMPARE(codecs.rates.values, (QVector<int>{8000, 22050, 44100}));
}

// working is Default.SampleRate, and only the first two load calls are made. A listed rate is
// kept. Otherwise the highest listed rate below it is taken, or the lowest rate when every rate is
// above it or the rate is 0. For example, 32000 lies between 22050 and 44100, so 22050 is picked.
// The last row's list is unsorted, and 44100 is still found.
void tst_QAudioSetWidget::pickedSampleRate_data()
{
    QTest::addColumn<QVector<int>>("rates");
    QTest::addColumn<int>("working");
    QTest::addColumn<int>("picked");
    QTest::newRow("nothing set takes the first") << QVector<int>{8000, 22050, 44100} << 0 << 8000;
    QTest::newRow("between two takes the lower") << QVector<int>{22050, 44100, 48000} << 32000 << 22050;
    QTest::newRow("all above takes the first") << QVector<int>{22050, 44100, 48000} << 11025 << 22050;
    QTest::newRow("above all takes the last") << QVector<int>{22050, 44100, 48000} << 96000 << 48000;
    QTest::newRow("listed is kept") << QVector<int>{48000, 22050, 44100} << 44100 << 44100;
}

// setDefaultInfo is never called here, so the pick comes from the encoder's defaults while the
// codec lists load. The stored value must match the shown one.
void tst_QAudioSetWidget::pickedSampleRate()
{
    QFETCH(QVector<int>, rates);
    QFETCH(int, working);
    QFETCH(int, picked);
    AudioCodecs codecs;
    codecs.rates.values = rates;
    codecs.encoder.Default.SampleRate = working;
    QAudioSetWidget pane;
    pane.setMediaEncoderInfo(codecs.encoder);
    pane.setAudioCodecInfo(codecs.encoder.ACode);
    QCOMPARE(box(&pane, "sampleRate")->currentText(), QStringLiteral("%1 Hz").arg(picked));
    QCOMPARE(readBack(pane).SampleRate, picked);
}

// A nonzero middle rate above the working rate wins: 128 gives 192. A working rate above the
// middle rate is kept when it is listed: 256 stays 256. Without a middle rate, the sample-rate
// rule applies: 200 gives 192. In the last row every rate is above 128, so 192 is shown while the
// stored value stays 128.
void tst_QAudioSetWidget::pickedBitRate_data()
{
    QTest::addColumn<QVector<int>>("rates");
    QTest::addColumn<int>("midData");
    QTest::addColumn<int>("working");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("kept");
    const QVector<int> common{64, 128, 192, 256, 320};
    QTest::newRow("the middle rate above the working one") << common << 192 << 128 << "192 kbps" << 192;
    QTest::newRow("a working rate above the middle one") << common << 192 << 256 << "256 kbps" << 256;
    QTest::newRow("between two rates, no middle rate") << common << 0 << 200 << "192 kbps" << 192;
    QTest::newRow("all above, no middle rate") << QVector<int>{192, 256, 320} << 0 << 128 << "192 kbps" << 128;
}

// The shown text and the stored value are checked separately because, in the last data row, they
// differ.
void tst_QAudioSetWidget::pickedBitRate()
{
    QFETCH(QVector<int>, rates);
    QFETCH(int, midData);
    QFETCH(int, working);
    QFETCH(QString, shown);
    QFETCH(int, kept);
    AudioCodecs codecs;
    codecs.bitRates.values = rates;
    codecs.bitRates.midData = midData;
    codecs.encoder.Default.ABitRate = working;
    QAudioSetWidget pane;
    pane.setMediaEncoderInfo(codecs.encoder);
    pane.setAudioCodecInfo(codecs.encoder.ACode);
    QCOMPARE(box(&pane, "bitRate")->currentText(), shown);
    QCOMPARE(readBack(pane).ABitRate, kept);
}

// A default codec that uses bit depths hides the bit-rate box and shows the bit-depth box in its
// place.
void tst_QAudioSetWidget::bitDepthCodecSwapsTheRows()
{
    AudioCodecs codecs;
    codecs.encoder.Default.ACode = CodecParam(QStringLiteral("PL16"), QStringLiteral("PCM"));
    codecs.encoder.Default.BitDepth = 20;
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(box(&pane, "bitRate")->isHidden());
    QVERIFY(!box(&pane, "bitDepth")->isHidden());
    // The codec's own order, not sorted; 20 bit is not listed, so the last one not above it.
    QCOMPARE(items(box(&pane, "bitDepth")), (QStringList{"24 bit", "16 bit", "32 bit"}));
    QCOMPARE(box(&pane, "bitDepth")->currentText(), QStringLiteral("16 bit"));

    // Back to a codec with bit rates: the rows swap again.
    QVERIFY(EditorFixture::activate(&pane));
    QVERIFY(EditorFixture::choose(box(&pane, "encoder"), QStringLiteral("MP3")));
    QVERIFY(!box(&pane, "bitRate")->isHidden());
    QVERIFY(box(&pane, "bitDepth")->isHidden());
    QCOMPARE(readBack(pane).ACode.Name(), QStringLiteral("MP3 "));
}

// "Auto" is offered only when the preset follows the source and at least one auto flag is
// supported. It is selected only where it is offered and the used flags ask for it. A box without
// "Auto" shows the default value instead, "2" or "44100 Hz".
void tst_QAudioSetWidget::autoEntries_data()
{
    QTest::addColumn<bool>("sameSource");
    QTest::addColumn<int>("supported");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("sampleRate");
    QTest::newRow("a preset that keeps the source") << true << 0x60 << 0x60 << "Auto" << "Auto";
    QTest::newRow("offered, one of them used") << true << 0x60 << 0x40 << "2" << "Auto";
    QTest::newRow("allowed but not the source's") << false << 0x60 << 0x60 << "2" << "44100 Hz";
    QTest::newRow("the source's but not allowed") << true << 0x0 << 0x60 << "2" << "44100 Hz";
}

void tst_QAudioSetWidget::autoEntries()
{
    QFETCH(bool, sameSource);
    QFETCH(int, supported);
    QFETCH(int, used);
    QFETCH(QString, channel);
    QFETCH(QString, sampleRate);
    AudioCodecs codecs;
    codecs.encoder.sourceFile = sameSource;
    codecs.encoder.formatAuto = FormatAutoFlags(supported);
    codecs.encoder.Default.UseAutoFlags = FormatAutoFlags(used);
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    // The same condition is expected for both the channel box and the sample-rate box.
    const bool offered = sameSource && supported;
    QCOMPARE(items(box(&pane, "channel")).first() == QLatin1String("Auto"), offered);
    QCOMPARE(items(box(&pane, "sampleRate")).first() == QLatin1String("Auto"), offered);
    // Neither encoder, bit rate nor bit depth may follow the source here.
    QVERIFY(!items(box(&pane, "encoder")).contains(QStringLiteral("Auto")));
    QVERIFY(!items(box(&pane, "bitRate")).contains(QStringLiteral("Auto")));
    QCOMPARE(box(&pane, "channel")->currentText(), channel);
    QCOMPARE(box(&pane, "sampleRate")->currentText(), sampleRate);
}

void tst_QAudioSetWidget::autoFlagsChangeOnlyByTheUser()
{
    AudioCodecs codecs;
    codecs.encoder.sourceFile = true;
    codecs.encoder.formatAuto = AutoChannels | AutoSampleRate;
    codecs.encoder.Default.UseAutoFlags = AutoChannels | AutoSampleRate;
    codecs.encoder.Default.SampleRate = 44100;
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));

    // The user picks a number: that value is no longer the source's.
    QVERIFY(EditorFixture::choose(box(&pane, "sampleRate"), QStringLiteral("22050 Hz")));
    // Picking a number clears only the sample-rate flag. The channel flag that was also set stays.
    QCOMPARE(readBack(pane).SampleRate, 22050);
    QCOMPARE(readBack(pane).UseAutoFlags, FormatAutoFlags(AutoChannels));

    // The program shows "Auto" without the focus: no flag changes.
    box(&pane, "sampleRate")->clearFocus();
    // The program, not the user, changes both boxes here, so neither change may touch the flags.
    box(&pane, "sampleRate")->setCurrentText(QStringLiteral("Auto"));
    box(&pane, "channel")->setCurrentText(QStringLiteral("1"));
    QCOMPARE(readBack(pane).UseAutoFlags, FormatAutoFlags(AutoChannels));

    // The user picks "Auto": the flag is set and the catalogue default comes back.
    QVERIFY(EditorFixture::choose(box(&pane, "sampleRate"), QStringLiteral("22050 Hz")));
    QVERIFY(EditorFixture::choose(box(&pane, "sampleRate"), QStringLiteral("Auto")));
    QCOMPARE(readBack(pane).UseAutoFlags, FormatAutoFlags(AutoChannels | AutoSampleRate));
    QCOMPARE(readBack(pane).SampleRate, 44100);
}

// Each user pick should emit emitFormatChange. The count is only a lower bound because refilling
// lists may emit more.
void tst_QAudioSetWidget::userChoicesAreKept()
{
    AudioCodecs codecs;
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    QSignalSpy changes(&pane, &QAudioSetWidget::emitFormatChange);
    QVERIFY(EditorFixture::choose(box(&pane, "bitRate"), QStringLiteral("128 kbps")));
    QVERIFY(EditorFixture::choose(box(&pane, "channel"), QStringLiteral("1")));
    QVERIFY(EditorFixture::choose(box(&pane, "sampleRate"), QStringLiteral("8000 Hz")));
    QVERIFY(changes.size() >= 3);
    const MediaDefInfo values = readBack(pane);
    QCOMPARE(values.Channels, 1);
    QCOMPARE(values.SampleRate, 8000);
    // The channel entry refills the bit rates: its middle rate wins over a lower one.
    QCOMPARE(values.ABitRate, 192);
    QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("192 kbps"));
}

// The user's pick of 256 is made before the spy exists, so only the mode switches are counted.
// High quality takes the list's high rate (320) and small size its low rate (64). Custom returns
// to the user's 256. Switching modes through OnSetModelChange emits no format change.
void tst_QAudioSetWidget::qualityModes()
{
    AudioCodecs codecs;
    codecs.encoder.Default.ABitRate = 128;
    QAudioSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    QVERIFY(EditorFixture::choose(box(&pane, "bitRate"), QStringLiteral("256 kbps")));
    QSignalSpy changes(&pane, &QAudioSetWidget::emitFormatChange);

    const struct
    {
        FormatSetModel mode;
        int rate;
    } steps[] = {{HighQualityModel, 320}, {SmallSizeModel, 64}, {CustomModel, 256}};
    for (const auto& step : steps) {
        pane.OnSetModelChange(step.mode);
        QCOMPARE(readBack(pane).ABitRate, step.rate);
        QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("%1 kbps").arg(step.rate));
        QCOMPARE(pane.getCurSetModel(), step.mode);
    }
    QCOMPARE(changes.size(), 0);
}

// With no codecs, the encoder and channel boxes hold only "Auto", since the preset follows the
// source and allows both. The rate boxes stay empty. The stored sample rate is still the default
// 44100 because no list replaced it.
void tst_QAudioSetWidget::noCodecs()
{
    AudioCodecs codecs;
    codecs.encoder.sourceFile = true;
    codecs.encoder.formatAuto = AutoAudioCodec | AutoChannels;
    QAudioSetWidget pane;
    pane.setMediaEncoderInfo(codecs.encoder);
    pane.setAudioCodecInfo({});
    QCOMPARE(items(box(&pane, "encoder")), QStringList{"Auto"});
    QCOMPARE(items(box(&pane, "channel")), QStringList{"Auto"});
    QCOMPARE(box(&pane, "sampleRate")->count(), 0);
    QCOMPARE(box(&pane, "bitRate")->count(), 0);
    QCOMPARE(readBack(pane).SampleRate, 44100);
}

// Boxes are 120×22. The left column ends at w/2 + 30, which is x = 182 to 302 for w = 544. The
// right column ends 20 px before the right edge. The rows sit at y 30 and 59. Each label takes its
// size hint, ends 10 px before its box and is centred on it within 1 px. The "Audio:" label ends
// at x 66.
void tst_QAudioSetWidget::layout()
{
    AudioCodecs codecs;
    QAudioSetWidget pane;
    pane.resize(544, 110);
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    const int w = pane.width();
    QCOMPARE(box(&pane, "encoder")->geometry(), QRect(w / 2 + 30 - 120, 30, 120, 22));
    QCOMPARE(box(&pane, "sampleRate")->geometry(), QRect(w / 2 + 30 - 120, 59, 120, 22));
    QCOMPARE(box(&pane, "channel")->geometry(), QRect(w - 20 - 120, 30, 120, 22));
    QCOMPARE(box(&pane, "bitRate")->geometry(), QRect(w - 20 - 120, 59, 120, 22));
    QCOMPARE(box(&pane, "bitDepth")->geometry(), box(&pane, "bitRate")->geometry());
    const QHash<QString, const char*> rows{{"Encoder:", "encoder"}, {"Sample Rate:", "sampleRate"},
                                           {"Channel:", "channel"}, {"Bitrate:", "bitRate"},
                                           {"Bit Depth:", "bitDepth"}};
    for (QLabel* label : pane.findChildren<QLabel*>()) {
        QCOMPARE(label->size(), label->sizeHint());
        if (label->text() == QLatin1String("Audio:")) {
            QCOMPARE(label->geometry().right() + 1, 66);
            continue;
        }
        // Any label outside the known rows fails, with its text printed.
        QVERIFY2(rows.contains(label->text()), qPrintable(label->text()));
        const QRect beside = box(&pane, rows.value(label->text()))->geometry();
        QCOMPARE(label->geometry().right() + 1 + 10, beside.left());
        QVERIFY(qAbs(label->geometry().center().y() - beside.center().y()) <= 1);
    }
}

// QTEST_MAIN gives the widget panes the application object they need.
QTEST_MAIN(tst_QAudioSetWidget)
#include "tst_QAudioSetWidget.moc"
