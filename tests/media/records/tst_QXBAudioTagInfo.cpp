/*
 * Tests the audio tag record: equality over every text field and over the cover, and how a cover
 * read from a file fills m_coverData and m_coverLength. setCoverImage keeps the file's bytes
 * unchanged, and an empty, missing or unreadable path clears both fields. coverBytes gives the
 * first m_coverLength bytes, capped at what is held. getCoverToImage returns false when nothing
 * decodes. A 48x32 PNG, written once into a temporary folder, serves as the cover for every test
 * that needs one.
 */
#include "media/records/QXBAudioTagInfo.h"
#include "media/RecordChecks.h"

#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using TagChange = FieldChange<QXBAudioTagInfo>;
Q_DECLARE_METATYPE(TagChange)

class tst_QXBAudioTagInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fields_data();
    void fields();
    void textsCompareWithCase();
    void copiesOwnTheirCover();
    void coverKeepsTheFileBytes();
    void coverOfNothingReadable_data();
    void coverOfNothingReadable();
    void lengthBeyondTheBytesReadsNoFurther();
    void undecodableCoverIsFalse();

private:
    // QTemporaryDir removes itself and its contents when the test object is destroyed, taking the
    // PNG with it.
    QTemporaryDir m_dir;
    QString m_png;
};

void tst_QXBAudioTagInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(QColor(10, 120, 200, 255));
    m_png = m_dir.filePath("cover.png");
    QVERIFY(image.save(m_png, "PNG"));
}

void tst_QXBAudioTagInfo::fields_data()
{
    QTest::addColumn<TagChange>("change");
    QTest::addColumn<bool>("compared");
    QTest::newRow("title") << TagChange([](QXBAudioTagInfo& t) { t.m_title = "t"; }) << true;
    QTest::newRow("artist") << TagChange([](QXBAudioTagInfo& t) { t.m_artist = "t"; }) << true;
    QTest::newRow("album artist") << TagChange([](QXBAudioTagInfo& t) { t.m_albumArtist = "t"; }) << true;
    QTest::newRow("composer") << TagChange([](QXBAudioTagInfo& t) { t.m_composer = "t"; }) << true;
    QTest::newRow("album") << TagChange([](QXBAudioTagInfo& t) { t.m_album = "t"; }) << true;
    QTest::newRow("genre") << TagChange([](QXBAudioTagInfo& t) { t.m_genre = "t"; }) << true;
    QTest::newRow("track") << TagChange([](QXBAudioTagInfo& t) { t.m_track = "5/12"; }) << true;
    QTest::newRow("year") << TagChange([](QXBAudioTagInfo& t) { t.m_year = "2020"; }) << true;
    QTest::newRow("date") << TagChange([](QXBAudioTagInfo& t) { t.m_date = "t"; }) << true;
    QTest::newRow("grouping") << TagChange([](QXBAudioTagInfo& t) { t.m_grouping = "t"; }) << true;
    QTest::newRow("comment") << TagChange([](QXBAudioTagInfo& t) { t.m_comment = "t"; }) << true;
    QTest::newRow("disc") << TagChange([](QXBAudioTagInfo& t) { t.m_disc = "1"; }) << true;
    QTest::newRow("copyright") << TagChange([](QXBAudioTagInfo& t) { t.m_copyright = "t"; }) << true;
    QTest::newRow("cover bytes") << TagChange([](QXBAudioTagInfo& t) { t.m_coverData = "abc"; }) << true;
    QTest::newRow("cover length") << TagChange([](QXBAudioTagInfo& t) { t.m_coverLength = 3; }) << true;
}

void tst_QXBAudioTagInfo::fields()
{
    QFETCH(TagChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QXBAudioTagInfo>(change, compared);
}

void tst_QXBAudioTagInfo::textsCompareWithCase()
{
    QXBAudioTagInfo a, b;
    a.m_album = "Blue";
    b.m_album = "blue";
    QVERIFY(a != b);
}

void tst_QXBAudioTagInfo::copiesOwnTheirCover()
{
    QXBAudioTagInfo original;
    original.setCoverImage(m_png);
    QXBAudioTagInfo copy(original);
    QCOMPARE(copy.m_coverData, original.m_coverData);
    // Flipping every bit of the copy's first byte changes only the copy. So the copy holds its own
    // bytes, and the original still equals a fresh read of the file.
    copy.m_coverData[0] = char(copy.m_coverData[0] ^ 0xFF);
    QVERIFY(copy != original);
    QXBAudioTagInfo reread;
    reread.setCoverImage(m_png);
    QVERIFY(original == reread);
}

void tst_QXBAudioTagInfo::coverKeepsTheFileBytes()
{
    QXBAudioTagInfo tags;
    tags.setCoverImage(m_png);
    QCOMPARE(tags.m_coverLength, int(QFileInfo(m_png).size()));

    QProcess md5sum;
    md5sum.start("md5sum", {m_png});
    // The digest check needs the external md5sum tool, so the test is skipped wherever that cannot
    // run.
    if (!md5sum.waitForFinished() || md5sum.exitCode() != 0)
        QSKIP("md5sum is not available");
    // md5sum prints the 32 hex digits first and then the file name, so only those digits are
    // compared with the hex digest of the held bytes.
    const QByteArray fileDigest = md5sum.readAllStandardOutput().left(32);
    QCOMPARE(QCryptographicHash::hash(tags.m_coverData, QCryptographicHash::Md5).toHex(), fileDigest);

    QImage image;
    QVERIFY(tags.getCoverToImage(image));
    QCOMPARE(image.size(), QSize(48, 32));

    // An empty path clears both the bytes and the length, after which decoding fails.
    tags.setCoverImage(QString());
    QVERIFY(tags.m_coverData.isEmpty());
    QCOMPARE(tags.m_coverLength, 0);
    QVERIFY(!tags.getCoverToImage(image));
}

void tst_QXBAudioTagInfo::coverOfNothingReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.png";
    // Readable by nobody, the super-user included.
    QTest::newRow("folder") << ".";
}

void tst_QXBAudioTagInfo::coverOfNothingReadable()
{
    QFETCH(QString, name);
    QXBAudioTagInfo tags;
    // A good cover is loaded first, so the test shows a failed load clearing it rather than the
    // record simply being empty from the start.
    tags.setCoverImage(m_png);
    tags.setCoverImage(m_dir.filePath(name));
    QCOMPARE(tags.m_coverLength, 0);
    QVERIFY(tags.m_coverData.isEmpty());
    QImage image;
    QVERIFY(!tags.getCoverToImage(image));
}

void tst_QXBAudioTagInfo::lengthBeyondTheBytesReadsNoFurther()
{
    QXBAudioTagInfo tags;
    tags.setCoverImage(m_png);
    const int held = tags.m_coverData.size();
    tags.m_coverLength = held + 4096;
    // The length is set 4096 bytes past what is held, yet coverBytes stops at the held bytes, so
    // the full picture still decodes.
    QCOMPARE(tags.coverBytes().size(), held);
    QImage image;
    QVERIFY(tags.getCoverToImage(image));
    QCOMPARE(image.size(), QSize(48, 32));

    // A shorter length is a cut picture, which the loader refuses.
    tags.m_coverLength = 16;
    // A length of 16 yields just that prefix of the held data.
    QCOMPARE(tags.coverBytes(), tags.m_coverData.left(16));
}

void tst_QXBAudioTagInfo::undecodableCoverIsFalse()
{
    QXBAudioTagInfo tags;
    tags.m_coverData = "not a picture";
    tags.m_coverLength = tags.m_coverData.size();
    QImage image;
    // Bytes that form no picture make getCoverToImage return false.
    QVERIFY(!tags.getCoverToImage(image));
}

QTEST_GUILESS_MAIN(tst_QXBAudioTagInfo)
#include "tst_QXBAudioTagInfo.moc"
