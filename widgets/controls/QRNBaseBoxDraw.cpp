/*
 * Paints a check box or radio button from pictures instead of the style. setCheckImage stores a
 * picture for each check state and sizes the check area and text area from the checked picture.
 * paintEvent paints onto the button: first the state picture, then an optional icon, then the
 * button text. Pictures are treated as double-resolution, with a device pixel ratio of 2 and
 * halved sizes, and when a disabled state is kept, each picture holds two states side by side.
 * Zero widths or heights in the icon and text rectangles are filled in from the picture or button
 * size at paint time and then kept.
 */
#include "widgets/controls/QRNBaseBoxDraw.h"

#include "widgets/windows/QBaseImageDraw.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>

struct QRNBaseBoxDraw::Private
{
    // These are deleted only when ownsImages is set; the icon is always owned.
    QImage* checkedImage = nullptr;
    QImage* uncheckedImage = nullptr;
    QImage* partialImage = nullptr;
    QImage* icon = nullptr;
    QRect iconRect;
    QRect checkRect;
    QRect textRect;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QAbstractButton* button = nullptr;
    QRNBaseBoxDraw::enumBoxType boxType = QRNBaseBoxDraw::CheckBoxType;
    bool hasDisabledState = true;
    bool ownsImages = false;
    QVariant data;
    bool bgFillMode = false;
    bool checkImageTopAlignment = false;

    // Borrowed pictures are left to their owner, and their pointers are not cleared here.
    void dropImages()
    {
        if (ownsImages) {
            delete checkedImage;
            delete uncheckedImage;
            delete partialImage;
            checkedImage = uncheckedImage = partialImage = nullptr;
        }
    }
    // The picture for the control's state, or null when that state has none.
    const QImage* stateImage() const
    {
        switch (boxType) {
        case QRNBaseBoxDraw::CheckBoxType: {
            auto* box = qobject_cast<QCheckBox*>(button);
            // A QCheckBox reports its three-state value; any other button maps only to checked or
            // unchecked.
            const Qt::CheckState state = box ? box->checkState() : (button->isChecked() ? Qt::Checked : Qt::Unchecked);
            if (state == Qt::Unchecked)
                return uncheckedImage;
            // A partially checked box with no partial picture gets null, so nothing is drawn for
            // that state.
            return state == Qt::PartiallyChecked ? partialImage : checkedImage;
        }
        case QRNBaseBoxDraw::RadioButtonType:
            return button->isChecked() ? checkedImage : uncheckedImage;
        }
        // Any other box type always uses the checked picture.
        return checkedImage;
    }
};

QRNBaseBoxDraw::QRNBaseBoxDraw(QAbstractButton* button, enumBoxType type)
    : d(new Private)
{
    d->button = button;
    d->boxType = type;
}

QRNBaseBoxDraw::~QRNBaseBoxDraw()
{
    d->dropImages();
    delete d->icon;
}

void QRNBaseBoxDraw::setCheckImage(const QString& checked, const QString& unchecked, const QString& partial,
                                   bool unused, bool hasDisabledState)
{
    // Only the checked picture's file is tested for existence before loading.
    if (!QFile::exists(checked))
        return;
    QImage checkedImage(checked);
    QImage uncheckedImage(unchecked);
    QImage partialImage;
    if (!partial.isEmpty())
        partialImage.load(partial);
    // The pictures are locals that die on return, so copy must be true for the stored pictures to
    // outlive this call.
    setCheckImage(&checkedImage, &uncheckedImage, partial.isEmpty() ? nullptr : &partialImage, unused,
                  hasDisabledState, true);
}

void QRNBaseBoxDraw::setCheckImage(QImage* checked, QImage* unchecked, QImage* partial, bool, bool hasDisabledState,
                                   bool copy)
{
    if (!d->button)
        return;
    // Owned pictures are freed before the null test, so passing a null picture clears an owned
    // set.
    d->dropImages();
    if (!checked || !unchecked)
        return;
    if (copy) {
        d->checkedImage = new QImage(*checked);
        d->uncheckedImage = new QImage(*unchecked);
        // An owned set never keeps a borrowed partial picture it would later delete.
        d->partialImage = partial ? new QImage(*partial) : nullptr;
    } else {
        d->checkedImage = checked;
        d->uncheckedImage = unchecked;
        // On the borrowed path, a null partial leaves the earlier partial pointer in place.
        if (partial)
            d->partialImage = partial;
    }
    d->ownsImages = copy;
    for (QImage* image : {d->checkedImage, d->uncheckedImage, d->partialImage})
        if (image)
            image->setDevicePixelRatio(2);

    d->hasDisabledState = hasDisabledState;
    // Example: a 64x32 checked picture with a disabled state gives a 16x16 check area (64/2/2 by
    // 32/2); without a disabled state, it gives 32x16.
    const int pictures = hasDisabledState ? 2 : 1;
    d->checkRect.setLeft(0);
    d->checkRect.setWidth(d->checkedImage->width() / pictures / 2);
    d->checkRect.setHeight(d->checkedImage->height() / 2);
    // The button is only made taller, never shorter.
    if (d->button->height() < d->checkRect.height())
        d->button->resize(d->button->width(), d->checkRect.height());
    d->textRect.setLeft(d->checkRect.width() + 5);
    // A zero width makes DrawCheckText stretch the text to the button's right edge on the next
    // paint.
    d->textRect.setWidth(0);
    d->button->update();
}

void QRNBaseBoxDraw::setBtnIcon(const QString& path)
{
    // When the file is missing, the current icon is kept.
    if (!QFile::exists(path))
        return;
    delete d->icon;
    d->icon = new QImage(path);
    d->icon->setDevicePixelRatio(2);
}

void QRNBaseBoxDraw::setIconRect(const QRect& rect) { d->iconRect = rect; }
void QRNBaseBoxDraw::setTextRect(const QRect& rect) { d->textRect = rect; }
QRect QRNBaseBoxDraw::iconRect() const { return d->iconRect; }
QRect QRNBaseBoxDraw::checkRect() const { return d->checkRect; }
QRect QRNBaseBoxDraw::textRect() const { return d->textRect; }
Qt::Alignment QRNBaseBoxDraw::alignment() const { return d->alignment; }
void QRNBaseBoxDraw::setAlignment(Qt::Alignment alignment) { d->alignment = alignment; }
void QRNBaseBoxDraw::setData(const QVariant& data) { d->data = data; }
QVariant QRNBaseBoxDraw::getData() const { return d->data; }
void QRNBaseBoxDraw::setBgFillMode(bool on) { d->bgFillMode = on; }
void QRNBaseBoxDraw::setCheckImageTopAlignment(bool on) { d->checkImageTopAlignment = on; }
// Custom drawing is on once a checked picture is stored.
bool QRNBaseBoxDraw::isCustomDraw() const { return d->checkedImage != nullptr; }

void QRNBaseBoxDraw::adjustSize()
{
    if (!d->button)
        return;
    const QString caption = d->button->text();
    const QSize text = QFontMetrics(d->button->font()).size(0, caption);
    // Example: a 16-wide check area and a caption 40 wide gives a width of 16 + 5 + 40 = 61; an
    // empty caption drops the 5-pixel gap.
    const int width = d->checkRect.width() + (caption.isEmpty() ? 0 : 5) + text.width();
    const int height = qMax(d->checkRect.height(), text.height());
    d->button->resize(width, height);
    // Resetting the width makes the text area be recomputed against the new button width.
    d->textRect.setWidth(0);
    qDebug() << "-==-=-=" << text;
}

void QRNBaseBoxDraw::paintEvent(QPaintEvent*)
{
    if (!d->button)
        return;
    QPainter painter(d->button);
    // Smooth scaling is needed because every picture is drawn scaled down from double resolution.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DrawCheckImage(painter);
    DrawIconImage(painter);
    DrawCheckText(painter);
}

void QRNBaseBoxDraw::DrawCheckImage(QPainter& painter)
{
    const int boxWidth = d->checkRect.width(), boxHeight = d->checkRect.height();
    int top;
    if (d->checkImageTopAlignment)
        top = (QFontMetrics(d->button->font()).boundingRect(QStringLiteral("a")).height() - boxHeight) / 2
              + d->textRect.top();
    else
        top = (d->button->height() - boxHeight) / 2;

    const QImage* image = d->stateImage();
    if (!image)
        return;
    QImage picture = *image;
    if (d->hasDisabledState) {
        // Passes state 0 for an enabled button and 1 for a disabled one, with 2 matching the two
        // pictures setCheckImage divided the width by.
        picture = QBaseImageDraw::statePicture(*image, d->button->isEnabled() ? 0 : 1, 2);
    }
    if (d->bgFillMode) {
        // In fill mode, the picture covers the whole button, and the check area is ignored.
        QBaseImageDraw::drawBtnImageBg(painter, d->button->rect(), picture, true);
        return;
    }
    // The whole picture is scaled into the check area, whose left edge is always 0.
    painter.drawImage(QRectF(d->checkRect.left(), top, boxWidth, boxHeight), picture,
                      QRectF(0, 0, picture.width(), picture.height()));
}

void QRNBaseBoxDraw::DrawIconImage(QPainter& painter)
{
    if (!d->icon)
        return;
    // A zero size defaults to half the picture's pixel size, to match its ratio of 2; the value is
    // stored, so it holds for later paints.
    if (d->iconRect.width() == 0)
        d->iconRect.setWidth(d->icon->width() / 2);
    if (d->iconRect.height() == 0)
        d->iconRect.setHeight(d->icon->height() / 2);
    QBaseImageDraw::drawImage(painter, d->iconRect, QRect(0, 0, d->icon->width() / 2, d->icon->height() / 2), *d->icon);
}

void QRNBaseBoxDraw::DrawCheckText(QPainter& painter)
{
    const QString caption = d->button->text();
    if (caption.isEmpty())
        return;
    const QFont saved = painter.font();
    painter.setFont(d->button->font());
    painter.setPen(d->button->palette().color(QPalette::WindowText));
    // A zero width or height is widened to the button's edge and kept for later paints.
    if (d->textRect.width() == 0)
        d->textRect.setRight(d->button->width() - 1);
    if (d->textRect.height() == 0)
        d->textRect.setBottom(d->button->height() - 1);
    if (d->checkImageTopAlignment) {
        // Top alignment draws with a default QTextOption, so long text wraps instead of being
        // elided, and the alignment setting is not used.
        painter.drawText(QRectF(d->textRect), caption, QTextOption());
    } else {
        const QString text = painter.fontMetrics().elidedText(caption, Qt::ElideRight, d->textRect.width());
        // Otherwise the text is drawn on one line, cut with an ellipsis at the area's width, and
        // placed by the stored alignment.
        painter.drawText(d->textRect, int(d->alignment), text);
    }
    painter.setFont(saved);
}
