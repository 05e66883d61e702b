// Control pictures read from files: large ones into memory of their own must give the same
// picture as Qt's own reading, small ones, pictures without alpha and unreadable files too.
// Pictures read at the drawn size must hold exactly what a painter draws there from the stored
// picture.
#include "widgets/controls/QRNPictureReader.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class tst_QRNPictureReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void unreadableFilesGiveNull();
    void keptPicturesOutliveTheirCopies();
    void halvedAsAPainterDrawsIt_data();
    void halvedAsAPainterDrawsIt();
    void readForScreenHalvesOnlyLargePictures_data();
    void readForScreenHalvesOnlyLargePictures();
    void unreadablePicturesHalveToNull();

private:
    QTemporaryDir m_dir;
};

namespace {

// A picture whose every pixel differs from its neighbours, so that a misplaced row or column shows.
QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff, format == QImage::Format_RGB32 ? 255 : (x + 2 * y) & 0xff);
    }
    return image;
}

// What a smoothly transforming painter draws of the stored picture at half its size.
QImage drawnAtHalf(const QImage& stored)
{
    QImage drawn(stored.width() / 2, stored.height() / 2, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, drawn.width(), drawn.height()), stored,
                      QRectF(0, 0, drawn.width() * 2, drawn.height() * 2));
    return drawn;
}

} // namespace

void tst_QRNPictureReader::readsAsQtDoes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("type");
    // The window background and the empty-list strip are of the first two kinds.
    QTest::newRow("large with alpha") << QSize(3040, 880) << int(QImage::Format_ARGB32) << "png";
    QTest::newRow("large opaque") << QSize(1836, 1220) << int(QImage::Format_RGB32) << "png";
    QTest::newRow("just over a huge page") << QSize(725, 724) << int(QImage::Format_ARGB32) << "png";
    QTest::newRow("small") << QSize(160, 44) << int(QImage::Format_ARGB32) << "png";
    QTest::newRow("large, read as another format") << QSize(1600, 1000) << int(QImage::Format_RGB32) << "jpg";
}

void tst_QRNPictureReader::readsAsQtDoes()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(QString, type);
    const QString path = m_dir.filePath(QStringLiteral("%1x%2-%3.%4").arg(size.width()).arg(size.height()).arg(format).arg(type));
    QVERIFY(pattern(size.width(), size.height(), QImage::Format(format)).save(path));

    const QImage expected(path);
    const QImage read = QRNPictureReader::read(path);
    QCOMPARE(read.size(), expected.size());
    QCOMPARE(read.format(), expected.format());
    QCOMPARE(read.bytesPerLine(), expected.bytesPerLine());
    QVERIFY(read == expected);
}

void tst_QRNPictureReader::unreadableFilesGiveNull()
{
    QVERIFY(QRNPictureReader::read(m_dir.filePath("missing.png")).isNull());

    // A large picture cut short after its header: the size is known, the pixels are not.
    const QString whole = m_dir.filePath("whole.png");
    QVERIFY(pattern(2000, 1000, QImage::Format_ARGB32).save(whole));
    QFile source(whole);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString cut = m_dir.filePath("cut.png");
    QFile target(cut);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(bytes.left(bytes.size() / 10));
    target.close();
    QVERIFY(QRNPictureReader::read(cut).isNull());

    const QString text = m_dir.filePath("text.png");
    QFile notPicture(text);
    QVERIFY(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    QVERIFY(QRNPictureReader::read(text).isNull());
}

void tst_QRNPictureReader::keptPicturesOutliveTheirCopies()
{
    const QString path = m_dir.filePath("kept.png");
    const QImage source = pattern(2048, 1024, QImage::Format_ARGB32);
    QVERIFY(source.save(path));
    QImage kept;
    {
        QImage read = QRNPictureReader::read(path);
        read.setDevicePixelRatio(2);
        kept = read;
    }
    QCOMPARE(kept.devicePixelRatio(), 2.0);
    QVERIFY(kept == source);
    // Writing to a shared copy detaches it and leaves the first untouched.
    QImage copy = kept;
    copy.setPixel(0, 0, qRgba(1, 2, 3, 4));
    QVERIFY(kept == source);
}

void tst_QRNPictureReader::halvedAsAPainterDrawsIt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("type");
    QTest::newRow("large with alpha") << QSize(3040, 880) << int(QImage::Format_ARGB32) << "png";
    QTest::newRow("opaque, odd size, bands cut short") << QSize(1837, 1221) << int(QImage::Format_RGB32) << "png";
    QTest::newRow("palette") << QSize(900, 700) << int(QImage::Format_Indexed8) << "png";
    QTest::newRow("grey") << QSize(900, 700) << int(QImage::Format_Grayscale8) << "png";
    QTest::newRow("not a PNG") << QSize(1600, 1000) << int(QImage::Format_RGB32) << "jpg";
}

void tst_QRNPictureReader::halvedAsAPainterDrawsIt()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(QString, type);
    const QString path = m_dir.filePath(QStringLiteral("half-%1x%2-%3.%4").arg(size.width()).arg(size.height()).arg(format).arg(type));
    QImage picture = pattern(size.width(), size.height(), QImage::Format_ARGB32);
    if (format != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format(format));
    QVERIFY(picture.save(path));

    const QImage halved = QRNPictureReader::readHalved(path);
    const QImage expected = drawnAtHalf(QImage(path));
    QCOMPARE(halved.size(), QSize(size.width() / 2, size.height() / 2));
    QCOMPARE(halved.format(), expected.format());
    QVERIFY(halved == expected);
}

void tst_QRNPictureReader::readForScreenHalvesOnlyLargePictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("halved");
    QTest::newRow("large") << QSize(1836, 1220) << true;
    QTest::newRow("small") << QSize(160, 44) << false;
}

// The offscreen screen has a pixel ratio of 1.
void tst_QRNPictureReader::readForScreenHalvesOnlyLargePictures()
{
    QFETCH(QSize, size);
    QFETCH(bool, halved);
    const QString path = m_dir.filePath(QStringLiteral("screen-%1x%2.png").arg(size.width()).arg(size.height()));
    QVERIFY(pattern(size.width(), size.height(), QImage::Format_ARGB32).save(path));
    const QImage read = QRNPictureReader::readForScreen(path);
    QCOMPARE(read.devicePixelRatio(), halved ? 1.0 : 2.0);
    QCOMPARE(read.size(), halved ? QSize(size.width() / 2, size.height() / 2) : size);
    QVERIFY(read == (halved ? QRNPictureReader::readHalved(path) : QImage(path)));
    // Read on a thread of its own: the same picture.
    const QImage soon = QRNPictureReader::readForScreenSoon(path).get();
    QCOMPARE(soon.devicePixelRatio(), read.devicePixelRatio());
    QVERIFY(soon == read);
}

void tst_QRNPictureReader::unreadablePicturesHalveToNull()
{
    QVERIFY(QRNPictureReader::readHalved(m_dir.filePath("missing.png")).isNull());
    QVERIFY(QRNPictureReader::readForScreen(m_dir.filePath("missing.png")).isNull());

    // Cut short in its rows: libpng fails part way through the bands.
    const QString whole = m_dir.filePath("whole-half.png");
    QVERIFY(pattern(2000, 1000, QImage::Format_ARGB32).save(whole));
    QFile source(whole);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString cut = m_dir.filePath("cut-half.png");
    QFile target(cut);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(bytes.left(bytes.size() / 2));
    target.close();
    QVERIFY(QRNPictureReader::readHalved(cut).isNull());
    QVERIFY(QRNPictureReader::readForScreen(cut).isNull());
}

QTEST_MAIN(tst_QRNPictureReader)
#include "tst_QRNPictureReader.moc"
