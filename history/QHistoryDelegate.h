#pragma once

#include "history/QHistoryDelegateInfo.h"
#include "widgets/views/QRNControlStyleDelegate.h"

#include <QDateTime>
#include <QHash>
#include <QImage>

// Paints each history row as one rounded card across its columns: the card strip (rounded ends
// in column 0 and the last column), a line under the row, the cover framed with rounded corners
// in the cover column, and the cell buttons on top. The row state picks the strip's cell:
// selected, else hovered, else normal.
class QHistoryDelegate : public QRNControlStyleDelegate
{
    Q_OBJECT
public:
    explicit QHistoryDelegate(QObject* parent = nullptr);
    ~QHistoryDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    virtual QRect paintCover(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QRect paintItemBg(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QImage getCurImageBg(const QStyleOptionViewItem& option, const QModelIndex& index, bool cover) const;
    virtual QColor getCurTextCol(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Copies the record and rebuilds both strips.
    void setDelegateInfo(QHistoryDelegateInfo& info);
    QHistoryDelegateInfo getDelegateInfo() const;
    void InitImageBg();
    // A generated strip of four state cells that the caller owns.
    QImage* createRoundImage(bool cover);

protected:
    // 2 selected, 1 hovered, 0 normal.
    int rowState(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    // The picture of a file as it is on disk now: decoded again only when the file changed.
    QImage picture(const QString& path) const;

    struct DecodedPicture
    {
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    mutable QHash<QString, DecodedPicture> m_pictures;

    QHistoryDelegateInfo m_info;
    QImage* m_pItemImage = nullptr;
    QImage* m_pCoverImage = nullptr;
};
