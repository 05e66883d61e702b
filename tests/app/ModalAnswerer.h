#pragma once

#include "common/MessageBoxes.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

// Answers every message box that runs while it lives with the button of the given result, and
// keeps the messages it saw.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(int result = 1)
        : m_result(result)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(10);
    }

    QStringList messages;

private:
    void answer()
    {
        auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        messages << box->getMessage();
        if (QRNBaseButton* button = buttonWithCode(box, m_result))
            button->click();
        else
            box->done(m_result);
    }

    int m_result;
    QTimer m_timer;
};
