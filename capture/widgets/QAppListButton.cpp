/*
 * Shows one of two states: a prompt with the list icon, or the chosen application's name and icon.
 * m_noApp records which state is shown, so retranslateUi only replaces the text while the prompt
 * is on the button.
 */
#include "capture/widgets/QAppListButton.h"

#include "foundation/paths/QRNProjectPath.h"

#include <QFileInfo>
#include <QImage>

namespace {

QString resource(const char* path)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(path);
}

} // namespace

QAppListButton::QAppListButton(QWidget* parent)
    : QRNBaseButton(parent)
{
    resetButton();
}

void QAppListButton::resetButton()
{
    const QString text = tr("Select/Add a App");
    setText(text);
    setToolTip(text);
    setBtnIcon(QImage(resource("/image/MainWgt/icon_app_list.png")));
    setIconBtnMode(true);
    m_noApp = true;
}

void QAppListButton::itemChange(const QAppItem& item)
{
    // If the icon path is empty or points to a missing file, the default application icon is used.
    const QString icon
        = QFileInfo::exists(item.iconPath()) ? item.iconPath() : resource("/image/MainWgt/def_app_icon.png");
    setBtnIcon(QImage(icon));
    setText(item.appName());
    setToolTip(item.appName());
    setIconBtnMode(false);
    m_noApp = false;
}

void QAppListButton::retranslateUi()
{
    if (!m_noApp)
        return;
    const QString text = tr("Select/Add a App");
    setText(text);
    setToolTip(text);
}
