/*
 * Checks the program's two small dialogs through their accessors: the frameless wait dialog with
 * its spinner, and the close dialog that picks between minimising to the tray and exiting. Each
 * slot builds its own dialog. initTestCase has to run first, because the close dialog reads the
 * shared project setting object it installs. Position checks recompute each expected point from
 * sizes the dialog reports, so they do not depend on font metrics.
 */
#include "app/QACWaitDlg.h"
#include "app/QCloseDlg.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/FrameFixture.h"
#include "widgets/controls/QProgressIndicator.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNRadioButton.h"
#include "widgets/windows/QRNWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class tst_CloseAndWaitDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void waitDialogLook();
    void waitDialogIgnoresClosingKeys();
    void closeDialogInitialChoice_data();
    void closeDialogInitialChoice();
    void closeDialogRadiosAndBox();
    void closeDialogLayout();
};

void tst_CloseAndWaitDialogs::initTestCase()
{
    FrameFixture::setUpProject();
    // Must be a QProjectSetting, because closeDialogInitialChoice static_casts getProDataConfig()
    // back to that type.
    QRNProjectSetting::projectInstance()->setProDataConfig(new QProjectSetting);
}

void tst_CloseAndWaitDialogs::waitDialogLook()
{
    QWidget owner;
    QACWaitDlg dialog(&owner);
    QCOMPARE(dialog.size(), QSize(75, 75));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // Masking with Qt::WindowType_Mask compares only the window type and ignores hint flags such
    // as the frameless one.
    QCOMPARE(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    // The spinner turns from the start; the label never shows.
    QVERIFY(dialog.indicator()->isAnimated());
    QCOMPARE(dialog.indicator()->size(), QSize(40, 40));
    QCOMPARE(dialog.label()->text(), QStringLiteral("Loading..."));
    QVERIFY(dialog.label()->isHidden());
    QVERIFY(dialog.panel()->width() > 40);

    QSignalSpy shown(&dialog, &QACWaitDlg::emitShowDlg);
    dialog.show();
    QVERIFY(shown.wait());
    // The extra wait gives a second emitShowDlg time to arrive, so the count of 1 proves the
    // signal fires once per show.
    QTest::qWait(100);
    QCOMPARE(shown.count(), 1);
    const QRect panel = dialog.panel()->geometry();
    // The panel is centred in the 75 x 75 dialog with integer division; a 60 x 60 panel gives 37 -
    // 30 = 7, so (7, 7).
    QCOMPARE(panel.topLeft(), QPoint(75 / 2 - panel.width() / 2, 75 / 2 - panel.height() / 2));
    // The 40 x 40 spinner is centred in the panel; a 60-wide panel gives 30 - 20 = 10.
    QCOMPARE(dialog.indicator()->pos(), QPoint(panel.width() / 2 - 20, panel.height() / 2 - 20));
    dialog.close();
}

// Escape, Return and Enter leave the modal dialog open; only its owner closes it.
void tst_CloseAndWaitDialogs::waitDialogIgnoresClosingKeys()
{
    QACWaitDlg dialog;
    bool stillOpen = false;
    // The slot runs inside exec()'s event loop, so the keys reach the dialog while it is modal.
    connect(&dialog, &QACWaitDlg::emitShowDlg, this, [&] {
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(&dialog, Qt::Key(key));
        stillOpen = dialog.isVisible();
        dialog.close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If a key or the close misbehaved, exec() would never return; the guard rejects after 30 s
    // instead.
    connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
    guard.start(30000);
    dialog.exec();
    // A guard that is still running shows exec() ended through the slot's close, not the timeout.
    QVERIFY(guard.isActive());
    QVERIFY(stillOpen);
}

void tst_CloseAndWaitDialogs::closeDialogInitialChoice_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::newRow("minimise to tray") << true;
    QTest::newRow("exit") << false;
}

// The stored choice is read as the preferences show it: true means minimise to the tray.
void tst_CloseAndWaitDialogs::closeDialogInitialChoice()
{
    QFETCH(bool, minimise);
    auto* settings = static_cast<QProjectSetting*>(QRNProjectSetting::projectInstance()->getProDataConfig());
    settings->bc_auto_close_min = minimise;
    QCloseDlg dialog;
    QCOMPARE(dialog.minimizeRadio()->isChecked(), minimise);
    QCOMPARE(dialog.exitRadio()->isChecked(), !minimise);
    // isCloseDlg() is true only when Exit is the selected choice.
    QCOMPARE(dialog.isCloseDlg(), !minimise);
    QCOMPARE(dialog.size(), QSize(338, 188));
    QCOMPARE(dialog.minimizeRadio()->text(), QStringLiteral("Minimize to Tray"));
    QCOMPARE(dialog.exitRadio()->text(), QStringLiteral("Exit"));
    QCOMPARE(dialog.okButton()->size(), QSize(80, 25));
    // The setting object is shared by every slot, so it is reset to minimise for the dialogs built
    // later.
    settings->bc_auto_close_min = true;
}

void tst_CloseAndWaitDialogs::closeDialogRadiosAndBox()
{
    QCloseDlg dialog;
    dialog.show();
    QTest::mouseClick(dialog.exitRadio(), Qt::LeftButton);
    QVERIFY(dialog.isCloseDlg());
    QVERIFY(!dialog.minimizeRadio()->isChecked());
    // A click on the checked one keeps it checked.
    QTest::mouseClick(dialog.exitRadio(), Qt::LeftButton);
    QVERIFY(dialog.exitRadio()->isChecked());
    QVERIFY(!dialog.minimizeRadio()->isChecked());
    QTest::mouseClick(dialog.minimizeRadio(), Qt::LeftButton);
    QVERIFY(!dialog.isCloseDlg());
    QVERIFY(dialog.minimizeRadio()->isChecked());

    QCOMPARE(dialog.checkBox()->text(), QStringLiteral("Don't show this message again"));
    QCOMPARE(dialog.checkBox()->font().pixelSize(), 12);
    QVERIFY(!dialog.isNoShowThisDlg());
    dialog.checkBox()->setTristate(true);
    dialog.checkBox()->setCheckState(Qt::PartiallyChecked);
    // A partial check does not count; only Qt::Checked makes isNoShowThisDlg() true.
    QVERIFY(!dialog.isNoShowThisDlg());
    dialog.checkBox()->setCheckState(Qt::Checked);
    QVERIFY(dialog.isNoShowThisDlg());

    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    dialog.show();
    QVERIFY(dialog.closeButton());
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The close button hides the dialog without emitting accepted, so the count stays at 1.
    QCOMPARE(accepted.count(), 1);
}

void tst_CloseAndWaitDialogs::closeDialogLayout()
{
    QCloseDlg dialog;
    dialog.show();
    const int w = dialog.width(), h = dialog.height();
    QRNRadioButton* min = dialog.minimizeRadio();
    QRNRadioButton* exit = dialog.exitRadio();
    // The radios are centred in the area above a 100 px allowance, offset by 31; with h = 188 and
    // 20 px radios, (188 - 40 - 100) / 2 + 31 = 55.
    QCOMPARE(min->pos(), QPoint(45, (h - min->height() - exit->height() - 100) / 2 + 31));
    // QRect::bottom() is top + height - 1, so the gap is counted from the last pixel row.
    QCOMPARE(exit->pos(), QPoint(45, min->geometry().bottom() + 10));
    QRNCheckBox* box = dialog.checkBox();
    // The check box is centred in a 50 px band that starts 59 px above the bottom; with h = 188
    // and a 20 px box, 129 + 15 = 144.
    QCOMPARE(box->pos(), QPoint(29, h - 59 + (50 - box->height()) / 2));
    QRNBaseButton* ok = dialog.okButton();
    // OK sits 29 px in from the right edge; with w = 338 and an 80 x 25 button this gives x = 229,
    // y = 129 + 12 = 141.
    QCOMPARE(ok->pos(), QPoint(w - ok->width() - 29, h - 59 + (50 - ok->height()) / 2));
    QVERIFY(dialog.minButton() && dialog.maxButton());
}

QTEST_MAIN(tst_CloseAndWaitDialogs)
#include "tst_CloseAndWaitDialogs.moc"
