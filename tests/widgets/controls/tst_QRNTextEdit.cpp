// Text edit: the inner edit's placement, its signals and focus repaints, the transparent look
// over a background picture, and the placeholder it draws itself.
#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNTextEdit.h"

#include "RecordingPaintDevice.h"

#include <QtTest>
#include <QLineEdit>
#include <QVBoxLayout>

// Registers QMargins with the meta-type system, so that it can be a data column in
// innerEditPlacement_data and be read back by QFETCH.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Counts the paint events that reach the object it is installed on. It returns false, so each
// paint still goes on to the widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Renders the widget and its children into a recording device and returns every drawn string in
// paint order. When positions is given, it also receives the top-left of each string's target,
// mapped through that call's transform into widget coordinates.
QStringList textLines(QWidget& widget, QList<QPointF>* positions = nullptr)
{
    RecordingPaintDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList lines;
    for (const PaintCall& c : device.callsOf(PaintCall::Text)) {
        lines << c.text;
        if (positions)
            *positions << c.transform.map(c.target.topLeft());
    }
    return lines;
}

} // namespace

class tst_QRNTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void innerEditPlacement_data();
    void innerEditPlacement();
    void textAndFocusSignals();
    void backgroundMakesEditTransparent();
    void placeholder();
    void replacedInnerEdit();
};

void tst_QRNTextEdit::innerEditPlacement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QRect>("inner");

    // QRect(QPoint, QPoint) is inclusive. For 200 x 80 with margins 8, 4, 8, 4 the right edge is
    // 200 - 1 - 8 = 191 and the bottom edge is 80 - 1 - 4 = 75.
    QTest::newRow("margins 8 4 8 4") << QSize(200, 80) << QMargins(8, 4, 8, 4)
                                     << QRect(QPoint(8, 4), QPoint(191, 75));
    QTest::newRow("no margins") << QSize(120, 40) << QMargins() << QRect(QPoint(0, 0), QPoint(119, 39));
    QTest::newRow("uneven") << QSize(150, 60) << QMargins(2, 10, 20, 1) << QRect(QPoint(2, 10), QPoint(129, 58));
}

void tst_QRNTextEdit::innerEditPlacement()
{
    QFETCH(QSize, size);
    QFETCH(QMargins, margins);
    QFETCH(QRect, inner);

    QRNTextEdit edit;
    edit.resize(size);
    edit.setEditMargins(margins);
    // Setting the margins alone does not move the inner edit. The check is waived for null
    // margins.
    QVERIFY(edit.textEdit()->geometry() != inner || margins.isNull()); // placed only at show or resize
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.textEdit()->geometry(), inner);

    edit.resize(size + QSize(10, 10));
    // Growing the outer widget by 10 x 10 moves only the inner edit's right and bottom edges. The
    // margins stay as they were.
    QCOMPARE(edit.textEdit()->geometry(), inner.adjusted(0, 0, 10, 10));
}

void tst_QRNTextEdit::textAndFocusSignals()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* owned = new QRNTextEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(owned);
    layout->addWidget(other);
    // The layout has made both edits children of the window, which owns and deletes them.
    QRNTextEdit& edit = *owned;
    edit.setMinimumSize(200, 80);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other widget, so giving the inner edit focus is a real focus-in and
    // emits emitStartEditing exactly once.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    QSignalSpy changed(&edit, &QRNTextEdit::textChanged);
    QSignalSpy started(edit.textEdit(), &QRNBaseTextEdit::emitStartEditing);
    QSignalSpy finished(edit.textEdit(), &QRNBaseTextEdit::editingFinished);
    PaintCounter counter;
    edit.installEventFilter(&counter);

    edit.textEdit()->setFocus();
    QTRY_COMPARE(started.count(), 1);
    QVERIFY(edit.textEdit()->hasFocus());
    QTRY_VERIFY(counter.paints > 0); // the outer widget shows its focused look
    QTest::keyClicks(edit.textEdit(), "ab");
    QTest::keyClick(edit.textEdit(), Qt::Key_Return);
    QTest::keyClicks(edit.textEdit(), "c");
    // Each keystroke ('a', 'b', Return, 'c') emits one textChanged carrying the whole text so far.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().first().toString(), QString("ab\nc"));
    QCOMPARE(changed.at(0).first().toString(), QString("a"));

    // Resetting the count means only repaints caused by losing focus are counted.
    counter.paints = 0;
    other->setFocus();
    QTRY_COMPARE(finished.count(), 1);
    QTRY_VERIFY(counter.paints > 0);
}

void tst_QRNTextEdit::backgroundMakesEditTransparent()
{
    QTemporaryDir dir;
    QRNTextEdit edit;
    // A file that cannot be read returns false and leaves the inner edit's style sheet empty.
    QVERIFY(!edit.setBackgroundImage(dir.filePath("missing.png")));
    QCOMPARE(edit.textEdit()->styleSheet(), QString());

    QImage strip(160, 40, QImage::Format_ARGB32);
    strip.fill(Qt::gray);
    const QString path = dir.filePath("edit_bg.png");
    QVERIFY(strip.save(path));
    QVERIFY(edit.setBackgroundImage(path));
    QCOMPARE(edit.textEdit()->styleSheet(), QString("QTextEdit {background-color:transparent;border:none}"));
    // With a background set, neither the outer widget nor the inner edit accepts drops.
    QVERIFY(!edit.acceptDrops());
    QVERIFY(!edit.textEdit()->acceptDrops());
}

void tst_QRNTextEdit::placeholder()
{
    QWidget window;
    QRNBaseTextEdit edit(&window);
    QLineEdit other(&window);
    other.move(0, 200);
    edit.resize(120, 200);
    // Sixty digits with no spaces, so the placeholder has to break inside the word to fit the
    // width.
    const QString text = QString("0123456789").repeated(6);
    edit.setCustomPlaceholderText(text);
    edit.setCustomPlaceholderColor(QColor(109, 109, 129));
    QCOMPARE(edit.customPlaceholderColor(), QColor(109, 109, 129));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());

    // Empty and unfocused: the placeholder wraps anywhere inside (3, 3) to (width - 4, height - 4).
    QList<QPointF> positions;
    const QStringList lines = textLines(edit, &positions);
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('|')));
    QCOMPARE(lines.join(QString()), text);
    const QFontMetrics metrics(edit.font());
    for (int i = 0; i < lines.size(); ++i) {
        // The span from x = 3 to width - 4 is inclusive. For this 120-wide edit that is 120 - 4 -
        // 3 + 1 = 114 pixels.
        QVERIFY(metrics.horizontalAdvance(lines.at(i)) <= edit.width() - 4 - 3 + 1);
        QVERIFY(positions.at(i).x() >= 3);
    }

    // Focused, it is gone even while the edit is still empty; text hides it as well.
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    // No text is drawn at all while focused: the placeholder is gone and the edit is still empty.
    QVERIFY(textLines(edit).isEmpty());
    other.setFocus();
    QTRY_VERIFY(!edit.hasFocus());
    edit.setPlainText("x");
    QCOMPARE(textLines(edit), QStringList{"x"});
}

void tst_QRNTextEdit::replacedInnerEdit()
{
    QRNTextEdit edit;
    edit.setEditMargins(1, 2, 3, 4);
    edit.resize(100, 50);
    QSignalSpy changed(&edit, &QRNTextEdit::textChanged);

    // A QPointer turns null when its object is deleted, so it shows that replacing the inner edit
    // destroys the old one.
    QPointer<QRNBaseTextEdit> first = edit.textEdit();
    auto* second = new QRNBaseTextEdit;
    edit.setBaseTextEdit(second);
    QVERIFY(first.isNull());
    QCOMPARE(edit.baseTextEdit(), second);
    QCOMPARE(second->parentWidget(), &edit);
    QVERIFY(!second->acceptDrops());
    edit.resetEditRect();
    // 100 - 1 - 3 = 96 and 50 - 1 - 4 = 45: the margins set earlier also apply to the replacement
    // edit.
    QCOMPARE(second->geometry(), QRect(QPoint(1, 2), QPoint(96, 45)));
    second->setPlainText("new");
    // The replacement's text changes reach the outer textChanged: setPlainText gives exactly one
    // emission.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toString(), QString("new"));

    // With no inner edit, both resetEditRect and the resize that follows must cope with the null.
    edit.setBaseTextEdit(nullptr);
    QVERIFY(!edit.textEdit());
    edit.resetEditRect(); // nothing to place
    edit.resize(120, 60);
}

QTEST_MAIN(tst_QRNTextEdit)
#include "tst_QRNTextEdit.moc"
