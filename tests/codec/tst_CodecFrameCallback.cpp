// A view frees its frame callback's context as soon as it has replaced the callback, so a
// replacement must wait for a picture still being handed to the old one.

#include "CompositionHarness.h"
#include "MediaFixture.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Holds the first picture inside the callback until released, and notes whether the
// replacing call had already returned when the callback ended.
struct HeldCall {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> replaced{false};
    std::atomic<bool> replacedBeforeExit{false};
    std::atomic<bool> left{false};
    std::atomic<int> calls{0};
    CodecPlayer player = nullptr;
    bool replaceFromInside = false;

    static void take(void* context, void*)
    {
        auto* self = static_cast<HeldCall*>(context);
        if (self->calls++ > 0)
            return;
        if (self->replaceFromInside) {
            // Must not wait for its own call.
            Player_SetFrameCallback(self->player, nullptr, nullptr);
            self->replaced = true;
            return;
        }
        self->inside = true;
        QDeadlineTimer deadline(10000);
        while (!self->release && !deadline.hasExpired())
            QThread::msleep(1);
        self->replacedBeforeExit = self->replaced.load();
        self->left = true;
    }
};

} // namespace

class tst_CodecFrameCallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replacingWaitsForThePictureInHand_data();
    void replacingWaitsForThePictureInHand();
    void replacingFromInsideTheCallbackReturns_data();
    void replacingFromInsideTheCallbackReturns();

private:
    CodecPlayer openPlayer(const QString& kind, HeldCall& held);

    MediaFixture m_files;
    QString m_clip;
    std::unique_ptr<CompositionHarness::Canvas> m_canvas;
};

void tst_CodecFrameCallback::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_clip = m_files.make("clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=2", "-c:v", "ffv1"});
    if (m_clip.isEmpty())
        QSKIP("ffmpeg cannot make the clip here");
    m_canvas = std::make_unique<CompositionHarness::Canvas>(160, 120, 0xFF336699, 2000000);
}

CodecPlayer tst_CodecFrameCallback::openPlayer(const QString& kind, HeldCall& held)
{
    CodecPlayer player = Player_Create(-1);
    bool opened = false;
    if (kind == "file") {
        CodecStream stream = Stream_OpenFile(m_clip.toUtf8().constData(), 0);
        opened = stream && Player_OpenStream(player, stream, 0, 0, 0, 0);
        Stream_Release(stream);
    } else {
        opened = Player_OpenTracks(player, m_canvas->video, m_canvas->audio, 0, 0, 0, 0, 0) == 1;
        Player_SetFrameRate(player, 25, 1);
    }
    if (!opened) {
        Object_Release(player);
        return nullptr;
    }
    held.player = player;
    Player_SetFrameCallback(player, &HeldCall::take, &held);
    return player;
}

void tst_CodecFrameCallback::replacingWaitsForThePictureInHand_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("composition") << "composition";
}

void tst_CodecFrameCallback::replacingWaitsForThePictureInHand()
{
    QFETCH(QString, kind);
    HeldCall held;
    CodecPlayer player = openPlayer(kind, held);
    QVERIFY(player);
    // A file player hands the picture out before its seek returns: seek from a thread of its own.
    std::thread seeker([&] {
        Player_Seek(player, 400000);
        Player_RefreshFrame(player);
    });
    QTRY_VERIFY_WITH_TIMEOUT(held.inside, 10000);

    std::thread replacer([&] {
        Player_SetFrameCallback(player, nullptr, nullptr);
        held.replaced = true;
    });
    // Gives a setter that does not wait the chance to return while the picture is in hand.
    QThread::msleep(100);
    held.release = true;
    replacer.join();
    seeker.join();
    QTRY_VERIFY_WITH_TIMEOUT(held.left, 10000);
    QVERIFY(held.replaced);
    QVERIFY2(!held.replacedBeforeExit, "the callback was replaced while it still held a picture");

    const int calls = held.calls;
    Player_Seek(player, 800000);
    Player_RefreshFrame(player);
    Player_Close(player);
    QCOMPARE(held.calls.load(), calls); // nothing reaches the old context afterwards
    Object_Release(player);
}

void tst_CodecFrameCallback::replacingFromInsideTheCallbackReturns_data()
{
    replacingWaitsForThePictureInHand_data();
}

void tst_CodecFrameCallback::replacingFromInsideTheCallbackReturns()
{
    QFETCH(QString, kind);
    HeldCall held;
    held.replaceFromInside = true;
    CodecPlayer player = openPlayer(kind, held);
    QVERIFY(player);
    Player_Seek(player, 400000);
    Player_RefreshFrame(player);
    QTRY_VERIFY_WITH_TIMEOUT(held.replaced, 10000);
    Player_Close(player);
    Object_Release(player);
}

QTEST_MAIN(tst_CodecFrameCallback)
#include "tst_CodecFrameCallback.moc"
