/*
 * Resets and compares an overlay picture together with a colour and filter set, delegating both to
 * the parts.
 */
#include "media/records/QVEBaseFilterEffect.h"

QVEBaseFilterEffect::QVEBaseFilterEffect()
{
    reset();
}

QVEBaseFilterEffect::~QVEBaseFilterEffect() = default;

void QVEBaseFilterEffect::reset()
{
    m_overlayImage.reset();
    m_layerParam.reset();
}

bool QVEBaseFilterEffect::operator==(const QVEBaseFilterEffect& other) const
{
    return m_overlayImage == other.m_overlayImage && m_layerParam == other.m_layerParam;
}

bool QVEBaseFilterEffect::operator!=(const QVEBaseFilterEffect& other) const
{
    return !(*this == other);
}
