#pragma once

// A QSignalSpy for signals that a worker thread emits. QSignalSpy appends on the emitting
// thread while the test reads on its own, and a list grown under a reader crashes it now
// and then. This one records on the thread that made it: at once when the signal comes
// from that thread, through a queued call when it comes from another (so the test sees it
// once it lets events run, as in wait(), flush() or QTRY_*).

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QTest>
#include <QVariant>
#include <QVector>

#include <type_traits>
#include <utility>

class ThreadSignalSpy : public QObject, public QList<QList<QVariant>>
{
public:
    // The sender may be of a class derived from the one that declares the signal.
    template <class Object, class Sender, class... Args>
    ThreadSignalSpy(const Object* sender, void (Sender::*signal)(Args...))
        : m_types(typesOf<std::decay_t<Args>...>(QMetaMethod::fromSignal(signal), std::index_sequence_for<Args...>{}))
    {
        connect(sender, signal, this, [this](std::decay_t<Args>... args) {
            const void* values[] = {&args..., nullptr};
            QList<QVariant> call;
            for (int i = 0; i < m_types.size(); ++i)
                call << QVariant(m_types.at(i), values[i]);
            append(call);
        });
    }

    // True when a call comes within the time.
    bool wait(int timeoutMs = 5000)
    {
        const int before = size();
        return QTest::qWaitFor([&] { return size() > before; }, timeoutMs);
    }

    // Takes in every call other threads have queued so far. Once the emitting thread has
    // ended (joined by a stop or wait()), the list is complete without waiting, and a count
    // checked then also holds that nothing more came.
    void flush() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

private:
    // As QSignalSpy keeps them: a declared type as itself (registered here, so that a queued
    // call can carry it), another by the name the test registered; a pointer of a type the
    // meta-type system does not know is kept as void* (queued calls carry any pointer).
    template <class T>
    static int typeOf(int registered)
    {
        if constexpr (QMetaTypeId2<T>::Defined)
            return qMetaTypeId<T>();
        else if (registered != QMetaType::UnknownType)
            return registered;
        else
            return std::is_pointer<T>::value ? int(QMetaType::VoidStar) : int(QMetaType::UnknownType);
    }

    template <class... Args, std::size_t... I>
    static QVector<int> typesOf(const QMetaMethod& signal, std::index_sequence<I...>)
    {
        return {typeOf<Args>(signal.parameterType(int(I)))...};
    }

    const QVector<int> m_types;
};
