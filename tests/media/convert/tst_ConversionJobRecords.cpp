/*
 * Checks the plain conversion records on their own: their defaults, how copying and assignment
 * treat shared cover bytes and codec handles, and the background record's equaliser arrays. Handle
 * lifetimes are read back from the recording double's call log, where heldReferences nets retains
 * against releases for one handle label. init resets the double before each test, so the log holds
 * only that test's calls and labels such as Info#1 and Stream#1 refer to the test's own handles.
 */
#include "CodravaDouble.h"
#include "media/convert/QAudioBackgroundSettings.h"
#include "media/convert/QAudioEffectSetting.h"
#include "media/convert/QAudioTagSetting.h"
#include "media/convert/QCropSettings.h"
#include "media/convert/QImageWatermarkSettings.h"
#include "media/convert/QSubtitleSettings.h"
#include "media/convert/QSubtitleValueInfo.h"
#include "media/convert/QTextWatermarkSettings.h"
#include "media/convert/QVideoEffectSettings.h"

#include <QtTest>

#include <memory>

using namespace RN_MEDIA_COM;

namespace {

// References the double has handed out for `label` and not taken back.
int heldReferences(const std::string& label, const char* retain)
{
    // Counting starts at zero, so a handle the record was given without a retain and later
    // released counts -1.
    int count = 0;
    for (const auto& call : codrava_double::calls()) {
        // Only calls whose first argument prints as the label count; calls without arguments are
        // skipped.
        if (call.args.empty() || call.args[0] != label)
            continue;
        // The caller picks which retain name adds, but either release name subtracts, so one
        // function serves both player and stream handles.
        if (call.name == retain)
            ++count;
        else if (call.name == "Object_Release" || call.name == "Stream_Release")
            --count;
    }
    return count;
}

// Each call makes a new info handle; the first one after init's reset prints as Info#1, the label
// the copy test looks up.
CodecPlayer makePlayer()
{
    // The double prints any handle it made by its kind; an info handle stands in.
    return reinterpret_cast<CodecPlayer>(Info_Create(-1));
}

} // namespace

class tst_ConversionJobRecords : public QObject
{
    Q_OBJECT

private slots:
    // A fresh double per test: overlayDefaults expects an empty log, and the label lookups expect
    // numbering from 1.
    void init() { codrava_double::reset(); }
    void plainRecordDefaults();
    void speedZeroHandsOnNormal_data();
    void speedZeroHandsOnNormal();
    void tagCopiesShareTheExternalCover();
    void coverLengthBeyondTheBytesReadsNoFurther();
    void overlayKinds();
    void overlayDefaults();
    void copiedImageWatermarkHoldsOneMoreReference();
    void assignmentSwapsTheReferences();
    void backgroundCopiesRetainAndDeepCopyTheEqualiser();
    void equaliserWithoutBands();
};

// Each record is default-constructed and compared with its expected starting values; the pad
// colour 0xFF000000 reappears, read as a signed value, as -16777216 in the controller's default
// call log.
void tst_ConversionJobRecords::plainRecordDefaults()
{
    const QAudioEffectSetting effect;
    QCOMPARE(effect.m_volume, 100);
    QCOMPARE(effect.m_speed, 100);
    QCOMPARE(effect.m_rate, 100);

    const QVideoEffectSettings video;
    QCOMPARE(video.m_effectValue, 100);
    QCOMPARE(video.m_saturation, 100);
    QCOMPARE(video.m_contrast, 100);
    QCOMPARE(video.m_brightness + video.m_hue, 0);

    const QCropSettings crop;
    QCOMPARE(crop.m_keepAspect, 1);
    QCOMPARE(crop.m_padColor, 0xFF000000u);
    QCOMPARE(crop.m_cropRect.width, 1.0);
    QCOMPARE(crop.m_outputRect.height, 1.0);
    QCOMPARE(crop.m_cropRect.left + crop.m_cropRect.top, 0.0);

    const QSubtitleSettings style;
    QCOMPARE(style.m_pairValue1, 100);
    QCOMPARE(style.m_pairValue2, 100);

    const QSubtitleValueInfo subtitle;
    QCOMPARE(subtitle.m_subtitleChoice, 0);
    QCOMPARE(subtitle.m_subtitleStreamCount, 0);
}

// Each row pairs a stored speed with what effectiveSpeed reports; only 0 is mapped, to 100.
void tst_ConversionJobRecords::speedZeroHandsOnNormal_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("effective");
    QTest::newRow("default") << 100 << 100;
    QTest::newRow("fast") << 200 << 200;
    QTest::newRow("zero") << 0 << 100;
}

void tst_ConversionJobRecords::speedZeroHandsOnNormal()
{
    QFETCH(int, stored);
    QFETCH(int, effective);
    QAudioEffectSetting effect;
    effect.m_speed = stored;
    QCOMPARE(effect.effectiveSpeed(), effective);
    // The mapping is done only when read: a copy still holds the raw stored value, 0 in the zero
    // row.
    const QAudioEffectSetting copy(effect);
    QCOMPARE(copy.m_speed, stored);
}

// A tag record can point at an outside cover through m_externalCover; copies share that pointer
// rather than the bytes.
void tst_ConversionJobRecords::tagCopiesShareTheExternalCover()
{
    const QByteArray cover("\x89PNG....", 8);
    QAudioTagSetting tags;
    tags.m_title = "T\xc3\xadtulo";
    tags.m_externalCover = &cover;
    tags.m_coverLength = cover.size();
    const QAudioTagSetting copy(tags);
    QCOMPARE(copy.m_externalCover, &cover);
    QCOMPARE(copy.m_title, tags.m_title);
    // coverBytes reads the external bytes when the pointer is set, up to m_coverLength: here all
    // 8.
    QCOMPARE(copy.coverBytes(), cover);

    // Without an external cover the record's own m_coverData is read, so a length of 4 gives the
    // first 4 bytes and a length of 0 an empty array.
    QAudioTagSetting own;
    own.m_coverData = cover;
    own.m_coverLength = 4;
    QCOMPARE(own.coverBytes(), cover.left(4));
    own.m_coverLength = 0;
    QVERIFY(own.coverBytes().isEmpty());
}

// m_coverLength is capped by the bytes actually there: 1 << 20 asks for 1048576 bytes, yet only
// the 100 stored come back.
void tst_ConversionJobRecords::coverLengthBeyondTheBytesReadsNoFurther()
{
    const QByteArray cover(100, 'c');
    QAudioTagSetting tags;
    tags.m_externalCover = &cover;
    tags.m_coverLength = 1 << 20;
    QCOMPARE(tags.coverBytes().size(), 100);
    // Clearing the pointer falls back to m_coverData, where the same oversized length gives its 10
    // bytes.
    tags.m_externalCover = nullptr;
    tags.m_coverData = cover.left(10);
    QCOMPARE(tags.coverBytes().size(), 10);
}

// Each overlay record carries a kind fixed by its type: 1 for image, 2 for text, 3 for audio
// background.
void tst_ConversionJobRecords::overlayKinds()
{
    QImageWatermarkSettings image;
    QTextWatermarkSettings text;
    QAudioBackgroundSettings audio;
    QCOMPARE(image.m_kind, 1);
    QCOMPARE(text.m_kind, 2);
    QCOMPARE(audio.m_kind, 3);
    // Through the base only the kind travels.
    text.m_text = "kept";
    // Assigning through the base copies only the base part, so the text record takes kind 1 while
    // m_text keeps its value.
    static_cast<QSubMediaSetting&>(text) = static_cast<const QSubMediaSetting&>(image);
    QCOMPARE(text.m_kind, 1);
    QCOMPARE(text.m_text, QString("kept"));
    // Destroyed through the base, as the managers' lists do.
    std::unique_ptr<QSubMediaSetting> owned(new QAudioBackgroundSettings);
    QCOMPARE(owned->m_kind, 3);
}

// Defaults of the three overlay records; handle and equaliser pointers start null.
void tst_ConversionJobRecords::overlayDefaults()
{
    const QImageWatermarkSettings image;
    QCOMPARE(image.m_alpha, 255);
    QCOMPARE(image.m_align, 17);
    QCOMPARE(image.m_scaleX, 100.0);
    QCOMPARE(image.m_value01, 100);
    QVERIFY(image.m_append && !image.m_loop);
    QCOMPARE(image.m_cropRect.width, 1.0);
    QCOMPARE(image.m_sourcePlayer, nullptr);

    const QTextWatermarkSettings text;
    QCOMPARE(text.m_color, 0xFFFFFFFFu);
    QCOMPARE(text.m_shadowColor, 0x80000000u);
    QCOMPARE(text.m_outlineColor, 0xFF000000u);
    QCOMPARE(text.m_fontSize, 18);
    QVERIFY(text.m_topmost);

    const QAudioBackgroundSettings audio;
    QCOMPARE(audio.m_volume, 100);
    QCOMPARE(audio.m_eqCount, 0u);
    QCOMPARE(audio.m_eqGains, nullptr);
    // Constructing the three records made no call on the double.
    QVERIFY(codrava_double::calls().empty());
}

// A copy retains the player and the mask once each and releases them when destroyed; the original
// only releases, because it was handed its references without a retain.
void tst_ConversionJobRecords::copiedImageWatermarkHoldsOneMoreReference()
{
    CodecPlayer player = makePlayer();
    // This is the test's first stream, so the log prints it as Stream#1.
    CodecStream mask = Stream_CreateMemory("m", 1, 1);
    {
        QImageWatermarkSettings original;
        original.m_sourcePlayer = player; // the record's own reference
        original.m_maskStream = mask;
        original.m_sourcePath = "ignored.png";
        {
            const QImageWatermarkSettings copy(original);
            QCOMPARE(copy.m_sourcePlayer, player);
            QCOMPARE(copy.m_maskStream, mask);
            QCOMPARE(copy.m_sourcePath, original.m_sourcePath);
            // Net +1: the copy's retain, with no release yet.
            QCOMPARE(heldReferences("Info#1", "Object_Retain"), 1);
            QCOMPARE(heldReferences("Stream#1", "Stream_Retain"), 1);
        }
        QCOMPARE(heldReferences("Info#1", "Object_Retain"), 0);
        QCOMPARE(heldReferences("Stream#1", "Stream_Retain"), 0);
    }
    // The original let its own go as well.
    QCOMPARE(heldReferences("Info#1", "Object_Retain"), -1);
    // Net -1 in the end: one retain by the copy against two releases, the copy's and the
    // original's.
    QCOMPARE(heldReferences("Stream#1", "Stream_Retain"), -1);
}

// Assignment takes a reference on the incoming player before it lets the old one go.
void tst_ConversionJobRecords::assignmentSwapsTheReferences()
{
    CodecPlayer first = makePlayer();
    CodecPlayer second = makePlayer();
    QImageWatermarkSettings a, b;
    a.m_sourcePlayer = static_cast<CodecPlayer>(Object_Retain(first));
    b.m_sourcePlayer = static_cast<CodecPlayer>(Object_Retain(second));
    // Clears the two setup retains so the log holds only what the assignment does.
    codrava_double::reset();
    a = b;
    const std::vector<std::string> expected{"Object_Retain(ptr)", "Object_Release(ptr)"};
    QCOMPARE(codrava_double::callTexts(), expected);
    // Retains print their handle as ptr and take exactly one argument.
    QCOMPARE(codrava_double::calls()[0].args.size(), size_t(1));
    QCOMPARE(a.m_sourcePlayer, second);
    a = a; // self-assignment neither retains nor releases
    QCOMPARE(codrava_double::calls().size(), size_t(2));
}

// Copies retain the source stream and get their own equaliser arrays; resetEq drops them again.
void tst_ConversionJobRecords::backgroundCopiesRetainAndDeepCopyTheEqualiser()
{
    CodecStream stream = Stream_CreateMemory("s", 1, 1);
    const double frequencies[] = {60, 1000, 8000};
    const double gains[] = {3, 0, -2};
    QAudioBackgroundSettings original;
    original.m_sourceStream = stream;
    original.m_mute = true;
    original.setEqInfo(3, frequencies, gains);
    {
        const QAudioBackgroundSettings copy(original);
        QCOMPARE(copy.m_eqCount, 3u);
        // A different pointer shows the bands were copied, not shared.
        QVERIFY(copy.m_eqGains != original.m_eqGains);
        QCOMPARE(copy.m_eqFrequencies[2], 8000.0);
        QCOMPARE(copy.m_eqGains[2], -2.0);
        QVERIFY(copy.m_mute);
        QCOMPARE(heldReferences("Stream#1", "Stream_Retain"), 1);
    }
    QCOMPARE(heldReferences("Stream#1", "Stream_Retain"), 0);
    // The record is passed its own arrays; the test expects band 1 to still read 1000 afterwards.
    original.setEqInfo(original.m_eqCount, original.m_eqFrequencies, original.m_eqGains);
    QCOMPARE(original.m_eqFrequencies[1], 1000.0);
    // resetEq leaves a count of 0 and null arrays.
    original.resetEq();
    QCOMPARE(original.m_eqCount, 0u);
    QCOMPARE(original.m_eqFrequencies, nullptr);
}

// Setting zero bands clears the earlier one-band equaliser down to null arrays, and copying that
// empty state copies no arrays.
void tst_ConversionJobRecords::equaliserWithoutBands()
{
    const double band[] = {1};
    QAudioBackgroundSettings audio;
    audio.setEqInfo(1, band, band);
    audio.setEqInfo(0, band, band);
    QCOMPARE(audio.m_eqCount, 0u);
    QCOMPARE(audio.m_eqFrequencies, nullptr);
    QCOMPARE(audio.m_eqGains, nullptr);
    const QAudioBackgroundSettings copy(audio);
    QCOMPARE(copy.m_eqFrequencies, nullptr);
    QCOMPARE(copy.m_eqCount, 0u);
}

// Runs without a QCoreApplication; these tests use no event loop or signals.
QTEST_APPLESS_MAIN(tst_ConversionJobRecords)
#include "tst_ConversionJobRecords.moc"
