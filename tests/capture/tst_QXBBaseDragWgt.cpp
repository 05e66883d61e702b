/*
 * Tests the drag widget and its add-file area under QtTest: each slot builds a widget, feeds it
 * suffixes, paths, drag or drop events or a mouse click, and compares what it returns or emits.
 * Drops go through the drop helper, which wraps paths as local-file URLs, calls the exposed
 * handler directly and reads the file list from the one load signal it expects. Folders and files
 * for a test live in a temporary directory that is removed when the test slot returns.
 */
#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QXBBaseDragWgt.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// The drag handlers, called as the toolkit calls them when a drag reaches the widget.
template <class Widget>
struct Exposed : Widget
{
    using Widget::Widget;
    using Widget::dragEnterEvent;
    using Widget::dropEvent;
};
using DragWgt = Exposed<QXBBaseDragWgt>;
using AddArea = Exposed<QAddAndDragFileWgt>;

// Creates an empty file or truncates an existing one; QVERIFY records a failure and returns from
// this helper only, so the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Returns the list carried by emitLoadFiles when exactly one was emitted; otherwise a one-item
// marker such as "<0 signals>", which no expected list equals, so the caller's comparison fails
// and shows the count.
template <class Widget>
QStringList drop(Exposed<Widget>& w, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    QMimeData data;
    data.setUrls(urls);
    // The spy must exist before dropEvent runs, or an emission made during the call is missed.
    QSignalSpy loaded(&w, &QXBBaseDragWgt::emitLoadFiles);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    w.dropEvent(&event);
    if (loaded.count() != 1)
        return {QStringLiteral("<%1 signals>").arg(loaded.count())};
    return loaded.at(0).at(0).toStringList();
}

} // namespace

class tst_QXBBaseDragWgt : public QObject
{
    Q_OBJECT

private slots:
    // Models are given as plain ints and cast in supportSuffix; the rows expect model 1 to take
    // .oga while 2 refuses it, 2 to take .M4A in capitals, and 4 to refuse every suffix, the empty
    // one included.
    void supportSuffix_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("supported");
        QTest::newRow("oga video") << 1 << ".oga" << true;
        QTest::newRow("oga audio") << 2 << ".oga" << false;
        QTest::newRow("M4A capitals") << 2 << ".M4A" << true;
        QTest::newRow("mp3 audio") << 2 << ".mp3" << true;
        QTest::newRow("app") << 3 << ".app" << true;
        QTest::newRow("mp3 app") << 3 << ".mp3" << false;
        QTest::newRow("no suffix text") << 4 << ".app" << false;
        QTest::newRow("no suffix text, empty") << 4 << "" << false;
        QTest::newRow("part of a suffix") << 2 << "3" << true; // "3;" ends "*.ac3;", as the text test reads
    }
    void supportSuffix()
    {
        QFETCH(int, model);
        QFETCH(QString, suffix);
        QFETCH(bool, supported);
        QXBBaseDragWgt w(nullptr, QXBBaseDragWgt::SupportImportModel(model));
        QCOMPARE(w.IsSupportSuffix(suffix), supported);
    }

    // The audio filter list is expected to hold 15 patterns from *.mp3 to *.au, and model 4 a list
    // with one null string rather than an empty list.
    void filtersAndFiles()
    {
        QXBBaseDragWgt w(nullptr, QXBBaseDragWgt::AudioModel);
        const QStringList filters = w.getSupportFilters(QXBBaseDragWgt::AudioModel);
        QCOMPARE(filters.size(), 15);
        QCOMPARE(filters.first(), QStringLiteral("*.mp3"));
        QCOMPARE(filters.last(), QStringLiteral("*.au"));
        QCOMPARE(w.getSupportFilters(QXBBaseDragWgt::SupportImportModel(4)), QStringList{QString()});
        // The suffix is taken from the file name alone: the dot in the folder "/a.b" is ignored,
        // capitals still match, and "/a.mp3/song" has no suffix.
        QVERIFY(w.IsSupportFile(QStringLiteral("/a.b/SONG.MP3")));
        QVERIFY(!w.IsSupportFile(QStringLiteral("/a.mp3/song")));
    }

    // A drag carrying URLs is accepted; one carrying only text is refused even though the text
    // names an acceptable file.
    void dragAcceptsOnlyUriLists()
    {
        DragWgt w(nullptr, QXBBaseDragWgt::AppModel);
        QMimeData uris;
        uris.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.app"))});
        QDragEnterEvent withUris(QPoint(1, 1), Qt::CopyAction, &uris, Qt::LeftButton, Qt::NoModifier);
        // Cleared first so that only the handler can make the event accepted.
        withUris.setAccepted(false);
        w.dragEnterEvent(&withUris);
        QVERIFY(withUris.isAccepted());

        QMimeData text;
        text.setText(QStringLiteral("/tmp/x.app"));
        QDragEnterEvent withText(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        w.dragEnterEvent(&withText);
        QVERIFY(!withText.isAccepted());
    }

    // A bundle folder with a Contents subfolder comes back as itself, not expanded; the three
    // names, which are never created, come back in drop order c, a, b rather than sorted.
    void dropKeepsOrder()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath(QStringLiteral("Player.app"));
        QVERIFY(QDir().mkpath(bundle + QStringLiteral("/Contents")));
        AddArea w;
        QCOMPARE(drop(w, {bundle}).value(0), bundle);

        const QStringList three{dir.filePath(QStringLiteral("c")), dir.filePath(QStringLiteral("a")),
                                dir.filePath(QStringLiteral("b"))};
        QCOMPARE(drop(w, three), three);
    }

    // Expects the dropped folder first, then the audio files at any depth, whatever the case of
    // their suffix; notes.txt is left out, and the link back to the root is not walked, which
    // would otherwise find the same files again.
    void dropExpandsFoldersWithoutFollowingLinks()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/inner/deeper")));
        touch(root + QStringLiteral("/inner/ONE.MP3"));
        touch(root + QStringLiteral("/inner/deeper/two.m4a"));
        touch(root + QStringLiteral("/inner/notes.txt"));
        QVERIFY(QFile::link(root, root + QStringLiteral("/inner/back")));
        DragWgt w(nullptr, QXBBaseDragWgt::AudioModel);
        QStringList files = drop(w, {root});
        QCOMPARE(files.size(), 3);
        QCOMPARE(files.takeFirst(), root);
        // The order of the found files is not fixed, so they are sorted once the root is taken
        // off.
        files.sort();
        QCOMPARE(files, (QStringList{root + QStringLiteral("/inner/ONE.MP3"),
                                     root + QStringLiteral("/inner/deeper/two.m4a")}));
    }

    // An empty list returns empty and emits nothing.
    void emptyListEmitsNothing()
    {
        QXBBaseDragWgt w(nullptr, QXBBaseDragWgt::AudioModel);
        QSignalSpy loaded(&w, &QXBBaseDragWgt::emitLoadFiles);
        QStringList none;
        QVERIFY(w.OnLoadTraversalFiles(none).isEmpty());
        QCOMPARE(loaded.count(), 0);
    }

    void addAreaButton()
    {
        QAddAndDragFileWgt w;
        QCOMPARE(w.supportModel(), QXBBaseDragWgt::AppModel);
        QSignalSpy add(&w, &QAddAndDragFileWgt::emitOnBtnAddFile);
        w.resize(801, 501);
        w.show();
        // The button's geometry is only checked once the window is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QRNBaseButton* button = w.addButton();
        QVERIFY(button->width() > 0);
        // QRect::center rounds down for an even width: width 100 gives x 350 and center 399, while
        // width 101 gives x 350 and center 400.
        QCOMPARE(button->geometry().center().x(), 400 - (button->width() + 1) % 2);
        QCOMPARE(button->x(), 400 - button->width() / 2);
        QCOMPARE(button->y(), 250 - button->height() / 2);
        QVERIFY(button->text().contains(QStringLiteral("\"Start\"")));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(add.count(), 1);
    }
};

// QTEST_MAIN supplies main with an application object; the moc include is needed because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_QXBBaseDragWgt)
#include "tst_QXBBaseDragWgt.moc"
