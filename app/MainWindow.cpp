/*
 * Drives the recorder's main window through the start-up hooks its window base calls, answering
 * each with the recorder's size, menu, language and analytics setup. It hosts the main page widget
 * and a quick-start guide that is built only when first needed. The constructor starts slow file
 * reads and the audio device installation, builds the UI, and shows the guide when the stored
 * project version differs from the compiled one. Each language change reinstalls a fresh
 * translator from one translation file, then retranslates and relays out every part. Closing asks
 * a question whenever the main page reports unsaved recordings.
 */
#include "app/MainWindow.h"

#include "analytics/QCaptureGADelegate.h"
#include "analytics/QRNWebConfig.h"
#include "app/QCaptureListWgt.h"
#include "app/QConverterWidget.h"
#include "app/QInitProject.h"
#include "app/QMainWidget.h"
#include "app/QQuickStartWidget.h"
#include "capture/utils/QAppCommonUtils.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/MD5.h"
#include "foundation/platform/QRNCommonPlatfromApi.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/settings/QRNTranslator.h"
#include "foundation/xml/QXMLElement.h"
#include "frame/preferences/GeneralWidget.h"
#include "frame/preferences/QCapturePreferWgt.h"
#include "frame/preferences/QFolderPreferWgt.h"
#include "frame/preferences/QPreferencesDlg.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/analysis/QRNMediaInterface.h"
#include "platform/audio-plugins/SystemAudioDevices.h"
#include "platform/bundles/Bundle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QDialogColseAnimation.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QRegion>
#include <QSysInfo>
#include <QThreadPool>

namespace {
const char kProjectVersion[] = "2.1.0.14";
const int kWidth = 918;
const int kHeight = 610;

QString s_deviceId;
}

MainWindow::MainWindow(QWidget* parent)
    : QXBSubMainWindow(parent)
{
    // Set before setupUi and Init create the window's widgets, so that those widgets are made
    // under these attributes.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The program's windows are raster-only: made ready for OpenGL, each would have the display's
    // OpenGL driver loaded before it shows. Only the windows that show video make theirs so.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    loading();
    setupUi(this);
    // The codec library is set up once per process, even if a second main window is built.
    static bool codecReady = false;
    if (!codecReady) {
        QRNMediaInterface::setMediaGlobalFunction(nullptr);
        codecReady = true;
    }
    Init();

    // A missing, older or newer stored version all differ from the compiled string, so the guide
    // shows on first run and after every version change. Without a settings object it shows on
    // every start, since nothing can be stored.
    QProjectSetting* settings = QProjectSetting::current();
    const QString stored = settings ? settings->s_project_version : QString();
    if (stored != QLatin1String(kProjectVersion))
        ActOnQuickStart();
    if (settings)
        settings->s_project_version = QLatin1String(kProjectVersion);
}

MainWindow::~MainWindow()
{
    delete m_mainWidget;
    m_mainWidget = nullptr;
    delete m_actQuickStart;
    m_actQuickStart = nullptr;
    delete m_quickStart;
    m_quickStart = nullptr;
    QCaptureGADelegate::releaseGAManager();
}

void MainWindow::loading()
{
    // Read meanwhile: the translations and the format catalogue are the largest files the window
    // reads before it shows.
    QXMLElement::PrefetchFile(QRNProjectPath::getResourcePath(QStringLiteral("/Language/Translate.xml")));
    QXMLElement::PrefetchFile(QRNProjectPath::getResourcePath(QStringLiteral("/config/FormatConfig.xml")));
    // The picture readers' plug-ins are loaded by the first picture read: load them meanwhile too.
    const QString background = QRNProjectPath::getResourcePath(QStringLiteral("/image/background.png"));
    // The path is captured by value because the task may run after this method returns; asking
    // canRead makes Qt load the image format plug-ins on a pool thread.
    QThreadPool::globalInstance()->start([background] { QImageReader(background).canRead(); });
    // The device list the installer looks the device up in: the desktop's sound server.
    platform::SystemAudioDevices::install();
    QAppCommonUtils::installAudioDriverWithPath(QAppCommonUtils::carriedAudioDriverPath());
}

QString MainWindow::getDID()
{
    // Worked out once per process and then cached. A machine without a unique id falls back to its
    // host name, so the id stays the same across runs while that name does. The result is the 32
    // hex digits of an MD5 digest over a fixed prefix plus the machine bytes.
    if (s_deviceId.isEmpty()) {
        // The machine's own identifier stays on the machine: only a digest keyed by the
        // product goes out.
        QByteArray machine = QSysInfo::machineUniqueId();
        if (machine.isEmpty())
            machine = QSysInfo::machineHostName().toUtf8();
        s_deviceId = QString::fromStdString(MD5((QByteArrayLiteral("Sonavex:") + machine).toStdString()).hexdigest());
    }
    return s_deviceId;
}

void MainWindow::Init()
{
    setAttribute(Qt::WA_TranslucentBackground);
    QXBSubMainWindow::Init();
    // The page host draws the product name instead.
    setWindowTitle(QString());
    setDlgTitle(QString());
    setLogoImage(QString());
    const rectSize corner{159, 69};
    setGridViewInfo(corner, corner, corner, corner);

    m_mainWidget = new QMainWidget(this);
    // The main page's exit request closes the window through the same fade-out as any other exit.
    connect(m_mainWidget, &QMainWidget::emitExit, this, &MainWindow::onExit);
    retranslateUi();
}

QQuickStartWidget* MainWindow::quickStart()
{
    if (m_quickStart)
        return m_quickStart;
    // Built hidden and left hidden here: ActOnQuickStart raises and starts it. It is centred in
    // the window, so a guide 600 pixels wide in the 918-wide window would go to x = 459 - 300 =
    // 159.
    m_quickStart = new QQuickStartWidget(this);
    m_quickStart->hide();
    connect(m_quickStart, &QQuickStartWidget::emitQuickStartFinish, this, &MainWindow::onQuickStartFinish);
    m_quickStart->retranslateUi();
    const int w = width(), h = height();
    m_quickStart->move(w / 2 - m_quickStart->width() / 2, h / 2 - m_quickStart->height() / 2);
    return m_quickStart;
}

void MainWindow::InitProjectInfo()
{
    QInitProject::InitProject(this);
    QInitCtrlStyle::InitProjectStyle();
    auto* settings = new QProjectSetting;
    settings->loadAppPath();
    QRNProjectSetting::projectInstance()->setProDataConfig(settings);
    // The property's identifiers are shipped settings, never part of the code; without them
    // (or without a collection host) nothing is sent.
    const QString clientId = QStringLiteral("%1+%2").arg(getDID(), QRNWebConfig::productId());
    QCaptureGADelegate::initGaConfigId(clientId, QProjectConfig::getProjectConfig()->projectName(), QString(),
                                       QRNWebConfig::gaMeasurementId(), QRNWebConfig::gaApiSecret(), QString());
}

void MainWindow::InitMessageBox()
{
    QInitProject::InitMessageBox();
}

QMargins MainWindow::mainTransparentMargins()
{
    return QMargins(9, 9, 9, 9);
}

void MainWindow::InitMainMenuStyle()
{
    QInitCtrlStyle::InitRnMenu(m_popupMenu);
}

void MainWindow::InitSize()
{
    resize(kWidth, kHeight);
}

int MainWindow::mainMenuFlag()
{
    return 1;
}

void MainWindow::InitMenu()
{
    QXBSubMainWindow::InitMenu();
    // The action is created even without a help menu; then it has no menu entry, and with a help
    // menu it goes just before the user guide entry.
    m_actQuickStart = new QAction(tr("Quick Start"), this);
    if (m_helpMenu)
        m_helpMenu->insertAction(m_actUserGuide, m_actQuickStart);
    connect(m_actQuickStart, &QAction::triggered, this, &MainWindow::ActOnQuickStart);
}

void MainWindow::InitLanguge()
{
    // With a settings object, its display language wins, and an empty one is filled with the
    // system default and kept. Without one, the language is read from the settings file with the
    // default as fallback. The name is then matched against the language list, and the result is
    // stored before the translator is loaded.
    QString name = QRNProjectSetting::getDefaultLangName();
    if (QProjectSetting* settings = QProjectSetting::current()) {
        if (settings->sc_display_language.isEmpty())
            settings->sc_display_language = name;
        name = settings->sc_display_language;
    } else {
        name = QRNProjectSetting::GetItemValue(QStringLiteral("Language_item"), QStringLiteral("Language_Name"), name);
    }
    const QRNLanguageItem language = QRNProjectSetting::GetLanguageFile(QRNProjectPath::getResourcePath(QStringLiteral("/Language/Language.xml")), name);
    QRNProjectSetting::setLanguageType(language.name);
    setLanguge(language.name);
}

// One translation file holds every language; the argument names none of them.
bool MainWindow::setLanguge(QString)
{
    const QString file = QRNProjectPath::getResourcePath(QStringLiteral("/Language/Translate.xml"));
    if (!QFile::exists(file))
        return false;
    // The old translator is removed from the application before it is deleted, so the application
    // never holds a freed pointer. If the file is missing, the current translator stays and
    // nothing is retranslated.
    if (m_translator)
        QApplication::removeTranslator(m_translator);
    delete m_translator;
    auto* translator = new QRNTranslator;
    translator->loadFile(file);
    m_translator = translator;
    QApplication::installTranslator(m_translator);
    // The current language is set after installation and before retranslateUi, so the texts are
    // read again in the chosen language.
    translator->setCurLanguage(QRNProjectSetting::getLanguageType());
    retranslateUi();
    resetControlLocation();
    return true;
}

void MainWindow::retranslateUi()
{
    // The quick start and the menu actions may not exist yet when this runs, so each one is
    // checked.
    QXBSubMainWindow::retranslateUi();
    if (m_mainWidget)
        m_mainWidget->retranslateUi();
    if (m_quickStart)
        m_quickStart->retranslateUi();
    if (m_actQuickStart)
        m_actQuickStart->setText(tr("Quick Start"));
    if (m_actAbout)
        m_actAbout->setText(tr("About"));
    if (m_actPreferences)
        m_actPreferences->setText(tr("Preferences"));
}

void MainWindow::resetControlLocation()
{
    QXBSubMainWindow::resetControlLocation();
    const int w = width(), h = height();
    // The page fills the window less 9 pixels on the left, right and bottom, matching the
    // transparent margins, and starts 31 pixels down; at 918 by 610 it gets 900 by 570.
    if (m_mainWidget)
        m_mainWidget->setGeometry(9, 31, w - 18, h - 40);
    if (m_quickStart) {
        m_quickStart->move(w / 2 - m_quickStart->width() / 2, h / 2 - m_quickStart->height() / 2);
        // The guide's pictures show a title band of their own; the window's real one stays
        // uncovered, so that its buttons, its menu and dragging work while the guide shows.
        const QRect band = QRect(0, 0, w, moveTopHeight()).translated(-m_quickStart->pos());
        m_quickStart->setMask(QRegion(m_quickStart->rect()).subtracted(band));
    }
}

void MainWindow::ActOnQuickStart()
{
    // A maximised window is restored first; otherwise it is reset to 918 by 610 and shown again.
    if (isMaxSize()) {
        OnRestoreSize();
    } else {
        InitSize();
        resizeShow();
    }
    if (m_mainWidget)
        m_mainWidget->hide();
    quickStart()->raise();
    m_quickStart->OnStart();
    resetControlLocation();
}

void MainWindow::onQuickStartFinish()
{
    if (m_mainWidget)
        m_mainWidget->show();
}

void MainWindow::ActOnPreferDlg()
{
    QCaptureGADelegate::sendClickPreferences();
    QPreferencesDlg dialog(this);
    CenterDlg(dialog);
    auto* general = new GeneralWidget;
    auto* capturing = new QCapturePreferWgt;
    auto* output = new QFolderPreferWgt;
    for (QBasePreferWgt* page : {static_cast<QBasePreferWgt*>(general), static_cast<QBasePreferWgt*>(capturing),
                                 static_cast<QBasePreferWgt*>(output)})
        page->setFixedHeight(page->getWgtHeight());
    dialog.addPreferWgt(general, QRNProjectPath::getResourcePath(QStringLiteral("/image/Preferences/btn_config.png")), true);
    dialog.addPreferWgt(capturing, QRNProjectPath::getResourcePath(QStringLiteral("/image/Preferences/btn_capture.png")), true);
    dialog.addPreferWgt(output, QRNProjectPath::getResourcePath(QStringLiteral("/image/Preferences/btn_output.png")), true);
    dialog.setLanguge(QRNProjectSetting::getLanguageType());
    dialog.addFinishWgt();

    connect(general, &GeneralWidget::sendUpdate, this, &MainWindow::setAutoUpdate);
    connect(general, &GeneralWidget::sendLanguageType, &dialog, &QPreferencesDlg::setLanguge);
    connect(general, &GeneralWidget::emitLogEnable, this, &MainWindow::setLogEnable);
    connect(general, &GeneralWidget::emitAutoStartup, this, &MainWindow::setAutoStart);
    connect(general, &GeneralWidget::emitLangugeChangeSet, this, &MainWindow::LangugeChangeSet);

    // The dialog brings its own translator while it runs.
    if (m_translator)
        QApplication::removeTranslator(m_translator);
    dialog.exec();
    LangugeChangeSet(general->getChangeLanguage());
}

void MainWindow::setAutoStart(bool on)
{
    // The program's bundle: the folder that holds bin/ (or, in an application bundle, the
    // folder before "Contents").
    const QString program = QCoreApplication::applicationFilePath();
    // For a path such as /x/B.app/Contents/MacOS/B, "Contents" starts at index 9 and left(8) gives
    // /x/B.app without the trailing slash. A path with no "Contents", or with it at index 0, uses
    // the main bundle's path instead.
    const int contents = program.lastIndexOf(QLatin1String("Contents"));
    const QString bundle = contents > 0 ? program.left(contents - 1) : platform::Bundle::mainBundle().path();
    QRNCommonPlatfromApi::setAutoStartApp(bundle, on);
}

void MainWindow::OnClose()
{
    // With no main page, or nothing unsaved, the window closes at once without asking.
    if (!m_mainWidget || !m_mainWidget->haveNotSaveFile()) {
        onExit();
        return;
    }
    const int state = m_mainWidget->getActionType();
    QRNMessageBox box(this);
    box.setMessageIcon(QRNMessageBox::IconQuestion);
    box.setTitle(QString());
    // Action type 2 gets a save question with three answers; any other type gets an exit question
    // with Exit and Cancel.
    if (state == 2) {
        box.setMessage(tr("There are captured audio files not saved locally. Would you like to save them?"));
        box.addButtonLeft(tr("Cancel"), 1, false);
        box.addButton(tr("Don't Save"), 2, false);
        box.addButton(tr("Save"), 3, true);
    } else {
        box.setMessageLayout(2);
        box.setDrawTextMaxWidth(190);
        QInitCtrlStyle::InitRNButton1(box.addButton(tr("Exit"), 2, true), 85, 27);
        QInitCtrlStyle::InitRNButton(box.addButtonLeft(tr("Cancel"), 1, true), 85, 27);
        if (state == 3)
            box.setMessage(tr("The program is saving audio. Would you like to exit?"));
        else if (state == 1)
            box.setMessage(tr("The program is capturing audio. Would you like to exit?"));
    }
    // Result 3 saves and keeps the window open, and 2 discards the captured chunk files and
    // closes. A result of 1, or any other result such as closing the box, does nothing.
    switch (box.exec()) {
    case 3:
        m_mainWidget->saveCapturedFile();
        break;
    case 2:
        m_mainWidget->converterWgt()->captureListWgt()->discardChunkFiles();
        onExit();
        break;
    default:
        break;
    }
}

void MainWindow::onExit()
{
    QDialogColseAnimation::ColseTransparentAnimation(*this);
}

// The preferences pages reset the reminders and the output folder themselves.
void MainWindow::resetAllWarning() {}

void MainWindow::resetAllOutpath() {}

bool runAsAdmin()
{
    return true;
}
