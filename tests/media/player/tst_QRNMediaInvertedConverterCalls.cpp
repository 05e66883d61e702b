// The reverse converter's calls into the codec library, on its recording double.
#include "CodravaDouble.h"
#include "common/ThreadSignalSpy.h"
#include "media/convert/DoubleLog.h"
#include "media/player/QRNMediaInvertedConverter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace codrava_double;

// Runs the reverse converter on the recording double and checks its parameters, its call order,
// its handling of a failure and the pacing of its polls.
class tst_QRNMediaInvertedConverterCalls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void outputParameters_data();
    void outputParameters();
    void failureReportedAsFinished();
    void pollsAreSpaced();

private:
    QTemporaryDir m_dir;
};

void tst_QRNMediaInvertedConverterCalls::init()
{
    reset();
}

void tst_QRNMediaInvertedConverterCalls::outputParameters_data()
{
    QTest::addColumn<QSize>("request");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("1920x1080") << QSize(1920, 1080)
                               << QStringList{"Param_SetVideoSize(Param#1, 1280, 720)",
                                              "Param_SetVideoCodec(Param#1, 28)", "Param_SetVideoQuality(Param#1, 60)"};
    QTest::newRow("1000x1921") << QSize(1000, 1921)
                               << QStringList{"Param_SetVideoSize(Param#1, 666, 1280)",
                                              "Param_SetVideoCodec(Param#1, 28)", "Param_SetVideoQuality(Param#1, 60)"};
    // The width is limited to 1280. The scaled height, 100 × 1280 / 1281 ≈ 99.9, comes out as 100,
    // an even number, not 99.
    QTest::newRow("1281x100 raised to even") << QSize(1281, 100)
                                             << QStringList{"Param_SetVideoSize(Param#1, 1280, 100)",
                                                            "Param_SetVideoCodec(Param#1, 28)",
                                                            "Param_SetVideoQuality(Param#1, 60)"};
    // Under the limit the odd size is kept, with the other codec value and quality 90.
    QTest::newRow("645x481") << QSize(645, 481)
                             << QStringList{"Param_SetVideoSize(Param#1, 645, 481)", "Param_SetVideoCodec(Param#1, 8)",
                                            "Param_SetVideoQuality(Param#1, 90)"};
    // With a zero width no Param_Set call is made, and the conversion must still succeed.
    QTest::newRow("no size") << QSize(0, 720) << QStringList();
}

void tst_QRNMediaInvertedConverterCalls::outputParameters()
{
    QFETCH(QSize, request);
    QFETCH(QStringList, params);
    const QString target = m_dir.filePath("copy");
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy finished(&converter, &QRNMediaInvertedConverter::emitFinish);
    // source.mp4 is never created; with the double, the outcome does not depend on that file.
    converter.startInvertConverter(m_dir.filePath("source.mp4"), target, request.width(), request.height());
    QVERIFY(finished.wait());
    QVERIFY(converter.wait(5000));
    QVERIFY(converter.getIsSuccessed());
    QCOMPARE(callsOf({"Param_Set"}), params);
    const QStringList log = callsOf({"Converter_", "Stream_Release", "Param_Release"});
    // The stream is released right after the converter opens it and before Start. The target is
    // opened in the framedump format with the parameters.
    QCOMPARE(log.mid(0, 5),
             (QStringList{"Converter_Create(-1)",
                          QString("Converter_OpenStream(Converter#1, Stream#1, \"%1\", \"framedump\", Param#1)").arg(target),
                          "Stream_Release(Stream#1)", "Converter_Start(Converter#1)",
                          "Converter_IsFinished(Converter#1)"}));
    // Teardown order: parameters first, then close, then release of the converter.
    QCOMPARE(log.mid(log.size() - 3),
             (QStringList{"Param_Release(Param#1)", "Converter_Close(Converter#1)", "Converter_Release(Converter#1)"}));
}

void tst_QRNMediaInvertedConverterCalls::failureReportedAsFinished()
{
    // The library ends a conversion that failed on its own as finished and stopped.
    const QString target = m_dir.filePath("partial");
    // A file already at the target path must be gone after the failed run.
    QFile partial(target);
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("half a file");
    partial.close();
    // A stopped answer without a stop request counts as a failure.
    setDefault("Converter_IsStopped", 1);
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy progress(&converter, &QRNMediaInvertedConverter::emitProgress);
    ThreadSignalSpy finished(&converter, &QRNMediaInvertedConverter::emitFinish);
    converter.startInvertConverter(m_dir.filePath("source.mp4"), target, 640, 480);
    QVERIFY(finished.wait());
    QVERIFY(!converter.getIsSuccessed());
    QVERIFY(!QFile::exists(target));
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void tst_QRNMediaInvertedConverterCalls::pollsAreSpaced()
{
    // The conversion never finishes. Positions 100, 100 and 500 of 1000 give 10, 10 and 50
    // percent. The repeated 10 is sent once, and the stop adds 100.
    setDefault("Converter_IsFinished", 0);
    setDefault("Converter_GetDuration", 1000);
    script("Converter_GetPosition", {100, 100, 500});
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy progress(&converter, &QRNMediaInvertedConverter::emitProgress);
    QElapsedTimer clock;
    clock.start();
    converter.startInvertConverter(m_dir.filePath("source.mp4"), m_dir.filePath("copy"), 640, 480);
    // Four polls use up all three scripted positions before the stop.
    QTRY_VERIFY(callsTo("Converter_IsFinished").size() >= 4);
    converter.stopInvertConverter();
    const qint64 elapsed = clock.elapsed();
    // A poll every 100 ms: a loop without a pause would have made thousands.
    QVERIFY2(qint64(callsTo("Converter_IsFinished").size()) <= elapsed / 100 + 2,
             qPrintable(QString("%1 polls in %2 ms").arg(callsTo("Converter_IsFinished").size()).arg(elapsed)));
    // stopInvertConverter asks the library to stop exactly once.
    QCOMPARE(int(callsTo("Converter_Stop").size()), 1);
    QVERIFY(!converter.getIsSuccessed());
    QVERIFY(!converter.getIsProgressing());
    progress.flush();
    QList<int> sent;
    for (const QList<QVariant>& p : progress)
        sent << p.at(0).toInt();
    QCOMPARE(sent, (QList<int>{10, 50, 100}));
}

QTEST_GUILESS_MAIN(tst_QRNMediaInvertedConverterCalls)
#include "tst_QRNMediaInvertedConverterCalls.moc"
