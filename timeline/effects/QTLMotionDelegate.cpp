/*
 * Paints the motion button on media blocks and colours the frames of blocks that would take a
 * dragged motion. For each block whose controller supports motions and holds a user-added motion,
 * paint builds a double-size image with createIconImg. That image holds the drawIcon hook, the
 * style button in the block's hover or pressed state, and the count text. paint then draws the
 * part that fits inside the block. Placement comes from the draw attribute through buttonTop, and
 * the size comes from the button image. Drag frames need the block to sit on an editable track and
 * to accept the dragged effect type.
 */
#include "timeline/effects/QTLMotionDelegate.h"

#include "timeline/effects/QTLEffectAcceptTypeMgr.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {
constexpr int kAcceptFrameWidth = 4;
constexpr int kDefaultButtonSize = 20;

// Null for a null block, a block without a controller or one whose policy refuses motions.
QTLMotionController* supportingController(QMediaBlockChunk* block)
{
    QTLMotionController* controller = block ? block->getMotionController() : nullptr;
    return controller && controller->isSupportMotion() ? controller : nullptr;
}
}

QTLMotionDelegate::QTLMotionDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLMotionDelegate"))
{
    // Window colours the frame of every accepting block, Highlight the one under the drag, and
    // WindowText the count.
    m_palette.setBrush(QPalette::Active, QPalette::Window, QColor(67, 155, 238));
    m_palette.setBrush(QPalette::Active, QPalette::Highlight, QColor(21, 182, 116));
    m_palette.setBrush(QPalette::Active, QPalette::WindowText, QColor(100, 255, 100));
    // The button has no parent, so the destructor deletes it.
    m_button = new QRNStyleButton(nullptr);
    m_buttonImage = motionBtnImage();
    m_button->setButtonImage(m_buttonImage, m_buttonImage, false);
}

QTLMotionDelegate::~QTLMotionDelegate() { delete m_button; }

QImage QTLMotionDelegate::motionBtnImage()
{
    // There are four 40-pixel cells across, with the fill alpha rising from 150 to 230 cell by
    // cell.
    QImage image(160, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(45, 41, 48, 180), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const int alphas[4] = {150, 180, 230, 230};
    for (int cell = 0; cell < 4; ++cell) {
        const int x = cell * 40;
        painter.setBrush(QColor(153, 162, 165, alphas[cell]));
        // Each square is inset by one pixel so the 2-pixel pen stays inside its cell.
        const QPolygon square({QPoint(x + 1, 1), QPoint(x + 39, 1), QPoint(x + 39, 39), QPoint(x + 1, 39)});
        painter.drawPolygon(square, Qt::OddEvenFill);
    }
    return image;
}

const QFont& QTLMotionDelegate::font() { return m_font; }
void QTLMotionDelegate::setFont(const QFont& font) { m_font = font; }
const QPalette& QTLMotionDelegate::palette() { return m_palette; }
void QTLMotionDelegate::setPalette(const QPalette& palette) { m_palette = palette; }
void QTLMotionDelegate::setShowAcceptDraw(bool show) { m_showAccept = show; }
bool QTLMotionDelegate::isShowAcceptDraw() { return m_showAccept; }

void QTLMotionDelegate::setMotionButtonImage(QString path)
{
    // Loading the image first rejects an unreadable path before the button is touched.
    const QImage image(path);
    if (!m_button || image.isNull())
        return;
    // m_buttonImage changes only when the button takes the path, so the size used for placement
    // matches the drawn button.
    if (m_button->setButtonImage(path, path, false))
        m_buttonImage = image;
}

void QTLMotionDelegate::setShowMotionCount(bool show) { m_showCount = show; }
QTLMotionDrawAttribute QTLMotionDelegate::motionDrawAttribute() { return m_attribute; }
void QTLMotionDelegate::setmotionDrawAttribute(const QTLMotionDrawAttribute& attribute) { m_attribute = attribute; }
void QTLMotionDelegate::setDrawMediaEffectType(int type) { m_dragEffectType = type; }
void QTLMotionDelegate::setAcceptMedia(QMediaBlockChunk* block) { m_acceptBlock = block; }
void QTLMotionDelegate::setOperatMedia(QMediaBlockChunk* block) { m_operatedBlock = block; }

int QTLMotionDelegate::buttonWidth() const
{
    // The default 160 x 40 image gives 160 / 8 = 20 by 40 / 2 = 20, the same as
    // kDefaultButtonSize.
    return m_buttonImage.isNull() ? kDefaultButtonSize : m_buttonImage.width() / 8;
}

int QTLMotionDelegate::buttonHeight() const
{
    return m_buttonImage.isNull() ? kDefaultButtonSize : m_buttonImage.height() / 2;
}

int QTLMotionDelegate::buttonTop(const QRect& rect) const
{
    // free is the room left under the button. For a block with top 0 and bottom 49 and a 20-pixel
    // button, free = 49 - 19 = 30: a topOffset of -1 centres the button at 15, and fromBottom with
    // offset 5 puts it at 25, so its last row 44 is 5 rows above 49.
    const int free = rect.bottom() - rect.top() - (buttonHeight() - 1);
    if (m_attribute.topOffset == -1)
        return rect.top() + free / 2;
    if (m_attribute.fromBottom)
        return rect.top() + free - m_attribute.topOffset;
    return rect.top() + m_attribute.topOffset;
}

QRect QTLMotionDelegate::motionBtnDrawRect(const QRect& rect)
{
    const int x = rect.left() + m_attribute.leftOffset;
    const int y = buttonTop(rect);
    // The width is clipped to the block: with left 0, right 29 and leftOffset 15, the width is
    // min(14, 20) = 14.
    const int width = std::min(rect.right() - x, buttonWidth());
    return QRect(QPoint(x, y), QPoint(x + width - 1, y + buttonHeight() - 1));
}

QRect QTLMotionDelegate::btnAreaRect()
{
    // topOffset is used as it is here, without the centring or fromBottom handling of buttonTop.
    return QRect(m_attribute.leftOffset, m_attribute.topOffset, buttonWidth(), buttonHeight());
}

void QTLMotionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                              QMediaBlockChunk* block)
{
    QTLMotionController* controller = supportingController(block);
    if (!painter || !controller || !controller->isShowEditBtn())
        return;
    const QRect rect = option.rect;
    const int w = buttonWidth();
    const int h = buttonHeight();
    const int x = rect.left() + m_attribute.leftOffset;
    const int y = buttonTop(rect);
    // The image is built at twice the button size.
    const QImage image = createIconImg(2 * w, 2 * h, block);
    // Nothing is drawn when the button starts past the block's right edge or lies wholly left of x
    // = 0.
    if (x >= rect.right() + 1 || image.isNull() || x + w <= 0)
        return;
    // A block narrower than the button shows the button's left part.
    const int visible = std::min(rect.right() + 1 - x, w);
    QBaseImageDraw::drawImage(*painter, QRect(x, y, visible, h), QRect(0, 0, visible, h), image);
}

QImage QTLMotionDelegate::createIconImg(int width, int height, QMediaBlockChunk* block)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect rect(0, 0, width, height);
    drawIcon(&painter, rect, block);
    if (m_button) {
        m_button->SetBgSelected(false);
        QStyleOptionButton option;
        option.rect = rect;
        option.state = QStyle::State_Enabled;
        option.iconSize = QSize(19, 17);
        option.text = m_button->text();
        // Only the operated block shows a state: button state 1 adds hover, 2 adds pressed, and
        // any other value draws it plain.
        if (block && block == m_operatedBlock) {
            const int state = block->getMotionController()->getBtnState();
            if (state == 1)
                option.state |= QStyle::State_MouseOver;
            else if (state == 2)
                option.state |= QStyle::State_Sunken;
        }
        // Drawing through the button's style makes the image follow that style.
        m_button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, m_button);
    }
    // The count is painted after the button, so it lies on top of it.
    if (m_showCount)
        drawText(&painter, rect, block);
    return image;
}

void QTLMotionDelegate::drawIcon(QPainter*, QRect, QMediaBlockChunk*) {}

bool QTLMotionDelegate::drawText(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    if (!block || !painter)
        return false;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont doubled = m_font;
    // The button is drawn at twice its size.
    doubled.setPixelSize(std::max(1, QFontInfo(m_font).pixelSize() * 2));
    painter->setFont(doubled);
    const QString text = QStringLiteral("f%1").arg(block->getMotionController()->count());
    // Text wider than the rectangle is cut on the right with an ellipsis.
    const QString shown = QFontMetrics(doubled).elidedText(text, Qt::ElideRight, rect.width());
    painter->setPen(m_palette.color(QPalette::Active, QPalette::WindowText));
    painter->drawText(rect, Qt::AlignCenter, shown);
    painter->restore();
    return true;
}

bool QTLMotionDelegate::acceptsDrag(QMediaBlockChunk* block)
{
    if (!block || !m_showAccept)
        return false;
    // A block whose parent is not a track item gets null here and is refused.
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    QTLMotionController* controller = supportingController(block);
    return track && trackIsEditEnable(track) && controller &&
           controller->effectAccepteTypeMgr()->findType(m_dragEffectType);
}

void QTLMotionDelegate::dragAcceptChangeFrame(QColor& colour, int& width, QMediaBlockChunk* block)
{
    if (!acceptsDrag(block))
        return;
    // The block currently under the drag gets Highlight and every other accepting block gets
    // Window, both with a 4-pixel frame.
    colour = m_palette.color(QPalette::Active, block == m_acceptBlock ? QPalette::Highlight : QPalette::Window);
    width = kAcceptFrameWidth;
}
