// Cell buttons' strips read from files: the size at once, the pixels when first drawn or asked
// for, the selected strip on selection unless it cannot be read.
#include "widgets/views/QDelegateStyleWidget.h"
#include "widgets/views/QRNStyleButton.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_QRNStyleButton : public QObject
{
    Q_OBJECT

private slots:
    void stripsFromFiles();
    void unreadableFiles();

private:
    // Writes a 160 x 40 image in one colour. If saving fails it returns an empty path, which then
    // makes setButtonImage fail.
    QString write(const QString& name, QRgb colour)
    {
        QImage image(160, 40, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        return image.save(path) ? path : QString();
    }
    // Creates a file that exists but holds no image data, so loading fails only after the file is
    // found.
    QString garbage(const QString& name)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("not a picture");
        return file.fileName();
    }
    // A null image gives 0, so a failed load fails the comparison instead of reading a pixel that
    // is not there.
    static QRgb firstPixel(const QImage& image) { return image.isNull() ? 0 : image.pixel(0, 0); }
    QTemporaryDir m_dir;
};

void tst_QRNStyleButton::stripsFromFiles()
{
    const QString normal = write("normal.png", 0xff102030);
    const QString selected = write("selected.png", 0xff405060);
    QRNStyleButton button;
    QVERIFY(button.setButtonImage(normal, selected, false));
    QCOMPARE(button.size(), QSize(20, 20));
    const QImage drawn = button.cellStyle()->drawImage();
    // At ratio 2, the strip's 40 pixel rows make 20 logical rows, which is the button's height.
    QCOMPARE(drawn.devicePixelRatio(), 2.0);
    QCOMPARE(firstPixel(drawn), QRgb(0xff102030));
    button.SetBgSelected(true);
    QCOMPARE(firstPixel(button.cellStyle()->drawImage()), QRgb(0xff405060));
    button.SetBgSelected(false);
    QCOMPARE(firstPixel(button.cellStyle()->drawImage()), QRgb(0xff102030));

    // A selected strip that cannot be read leaves the normal one.
    QVERIFY(button.setButtonImage(normal, garbage("bad-selected.png"), false));
    button.SetBgSelected(true);
    QCOMPARE(firstPixel(button.cellStyle()->drawImage()), QRgb(0xff102030));
}

void tst_QRNStyleButton::unreadableFiles()
{
    QRNStyleButton button;
    // A missing file and undecodable bytes both return false, and no image is left to draw.
    QVERIFY(!button.setButtonImage(m_dir.filePath("missing.png"), QString(), false));
    QVERIFY(!button.setButtonImage(garbage("bad.png"), QString(), false));
    QVERIFY(button.cellStyle()->drawImage().isNull());
}

QTEST_MAIN(tst_QRNStyleButton)
#include "tst_QRNStyleButton.moc"
