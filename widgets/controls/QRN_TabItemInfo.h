#pragma once

#include <QString>

class QWidget;

// One tab of a tab scroll view: its caption, its icon and its page.
struct QRN_TabItemInfo
{
    QString tabText;
    QString iconPath;
    QWidget* pageWgt = nullptr;
};
