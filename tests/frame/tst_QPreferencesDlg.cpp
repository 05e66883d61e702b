/*
 * Tests the preferences dialog assembled from three pages (general, capture and output) the way
 * the host builds it. It covers geometry, saving and resetting settings, keys, translated texts,
 * eliding of the output folder and the write probe behind the folder chooser. init() gives every
 * slot a fresh QProjectSetting, installed as the project's data config, so the pages read and
 * write it and the checks inspect its fields directly. Modal questions are answered ahead of time
 * through onNextMessageBox.
 */
#include "FrameFixture.h"
#include "common/MessageBoxes.h"
#include "common/ShippedLanguages.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/preferences/GeneralWidget.h"
#include "frame/preferences/QCapturePreferWgt.h"
#include "frame/preferences/QFolderPreferWgt.h"
#include "frame/preferences/QPreferencesDlg.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/controls/QRNBaseScrollTabFrame.h"
#include "widgets/controls/QRNTabScrollView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The host's steps: three pages in their order, the dialog's language, the finish.
struct Host
{
    // Repeats the host's order: pages are fixed to their own heights and added with their tab
    // pictures, then the language is set, and only then is the finish step added. The language
    // signal is connected last, so later choices on the General page reach the dialog.
    Host()
    {
        general = new GeneralWidget;
        capture = new QCapturePreferWgt;
        output = new QFolderPreferWgt;
        // Each page is fixed to the height it reports before it is added. layout() expects those
        // heights to be 240, 244 and 300.
        for (QBasePreferWgt* page : {static_cast<QBasePreferWgt*>(general), static_cast<QBasePreferWgt*>(capture),
                                     static_cast<QBasePreferWgt*>(output)})
            page->setFixedHeight(page->getWgtHeight());
        dialog.addPreferWgt(general, QRNProjectPath::getResourcePath("/image/Preferences/btn_config.png"), true);
        dialog.addPreferWgt(capture, QRNProjectPath::getResourcePath("/image/Preferences/btn_capture.png"), true);
        dialog.addPreferWgt(output, QRNProjectPath::getResourcePath("/image/Preferences/btn_output.png"), true);
        dialog.setLanguge(QRNProjectSetting::getLanguageType());
        dialog.addFinishWgt();
        QObject::connect(general, &GeneralWidget::sendLanguageType, &dialog, &QPreferencesDlg::setLanguge);
    }
    QPreferencesDlg dialog;
    GeneralWidget* general;
    QCapturePreferWgt* capture;
    QFolderPreferWgt* output;
};

// Answers the reset question with the given button once the box runs.
void answerResetQuestion(int result)
{
    // The click is queued before the box opens, because the modal box blocks the caller until it
    // is answered. If no button carries that code, nothing is clicked.
    onNextMessageBox([result](QRNMessageBox* box) {
        if (QRNBaseButton* button = buttonWithCode(box, result))
            button->click();
    });
}

// MD5 of the file's bytes, or an empty array when the file cannot be opened. writeProbe uses it to
// prove a file was left unchanged.
QByteArray md5(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5) : QByteArray();
}
}

class TestQPreferencesDlg : public QObject
{
    Q_OBJECT

private:
    QProjectSetting* m_settings = nullptr;

private slots:
    // Creates the project settings and loads the language definitions from the resource folder
    // before any page is built.
    void initTestCase()
    {
        FrameFixture::setUpProject();
        QRNProjectSetting::projectInstance();
        QRNProjectSetting::GetLanguage(QRNProjectPath::getResourcePath(QString()) + "/Language/Language.xml");
    }

    // Known values for every slot: display language Deutsch, logs shown, export path set to the
    // temp folder, language type English. resetAllThenCancel and applyWithoutChanges rely on these
    // values.
    void init()
    {
        m_settings = new QProjectSetting;
        QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
        m_settings->sc_display_language = QStringLiteral("Deutsch");
        m_settings->bc_show_logs = true;
        m_settings->s_default_export_path = QDir::tempPath();
        QRNProjectSetting::setLanguageType(QStringLiteral("English"));
    }

    void layout()
    {
        Host host;
        host.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.dialog));
        const int W = host.dialog.width(), H = host.dialog.height();
        QCOMPARE(host.dialog.size(), QImage(QRNProjectPath::getResourcePath(QString()) + "/image/Preferences/bg_pre.png").size() / 2);
        QRNBaseButton* apply = host.dialog.applyButton();
        // Apply is 80x24, 34 px from the right edge, and centred in a 50-pixel band that starts 59
        // px above the bottom, so y = H - 59 + 13.
        QCOMPARE(apply->geometry(), QRect(W - 80 - 34, H - 59 + (50 - 24) / 2, 80, 24));
        QCOMPARE(host.dialog.cancelButton()->geometry().right() + 1 + 15, apply->x());
        QCOMPARE(host.dialog.resetButton()->pos(), QPoint(34, apply->y()));
        // The page view runs from (9,31) to (W-10,H-60), with both corners inside the rectangle.
        QCOMPARE(host.dialog.pageView()->geometry(), QRect(QPoint(9, 31), QPoint(W - 10, H - 60)));
        QCOMPARE(host.dialog.pageView()->count(), 3);
        QCOMPARE(host.general->height(), 240);
        QCOMPARE(host.capture->height(), 244);
        QCOMPARE(host.output->height(), 300);
    }

    // Each language is listed by its own name in its own script: every character of every name
    // has a glyph in the font the list draws with or in the fallback fontconfig picks for its
    // script, so none shows as an empty box.
    void languageNamesReadable()
    {
        GeneralWidget general;
        QRNSDComboBox* box = general.languageCombo();
        QVERIFY(box->count() >= 2);
        for (const QFont& font : {box->font(), box->view()->font()}) {
            const QFontMetrics metrics(font);
            for (int i = 0; i < box->count(); ++i) {
                const QString name = box->itemText(i);
                // Iterates over UCS-4 code points, so a character outside the basic plane is
                // checked whole rather than as two surrogate halves.
                for (const uint c : name.toUcs4())
                    QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("%1: U+%2 (font %3)")
                                                                   .arg(name)
                                                                   .arg(c, 4, 16, QLatin1Char('0'))
                                                                   .arg(QFontInfo(font).family())));
            }
        }
    }

    void applyWithoutChanges()
    {
        Host host;
        // Spies on every change signal of the general and output pages; none may fire when nothing
        // was edited.
        QSignalSpy update(host.general, &GeneralWidget::sendUpdate);
        QSignalSpy language(host.general, &GeneralWidget::emitLangugeChangeSet);
        QSignalSpy log(host.general, &GeneralWidget::emitLogEnable);
        QSignalSpy startup(host.general, &GeneralWidget::emitAutoStartup);
        QSignalSpy path(host.output, &QFolderPreferWgt::emitPathChange);
        // What the pages loaded is changed behind their backs: only the Capturing page writes.
        m_settings->bc_auto_update = false;
        m_settings->bc_show_logs = false;
        m_settings->sc_display_language = QStringLiteral("Français");
        m_settings->ll_filter_time = 7;
        m_settings->b_is_silence_split = true;
        // Apply accepts the dialog. Every field changed above keeps its new value except the
        // filter time, which the Capturing page writes back from its edit: the default 3 becomes
        // 3000000, using the same factor of one million that captureValues shows.
        host.dialog.applyButton()->click();
        QCOMPARE(host.dialog.result(), int(QDialog::Accepted));
        QVERIFY(!m_settings->bc_auto_update);
        QVERIFY(!m_settings->bc_show_logs);
        QCOMPARE(m_settings->sc_display_language, QStringLiteral("Français"));
        QCOMPARE(m_settings->ll_filter_time, qint64(3000000));
        QVERIFY(!m_settings->b_is_silence_split);
        QCOMPARE(update.size() + language.size() + log.size() + startup.size() + path.size(), 0);
    }

    void captureValues()
    {
        Host host;
        // Duration is saved multiplied by 1,000,000 and silence by 1,000, so 100000 becomes
        // 100000000000 and 100000000.
        host.capture->durationEdit()->setText(QStringLiteral("100000"));
        host.capture->silenceEdit()->setText(QStringLiteral("100000"));
        // Choosing split index 0 saves b_is_record_new_replay as false.
        host.capture->splitCombo()->setCurrentIndex(0);
        host.dialog.OnBtnOk();
        QCOMPARE(m_settings->ll_filter_time, qint64(100000000000));
        QCOMPARE(m_settings->ll_silence_time, qint64(100000000));
        QVERIFY(!m_settings->b_is_record_new_replay);
        // An empty duration saves 0; the page's saveSetting can be called without the dialog.
        host.capture->durationEdit()->setText(QString());
        host.capture->saveSetting();
        QCOMPARE(m_settings->ll_filter_time, qint64(0));
    }

    void resetAllThenCancel()
    {
        Host host;
        // The combo shows Deutsch because init() stored it, which makes the later reset to index 0
        // visible.
        QCOMPARE(host.general->languageCombo()->currentText(), QStringLiteral("Deutsch"));
        host.capture->durationEdit()->setText(QStringLiteral("9"));
        host.general->updateSwitch()->setChecked(false);
        // Button code 1 goes ahead with the reset. resetAllAnsweredNo uses code 2, which leaves
        // everything as it was.
        answerResetQuestion(1);
        host.dialog.OnBtnResetAll();
        QCOMPARE(host.capture->durationEdit()->text(), QStringLiteral("3"));
        QCOMPARE(host.capture->silenceEdit()->text(), QStringLiteral("500"));
        QCOMPARE(host.capture->splitCombo()->currentText(), QStringLiteral("When a new track begins or replays"));
        QVERIFY(host.general->updateSwitch()->isChecked());
        QCOMPARE(host.general->languageCombo()->currentIndex(), 0);
        // Resetting switches the language type to English at once, and the page records that the
        // language changed.
        QCOMPARE(QRNProjectSetting::getLanguageType(), RN_PRO::English);
        QVERIFY(host.general->getChangeLanguage());
        // Cancel writes nothing, so the stored Deutsch and auto-update values survive the reset.
        host.dialog.cancelButton()->click();
        QCOMPARE(m_settings->sc_display_language, QStringLiteral("Deutsch"));
        QVERIFY(m_settings->bc_auto_update);
    }

    void resetAllAnsweredNo()
    {
        Host host;
        host.capture->durationEdit()->setText(QStringLiteral("9"));
        answerResetQuestion(2);
        host.dialog.OnBtnResetAll();
        QCOMPARE(host.capture->durationEdit()->text(), QStringLiteral("9"));
        QVERIFY(!host.general->getChangeLanguage());
    }

    void keys()
    {
        Host host;
        host.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.dialog));
        // Neither Return nor Enter closes the dialog; only Escape does, and it rejects without
        // saving.
        QTest::keyClick(&host.dialog, Qt::Key_Return);
        QTest::keyClick(&host.dialog, Qt::Key_Enter);
        QVERIFY(host.dialog.isVisible());
        QTest::keyClick(&host.dialog, Qt::Key_Escape);
        QVERIFY(!host.dialog.isVisible());
        QCOMPARE(host.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_settings->ll_filter_time, qint64(3000000));
    }

    void longResetAllWidens()
    {
        Host host;
        // In French the reset caption is wider than 64 px, so the button grows to the text width
        // plus 16, the same rule btnRetranslate checks.
        host.dialog.setLanguge(RN_PRO::French);
        host.dialog.show();
        QRNBaseButton* reset = host.dialog.resetButton();
        QCOMPARE(reset->text(), QStringLiteral("Tout réinitialiser"));
        const int text = QFontMetrics(reset->font()).horizontalAdvance(reset->text());
        QVERIFY(text > 64);
        QCOMPARE(reset->width(), text + 16);
        QCOMPARE(host.dialog.applyButton()->text(), QStringLiteral("Appliquer"));
        QCOMPARE(host.general->tipButton()->toolTip(),
                 QStringLiteral("Cliquer sur « Rétablir tous les rappels » rétablit tous les messages \n"
                                "que vous avez choisi de ne plus afficher."));
        // Apply stays 34 px from the right edge, and Cancel stays 15 px to its left.
        QCOMPARE(host.dialog.applyButton()->geometry().right() + 1, host.dialog.width() - 34);
        QCOMPARE(host.dialog.cancelButton()->geometry().right() + 1 + 15, host.dialog.applyButton()->x());
        // Switches back to English so the tests that follow see English texts.
        host.dialog.setLanguge(RN_PRO::English);
    }

    void generalSaves()
    {
        Host host;
        QSignalSpy log(host.general, &GeneralWidget::emitLogEnable);
        QSignalSpy language(host.general, &GeneralWidget::emitLangugeChangeSet);
        // Cleared first so the check below shows that the page's reset button sets it back to
        // true.
        m_settings->bc_pop_close_message = false;
        host.general->logSwitch()->setChecked(false);
        host.general->languageCombo()->setCurrentIndex(0);
        host.general->resetButton()->click();
        host.general->saveSetting();
        // Turning logs off and choosing the first language each emit exactly one signal on save,
        // and each writes its setting.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().first().toBool(), false);
        QVERIFY(!m_settings->bc_show_logs);
        QCOMPARE(language.size(), 1);
        QCOMPARE(m_settings->sc_display_language, QStringLiteral("English"));
        QVERIFY(m_settings->bc_pop_close_message);
    }

    // Each tab of the left column shows its whole picture, at its own size, inside the tab.
    void tabIconsWhole()
    {
        Host host;
        host.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.dialog));
        const char* icons[] = {"/image/Preferences/btn_config.png", "/image/Preferences/btn_capture.png",
                               "/image/Preferences/btn_output.png"};
        for (int i = 0; i < 3; ++i) {
            auto* tab = qobject_cast<QRNBaseButton*>(host.dialog.pageView()->tabAreaWgt()->getItemWgt(i));
            QVERIFY(tab);
            const QImage picture(QRNProjectPath::getResourcePath(icons[i]));
            QVERIFY(!picture.isNull());
            // The tab is rendered first, so the icon rectangle read next is the one used for
            // painting.
            tab->grab();
            // Each picture is drawn at half its pixel size and must lie wholly inside its tab.
            QCOMPARE(tab->iconRect().size(), picture.size() / 2);
            QVERIFY2(tab->rect().contains(tab->iconRect()), icons[i]);
        }
    }

    // The tabs and the buttons show their whole texts in every language.
    void textsWholeInEveryLanguage_data() { ShippedLanguages::addRows(); }

    void textsWholeInEveryLanguage()
    {
        QFETCH(int, language);
        Host host;
        host.dialog.setLanguge(RN_PRO::LanguageType(language));
        host.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.dialog));
        // The buttons are listed in the same order as texts: Apply, Cancel, Reset All, then the
        // three tabs.
        QList<QRNBaseButton*> buttons{host.dialog.applyButton(), host.dialog.cancelButton(), host.dialog.resetButton()};
        for (int i = 0; i < 3; ++i)
            buttons << qobject_cast<QRNBaseButton*>(host.dialog.pageView()->tabAreaWgt()->getItemWgt(i));
        const QStringList texts{QCoreApplication::translate("QObject", "Apply"), QCoreApplication::translate("QObject", "Cancel"),
                                QCoreApplication::translate("QObject", "Reset All"), QCoreApplication::translate("QObject", "General"),
                                QCoreApplication::translate("QObject", "Capturing"), QCoreApplication::translate("QObject", "Output")};
        for (int i = 0; i < buttons.size(); ++i) {
            QRNBaseButton* button = buttons.at(i);
            QVERIFY(button);
            button->grab();
            QCOMPARE(button->text(), texts.at(i));
            const QString cut = ShippedLanguages::captionCut(button);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
        // Switches back to English so the language chosen by this row does not leak into the next
        // one.
        host.dialog.setLanguge(RN_PRO::English);
    }

    // A long output folder is cut in its middle, with its ends and an ellipsis shown, and its
    // tool tip holds the whole path; a short one shows whole.
    void outputFolderElided_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("short") << QStringLiteral("/tmp/Music");
        QTest::newRow("long") << QStringLiteral("/home/someone/Documents/Orvantix Sonavex/Recordings of the long winter evenings");
    }

    void outputFolderElided()
    {
        QFETCH(QString, folder);
        m_settings->s_default_export_path = folder;
        Host host;
        host.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.dialog));
        QRNLineEdit* edit = host.output->pathEdit();
        QCOMPARE(host.output->folder(), folder);
        QCOMPARE(edit->toolTip(), folder);
        const QString shown = edit->text();
        const int width = ShippedLanguages::textWidth(edit->font(), folder);
        // A path narrower than the edit's width minus 30 px must show whole. A wider one must be
        // cut once in the middle, keeping more than three characters of each end.
        if (width < edit->width() - 30) {
            QCOMPARE(shown, folder);
        } else {
            QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
            const QStringList ends = shown.split(QChar(0x2026));
            QCOMPARE(ends.size(), 2);
            QVERIFY(ends.first().size() > 3 && ends.last().size() > 3);
            QVERIFY(folder.startsWith(ends.first()));
            QVERIFY(folder.endsWith(ends.last()));
        }
        // Whole in the edit: from the cursor before its first character to the one after its
        // last lies the width of the whole text, so the edit did not scroll it.
        edit->setCursorPosition(0);
        edit->grab();
        const int first = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->setCursorPosition(shown.size());
        edit->grab();
        const int last = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // Allows one pixel of rounding between the cursor distance and the measured text width.
        QVERIFY2(qAbs(last - first - ShippedLanguages::textWidth(edit->font(), shown)) <= 1,
                 qPrintable(QString("%1: cursor from %2 to %3").arg(shown).arg(first).arg(last)));
        // The last cursor must fall inside the edit, so the text's end is not clipped.
        QVERIFY(last < edit->width());
    }

    void writeProbe()
    {
        QTemporaryDir folder;
        const QString first = folder.filePath("Orvantix Sonavex.txt");
        QFile existing(first);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept as it was");
        existing.close();
        const QByteArray before = md5(first);
        // The probe must leave the existing file byte for byte as it was, and must leave no file
        // of its own behind.
        QVERIFY(QBasePreferWgt::isWritableDir(folder.path()));
        QCOMPARE(md5(first), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"Orvantix Sonavex.txt"});

        // Takes every numbered name from 1 to 99 after the plain one. With all of them taken, the
        // probe reports the folder as not writable, just as it does for a missing folder.
        for (int n = 1; n <= 99; ++n) {
            QFile taken(folder.filePath(QStringLiteral("Orvantix Sonavex%1.txt").arg(n)));
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        QVERIFY(!QBasePreferWgt::isWritableDir(folder.path()));
        QVERIFY(!QBasePreferWgt::isWritableDir(folder.filePath("missing")));

        // The folder chooser of the Output page: a refused folder changes nothing.
        Host host;
        QString offered;
        // Replaces the folder dialog with a callback that returns offered, so the test picks the
        // folder. The chooser is reset to nullptr at the end so later tests are not affected.
        QFolderPreferWgt::setFolderChooser([&offered](QWidget*, const QString&, const QString&) { return offered; });
        const QString start = host.output->folder();
        offered = folder.path();
        // The full folder fails the write probe, so the path stays as it was.
        host.output->OnChangePath();
        QCOMPARE(host.output->folder(), start);
        QTemporaryDir free;
        offered = free.path();
        host.output->OnChangePath();
        QCOMPARE(host.output->folder(), free.path());
        QCOMPARE(host.output->pathEdit()->toolTip(), free.path());
        // An empty answer, like that of a cancelled chooser, keeps the current folder.
        offered.clear();
        host.output->OnChangePath();
        QCOMPARE(host.output->folder(), free.path());
        QSignalSpy changed(host.output, &QFolderPreferWgt::emitPathChange);
        // Saving stores the new path and emits the path-change signal once.
        host.output->saveSetting();
        QCOMPARE(m_settings->s_default_export_path, free.path());
        QCOMPARE(changed.size(), 1);
        QFolderPreferWgt::setFolderChooser(nullptr);
    }
};

// Builds main() and runs every slot in order; the moc include follows because the test class is
// declared in this file.
QTEST_MAIN(TestQPreferencesDlg)
#include "tst_QPreferencesDlg.moc"
