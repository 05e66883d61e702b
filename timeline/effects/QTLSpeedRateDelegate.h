#pragma once

#include "timeline/effects/QTLSpeedRateDrawAttribute.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

class QMediaBlockChunk;
class QPainter;
class QRNStyleButton;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The speed painter: a strip along the top of a block whose speed was changed, one cell per
// speed section with a separator and the section's speed, the selected section framed. It
// also answers the geometry the strip's gestures hit-test against.
class QTLSpeedRateDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    // A section's label from its source and play durations.
    typedef QString (*LabelCallback)(const long long& source, const long long& play);

    explicit QTLSpeedRateDelegate(QObject* parent = nullptr);
    ~QTLSpeedRateDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    virtual void paintSelectSection(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QTrackOptionItem& item, QMediaBlockChunk* block);
    virtual void paintText(QPainter* painter, QRect cell, const long long& source, const long long& play,
                           bool selected);

    // Null gives the built-in labels back.
    void setToolTipCallBack(LabelCallback callback);
    // A file that does not exist changes nothing.
    void setSpeedButtonImage(QString path);
    QTLSpeedRateDrawAttribute speedDrawAtrribute() const;
    void setSpeedDrawAtrribute(const QTLSpeedRateDrawAttribute& attribute);
    int drawRectBottom();
    // The strip is shown only for a block whose speed was changed.
    bool showSpeedDraw(QMediaBlockChunk* block);
    // The strip of a block rectangle.
    QRect speedDrawRect(const QRect& rect);
    // The cell of the section under an untrimmed play time inside a strip; null when none
    // shows there.
    QRect speedSectionRect(QMediaBlockChunk* block, const QRect& strip, const long long& start);
    // The label area centred in a cell, and the button area at a rectangle's right end.
    QRect getResponseRect(QRect cell, const long long& source, const long long& play);
    QRect getSpeedBtnRect(QRect rect);
    QString getSpeedText(const long long& source, const long long& play);

private:
    // The pixels a section's visible part covers, from x over width; false when none.
    bool cellSpan(QMediaBlockChunk* block, qint64 sectionStart, qint64 sectionEnd, int& x, int& width);
    int buttonWidth() const;

    QTLSpeedRateDrawAttribute m_attribute;
    LabelCallback m_label = nullptr;
    QRNStyleButton* m_button = nullptr;
    QImage m_buttonImage;
};
