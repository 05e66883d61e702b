#pragma once

#include "app/QEditComboBox.h"
#include "app/QRazID3SettingDlg.h"

#include <QApplication>
#include <QTimer>

// Fills the tag editor when it comes up, as the user would, and applies it.
inline void answerTagEditor(const QString& title, const QString& artist)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, title, artist] {
        auto* editor = qobject_cast<QRazID3SettingDlg*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        timer->stop();
        timer->deleteLater();
        // In the editor's order: title, album, artist.
        const QList<QEditComboBox*> boxes = editor->findChildren<QEditComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        boxes.at(0)->setCurrentText(title);
        boxes.at(2)->setCurrentText(artist);
        editor->onBtnSave();
    });
    timer->start(10);
}
