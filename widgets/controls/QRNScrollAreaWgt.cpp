/*
 * Builds a widget whose own layout holds one frameless, widget-resizable QScrollArea. Inside it, a
 * content widget's box layout holds the item list layout, placed between optional expanding
 * spacers. The direction is fixed once in the constructor: it picks horizontal or vertical layouts
 * and decides which spacers exist, and that decides where the items are packed. Items are added,
 * looked up and counted only in the list layout.
 */
#include "widgets/controls/QRNScrollAreaWgt.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

struct QRNScrollAreaWgt::Private
{
    QBoxLayout* m_mainLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollAreaWidget = nullptr;
    QBoxLayout* m_listLayout = nullptr;
    QSpacerItem* leadingSpacer = nullptr;
    QSpacerItem* trailingSpacer = nullptr;
    QRNScrollAreaWgt* owner = nullptr;

    void InitLayout(QRNScrollAreaWgt::Direction direction);
};

namespace {
QPalette windowPalette(const QPalette& base, const QColor& color)
{
    QPalette palette(base);
    palette.setColor(QPalette::All, QPalette::Window, color);
    return palette;
}
}

void QRNScrollAreaWgt::Private::InitLayout(QRNScrollAreaWgt::Direction direction)
{
    // The low bit gives the axis. For example, HorizontalStart is 5, and 5 & 1 = 1 means
    // horizontal, while VerticalStart is 6, and 6 & 1 = 0 means vertical.
    const bool horizontal = (int(direction) & 1) != 0;
    const bool packStart = direction == HorizontalStart || direction == VerticalStart;
    const bool packEnd = direction == HorizontalEnd || direction == VerticalEnd;

    // Built on owner, so the layout is installed on the owning widget. owner must therefore be set
    // before this runs.
    m_mainLayout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(owner)) : new QVBoxLayout(owner);
    m_mainLayout->setObjectName("m_mainLayout");
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    if (!horizontal)
        m_mainLayout->setSpacing(0);

    m_scrollArea = new QScrollArea(owner);
    m_scrollArea->setObjectName("m_scrollArea");
    m_scrollArea->setFrameStyle(QFrame::NoFrame);
    // Resizing the content widget to the viewport is what lets the spacers push the items to one
    // end.
    m_scrollArea->setWidgetResizable(true);
    if (horizontal) {
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        m_scrollArea->setMouseTracking(true);
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Created without a parent. setWidget below makes the scroll area its owner.
    m_scrollAreaWidget = new QWidget();
    m_scrollAreaWidget->setObjectName("m_scrollAreaWidget");
    m_scrollAreaWidget->setPalette(windowPalette(m_scrollAreaWidget->palette(), QColor(255, 255, 255)));
    if (!horizontal)
        m_scrollAreaWidget->setMouseTracking(true);

    QBoxLayout* content = nullptr;
    if (horizontal) {
        content = new QHBoxLayout(m_scrollAreaWidget);
        content->setObjectName("m_contentLayout");
    } else {
        content = new QVBoxLayout(m_scrollAreaWidget);
        content->setObjectName("m_centreLayout");
        content->setSpacing(0);
    }
    content->setContentsMargins(0, 0, 0, 0);

    m_listLayout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout()) : new QVBoxLayout();
    m_listLayout->setObjectName("m_listLayout");
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    // Only vertical lists get a gap of 12 between items.
    m_listLayout->setSpacing(horizontal ? 0 : 12);

    // A start direction has no leading spacer, so items sit at the start. An end direction has no
    // trailing spacer. A value that is neither gets both spacers, which centres the items.
    if (!packStart) {
        leadingSpacer = horizontal ? new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                   : new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        content->addItem(leadingSpacer);
    }
    content->addLayout(m_listLayout);
    if (!packEnd) {
        trailingSpacer = horizontal ? new QSpacerItem(40, 28, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                    : new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        content->addItem(trailingSpacer);
    }

    m_scrollArea->setWidget(m_scrollAreaWidget);
    m_mainLayout->addWidget(m_scrollArea);
}

QRNScrollAreaWgt::QRNScrollAreaWgt(Direction direction, QWidget* parent)
    : QRNWidget(parent)
    , d(new Private)
{
    d->owner = this;
    d->InitLayout(direction);
}

QRNScrollAreaWgt::QRNScrollAreaWgt(QWidget* parent)
    : QRNScrollAreaWgt(VerticalStart, parent)
{
}

QRNScrollAreaWgt::~QRNScrollAreaWgt()
{
    delete d;
}

QScrollArea* QRNScrollAreaWgt::scrollArea() const { return d->m_scrollArea; }

void QRNScrollAreaWgt::setScrollAreaColor(const QColor& color)
{
    // Starts from a default palette rather than the widget's own, so any other roles set earlier
    // are reset.
    QPalette palette;
    palette.setColor(QPalette::All, QPalette::Window, color);
    d->m_scrollAreaWidget->setPalette(palette);
}

QBoxLayout* QRNScrollAreaWgt::wgtMainLayout() const { return d->m_listLayout; }

void QRNScrollAreaWgt::addItemWgt(QWidget* widget)
{
    if (!widget)
        return;
    // Reparented to the content widget and appended after the existing items.
    widget->setParent(d->m_scrollAreaWidget);
    d->m_listLayout->addWidget(widget);
}

void QRNScrollAreaWgt::removeItemWgt(QWidget* widget)
{
    // Only takes the widget out of the list. It stays a child of the content widget and is neither
    // hidden nor deleted.
    if (widget)
        d->m_listLayout->removeWidget(widget);
}

QWidget* QRNScrollAreaWgt::getItmeWgt(int index) const
{
    // Returns null for an index out of range, and for a list entry that is not a widget.
    QLayoutItem* item = d->m_listLayout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int QRNScrollAreaWgt::getItemWgtIndex(QWidget* widget) const
{
    // Returns -1 for null, or for a widget that is not in the list.
    return widget ? d->m_listLayout->indexOf(widget) : -1;
}

int QRNScrollAreaWgt::count() const { return d->m_listLayout->count(); }
