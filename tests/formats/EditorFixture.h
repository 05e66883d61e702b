// What the format editor's tests share: the program's start-up set-up, a window that
// is active so keyboard focus works offscreen, choosing in a box as the user does, and
// a seam that answers the editor's modal message box.
#pragma once

#include "common/MessageBoxes.h"
#include "frame/FrameFixture.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace EditorFixture {

// The frame's control styles and the language list, English selected.
inline void setUpProgram()
{
    FrameFixture::setUpProject();
    QRNProjectSetting::projectInstance();
    QRNProjectSetting::GetLanguage(QRNProjectPath::getResourcePath(QStringLiteral("/Language/Language.xml")));
    QRNProjectSetting::setLanguageType(QStringLiteral("English"));
}

// Shows the window and makes it the active one: the panes only count a change as the
// user's while a box has the keyboard focus.
inline bool activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

inline QRNSDComboBox* box(const QWidget* pane, const char* name)
{
    return pane->findChild<QRNSDComboBox*>(QString::fromLatin1(name));
}

inline QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Picks an entry the way the user does: the box takes the focus and the arrow keys
// move to the entry. False when the box does not list it.
inline bool choose(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    if (target < 0)
        return false;
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        return false;
    for (int step = 0; step < box->count() && box->currentIndex() != target; ++step)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return box->currentIndex() == target;
}

// Types into an editable box and ends the typing with Return.
inline void type(QComboBox* box, const QString& text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// What a modal message box said before the seam answered it with its first button.
struct ShownMessage
{
    bool shown = false;
    QString message;
    QString title;
    int icon = -1;
    int buttons = 0;
};

// Answers the next modal message box once it runs, noting what it showed.
inline void answerNextMessage(ShownMessage* seen)
{
    onNextMessageBox([seen](QRNMessageBox* message) {
        seen->shown = true;
        seen->message = message->getMessage();
        seen->title = message->getTitle();
        seen->icon = message->getMessageIcon();
        seen->buttons = message->buttonList().size();
        if (!message->buttonList().isEmpty())
            message->buttonList().first()->click();
        else
            message->OnBtnClose();
    });
}

} // namespace EditorFixture
