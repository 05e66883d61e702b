/*
 * Shared behaviour of the preferences pages: a title label with a rule drawn after it, row
 * arithmetic for laying out controls, a folder write probe, and access to translation and the
 * settings record.
 */
#include "frame/preferences/QBasePreferWgt.h"

#include "foundation/settings/QProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>

QBasePreferWgt::QBasePreferWgt(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(Qt::transparent);
    setFocusPolicy(Qt::ClickFocus);
}

void QBasePreferWgt::retranslateUi()
{
    if (m_titleLab)
        m_titleLab->setText(getTagName());
}

// Only the first call makes the label; the size argument is not used.
void QBasePreferWgt::addTitleLab(const QString& text, int)
{
    if (m_titleLab)
        return;
    m_titleLab = new QLabel(text, this);
    QInitCtrlStyle::InitLabel(m_titleLab, 12, false);
    m_titleLab->move(10, 10);
}

bool QBasePreferWgt::isWritableDir(const QString& folder)
{
    const QDir dir(folder);
    const QString name = QStringLiteral("Orvantix Sonavex");
    QString candidate = dir.filePath(name + QStringLiteral(".txt"));
    // A dangling symbolic link is skipped too. With the plain name and names 1 to 99 all present,
    // n reaches 100 and the folder is refused.
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n) {
        // An existing file is never written to: with every name taken the folder is refused.
        if (n > 99)
            return false;
        candidate = dir.filePath(QStringLiteral("%1%2.txt").arg(name).arg(n));
    }
    QFile probe(candidate);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

int QBasePreferWgt::rowY(int y, const QWidget* control)
{
    // A 22-pixel control in the row at 60 gets 64; a 25-pixel one gets 62, the odd pixel dropped.
    return y + (30 - control->height()) / 2;
}

void QBasePreferWgt::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    if (!m_titleLab)
        return;
    // Sized first so the rule starts after the current text; it runs at the title's middle from 18
    // pixels past it to 26 short of the right edge.
    m_titleLab->adjustSize();
    QPainter painter(this);
    painter.setPen(QColor(67, 67, 67));
    const QRect title = m_titleLab->geometry();
    const int y = title.top() + title.height() / 2 - 1;
    painter.drawLine(title.right() + 18, y, width() - 26, y);
}

QProjectSetting* QBasePreferWgt::projectSettings()
{
    return QProjectSetting::current();
}

QString QBasePreferWgt::trText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}
