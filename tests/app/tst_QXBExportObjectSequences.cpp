// End states and history records of converted recordings, with the codec library's
// recording double scripted clip by clip. The double writes nothing, so the test lays
// down the clip files the converters would have written.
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
        QTest::newRow("[4,4,4]") << "444" << 7 << QStringList{"(1)", "(2)", "(3)"};
        QTest::newRow("[4,6]") << "46" << 6 << QStringList{"(1)", "(3)"};
        QTest::newRow("[3]") << "3" << 8 << QStringList{"(2)", "(3)"};
        // Refused inside the start, before any file exists: failed at once, not waiting for ever.
        QTest::newRow("refused start") << "r" << 6 << QStringList{"(1)", "(2)", "(3)"};
    }

    void endStates()
    {
        QFETCH(QString, sequence);
        QFETCH(int, state);
        QFETCH(QStringList, kept);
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

        // The files the converters write; nothing has been delivered from them yet.
        const QString folder = chunk.outPath();
        QCOMPARE(folder, out.path() + "/Captured audio/");
        const QString suffix = chunk.mediaSetting()->outFileSuffix();
        auto target = [&](const QString& n) { return folder + "Captured audio" + n + '.' + suffix; };
        for (const char* n : {"(1)", "(2)", "(3)"}) {
            QFile file(target(n));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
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
        QStringList present;
        for (const char* n : {"(1)", "(2)", "(3)"})
            if (QFileInfo::exists(target(n)))
                present << n;
        QCOMPARE(present, kept);
        int thirdOpened = 0;
        for (const auto& call : codrava_double::callsTo("Converter_OpenFile"))
            thirdOpened += QString::fromStdString(call.text()).contains("(3)") ? 1 : 0;
        QCOMPARE(thirdOpened, state == 7 ? 1 : 0);
        QCOMPARE(int(records.size()), state == 7 ? 3 : sequence == "46" ? 1 : 0);
        QCOMPARE(job.getSuccessList().size(), int(records.size()));
    }

private:
    QProjectSetting* m_settings = nullptr;
};

QTEST_MAIN(tst_QXBExportObjectSequences)
#include "tst_QXBExportObjectSequences.moc"
