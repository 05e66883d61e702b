/*
 * Tests the standard dialog's bottom button row and its title bar buttons. The bottom row is
 * checked for which buttons a policy bitmask creates and their left-to-right order under the
 * cancel/ok swap flag. Their size and pixel placement are checked against the fixture's margins
 * and bottom band height, with zero margins when the dialog is not translucent. Each bottom button
 * carries its policy bit as its user variant: 1 for cancel, 2 for ok and 4 for the button from
 * addButton. Other tests cover how often a swap relays the row out, what a new policy does to
 * existing buttons, and how repeated title bar additions replace earlier buttons.
 */
#include "FrameFixture.h"

#include "frame/dialogs/QRNStandardDialog.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QPointer>
#include <QTest>

namespace {
// Counts the bottom-row layout passes.
class CountingDialog : public QRNStandardDialog
{
public:
    using QRNStandardDialog::QRNStandardDialog;
    // Counts every layout pass so a test can tell whether setCancelOkLocat relaid the row; it
    // forwards to the base so positions stay real.
    void resetBottomBtnLocation() override
    {
        ++layouts;
        QRNStandardDialog::resetBottomBtnLocation();
    }
    int layouts = 0;
};

// Reads the policy bit of each bottom button in bottomButtons order, which verifyRow treats as
// left to right.
QList<int> policies(const QRNStandardDialog& dialog)
{
    QList<int> out;
    for (QRNBaseButton* button : dialog.bottomButtons())
        out << button->getUserVariant().toInt();
    return out;
}

// The row from the right edge: the last button's right edge 20 pixels inside the usable
// width, 16 pixels between buttons, centred in the bottom band.
void verifyRow(const QRNStandardDialog& dialog, const QMargins& margins)
{
    const int band = FrameFixture::kDlgBottom;
    // With width 500 and zero margins the rightmost button ends at x + width = 480, so an 80-wide
    // button starts at 400 and the next one ends at 384.
    int right = dialog.width() - margins.right() - 20;
    const QList<QRNBaseButton*> row = dialog.bottomButtons();
    for (int i = row.size() - 1; i >= 0; --i) {
        const QRect r = row[i]->geometry();
        QCOMPARE(r.x() + r.width(), right);
        // The integer division truncates, so an odd leftover in the band puts the extra pixel
        // below the button.
        QCOMPARE(r.y(), dialog.height() - margins.bottom() - band + (band - r.height()) / 2);
        right = r.x() - 16;
    }
}
}

class TestQRNStandardDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FrameFixture::setUpProject();
    }

    void bottomRow_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("okFirst");
        QTest::addColumn<bool>("extra");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<QList<int>>("order");
        // The order column lists policy bits left to right; okFirst puts ok (2) before cancel (1).
        QTest::newRow("cancel and ok") << 3 << false << false << true << QList<int>{1, 2};
        QTest::newRow("cancel and ok, swapped") << 3 << true << false << true << QList<int>{2, 1};
        QTest::newRow("ok alone") << 2 << false << false << true << QList<int>{2};
        QTest::newRow("cancel alone") << 1 << false << false << true << QList<int>{1};
        // Here addButton follows the swap setting and the extra button lands last.
        QTest::newRow("extra after cancel and ok") << 3 << false << true << true << QList<int>{1, 2, 4};
        // Without translucency verifyRow uses zero margins.
        QTest::newRow("untranslucent") << 3 << false << false << false << QList<int>{1, 2};
    }

    void bottomRow()
    {
        QFETCH(int, policy);
        QFETCH(bool, okFirst);
        QFETCH(bool, extra);
        QFETCH(bool, translucent);
        QFETCH(QList<int>, order);
        QRNStandardDialog dialog;
        dialog.resize(500, 300);
        dialog.setTransDlg(translucent);
        dialog.setCancelOkLocat(okFirst);
        dialog.setButtonPolicy(policy);
        if (extra)
            QVERIFY(dialog.addButton());
        // An explicit full layout so the geometry below reflects every setting made above.
        dialog.resetControlLocation();
        QCOMPARE(policies(dialog), order);
        for (int bit : {1, 2, 4}) {
            QRNBaseButton* button = dialog.getPolicyBtn(bit);
            // A button exists exactly when its bit is in the expected order; isVisibleTo works
            // without showing the dialog.
            QCOMPARE(button != nullptr, order.contains(bit));
            if (button) {
                QCOMPARE(button->size(), QSize(80, 25));
                QVERIFY(button->isVisibleTo(&dialog));
            }
        }
        verifyRow(dialog, translucent ? FrameFixture::margins() : QMargins());
    }

    void swapReordersExistingButtons()
    {
        CountingDialog dialog;
        dialog.resize(500, 300);
        dialog.setButtonPolicy(3);
        dialog.addButton();
        dialog.setCancelOkLocat(true);
        // Adding the extra button before the swap puts it first, unlike bottomRow where it ends up
        // last.
        QCOMPARE(policies(dialog), (QList<int>{4, 2, 1}));
        verifyRow(dialog, FrameFixture::margins());

        const int layouts = dialog.layouts;
        dialog.setCancelOkLocat(true);
        // Setting the value it already has does not relay the row; a real change below relays it
        // exactly once.
        QCOMPARE(dialog.layouts, layouts);
        dialog.setCancelOkLocat(false);
        QCOMPARE(dialog.layouts, layouts + 1);
        QCOMPARE(policies(dialog), (QList<int>{4, 1, 2}));
    }

    void swapWithOneButtonAppliesToNextPolicy()
    {
        QRNStandardDialog dialog;
        dialog.setButtonPolicy(2);
        // With one button nothing moves, but the flag is kept: the next two-button policy lays out
        // ok first.
        dialog.setCancelOkLocat(true);
        QCOMPARE(policies(dialog), QList<int>{2});
        dialog.setButtonPolicy(3);
        QCOMPARE(policies(dialog), (QList<int>{2, 1}));
    }

    void newPolicyDeletesEveryButton()
    {
        QRNStandardDialog dialog;
        dialog.setButtonPolicy(3);
        QPointer<QRNBaseButton> extra = dialog.addButton();
        QPointer<QRNBaseButton> ok = dialog.getPolicyBtn(2);
        dialog.setButtonPolicy(1);
        // QPointer turns null only when its object is destroyed, so the old buttons, including the
        // added one, are deleted during setButtonPolicy and not later in the event loop.
        QVERIFY(!extra);
        QVERIFY(!ok);
        QCOMPARE(policies(dialog), QList<int>{1});
    }

    void titleBarButtons_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<QPoint>("origin");
        const QMargins m = FrameFixture::margins();
        QTest::newRow("translucent") << true << QPoint(m.left() + 8, m.top() + 5);
        QTest::newRow("untranslucent") << false << QPoint(9, 6);
    }

    void titleBarButtons()
    {
        QFETCH(bool, translucent);
        QFETCH(QPoint, origin);
        QRNStandardDialog dialog;
        dialog.setTransDlg(translucent);
        // The image name refers to no file; the checks below cover placement, enablement,
        // visibility and tooltips only.
        dialog.addCloseBtn(QStringLiteral("missing.png"), true);
        QPointer<QRNBaseButton> first = dialog.closeButton();
        dialog.addCloseBtn(QStringLiteral("missing.png"), true);
        // A second addCloseBtn destroys the first close button and leaves one button child.
        QVERIFY(!first);
        QCOMPARE(dialog.findChildren<QRNBaseButton*>().size(), 1);
        dialog.addMinBtn(QStringLiteral("missing.png"), true);
        dialog.addMaxBtn(QStringLiteral("missing.png"), false);
        dialog.addRestoreBtn(QStringLiteral("missing.png"), true);
        QVERIFY(!dialog.restoreButton());
        dialog.resetControlLocation();

        // Close sits at the origin and each later button 20 pixels further right.
        QCOMPARE(dialog.closeButton()->pos(), origin);
        QCOMPARE(dialog.minButton()->pos(), origin + QPoint(20, 0));
        QCOMPARE(dialog.maxButton()->pos(), origin + QPoint(40, 0));
        QCOMPARE(dialog.closeButton()->toolTip(), QStringLiteral("Close"));
        QVERIFY(dialog.closeButton()->isEnabled());
        // The flag passed to addMinBtn and addMaxBtn matches visibility here: min (true) is
        // visible and max (false) hidden, both stay disabled, and only close gets a tooltip.
        QVERIFY(!dialog.minButton()->isEnabled());
        QVERIFY(!dialog.maxButton()->isEnabled());
        QVERIFY(dialog.minButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.maxButton()->isVisibleTo(&dialog));
        QVERIFY(dialog.minButton()->toolTip().isEmpty());
    }
};

QTEST_MAIN(TestQRNStandardDialog)
#include "tst_QRNStandardDialog.moc"
