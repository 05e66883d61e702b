/*
 * Paints the speed strip of a timeline block whose speed was changed, and answers the rectangles
 * that hit-testing needs. A block's sections lie end to end in untrimmed play time. cellSpan clips
 * each section to the block's visible window and maps it to viewport pixels through the timeline's
 * time-to-position conversion and scroll value; paint, paintSelectSection and speedSectionRect all
 * walk the sections this way. Colours come from the palette the constructor fills, using Active
 * for sections with source time and Inactive for freeze frames. Labels come from an optional
 * callback or the built-in speed text, and an optional button image shares the right end of each
 * label area.
 */
#include "timeline/effects/QTLSpeedRateDelegate.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {
// Yields the controller only when the block exists and its speed was changed, so every painting
// and geometry method below does nothing for an unchanged block.
QTLSpeedRateController* changedSpeedOf(QMediaBlockChunk* block)
{
    QTLSpeedRateController* controller = block ? block->getSpeedRateController() : nullptr;
    return controller && controller->getSpeedIsChange() ? controller : nullptr;
}

// A colour of the palette that replaces the usual one unless it is fully transparent.
bool opaqueEnough(const QColor& colour) { return colour.alpha() != 0; }
}

// Palette roles serve as named colours: Window fills cells, Highlight replaces the fill of the
// selected cell, LinkVisited draws separators, Link frames the selection, and WindowText and
// HighlightedText colour the labels. The Inactive group serves freeze frames.
QTLSpeedRateDelegate::QTLSpeedRateDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLSpeedRateDelegate"))
{
    QPalette colours = QTLBasePrivateCommonApi::palette();
    colours.setBrush(QPalette::Active, QPalette::Window, QColor(42, 49, 55, 255));
    colours.setBrush(QPalette::Inactive, QPalette::Window, QColor(32, 36, 42, 255));
    // Both Highlight colours are fully transparent, so as set here a selected cell keeps its
    // Window fill until another palette is applied.
    colours.setBrush(QPalette::Active, QPalette::Highlight, QColor(42, 49, 55, 0));
    colours.setBrush(QPalette::Inactive, QPalette::Highlight, QColor(32, 36, 42, 0));
    colours.setBrush(QPalette::Active, QPalette::LinkVisited, QColor(53, 60, 65, 255));
    colours.setBrush(QPalette::Active, QPalette::Link, QColor(255, 200, 46, 255));
    colours.setBrush(QPalette::Active, QPalette::WindowText, QColor(167, 177, 183, 255));
    // The Inactive text colours are transparent too, so paintText falls back to the Active
    // WindowText for frozen labels and for selected labels.
    colours.setBrush(QPalette::Inactive, QPalette::WindowText, QColor(167, 177, 183, 0));
    colours.setBrush(QPalette::Active, QPalette::HighlightedText, QColor(167, 177, 183, 0));
    colours.setBrush(QPalette::Inactive, QPalette::HighlightedText, QColor(167, 177, 183, 0));
    QTLBasePrivateCommonApi::setPalette(colours);
}

// The button is created by setSpeedButtonImage and owned here. It stays null when no image was
// set, and buttonWidth then reports 0.
QTLSpeedRateDelegate::~QTLSpeedRateDelegate() { delete m_button; }

void QTLSpeedRateDelegate::setToolTipCallBack(LabelCallback callback) { m_label = callback; }

void QTLSpeedRateDelegate::setSpeedButtonImage(QString path)
{
    // Checked first, so a missing file neither creates the button nor drops an image that was
    // already loaded.
    if (!QFileInfo::exists(path))
        return;
    if (!m_button)
        m_button = new QRNStyleButton;
    m_buttonImage = QImage(path);
    m_buttonImage.setDevicePixelRatio(2.0);
    m_button->setButtonImage(path, path, false);
}

QTLSpeedRateDrawAttribute QTLSpeedRateDelegate::speedDrawAtrribute() const { return m_attribute; }

void QTLSpeedRateDelegate::setSpeedDrawAtrribute(const QTLSpeedRateDrawAttribute& attribute)
{
    m_attribute = attribute;
}

int QTLSpeedRateDelegate::drawRectBottom() { return m_attribute.stripHeight; }

bool QTLSpeedRateDelegate::showSpeedDraw(QMediaBlockChunk* block) { return changedSpeedOf(block) != nullptr; }

QRect QTLSpeedRateDelegate::speedDrawRect(const QRect& rect)
{
    // Keeps the rectangle's left and right and its top stripHeight rows: a block at top 10 with
    // stripHeight 20 gives rows 10 to 29.
    return QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.top() + m_attribute.stripHeight - 1));
}

int QTLSpeedRateDelegate::buttonWidth() const { return m_button ? m_button->geometry().width() : 0; }

// Clips the section's untrimmed play span to the window the block shows, which runs from the
// trimmed-off left length to that length plus the block duration. It then shifts the result by the
// block start minus that length to get timeline time. Example: trim 2000, duration 6000 and a
// section from 0 to 5000 give 2000 to 5000, drawn from the block start to the block start plus
// 3000.
bool QTLSpeedRateDelegate::cellSpan(QMediaBlockChunk* block, qint64 sectionStart, qint64 sectionEnd, int& x, int& width)
{
    QTimelinePrivate* info = TimelineInfo();
    // Without timeline info no pixel can be computed, so no section counts as shown.
    if (!info)
        return false;
    const qint64 left = block->getTrimLeftTimeLeng();
    const qint64 right = left + block->getBlockDuration();
    const qint64 from = std::max(sectionStart, left);
    const qint64 to = std::min(sectionEnd, right);
    // An empty span also covers a section lying wholly in a trimmed-off part.
    if (from >= to)
        return false;
    const qint64 origin = block->getBlockStartTime() - left;
    const int scroll = info->scrollValue();
    x = info->timeConvertVisiblePos(from + origin) - scroll;
    width = info->timeConvertVisiblePos(to + origin) - scroll - x;
    return true;
}

QRect QTLSpeedRateDelegate::speedSectionRect(QMediaBlockChunk* block, const QRect& strip, const long long& start)
{
    QTLSpeedRateController* controller = changedSpeedOf(block);
    if (!controller)
        return QRect();
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : controller->getMultiSpeedRate()) {
        const qint64 e = a + section.playDuration;
        // The span is half open, so a time on a boundary picks the later section.
        if (a <= start && start < e) {
            int x = 0, w = 0;
            if (!cellSpan(block, a, e, x, w))
                return QRect();
            // The cell is at least one pixel wide, so a very short section still yields a non-null
            // rectangle.
            return QRect(QPoint(x, strip.top()), QPoint(x + std::max(w, 1) - 1, strip.top() + m_attribute.stripHeight - 1));
        }
        a = e;
    }
    return QRect();
}

void QTLSpeedRateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                                 QMediaBlockChunk* block)
{
    QTLSpeedRateController* controller = changedSpeedOf(block);
    if (!painter || !controller)
        return;
    // The save and restore keep the pen changes below from reaching the caller's painter.
    painter->save();
    const QPalette& colours = palette();
    // The controller holds the selection as an untrimmed play time, or -1 for none. A cell is
    // selected when that time lies in its half-open span.
    const qint64 selected = controller->getSelectSection();
    const int top = option.rect.top();
    const int height = m_attribute.stripHeight;
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : controller->getMultiSpeedRate()) {
        const qint64 e = a + section.playDuration;
        int x = 0, w = 0;
        if (cellSpan(block, a, e, x, w)) {
            const bool isSelected = selected != -1 && a <= selected && selected < e;
            // A section with no source time is a freeze frame and takes the Inactive colours.
            const QPalette::ColorGroup group = section.sourceDuration == 0 ? QPalette::Inactive : QPalette::Active;
            QColor fill = colours.color(group, QPalette::Window);
            if (isSelected && opaqueEnough(colours.color(group, QPalette::Highlight)))
                fill = colours.color(group, QPalette::Highlight);
            const QRect cell(QPoint(x, top), QPoint(x + std::max(w, 1) - 1, top + height - 1));
            painter->fillRect(cell, fill);
            // Every section after the first starts with a one-pixel separator at the cell's left
            // edge.
            if (a != 0) {
                painter->setPen(colours.color(QPalette::Active, QPalette::LinkVisited));
                painter->drawLine(x, top, x, top + height - 1);
            }
            paintText(painter, cell, section.sourceDuration, section.playDuration, isSelected);
        }
        a = e;
    }
    painter->restore();
}

void QTLSpeedRateDelegate::paintText(QPainter* painter, QRect cell, const long long& source, const long long& play,
                                     bool selected)
{
    if (!painter)
        return;
    painter->save();
    painter->setFont(font());
    // The label area is centred in the cell. Its right end, button width plus 10 pixels, is kept
    // for the icon, and the text gets the rest less a 5-pixel inset. Example: an area from 100 to
    // 195 with a 16-pixel button puts the icon from 169 and the text from 105 to 168.
    const QRect area = getResponseRect(cell, source, play);
    const int iconLeft = std::max(area.left(), area.right() - (buttonWidth() + 10));
    const int iconWidth = area.right() + 1 - iconLeft;
    const QRect textRect(QPoint(area.left() + 5, area.top()), QPoint(iconLeft - 1, area.bottom()));
    // Elided to the text rectangle, and never to a negative width when the cell is too narrow.
    const QString text =
        QFontMetrics(font()).elidedText(getSpeedText(source, play), Qt::ElideRight, std::max(textRect.width(), 0));

    const QPalette& colours = palette();
    const bool frozen = source == 0;
    QColor pen = colours.color(QPalette::Active, QPalette::WindowText);
    // Only a special colour that is not fully transparent replaces the Active WindowText pen.
    // Unselected sections with source time have no special colour.
    const QColor special = selected ? colours.color(frozen ? QPalette::Inactive : QPalette::Active, QPalette::HighlightedText)
                                    : (frozen ? colours.color(QPalette::Inactive, QPalette::WindowText) : QColor());
    if (special.isValid() && opaqueEnough(special))
        pen = special;
    painter->setPen(pen);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    // The picture is a cell of the image, an eighth of its width and half its height. When the
    // icon area is narrower than that, only the picture's right part is drawn, centred in the icon
    // area.
    if (iconWidth > 0 && !m_buttonImage.isNull()) {
        const int pictureWidth = m_buttonImage.width() / 8;
        const int pictureHeight = m_buttonImage.height() / 2;
        const int shown = std::min(iconWidth, pictureWidth);
        const QRect source(pictureWidth - shown, 0, shown, pictureHeight);
        const QRect target(iconLeft + (iconWidth - shown) / 2, area.top() + (area.height() - pictureHeight) / 2, shown,
                           pictureHeight);
        QBaseImageDraw::drawImage(*painter, target, source, m_buttonImage);
    }
    painter->restore();
}

void QTLSpeedRateDelegate::paintSelectSection(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QTrackOptionItem&, QMediaBlockChunk* block)
{
    QTLSpeedRateController* controller = changedSpeedOf(block);
    if (!painter || !controller)
        return;
    const qint64 selected = controller->getSelectSection();
    if (selected == -1)
        return;
    painter->save();
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : controller->getMultiSpeedRate()) {
        const qint64 e = a + section.playDuration;
        // The loop stops at the first section holding the selection, but the frame is drawn only
        // when that section shows. The frame's corner sits one pixel inside the cell's right and
        // bottom edges.
        if (a <= selected && selected < e) {
            int x = 0, w = 0;
            if (cellSpan(block, a, e, x, w)) {
                const int top = option.rect.top();
                painter->setPen(palette().color(QPalette::Active, QPalette::Link));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(QRect(QPoint(x, top), QPoint(x + w - 2, top + m_attribute.stripHeight - 2)));
            }
            break;
        }
        a = e;
    }
    painter->restore();
}

QRect QTLSpeedRateDelegate::getResponseRect(QRect cell, const long long& source, const long long& play)
{
    const int textWidth =
        QFontMetrics(font()).boundingRect(QRect(), Qt::TextSingleLine, getSpeedText(source, play)).width();
    // The width is the label's width plus 10 pixels, plus the button width and 10 more when a
    // button exists, capped at the cell width and centred. Example: text 60 and button 16 in a
    // 200-pixel cell give width 96, starting 52 pixels in.
    const int wanted = m_button ? textWidth + buttonWidth() + 20 : textWidth + 10;
    const int width = std::min(wanted, cell.width());
    const int left = cell.left() + (cell.width() - width) / 2;
    return QRect(left, cell.top(), width, cell.height());
}

QRect QTLSpeedRateDelegate::getSpeedBtnRect(QRect rect)
{
    // Gives the last buttonWidth plus 10 pixels of the rectangle, never starting left of it.
    // Without a button it gives a one-pixel column at the right end.
    const int reach = m_button ? buttonWidth() + 10 : 0;
    return QRect(QPoint(std::max(rect.left(), rect.right() - reach), rect.top()), rect.bottomRight());
}

QString QTLSpeedRateDelegate::getSpeedText(const long long& source, const long long& play)
{
    // A callback replaces all built-in text, freeze frames included.
    if (m_label)
        return m_label(source, play);
    if (source == 0)
        return QObject::tr("Freeze Frame");
    // The rate is source over play, so 4000 of source over 2000 of play reads Fast 2.00x. A zero
    // play length gives a rate of 0 rather than a division.
    const double rate = play != 0 ? static_cast<double>(source) / static_cast<double>(play) : 0.0;
    const QString kind = play < source ? QObject::tr("Fast") : (source < play ? QObject::tr("Slow") : QObject::tr("Normal"));
    return QStringLiteral("%1 %2x").arg(kind, QString::number(rate, 'f', 2));
}
