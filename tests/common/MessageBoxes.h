#pragma once

#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs action on the message box that is modal once the caller's exec loop runs; nothing
// happens when none is.
inline void onNextMessageBox(std::function<void(QRNMessageBox*)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget()))
            action(box);
    });
}

// The box's button that closes it with code, or null.
inline QRNBaseButton* buttonWithCode(QRNMessageBox* box, int code)
{
    for (QRNBaseButton* button : box->buttonList())
        if (button->getDoneSign() == code)
            return button;
    return nullptr;
}
