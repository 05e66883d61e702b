#pragma once

#include "timeline/effects/QTLMotionDrawAttribute.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QRect>

class QColor;
class QMediaBlockChunk;
class QPainter;
class QRNStyleButton;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The motion painter: a button with the number of motions on every block that carries a
// motion the user added, and, while a motion is dragged, the frames of the blocks that would
// take it. It keeps its own font, palette and accept flag.
class QTLMotionDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLMotionDelegate(QObject* parent = nullptr);
    ~QTLMotionDelegate() override;

    // The default button: four 40 x 40 states side by side at double resolution.
    static QImage motionBtnImage();

    const QFont& font() override;
    void setFont(const QFont& font) override;
    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;
    void setShowAcceptDraw(bool show) override;
    bool isShowAcceptDraw() override;
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    // A hook for hosts; draws nothing here.
    virtual void drawIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block);
    // The motion count "f<n>"; false for a null block.
    virtual bool drawText(QPainter* painter, QRect rect, QMediaBlockChunk* block);

    void setMotionButtonImage(QString path);
    void setShowMotionCount(bool show);
    QTLMotionDrawAttribute motionDrawAttribute();
    void setmotionDrawAttribute(const QTLMotionDrawAttribute& attribute);
    void setDrawMediaEffectType(int type);
    void setAcceptMedia(QMediaBlockChunk* block);
    void setOperatMedia(QMediaBlockChunk* block);

    // The button's place in a block rectangle, as the hit test sees it.
    QRect motionBtnDrawRect(const QRect& rect);
    // The unclipped placement relative to a block's top-left corner.
    QRect btnAreaRect();
    // The button of the block at double resolution, in its state.
    QImage createIconImg(int width, int height, QMediaBlockChunk* block);
    // Colours the frame of a block that would take the dragged motion.
    void dragAcceptChangeFrame(QColor& colour, int& width, QMediaBlockChunk* block);

private:
    int buttonWidth() const;
    int buttonHeight() const;
    int buttonTop(const QRect& rect) const;
    bool acceptsDrag(QMediaBlockChunk* block);

    QFont m_font;
    QPalette m_palette;
    bool m_showAccept = false;
    QMediaBlockChunk* m_acceptBlock = nullptr;
    QMediaBlockChunk* m_operatedBlock = nullptr;
    int m_dragEffectType = 0;
    QRNStyleButton* m_button = nullptr;
    QImage m_buttonImage;
    bool m_showCount = true;
    QTLMotionDrawAttribute m_attribute;
};
