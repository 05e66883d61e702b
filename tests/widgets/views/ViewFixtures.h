#pragma once

// Pieces the item-view tests share: a details model that shows each row's title, a view that
// records the tool tips it decides to show, and mouse events sent to a view.

#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

class TitleModel : public QBaseDetailsModel
{
public:
    using QBaseDetailsModel::QBaseDetailsModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return QString::fromStdString(static_cast<IBaseChunk*>(index.internalPointer())->GetTitle());
        return QBaseDetailsModel::data(index, role);
    }
};

// Counts the tool tips the view decides to show.
template <class View>
class CountingView : public View
{
public:
    using View::View;
    QStringList shown;
    QString showToolTipText(const QModelIndex& index) override
    {
        const QString text = View::showToolTipText(index);
        shown << text;
        return text;
    }
};

// A mouse event at a viewport position; moves and releases carry no held button.
inline void sendMouse(QAbstractItemView& view, QEvent::Type type, const QPoint& pos,
                      Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
        ? Qt::MouseButtons(Qt::NoButton)
        : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}
