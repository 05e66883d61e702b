#pragma once

// Drives the track view's viewport with mouse events at pixels computed from block times,
// as a user's pointer would: presses and releases through QTest, moves with the button held
// and the global cursor kept on the pointer (the operate and auto-scroll timers read it).

#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QtTest>

class GestureDriver
{
public:
    explicit GestureDriver(TimelineFixture& fixture)
        : m_fixture(fixture)
    {
    }

    QWidget* port() const { return m_fixture.view()->viewport(); }

    // The view row showing the track, -1 when none does.
    int rowOf(QTrackItemChunk* track) const
    {
        QAbstractItemModel* model = m_fixture.view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (QBaseDetailsModel::chunkFromIndex(model->index(row, 0)) == track)
                return row;
        }
        return -1;
    }

    int rowY(QTrackItemChunk* track) const
    {
        QAbstractItemModel* model = m_fixture.view()->model();
        return m_fixture.view()->visualRect(model->index(rowOf(track), 0)).center().y();
    }

    // The viewport x of a time with the view scrolled as it is.
    int x(qint64 time) const
    {
        QTimelinePrivate* info = m_fixture.widget()->TimelineInfo();
        return info->timeConvertVisiblePos(time) - info->scrollValue();
    }

    QPoint at(qint64 time, QTrackItemChunk* track) const { return QPoint(x(time), rowY(track)); }

    void press(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QCursor::setPos(port()->mapToGlobal(pos));
        QTest::mousePress(port(), button, modifiers, pos);
    }

    void move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::LeftButton)
    {
        QCursor::setPos(port()->mapToGlobal(pos));
        QMouseEvent event(QEvent::MouseMove, pos, port()->mapToGlobal(pos), Qt::NoButton, held, modifiers);
        QApplication::sendEvent(port(), &event);
    }

    void release(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(port(), button, modifiers, pos);
    }

    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(pos, button, modifiers);
        release(pos, button, modifiers);
    }

private:
    TimelineFixture& m_fixture;
};
