/*
 * Checks the family frame layer: its resource folder, fonts, style helpers, sub-program main
 * window and dialog, and the message-box look that a dialog installs. Two local subclasses fill in
 * the frame's hooks; FamilyWindow records the order in which its hooks run, and both apply the
 * same project configuration. initTestCase must run first, because the family resource folder is
 * fixed by its first lookup. It points that lookup at a temporary folder holding only the regular
 * font, which later tests rely on, and cleanupTestCase deletes that folder. Tests that change the
 * shared project setting, the language or the message-box callback set them back before returning.
 */
#include "FrameFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/settings/QRNTranslator.h"
#include "frame/family/QXBCommonFont.h"
#include "frame/family/QXBStyleConfig.h"
#include "frame/family/QXBSubMainDialog.h"
#include "frame/family/QXBSubMainWindow.h"
#include "frame/family/QXBUtil.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/controls/QRNStateTextColors.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {
// Applies the names and the fixture's margins and dialog heights. Both subclasses call it from
// their InitProjectInfo hook, so it runs at the point where the frame calls that hook.
void configureProject()
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setProjectName(QStringLiteral("Orvantix Sonavex"));
    config->setProjectShortName(QStringLiteral("Sonavex"));
    config->setTransparentMargins(FrameFixture::kMargin);
    config->setDlgTopAndBottom(FrameFixture::kDlgTop, FrameFixture::kDlgBottom);
}

class FamilyWindow : public QXBSubMainWindow
{
public:
    // setupUi builds the window's widgets in the constructor, before any test calls an init
    // method.
    FamilyWindow() { setupUi(this); }
    // Names of the hooks in the order the frame called them, so tests can check both call order
    // and call count.
    QStringList hooks;
    void InitGlobalFunction() override { hooks << "InitGlobalFunction"; }
    void InitProjectInfo() override
    {
        hooks << "InitProjectInfo";
        configureProject();
    }
    QMargins mainTransparentMargins() override { return QMargins(9, 9, 9, 9); }
    // Hooks that are not under test are left empty.
    void InitMainMenuStyle() override {}
    void resetAllWarning() override {}
    void resetAllOutpath() override {}
};

// Dialog counterpart of FamilyWindow. It records nothing and only applies the project
// configuration.
class FamilyDialog : public QXBSubMainDialog
{
public:
    void InitProjectInfo() override { configureProject(); }
    QMargins mainTransparentMargins() override { return QMargins(9, 9, 9, 9); }
    void resetAllWarning() override {}
    void resetAllOutpath() override {}
};

QString fontFolderName()
{
    // The process id keeps concurrent runs from sharing, or deleting, each other's font folder.
    return QStringLiteral("tst-family-fonts-%1").arg(QCoreApplication::applicationPid());
}
}

class TestFamilyFrame : public QObject
{
    Q_OBJECT

private slots:
    // The family's resource folder is fixed by its first use: here a folder whose bold font is missing.
    void initTestCase()
    {
        FrameFixture::setUpProject();
        const QString resources = QRNProjectPath::getResourcePath(QString());
        // Builds the temporary family folder under the resources and copies only the regular font
        // into it.
        QVERIFY(QDir().mkpath(resources + "/" + fontFolderName() + "/font"));
        QVERIFY(QFile::copy(resources + "/font/TDefault.dat", resources + "/" + fontFolderName() + "/font/TDefault.dat"));
        // The prefix is set only around the first XBResourcePath call. After it is cleared, the
        // second call must still return the same folder, which shows the path is kept from its
        // first use.
        QRNProjectPath::setResourcePathPrefix(fontFolderName());
        const QString family = QXBUtil::XBResourcePath();
        QRNProjectPath::setResourcePathPrefix(QString());
        QCOMPARE(family, resources + "/" + fontFolderName());
        QCOMPARE(QXBUtil::XBResourcePath(), family);
        QCOMPARE(QXBUtil::XBProjectLogPath(), family + "/image/common/dlg_logo.png");
    }

    void cleanupTestCase()
    {
        // Removes the temporary folder and everything under it.
        QDir(QRNProjectPath::getResourcePath(QString()) + "/" + fontFolderName()).removeRecursively();
    }

    void fonts()
    {
        const int families = QFontDatabase().families().size();
        // With the bold font absent from the family folder, the loader returns -1 here, while the
        // font path and the default family name are still reported.
        QCOMPARE(QXBCommonFont::loadCommonFontData(), -1);
        QCOMPARE(QXBCommonFont::getCommonFontPath(), QXBUtil::XBResourcePath() + "/font/TDefault.dat");
        QCOMPARE(QXBCommonFont::getDataDefaultFont(), QStringLiteral("Arial Unicode MS"));
        Q_UNUSED(families)
        // The shipped files themselves: DejaVu Sans, regular and bold.
        const QString shipped = QRNProjectPath::getResourcePath(QString()) + "/font/";
        // Loading the shipped files directly shows they are loadable on their own, apart from the
        // family folder.
        const int regular = QFontDatabase::addApplicationFont(shipped + "TDefault.dat");
        const int bold = QFontDatabase::addApplicationFont(shipped + "TBDefault.dat");
        QVERIFY(regular >= 0 && bold >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(bold), QStringList{"DejaVu Sans"});
    }

    void styles()
    {
        QWidget parent;
        auto* label = new QLabel(&parent);
        // The label starts hidden and bold, so the checks show that InitLabel makes it visible to
        // its parent and keeps the style name while it sets the pixel size.
        label->hide();
        QFont bold = label->font();
        bold.setStyleName(QStringLiteral("Bold"));
        label->setFont(bold);
        const QPalette before = label->palette();
        QXBStyleConfig::InitLabel(label, 12, false);
        QVERIFY(label->isVisibleTo(&parent));
        QCOMPARE(label->font().styleName(), QStringLiteral("Bold"));
        QCOMPARE(label->font().pixelSize(), 12);
        // InitLabel sets the window text colours for the states checked and leaves Base as it was.
        QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(46, 46, 46));
        QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(153, 153, 153));
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::Base), before.color(QPalette::Active, QPalette::Base));

        QRNBaseButton button;
        QXBStyleConfig::InitRNButton(&button, 90, 28);
        QCOMPARE(button.size(), QSize(90, 28));
        // Indexes 0 and 3 of the four state colours are checked; InitRNButton1 instead sets all
        // four to white.
        QCOMPARE(button.textColors().at(0), QColor(46, 46, 46));
        QCOMPARE(button.textColors().at(3), QColor(153, 153, 153));
        QXBStyleConfig::InitRNButton1(&button, 90, 28);
        for (int state = 0; state < 4; ++state)
            QCOMPARE(button.textColors().at(state), QColor(255, 255, 255));

        QRNScrollBar bar(Qt::Vertical);
        // The policy is set beforehand to show that InitRnScrollBar keeps it.
        bar.setContextMenuPolicy(Qt::CustomContextMenu);
        QXBStyleConfig::InitRnScrollBar(&bar, 99);
        const QRNScrollBarStyleAttribute a = bar.styleAttribute();
        QCOMPARE(a.m_grooveColor, QColor(Qt::white));
        QCOMPARE(a.m_trackColor, QColor(Qt::white));
        QCOMPARE(a.m_lineColor, QColor(Qt::white));
        QVERIFY(a.m_alwaysShowTrack);
        QCOMPARE(a.m_handleColor, QColor(200, 200, 200));
        QCOMPARE(a.m_handlePressColor, QColor(200, 200, 200));
        QCOMPARE(a.m_handleHoverColor, QColor(200, 200, 200));
        QCOMPARE(a.m_handleMargin, 2);
        QCOMPARE(a.m_extent, 11);
        QCOMPARE(bar.contextMenuPolicy(), Qt::CustomContextMenu);
        // A null label is part of the test: the call must return without crashing.
        QXBStyleConfig::InitLabel(nullptr, 12, true);
    }

    void mainWindow()
    {
        FamilyWindow window;
        // mainInfoInit runs the global hook before the project hook. mainInfoInitSubProject then
        // runs the global hook again, which makes a count of two.
        window.mainInfoInit();
        QCOMPARE(window.hooks, (QStringList{"InitGlobalFunction", "InitProjectInfo"}));
        window.mainInfoInitSubProject();
        QCOMPARE(window.hooks.count("InitGlobalFunction"), 2);
        const QRect geometry = window.geometry();
        const QString title = window.windowTitle();
        // An activation message leaves both geometry and title unchanged.
        window.handleMessage(QStringLiteral("[Is_Active_Window:1]"));
        QCOMPARE(window.geometry(), geometry);
        QCOMPARE(window.windowTitle(), title);
    }

    void mainWindowLogSwitch_data()
    {
        QTest::addColumn<bool>("showLogs");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void mainWindowLogSwitch()
    {
        QFETCH(bool, showLogs);
        auto* settings = new QBaseCommonAppConfigure;
        settings->bc_show_logs = showLogs;
        QRNProjectSetting::projectInstance()->setProDataConfig(settings);
        // The flag is written again after the hand-over, so the window sees the chosen value even
        // if setProDataConfig touches the object.
        settings->bc_show_logs = showLogs;
        FamilyWindow window;
        window.Init();
        const QList<QAction*> entries = window.helpMenu()->actions();
        // When shown, the log entry is the last action of the help menu; the loop confirms it is
        // absent altogether when off.
        QCOMPARE(entries.last()->text() == QStringLiteral("Show Logs..."), showLogs);
        bool listed = false;
        for (QAction* action : entries)
            listed |= action->text() == QStringLiteral("Show Logs...");
        QCOMPARE(listed, showLogs);
        // Clears the shared setting so later tests start without it.
        QRNProjectSetting::projectInstance()->setProDataConfig(nullptr);
    }

    void subProgramDialog()
    {
        FamilyDialog dialog;
        dialog.Init();
        // The dialog is a frameless top-level window, and its title comes from the short project
        // name set in configureProject.
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sonavex"));
        QCOMPARE(dialog.getDlgTitle(), QStringLiteral("Sonavex"));
        QCOMPARE(dialog.stretchPolicy(), QBaseDrawWidget::StretchAll);
        // The overridden 9-pixel margin plus the fixture's dialog top: 9 + 22 = 31.
        QCOMPARE(dialog.moveTopHeight(), 9 + FrameFixture::kDlgTop);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QSignalSpy finished(&dialog, &QDialog::finished);
        // None of Escape, Return or Enter closes the dialog or emits finished.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(&dialog, key);
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.size(), 0);

        QRNBaseButton* max = dialog.maxButton();
        QRNBaseButton* restore = dialog.restoreButton();
        QVERIFY(max->isVisible() && !restore->isVisible() && max->isEnabled() && restore->isEnabled());
        // Restore shares the max button's spot. After maximising it sits at 48, 5 inside the
        // 9-pixel margin, so at 57, 14.
        QCOMPARE(restore->pos(), max->pos());
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(!max->isVisible() && restore->isVisible());
        QCOMPARE(restore->pos(), QPoint(9 + 48, 9 + 5));
        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(max->isVisible() && !restore->isVisible());
        QCOMPARE(restore->toolTip(), QStringLiteral("Restore"));

        // Fixing the size turns off stretching and disables both buttons.
        dialog.setWindowsFixed();
        QCOMPARE(dialog.stretchPolicy(), QBaseDrawWidget::StretchNone);
        QVERIFY(!max->isEnabled() && !restore->isEnabled());

        QSignalSpy closed(&dialog, &QSubrOutlineDialog::emitSubProjectClose);
        // A close is reported once through the sub-project close signal, and the title can still
        // be changed afterwards.
        dialog.close();
        QCOMPARE(closed.size(), 1);
        dialog.setSubProjectTitle(QStringLiteral("Studio"));
        QCOMPARE(dialog.getDlgTitle(), QStringLiteral("Studio"));
    }

    // Going without a settings configuration is no crash: there is nothing to save.
    void dialogWithoutSettings()
    {
        // Init and delete both run with the shared setting cleared.
        QRNProjectSetting::projectInstance()->setProDataConfig(nullptr);
        auto* dialog = new FamilyDialog;
        dialog->Init();
        delete dialog;
    }

    void messageBoxLook()
    {
        // Clearing the callback first makes this box show the defaults.
        QRNMessageBox::setOptionCallback(nullptr);
        QRNMessageBox before;
        const QRNMessageBoxOption defaults = before.getMessageBoxOption();
        QCOMPARE(defaults.iconYOffset, 5);
        QVERIFY(defaults.keepDefaultTitle);

        QRNProjectSetting::projectInstance();
        // The language list is loaded, French is selected and the translator is installed before
        // the dialog's Init, so the message-box look that Init installs carries translated button
        // texts.
        QRNProjectSetting::GetLanguage(QRNProjectPath::getResourcePath(QString()) + "/Language/Language.xml");
        QRNProjectSetting::setLanguageType(QStringLiteral("Français"));
        QRNTranslator translator;
        translator.loadFile(QRNProjectPath::getResourcePath(QString()) + "/Language/Translate.xml");
        translator.setCurLanguage(RN_PRO::French);
        QApplication::installTranslator(&translator);
        FamilyDialog dialog;
        dialog.Init();
        // Only a box built after Init takes the family look; the box built before keeps its
        // iconYOffset of 5, as checked below.
        QRNMessageBox after;
        // The translator, callback and language are set back at once; the box already built keeps
        // its options.
        QApplication::removeTranslator(&translator);
        QRNMessageBox::setOptionCallback(nullptr);
        QRNProjectSetting::setLanguageType(QStringLiteral("English"));

        const QRNMessageBoxOption o = after.getMessageBoxOption();
        QCOMPARE(o.cancelText, QStringLiteral("Annuler"));
        QCOMPARE(o.yesText, QStringLiteral("Oui"));
        QCOMPARE(o.buttonTextColors[0], QColor(46, 46, 46));
        QCOMPARE(o.buttonTextColors[3], QColor(153, 153, 153));
        QCOMPARE(o.defaultButtonTextColors[2], QColor(255, 255, 255));
        QCOMPARE(o.defaultButtonImage, QXBUtil::XBResourcePath() + "/image/common/btn_common1.png");
        QCOMPARE(o.palette.color(QPalette::Inactive, QPalette::WindowText), QColor(46, 46, 46));
        QCOMPARE(o.palette.color(QPalette::Disabled, QPalette::Text), QColor(46, 46, 46));
        QCOMPARE(o.messageFont.pixelSize(), 13);
        QCOMPARE(o.titleFont.family(), QStringLiteral("helvetica neue"));
        // The dialog top and bottom come from the fixture's 22 and 50.
        QCOMPARE(o.dlgTop, 22);
        QCOMPARE(o.dlgBottom, 50);
        QCOMPARE(o.iconYOffset, 0);
        QCOMPARE(o.imageFolder, QXBUtil::XBResourcePath() + "/pic");
        QVERIFY(!o.keepDefaultTitle);
        QCOMPARE(before.getMessageBoxOption().iconYOffset, 5);
        // The family callback is also called with a null argument, which must return without
        // crashing.
        XBMessageBoxOptionCallback(nullptr);
    }
};

QTEST_MAIN(TestFamilyFrame)
#include "tst_FamilyFrame.moc"
