#include "FrameFixture.h"

#include "analytics/QRNWebConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/dialogs/QRNAboutDlg.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTranslator>

namespace {
// Answers one source text with a translation of its own.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(QString source, QString translation)
        : m_source(std::move(source))
        , m_translation(std::move(translation))
    {
    }
    // Reports a translation as available, since no catalogue is ever loaded into this translator.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // An empty result for every other text lets Qt fall back to the source text. The English
        // row has an empty translation, but that row never installs the translator.
        return QString::fromUtf8(sourceText) == m_source ? m_translation : QString();
    }

private:
    QString m_source, m_translation;
};

// Returns the first child label, in findChildren order, whose current text satisfies match, or
// nullptr when none does. A lookup therefore only finds the intended label if that label's text is
// unique in the dialog.
QLabel* label(const QRNAboutDlg& dialog, const std::function<bool(const QString&)>& match)
{
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        if (match(l->text()))
            return l;
    }
    return nullptr;
}

QLabel* labelWithText(const QRNAboutDlg& dialog, const QString& text)
{
    // An empty text matches the first label with no text, which is how the side label is found.
    return label(dialog, [&](const QString& t) { return t == text; });
}

QLabel* linkLabel(const QRNAboutDlg& dialog)
{
    // The link is found by the anchor markup in its rich text, because its visible text depends on
    // the configured home URL.
    return label(dialog, [](const QString& t) { return t.contains(QLatin1String("<a ")); });
}

QLabel* noticeLabel(const QRNAboutDlg& dialog)
{
    return label(dialog, [](const QString& t) { return t.contains(QChar(0xA9)); });
}
}

// Receives the URLs that QDesktopServices routes to it once it is registered as the handler for a
// scheme, so opening a link is recorded instead of launching a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The slot name must match the name passed to setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

class TestQRNAboutDlg : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The link and notice assertions compare against the home
    // URL and year set here.
    void initTestCase()
    {
        FrameFixture::setUpProject();
        QRNWebConfig::setMakerHomeUrl(QStringLiteral("https://www.orvantix.example/"));
        QRNWebConfig::setCopyrightYear(QStringLiteral("2026"));
    }

    void sizeAndPlaces()
    {
        QRNAboutDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QMargins m = FrameFixture::margins();
        // A fixed 400 by 240 content area plus the transparent margins on each side, so the
        // expected outer size follows the fixture's margins.
        const QSize size(m.left() + m.right() + 400, m.top() + m.bottom() + 240);
        QCOMPARE(dialog.size(), size);
        // Minimum and maximum both equal the size, so the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), size);
        QCOMPARE(dialog.maximumSize(), size);
        QCOMPARE(dialog.getDlgTitle(), QStringLiteral("About"));
        QCOMPARE(dialog.stretchPolicy(), QBaseDrawWidget::StretchNone);

        QLabel* title = labelWithText(dialog, QStringLiteral("Orvantix Sonavex"));
        QLabel* side = labelWithText(dialog, QString());
        QLabel* version = labelWithText(dialog, QStringLiteral("Version 2.1.0"));
        QLabel* visit = labelWithText(dialog, QStringLiteral("Visit:"));
        QLabel* link = linkLabel(dialog);
        QLabel* notice = noticeLabel(dialog);
        QVERIFY(title && side && version && visit && link && notice);
        QCOMPARE(title->pos(), QPoint(140, 80));
        QCOMPARE(title->font().pixelSize(), 15);
        QCOMPARE(version->font().pixelSize(), 13);
        QVERIFY(title->geometry().bottom() < version->y());
        QCOMPARE(title->size(), title->sizeHint());
        // The side label sits 5 px past the title's right edge (140 + width). For example, a title
        // 120 px wide puts it at x 265, so it moves with the title text.
        QCOMPARE(side->pos(), QPoint(title->width() + 145, 78));
        QCOMPARE(version->geometry(), QRect(140, 100, 300, 20));
        QCOMPARE(visit->geometry(), QRect(50, 150, visit->sizeHint().width(), 21));
        // The link starts right after the visit label. x + width - 1 is the label's last pixel
        // column, and adding 5 leaves a 4 px gap. For example, visit at 50 with width 36 puts the
        // link at 90.
        QCOMPARE(link->geometry(), QRect(visit->x() + visit->width() - 1 + 5, 150, 171, 21));
        QCOMPARE(notice->pos(), QPoint(50, 180));
        QCOMPARE(notice->text(), QStringLiteral("Copyright © 2026 Orvantix. All rights reserved."));
        // The href is written without quotes, and the anchor carries its own white colour in an
        // inline style.
        QVERIFY(link->text().contains(QLatin1String("href = https://www.orvantix.example/>")));
        QVERIFY(link->text().contains(QLatin1String("color: #ffffff;")));
        // The side label is left out of the alignment and colour checks.
        for (QLabel* l : {title, version, visit, link, notice}) {
            QCOMPARE(l->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        }

        QVERIFY(dialog.closeButton()->isVisible() && dialog.closeButton()->isEnabled());
        // Minimize and maximize are shown but disabled, leaving close as the only working title
        // button.
        QVERIFY(dialog.minButton()->isVisible() && !dialog.minButton()->isEnabled());
        QVERIFY(dialog.maxButton()->isVisible() && !dialog.maxButton()->isEnabled());
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        // The dialog is still valid after the click; it is only hidden.
        QVERIFY(!dialog.isVisible());
    }

    // The icon is drawn 70 x 70 with its top left corner at (50, 61).
    void iconProbe()
    {
        QRNAboutDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // grab renders the dialog into a pixmap, so pixels are compared without reading the
        // screen.
        const QImage shot = dialog.grab().toImage();
        const QImage icon = QImage(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/common/icon600x600.png"))
                                .scaled(70, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QVERIFY(!icon.isNull());
        // Row 35, column 5 lies inside the icon and must be fully opaque, so the drawn pixel
        // equals the icon pixel without blending with the background.
        const QColor inside = icon.pixelColor(5, 35);
        QVERIFY(inside.alpha() == 255);
        QCOMPARE(shot.pixelColor(50 + 5, 61 + 35), inside);
        QCOMPARE(shot.pixelColor(50 + 64, 61 + 35).rgb(), icon.pixelColor(64, 35).rgb());
        // Three pixels left of the icon, and three past its 70 px width (x 123), must differ from
        // it; this bounds the drawn icon horizontally.
        QVERIFY(shot.pixelColor(50 - 3, 61 + 35) != inside);
        QVERIFY(shot.pixelColor(50 + 73, 61 + 35) != inside);
    }

    // An empty visit value means no translator is installed and the English source text is shown.
    void visitWidthMovesLink_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::newRow("English") << QString();
        QTest::newRow("long translation") << QStringLiteral("Besuchen Sie unsere Seite:");
    }

    void visitWidthMovesLink()
    {
        QFETCH(QString, visit);
        OneTextTranslator translator(QStringLiteral("Visit:"), visit);
        // Installed only for the translated row and removed right after construction, so the
        // dialog's texts must already be set by then.
        if (!visit.isEmpty())
            QApplication::installTranslator(&translator);
        QRNAboutDlg dialog;
        dialog.show();
        QApplication::removeTranslator(&translator);
        QLabel* visitLabel = labelWithText(dialog, visit.isEmpty() ? QStringLiteral("Visit:") : visit);
        QVERIFY(visitLabel);
        QCOMPARE(visitLabel->width(), visitLabel->sizeHint().width());
        // The link follows the visit label with a 4 px gap measured from x 50, so a longer
        // translation pushes it right.
        QCOMPARE(linkLabel(dialog)->x(), 50 + visitLabel->width() + 4);
        // For the translated row the link must sit past where the English word would end, showing
        // that placement uses the label's real width.
        QVERIFY(linkLabel(dialog)->x() > 50 + QFontMetrics(visitLabel->font()).horizontalAdvance(QStringLiteral("Visit:"))
                                                  || visit.isEmpty());
    }

    void frenchNoticeIsSmaller()
    {
        // Makes sure the project settings instance exists before the language list is loaded from
        // the resource folder.
        QRNProjectSetting::projectInstance();
        QRNProjectSetting::GetLanguage(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/Language/Language.xml"));
        QRNAboutDlg english;
        const QFont dialogFont = english.font();
        QCOMPARE(noticeLabel(english)->font(), dialogFont);

        // The language is switched only around the French dialog's construction and switched back
        // at once, so later slots stay in English.
        QRNProjectSetting::setLanguageType(QStringLiteral("Français"));
        QCOMPARE(QRNProjectSetting::getLanguageType(), RN_PRO::French);
        QRNAboutDlg french;
        QRNProjectSetting::setLanguageType(QStringLiteral("English"));
        // The French notice is 2 px smaller than the 13 px base, and its label shrinks to fit the
        // smaller text.
        QCOMPARE(noticeLabel(french)->font().pixelSize(), 13 - 2);
        QCOMPARE(noticeLabel(french)->size(), noticeLabel(french)->sizeHint());
    }

    void visitLineOnlyWithAHomePage_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("setLater"); // "-": not set after the construction
        QTest::addColumn<bool>("shown");
        const QString home = QStringLiteral("https://www.orvantix.example/");
        // The home URL is restored after construction, so the 'none configured' row shows that the
        // dialog keeps the URL it read when it was built.
        QTest::newRow("configured") << home << "-" << true;
        QTest::newRow("none configured") << QString() << "-" << false;
        QTest::newRow("taken away") << home << QString() << false;
        QTest::newRow("given later") << QString() << home << true;
    }

    // "Visit:" followed by nothing says nothing: the line shows only with a page to visit.
    void visitLineOnlyWithAHomePage()
    {
        QFETCH(QString, configured);
        QFETCH(QString, setLater);
        QFETCH(bool, shown);
        // Set before construction, since the dialog takes the configured URL then. It is reset
        // right after so other slots keep the URL from initTestCase.
        QRNWebConfig::setMakerHomeUrl(configured);
        QRNAboutDlg dialog;
        QRNWebConfig::setMakerHomeUrl(QStringLiteral("https://www.orvantix.example/"));
        if (setLater != QLatin1String("-"))
            dialog.setHomeUrl(setLater);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLabel* visit = labelWithText(dialog, QStringLiteral("Visit:"));
        // Both labels exist in every row; only their visibility changes.
        QVERIFY(visit && linkLabel(dialog));
        QCOMPARE(visit->isVisible(), shown);
        QCOMPARE(linkLabel(dialog)->isVisible(), shown);
    }

    void homeLink()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QRNAboutDlg dialog;
        dialog.setHomeUrl(QStringLiteral("https://help.orvantix.example/start"));
        QVERIFY(linkLabel(dialog)->text().contains(QLatin1String("> https://help.orvantix.example/start</a>")));
        // The argument to OnClickHome is not what gets opened: the recorder receives the URL set
        // with setHomeUrl.
        dialog.OnClickHome(QStringLiteral("https://elsewhere.example/"));
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("https://help.orvantix.example/start"))});

        dialog.setHomeUrl(QString());
        // With no home URL set, clicking opens nothing, so the count stays at one.
        dialog.OnClickHome(QStringLiteral("https://elsewhere.example/"));
        QCOMPARE(recorder.urls.size(), 1);
        // Unregistered before the local recorder goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        // Changing the company name rebuilds the notice with the configured year kept.
        dialog.setCompanyName(QStringLiteral("Maker"));
        QCOMPARE(noticeLabel(dialog)->text(), QStringLiteral("Copyright © 2026 Maker. All rights reserved."));
    }
};

QTEST_MAIN(TestQRNAboutDlg)
#include "tst_QRNAboutDlg.moc"
