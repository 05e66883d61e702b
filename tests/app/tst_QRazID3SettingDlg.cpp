// The tag editor on real widgets (offscreen): what Apply writes into the records, and how its
// fields look.
#include "common/ScreenShot.h"
#include "common/ShippedLanguages.h"

#include "app/QEditComboBox.h"
#include "app/QRazID3SettingDlg.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNTextEdit.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These names index the list boxesOf returns, so the dialog's twelve combo boxes must be found in
// exactly this order; apply checks the count.
enum Box { Title, Album, Artist, Composer, Grouping, Copyright, DiscNum, DiscCount, TrackNum, TrackCount, Year, Genre };

// Encodes a solid-colour image as PNG in memory. Covers then differ only by colour, so the bytes a
// record holds after Apply show which cover it kept.
QByteArray png(const QColor& colour, QSize size = QSize(200, 100))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Artist, genre and track 2/9 are fixed; m_coverLength is set to the cover's byte count so it
// matches m_coverData.
QXBAudioTagInfo record(const QString& title, const QString& disc, const QString& comment, const QByteArray& cover)
{
    QXBAudioTagInfo info;
    info.m_title = title;
    info.m_artist = "Artist";
    info.m_genre = "Jazz";
    info.m_disc = disc;
    info.m_track = "2/9";
    info.m_comment = comment;
    info.m_coverData = cover;
    info.m_coverLength = cover.size();
    return info;
}

// findChildren searches recursively by default, so combo boxes nested inside other widgets are
// found too.
QList<QEditComboBox*> boxesOf(QRazID3SettingDlg& dlg) { return dlg.findChildren<QEditComboBox*>(); }

} // namespace

class tst_QRazID3SettingDlg : public QObject
{
    Q_OBJECT

private slots:
    void discAndTrackTexts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("text");
        // Leading zeros are dropped (03 gives 3), an empty count leaves the number alone, and a
        // Multivalued or zero number gives an empty text.
        QTest::newRow("padded pair") << "03" << "12" << "3/12";
        QTest::newRow("number only") << "4" << "" << "4";
        QTest::newRow("multivalued number") << "Multivalued" << "12" << "";
        QTest::newRow("zero") << "0" << "5" << "";
    }
    void discAndTrackTexts()
    {
        QFETCH(QString, number);
        QFETCH(QString, count);
        QFETCH(QString, text);
        QCOMPARE(QRazID3SettingDlg::getDiscAndTrackStr(number, count), text);
        QString n, c;
        // In C++ source "3\\12" is the four characters 3\12, so a backslash must split the pair
        // just as a slash does.
        QRazID3SettingDlg::analysisTrackValue("3\\12", n, c);
        QCOMPARE(n + '|' + c, QString("3|12"));
    }

    void apply_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("single") << "single";
        QTest::newRow("multi with differing values") << "multi";
        QTest::newRow("count-only change") << "count";
        QTest::newRow("untouched cover") << "cover";
        QTest::newRow("unreadable cover") << "unreadable";
        QTest::newRow("removed cover") << "removed";
        QTest::newRow("auto-fill") << "autofill";
    }

    void apply()
    {
        QFETCH(QString, kind);
        const QByteArray red = png(Qt::red), blue = png(Qt::blue);
        QXBAudioTagInfo a = record("A", "1/2", "first", red);
        QXBAudioTagInfo b = record("B", "3/4", "second", blue);
        // source is the record auto-fill copies from. Its title, disc, comment and cover all
        // differ from a's, so each copied field can be told apart.
        QXBAudioTagInfo source = record(QString::fromUtf8(u8"Kl\u00e4nge"), "5/6", "recognised", blue);
        QRazID3SettingDlg dlg;
        const QList<QEditComboBox*> boxes = boxesOf(dlg);
        QCOMPARE(boxes.size(), 12);
        // The one-record kinds load a together with source; the others load a and b for editing at
        // once.
        const bool single = kind == "single" || kind == "unreadable" || kind == "removed" || kind == "autofill";
        if (single)
            dlg.setAudioTagInfo(&a, source);
        else
            dlg.setAudioTagInfos({&a, &b});

        if (kind == "single") {
            QCOMPARE(boxes[DiscNum]->currentText(), QString("1"));
            QCOMPARE(boxes[DiscCount]->currentText(), QString("2"));
            QCOMPARE(boxes[Genre]->count(), 21);
            QCOMPARE(boxes[Genre]->currentText(), QString("Jazz"));
            // The title is changed and the disc count blanked, so Apply must write the new title
            // and a disc of only 1.
            boxes[Title]->setEditText(QString::fromUtf8(u8"Tr\u00e4umerei"));
            boxes[DiscCount]->setEditText("");
        } else if (kind == "multi") {
            // The differing titles show Multivalued, with 3 list entries. Artist and Genre, equal
            // in both records, show their common value.
            QCOMPARE(boxes[Title]->currentText(), QString("Multivalued"));
            QCOMPARE(boxes[Title]->count(), 3);
            QCOMPARE(boxes[Artist]->currentText(), QString("Artist"));
            QCOMPARE(boxes[Genre]->currentText(), QString("Jazz"));
            QCOMPARE(dlg.findChild<QRNTextEdit*>()->textEdit()->placeholderText(), QString("Multivalued"));
            // Only Artist is edited, so both records must take Both while each keeps its own title
            // and comment.
            boxes[Artist]->setEditText("Both");
        } else if (kind == "count") {
            // Changing only the disc count keeps each record's number: 1/2 becomes 1/10 and 3/4
            // becomes 3/10.
            boxes[DiscCount]->setEditText("10");
        } else if (kind == "unreadable") {
            // The temporary folder and its file are removed when this block ends, after
            // changeBtnImg has tried to read them.
            QTemporaryDir dir;
            const QString broken = dir.filePath("broken.png");
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
            file.close();
            // A file that is not a picture must leave the old cover, so a keeps its red one.
            dlg.changeBtnImg(broken);
        } else if (kind == "removed") {
            dlg.onBtnDelete();
        } else if (kind == "autofill") {
            dlg.onBtnAuotFill();
        }
        dlg.onBtnSave();
        // 1 is QDialog::Accepted.
        QCOMPARE(dlg.result(), 1);

        if (kind == "single") {
            QCOMPARE(a.m_title, QString::fromUtf8(u8"Tr\u00e4umerei"));
            QCOMPARE(a.m_disc, QString("1"));
            QCOMPARE(a.m_track, QString("2/9"));
            QCOMPARE(a.m_genre, QString("Jazz"));
            QCOMPARE(a.m_comment, QString("first"));
            QCOMPARE(a.coverBytes(), red);
        } else if (kind == "multi") {
            QCOMPARE(a.m_title, QString("A"));
            QCOMPARE(b.m_title, QString("B"));
            QCOMPARE(a.m_artist, QString("Both"));
            QCOMPARE(b.m_artist, QString("Both"));
            QCOMPARE(a.m_genre, QString("Jazz"));
            QCOMPARE(b.m_genre, QString("Jazz"));
            QCOMPARE(a.m_comment, QString("first"));
            QCOMPARE(b.m_comment, QString("second"));
        } else if (kind == "count") {
            QCOMPARE(a.m_disc, QString("1/10"));
            QCOMPARE(b.m_disc, QString("3/10"));
            QCOMPARE(a.m_track, QString("2/9"));
        } else if (kind == "cover") {
            QCOMPARE(a.coverBytes(), red);
            QCOMPARE(b.coverBytes(), blue);
        } else if (kind == "unreadable") {
            QCOMPARE(a.coverBytes(), red);
        } else if (kind == "removed") {
            QVERIFY(a.coverBytes().isEmpty());
        } else if (kind == "autofill") {
            // Auto-fill copies the title, disc, comment and cover from source into the one record.
            QCOMPARE(a.m_title, source.m_title);
            QCOMPARE(a.m_disc, QString("5/6"));
            QCOMPARE(a.m_comment, QString("recognised"));
            QCOMPARE(a.coverBytes(), blue);
        }
    }

    void returnAndEnterAreIgnored()
    {
        QXBAudioTagInfo a = record("A", "", "", QByteArray());
        QRazID3SettingDlg dlg;
        dlg.setAudioTagInfo(&a, QXBAudioTagInfo());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        boxesOf(dlg)[Title]->setEditText("changed");
        // Neither Return nor Enter may accept the dialog or write the edited title into the
        // record.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        QVERIFY(dlg.isVisible());
        QCOMPARE(a.m_title, QString("A"));
        // Escape rejects, giving result 0 with the record unchanged; QTRY_VERIFY waits while the
        // close goes through the event loop.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(a.m_title, QString("A"));
    }

    // The fields are dark: what they show must paint light, in the text boxes, the number boxes
    // and the genre list alike.
    void valueBoxesPaintLightText_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("title") << int(Title);
        QTest::newRow("disc number") << int(DiscNum);
        QTest::newRow("track count") << int(TrackCount);
        QTest::newRow("genre") << int(Genre);
    }

    void valueBoxesPaintLightText()
    {
        QFETCH(int, box);
        // The W glyphs and the 8/8 numbers give the value texts broad strokes, so there are enough
        // text pixels to count.
        QXBAudioTagInfo a = record("WWWWWW", "8/8", "A comment", QByteArray());
        a.m_track = "8/8";
        QRazID3SettingDlg dlg;
        dlg.setAudioTagInfo(&a, QXBAudioTagInfo());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QEditComboBox* field = boxesOf(dlg)[box];
        QVERIFY(!field->currentText().isEmpty());
        const QImage image = field->grab().toImage();
        int light = 0;
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 255)
                    continue; // the field's rounded corners
                // darkest keeps the lowest brightest-channel value over all opaque pixels; light
                // counts pixels whose every channel is above 200, close to white.
                darkest = qMin(darkest, qMax(c.red(), qMax(c.green(), c.blue())));
                light += qMin(c.red(), qMin(c.green(), c.blue())) > 200;
            }
        QVERIFY2(light > 10, qPrintable(QString("%1 light pixels").arg(light)));
        // Nothing drawn darker than the field itself (dark text would be).
        QVERIFY2(darkest > 12, qPrintable(QString("darkest channel %1").arg(darkest)));
    }

    // Where a box offers its list, the arrow stands inside it, centred on its height.
    void dropDownArrowsCentred_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("title") << int(Title);
        QTest::newRow("disc number") << int(DiscNum);
        QTest::newRow("genre") << int(Genre);
    }

    void dropDownArrowsCentred()
    {
        QFETCH(int, box);
        QXBAudioTagInfo a = record("A", "1/2", QString(), QByteArray());
        QXBAudioTagInfo b = record("B", "2/2", QString(), QByteArray());
        QRazID3SettingDlg dlg;
        // Two records are loaded, so the boxes fill from both.
        dlg.setAudioTagInfos({&a, &b});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QEditComboBox* field = boxesOf(dlg)[box];
        QWidget* arrow = field->dropDownButton();
        QVERIFY(arrow && arrow->isVisible());
        QVERIFY(field->rect().contains(arrow->geometry()));
        // Centring uses integer division: a field 30 high with an arrow 12 high puts the arrow at
        // y 9.
        QCOMPARE(arrow->y(), (field->height() - arrow->height()) / 2);
    }

    // The comments box scrolls with the program's own bar: 8 pixels wide, its handle and groove
    // in the dialog's colours.
    void commentsScrollBarIsStyled()
    {
        QStringList lines;
        // 40 lines overflow the box, so the bar gets a range above 0; QTRY_VERIFY waits for it to
        // appear after layout.
        for (int i = 0; i < 40; ++i)
            lines << QString("Line %1").arg(i);
        QXBAudioTagInfo a = record("A", "1/2", lines.join('\n'), QByteArray());
        QRazID3SettingDlg dlg;
        dlg.setAudioTagInfo(&a, QXBAudioTagInfo());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QRNBaseTextEdit* edit = dlg.findChild<QRNTextEdit*>()->textEdit();
        auto* bar = qobject_cast<QRNScrollBar*>(edit->verticalScrollBar());
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->width(), 8);
        QVERIFY(bar->maximum() > 0);

        const QImage image = bar->grab().toImage();
        auto has = [&image](const QColor& colour) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A colour counts as found when the summed channel difference is under 6,
                    // which allows for slight shading.
                    if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 6)
                        return true;
                }
            return false;
        };
        QVERIFY(has(QColor(68, 70, 87)));
        QVERIFY(has(QColor(26, 28, 38)));
    }

    // Every field label and the "of" between the disc and the track boxes show whole in every
    // language, in the dialog as the capture list sizes it, with nothing overlapping and
    // everything inside the panel.
    void textsWholeInEveryLanguage_data() { ShippedLanguages::addRows(); }

    void textsWholeInEveryLanguage()
    {
        QFETCH(int, language);
        // The language's translations are loaded through this local object, and loaded() must
        // confirm that before any label is checked.
        ShippedLanguages::Installed translations(language);
        QVERIFY(translations.loaded());
        QRazID3SettingDlg dlg;
        // The sizes follow the capture list; every language other than Chinese and English gets
        // the widest dialog and labels, 618 and 140.
        if (language == RN_PRO::Chinese) {
            dlg.setFixedSize(538, 418);
            dlg.setLabMaxWidth(98);
        } else if (language == RN_PRO::English) {
            dlg.setFixedSize(518, 418);
            dlg.setLabMaxWidth(90);
        } else {
            dlg.setFixedSize(618, 418);
            dlg.setLabMaxWidth(140);
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        // The order must match the direct-child labels. The two "of" labels come last, at indexes
        // 12 and 13, which the pairs below use.
        const char* texts[] = {"Title:",     "Album:",   "Artist:", "Composer:", "Grouping:", "Copyright:", "Comments:",
                               "Disc Num:", "Track:",   "Year:",   "Genre:",    "Cover:",    "of",         "of"};
        // FindDirectChildrenOnly leaves out any label that belongs to a child widget.
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 14);
        for (int i = 0; i < labels.size(); ++i) {
            const QString text = QCoreApplication::translate("QRazID3SettingDlg", texts[i]);
            QCOMPARE(labels[i]->text(), text);
            // The label must be at least as wide as the translated text measures in its font, or
            // that language would show it clipped.
            QVERIFY2(labels[i]->width() >= ShippedLanguages::textWidth(labels[i]->font(), text),
                     qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(text).arg(labels[i]->width())));
        }

        // The "of" stands between its number and its count.
        const QList<QEditComboBox*> boxes = boxesOf(dlg);
        const struct
        {
            int label, number, count;
        } pairs[] = {{12, DiscNum, DiscCount}, {13, TrackNum, TrackCount}};
        for (const auto& pair : pairs) {
            const QRect of = labels[pair.label]->geometry();
            QVERIFY2(of.left() > boxes[pair.number]->geometry().right()
                         && of.right() < boxes[pair.count]->geometry().left(),
                     qPrintable(QStringLiteral("\"%1\" at %2..%3 between boxes ending at %4 and starting at %5")
                                    .arg(labels[pair.label]->text()).arg(of.left()).arg(of.right())
                                    .arg(boxes[pair.number]->geometry().right())
                                    .arg(boxes[pair.count]->geometry().left())));
        }

        // No two fields overlap, and every one lies on the drawn panel.
        QList<QWidget*> fields;
        for (QLabel* label : labels)
            fields << label;
        for (QEditComboBox* box : boxes)
            fields << box;
        fields << dlg.findChild<QRNTextEdit*>();
        const QImage drawn = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // panelSpan steps from a point in one direction while pixels are not fully opaque, and
        // stops at the first opaque one or the image edge.
        const auto panelSpan = [&drawn](QPoint from, QPoint step) {
            while (drawn.rect().contains(from) && qAlpha(drawn.pixel(from)) < 255)
                from += step;
            return from;
        };
        const int middleY = drawn.height() / 2, middleX = drawn.width() / 2;
        // Each panel edge is the first opaque pixel met walking in from that side of the image,
        // along the middle row or column.
        const QRect panel(QPoint(panelSpan({0, middleY}, {1, 0}).x(), panelSpan({middleX, 0}, {0, 1}).y()),
                          QPoint(panelSpan({drawn.width() - 1, middleY}, {-1, 0}).x(),
                                 panelSpan({middleX, drawn.height() - 1}, {0, -1}).y()));
        // For a 518x418 dialog, the panel must be wider than 466 and taller than 376.
        QVERIFY2(panel.width() > dlg.width() * 9 / 10 && panel.height() > dlg.height() * 9 / 10,
                 qPrintable(QStringLiteral("panel %1x%2").arg(panel.width()).arg(panel.height())));
        for (int i = 0; i < fields.size(); ++i) {
            const QRect one = fields[i]->geometry();
            QVERIFY2(panel.contains(one), qPrintable(QStringLiteral("field %1 at %2..%3 outside the panel's %4..%5")
                                                         .arg(i).arg(one.left()).arg(one.right())
                                                         .arg(panel.left()).arg(panel.right())));
            // j starts past i, so each pair of fields is checked once.
            for (int j = i + 1; j < fields.size(); ++j)
                QVERIFY2(!one.intersects(fields[j]->geometry()),
                         qPrintable(QStringLiteral("fields %1 and %2 overlap").arg(i).arg(j)));
        }
    }

    // Saved for a person to look at; not compared by pixels.
    void screenshotWithCover()
    {
        if (!ScreenShot::available())
            QSKIP("screenshots are taken on an X display (the _x twin of this test)");
        // Comments long enough for the scroll bar.
        const QString comments = QStringLiteral("A comment\nover\nseveral\nlines,\nmore\nthan\nthe\nbox\nholds");
        QXBAudioTagInfo a = record(QString::fromUtf8(u8"Bl\u00e5 m\u00e5ne"), "1/2", comments, png(Qt::darkCyan, {300, 300}));
        a.m_album = "Album";
        a.m_year = "2024";
        QRazID3SettingDlg dlg;
        // Fixed label width and title keep the saved picture's layout the same from run to run.
        dlg.setLabMaxWidth(90);
        dlg.setDlgTitle("Recording 1");
        dlg.setAudioTagInfo(&a, QXBAudioTagInfo());
        dlg.move(60, 60);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(boxesOf(dlg)[Title]->currentText(), a.m_title);
        QVERIFY(ScreenShot::save(dlg, "tag-editor.png"));
    }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_QRazID3SettingDlg)
#include "tst_QRazID3SettingDlg.moc"
