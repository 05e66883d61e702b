#pragma once

#include "timeline/effects/QTLMediaSignDrawAttribute.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QImage>
#include <QObject>
#include <QString>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The painter of the markers inside blocks: a button per marker along the block's top,
// clipped to the block.
class QTLMediaSignDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLMediaSignDelegate(QObject* parent = nullptr);
    ~QTLMediaSignDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);

    // A file that does not load leaves the image as it is.
    void setSignBtnImage(QString path);
    QTLMediaSignDrawAttribute signDrawAttribute();
    void setSignDrawAttribute(const QTLMediaSignDrawAttribute& attribute);
    // A button is one of eight frames across the image's first half.
    int signButtonWidth();
    int signButtonHeight();

private:
    QImage m_image;
    QTLMediaSignDrawAttribute m_attribute;
};
