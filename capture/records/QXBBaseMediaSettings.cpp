/*
 * Keeps two clip records, each made on first use, and copies them in and out by value. The getter
 * and the setter both create the chosen record when it is absent, so reading one that was never
 * set gives a default clip.
 */
#include "capture/records/QXBBaseMediaSettings.h"

QXBBaseMediaSettings::QXBBaseMediaSettings() = default;

QXBBaseMediaSettings::~QXBBaseMediaSettings() = default;

QXBBaseMediaEditInfo* QXBBaseMediaSettings::baseMediaInfo(bool second)
{
    std::unique_ptr<QXBBaseMediaEditInfo>& record = second ? m_second : m_base;
    if (!record)
        record = std::make_unique<QXBBaseMediaEditInfo>();
    return record.get();
}

bool QXBBaseMediaSettings::getMeidaBaseInfo(QXBBaseMediaEditInfo& info, bool second)
{
    QXBBaseMediaEditInfo* record = baseMediaInfo(second);
    // Skips the copy when the caller passes the stored record itself.
    if (record != &info)
        info = *record;
    return true;
}

bool QXBBaseMediaSettings::setMediaBaseInfo(const QXBBaseMediaEditInfo& info, bool second)
{
    QXBBaseMediaEditInfo* record = baseMediaInfo(second);
    if (record != &info)
        *record = info;
    return true;
}
