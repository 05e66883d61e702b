#pragma once

// A QSignalSpy for signals that a worker thread emits. QSignalSpy appends on the emitting
// thread while the test reads on its own, and a list grown under a reader crashes it now
// and then. This one records on the thread that made it: at once when the signal comes
// from that thread, through a queued call when it comes from another (so the test sees it
// once it lets events run, as in wait() or QTRY_*).

#include <QList>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <type_traits>

class ThreadSignalSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <class Sender, class... Args>
    ThreadSignalSpy(const Sender* sender, void (Sender::*signal)(Args...))
    {
        connect(sender, signal, this, [this](std::decay_t<Args>... args) {
            append(QList<QVariant>{QVariant::fromValue(args)...});
        });
    }

    // True when a call comes within the time.
    bool wait(int timeoutMs = 5000)
    {
        const int before = size();
        return QTest::qWaitFor([&] { return size() > before; }, timeoutMs);
    }
};
