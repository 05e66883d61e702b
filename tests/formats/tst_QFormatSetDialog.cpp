// The format editor dialog on the catalogue the program ships: create mode, editing a
// custom preset, quality modes, keys, the title rule, sizes by language, and a new
// preset filed through the custom list and converted through the codec library.
#include "EditorFixture.h"
#include "PresetFixture.h"
#include "RecorderOutput.h"
#include "codec/MediaFixture.h"
#include "formats/editor/QAudioSetWidget.h"
#include "formats/editor/QFormatSetDialog.h"
#include "formats/editor/QFormatSetWidget.h"
#include "formats/editor/QSingleQualityWgt.h"
#include "formats/editor/QVideoSetWidget.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/records/CodecParam.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/user/QFECostomFormatList.h"
#include "foundation/settings/QRNTranslator.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNRadioButton.h"

#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>

#include <memory>

using namespace MEDIA_FORMAT;
using EditorFixture::box;
using EditorFixture::items;

namespace {

// Runs xmllint with --xpath on the file and returns its trimmed output. If the tool does not
// finish within 30 seconds, a marker text is returned so the comparison fails and shows it.
QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    if (!lint.waitForFinished(30000))
        return QStringLiteral("(xmllint did not finish)");
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

QRNLineEdit* titleField(const QFormatSetDialog& dialog)
{
    // Relies on the title field being the first QRNLineEdit found in the dialog.
    return dialog.findChild<QRNLineEdit*>();
}

QRNBaseButton* confirmButton(const QFormatSetDialog& dialog)
{
    return dialog.getPolicyBtn(QRNStandardDialog::OkBtn);
}

// Matches on the visible label, so it returns null when no button carries that exact text.
QRNRadioButton* qualityButton(QFormatSetDialog& dialog, const QString& text)
{
    for (QRNRadioButton* button : dialog.formatSetWidget()->getQualityWgt()->findChildren<QRNRadioButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Measured in the widget's own font, so the button sizing rule can be recomputed exactly.
int textWidth(const QWidget* widget, const QString& text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

} // namespace

class tst_QFormatSetDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createModeOnTheShippedPreset();
    void qualityModesAndChanges();
    void autoOnlyForTheSameSourcePreset_data();
    void autoOnlyForTheSameSourcePreset();
    void programNeverSetsAnAutomaticFlag();
    void keysNeitherCloseNorConfirm();
    void titleRule_data();
    void titleRule();
    void createAndApplyFilesAPresetThatConverts();
    void editingACustomPreset_data();
    void editingACustomPreset();
    void sizesByLanguage_data();
    void sizesByLanguage();
    void heightsByPanes_data();
    void heightsByPanes();
    void layout();
    void initialQualityModeAndRestore();

private:
    MediaEncoderChunk* preset(const QString& name) const;
    QFECostomEncoder* customPreset(const QString& name);

    // Paths of the custom, recent and current preset files, cleared before each test.
    PresetFiles m_files;
    // Rebuilt for every test, so each test starts from the shipped catalogue and an empty custom
    // list.
    std::unique_ptr<QRNFormatManager> m_manager;
    MediaFixture m_media;
};

void tst_QFormatSetDialog::initTestCase()
{
    EditorFixture::setUpProgram();
    QVERIFY(m_media.isValid());
}

void tst_QFormatSetDialog::init()
{
    // The files are cleared before the folder is recreated, so presets saved by an earlier test
    // cannot be read back.
    m_files.clear();
    // The program's data folder exists before the presets are read.
    QVERIFY(QDir().mkpath(m_files.dir));
    m_manager = std::make_unique<QRNFormatManager>(
        nullptr, QRNFormatManager::FormatFilters(20), QRNProjectPath::getResourcePath(QStringLiteral("/config/FormatConfig.xml")),
        m_files.custom(), m_files.recent(), m_files.current());
    QVERIFY(m_manager->isCatalogueLoaded());
}

void tst_QFormatSetDialog::cleanup()
{
    // The manager and its custom list are dropped first. The language goes back to English because
    // sizesByLanguage changes it.
    m_manager.reset();
    QRNProjectSetting::setLanguageType(QStringLiteral("English"));
}

MediaEncoderChunk* tst_QFormatSetDialog::preset(const QString& name) const
{
    // Looks the preset up in the manager's tree under Audio and MP3; a name that is not there
    // yields null.
    QFEBaseChunk* mp3 = m_manager->getRootNode()->getChildByName(QStringLiteral("Audio"))->getChildByName(QStringLiteral("MP3"));
    return dynamic_cast<MediaEncoderChunk*>(mp3->getChildByName(name));
}

// A custom preset of the MP3 "High Quality" preset, filed in the custom list.
QFECostomEncoder* tst_QFormatSetDialog::customPreset(const QString& name)
{
    // Binds the preset, copies the catalogue defaults and names it before filing it, so addChunk
    // makes the given name unique. The custom list then owns the preset.
    auto* custom = new QFECostomEncoder;
    QFECostomFormatList::BindCostomEncoder(custom, preset(QStringLiteral("High Quality")), true);
    custom->customInfo.assignValues(preset(QStringLiteral("High Quality"))->Default);
    custom->setName(name);
    m_manager->CostomList()->addChunk(custom);
    return custom;
}

void tst_QFormatSetDialog::createModeOnTheShippedPreset()
{
    MediaEncoderChunk* highQuality = preset(QStringLiteral("High Quality"));
    QVERIFY(highQuality);
    QFormatSetDialog dialog;
    // Before a preset is set, the dialog uses the full 560 by 410 size and plain "OK".
    QCOMPARE(dialog.size(), QSize(560, 410));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.stretchPolicy(), QBaseDrawWidget::StretchNone);
    QCOMPARE(confirmButton(dialog)->text(), QStringLiteral("OK"));

    dialog.setEncoderInfo(*highQuality);
    QCOMPARE(titleField(dialog)->text(), QStringLiteral("High Quality"));
    QCOMPARE(confirmButton(dialog)->text(), QStringLiteral("Create and apply"));
    const int width = textWidth(confirmButton(dialog), QStringLiteral("Create and apply"));
    // The button is 24 px wider than its text, but never narrower than 116. For example, a text
    // width of 90 gives 116 and a width of 110 gives 134; the height stays 25.
    QCOMPARE(confirmButton(dialog)->size(), QSize(width < 101 ? 116 : width + 24, 25));
    // An audio-only preset with the quality row gives 300, matching the heightsByPanes table.
    QCOMPARE(dialog.size(), QSize(560, 300));

    QFormatSetWidget* body = dialog.formatSetWidget();
    QVERIFY(!body->getAudioWgt()->isHidden());
    QVERIFY(body->getVideoWgt()->isHidden());
    QCOMPARE(body->getQualityWgt()->getSelectModel(), HighQualityModel);
    QVERIFY(qualityButton(dialog, QStringLiteral("High Quality"))->isChecked());
    const QWidget* audio = body->getAudioWgt();
    QCOMPARE(box(audio, "encoder")->currentText(), QStringLiteral("MP3"));
    QCOMPARE(box(audio, "sampleRate")->currentText(), QStringLiteral("44100 Hz"));
    QCOMPARE(box(audio, "channel")->currentText(), QStringLiteral("2"));
    QCOMPARE(box(audio, "bitRate")->currentText(), QStringLiteral("320 kbps"));
    // The channel list offers no "Auto" for this preset.
    QVERIFY(!items(box(audio, "channel")).contains(QStringLiteral("Auto")));

    MediaDefInfo values;
    dialog.getCostomDefInfo(values);
    // The codec name keeps its trailing blank, and no automatic flag is set.
    QCOMPARE(values.ACode.Name(), QStringLiteral("MP3 "));
    QCOMPARE(values.Channels, 2);
    QCOMPARE(values.SampleRate, 44100);
    QCOMPARE(values.ABitRate, 320);
    QCOMPARE(values.SetModel, HighQualityModel);
    QCOMPARE(values.UseAutoFlags, FormatAutoFlags());
}

void tst_QFormatSetDialog::qualityModesAndChanges()
{
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*preset(QStringLiteral("High Quality")));
    QVERIFY(EditorFixture::activate(&dialog));
    const QWidget* audio = dialog.formatSetWidget()->getAudioWgt();
    QSingleQualityWgt* quality = dialog.formatSetWidget()->getQualityWgt();
    MediaDefInfo values;

    // Choosing "Small Size" loads that mode's bit rate, 128 kbps.
    qualityButton(dialog, QStringLiteral("Small Size"))->click();
    QCOMPARE(box(audio, "bitRate")->currentText(), QStringLiteral("128 kbps"));
    QCOMPARE(quality->getSelectModel(), SmallSizeModel);
    QVERIFY(qualityButton(dialog, QStringLiteral("Small Size"))->isChecked());
    dialog.getCostomDefInfo(values);
    QCOMPARE(values.ABitRate, 128);
    QCOMPARE(values.SetModel, SmallSizeModel);

    // Changing any value by hand switches the mode to Custom and keeps the other values, so the
    // bit rate stays at 128.
    QVERIFY(EditorFixture::choose(box(audio, "sampleRate"), QStringLiteral("32000 Hz")));
    QCOMPARE(quality->getSelectModel(), CustomModel);
    QVERIFY(qualityButton(dialog, QStringLiteral("Custom"))->isChecked());
    dialog.getCostomDefInfo(values);
    QCOMPARE(values.SampleRate, 32000);
    QCOMPARE(values.ABitRate, 128);
    QCOMPARE(values.SetModel, CustomModel);

    qualityButton(dialog, QStringLiteral("High Quality"))->click();
    QCOMPARE(box(audio, "bitRate")->currentText(), QStringLiteral("320 kbps"));
    QCOMPARE(quality->getSelectModel(), HighQualityModel);
    // Back to "Custom": the bit rate last kept while the user changed values.
    qualityButton(dialog, QStringLiteral("Custom"))->click();
    // Custom recalls the 128 kbps from before "High Quality" was chosen, not 320.
    QCOMPARE(box(audio, "bitRate")->currentText(), QStringLiteral("128 kbps"));
}

void tst_QFormatSetDialog::autoOnlyForTheSameSourcePreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    QTest::newRow("same as source") << "Same as source" << true;
    QTest::newRow("high quality") << "High Quality" << false;
    QTest::newRow("low quality") << "Low Quality" << false;
}

void tst_QFormatSetDialog::autoOnlyForTheSameSourcePreset()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*preset(name));
    const QWidget* audio = dialog.formatSetWidget()->getAudioWgt();
    // "Auto" is offered as the first entry for channels and sample rate only with "Same as
    // source". The bit rate and encoder never offer it.
    QCOMPARE(items(box(audio, "channel")).first() == QLatin1String("Auto"), offered);
    QCOMPARE(items(box(audio, "sampleRate")).first() == QLatin1String("Auto"), offered);
    QVERIFY(!items(box(audio, "bitRate")).contains(QStringLiteral("Auto")));
    QVERIFY(!items(box(audio, "encoder")).contains(QStringLiteral("Auto")));
}

void tst_QFormatSetDialog::programNeverSetsAnAutomaticFlag()
{
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*preset(QStringLiteral("Same as source")));
    QVERIFY(EditorFixture::activate(&dialog));
    const QWidget* audio = dialog.formatSetWidget()->getAudioWgt();
    QCOMPARE(box(audio, "channel")->currentText(), QStringLiteral("Auto"));
    MediaDefInfo values;
    dialog.getCostomDefInfo(values);
    // "Same as source" starts with both the channel and sample-rate flags set.
    QCOMPARE(values.UseAutoFlags, FormatAutoFlags(AutoChannels | AutoSampleRate));

    QVERIFY(EditorFixture::choose(box(audio, "channel"), QStringLiteral("2")));
    box(audio, "channel")->clearFocus();
    // After the user picks "2" the channel flag is cleared. Setting "Auto" from code while the box
    // has no focus changes the text but does not set the flag again.
    box(audio, "channel")->setCurrentText(QStringLiteral("Auto"));
    QCOMPARE(box(audio, "channel")->currentText(), QStringLiteral("Auto"));
    dialog.getCostomDefInfo(values);
    QCOMPARE(values.UseAutoFlags, FormatAutoFlags(AutoSampleRate));
}

void tst_QFormatSetDialog::keysNeitherCloseNorConfirm()
{
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*preset(QStringLiteral("High Quality")));
    QVERIFY(EditorFixture::activate(&dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy created(&dialog, &QFormatSetDialog::emitCreateAndApply);
    titleField(dialog)->setFocus();
    // Escape, Return and Enter are each sent to the dialog and to the focused title field. None of
    // them closes, confirms or marks the main format dialog for closing.
    for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(titleField(dialog))}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(target, key);
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(created.size(), 0);
    QVERIFY(!dialog.isCloseMainFormatDlg());

    // Cancel closes without confirming.
    dialog.getPolicyBtn(QRNStandardDialog::CancelBtn)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(created.size(), 0);
}

// Only an exactly empty title is refused. Blanks are not trimmed, so "   " passes.
void tst_QFormatSetDialog::titleRule_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks count as a title") << "   " << false;
    QTest::newRow("a name") << "Podcast" << false;
}

void tst_QFormatSetDialog::titleRule()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*preset(QStringLiteral("High Quality")));
    QVERIFY(EditorFixture::activate(&dialog));
    titleField(dialog)->setText(title);
    QSignalSpy created(&dialog, &QFormatSetDialog::emitCreateAndApply);
    EditorFixture::ShownMessage message;
    // Records the next message shown, so a refused title can be checked after the click.
    EditorFixture::answerNextMessage(&message);
    QTest::mouseClick(confirmButton(dialog), Qt::LeftButton);

    QCOMPARE(message.shown, refused);
    QCOMPARE(created.size(), refused ? 0 : 1);
    // An accepted title emits once, marks the main format dialog for closing and hides the dialog
    // as Accepted.
    QCOMPARE(dialog.isCloseMainFormatDlg(), !refused);
    QCOMPARE(dialog.isVisible(), refused);
    if (refused) {
        QCOMPARE(message.message, QStringLiteral("The title cannot be empty!"));
        QCOMPARE(message.title, QStringLiteral("Information"));
        QCOMPARE(message.icon, int(QRNMessageBox::IconQuestion));
        QCOMPARE(message.buttons, 1);
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

void tst_QFormatSetDialog::createAndApplyFilesAPresetThatConverts()
{
    MediaEncoderChunk* highQuality = preset(QStringLiteral("High Quality"));
    QFormatSetDialog dialog;
    dialog.setEncoderInfo(*highQuality);
    QVERIFY(EditorFixture::activate(&dialog));
    qualityButton(dialog, QStringLiteral("Small Size"))->click();
    QVERIFY(EditorFixture::choose(box(dialog.formatSetWidget()->getAudioWgt(), "sampleRate"),
                                  QStringLiteral("32000 Hz")));

    // What the picker's encoder pane does when the editor confirms.
    QFECostomEncoder* created = nullptr;
    // The created preset is read from the dialog, bound to the catalogue preset, given its icon
    // and filed. addChunk names it "High Quality Custom" because the title equals the source
    // preset's name.
    connect(&dialog, &QFormatSetDialog::emitCreateAndApply, this, [&] {
        created = new QFECostomEncoder;
        dialog.getCostomEncoder(*created);
        QFECostomFormatList::BindCostomEncoder(created, highQuality, true);
        created->setIcon(highQuality->Icon());
        m_manager->CostomList()->addChunk(created);
    });
    QTest::mouseClick(confirmButton(dialog), Qt::LeftButton);
    QVERIFY(created);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(created->Name(), QStringLiteral("High Quality Custom"));
    QVERIFY(created->parentNode());

    // The custom list is saved explicitly here, and each value below is read back from the written
    // file.
    QVERIFY(m_manager->CostomList()->saveFile(m_files.custom()));
    QString lint;
    QVERIFY2(xmllintAccepts(m_files.custom(), &lint), qPrintable(lint));
    const QString item = QStringLiteral("/root/Custom/item[@name='High Quality Custom']");
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/@encoder)"), QStringLiteral("High Quality"));
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/@mediaType)"), QStringLiteral("MP3"));
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/Default/SampleRate/@value)"), QStringLiteral("32000"));
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/Default/ABitRate/@value)"), QStringLiteral("128"));
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/Default/Channels/@value)"), QStringLiteral("2"));
    QCOMPARE(xpath(m_files.custom(), "string(" + item + "/Default/SetModel/@value)"), QStringLiteral("1"));

    const QXBFormatInfo format = dialog.getFormatInfo(*created);
    // The bit rate is converted from kbps to bits per second: 128 becomes 128000.
    QCOMPARE(format.m_sampleRate, 32000u);
    QCOMPARE(format.m_audioBitrate, 128000u);
    // Builds a 3-second 44.1 kHz stereo tone and converts it with the preset. The test returns
    // early when conversion has failed, so no missing file is probed.
    const QString source = m_media.tone(QStringLiteral("source.wav"), 3.0, 44100, 2);
    QVERIFY(!source.isEmpty());
    const QString output = m_media.path(QStringLiteral("custom.") + format.m_suffix);
    convertWithFormat(source, output, format);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject probe = MediaFixture::probe(output);
    const QJsonObject audio = MediaFixture::firstStream(probe, QStringLiteral("audio"));
    QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
    QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(), 32000);
    QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), 2);
    const double bitRate = audio.value(QStringLiteral("bit_rate")).toString().toDouble();
    // Allows 10 % either side of 128000, that is 12800.
    QVERIFY2(qAbs(bitRate - 128000) <= 12800, qPrintable(QString::number(bitRate)));
}

void tst_QFormatSetDialog::editingACustomPreset_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");
    // The preset's own current name does not count as taken. A sibling's name gets "_1", and
    // "Taken" skips the existing "Taken_1" to become "Taken_2".
    QTest::newRow("its own name") << "Other" << "Other";
    QTest::newRow("a sibling's name") << "Mine" << "Mine_1";
    QTest::newRow("a taken name and its first number") << "Taken" << "Taken_2";
    QTest::newRow("a free name") << "Fresh" << "Fresh";
}

void tst_QFormatSetDialog::editingACustomPreset()
{
    QFETCH(QString, title);
    QFETCH(QString, stored);
    customPreset(QStringLiteral("Mine"));
    customPreset(QStringLiteral("Taken"));
    customPreset(QStringLiteral("Taken_1"));
    QFECostomEncoder* other = customPreset(QStringLiteral("Other"));
    other->customInfo.ABitRate = 192;
    other->customInfo.SetModel = CustomModel;

    QFormatSetDialog dialog;
    // Edit mode shows the preset's title, "OK" and the preset's own values, here 192 kbps in
    // Custom mode.
    dialog.setCostomEncoder(*other);
    QCOMPARE(titleField(dialog)->text(), QStringLiteral("Other"));
    QCOMPARE(confirmButton(dialog)->text(), QStringLiteral("OK"));
    // "OK" is 16 px wider than its text, but never narrower than 80.
    QCOMPARE(confirmButton(dialog)->width(), textWidth(confirmButton(dialog), "OK") < 81 ? 80 : textWidth(confirmButton(dialog), "OK") + 16);
    QCOMPARE(box(dialog.formatSetWidget()->getAudioWgt(), "bitRate")->currentText(), QStringLiteral("192 kbps"));
    QCOMPARE(dialog.formatSetWidget()->getQualityWgt()->getSelectModel(), CustomModel);

    titleField(dialog)->setText(title);
    // Reading back applies the unique-name rule to the new title and keeps the edited values.
    dialog.getCostomEncoder(*other);
    QCOMPARE(other->Name(), stored);
    QCOMPARE(other->customInfo.ABitRate, 192);

    // A preset bound to no catalogue preset leaves the dialog as it is.
    QFECostomEncoder unbound;
    unbound.setName(QStringLiteral("Lost"));
    QFormatSetDialog empty;
    empty.setCostomEncoder(unbound);
    QCOMPARE(titleField(empty)->text(), QString());
    // The title stays empty and the encoder list stays empty.
    QCOMPARE(box(empty.formatSetWidget()->getAudioWgt(), "encoder")->count(), 0);
}

void tst_QFormatSetDialog::sizesByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("spacing");
    // French and Spanish widen the dialog to 618. German spaces the quality buttons 124 apart;
    // every other language uses 110.
    QTest::newRow("English") << "English" << int(RN_PRO::English) << 560 << 110;
    QTest::newRow("German") << "Deutsch" << int(RN_PRO::German) << 560 << 124;
    QTest::newRow("French") << "Français" << int(RN_PRO::French) << 618 << 110;
    QTest::newRow("Spanish") << "Español" << int(RN_PRO::Spanish) << 618 << 110;
    QTest::newRow("Japanese") << "日本語" << int(RN_PRO::Japanese) << 560 << 110;
}

void tst_QFormatSetDialog::sizesByLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, spacing);
    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath(QStringLiteral("/Language/Translate.xml"))));
    translator.setCurLanguage(RN_PRO::LanguageType(type));
    QCoreApplication::installTranslator(&translator);
    QRNProjectSetting::setLanguageType(language);
    // The stored language has to map back to the translator's language type for the sizes below to
    // apply.
    QCOMPARE(int(QRNProjectSetting::getLanguageType()), type);

    QFormatSetDialog created;
    created.setEncoderInfo(*preset(QStringLiteral("High Quality")));
    QFormatSetDialog edited;
    edited.setCostomEncoder(*customPreset(QStringLiteral("Mine")));

    QCOMPARE(created.width(), width);
    QCOMPARE(edited.width(), width);
    // The expected text comes from the same translator, so the check follows whatever the
    // translation file holds.
    const QString createText = translator.translate("QFormatSetDialog", "Create and apply");
    QCOMPARE(confirmButton(created)->text(), createText);
    const int createWidth = textWidth(confirmButton(created), createText);
    QCOMPARE(confirmButton(created)->width(), createWidth < 101 ? 116 : createWidth + 24);
    const int okWidth = textWidth(confirmButton(edited), confirmButton(edited)->text());
    QCOMPARE(confirmButton(edited)->width(), okWidth < 81 ? 80 : okWidth + 16);

    QSingleQualityWgt* quality = created.formatSetWidget()->getQualityWgt();
    const QList<QRNRadioButton*> buttons = quality->findChildren<QRNRadioButton*>();
    QCOMPARE(buttons.size(), 3);
    // The first button sits at x 77 and each later one a spacing further on, for German at 77, 201
    // and 325, all on one row.
    QCOMPARE(buttons.at(0)->x(), 77);
    QCOMPARE(buttons.at(1)->x(), 77 + spacing);
    QCOMPARE(buttons.at(2)->x(), 77 + 2 * spacing);
    QCOMPARE(buttons.at(1)->y(), buttons.at(0)->y());
    QCoreApplication::removeTranslator(&translator);
}

void tst_QFormatSetDialog::heightsByPanes_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("qualityRow");
    QTest::addColumn<int>("height");
    // Heights start at 250 for audio only, add 50 for the quality row and 110 for the video pane:
    // 300, 250, 410 and 360.
    QTest::newRow("audio preset") << false << true << 300;
    QTest::newRow("audio preset, no quality row") << false << false << 250;
    QTest::newRow("audio and video") << true << true << 410;
    QTest::newRow("audio and video, no quality row") << true << false << 360;
}

void tst_QFormatSetDialog::heightsByPanes()
{
    QFETCH(bool, video);
    QFETCH(bool, qualityRow);
    QFETCH(int, height);
    // A copy, so giving it a video codec leaves the catalogue preset unchanged.
    MediaEncoderChunk encoder = *preset(QStringLiteral("High Quality"));
    // Declared before the dialog, so the codec the dialog points at outlives it.
    CodecParam h264(QStringLiteral("H264"), QStringLiteral("H.264"));
    if (video) {
        VideoCodecInfo codec;
        codec.codec = &h264;
        codec.ACode = encoder.ACode;
        encoder.VCode = {codec};
        encoder.editModel = AudioAndVideoModel;
    }
    QFormatSetDialog dialog;
    dialog.formatSetWidget()->setShowQualityWgt(qualityRow);
    dialog.setEncoderInfo(encoder, true);
    QCOMPARE(dialog.size(), QSize(560, height));
    QCOMPARE(dialog.formatSetWidget()->getVideoWgt()->isHidden(), !video);
    // The video codec hands its audio codecs to the audio pane.
    QCOMPARE(box(dialog.formatSetWidget()->getAudioWgt(), "encoder")->currentText(), QStringLiteral("MP3"));
    if (video)
        QCOMPARE(dialog.formatSetWidget()->getVideoWgt()->geometry().top(), qualityRow ? 49 : 0);
}

void tst_QFormatSetDialog::layout()
{
    QFormatSetDialog dialog;
    // With 8 px margins the title field lands at 85,54 with size 280 by 22, and its label ends 10
    // px before it.
    dialog.setDlgMargins(QMargins(8, 8, 8, 8));
    dialog.setEncoderInfo(*preset(QStringLiteral("High Quality")));
    dialog.formatSetWidget()->setSplitLineColor(QColor(67, 67, 67));
    QVERIFY(EditorFixture::activate(&dialog));
    const int w = dialog.width(), h = dialog.height();
    const QRect field = titleField(dialog)->geometry();
    QCOMPARE(field, QRect(8 + 77, 8 + 46, 280, 22));
    QLabel* label = nullptr;
    for (QLabel* candidate : dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (candidate->text() == QLatin1String("Title:"))
            label = candidate;
    QVERIFY(label);
    QCOMPARE(label->geometry().right() + 1 + 10, field.left());
    const QRect body = dialog.formatSetWidget()->geometry();
    // The body starts 12 px below the field, at 75 + 12 = 87, and ends 38 px above the bottom
    // margin, leaving room for the buttons.
    QCOMPARE(body, QRect(QPoint(8, field.bottom() + 12), QPoint(w - 1 - 8, h - 1 - 8 - 38)));
    QCOMPARE(dialog.formatSetWidget()->getQualityWgt()->geometry(), QRect(0, 0, body.width(), 50));
    QCOMPARE(dialog.formatSetWidget()->getAudioWgt()->geometry(), QRect(0, body.height() - 110, body.width(), 110));
    const QRect confirm = confirmButton(dialog)->geometry();
    const QRect cancel = dialog.getPolicyBtn(QRNStandardDialog::CancelBtn)->geometry();
    // The confirm button ends 20 px inside the right margin, and Cancel, 80 by 25, ends 15 px
    // before it.
    QCOMPARE(confirm.right() + 1, w - 20 - 8);
    QCOMPARE(cancel.right() + 1 + 15, confirm.left());
    QCOMPARE(cancel.size(), QSize(80, 25));
}

void tst_QFormatSetDialog::initialQualityModeAndRestore()
{
    QFormatSetDialog dialog;
    // The initial mode overrides the preset's own: "Medium Quality" opens in Small Size with 128
    // kbps.
    dialog.formatSetWidget()->setInitSetModel(SmallSizeModel);
    dialog.setEncoderInfo(*preset(QStringLiteral("Medium Quality")));
    const QWidget* audio = dialog.formatSetWidget()->getAudioWgt();
    QCOMPARE(dialog.formatSetWidget()->getQualityWgt()->getSelectModel(), SmallSizeModel);
    QCOMPARE(box(audio, "bitRate")->currentText(), QStringLiteral("128 kbps"));

    QVERIFY(EditorFixture::activate(&dialog));
    QVERIFY(EditorFixture::choose(box(audio, "sampleRate"), QStringLiteral("32000 Hz")));
    // Restoring goes back to the current mode's defaults: 44100 Hz and 128 kbps, still Small Size
    // rather than Custom.
    dialog.formatSetWidget()->onRestoreDefaultInfo();
    MediaDefInfo values;
    dialog.getCostomDefInfo(values);
    QCOMPARE(values.SampleRate, 44100);
    QCOMPARE(values.ABitRate, 128);
    QCOMPARE(values.SetModel, SmallSizeModel);
}

QTEST_MAIN(tst_QFormatSetDialog)
#include "tst_QFormatSetDialog.moc"
