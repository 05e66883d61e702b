/*
 * Checks the shared state behind the timeline painters: a static speed-editing flag, the font,
 * palette and accept-draw flag each painter stores, and how a timeline widget set on the root
 * painter reaches the painters chained below it through addChildObject.
 */
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"

#include <QtTest>

namespace {
// Warnings counted while countWarnings is the installed message handler; reset before each use.
int g_warnings = 0;
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg)
        ++g_warnings;
}
}

class tst_QTLBasePrivateCommonApi : public QObject
{
    Q_OBJECT

private slots:
    void speedEditingStartsOff();
    void storedLooks();
    void withoutTimelineNothingIsEditable();
};

void tst_QTLBasePrivateCommonApi::speedEditingStartsOff()
{
    // The flag is static, so the test sets it back to off to leave the start state for any later
    // check.
    QVERIFY(!QTLBasePrivateCommonApi::getEditSpeedEnable());
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    QVERIFY(QTLBasePrivateCommonApi::getEditSpeedEnable());
    QTLBasePrivateCommonApi::setEitdSpeedEnable(false);
    QVERIFY(!QTLBasePrivateCommonApi::getEditSpeedEnable());
}

void tst_QTLBasePrivateCommonApi::storedLooks()
{
    QTLAudioDelegate painter;
    // A new painter starts with accept-draw off.
    QVERIFY(!painter.isShowAcceptDraw());
    QFont font;
    font.setPixelSize(13);
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Link, QColor(84, 104, 110));
    painter.setFont(font);
    painter.setPalette(palette);
    painter.setShowAcceptDraw(true);
    QCOMPARE(painter.font().pixelSize(), 13);
    QCOMPARE(painter.palette().color(QPalette::Active, QPalette::Link), QColor(84, 104, 110));
    QVERIFY(painter.isShowAcceptDraw());
}

void tst_QTLBasePrivateCommonApi::withoutTimelineNothingIsEditable()
{
    QTrackDelegate rows;
    QTrackBlockDelegate blocks;
    QTLAudioDelegate audio;
    rows.addChildObject(&blocks);
    blocks.addChildObject(&audio);
    QTrackItemChunk track;

    // Before any widget is set, the edit check warns and reports the track as not editable;
    // ignoreMessage also fails the test if that warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "PrivateCommon m_tlWgt is empty!");
    QVERIFY(!audio.trackIsEditEnable(&track));
    QCOMPARE(audio.TimelineInfo(), nullptr);

    // The link reaches every painter below the root: none of them warns any more.
    QRNTimeLineWgt timeline(0);
    // Set on the root painter only; the checks below show it reaching both painters under it.
    rows.setTimelineWgt(&timeline);
    g_warnings = 0;
    // The previous handler is put back before the compare, so a failure leaves QTest's own handler
    // in place.
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    audio.trackIsEditEnable(&track);
    blocks.trackIsEditEnable(&track);
    qInstallMessageHandler(previous);
    QCOMPARE(g_warnings, 0);
}

QTEST_MAIN(tst_QTLBasePrivateCommonApi)
#include "tst_QTLBasePrivateCommonApi.moc"
