// End states and history records of converted recordings, with the codec library's
// recording double scripted clip by clip. The double writes nothing: a clip's file is the
// empty temporary file the job makes for its converter, named as saved once it is whole.
#include "app/QXBExportObject.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "media/setting/QBaseVEMediaSetting.h"

#include "CodravaDouble.h"

#include <QSignalSpy>
#include <QtTest>

class tst_QXBExportObjectSequences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_settings = new QProjectSetting;
        QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
    }

    void endStates_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("opened");
        QTest::newRow("[4,4,4]") << "444" << 7 << QStringList{"(1)", "(2)", "(3)"} << 3;
        QTest::newRow("[4,6]") << "46" << 6 << QStringList{"(1)"} << 2;
        QTest::newRow("[3]") << "3" << 8 << QStringList{} << 1;
        // Refused inside the start, before any file exists: failed at once, not waiting for ever.
        QTest::newRow("refused start") << "r" << 6 << QStringList{} << 0;
    }

    void endStates()
    {
        QFETCH(QString, sequence);
        QFETCH(int, state);
        QFETCH(QStringList, kept);
        QFETCH(int, opened);
        codrava_double::reset();
        codrava_double::setDefault("Converter_GetDuration", 1000);
        if (sequence == "46") {
            codrava_double::script("Converter_OpenFile", {1});
            codrava_double::setDefault("Converter_OpenFile", 0);
        } else if (sequence == "3") {
            codrava_double::setDefault("Converter_IsFinished", 0);
        } else if (sequence == "r") {
            codrava_double::script("Converter_Create", {0});
            codrava_double::setDefault("Converter_Create", 0);
        }
        QTemporaryDir out;
        m_settings->s_default_export_path = out.path();
        QCaptureMediaChunk chunk;
        chunk.setLocation("/in/rec.wav");
        chunk.setDuration(9000000);
        chunk.mediaSetting()->videoMediaInfo(false)->m_path = "/in/rec.wav";
        for (int i = 0; i < 3; ++i) {
            auto* clip = new QXBBaseMediaEditInfo;
            clip->setStartTime(quint64(i) * 3000000);
            clip->setDuration(2000000);
            chunk.mediaInfoList()->append(clip);
        }
        QXBExportObject job(&chunk);
        QSignalSpy states(&job, &QXBExportObject::emitChunkState);
        QSignalSpy progress(&job, &QXBExportObject::emitProgress);
        std::vector<std::unique_ptr<Sonavex::HistoryInfo>> records;
        connect(&job, &QXBExportObject::emitHistoryInfo, this,
                [&records](Sonavex::HistoryInfo* info) { records.emplace_back(info); });
        QVERIFY(job.startExprot());

        const QString folder = chunk.outPath();
        QCOMPARE(folder, out.path() + "/Captured audio/");
        const QString suffix = chunk.mediaSetting()->outFileSuffix();
        if (sequence == "3") {
            codrava_double::setDefault("Converter_IsStopped", 1);
            job.stopExprot();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() >= 6, 20000);

        QList<int> reported;
        for (const auto& args : states)
            reported << args.at(0).toInt();
        QCOMPARE(reported, QList<int>({5, state}));
        QCOMPARE(int(chunk.state()), state);
        QCOMPARE(progress.last().at(0).toInt(), 10000);
        // Only whole clips under their names; no temporary file is left.
        QStringList expected;
        for (const QString& n : kept)
            expected << "Captured audio" + n + '.' + suffix;
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        // No clip after a failed or stopped one is converted (an open may be retried, and a stop
        // can come before the first one).
        QSet<QString> targets;
        for (const auto& call : codrava_double::callsTo("Converter_OpenFile"))
            for (const std::string& arg : call.args)
                if (QString::fromStdString(arg).startsWith('"' + folder))
                    targets.insert(QString::fromStdString(arg));
        QVERIFY2(targets.size() <= opened, qPrintable(QStringList(targets.values()).join(", ")));
        if (state == 7)
            QCOMPARE(targets.size(), opened);
        QCOMPARE(int(records.size()), state == 7 ? 3 : sequence == "46" ? 1 : 0);
        QCOMPARE(job.getSuccessList().size(), int(records.size()));
    }

private:
    QProjectSetting* m_settings = nullptr;
};

QTEST_MAIN(tst_QXBExportObjectSequences)
#include "tst_QXBExportObjectSequences.moc"
