#pragma once

namespace RN_MEDIA_COM {

// Base of the overlay records that the overlay managers hold in their lists.
class QSubMediaSetting
{
public:
    enum Kind { ImageWatermark = 1, TextWatermark = 2, AudioBackground = 3 };

    explicit QSubMediaSetting(int kind);
    QSubMediaSetting(const QSubMediaSetting& other) = default;
    // Copies the kind only.
    virtual QSubMediaSetting& operator=(const QSubMediaSetting& other);
    virtual ~QSubMediaSetting();

    int m_kind;
};

} // namespace RN_MEDIA_COM
