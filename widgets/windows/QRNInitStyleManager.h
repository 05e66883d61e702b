/*
 * Declares the style registry that controls reach through the static InitStyle; the constructor is
 * private, so getInstance is the only way to create it.
 */
#pragma once

#include "widgets/windows/QRNProjectPalette.h"
#include "widgets/windows/RN_UI.h"

#include <QMap>
#include <QObject>
#include <QString>

class QRNBaseControlStyle;

// Process-wide registry of style functions by (control kind, tag), and the project palette.
// An empty tag always means "Common", the default variant of a kind.
class QRNInitStyleManager : public QObject
{
    Q_OBJECT
public:
    static QRNInitStyleManager* getInstance();
    static void releaseInstance();

    // Static, so callers need no instance; returns false for a null widget or when no function is
    // found.
    static bool InitStyle(void* widget, RN_UI::RNControlStyleType type, const QString& tag,
                          const QString& note);

    RN_UI::RNStyleFunction getControlStyleFun(RN_UI::RNControlStyleType type, const QString& tag) const;
    void setControlStyleFun(RN_UI::RNControlStyleType type, RN_UI::RNStyleFunction function,
                            const QString& tag);

    QRNBaseControlStyle* controlStyle(RN_UI::RNControlStyleType type) const;
    // Replaces any table already held for the kind, together with its functions.
    QRNBaseControlStyle* addControlStyle(RN_UI::RNControlStyleType type);
    bool removeControlStyle(RN_UI::RNControlStyleType type);
    void releaseAll();

    QRNProjectPalette projectPalette() const;
    void setProjectPalette(const QRNProjectPalette& palette);

    void printStlye(bool onlyMissing) const;

    // Public so that releaseInstance can delete the instance; it deletes every table.
    ~QRNInitStyleManager() override;

private:
    QRNInitStyleManager();

    // Keyed by the kind as int; owns every table it holds.
    QMap<int, QRNBaseControlStyle*> m_styles;
    QRNProjectPalette m_palette;
    static QRNInitStyleManager* s_rnStyleMgr;
};
