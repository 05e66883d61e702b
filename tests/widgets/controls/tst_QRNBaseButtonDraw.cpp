// Button strips read from files: the button takes its size at once and the strip's pixels when
// they are first needed, the same pixels as read on the spot, the last strip set winning.
#include "widgets/controls/QRNBaseButtonDraw.h"
#include "widgets/controls/QRNPictureReader.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_QRNBaseButtonDraw : public QObject
{
    Q_OBJECT

private slots:
    void stripsReadMeanwhile_data();
    void stripsReadMeanwhile();
    void unreadableStripGivesAnEmptyButton();

private:
    // Writes a PNG of the given size filled with colour, with a pixel at every seventh column of
    // the middle row, and returns its path, or an empty string when saving fails; the file name
    // carries size and colour, so 160 x 40 in 0xff112233 becomes strip-160x40-ff112233.png and the
    // two strips of a row never share a file.
    QString strip(int width, int height, QRgb colour)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        for (int x = 0; x < width; x += 7)
            image.setPixel(x, height / 2, qRgba(x & 0xff, 0, 0, 255));
        const QString path = m_dir.filePath(QStringLiteral("strip-%1x%2-%3.png").arg(width).arg(height).arg(colour, 0, 16));
        return image.save(path) ? path : QString();
    }
    // Lives as long as the test object, so strips from every data row stay readable until it is
    // destroyed and the directory is removed.
    QTemporaryDir m_dir;
};

void tst_QRNBaseButtonDraw::stripsReadMeanwhile_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::newRow("small") << QSize(160, 40);
    // The same rules hold for a strip many times larger than the button it gives.
    QTest::newRow("large, read at the drawn size") << QSize(3040, 880);
}

void tst_QRNBaseButtonDraw::stripsReadMeanwhile()
{
    QFETCH(QSize, stored);
    const QString first = strip(stored.width(), stored.height(), 0xff112233);
    const QString last = strip(stored.width(), stored.height(), 0xff445566);
    QVERIFY(!first.isEmpty() && !last.isEmpty());

    QPushButton button;
    QRNBaseButtonDraw draw(&button);
    // Both calls must succeed; the second strip replaces the first before any pixels are asked
    // for.
    QVERIFY(draw.setButtonImage(first, true));
    QVERIFY(draw.setButtonImage(last, true));
    // Checked before getButtonImage is first called: the size is an eighth of the strip's width
    // and half its height, so 160 x 40 gives 20 x 20 and 3040 x 880 gives 380 x 440.
    QCOMPARE(button.size(), QSize(stored.width() / 8, stored.height() / 2));

    // The reference is read directly from the file that won, so pixels from the first strip would
    // fail the comparison.
    const QImage expected = QRNPictureReader::readForScreen(last);
    const QImage* taken = draw.getButtonImage();
    QVERIFY(taken);
    QCOMPARE(taken->devicePixelRatio(), expected.devicePixelRatio());
    // Both sides are converted to ARGB32 so that only pixels count, not the storage format either
    // reader chose.
    QCOMPARE(taken->convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // A second request returns the same pointer, so the pixels are read once and kept.
    QCOMPARE(draw.getButtonImage(), taken);
}

void tst_QRNBaseButtonDraw::unreadableStripGivesAnEmptyButton()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Bytes that exist on disk but are no picture.
    file.write("not a picture");
    file.close();
    QPushButton button;
    // A non-zero starting size, so the expected 0 x 0 shows the draw resized the button.
    button.resize(50, 20);
    QRNBaseButtonDraw draw(&button);
    // Setting succeeds because the file exists; the failure shows only as a null picture and an
    // empty button.
    QVERIFY(draw.setButtonImage(path, true));
    QVERIFY(draw.getButtonImage());
    QVERIFY(draw.getButtonImage()->isNull());
    QCOMPARE(button.size(), QSize(0, 0));
    // A path with no file is refused outright.
    QVERIFY(!draw.setButtonImage(m_dir.filePath(QStringLiteral("missing.png")), true));
}

QTEST_MAIN(tst_QRNBaseButtonDraw)
#include "tst_QRNBaseButtonDraw.moc"
