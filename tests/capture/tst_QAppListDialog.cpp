/*
 * Tests the application picker popup, its row delegate and the button that shows the pick, with
 * real widgets and, for one case, the X server. The `app` helper backs each item with a real
 * folder in a temporary directory, because the popup refuses paths that do not exist. The `mouse`
 * helper sends synthetic mouse events straight to a view's viewport. The `rowIndex` helper
 * addresses column 1, which holds the name. Cases check how the height grows with the row count,
 * duplicate and missing paths, exact path selection, clicks and removals, the signals and their
 * order, transparency, name elision and iconless rows.
 */
#include "capture/widgets/QAppDelegate.h"
#include "capture/widgets/QAppListButton.h"
#include "capture/widgets/QAppListDialog.h"
#include "widgets/views/QRNTableView.h"

#include <QDir>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Builds an item whose path is a freshly made `<name>.app` folder and whose id is `id.<name>`.
// Calling it twice with the same name gives the same path, so the second item refers to the row
// the first one added.
QAppItem app(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name + QStringLiteral(".app"));
    // The folder must exist: once it is removed, `addAppItem` returns false and `isValidItem`
    // gives -1.
    QDir().mkpath(path);
    QAppItem item;
    item.setAppFilePath(path);
    item.setAppName(name);
    item.setAppId(QStringLiteral("id.") + name);
    // The icon file is never created, so every item carries an icon path that points at nothing.
    item.setIconPath(dir.filePath(QStringLiteral("missing.png")));
    return item;
}

void mouse(QAbstractItemView& view, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::NoButton)
{
    // Only a press reports the button as held; moves and releases report no buttons, as after a
    // real release.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // `sendEvent` delivers the event synchronously to the viewport, so the view reacts before the
    // call returns, without a real pointer.
    QApplication::sendEvent(view.viewport(), &event);
}

QModelIndex rowIndex(QAppListDialog& popup, int row)
{
    // Column 1 is the one whose display data is the app name; the selection checks below use
    // column 0 indices of the same rows.
    return popup.tableView()->model()->index(row, 1);
}

// The depth of a window as the X server holds it, asked on a connection of our own; 0 when the
// server cannot be reached or does not know the window.
int windowDepth(WId window)
{
    // A null display name makes xcb use `DISPLAY`. `xcb_connect` returns a connection object even
    // on failure, so it is disconnected on every path.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    int depth = 0;
    if (!xcb_connection_has_error(connection)) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
        if (geometry)
            depth = geometry->depth;
        free(geometry);
    }
    xcb_disconnect(connection);
    return depth;
}

} // namespace

// Each private slot is one test case, run in declaration order by the test main; the `_data` slots
// feed rows to the slot of the same name.
class tst_QAppListDialog : public QObject
{
    Q_OBJECT

private slots:
    void sizeByRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // The height is 85 plus 35 per row, capped at seven rows. For example, 3 rows give 85 +
        // 3·35 = 190, and twelve rows give the same 330 as seven.
        QTest::newRow("none") << 0 << 85;
        QTest::newRow("three") << 3 << 190;
        QTest::newRow("six") << 6 << 295;
        QTest::newRow("seven") << 7 << 330;
        QTest::newRow("twelve") << 12 << 330;
    }
    void sizeByRows()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        QTemporaryDir dir;
        QAppListDialog popup;
        // The popup emits `emitAppListEmpty` once per item added, so its count equals the number
        // of rows.
        QSignalSpy empty(&popup, &QAppListDialog::emitAppListEmpty);
        for (int i = 0; i < rows; ++i)
            QVERIFY(popup.addAppItem(app(dir, QStringLiteral("App%1").arg(i)), false));
        QCOMPARE(popup.size(), QSize(183, height));
        QCOMPARE(empty.count(), rows);
        // `QRect` built from two points includes both corners. The table starts at (9, 19) and
        // ends 10 px inside the right edge and 50 px above the bottom edge.
        QCOMPARE(popup.tableView()->geometry(), QRect(QPoint(9, 19), QPoint(183 - 10, height - 50)));
    }

    void refusesMissingAndDuplicates()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        QAppItem gone = app(dir, QStringLiteral("Gone"));
        // Removing the folder makes the item's path missing before it is offered.
        QDir(gone.appFilePath()).removeRecursively();
        QSignalSpy selected(&popup, &QAppListDialog::emitSelectedChange);
        QVERIFY(!popup.addAppItem(gone, true));
        // `isValidItem` returns -1 for a path that does not exist, 0 for one that exists but is
        // not listed, and 1 for a listed one.
        QCOMPARE(popup.isValidItem(gone.appFilePath()), -1);
        const QAppItem player = app(dir, QStringLiteral("Player"));
        QCOMPARE(popup.isValidItem(player.appFilePath()), 0);
        QVERIFY(popup.addAppItem(player, false));
        // A duplicate is accepted without adding a row. Because it is added with selection on, it
        // is the source of the single selection signal counted below.
        QVERIFY(popup.addAppItem(player, true));
        QCOMPARE(popup.rowCount(), 1);
        QCOMPARE(popup.isValidItem(player.appFilePath()), 1);
        QCOMPARE(selected.count(), 1);
        QVector<QAppItem> back;
        popup.getAppItem(back);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().appFilePath(), player.appFilePath());
        QCOMPARE(back.first().appName(), player.appName());
        QCOMPARE(back.first().appId(), player.appId());
        QCOMPARE(back.first().iconPath(), player.iconPath());
    }

    void selectionIsExactPath()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        const QAppItem player = app(dir, QStringLiteral("Player"));
        popup.addAppItem(player, false);
        // The spy is made after the add, so only the `setListLocation` calls are counted.
        QSignalSpy selected(&popup, &QAppListDialog::emitSelectedChange);
        // Matching is case-sensitive: the upper-cased path and the empty path both fail and emit
        // nothing.
        QVERIFY(!popup.setListLocation(player.appFilePath().toUpper()));
        QVERIFY(!popup.setListLocation(QString()));
        QCOMPARE(selected.count(), 0);
        QVERIFY(popup.setListLocation(player.appFilePath()));
        QCOMPARE(selected.count(), 1);
        // The signal's first argument carries the item as a `QAppItem` in a `QVariant`.
        QCOMPARE(selected.at(0).at(0).value<QAppItem>().appFilePath(), player.appFilePath());
    }

    // The page fills and selects before anyone opens the popup: the list made at its first
    // showing holds those rows in their order with the selected one marked.
    void rowsGivenBeforeTheFirstShowing()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        for (const char* name : {"One", "Two", "Three"})
            QVERIFY(popup.addAppItem(app(dir, QLatin1String(name)), false));
        // A fresh item for "Two" has the same path as the listed one, so this selects row 1.
        QVERIFY(popup.setListLocation(app(dir, QStringLiteral("Two")).appFilePath()));
        // The size already fits three rows before the popup is shown.
        QCOMPARE(popup.size(), QSize(183, 190));
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QRNTableView* view = popup.tableView();
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown << rowIndex(popup, row).data().toString();
        QCOMPARE(shown, (QStringList{"One", "Two", "Three"}));
        QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList{view->model()->index(1, 0)});

        QSignalSpy selected(&popup, &QAppListDialog::emitSelectedChange);
        // Adding with selection on while the popup is shown appends the row, moves the selection
        // to it and emits once.
        QVERIFY(popup.addAppItem(app(dir, QStringLiteral("Four")), true));
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList{view->model()->index(3, 0)});
        QCOMPARE(selected.count(), 1);
    }

    // The panel is rounded: outside it the popup is transparent, so that what lies behind it
    // shows there rather than a grey rectangle.
    void cornersOutsideThePanelAreTransparent_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0;
        QTest::newRow("three") << 3;
    }
    void cornersOutsideThePanelAreTransparent()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        QAppListDialog popup;
        for (int i = 0; i < rows; ++i)
            QVERIFY(popup.addAppItem(app(dir, QStringLiteral("App%1").arg(i)), false));
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Converting to ARGB32 makes `pixelColor` report the alpha channel that the checks rely
        // on.
        const QImage drawn = popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The grab is in device pixels, so it is the widget size times the ratio.
        QCOMPARE(drawn.size(), popup.size() * drawn.devicePixelRatio());
        const int w = drawn.width(), h = drawn.height();
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
            const QColor colour = drawn.pixelColor(corner);
            QVERIFY2(colour.alpha() == 0, qPrintable(QStringLiteral("corner (%1, %2) is %3")
                                                         .arg(corner.x()).arg(corner.y())
                                                         .arg(colour.name(QColor::HexArgb))));
        }
        // The panel itself is drawn, opaque and dark: here the list, away from names and icons.
        const QColor middle = drawn.pixelColor(QPoint(popup.width() - 20, 25) * drawn.devicePixelRatio());
        // At 20 px from the right and 25 px down the popup, the list area must be fully opaque
        // with lightness below 80.
        QCOMPARE(middle.alpha(), 255);
        QVERIFY2(middle.lightness() < 80, qPrintable(middle.name()));
    }

    // A grab paints the widget into an image of its own, transparent wherever nothing is
    // painted: only the window the X server made tells whether the corners can show through.
    // That takes a visual with an alpha channel, 32 bits deep on a screen of 24.
    void windowOnScreenHasAnAlphaChannel()
    {
        // Only the xcb platform has an X server to ask, so other platforms skip this case.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the window's depth is the X server's (the _x twin of this test)");
        QAppListDialog popup;
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        const int depth = windowDepth(popup.winId());
        // A depth of 0 means the query failed, which is reported apart from a wrong depth.
        QVERIFY2(depth > 0, "the X server did not answer");
        QCOMPARE(depth, 32);
    }

    void clickingTheSelectedRowOnlyCloses()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        popup.addAppItem(app(dir, QStringLiteral("One")), false);
        popup.addAppItem(app(dir, QStringLiteral("Two")), true);
        popup.show();
        QSignalSpy selected(&popup, &QAppListDialog::emitSelectedChange);
        QSignalSpy cancel(&popup, &QAppListDialog::emitCancelSelect);
        // Clicking row 1, the row already selected, hides the popup with an accepted result and
        // emits neither the selection nor the cancel signal.
        popup.OnClickListItem(rowIndex(popup, 1));
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.result(), int(QDialog::Accepted));
        QCOMPARE(selected.count(), 0);
        QCOMPARE(cancel.count(), 0);

        popup.show();
        // Clicking the other row emits the selection signal with that row's item.
        popup.OnClickListItem(rowIndex(popup, 0));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<QAppItem>().appName(), QStringLiteral("One"));
    }

    void clickOnRemoveDoesNotSelect()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        popup.addAppItem(app(dir, QStringLiteral("One")), true);
        popup.addAppItem(app(dir, QStringLiteral("Two")), false);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QRNTableView* view = popup.tableView();
        QSignalSpy selected(&popup, &QAppListDialog::emitSelectedChange);
        // The Remove button is drawn only on the hovered row: find it along row 1.
        const QRect cell = view->visualRect(rowIndex(popup, 1));
        QPoint onRemove;
        // The loop moves across the cell until the view reports the pointer inside the control
        // rectangle. `onRemove` stays null until then, which also ends the loop.
        for (int x = cell.left(); x <= cell.right() && onRemove.isNull(); ++x) {
            mouse(*view, QEvent::MouseMove, QPoint(x, cell.center().y()));
            if (view->mouseIsInCtrlRect())
                onRemove = QPoint(x + 2, cell.center().y());
        }
        QVERIFY(!onRemove.isNull());
        mouse(*view, QEvent::MouseMove, onRemove);
        mouse(*view, QEvent::MouseButtonPress, onRemove, Qt::LeftButton);
        mouse(*view, QEvent::MouseButtonRelease, onRemove, Qt::LeftButton);
        // The press and release remove row "Two" without selecting anything and leave the popup
        // open.
        QCOMPARE(selected.count(), 0);
        QVERIFY(popup.isVisible());
        QVector<QAppItem> back;
        popup.getAppItem(back);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().appName(), QStringLiteral("One"));
    }

    void removingTheSelectedRowThenDeactivating()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        QAppListButton button;
        connect(&popup, &QAppListDialog::emitSelectedChange, &button, &QAppListButton::itemChange);
        connect(&popup, &QAppListDialog::emitRemoveSelect, &button, &QAppListButton::resetButton);
        popup.addAppItem(app(dir, QStringLiteral("One")), false);
        popup.addAppItem(app(dir, QStringLiteral("Two")), true);
        QCOMPARE(button.text(), QStringLiteral("Two"));
        QVERIFY(!button.hasNoApp());
        popup.show();
        QStringList order;
        for (auto signal : {&QAppListDialog::emitRemoveSelect, &QAppListDialog::emitHidePopup,
                            &QAppListDialog::emitCancelSelect}) {
            // The lambda keeps the member function pointer, so the slot can tell which of the
            // three signals fired.
            connect(&popup, signal, this, [&order, signal] {
                order << (signal == &QAppListDialog::emitRemoveSelect ? "remove"
                          : signal == &QAppListDialog::emitHidePopup  ? "hide"
                                                                      : "cancel");
            });
        }
        QSignalSpy empty(&popup, &QAppListDialog::emitAppListEmpty);
        // This deletes the selected row "Two". The remove signal resets the connected button, and
        // the popup shrinks to one row's height, 85 + 35.
        popup.OnDeleteListItem(rowIndex(popup, 1));
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.rowCount(), 1);
        QCOMPARE(popup.height(), 85 + 35);
        // The first emission after the spy was made is the deletion's, and `false` says rows
        // remain.
        QCOMPARE(empty.takeFirst().at(0).toBool(), false);
        QCOMPARE(button.text(), QStringLiteral("Select/Add a App"));
        QVERIFY(button.hasNoApp());

        QEvent deactivate(QEvent::WindowDeactivate);
        // The deactivation hides the popup and emits the hide signal, then the cancel signal,
        // after the earlier remove.
        QApplication::sendEvent(&popup, &deactivate);
        QVERIFY(!popup.isVisible());
        QCOMPARE(order, (QStringList{"remove", "hide", "cancel"}));
    }

    void removingAnotherRowKeepsTheSelection()
    {
        QTemporaryDir dir;
        QAppListDialog popup;
        popup.addAppItem(app(dir, QStringLiteral("One")), false);
        popup.addAppItem(app(dir, QStringLiteral("Two")), true);
        QSignalSpy removed(&popup, &QAppListDialog::emitRemoveSelect);
        QSignalSpy empty(&popup, &QAppListDialog::emitAppListEmpty);
        // Deleting the unselected row "One" emits no remove signal; "Two" then moves up to row 0.
        popup.OnDeleteListItem(rowIndex(popup, 0));
        QCOMPARE(removed.count(), 0);
        QVector<QAppItem> back;
        popup.getAppItem(back);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().appName(), QStringLiteral("Two"));
        // Deleting the last row, which is the selected one, emits the remove signal, and the empty
        // signal carries `true`.
        popup.OnDeleteListItem(rowIndex(popup, 0));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(empty.last().at(0).toBool(), true);
    }

    void longNameKeepsStartAndEnd()
    {
        QFont font(QStringLiteral("helvetica neue"));
        font.setPixelSize(12);
        const QString name = QStringLiteral("Begin") + QString(60, QLatin1Char('x')) + QStringLiteral("Finish");
        // For a 134 px width the elided text must fit within 134 − 19 = 115 px, keep both ends of
        // the name and contain the ellipsis U+2026.
        const QString shown = QAppDelegate::elidedName(font, 134, name);
        QVERIFY(shown.startsWith(QStringLiteral("Be")));
        QVERIFY(shown.endsWith(QStringLiteral("sh")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(QFontMetrics(font).horizontalAdvance(shown) <= 134 - 19);
        QCOMPARE(QAppDelegate::elidedName(font, 134, QStringLiteral("Mail")), QStringLiteral("Mail"));
    }

    void iconSquare()
    {
        QAppDelegate delegate;
        // For a row at (0, 35) the icon is a 28 px square offset 7 px across and 3 px down, at (7,
        // 38).
        QCOMPARE(delegate.iconRect(QPoint(0, 35)), QRect(7, 38, 28, 28));
    }

    // Applications without icon (desktop entries may name none) are shown with the default
    // picture and never make the toolkit open a file without name.
    void iconlessRowsOpenNoNamelessFile()
    {
        // The list is static because the handler is a captureless lambda converted to a plain
        // function pointer.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            warnings << text;
        });
        {
            QTemporaryDir dir;
            QAppListDialog popup;
            for (int i = 0; i < 3; ++i) {
                QAppItem item = app(dir, QStringLiteral("Iconless%1").arg(i));
                // The item gets an empty icon path, rather than one naming a missing file.
                item.setIconPath(QString());
                QVERIFY(popup.addAppItem(item, i == 0));
            }
            popup.show();
            QVERIFY(QTest::qWaitForWindowExposed(&popup));
            // Repeated grabs repaint every row, giving the delegate several chances to open an
            // icon.
            for (int i = 0; i < 3; ++i)
                popup.tableView()->viewport()->grab();
        }
        qInstallMessageHandler(previous);
        // Any captured "No file name specified" warning fails the case, and every captured warning
        // is printed.
        QVERIFY2(warnings.filter("No file name specified").isEmpty(), qPrintable(warnings.join("\n")));
    }

    void buttonShowsMissingIconAsDefault()
    {
        QAppListButton button;
        // With no item chosen, the button shows the placeholder text and reports that it has no
        // app.
        QCOMPARE(button.toolTip(), QStringLiteral("Select/Add a App"));
        QVERIFY(button.hasNoApp());
        QAppItem item;
        item.setAppName(QStringLiteral("Player"));
        // An item with only a name and no path or icon still sets the tooltip to that name.
        button.itemChange(item);
        QCOMPARE(button.toolTip(), QStringLiteral("Player"));
        button.retranslateUi();
        QCOMPARE(button.text(), QStringLiteral("Player"));
        // `resetButton` brings back the placeholder text, as the remove signal does in the earlier
        // case.
        button.resetButton();
        QCOMPARE(button.text(), QStringLiteral("Select/Add a App"));
    }
};

// The test main creates the application object that the widgets need and then runs the slots.
QTEST_MAIN(tst_QAppListDialog)
#include "tst_QAppListDialog.moc"
