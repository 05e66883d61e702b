/*
 * Checks how a format setting is shared. A setting holds one format info. A subject hands its
 * setting to each attached observer and notifies them. An observer's setFormatInfo writes into
 * that shared setting and notifies every other attached observer through updatedFormatInfoUi, but
 * only when the value changes. CountingView counts notifications and records what it saw.
 * TestManager counts how often the manager asks for a setting and shows the manager observing
 * through its own subject after InitSubject.
 */
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBBaseFromatManager.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "media/analysis/QXBFormatSettingSubject.h"

#include <QtTest>

namespace {

class CountingView : public QXBFormatSettingObserver
{
public:
    // Passing a subject does not attach the view; withoutSettingNothingHappens relies on that.
    explicit CountingView(QXBFormatSettingSubject* subject = nullptr)
        : QXBFormatSettingObserver(subject)
    {
    }
    void updatedFormatInfoUi() override
    {
        ++m_shown;
        // Reads the info at notification time, so m_lastSeen shows what the setting held when the
        // call came.
        m_lastSeen = getFormatInfo();
    }

    int m_shown = 0;
    QXBFormatInfo m_lastSeen;
};

class TestManager : public QXBBaseFromatManager
{
public:
    // Passing false delays InitSubject so a test can attach views first.
    explicit TestManager(bool initialise = true)
    {
        if (initialise)
            InitSubject();
    }
    QXBBaseFormatSetting* createFormatSetting() override
    {
        // managerMakesOneSubjectAndSetting expects this count to stay at 1 however often the
        // setting is fetched.
        ++m_created;
        return new QXBBaseFormatSetting;
    }
    void InitFormatSetting() override {}
    void updatedFormatInfoUi() override { ++m_shown; }

    int m_created = 0;
    int m_shown = 0;
};

// Infos differ only by bit rate, so tests can tell two values apart, or make two equal ones.
QXBFormatInfo mp3At(quint32 bitrate)
{
    QXBFormatInfo info;
    info.m_audioOnly = true;
    info.m_formatName = "mp3";
    info.m_suffix = "mp3";
    info.m_audioEncoder = "MP3 ";
    info.m_audioBitrate = bitrate;
    return info;
}

} // namespace

class tst_FormatSettingObservers : public QObject
{
    Q_OBJECT

private slots:
    void settingCopiesInAndOut();
    void changedFormatReachesAllButTheSender();
    void equalFormatTellsNobody();
    void withoutSettingNothingHappens();
    void managerMakesOneSubjectAndSetting();
    void initSubjectTellsViewsThenFollows();
};

void tst_FormatSettingObservers::settingCopiesInAndOut()
{
    QXBBaseFormatSetting setting;
    QXBFormatInfo out = mp3At(1);
    // Returns true even on an untouched setting, overwriting out with a default info.
    QVERIFY(setting.getForamtInfo(out));
    QVERIFY(out == QXBFormatInfo()); // made on first use, in reset state
    QVERIFY(setting.setForamtInfo(mp3At(192000)));
    QVERIFY(setting.getForamtInfo(out));
    QVERIFY(out == mp3At(192000));
    // formatInfo points at the setting's own storage, never at the caller's object.
    QVERIFY(setting.formatInfo() != &out);
    // Copying the stored info onto itself in either direction keeps its value.
    QVERIFY(setting.getForamtInfo(*setting.formatInfo()));
    QVERIFY(setting.setForamtInfo(*setting.formatInfo()));
    QVERIFY(*setting.formatInfo() == mp3At(192000));
}

void tst_FormatSettingObservers::changedFormatReachesAllButTheSender()
{
    QXBBaseFormatSetting setting;
    QXBFormatSettingSubject subject;
    CountingView a, b, c;
    subject.attach(&a);
    subject.attach(&b);
    subject.attach(&c);
    subject.setFormatSetting(&setting);
    // Handing over a setting notifies each of the three attached views once.
    QCOMPARE(a.m_shown + b.m_shown + c.m_shown, 3); // notify on a new setting
    QCOMPARE(subject.getFormatSetting(), &setting);

    // Writing through b notifies a and c, but not the sender b.
    b.setFormatInfo(mp3At(320000));
    QCOMPARE(a.m_shown, 2);
    QCOMPARE(b.m_shown, 1);
    QCOMPARE(c.m_shown, 2);
    QVERIFY(a.m_lastSeen == mp3At(320000));
    QVERIFY(c.m_lastSeen == mp3At(320000));
    QVERIFY(b.getFormatInfo() == mp3At(320000));
}

void tst_FormatSettingObservers::equalFormatTellsNobody()
{
    QXBBaseFormatSetting setting;
    setting.setForamtInfo(mp3At(128000));
    QXBFormatSettingSubject subject;
    CountingView a, b;
    subject.attach(&a);
    subject.attach(&b);
    subject.setFormatSetting(&setting);
    // The value already equals the stored one, so no view is notified and both counts stay at the
    // 1 from setFormatSetting.
    a.setFormatInfo(mp3At(128000));
    QCOMPARE(a.m_shown, 1);
    QCOMPARE(b.m_shown, 1);
}

void tst_FormatSettingObservers::withoutSettingNothingHappens()
{
    CountingView lonely;
    QCOMPARE(lonely.getFormatSetting(), nullptr);
    // A view with no setting ignores the write and reads back a default info.
    lonely.setFormatInfo(mp3At(1));
    QVERIFY(lonely.getFormatInfo() == QXBFormatInfo());

    QXBFormatSettingSubject subject;
    CountingView a(&subject), b;
    subject.attach(&b); // a only knows the subject, it is not attached
    // A view that is not attached does not reach views that are, and gets no notification itself.
    a.setFormatInfo(mp3At(1));
    QCOMPARE(b.m_shown, 0);
    QCOMPARE(a.m_shown, 0);
}

void tst_FormatSettingObservers::managerMakesOneSubjectAndSetting()
{
    TestManager manager(false);
    QXBFormatSettingSubject* subject = manager.fromatObserverSubject();
    QVERIFY(subject);
    // Repeated calls return the same subject and the same setting, created once.
    QCOMPARE(manager.fromatObserverSubject(), subject);
    QXBBaseFormatSetting* setting = manager.getFormatSetting();
    QVERIFY(setting);
    QCOMPARE(manager.getFormatSetting(), setting);
    QCOMPARE(manager.m_created, 1);
}

void tst_FormatSettingObservers::initSubjectTellsViewsThenFollows()
{
    TestManager manager(false);
    CountingView view;
    manager.fromatObserverSubject()->attach(&view);
    manager.InitSubject();
    // InitSubject hands the setting over, notifying the already attached view once but not the
    // manager.
    QCOMPARE(view.m_shown, 1);
    QCOMPARE(manager.m_shown, 0); // attached after the setting was handed over
    QCOMPARE(manager.fromatObserverSubject()->getFormatSetting(), manager.getFormatSetting());

    view.setFormatInfo(mp3At(256000));
    // After InitSubject the manager follows the setting: the view's write reaches it.
    QCOMPARE(manager.m_shown, 1);
    QVERIFY(manager.getFormatInfo() == mp3At(256000));
    // The manager's own write reaches the view, but not the manager itself.
    manager.setFormatInfo(mp3At(64000));
    QCOMPARE(view.m_shown, 2);
    QCOMPARE(manager.m_shown, 1);
    QVERIFY(view.m_lastSeen == mp3At(64000));
    // view is declared after manager, so it is destroyed first; detaching drops it from the
    // subject's list before that.
    manager.fromatObserverSubject()->detach(&view);
}

QTEST_APPLESS_MAIN(tst_FormatSettingObservers)
#include "tst_FormatSettingObservers.moc"
