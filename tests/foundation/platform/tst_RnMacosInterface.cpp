/*
 * Tests RnMacosInterface's UTF-8 to UTF-32 conversion and its window helpers. The conversion
 * returns an optional wide string: it is filled for valid UTF-8 and checked against expected code
 * points and the terminator, and it is empty for malformed input or null. A threaded test checks
 * that concurrent conversions do not mix results. The window tests check that getWindowPos counts
 * y from the bottom of the primary screen, that setWgtGeometry takes the same coordinates, and
 * that setWgtTopLevel makes a dialog transient for its parent's window.
 */
#include "foundation/platform/RnMacosInterface.h"

#include <QtTest>
#include <QWidget>
#include <QScreen>

class TestRnMacosInterface : public QObject {
    Q_OBJECT
private slots:
    void convertsUtf8ToUtf32_data();
    void convertsUtf8ToUtf32();
    void refusesInvalidUtf8_data();
    void refusesInvalidUtf8();
    void conversionsOnManyThreadsStayApart();
    void windowPositionFromTheBottomLeft();
    void childWindowFollowsItsParent();
};

// The rows pair UTF-8 bytes with code points, covering encodings of one to four bytes and the
// highest code point, 0x10FFFF.
void TestRnMacosInterface::convertsUtf8ToUtf32_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QVector<uint>>("codes");
    QTest::newRow("empty") << QByteArray("") << QVector<uint>{};
    QTest::newRow("ascii") << QByteArray("Tag 1") << QVector<uint>{'T', 'a', 'g', ' ', '1'};
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << QVector<uint>{0xE9};
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << QVector<uint>{0x20AC};
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QVector<uint>{0x1F600};
    QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << QVector<uint>{0x10FFFF};
    QTest::newRow("path") << QByteArray("/M\xC3\xBAsica/a b.mp3")
                          << QVector<uint>{'/', 'M', 0xFA, 's', 'i', 'c', 'a', '/', 'a', ' ', 'b', '.', 'm', 'p', '3'};
}

void TestRnMacosInterface::convertsUtf8ToUtf32()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QVector<uint>, codes);
    const std::optional<std::wstring> wide = RnMacosInterface::ConvertCharToUtft32(utf8.constData());
    QVERIFY(wide.has_value());
    // Each code point must become exactly one wide character, so the length equals the number of
    // code points.
    QCOMPARE(int(wide->size()), codes.size());
    for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(uint(wide->at(size_t(i))), codes.at(i));
    // The string must still be terminated by a zero right after its last character.
    QCOMPARE(uint(wide->c_str()[wide->size()]), 0u);
}

// Every row is malformed in a different way, and each must give an empty optional rather than a
// partial string.
void TestRnMacosInterface::refusesInvalidUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("cut short") << QByteArray("ab\xC3");
    QTest::newRow("lone continuation") << QByteArray("\x80");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("past unicode") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("invalid lead") << QByteArray("\xFF");
    QTest::newRow("latin-1") << QByteArray("caf\xE9");
}

void TestRnMacosInterface::refusesInvalidUtf8()
{
    QFETCH(QByteArray, utf8);
    QVERIFY(!RnMacosInterface::ConvertCharToUtft32(utf8.constData()).has_value());
    // A null pointer is refused the same way.
    QVERIFY(!RnMacosInterface::ConvertCharToUtft32(nullptr).has_value());
}

void TestRnMacosInterface::conversionsOnManyThreadsStayApart()
{
    // Each conversion owns its text: exports on several threads never see
    // one another's tags.
    QVector<QThread*> threads;
    // Counts conversions that fail or differ from Qt's decoding, across 4 threads of 2000
    // conversions each.
    QAtomicInt mismatches = 0;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([t, &mismatches] {
            const QByteArray text = QByteArray("thread ") + QByteArray::number(t) + " \xC3\xA9";
            for (int i = 0; i < 2000; ++i) {
                const auto wide = RnMacosInterface::ConvertCharToUtft32(text.constData());
                // Both sides go through QString, so the comparison checks every code point rather
                // than the raw bytes.
                if (!wide || QString::fromStdWString(*wide) != QString::fromUtf8(text))
                    mismatches.ref();
            }
        });
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    QCOMPARE(int(mismatches), 0);
}

void TestRnMacosInterface::windowPositionFromTheBottomLeft()
{
    // A null widget gives (0, 0).
    QCOMPARE(RnMacosInterface::getWindowPos(nullptr), QPoint(0, 0));
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 50, 200, 120);
    // Not shown yet: no native window.
    QCOMPARE(RnMacosInterface::getWindowPos(&window), QPoint(0, 0));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    const QRect frame = window.frameGeometry();
    // The expected y is the screen height minus the frame top minus the window height of 120; for
    // example, a 1080-pixel screen and a frame top of 50 give 910.
    QCOMPARE(RnMacosInterface::getWindowPos(&window), QPoint(frame.x(), screenHeight - frame.y() - 120));
    // The drawn window turns it back into its top as screen height - y - height.
    QCOMPARE(screenHeight - RnMacosInterface::getWindowPos(&window).y() - window.height(), frame.y());

    // A child widget answers for the window that holds it.
    QWidget* child = new QWidget(&window);
    child->setGeometry(10, 10, 20, 20);
    child->show();
    // A child widget reports the position of its window.
    QCOMPARE(RnMacosInterface::getWindowPos(child), RnMacosInterface::getWindowPos(&window));

    // Placing uses the same coordinates.
    RnMacosInterface::setWgtGeometry(&window, 30, screenHeight - 40 - 100, 150, 100);
    QCOMPARE(window.geometry(), QRect(30, 40, 150, 100));
}

void TestRnMacosInterface::childWindowFollowsItsParent()
{
    QWidget parent;
    parent.show();
    QWidget* box = new QWidget(&parent, Qt::Dialog);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // The dialog's native window must now have the parent's native window as its transient parent.
    RnMacosInterface::setWgtTopLevel(box);
    QCOMPARE(box->windowHandle()->transientParent(), parent.windowHandle());
    // Not a window, or no parent: nothing happens.
    QWidget* plain = new QWidget(&parent);
    RnMacosInterface::setWgtTopLevel(plain);
    RnMacosInterface::setWgtTopLevel(nullptr);
    QWidget lonely;
    lonely.show();
    RnMacosInterface::setWgtTopLevel(&lonely);
    // A window without a parent widget gets no transient parent.
    QVERIFY(lonely.windowHandle()->transientParent() == nullptr);
}

QTEST_MAIN(TestRnMacosInterface)
#include "tst_RnMacosInterface.moc"
