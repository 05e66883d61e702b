/*
 * Checks that InitProject fills the shared project config with the recorder's names, margins and
 * dialog metrics, and takes a font only from a widget it is given. It also checks that
 * InitMessageBox installs the callback that styles each message box. Each test first puts the
 * shared state in a known form (releasing the config, clearing the callback), because that state
 * outlives each test.
 */
#include "app/QInitProject.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QTest>
#include <QWidget>

class tst_QInitProject : public QObject
{
    Q_OBJECT

private slots:
    void identityWithAndWithoutWidget();
    void messageBoxesAfterTheCallback();
};

void tst_QInitProject::identityWithAndWithoutWidget()
{
    // Releasing the singleton makes the next getProjectConfig build a fresh config, so `before` is
    // its default font and the null-widget call can be shown to leave it alone.
    QProjectConfig::releaseProjectConfig();
    const QFont before = QProjectConfig::getProjectConfig()->font();
    QInitProject::InitProject(nullptr);
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    QCOMPARE(config->companyName(), QStringLiteral("Orvantix"));
    QCOMPARE(config->projectName(), QStringLiteral("Orvantix Sonavex"));
    QCOMPARE(config->projectShortName(), QStringLiteral("Sonavex"));
    QCOMPARE(config->getTransparentMargins(), QMargins(9, 9, 9, 9));
    QCOMPARE(config->dlgTop(), 22);
    QCOMPARE(config->dlgBottom(), 50);
    QCOMPARE(config->font(), before);

    QWidget widget;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(17);
    widget.setFont(font);
    // With a widget, its font is copied into the same config object: family and 17-pixel size.
    QInitProject::InitProject(&widget);
    QCOMPARE(config->font().pixelSize(), 17);
    QCOMPARE(config->font().family(), widget.font().family());
}

// A box made before the callback keeps the defaults; every later one gets the recorder's look,
// with its button texts translated when the box is made.
void tst_QInitProject::messageBoxesAfterTheCallback()
{
    QInitProject::InitProject(nullptr);
    // Clearing the callback makes the next box show plain defaults, which later checks contrast
    // with the styled box.
    QRNMessageBox::setOptionCallback(nullptr);
    const QRNMessageBoxOption defaults = QRNMessageBox().getMessageBoxOption();
    QVERIFY(defaults.keepDefaultTitle);
    QCOMPARE(defaults.iconYOffset, 5);

    QInitProject::InitMessageBox();
    MessageBoxOptionCallback(nullptr);
    const QRNMessageBoxOption english = QRNMessageBox().getMessageBoxOption();
    QCOMPARE(english.okText, QStringLiteral("OK"));
    QCOMPARE(english.noText, QStringLiteral("No"));
    // Each array has four entries: the first three are white and the last is grey.
    for (const QColor* colors : {english.buttonTextColors, english.defaultButtonTextColors}) {
        QCOMPARE(colors[0], QColor(Qt::white));
        QCOMPARE(colors[1], QColor(Qt::white));
        QCOMPARE(colors[2], QColor(Qt::white));
        QCOMPARE(colors[3], QColor(109, 109, 129));
    }
    QCOMPARE(english.defaultButtonImage, QRNProjectPath::getResourcePath(QString()) + "/image/common/btn_common1.png");
    QVERIFY(QFile::exists(english.defaultButtonImage));
    QCOMPARE(english.dlgTop, 22);
    QCOMPARE(english.dlgBottom, 50);
    QCOMPARE(english.titleFont.pixelSize(), 13);
    QCOMPARE(english.messageFont.family(), QStringLiteral("helvetica neue"));
    // All three colour groups get white text, so an inactive or disabled box looks the same.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(english.palette.color(group, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(english.palette.color(group, QPalette::Text), QColor(Qt::white));
    }
    QCOMPARE(english.iconYOffset, -7);
    QVERIFY(!english.keepDefaultTitle);

    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QCoreApplication::installTranslator(&translator);
    const QRNMessageBoxOption german = QRNMessageBox().getMessageBoxOption();
    // The translator is removed straight after the box is built, yet the German texts remain in
    // its option, so they were fixed when the box was made.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(german.cancelText, QStringLiteral("Abbrechen"));
    QCOMPARE(german.yesText, QStringLiteral("Ja"));
    // Clearing the callback again stops later tests from inheriting the styled look.
    QRNMessageBox::setOptionCallback(nullptr);
}

QTEST_MAIN(tst_QInitProject)
#include "tst_QInitProject.moc"
