/*
 * Holds a cell button's picture strips and appearance settings and paints it through its own
 * QDelegateStyleWidget, which it creates and deletes itself. Pictures come from files, whose
 * pixels are read later through QRNPictureReader, or from images in memory wrapped as completed
 * futures, so both paths store the same shared_future type. SetBgSelected picks which strip the
 * style draws; the other setters only store values.
 */
#include "widgets/views/QRNStyleButton.h"

#include "widgets/controls/QRNPictureReader.h"
#include "widgets/views/QDelegateStyleWidget.h"

#include <QFile>
#include <QImageReader>

struct QRNStyleButton::Private
{
    int m_nColumn = -1;
    QDelegateStyleWidget* m_pStyle = nullptr;
    // The strips, read on the worker threads when set from files; ratio 2 or as read for the screen.
    std::shared_future<QImage> m_imgNormal;
    std::shared_future<QImage> m_imgSelected;
    bool m_bShow = true;
    int m_nBtnState = 0;
    QPoint m_ptPos;
    bool m_bTableViewPosEnable = false;
    bool m_bBgHoverFollowSelected = false;
    int m_nDigitaTag = 0;
    QPoint m_ptTagPosOffset{2, -2};
    QSize m_sizeTagDraw{-1, -1};
    int m_nTagPixelSize = 12;
    QColor m_clrTagBg{255, 0, 0};
    QColor m_clrTagText{255, 255, 255};
};

QRNStyleButton::QRNStyleButton(QWidget* parent)
    : QPushButton(parent)
    , d(new Private)
{
    // Created without a parent and deleted in the destructor, since setStyle does not take
    // ownership of a style.
    d->m_pStyle = new QDelegateStyleWidget(nullptr);
    setStyle(d->m_pStyle);
}

QRNStyleButton::~QRNStyleButton()
{
    delete d->m_pStyle;
    delete d;
}

QDelegateStyleWidget* QRNStyleButton::cellStyle() const { return d->m_pStyle; }

namespace {
// Wraps an image already in memory as a completed shared_future, so it fits where file reads keep
// pending ones; the copy is marked ratio 2 first.
std::shared_future<QImage> ready(QImage image)
{
    image.setDevicePixelRatio(2);
    std::promise<QImage> promise;
    promise.set_value(image);
    return promise.get_future().share();
}
} // namespace

bool QRNStyleButton::setButtonImage(const QString& normalPath, const QString& selectedPath, bool nineGrid)
{
    // A missing normal file, or one whose size the reader cannot tell, returns false before
    // anything is changed.
    if (!QFile::exists(normalPath))
        return false;
    // The button takes its size now and its pixels when first drawn: cell buttons are drawn only
    // in a hovered row, and a window full of them is built meanwhile.
    const QSize stored = QImageReader(normalPath).size();
    if (!stored.isValid())
        return false;
    d->m_imgNormal = QRNPictureReader::readForScreenSoon(normalPath);
    // A missing selected file shares the normal future, so both states draw the same strip.
    d->m_imgSelected = QFile::exists(selectedPath) ? QRNPictureReader::readForScreenSoon(selectedPath) : d->m_imgNormal;
    d->m_pStyle->setNineGrid(nineGrid);
    // The normal strip is drawn until SetBgSelected says otherwise; a 320 by 60 strip sizes the
    // button to 40 by 30 (320/8, 60/2).
    d->m_pStyle->setDrawImage(d->m_imgNormal);
    // One picture of the four, at ratio 2.
    resize(stored.width() / 8, stored.height() / 2);
    return true;
}

bool QRNStyleButton::setButtonImage(const QImage& normal, const QImage& selected, bool nineGrid)
{
    if (normal.isNull())
        return false;
    d->m_imgNormal = ready(normal);
    // A null selected image falls back to the normal strip's future.
    d->m_imgSelected = selected.isNull() ? d->m_imgNormal : ready(selected);
    d->m_pStyle->setNineGrid(nineGrid);
    d->m_pStyle->setDrawImage(d->m_imgNormal);
    // One picture of the four, at ratio 2.
    resize(normal.width() / 8, normal.height() / 2);
    return true;
}

void QRNStyleButton::SetBgSelected(bool selected)
{
    // A selected strip that cannot be read leaves the normal one.
    const bool useSelected = selected && d->m_imgSelected.valid() && !d->m_imgSelected.get().isNull();
    // get() waits for a pending file read, so the first switch to the selected strip can block
    // until it has been read. valid() is false only before any picture was set.
    d->m_pStyle->setDrawImage(useSelected ? d->m_imgSelected : d->m_imgNormal);
    update();
}

// Lets a delegate report a click on this button for a cell; the index goes out unchanged through
// emitClickIndex.
void QRNStyleButton::clickWidgt(const QModelIndex& index) { emit emitClickIndex(index); }

// These setters only store the value; unlike SetBgSelected, none of them calls update().
void QRNStyleButton::setBtnState(int state) { d->m_nBtnState = state; }
int QRNStyleButton::getBtnState() const { return d->m_nBtnState; }
void QRNStyleButton::setColumn(int column) { d->m_nColumn = column; }
int QRNStyleButton::getColumn() const { return d->m_nColumn; }
void QRNStyleButton::setBgHoverFollowSelected(bool follow) { d->m_bBgHoverFollowSelected = follow; }
bool QRNStyleButton::getBgHoverFollwSelected() const { return d->m_bBgHoverFollowSelected; }
void QRNStyleButton::setShow(bool show) { d->m_bShow = show; }
bool QRNStyleButton::isShow() const { return d->m_bShow; }
void QRNStyleButton::setPos(const QPoint& pos) { d->m_ptPos = pos; }
QPoint QRNStyleButton::getPos() const { return d->m_ptPos; }
void QRNStyleButton::setTableViewPosEnable(bool enable) { d->m_bTableViewPosEnable = enable; }
bool QRNStyleButton::getTableViewPosEnable() const { return d->m_bTableViewPosEnable; }
void QRNStyleButton::setDigitaTag(int count) { d->m_nDigitaTag = count; }
int QRNStyleButton::getDigitaTag() const { return d->m_nDigitaTag; }
void QRNStyleButton::setTagPosOffset(const QPoint& offset) { d->m_ptTagPosOffset = offset; }
QPoint QRNStyleButton::getTagPosOffset() const { return d->m_ptTagPosOffset; }
void QRNStyleButton::setTagDrawSize(const QSize& size) { d->m_sizeTagDraw = size; }
QSize QRNStyleButton::getTagDrawSize() const { return d->m_sizeTagDraw; }
void QRNStyleButton::setTagPixelSize(int pixelSize) { d->m_nTagPixelSize = pixelSize; }
int QRNStyleButton::getTagPixelSize() const { return d->m_nTagPixelSize; }
void QRNStyleButton::setTagBgColor(const QColor& color) { d->m_clrTagBg = color; }
QColor QRNStyleButton::getTagBgColor() const { return d->m_clrTagBg; }
void QRNStyleButton::setTagTextColor(const QColor& color) { d->m_clrTagText = color; }
QColor QRNStyleButton::getTagTextColor() const { return d->m_clrTagText; }
