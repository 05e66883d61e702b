#include "media/lists/QXBBaseChunk.h"
#include "media/lists/QXBDelegateInfo.h"
#include "widgets/views/QViewImageRegistry.h"

#include <QImage>
#include <QtTest>

namespace {
QString thumbnailOf(IBaseChunk& row)
{
    return QString::fromStdString(row.getThumbnailImage());
}

QString hexAddress(const void* p)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(p), 16);
}
} // namespace

class tst_QXBBaseChunk : public QObject
{
    Q_OBJECT

private slots:
    void newRowHasNothing()
    {
        QXBBaseChunk row(false);
        QCOMPARE(row.progress(), 0);
        QCOMPARE(row.GetCoverImage(), nullptr);
        QVERIFY(!row.isFail());
        row.setProgress(100000);
        row.setFail(true);
        QCOMPARE(row.progress(), 100000);
        QVERIFY(row.isFail());
    }

    // The text names the cover the row owns, and only while it owns it.
    void coverReplacesAndFreesThePrevious()
    {
        QXBBaseChunk row(true);
        auto* first = new QImage(4, 4, QImage::Format_ARGB32);
        row.setCoverImage(first);
        const QString firstKey = hexAddress(first);
        QCOMPARE(thumbnailOf(row), firstKey);
        QVERIFY(QViewImageRegistry::isRegistered(firstKey));

        auto* second = new QImage(8, 8, QImage::Format_ARGB32);
        row.setCoverImage(second);
        QCOMPARE(row.GetCoverImage(), second);
        QCOMPARE(thumbnailOf(row), hexAddress(second));
        QVERIFY(!QViewImageRegistry::isRegistered(firstKey));

        // Handing over the image the row already holds keeps it.
        row.setCoverImage(second);
        QCOMPARE(row.GetCoverImage(), second);
        QCOMPARE(QViewImageRegistry::image(thumbnailOf(row)).size(), QSize(8, 8));

        row.setCoverImage(nullptr);
        QCOMPARE(row.GetCoverImage(), nullptr);
        QCOMPARE(thumbnailOf(row), QStringLiteral("0x0"));
        QVERIFY(!QViewImageRegistry::isRegistered(hexAddress(second)));
    }

    void deletedRowUnregistersItsCover()
    {
        auto* row = new QXBBaseChunk(false);
        row->setCoverImage(new QImage(2, 2, QImage::Format_ARGB32));
        const QString key = thumbnailOf(*row);
        IBaseChunk copy;
        copy = *row;
        QCOMPARE(thumbnailOf(copy), key);
        delete static_cast<IBaseChunk*>(row);
        QVERIFY(!QViewImageRegistry::isRegistered(key));
        QVERIFY(QViewImageRegistry::image(thumbnailOf(copy)).isNull());
    }

    void lookRecordDefaultsAndCopies()
    {
        const QXBDelegateInfo info;
        QCOMPARE(info.m_coverColumn, -1);
        QCOMPARE(info.m_lastColumn, -1);
        QCOMPARE(info.m_nameColumn, -1);
        for (int r : info.m_cornerRadius)
            QCOMPARE(r, 0);
        const QColor white(255, 255, 255, 255);
        for (const QColor& c : {info.m_normalColor, info.m_hoverColor, info.m_progressColor, info.m_progressTextColor,
                                info.m_lineColor, info.m_selectedLineColor, info.m_hoverLineColor})
            QCOMPARE(c, white);
        QCOMPARE(info.m_cellColor.alpha(), 0);
        QCOMPARE(info.m_failColor.alpha(), 0);
        QCOMPARE(info.m_progressMaskColor, QColor(46, 46, 46, 128));
        QCOMPARE(info.m_bgMargins, QMargins(0, 0, 0, 0));
        QCOMPARE(info.m_coverMargins, QMargins(5, 5, 5, 5));
        QCOMPARE(info.m_normalLine, QMargins());
        QCOMPARE(info.m_hoverLine, QMargins());
        QCOMPARE(info.m_selectedLine, QMargins());
        QCOMPARE(info.m_nameRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(info.m_nameRect.isNull());
        QCOMPARE(info.m_nameWidthRatio, 0.0);
        QCOMPARE(info.m_nameMinWidth, 0);
        QVERIFY(info.m_defaultCoverPath.isEmpty() && info.m_bgImagePath.isEmpty() && info.m_coverMaskPath.isEmpty());
        QCOMPARE(info.m_coverMode, 0);

        QXBDelegateInfo capture;
        capture.m_coverColumn = 0;
        capture.m_lastColumn = 6;
        capture.m_nameColumn = 1;
        capture.m_cornerRadius[2] = 6;
        capture.m_cellColor = QColor(26, 28, 38);
        capture.m_nameRect = QRect(QPoint(2, 9), QPoint(3, 30));
        capture.m_nameWidthRatio = 0.8;
        capture.m_defaultCoverPath = QStringLiteral("/cover.png");
        capture.m_coverMode = 2;
        const QXBDelegateInfo copied(capture);
        QXBDelegateInfo assigned;
        assigned = capture;
        for (const QXBDelegateInfo* c : std::initializer_list<const QXBDelegateInfo*>{&copied, &assigned}) {
            QCOMPARE(c->m_coverColumn, 0);
            QCOMPARE(c->m_lastColumn, 6);
            QCOMPARE(c->m_nameColumn, 1);
            QCOMPARE(c->m_cornerRadius[2], 6);
            QCOMPARE(c->m_cellColor, QColor(26, 28, 38));
            QCOMPARE(c->m_nameRect, QRect(QPoint(2, 9), QPoint(3, 30)));
            QCOMPARE(c->m_nameWidthRatio, 0.8);
            QCOMPARE(c->m_defaultCoverPath, QStringLiteral("/cover.png"));
            QCOMPARE(c->m_coverMode, 2);
        }
    }
};

QTEST_APPLESS_MAIN(tst_QXBBaseChunk)
#include "tst_QXBBaseChunk.moc"
