/*
 * Checks QBaseVEMediaInfo's equality field by field, and its reset. Each FIELD_ROW names one edit
 * to a default record plus a bool that is handed to checkFieldChange from RecordChecks. That bool
 * is true for the path, the program index and each nested aspect record. It is false only for the
 * watermark picture height and the effect overlay's size flag. The reset test fills every part
 * with non-default values and expects reset to give back a record equal to a default-constructed
 * one.
 */
#include "media/records/QBaseVEMediaInfo.h"
#include "media/RecordChecks.h"

using MediaChange = FieldChange<QBaseVEMediaInfo>;
// Lets the callable edits serve as QTest data and be read back with QFETCH.
Q_DECLARE_METATYPE(MediaChange)

class tst_QBaseVEMediaInfo : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void resetRestoresEveryPart();
};

void tst_QBaseVEMediaInfo::fields_data()
{
    QTest::addColumn<MediaChange>("change");
    QTest::addColumn<bool>("compared");
    FIELD_ROW(QBaseVEMediaInfo, "path", true, r.m_path = "/a/b.mp4");
    
    FIELD_ROW(QBaseVEMediaInfo, "program", true, r.m_programIndex = 1);
    FIELD_ROW(QBaseVEMediaInfo, "crop", true, r.m_cropInfo.m_rotation = 90);
    FIELD_ROW(QBaseVEMediaInfo, "effect", true, r.m_effectInfo.m_colorParam.m_contrast = 10);
    FIELD_ROW(QBaseVEMediaInfo, "audio", true, r.m_audioInfo.m_volume = 0);
    FIELD_ROW(QBaseVEMediaInfo, "subtitle", true, r.m_subtitleInfo.m_selectedIndex = 0);
    FIELD_ROW(QBaseVEMediaInfo, "speed", true, r.m_speedInfo.m_speed = 200);
    FIELD_ROW(QBaseVEMediaInfo, "watermark", true, r.m_watermarkInfo.m_textWatermark.m_text = "w");
    FIELD_ROW(QBaseVEMediaInfo, "watermark picture pixels", false, r.m_watermarkInfo.m_imageWatermark.m_pictureHeight = 7);
    FIELD_ROW(QBaseVEMediaInfo, "effect layer size flag", false, r.m_effectInfo.m_filterEffect.m_overlayImage.m_sizeInitialised = true);
}

void tst_QBaseVEMediaInfo::fields()
{
    QFETCH(MediaChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QBaseVEMediaInfo>(change, compared);
}

void tst_QBaseVEMediaInfo::resetRestoresEveryPart()
{
    QBaseVEMediaInfo info;
    info.m_path = "x";
    info.m_programIndex = 3;
    info.m_speedInfo.m_speed = 0;
    info.m_audioInfo.m_bgItems.append(audioBgItemInfo());
    info.m_subtitleInfo.m_items.append(subltItemInfo());
    info.m_effectInfo.m_effectIndex = 2;
    info.m_cropInfo.m_cropWidth = 0.5;
    info.m_watermarkInfo.m_textDataActive = false;
    // After reset, speed is 100, both lists are empty, the effect index is -1 and the whole record
    // equals a fresh one, so no part keeps the values set above.
    info.reset();
    QCOMPARE(info.m_speedInfo.m_speed, 100);
    QVERIFY(info.m_audioInfo.m_bgItems.isEmpty());
    QVERIFY(info.m_subtitleInfo.m_items.isEmpty());
    QCOMPARE(info.m_effectInfo.m_effectIndex, -1);
    QVERIFY(info == QBaseVEMediaInfo());
}

QTEST_APPLESS_MAIN(tst_QBaseVEMediaInfo)
#include "tst_QBaseVEMediaInfo.moc"
