#pragma once

#include <QMap>
#include <QString>

class QWidget;

// A row's own attributes for each per-row control of its list. A control without a record
// here takes no part in the row.
class QChunkControl
{
public:
    enum controlType { ButtonControl = 0, ProgressControl = 1 };

    struct ControlAttribute
    {
        bool bHide = false;
        int nValue = 0;
        bool bHoverOnly = false;
        bool bEnable = true;
        QString strToolTip;
        controlType eType = ButtonControl;
        int nDigitalTag = 0;
    };

    QChunkControl() = default;
    QChunkControl(const QChunkControl&) = delete;
    QChunkControl& operator=(const QChunkControl&) = delete;
    ~QChunkControl();

    void addControl(QWidget* widget, controlType type);
    ControlAttribute* getControlAttribute(QWidget* widget) const;

private:
    QMap<QWidget*, ControlAttribute*> m_mapAttribute;
};
