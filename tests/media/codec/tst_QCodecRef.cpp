// The references QCodecRef takes and lets go, counted in the recording double's call log.
#include "CodravaDouble.h"
#include "media/codec/QCodecRef.h"

#include <QtTest>

using namespace codrava_double;

namespace {

// The double's handles of one kind with the names of that kind's reference calls.
struct StreamKind {
    using Ref = QCodecStreamRef;
    static constexpr const char* retainCall = "Stream_Retain";
    static constexpr const char* releaseCall = "Stream_Release";
    static Ref::Handle make() { return Stream_CreateMemory("x", 1, 1); }
};
struct PlayerKind {
    using Ref = QCodecPlayerRef;
    static constexpr const char* retainCall = "Object_Retain";
    static constexpr const char* releaseCall = "Object_Release";
    static Ref::Handle make() { return Player_Create(2); }
};
struct TrackKind {
    using Ref = QCodecTrackRef;
    static constexpr const char* retainCall = "Track_Retain";
    static constexpr const char* releaseCall = "Track_Release";
    static Ref::Handle make() { return Track_Create(2); }
};

// The reference calls of that kind from the call log's entry `from` on, as "Retain Stream#1".
template <class Kind>
QStringList referenceCalls(size_t from)
{
    QStringList out;
    const std::vector<Call> log = calls();
    for (size_t i = from; i < log.size(); ++i) {
        const Call& call = log[i];
        if (call.name == Kind::retainCall || call.name == Kind::releaseCall)
            out << QString("%1 %2").arg(call.name == Kind::retainCall ? "Retain" : "Release",
                                        QString::fromStdString(call.args.at(0)));
    }
    return out;
}

} // namespace

class tst_QCodecRef : public QObject
{
    Q_OBJECT

private slots:
    void init() { reset(); }
    void fieldAssignment_data();
    void fieldAssignment();
    void takeHandsTheReferenceOver_data();
    void takeHandsTheReferenceOver();

private:
    template <class Kind>
    QStringList assignCalls(const QString& step);
    template <class Kind>
    QStringList takeCalls();
};

// One step on a plain handle field that holds its own reference on the first object.
template <class Kind>
QStringList tst_QCodecRef::assignCalls(const QString& step)
{
    auto held = Kind::make();
    auto other = Kind::make();
    const size_t from = calls().size();
    const auto first = held;
    if (step == "other")
        Kind::Ref::assign(held, other);
    else if (step == "itself")
        Kind::Ref::assign(held, held);
    else
        Kind::Ref::assign(held, nullptr);
    const auto expected = step == "other" ? other : step == "itself" ? first : nullptr;
    if (held != expected)
        return {"field holds the wrong handle"};
    return referenceCalls<Kind>(from);
}

void tst_QCodecRef::fieldAssignment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("expected");
    for (const char* kind : {"Stream", "Player", "Track"}) {
        const QString k = kind;
        const QString a = k == "Player" ? "Player#1" : k + "#1";
        const QString b = k == "Player" ? "Player#2" : k + "#2";
        // The new object is retained before the old one is let go: assigning a field its own
        // object never releases it on the way.
        QTest::addRow("%s to another", kind) << k << "other" << QStringList{"Retain " + b, "Release " + a};
        QTest::addRow("%s to itself", kind) << k << "itself" << QStringList{"Retain " + a, "Release " + a};
        QTest::addRow("%s to none", kind) << k << "none" << QStringList{"Release " + a};
    }
}

void tst_QCodecRef::fieldAssignment()
{
    QFETCH(QString, kind);
    QFETCH(QString, step);
    QFETCH(QStringList, expected);
    const QStringList got = kind == "Stream" ? assignCalls<StreamKind>(step)
        : kind == "Player"                   ? assignCalls<PlayerKind>(step)
                                             : assignCalls<TrackKind>(step);
    QCOMPARE(got, expected);
}

// A reference adopted from a create call, copied once and handed over: the copy's reference
// comes and goes, the handed-over one stays with the caller.
template <class Kind>
QStringList tst_QCodecRef::takeCalls()
{
    size_t from = 0;
    {
        auto ref = Kind::Ref::adopted(Kind::make());
        const auto made = ref.get();
        from = calls().size();
        { const auto copy = ref; }
        const auto taken = ref.take();
        if (ref || taken != made)
            return {"reference not handed over"};
    }
    return referenceCalls<Kind>(from);
}

void tst_QCodecRef::takeHandsTheReferenceOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Stream") << "Stream" << QStringList{"Retain Stream#1", "Release Stream#1"};
    QTest::newRow("Player") << "Player" << QStringList{"Retain Player#1", "Release Player#1"};
    QTest::newRow("Track") << "Track" << QStringList{"Retain Track#1", "Release Track#1"};
}

void tst_QCodecRef::takeHandsTheReferenceOver()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    const QStringList got = kind == "Stream" ? takeCalls<StreamKind>()
        : kind == "Player"                   ? takeCalls<PlayerKind>()
                                             : takeCalls<TrackKind>();
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(tst_QCodecRef)
#include "tst_QCodecRef.moc"
