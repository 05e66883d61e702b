// The block media value and its layer records: reset values against the written tables,
// current and default slots, copies, and the references and buffers the value owns.
#include "CallLog.h"
#include "CodravaDouble.h"
#include "playback/values/QBaseMediaInfo.h"

#include <QtTest>

namespace {

// Looks the field up by name with a linear scan of the record type's field table and reads it from
// the given record. *found reports whether the name was present. On a miss the result is an empty
// QVariant, so callers must test found rather than the value.
template <class R>
QVariant fieldValue(const R& record, const QString& name, bool* found)
{
    for (const QMediaRecordField<R>& f : R::fields())
        if (name == QLatin1String(f.name)) {
            *found = true;
            return f.value(record);
        }
    *found = false;
    return {};
}

// Names come out in the order R::fields() gives them. tablesNameEveryField compares that order
// against the written table, so reordering either side fails the test.
template <class R>
QStringList fieldNames()
{
    QStringList names;
    for (const QMediaRecordField<R>& f : R::fields())
        names << QString::fromLatin1(f.name);
    return names;
}

// Reads the field from a default-constructed record of the named type, which is its reset value.
// Any name not matched above, a misspelt one included, falls through to QMainStreamInfo. A new
// record type therefore needs a branch here and in namesOf.
QVariant resetValueOf(const QString& record, const QString& field, bool* found)
{
    if (record == "QImageWatermarkInfo")
        return fieldValue(QImageWatermarkInfo(), field, found);
    if (record == "QTextWatermarkInfo")
        return fieldValue(QTextWatermarkInfo(), field, found);
    if (record == "QAudioBackgroundInfo")
        return fieldValue(QAudioBackgroundInfo(), field, found);
    if (record == "QMainVideoInfo")
        return fieldValue(QMainVideoInfo(), field, found);
    if (record == "QMainAudioInfo")
        return fieldValue(QMainAudioInfo(), field, found);
    if (record == "QMainSubtlInfo")
        return fieldValue(QMainSubtlInfo(), field, found);
    return fieldValue(QMainStreamInfo(), field, found);
}

// Uses the same dispatch as resetValueOf, with the same fall-through to QMainStreamInfo for any
// unmatched name.
QStringList namesOf(const QString& record)
{
    if (record == "QImageWatermarkInfo")
        return fieldNames<QImageWatermarkInfo>();
    if (record == "QTextWatermarkInfo")
        return fieldNames<QTextWatermarkInfo>();
    if (record == "QAudioBackgroundInfo")
        return fieldNames<QAudioBackgroundInfo>();
    if (record == "QMainVideoInfo")
        return fieldNames<QMainVideoInfo>();
    if (record == "QMainAudioInfo")
        return fieldNames<QMainAudioInfo>();
    if (record == "QMainSubtlInfo")
        return fieldNames<QMainSubtlInfo>();
    return fieldNames<QMainStreamInfo>();
}

// Reset values as the record tables give them: "name=value" separated by blanks; a value ""
// is an empty text.
const QMap<QString, QString>& writtenTables()
{
    // Built once, on first use, as a function-local static. Each entry must list its fields in the
    // same order as the record's field table. resetValues compares bools as 0 or 1, texts as
    // written, and every other value as a double.
    static const QMap<QString, QString> tables = {
        {"QImageWatermarkInfo",
         "filePath= maskFilePath= alpha=255 scale_x=100 scale_y=100 mix_mode=0 bilateral_radius=0 bilateral_blur=0 "
         "blur_variance=0 sharpen=0 brightness=100 saturation=100 contrast=100 hue=0 offset_y=0 offset_u=0 "
         "offset_v=0 loop=0 append=1 mirror=0 vFlip=0 usealign=0 angle=0 xpos=0 ypos=0 width=0 height=0 "
         "refWidth=0 refHeight=0 frameWidth=0 frameHeight=0 aspectX=0 aspectY=0 reservedValue1=0 "
         "reservedValue2=1 align=17 margin_h=0 margin_v=0 max_width=0 max_height=0 mask_max_width=0 "
         "mask_max_height=0 mask_small=0 crop_float=0 cropf_left=0 cropf_top=0 cropf_width=1 cropf_height=1 "
         "start_time=0 duration=0 split_time=0 split_duration=0 image_progr_index=4294967295 "
         "image_video_index=4294967295 mask_progr_index=4294967295 mask_video_index=4294967295 stream_key=0 "
         "mosaic=0 overlayScaleW=100 overlayScaleH=100 balance_red=0 balance_blue=0 balance_green=0 "
         "param_strength=100 filterEffName= filterEff_strength=0 bReverse=0 reverseFilePath= key_enable=0 "
         "key_auto=0 key_color=-16711936 key_threshold=10 key_alpharange=20 key_bAlphaChannel=0 bFreezeSign=0 "
         "freezeTime=0 pad_enable=0 pad_color=0 xAspectratio=0 yAspectratio=0 sourceWidth=0 sourceHeight=0 "
         "gestureAngle=0 reservedFlag1=0 reservedFlag2=1 reservedFlag3=1 reservedFlag4=0"},
        {"QTextWatermarkInfo",
         "text= alpha=255 scale_x=100 scale_y=100 xpos=0 ypos=0 topmost=1 asstype=34 usealign=0 font_name= "
         "font_file= text_size=18 text_bold=0 text_italic=0 text_underline=0 text_strikeout=0 text_angle=0 "
         "text_align=17 text_color=-1 outline_color=-16777216 outline_blur=0 outline_size=0 "
         "shadow_color=-2147483648 shadow_angle=45 shadow_offset=0 shadow_blur=0 spacing_h=0 spacing_v=0 "
         "margin_h=0 margin_v=0 sizeDirty=0 boxWidth=0 boxHeight=0 scale_wh=100 displayOffset=0 blockStart=0 "
         "blockLength=0 adoptCombinedScale=0 projectWidth=0 projectHeight=0 frameRateNum=25 frameRateDen=1"},
        {"QAudioBackgroundInfo",
         "filePath= loop=0 volume=100 bMute=0 den_mode=0 den_param=0 voc_mode=0 voc_param=0 reservedLong=0 "
         "reservedInt=0 eq_count=0 rate=100 eq_index=0 bg_progr_index=4294967295 bg_audio_index=4294967295 "
         "bReverse=0 reverseFilePath= bFreezeSign=0 freezeTime=0 fadeIn=0 fadeOut=0 stream_key=0 bIsEnable=1 "
         "reservedValue1=1 reservedValue2=50"},
        {"QMainVideoInfo",
         "videoValue01=0 videoValue02=1 videoValue03=1 videoText= videoPair[0]=0 videoPair[1]=0 videoReal1=0 "
         "videoReal2=0 brightness=100 saturation=100 contrast=100 hue=0 offset_y=0 videoPair2[0]=0 "
         "videoPair2[1]=0 rotation=0 flip=0 videoValue08=100 aspectMode=0 aspectValue=4278190080 reservedInt=0 "
         "reservedLong=0 cropRect1[0]=0 cropRect1[1]=0 cropRect1[2]=1 cropRect1[3]=1 cropRect2[0]=0 "
         "cropRect2[1]=0 cropRect2[2]=1 cropRect2[3]=1"},
        {"QMainAudioInfo",
         "audioText= volume=100 audioValue02=0 rate=100 audioValue03=100 audioValue04=0 den_mode=0 den_param=0 "
         "voc_mode=0 voc_param=0 audioPairFirst=0 audioPairSecond=0 eq_count=0 reservedInt=0"},
        {"QMainSubtlInfo",
         "alpha=100 subtlPair[0]=100 subtlPair[1]=100 subtlValue02=0 font_name= font_file= text_size=18 "
         "text_bold=0 text_italic=0 text_underline=0 text_strikeout=0 text_angle=0 subtlValue03=0 "
         "subtlValue04=4294967295 subtlValue05=2147483648 subtlValue06=4278190080 subtlReal08=0.5 "
         "subtlReal09=1 shadow_angle=45 outline_blur=0 shadow_blur=0 subtlReal10=0 subtlReal11=0 "
         "subtlReal12=0.05 subtlReal13=0.05 subtlReal14a=0 subtlReal14b=0"},
        {"QMainStreamInfo",
         "streamsChanged=1 programChanged=1 videoChanged=1 audioChanged=1 subtitleChanged=1 programName= "
         "programIndex=-1 videoIndex=0 audioIndex=0 subtitleIndex=-1 reservedLong=0 reservedInt=0 "
         "externalSubtitle=0"},
    };
    return tables;
}

// Creates a player in the codec double. The caller holds the returned reference and must adopt or
// release it, or CallLog::unbalanced reports it.
CodecPlayer newPlayer()
{
    return Player_Create(-1);
}

} // namespace

class tst_QBaseMediaInfo : public QObject
{
    Q_OBJECT

private slots:
    // Resets the double before every test function, so the call log and reference counts start
    // empty. The expected texts that name Player#1 depend on this.
    void init() { codrava_double::reset(); }

    void resetValues_data();
    void resetValues();
    void tablesNameEveryField_data();
    void tablesNameEveryField();
    void metaType();
    void slotsWithoutRecords();
    void defaultMadeOnDemandAsCopy_data();
    void defaultMadeOnDemandAsCopy();
    void assignmentCopiesWhatTheSourceHas();
    void copiesBalanceReferences();
    void equaliserCopiesOwnBands();
    void brightnessOffset_data();
    void brightnessOffset();
};

void tst_QBaseMediaInfo::resetValues_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Makes one row per name=value pair, named Record.field. section('=', 1) keeps everything
    // after the first '=', so an entry such as filePath= gives an empty expected text.
    for (auto it = writtenTables().begin(); it != writtenTables().end(); ++it)
        for (const QString& pair : it.value().split(' ', Qt::SkipEmptyParts)) {
            const QString name = pair.section('=', 0, 0);
            QTest::addRow("%s.%s", qPrintable(it.key()), qPrintable(name))
                << it.key() << name << pair.section('=', 1);
        }
}

void tst_QBaseMediaInfo::resetValues()
{
    QFETCH(QString, record);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    bool found = false;
    const QVariant value = resetValueOf(record, field, &found);
    QVERIFY2(found, "the record's table lacks the field");
    if (value.type() == QVariant::Bool)
        QCOMPARE(value.toBool() ? QString("1") : QString("0"), expected);
    else if (value.type() == QVariant::String || value.type() == QVariant::ByteArray)
        QCOMPARE(value.toString(), expected);
    else
        QCOMPARE(value.toDouble(), expected.toDouble());
}

void tst_QBaseMediaInfo::tablesNameEveryField_data()
{
    QTest::addColumn<QString>("record");
    // Makes one row per record. QMap keys iterate in sorted order, so the rows run alphabetically,
    // not in the order the table was written.
    for (const QString& name : writtenTables().keys())
        QTest::newRow(qPrintable(name)) << name;
}

// The record's table and the written one list the same fields: none forgotten, none invented.
void tst_QBaseMediaInfo::tablesNameEveryField()
{
    QFETCH(QString, record);
    QStringList written;
    // Keeps the written order. Comparing the two QStringLists fails on an absent, an extra or a
    // reordered field.
    for (const QString& pair : writtenTables().value(record).split(' ', Qt::SkipEmptyParts))
        written << pair.section('=', 0, 0);
    QCOMPARE(namesOf(record), written);
}

void tst_QBaseMediaInfo::metaType()
{
    QBaseMediaInfo value;
    value.mMediaType = 2;
    value.mFilePath = "/recordings/a.m4a";
    // Wrapping the value must give the user type registered under the name QBaseMediaInfo. Reading
    // it back must keep mFilePath, a QByteArray, intact.
    const QVariant variant = QVariant::fromValue(value);
    QCOMPARE(QMetaType::type("QBaseMediaInfo"), variant.userType());
    QCOMPARE(variant.value<QBaseMediaInfo>().mFilePath, QByteArray("/recordings/a.m4a"));
}

void tst_QBaseMediaInfo::slotsWithoutRecords()
{
    QBaseMediaInfo value;
    QImageWatermarkInfo image;
    QAudioBackgroundInfo audio;
    QTextWatermarkInfo text;
    QMainFilePlayInfo mainPlay;
    WM_MN::WMMotionVariable motion;
    // A fresh value holds no record in either slot. Every getter must return false for the current
    // slot (false) and the default slot (true) alike.
    for (bool isDefault : {false, true}) {
        QVERIFY(!value.getImageWatermarkInfo(image, isDefault));
        QVERIFY(!value.getAudioBgInfo(audio, isDefault));
        QVERIFY(!value.getTextWatermarkInfo(text, isDefault));
        QVERIFY(!value.getMainFilePlayInfo(mainPlay, isDefault));
        QVERIFY(!value.getMotionInfo(motion, isDefault));
    }
}

void tst_QBaseMediaInfo::defaultMadeOnDemandAsCopy_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"image", "audio", "text", "mainPlay", "motion"})
        QTest::newRow(kind) << kind;
}

// A default asked for before it exists is the current record as it was then; a default that
// exists is returned as it is.
void tst_QBaseMediaInfo::defaultMadeOnDemandAsCopy()
{
    QFETCH(QString, kind);
    QBaseMediaInfo value;
    if (kind == "image") {
        QImageWatermarkInfo r;
        r.alpha = 10;
        value.setImageWatermarkInfo(r, false);
        // Asking for the default before one exists returns the current record as it was at that
        // moment, alpha 10. After the current record changes to 20 the default still reads 10, so
        // the default is a separate copy and not a view.
        QVERIFY(value.getImageWatermarkInfo(r, true));
        QCOMPARE(r.alpha, 10u);
        r.alpha = 20;
        value.setImageWatermarkInfo(r, false);
        QVERIFY(value.getImageWatermarkInfo(r, true));
        QCOMPARE(r.alpha, 10u);
    } else if (kind == "audio") {
        QAudioBackgroundInfo r;
        r.volume = 10;
        value.setAudioBgInfo(r, false);
        QVERIFY(value.getAudioBgInfo(r, true));
        r.volume = 20;
        value.setAudioBgInfo(r, false);
        QVERIFY(value.getAudioBgInfo(r, true));
        QCOMPARE(r.volume, 10u);
    } else if (kind == "text") {
        QTextWatermarkInfo r;
        r.text = "one";
        value.setTextWatermarkInfo(r, false);
        QVERIFY(value.getTextWatermarkInfo(r, true));
        r.text = "two";
        value.setTextWatermarkInfo(r, false);
        QVERIFY(value.getTextWatermarkInfo(r, true));
        QCOMPARE(r.text, QByteArray("one"));
    } else if (kind == "mainPlay") {
        QMainFilePlayInfo r;
        r.audio.volume = 30;
        // Here the default is set first (volume 30) and the current record afterwards (40).
        // Reading the default returns 30, so a default that already exists is not rebuilt from the
        // current record.
        value.setMainFilePlayInfo(r, true);
        r.audio.volume = 40;
        value.setMainFilePlayInfo(r, false);
        QVERIFY(value.getMainFilePlayInfo(r, true));
        QCOMPARE(r.audio.volume, 30);
    } else {
        WM_MN::WMMotionVariable r;
        r.duration = 5;
        value.setMotionInfo(r, false);
        QVERIFY(value.getMotionInfo(r, true));
        r.duration = 6;
        value.setMotionInfo(r, false);
        QVERIFY(value.getMotionInfo(r, true));
        QCOMPARE(r.duration, quint64(5));
    }
}

void tst_QBaseMediaInfo::assignmentCopiesWhatTheSourceHas()
{
    QBaseMediaInfo target;
    QTextWatermarkInfo text;
    text.text = "kept";
    target.setTextWatermarkInfo(text, false);
    target.mMediaData = "old bytes";

    QBaseMediaInfo source;
    source.mMediaType = 2;
    QAudioBackgroundInfo audio;
    audio.volume = 70;
    source.setAudioBgInfo(audio, false);

    // The assignment takes the source's media type and data. The target's own bytes are dropped
    // because the source's mMediaData is null, and the source's audio record replaces the
    // target's.
    target = source;
    QCOMPARE(target.mMediaType, 2);
    QVERIFY(target.mMediaData.isNull());
    QVERIFY(target.getAudioBgInfo(audio, false));
    QCOMPARE(audio.volume, 70u);
    // A record the source lacks stays as the target had it.
    QVERIFY(target.getTextWatermarkInfo(text, false));
    QCOMPARE(text.text, QByteArray("kept"));
}

// Copies, assignments and destruction of values and records that hold codec objects take and
// give back every reference; destroying a copy leaves the source's objects usable.
void tst_QBaseMediaInfo::copiesBalanceReferences()
{
    {
        QBaseMediaInfo value;
        // adopted takes over the reference Player_Create returned, so the value's destruction is
        // what gives it back.
        value.mImageObject = QCodecObjectRef::adopted(newPlayer());
        value.mAudioObject = QCodecObjectRef::adopted(newPlayer());
        QImageWatermarkInfo image;
        image.sourceStream = QCodecStreamRef::adopted(Stream_CreateMemory("ab", 2, 1));
        image.sourcePlayer = QCodecObjectRef::adopted(newPlayer());
        image.maskStream = QCodecStreamRef::adopted(Stream_CreateMemory("cd", 2, 1));
        value.setImageWatermarkInfo(image, false);
        QAudioBackgroundInfo audio;
        audio.sourceStream = QCodecStreamRef::adopted(Stream_CreateMemory("ef", 2, 1));
        audio.sourceObject = QCodecObjectRef::adopted(newPlayer());
        value.setAudioBgInfo(audio, false);
        value.transferDefaultValue();
        {
            // Three paths are exercised: copy construction, assignment over a value that already
            // holds its own image object, and self-assignment. Each must leave the counts
            // balanced, and afterwards the assigned value shares the source's object pointer.
            QBaseMediaInfo copy(value);
            QBaseMediaInfo assigned;
            assigned.mImageObject = QCodecObjectRef::adopted(newPlayer());
            assigned = copy;
            assigned = assigned;
            QCOMPARE(assigned.mImageObject.get(), value.mImageObject.get());
        }
        // Only the inner copies are gone at this point. value is still alive, so references remain
        // open and its first player still has exactly one.
        QVERIFY(!CallLog::openReferences().isEmpty());
        QCOMPARE(CallLog::openReferences().value("Player#1"), 1); // the source's object lives on
        // reset empties the local record's stream and player references.
        image.reset();
        QVERIFY(!image.sourceStream && !image.sourcePlayer);
    }
    // Once value leaves scope, every reference taken in the block must have been given back.
    QCOMPARE(CallLog::unbalanced(), QStringList());
}

// The equaliser is the record's own: a copy holds its own bands, and the count used never
// exceeds the bands held.
void tst_QBaseMediaInfo::equaliserCopiesOwnBands()
{
    const double hz[3] = {31.25, 62.5, 125};
    const double db[3] = {1, 2, 3};
    QAudioBackgroundInfo audio;
    // setEqInfo copies the three bands into the record's own vectors, so clearing the source
    // record afterwards leaves the copy's bands intact.
    audio.setEqInfo(3, hz, db);
    QAudioBackgroundInfo copy = audio;
    audio.resetEq();
    QCOMPARE(copy.heldEqCount(), 3u);
    QCOMPARE(copy.eq_hz, std::vector<double>({31.25, 62.5, 125}));
    copy.eq_count = 9; // as a file may say
    // The count is expected never to exceed the bands held. eq_count 9 with three of each gives 3,
    // dropping one gain gives 2, and setting with null gains gives 0.
    QCOMPARE(copy.heldEqCount(), 3u);
    copy.eq_db.pop_back();
    QCOMPARE(copy.heldEqCount(), 2u);
    copy.setEqInfo(2, hz, nullptr);
    QCOMPARE(copy.heldEqCount(), 0u);

    QMainAudioInfo main;
    // QMainAudioInfo must behave the same way: clearing the source with count 0 and null arrays
    // leaves the copy's three gains.
    main.setEqInfo(3, hz, db);
    QMainAudioInfo mainCopy = main;
    main.setEqInfo(0, nullptr, nullptr);
    QCOMPARE(mainCopy.heldEqCount(), 3u);
    QCOMPARE(mainCopy.eq_db, std::vector<double>({1, 2, 3}));
}

void tst_QBaseMediaInfo::brightnessOffset_data()
{
    QTest::addColumn<quint32>("brightness");
    QTest::addColumn<int>("offset");
    // Expected offsets: 0 gives -255, 100 gives 0 and 400 gives 255. 1000 also gives 255, so
    // anything past 400 is clamped. The midpoints 50 and 250 would be -127.5 and 127.5 and are
    // expected as -127 and 127, rounded toward zero.
    QTest::newRow("0") << 0u << -255;
    QTest::newRow("50") << 50u << -127;
    QTest::newRow("100") << 100u << 0;
    QTest::newRow("250") << 250u << 127;
    QTest::newRow("400") << 400u << 255;
    QTest::newRow("1000") << 1000u << 255;
}

void tst_QBaseMediaInfo::brightnessOffset()
{
    QFETCH(quint32, brightness);
    QFETCH(int, offset);
    QCOMPARE(QImageWatermarkInfo::brightnessConvertToOffsety(brightness), offset);
}

QTEST_GUILESS_MAIN(tst_QBaseMediaInfo)
#include "tst_QBaseMediaInfo.moc"
