#pragma once

// What the program sets up at start before any window of the frame is built: the project
// configuration of the recorder and the registered control styles.

#include "foundation/paths/QProjectConfig.h"
#include "frame/style/QInitCtrlStyle.h"

#include <QFont>
#include <QMargins>

namespace FrameFixture {

const int kMargin = 9, kDlgTop = 22, kDlgBottom = 50;

inline void setUpProject()
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setCompanyName(QStringLiteral("Orvantix"));
    config->setProjectName(QStringLiteral("Orvantix Sonavex"));
    config->setTransparentMargins(kMargin);
    config->setDlgTopAndBottom(kDlgTop, kDlgBottom);
    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    config->setFont(font);
    QInitCtrlStyle::InitProjectStyle();
}

inline QMargins margins()
{
    return QProjectConfig::getProjectConfig()->getTransparentMargins();
}

}
