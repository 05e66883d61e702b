/*
 * Declares the per-kind table of style functions that QRNInitStyleManager owns and fills.
 */
#pragma once

#include "widgets/windows/RN_UI.h"

#include <QMap>
#include <QObject>
#include <QString>

// The tag table of one control kind: tag name to style function.
class QRNBaseControlStyle : public QObject
{
    Q_OBJECT
public:
    explicit QRNBaseControlStyle(QObject* parent = nullptr);
    ~QRNBaseControlStyle() override;

    void setControlType(RN_UI::RNControlStyleType type);
    RN_UI::RNControlStyleType getControlType() const;

    void addStyle(const QString& tag, RN_UI::RNStyleFunction function);
    RN_UI::RNStyleFunction styleFunction(const QString& tag) const;
    bool removeStyle(const QString& tag);

    void printStlye(bool onlyMissing) const;

private:
    // Sorted by tag; a stored null function stays listed and is what the missing mode of
    // printStlye reports.
    QMap<QString, RN_UI::RNStyleFunction> m_styles;
    // Kind zero until setControlType; addControlStyle sets it right after construction.
    RN_UI::RNControlStyleType m_type = static_cast<RN_UI::RNControlStyleType>(0);
};
