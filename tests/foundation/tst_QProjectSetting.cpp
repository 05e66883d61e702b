/*
 * Qt Test cases for the settings record, its common base, the QRNProjectSetting singleton that
 * owns the record and the language list, the attribute-file helpers and the XML reader's nesting
 * limit. Records are pointed at chosen files through small subclasses, and their members are
 * reached directly through a map of variant pointers, so a key bound to the wrong member shows up
 * as a wrong value. The exit-save cases start this same binary again with --child and a temporary
 * HOME; main sends that run to runChild, whose settings are saved as the process exits and then
 * read by the parent. initTestCase must run first, since the default paths depend on HOME.
 */
#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProLanguageSetting.h"
#include "foundation/settings/QRNProjectSetting.h"

#include "common/XmlOracle.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <variant>

namespace {

// The 19 keys in the order the saved file lists them; exitSaveWritesGoldenFile checks that order.
const char* const kKeys[] = {"sc_display_language", "sc_default_open_path", "bc_pop_close_message", "bc_auto_update",
                             "bc_auto_close_min", "bc_show_logs", "b_is_small_split", "b_is_silence_split",
                             "b_is_filter_time", "ll_silence_time", "ll_filter_time", "s_select_app_path",
                             "s_default_export_path", "s_project_version", "b_pop_delete_capture_msg",
                             "b_pop_deleteAll_capture_msg", "b_history_delete_file", "b_auto_startup",
                             "b_is_record_new_replay"};

// A record that loads from a given file, for tests of the records alone.
class FileRecord : public QProjectSetting
{
public:
    // Sets the inherited file path so loading and saving use the given file instead of the
    // standard location.
    explicit FileRecord(const QString& path) { m_strFilePath = path; }
};

// The common record alone, loading from a given file.
class CommonFileRecord : public QBaseCommonAppConfigure
{
public:
    // Same redirection for the common base alone, which binds only the six common keys.
    explicit CommonFileRecord(const QString& path) { m_strFilePath = path; }
};

// Each member of a record under its key's name, reached by the member itself and not through the
// binding under test.
using Member = std::variant<QString*, bool*, qint64*>;

// The six keys every record has.
QMap<QString, Member> membersOf(QBaseCommonAppConfigure& r)
{
    return {{"sc_display_language", &r.sc_display_language}, {"sc_default_open_path", &r.sc_default_open_path},
            {"bc_pop_close_message", &r.bc_pop_close_message}, {"bc_auto_update", &r.bc_auto_update},
            {"bc_auto_close_min", &r.bc_auto_close_min},       {"bc_show_logs", &r.bc_show_logs}};
}

// The six common keys plus the thirteen of the full record, 19 in all.
QMap<QString, Member> membersOf(QProjectSetting& r)
{
    QMap<QString, Member> members = membersOf(static_cast<QBaseCommonAppConfigure&>(r));
    const QMap<QString, Member> own{{"b_is_small_split", &r.b_is_small_split},
                                    {"b_is_silence_split", &r.b_is_silence_split},
                                    {"b_is_filter_time", &r.b_is_filter_time},
                                    {"ll_silence_time", &r.ll_silence_time},
                                    {"ll_filter_time", &r.ll_filter_time},
                                    {"s_select_app_path", &r.s_select_app_path},
                                    {"s_default_export_path", &r.s_default_export_path},
                                    {"s_project_version", &r.s_project_version},
                                    {"b_pop_delete_capture_msg", &r.b_pop_delete_capture_msg},
                                    {"b_pop_deleteAll_capture_msg", &r.b_pop_deleteAll_capture_msg},
                                    {"b_history_delete_file", &r.b_history_delete_file},
                                    {"b_auto_startup", &r.b_auto_startup},
                                    {"b_is_record_new_replay", &r.b_is_record_new_replay}};
    for (auto it = own.begin(); it != own.end(); ++it)
        members.insert(it.key(), it.value());
    return members;
}

QVariant valueOf(const Member& member)
{
    // Wraps the pointed-to value in a QVariant of its own type: QString, bool or qint64.
    return std::visit([](auto* value) { return QVariant::fromValue(*value); }, member);
}

void assign(const Member& member, const QVariant& value)
{
    // Converts the QVariant to the pointed-to type before storing, so a qint64 member is given a
    // qint64 even from a variant holding another number type.
    std::visit([&value](auto* target) { *target = value.value<std::remove_pointer_t<decltype(target)>>(); }, member);
}

QMap<QString, QVariant> snapshot(const QMap<QString, Member>& members)
{
    QMap<QString, QVariant> values;
    for (auto it = members.begin(); it != members.end(); ++it)
        values.insert(it.key(), valueOf(it.value()));
    return values;
}

// A value as the settings file writes it.
QString fileText(const QVariant& value)
{
    // Bools are written as 1 or 0; every other value as its string form, so qint64 7654321 becomes
    // 7654321.
    return value.userType() == QMetaType::Bool ? QString(value.toBool() ? "1" : "0") : value.toString();
}

// The text of every key of the file's one section.
QMap<QString, QString> keysInFile(const QString& path)
{
    QDomDocument document;
    QMap<QString, QString> keys;
    // Returns an empty map if the file does not parse; only the children of the first COMMON
    // element under the root are read, by tag name.
    if (!document.setContent(readBytes(path)))
        return keys;
    for (QDomElement key = document.documentElement().firstChildElement("COMMON").firstChildElement(); !key.isNull();
         key = key.nextSiblingElement())
        keys.insert(key.tagName(), key.text());
    return keys;
}

// Counts its saves and tells when it is deleted.
class ProbeRecord : public QBaseAppConfigure
{
public:
    // The flag belongs to the test and must outlive the record.
    explicit ProbeRecord(bool* deleted) : m_deleted(deleted) {}
    ~ProbeRecord() override { *m_deleted = true; }
    // Counts loads and saves instead of touching any file, so the singleton's calls can be
    // observed.
    bool loadValues() override { ++loads; return true; }
    bool saveValues() override { ++saves; return true; }
    void InitValues() override {}
    void BindValues() override {}
    int loads = 0;
    int saves = 0;

private:
    bool* m_deleted;
};

// The program's start-up and normal exit in miniature: the record is handed to
// the project settings, the frame fills the language and the version, the log
// is open, and the process ends with all its objects still to be destroyed.
int runChild(int argc, char** argv)
{
    // Mode comes from the argument after --child; it is empty for a plain run.
    const QByteArray mode = argc > 2 ? argv[2] : "";
    QCoreApplication app(argc, argv);
    // The project name decides the folder of the settings file and of the default export path.
    QProjectConfig::getProjectConfig()->setProjectName(QStringLiteral("Orvantix Sonavex"));
    auto* record = new QProjectSetting;
    record->loadAppPath();
    // Handing the record over loads it, so the values printed next are those read from the file.
    QRNProjectSetting::projectInstance()->setProDataConfig(record);

    QTextStream out(stdout);
    // Printed for the parent, which checks these lines.
    out << "default=" << QRNProjectSetting::getDefaultLangName() << ';' << QRNProjectSetting::getDefaultLangAddrName()
        << '\n';
    out << "ll_filter_time=" << record->ll_filter_time << '\n';
    out << "bc_show_logs=" << record->bc_show_logs << '\n';
    out << "s_default_export_path=" << record->s_default_export_path << '\n';
    out.flush();

    // A stored language is kept; only an empty one takes the default name.
    if (record->sc_display_language.isEmpty())
        record->sc_display_language = QRNProjectSetting::getDefaultLangName();
    record->s_project_version = QStringLiteral("2.1.0.14");
    // change alters three values so that a second run can show they were saved on exit, blanks
    // included.
    if (mode == "change") {
        record->s_default_export_path = QStringLiteral("  /music/My  Recordings ");
        record->ll_filter_time = 7000000;
        record->bc_show_logs = false;
    }
    MMLogEnable(1);
    // The log folder is under the child's home, where the parent looks for the exit line.
    MMLogInit(QFile::encodeName(QDir::homePath() + "/logs").constData(), "log.txt");
    MMLog("[UI] child exits");
    // Returns without deleting the record: the parent expects the settings file to be written
    // during the process's exit.
    return 0;
}

} // namespace

// Cases share the settings singleton, the process environment and the log, so each one puts back
// what it changes.
class tst_QProjectSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordDefaults();
    void recordReading_data();
    void recordReading();
    void everyKeyKeepsItsOwnValue_data();
    void everyKeyKeepsItsOwnValue();
    void loadingTwiceRebinds();
    void saveReportsFailure();
    void singletonOwnsRecord();
    void resetHelpers();
    void exitSaveWritesGoldenFile();
    void exitSaveKeepsChanges();
    void damagedFileGivesDefaults();
    void logPath();
    void attributeFile();
    void brokenAttributeFileIsKeptAside();
    void domReadersRefuseDeepNesting_data();
    void domReadersRefuseDeepNesting();

private:
    QProcessEnvironment childEnvironment(const QString& home) const;
    QByteArray runChildProcess(const QString& home, const QString& mode = QString());
    // Home for the in-process cases; HOME points here from initTestCase on.
    QTemporaryDir m_home;
};

void tst_QProjectSetting::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME is set and the XDG variables cleared before any standard location is asked for, so
    // every path falls under the temporary folder.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qunsetenv(var);
    QProjectConfig::getProjectConfig()->setProjectName(QStringLiteral("Orvantix Sonavex"));
}

void tst_QProjectSetting::recordDefaults()
{
    FileRecord record(m_home.filePath("none.xml"));
    // A missing file makes loadValues return false and leaves every member at its default.
    QVERIFY(!record.loadValues());
    QVERIFY(record.sc_display_language.isEmpty());
    QCOMPARE(record.sc_default_open_path, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QVERIFY(record.bc_pop_close_message && record.bc_auto_update && record.bc_auto_close_min && record.bc_show_logs);
    QVERIFY(record.b_is_small_split && !record.b_is_silence_split && record.b_is_filter_time);
    QCOMPARE(record.ll_silence_time, 500000LL);
    QCOMPARE(record.ll_filter_time, 3000000LL);
    QVERIFY(record.s_select_app_path.isEmpty());
    QCOMPARE(record.s_default_export_path, m_home.path() + "/Documents/Orvantix Sonavex/Converted");
    QVERIFY(record.s_project_version.isEmpty());
    QVERIFY(record.b_pop_delete_capture_msg && record.b_pop_deleteAll_capture_msg);
    QVERIFY(!record.b_history_delete_file && !record.b_auto_startup && record.b_is_record_new_replay);

    // The common base alone has other defaults: no logs shown and no open path.
    QBaseCommonAppConfigure common;
    common.InitValues();
    QVERIFY(!common.bc_show_logs);
    QVERIFY(common.sc_default_open_path.isEmpty());
}

void tst_QProjectSetting::recordReading_data()
{
    // Each row sets at most one key; the rest keep their defaults.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("showLogs");
    QTest::addColumn<qint64>("filterTime");
    QTest::addColumn<QString>("exportPath");
    const QString def = m_home.path() + "/Documents/Orvantix Sonavex/Converted";
    QTest::newRow("only bc_show_logs")
        << QByteArray("<Root_Item><COMMON><bc_show_logs>0</bc_show_logs></COMMON></Root_Item>") << false << 3000000LL << def;
    // Section names are matched by case: a lower-case common section is ignored.
    QTest::newRow("lower-case section")
        << QByteArray("<Root_Item><common><bc_show_logs>0</bc_show_logs></common></Root_Item>") << true << 3000000LL << def;
    // A filter time that is not a number reads as 0, not as the default.
    QTest::newRow("filter time not a number")
        << QByteArray("<Root_Item><COMMON><ll_filter_time>abc</ll_filter_time></COMMON></Root_Item>") << true << 0LL << def;
    // An empty element keeps the default path.
    QTest::newRow("empty export path")
        << QByteArray("<Root_Item><COMMON><s_default_export_path /></COMMON></Root_Item>") << true << 3000000LL << def;
    // Character references keep the blanks: the text reads as a blank, /a, two blanks and b, with
    // no trimming.
    QTest::newRow("export path with blanks")
        << QByteArray("<Root_Item><COMMON><s_default_export_path>&#x20;/a &#x20;b</s_default_export_path></COMMON></Root_Item>")
        << true << 3000000LL << " /a  b";
    // A damaged file gives defaults for every key, including the one it began to set.
    QTest::newRow("damaged") << QByteArray("<Root_Item><COMMON><bc_show_logs>0</bc_sh") << true << 3000000LL << def;
}

void tst_QProjectSetting::recordReading()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, showLogs);
    QFETCH(qint64, filterTime);
    QFETCH(QString, exportPath);
    const QString file = m_home.filePath("read.xml");
    writeFile(file, content);
    FileRecord record(file);
    // The return value is not checked because the damaged row fails to load.
    record.loadValues();
    QCOMPARE(record.bc_show_logs, showLogs);
    QCOMPARE(record.ll_filter_time, filterTime);
    QCOMPARE(record.s_default_export_path, exportPath);
    // No row sets this key, so it stays at its default of true.
    QVERIFY(record.bc_pop_close_message);
}

void tst_QProjectSetting::everyKeyKeepsItsOwnValue_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // Each key a value no other key holds in the same file: a key bound to a neighbour's member
    // writes and reads that neighbour's value instead.
    const QList<QPair<QString, QVariant>> common{{"sc_display_language", "Deutsch"},
                                                 {"sc_default_open_path", "/open/here"},
                                                 {"bc_pop_close_message", false},
                                                 {"bc_auto_update", false},
                                                 {"bc_auto_close_min", false},
                                                 {"bc_show_logs", true}};
    // Six rows for the common record alone.
    for (const auto& row : common)
        QTest::addRow("common record, %s", qPrintable(row.first)) << false << row.first << row.second;
    QList<QPair<QString, QVariant>> project = common;
    // On by default in the recorder's record.
    project[5].second = false;
    project.append({{"b_is_small_split", false},
                    {"b_is_silence_split", true},
                    {"b_is_filter_time", false},
                    {"ll_silence_time", QVariant::fromValue(qint64(1234567))},
                    {"ll_filter_time", QVariant::fromValue(qint64(7654321))},
                    {"s_select_app_path", "/Applications/Player.app"},
                    {"s_default_export_path", "/music/out"},
                    {"s_project_version", "9.8.7.6"},
                    {"b_pop_delete_capture_msg", false},
                    {"b_pop_deleteAll_capture_msg", false},
                    {"b_history_delete_file", true},
                    {"b_auto_startup", true},
                    {"b_is_record_new_replay", false}});
    // Nineteen rows for the full record.
    for (const auto& row : project)
        QTest::addRow("recorder's record, %s", qPrintable(row.first)) << true << row.first << row.second;
}

// One key changed from its default is saved under its own name, read back into its own member,
// and leaves every other key at its default on the way.
void tst_QProjectSetting::everyKeyKeepsItsOwnValue()
{
    QFETCH(bool, project);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString file = m_home.filePath("own-value.xml");
    // Removing the file makes the first load fail so every member starts at its default.
    QFile::remove(file);
    std::unique_ptr<QBaseCommonAppConfigure> saved;
    std::unique_ptr<QBaseCommonAppConfigure> loaded;
    if (project) {
        saved = std::make_unique<FileRecord>(file);
        loaded = std::make_unique<FileRecord>(file);
    } else {
        saved = std::make_unique<CommonFileRecord>(file);
        loaded = std::make_unique<CommonFileRecord>(file);
    }
    const auto members = [project](QBaseCommonAppConfigure& record) {
        return project ? membersOf(static_cast<QProjectSetting&>(record)) : membersOf(record);
    };
    QVERIFY(!saved->loadValues());
    const QMap<QString, Member> savedMembers = members(*saved);
    // The map must cover every key the record binds: 19 for the full record, 6 for the common one.
    QCOMPARE(savedMembers.size(), project ? 19 : 6);
    QVERIFY(savedMembers.contains(key));
    QMap<QString, QVariant> expected = snapshot(savedMembers);
    // A value equal to the default would pass even if the key were bound to the wrong member.
    QVERIFY2(expected.value(key) != value, "the value must differ from the default");
    assign(savedMembers.value(key), value);
    expected.insert(key, value);
    // Only the chosen member changed.
    QCOMPARE(snapshot(savedMembers), expected);
    QVERIFY(saved->saveValues());

    QMap<QString, QString> expectedText;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        expectedText.insert(it.key(), fileText(it.value()));
    // The file holds every key with its expected text and no other key.
    QCOMPARE(keysInFile(file), expectedText);

    // Loading now succeeds, and every member, not just the changed one, matches.
    QVERIFY(loaded->loadValues());
    QCOMPARE(snapshot(members(*loaded)), expected);
}

// A second load on the same record reports Bind twice once for each of the 19 keys.
void tst_QProjectSetting::loadingTwiceRebinds()
{
    const QString file = m_home.filePath("twice.xml");
    writeFile(file, "<Root_Item><COMMON><ll_silence_time>7</ll_silence_time></COMMON></Root_Item>");
    FileRecord record(file);
    QVERIFY(record.loadValues());
    record.ll_silence_time = 1;
    record.b_auto_startup = true;
    // ignoreMessage also fails the test if fewer than 19 of these messages arrive.
    for (int i = 0; i < 19; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Bind twice");
    QVERIFY(record.loadValues());
    // The second load reads the file again, and b_auto_startup, absent from it, goes back to its
    // default false.
    QCOMPARE(record.ll_silence_time, 7LL);
    QVERIFY(!record.b_auto_startup);
}

void tst_QProjectSetting::saveReportsFailure()
{
    // A folder that does not exist is not created, so saving fails.
    FileRecord record(m_home.filePath("no/folder/ProjectDatas.xml"));
    record.loadValues();
    QVERIFY(!record.saveValues());
    FileRecord good(m_home.filePath("saved.xml"));
    good.loadValues();
    QVERIFY(good.saveValues());
    // The saved file must pass xmllint.
    QVERIFY(xmllintAccepts(m_home.filePath("saved.xml")));
}

void tst_QProjectSetting::singletonOwnsRecord()
{
    QRNProjectSetting* setting = QRNProjectSetting::projectInstance();
    QCOMPARE(QRNProjectSetting::projectInstance(), setting);
    QVERIFY(setting->getProLangSetting());
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new ProbeRecord(&firstDeleted);
    setting->setProDataConfig(first);
    // Handing a record over loads it once.
    QCOMPARE(first->loads, 1);
    auto* second = new ProbeRecord(&secondDeleted);
    setting->setProDataConfig(second);
    // Replacing the record deletes the previous one and does not save the new one.
    QVERIFY(firstDeleted);
    QVERIFY(!secondDeleted);
    QCOMPARE(second->saves, 0);
    QCOMPARE(setting->getProDataConfig(), static_cast<QBaseAppConfigure*>(second));
    // Handing over nullptr deletes the held record.
    setting->setProDataConfig(nullptr);
    QVERIFY(secondDeleted);

    // Without a language list the language questions answer English.
    QRNProLanguageSetting* languages = setting->getProLangSetting();
    // Removes the language list for a moment; it is put back below because later cases share the
    // singleton.
    setting->setProLangSetting(nullptr);
    QCOMPARE(int(QRNProjectSetting::getLanguageType()), 0);
    QCOMPARE(QRNProjectSetting::getDefaultLangName(), QStringLiteral("English"));
    QCOMPARE(QRNProjectSetting::getLangAddrName(), QStringLiteral("en"));
    QVERIFY(QRNProjectSetting::GetLanguage(QString()).isEmpty());
    QVERIFY(QRNProjectSetting::GetLanguageFile(QString(), "English").name.isEmpty());
    setting->setProLangSetting(languages);
    // With the list back, Japanese has its full and short names.
    QCOMPARE(QRNProjectSetting::getLanguageString(RN_PRO::Japanese), QStringLiteral("Japanese"));
    QCOMPARE(QRNProjectSetting::getLanguageShortString(RN_PRO::Japanese), QStringLiteral("jp"));
}

void tst_QProjectSetting::resetHelpers()
{
    QProjectSetting::resetAllWarning(); // no record: nothing happens
    auto* record = new FileRecord(m_home.filePath("reset.xml"));
    QRNProjectSetting::projectInstance()->setProDataConfig(record);
    record->bc_pop_close_message = false;
    record->b_pop_delete_capture_msg = false;
    record->b_pop_deleteAll_capture_msg = false;
    record->b_history_delete_file = true;
    record->s_default_export_path = "/elsewhere";
    // resetAllWarning turns the three warning flags back on but leaves b_history_delete_file as
    // set; resetAllOutpath restores the default export path.
    QProjectSetting::resetAllWarning();
    QProjectSetting::resetAllOutpath();
    QVERIFY(record->bc_pop_close_message && record->b_pop_delete_capture_msg && record->b_pop_deleteAll_capture_msg);
    QVERIFY(record->b_history_delete_file);
    QCOMPARE(record->s_default_export_path, m_home.path() + "/Documents/Orvantix Sonavex/Converted");
    // Deletes the record, which the singleton owns, and leaves no record for later cases.
    QRNProjectSetting::projectInstance()->setProDataConfig(nullptr);
}

QProcessEnvironment tst_QProjectSetting::childEnvironment(const QString& home) const
{
    // The child runs with the test's environment except HOME, the XDG folders and the language
    // variables; LANG is fixed so the default language is predictable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(var);
    env.insert("LANG", "en_US.UTF-8");
    return env;
}

// Runs this same binary in child mode and returns its standard output; a hang or a failed exit
// returns a marker instead, which the callers' checks print.
QByteArray tst_QProjectSetting::runChildProcess(const QString& home, const QString& mode)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    child.start(QCoreApplication::applicationFilePath(), {"--child", mode});
    // Sixty seconds before giving up.
    if (!child.waitForFinished(60000))
        return "<child hung>";
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return "<child failed: " + child.readAllStandardError() + ">";
    return child.readAllStandardOutput();
}

void tst_QProjectSetting::exitSaveWritesGoldenFile()
{
    QTemporaryDir home;
    // The child starts from an empty home, so every value is the default except the language and
    // version it sets.
    const QByteArray out = runChildProcess(home.path());
    QVERIFY2(out.startsWith("default=English;en\n"), out.constData());
    const QString file = home.path() + "/.local/share/Orvantix Sonavex/ProjectDatas.xml";
    const QByteArray desktop = QFile::encodeName(home.path() + "/Desktop");
    const QByteArray documents = QFile::encodeName(home.path() + "/Documents");
    // Exact bytes: declaration, a four-blank indent per level, bools as 1 or 0, and an empty value
    // as a self-closed element.
    QCOMPARE(readBytes(file), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<Root_Item>\n"
                              "    <COMMON>\n"
                              "        <sc_display_language>English</sc_display_language>\n"
                              "        <sc_default_open_path>" + desktop + "</sc_default_open_path>\n"
                              "        <bc_pop_close_message>1</bc_pop_close_message>\n"
                              "        <bc_auto_update>1</bc_auto_update>\n"
                              "        <bc_auto_close_min>1</bc_auto_close_min>\n"
                              "        <bc_show_logs>1</bc_show_logs>\n"
                              "        <b_is_small_split>1</b_is_small_split>\n"
                              "        <b_is_silence_split>0</b_is_silence_split>\n"
                              "        <b_is_filter_time>1</b_is_filter_time>\n"
                              "        <ll_silence_time>500000</ll_silence_time>\n"
                              "        <ll_filter_time>3000000</ll_filter_time>\n"
                              "        <s_select_app_path />\n"
                              "        <s_default_export_path>" + documents + "/Orvantix Sonavex/Converted</s_default_export_path>\n"
                              "        <s_project_version>2.1.0.14</s_project_version>\n"
                              "        <b_pop_delete_capture_msg>1</b_pop_delete_capture_msg>\n"
                              "        <b_pop_deleteAll_capture_msg>1</b_pop_deleteAll_capture_msg>\n"
                              "        <b_history_delete_file>0</b_history_delete_file>\n"
                              "        <b_auto_startup>0</b_auto_startup>\n"
                              "        <b_is_record_new_replay>1</b_is_record_new_replay>\n"
                              "    </COMMON>\n"
                              "</Root_Item>\n");
    QString lint;
    QVERIFY2(xmllintAccepts(file, &lint), qPrintable(lint));
    // The log opened by the child received its last message before exit.
    QVERIFY(readBytes(home.path() + "/logs/log.txt").contains("] [UI] child exits\n"));
    // Every key once, in binding order.
    const QByteArray bytes = readBytes(file);
    // Each key must be found after the previous one, which proves order; found > at also rejects a
    // missing key, for which indexOf gives -1.
    int at = 0;
    for (const char* key : kKeys) {
        const int found = bytes.indexOf(QByteArray("<") + key, at);
        QVERIFY2(found > at, key);
        at = found;
    }
}

void tst_QProjectSetting::exitSaveKeepsChanges()
{
    QTemporaryDir home;
    // The first run changes three values and saves them on exit; its output is not needed.
    runChildProcess(home.path(), "change");
    // The second run prints what it read from the saved file.
    const QByteArray out = runChildProcess(home.path());
    QVERIFY2(out.contains("ll_filter_time=7000000\n"), out.constData());
    QVERIFY2(out.contains("bc_show_logs=0\n"), out.constData());
    QVERIFY2(out.contains("s_default_export_path=  /music/My  Recordings \n"), out.constData());
}

void tst_QProjectSetting::damagedFileGivesDefaults()
{
    QTemporaryDir home;
    const QString folder = home.path() + "/.local/share/Orvantix Sonavex";
    QVERIFY(QDir().mkpath(folder));
    // A truncated settings file.
    writeFile(folder + "/ProjectDatas.xml", "<Root_Item><COMMON><ll_filter_time>1</ll_filter_ti");
    const QByteArray out = runChildProcess(home.path());
    // The child falls back to defaults, and its exit save replaces the damaged file with a whole
    // one.
    QVERIFY2(out.contains("ll_filter_time=3000000\n"), out.constData());
    QVERIFY(readBytes(folder + "/ProjectDatas.xml").contains("<ll_filter_time>3000000</ll_filter_time>"));
}

void tst_QProjectSetting::logPath()
{
    QVERIFY(QRNProjectSetting::getLogFilePath().isEmpty());
    // The text is C:\logs\\log.txt; backslashes become slashes and the doubled separator collapses
    // to one.
    QRNProjectSetting::setLogFilePath("C:\\logs\\\\log.txt");
    QCOMPARE(QRNProjectSetting::getLogFilePath(), QStringLiteral("C:/logs/log.txt"));
}

void tst_QProjectSetting::attributeFile()
{
    const QString file = m_home.filePath("attr/ProjectDefaultSetting.xml");
    QVERIFY(QDir().mkpath(m_home.filePath("attr")));
    QRNProjectSetting::setAttributeFilePath(file);
    // Reading from a missing file gives the default and creates nothing.
    QCOMPARE(QRNProjectSetting::GetItemValue("Language_item", "Language_Name", "English"), QStringLiteral("English"));
    QVERIFY(!QFile::exists(file)); // reading creates nothing

    // Writing creates the file with the element and attribute.
    QRNProjectSetting::SetItemValue("Language_item", "Language_Name", "Deutsch");
    QCOMPARE(QRNProjectSetting::GetItemValue("Language_item", "Language_Name", "English"), QStringLiteral("Deutsch"));
    // A missing attribute on an existing element gives the default.
    QCOMPARE(QRNProjectSetting::GetItemValue("Language_item", "Other", "x"), QStringLiteral("x"));
    QVERIFY(xmllintAccepts(file));

    // Two elements of the same name: reading takes the first.
    writeFile(file, "<ROOTITEM><S a=\"first\"/><S a=\"second\"/></ROOTITEM>");
    QCOMPARE(QRNProjectSetting::GetItemValue("S", "a", "d"), QStringLiteral("first"));
    const QByteArray before = readBytes(file);
    // Reading a missing element leaves the file byte for byte as it was.
    QCOMPARE(QRNProjectSetting::GetItemValue("Missing", "a", "d"), QStringLiteral("d"));
    QCOMPARE(readBytes(file), before);
    QRNProjectSetting::SetItemValue("S", "a", "changed");
    // Writing changes the first element only, and the file is rewritten with a four-blank indent.
    QVERIFY(readBytes(file).contains("<S a=\"changed\"/>\n    <S a=\"second\"/>"));
    // Clears the path so later cases start without an attribute file.
    QRNProjectSetting::setAttributeFilePath(QString());
}

void tst_QProjectSetting::brokenAttributeFileIsKeptAside()
{
    const QString logs = m_home.filePath("attrlogs");
    MMLogEnable(1);
    // The log is on for this case so the moving aside can be checked in it.
    QVERIFY(MMLogInit(QFile::encodeName(logs).constData(), "log.txt"));
    const QString folder = m_home.filePath("broken");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/ProjectDefaultSetting.xml";
    const QByteArray damaged = "<ROOTITEM><WebRequests ga_collect_host=\"stats.example.org\"";
    writeFile(file, damaged);
    QRNProjectSetting::setAttributeFilePath(file);
    // A file that does not parse gives the default.
    QCOMPARE(QRNProjectSetting::GetItemValue("WebRequests", "ga_collect_host", "none"), QStringLiteral("none"));
    // The damaged file is kept beside, whole; nothing new is written by reading.
    QVERIFY(!QFile::exists(file));
    // The kept file's name is the original name, .damaged- and a suffix; exactly one is expected.
    const QStringList aside = QDir(folder).entryList({"ProjectDefaultSetting.xml.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(folder + "/" + aside.first()), damaged);
    // Writing afterwards starts a new, valid file at the original path.
    QRNProjectSetting::SetItemValue("WebRequests", "ga_collect_host", "new.example.org");
    QVERIFY(xmllintAccepts(file));
    QCOMPARE(QRNProjectSetting::GetItemValue("WebRequests", "ga_collect_host", "none"), QStringLiteral("new.example.org"));
    const QByteArray log = readBytes(logs + "/log.txt");
    QVERIFY2(log.contains("] [UI] Xml Path:" + QFile::encodeName(file) + "\n"), log.constData());
    QVERIFY2(log.contains("] [UI] Damaged settings kept as " + QFile::encodeName(folder + "/" + aside.first()) + "\n"),
             log.constData());
    // Closes and disables the log again for later cases.
    MMLogClose();
    MMLogEnable(0);
    QRNProjectSetting::setAttributeFilePath(QString());
}

void tst_QProjectSetting::domReadersRefuseDeepNesting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");
    // Builds a file with one readable element followed by depth nested elements and their end
    // tags.
    const auto nested = [](int depth, const QByteArray& open) {
        return "<ROOTITEM><WebRequests host=\"h\"/>" + open.repeated(depth) + QByteArray("</a>").repeated(depth)
            + "</ROOTITEM>";
    };
    QTest::newRow("100000 levels") << nested(100000, "<a>") << false;
    // Depth counted under the root: 255 levels are read, 256 are refused.
    QTest::newRow("255 levels under the root") << nested(255, "<a>") << true;
    QTest::newRow("256 levels under the root") << nested(256, "<a>") << false;
    // Deep nesting stays refused with a byte-order mark in front and multi-byte characters in
    // attributes.
    QTest::newRow("byte-order mark and multi-byte characters")
        << "\xEF\xBB\xBF" + nested(100000, "<a b=\"\xEF\xBB\xBF\xE0\xA4\x80\">") << false;
    // End tags inside attribute values are not real ends, so all 300 levels are still counted.
    QTest::newRow("end tags in attribute values") << nested(300, "<a x=\"</a></a>\" y='</a>'>") << false;
    // An entity's replacement opens elements with '<'s that the text never shows.
    const auto entity = [](int depth) {
        return "<!DOCTYPE ROOTITEM [<!ENTITY e \"" + QByteArray("&#60;a>").repeated(depth)
            + QByteArray("&#60;/a>").repeated(depth) + "\">]><ROOTITEM><WebRequests host=\"h\"/>&e;</ROOTITEM>";
    };
    // Nesting that comes only from an entity's replacement is counted too: 300 levels are refused,
    // 10 are read.
    QTest::newRow("entity opening 300 levels") << entity(300) << false;
    QTest::newRow("entity opening 10 levels") << entity(10) << true;
}

void tst_QProjectSetting::domReadersRefuseDeepNesting()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    QTemporaryDir dir;
    const QString file = dir.filePath("ProjectDefaultSetting.xml");
    writeFile(file, text);
    QDomDocument document;
    // Starts at the opposite of the expected result, so the check shows readXmlFile set it.
    bool parsed = !reads;
    // readXmlFile returns true in every row; parsed carries whether the document was read.
    QVERIFY(QRNProLanguageSetting::readXmlFile(file, document, parsed));
    QCOMPARE(parsed, reads);

    QRNProjectSetting::setAttributeFilePath(file);
    // Through the attribute helpers a refused file gives the default.
    QCOMPARE(QRNProjectSetting::GetItemValue("WebRequests", "host", "default"), reads ? QString("h") : QString("default"));
    QRNProjectSetting::setAttributeFilePath(QString());
    // A refused file is kept aside whole; a read one stays where it is.
    QCOMPARE(QFile::exists(file), reads);
    const QStringList aside = QDir(dir.path()).entryList({"ProjectDefaultSetting.xml.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), reads ? 0 : 1);
    if (!reads)
        QCOMPARE(readBytes(dir.filePath(aside.first())), text);
}

int main(int argc, char** argv)
{
    // Child mode is checked before QTest runs, since runChild builds its own application; any
    // other start runs the test cases.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_QProjectSetting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QProjectSetting.moc"
