// The bytes every effect writes, against an independent script written from the effects'
// format strings and formulas (subtitle_oracle.py): each effect on "ab" with both parts, the
// head and tail parts alone and joined, the clocks at telling durations and the edge values.

#include "SubtitleOracle.h"

#include "effects/subtitle/ISubManager.h"

#include <QtTest>

extern "C" ISubManager *GetSubManager(int kind);

class tst_SubtitleOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesOracle_data();
    void matchesOracle();
    void everyEffectIsCovered();

private:
    QList<SubtitleOracleCase> m_cases;
    QString m_error;
};

void tst_SubtitleOutput::initTestCase()
{
    m_cases = runSubtitleOracle(&m_error);
}

void tst_SubtitleOutput::matchesOracle_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases[i].label())) << i;
}

void tst_SubtitleOutput::matchesOracle()
{
    if (m_cases.isEmpty())
        QSKIP(qPrintable(m_error));
    QFETCH(int, index);
    const SubtitleOracleCase &c = m_cases[index];
    ISubEff *effect = c.create();
    QVERIFY(effect);
    const char *out = effect->ProcessString(c.text.constData());
    QCOMPARE(out != nullptr, c.hasOutput);
    if (out)
        QCOMPARE(QByteArray(out), c.output);
    GetSubManager(0)->DestroyEffect(effect);
}

void tst_SubtitleOutput::everyEffectIsCovered()
{
    if (m_cases.isEmpty())
        QSKIP(qPrintable(m_error));
    ISubManager *manager = GetSubManager(0);
    for (int i = 0; i < manager->GetEffectCount(); ++i) {
        const QByteArray name = manager->GetEffectName(i);
        const bool covered = std::any_of(m_cases.begin(), m_cases.end(), [&](const SubtitleOracleCase &c) {
            return c.effect == name && c.usingType == 3 && c.text == "ab";
        });
        QVERIFY2(covered, name.constData());
    }
}

QTEST_GUILESS_MAIN(tst_SubtitleOutput)
#include "tst_subtitleoutput.moc"
