/*
 * Exercises the failure-list dialog, the progress dialog and the analytics facade on top of the
 * shared project setup from FrameFixture, which initTestCase runs once before any dialog is built.
 * The layout tests show each dialog, wait until it is exposed, then compare child geometry against
 * values derived from the configured transparent margins, so they depend on setUpProject having
 * set those margins. The progress tests drive the dialog's signals through real mouse clicks, once
 * with the custom close that only reports the click and once with the default close that ends
 * exec. The facade test calls each of the class's own meta-methods and checks that only the send
 * switch changes.
 */
#include "FrameFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/family/QFailureListDlg.h"
#include "frame/family/QXBGADelegate.h"
#include "frame/family/QXBProgressDlg.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseProgress.h"
#include "widgets/controls/QRNScrollBar.h"

#include <QLabel>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {
// Path of a frame image under the project resource folder. The layout test passes it to the
// dialog, while the append test passes a name that does not exist.
QString frameImage()
{
    return QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/common/edit_btn.png");
}

// Returns the first QLabel anywhere below the dialog whose text matches exactly, or nullptr when
// none does, so callers must check the result before using it.
QLabel* labelWithText(const QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}
}

class TestFamilyDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every dialog below reads its margins and fonts from this setup, so it must run before
        // any dialog is constructed.
        FrameFixture::setUpProject();
    }

    void failureListLayout()
    {
        QFailureListDlg dialog(frameImage());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QMargins m = FrameFixture::margins();
        const int L = m.left(), T = m.top(), R = m.right(), B = m.bottom();
        // The outer size is a 450 by 348 client area plus the margins on both sides; with 9 on
        // each side this would be 468 by 366.
        const QSize size(L + R + 450, T + B + 348);
        QCOMPARE(dialog.size(), size);
        QCOMPARE(dialog.minimumSize(), size);
        QCOMPARE(dialog.stretchPolicy(), QBaseDrawWidget::StretchAll);
        // The dialog reports its left margin on all four sides, not the fixture's four values.
        QCOMPARE(dialog.getTransparentMg(), QMargins(L, L, L, L));
        QCOMPARE(dialog.getDlgTitle(), QStringLiteral("Failed"));

        const int W = dialog.width(), H = dialog.height();
        // The edit is inset 35 pixels from each side and starts 92 below the top margin. Its
        // bottom is derived from the height minus both margins and 65, so it follows the dialog
        // height, which the resize check below relies on.
        QCOMPARE(dialog.textEdit()->geometry(), QRect(QPoint(L + 35, L + 92), QPoint(W - 1 - R - 35, L + H - 1 - T - B - 65)));
        QVERIFY(dialog.textEdit()->isReadOnly());
        QVERIFY(qobject_cast<QRNScrollBar*>(dialog.textEdit()->verticalScrollBar()));
        QLabel* message = labelWithText(dialog, QStringLiteral("Failed to import the following files:"));
        QVERIFY(message);
        QCOMPARE(message->pos(), QPoint(L + 70, L + 57 - message->height() / 2));

        QRNBaseButton* ok = dialog.getPolicyBtn(QRNStandardDialog::OkBtn);
        QVERIFY(ok && !dialog.getPolicyBtn(QRNStandardDialog::CancelBtn));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->size(), QSize(75, 25));
        // geometry().right() is inclusive, so 1 is added; the button ends 20 pixels inside the
        // right margin.
        QCOMPARE(ok->geometry().right() + 1, W - R - 20);
        QVERIFY(dialog.closeButton()->isVisible());

        // Resizing lays the list out again.
        dialog.resize(W + 40, H + 30);
        // Growing by 40 by 30 moves only the list's bottom-right corner by the same amounts,
        // because its top-left is tied to the margin.
        QCOMPARE(dialog.textEdit()->geometry().bottomRight(), QPoint(W + 40 - 1 - R - 35, L + H + 30 - 1 - T - B - 65));

        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void failureListAppends()
    {
        QFailureListDlg dialog(QStringLiteral("no-such-frame.png"));
        // An empty list leaves the text empty, and later calls append rather than replace, as the
        // final text with all three paths in order shows.
        dialog.setFailPathsList({});
        QCOMPARE(dialog.textEdit()->toPlainText(), QString());
        dialog.appendFailPath(QStringLiteral("/music/a.mp3"));
        dialog.setFailPathsList({QStringLiteral("/music/b c.flac"), QStringLiteral("/music/d.wav")});
        dialog.setFailPathsList({});
        QCOMPARE(dialog.textEdit()->toPlainText(), QStringLiteral("/music/a.mp3\n/music/b c.flac\n/music/d.wav"));
    }

    void progressLayout_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("Converting") << QStringLiteral("3/10");
        QTest::newRow("long") << QStringLiteral("Converting the recordings of the whole evening into the chosen format")
                              << QStringLiteral("12 of 480 recordings converted, about 2 hours left");
    }

    void progressLayout()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QXBProgressDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QMargins m = FrameFixture::margins();
        // A 495 by 150 client area plus the margins.
        QCOMPARE(dialog.size(), QSize(m.left() + m.right() + 495, m.top() + m.bottom() + 150));
        QVERIFY(dialog.isTransDlg());
        const int W = dialog.width(), H = dialog.height();
        const QRect bar = dialog.progressBar()->geometry();
        // The bar is 5 pixels tall and vertically centred: its top is (H - 5) / 2 and its
        // inclusive bottom four rows lower, and it is inset 30 from each side margin.
        QCOMPARE(bar, QRect(QPoint(m.left() + 30, (H - 5) / 2), QPoint(W - 1 - m.right() - 30, (H - 5) / 2 + 4)));

        dialog.setLoadTitleAndProgressText(title, text);
        QLabel* name = dialog.loadNameLabel();
        QLabel* progress = dialog.progressLabel();
        const QFontMetrics fm(name->font());
        // The title is elided to a third of the dialog width and the progress text to 150 pixels.
        // The endsWith checks tie the ellipsis, U+2026, to the text actually being wider than that
        // limit.
        QCOMPARE(name->text(), fm.elidedText(title, Qt::ElideRight, W / 3));
        QCOMPARE(progress->text(), QFontMetrics(progress->font()).elidedText(text, Qt::ElideRight, 150));
        QCOMPARE(name->text().endsWith(QChar(0x2026)), fm.horizontalAdvance(title) > W / 3);
        QCOMPARE(progress->text().endsWith(QChar(0x2026)), QFontMetrics(progress->font()).horizontalAdvance(text) > 150);
        // The progress label keeps its size hint, is right-aligned one pixel inside the bar and
        // sits 10 pixels above it.
        QCOMPARE(progress->size(), progress->sizeHint());
        QCOMPARE(progress->geometry().right(), bar.right() - 1);
        QCOMPARE(progress->y(), bar.top() - progress->height() - 10);

        dialog.resetControlLocation();
        // After resetControlLocation the name label starts one pixel inside the bar's left edge,
        // and the progress label keeps its right alignment.
        QCOMPARE(name->pos(), QPoint(bar.left() + 1, bar.top() - name->height() - 10));
        QCOMPARE(progress->geometry().right(), bar.right() - 1);

        dialog.setProgressRange(0, 200);
        dialog.setProgress(50);
        // The bar reports its values as doubles, hence 50.0 and 200.0.
        QCOMPARE(dialog.progressBar()->value(), 50.0);
        QCOMPARE(dialog.progressBar()->maximum(), 200.0);
        QCOMPARE(dialog.getPolicyBtn(QRNStandardDialog::CancelBtn)->text(), QStringLiteral("Cancel"));
    }

    void progressInitTwiceKeepsOneSet()
    {
        QXBProgressDlg dialog;
        QRNBaseProgress* bar = dialog.progressBar();
        dialog.Init();
        // A second Init must not build a second set of children: the same bar pointer, one bar,
        // two labels and one bottom button remain.
        QCOMPARE(dialog.progressBar(), bar);
        QCOMPARE(dialog.findChildren<QRNBaseProgress*>().size(), 1);
        QCOMPARE(dialog.findChildren<QLabel*>().size(), 2);
        QCOMPARE(dialog.bottomButtons().size(), 1);
    }

    void progressEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("close") << false;
    }

    void progressEnds()
    {
        QFETCH(bool, cancel);
        QXBProgressDlg dialog;
        QSignalSpy cancelled(&dialog, &QXBProgressDlg::btnCancelClicked);
        QSignalSpy closed(&dialog, &QXBProgressDlg::btnCloseClicked);
        // The same button serves both halves of the test: the Cancel button for one row and the
        // title-bar close button for the other.
        QRNBaseButton* button = cancel ? dialog.getPolicyBtn(QRNStandardDialog::CancelBtn) : dialog.closeButton();

        // With the custom close the owner decides: the click is only reported.
        dialog.setCustomClose(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(cancelled.size(), cancel ? 1 : 0);
        QCOMPARE(closed.size(), cancel ? 0 : 1);
        QVERIFY(dialog.isVisible());
        dialog.hide();

        dialog.setCustomClose(false);
        // The single-shot timer fires once exec has started its loop, so the click lands while the
        // dialog runs modally, and exec returns 2 for either button.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        QCOMPARE(dialog.exec(), 2);
        // One signal from the custom-close half plus one from the modal half.
        QCOMPARE(cancelled.size() + closed.size(), 2);
    }

    // Every operation of the facade, in two orders, leaves nothing behind but the send switch.
    void facadeIsInert()
    {
        QXBGADelegate facade;
        const QMetaObject* meta = facade.metaObject();
        QList<QMetaMethod> methods;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            methods << meta->method(i);
        // Only the class's own methods are collected, from methodOffset on. The count is pinned,
        // so adding or removing one fails this check.
        QCOMPARE(methods.size(), 31);
        for (int round = 0; round < 2; ++round) {
            for (const QMetaMethod& method : methods) {
                // One-parameter methods get a bool, true in the first round and false in the
                // second, and the rest get no arguments. Each invoke must succeed, so any other
                // signature fails the test.
                if (method.parameterCount() == 1)
                    QVERIFY(method.invoke(&facade, Qt::DirectConnection, Q_ARG(bool, round == 0)));
                else
                    QVERIFY(method.invoke(&facade, Qt::DirectConnection));
            }
            // The second round runs in the opposite order, so no method can depend on another
            // having run before it.
            std::reverse(methods.begin(), methods.end());
            QXBGADelegate::initGAConfig("a", "b", "c", "d");
            QXBGADelegate::initGaConfigId("a", "b", "c", "d", "e", "f");
            QXBGADelegate::sendXBInfo(7, QStringLiteral("label"));
            QXBGADelegate::releaseGAManager();
            // After every round, the send switch is still on and no manager is held.
            QVERIFY(QXBGADelegate::m_sendEnable);
            QVERIFY(!QXBGADelegate::m_gaManager);
        }
        QXBGADelegate::setGAEnable(false);
        QVERIFY(!QXBGADelegate::m_sendEnable);
        // A click report made while sending is off does not turn the switch back on.
        QXBGADelegate::clickVideoConverter();
        QVERIFY(!QXBGADelegate::m_sendEnable);
        QXBGADelegate::setGAEnable(true);
        QVERIFY(QXBGADelegate::m_sendEnable);
        QVERIFY(!QXBGADelegate::m_gaManager);
    }
};

QTEST_MAIN(TestFamilyDialogs)
#include "tst_FamilyDialogs.moc"
