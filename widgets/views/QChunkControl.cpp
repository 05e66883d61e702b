/*
 * Owns one heap record per widget and frees all of them on destruction.
 */
#include "widgets/views/QChunkControl.h"

QChunkControl::~QChunkControl()
{
    qDeleteAll(m_mapAttribute);
}

void QChunkControl::addControl(QWidget* widget, controlType type)
{
    if (!widget)
        return;
    auto* attribute = new ControlAttribute;
    attribute->eType = type;
    // Adding the same widget again deletes its old record, so that widget keeps one fresh record
    // with default values.
    ControlAttribute*& slot = m_mapAttribute[widget];
    delete slot;
    slot = attribute;
}

QChunkControl::ControlAttribute* QChunkControl::getControlAttribute(QWidget* widget) const
{
    return m_mapAttribute.value(widget, nullptr);
}
