/*
 * Holds the project's names, window margins, dialog top and bottom values and font in a private
 * object behind one lazily created instance; each getter returns its value by value and each
 * setter overwrites it.
 */
#include "foundation/paths/QProjectConfig.h"

class QProjectConfigPrivate
{
public:
    QString companyName;
    QString projectName;
    QString projectShortName;
    QString projectVersionName;
    // Defaults until setDlgTopAndBottom overrides both.
    int dlgTop = 22;
    int dlgBottom = 50;
    // No transparent margin until one of the setTransparentMargins overloads is called.
    QMargins transparentMargins{0, 0, 0, 0};
    QFont font;
};

namespace {
QProjectConfig* g_projectConfig = nullptr;
}

QProjectConfig* QProjectConfig::getProjectConfig()
{
    // Created on first call; after releaseProjectConfig the next call builds a new one with the
    // default values, so earlier settings are gone.
    if (!g_projectConfig)
        g_projectConfig = new QProjectConfig;
    return g_projectConfig;
}

void QProjectConfig::releaseProjectConfig()
{
    delete g_projectConfig;
    // Nulled so a second release deletes nothing.
    g_projectConfig = nullptr;
}

QProjectConfig::QProjectConfig() : d(new QProjectConfigPrivate) {}

QProjectConfig::~QProjectConfig()
{
    delete d;
}

QString QProjectConfig::companyName() const { return d->companyName; }
void QProjectConfig::setCompanyName(const QString& name) { d->companyName = name; }
QString QProjectConfig::projectName() const { return d->projectName; }
void QProjectConfig::setProjectName(const QString& name) { d->projectName = name; }
QString QProjectConfig::projectShortName() const { return d->projectShortName; }
void QProjectConfig::setProjectShortName(const QString& name) { d->projectShortName = name; }
QString QProjectConfig::projectVersionName() const { return d->projectVersionName; }
void QProjectConfig::setProjectVersionName(const QString& name) { d->projectVersionName = name; }

QMargins QProjectConfig::getTransparentMargins() const { return d->transparentMargins; }
// One value for all four sides: 8 gives QMargins(8, 8, 8, 8).
void QProjectConfig::setTransparentMargins(int margin) { d->transparentMargins = QMargins(margin, margin, margin, margin); }
void QProjectConfig::setTransparentMargins(int left, int top, int right, int bottom)
{
    d->transparentMargins = QMargins(left, top, right, bottom);
}
void QProjectConfig::setTransparentMargins(const QMargins& margins) { d->transparentMargins = margins; }

void QProjectConfig::setDlgTopAndBottom(int top, int bottom)
{
    d->dlgTop = top;
    d->dlgBottom = bottom;
}
int QProjectConfig::dlgTop() const { return d->dlgTop; }
int QProjectConfig::dlgBottom() const { return d->dlgBottom; }

void QProjectConfig::setFont(const QFont& font) { d->font = font; }
QFont QProjectConfig::font() const { return d->font; }
