#pragma once

#include "capture/records/QXBBaseMediaEditInfo.h"

#include <memory>

// Holds two clip records, the base one and a second one, each made on first use.
class QXBBaseMediaSettings
{
public:
    QXBBaseMediaSettings();
    virtual ~QXBBaseMediaSettings();

    QXBBaseMediaSettings(const QXBBaseMediaSettings&) = delete;
    QXBBaseMediaSettings& operator=(const QXBBaseMediaSettings&) = delete;

    // Copies the chosen record out; always true.
    virtual bool getMeidaBaseInfo(QXBBaseMediaEditInfo& info, bool second);
    // Copies `info` into the chosen record; always true.
    virtual bool setMediaBaseInfo(const QXBBaseMediaEditInfo& info, bool second);

    QXBBaseMediaEditInfo* baseMediaInfo(bool second);

private:
    std::unique_ptr<QXBBaseMediaEditInfo> m_base;
    std::unique_ptr<QXBBaseMediaEditInfo> m_second;
};
