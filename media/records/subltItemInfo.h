#pragma once

#include <QString>

// One subtitle stream of the source, with the codec extradata it owns.
class subltItemInfo
{
public:
    subltItemInfo();
    subltItemInfo(const subltItemInfo& other);
    subltItemInfo& operator=(const subltItemInfo& other);
    virtual ~subltItemInfo();

    void reset();
    bool operator==(const subltItemInfo& other) const;
    bool operator!=(const subltItemInfo& other) const;

    // Copies `length` bytes (none for 0 or null).
    void setExtraData(const unsigned char* data, quint32 length);

    int m_index;
    bool m_external; // shown through the library's external-subtitle switch
    QString m_name;
    QString m_filePath; // an external subtitle file
    int m_codecTag;
    quint32 m_extraDataLength;
    unsigned char* m_extraData; // owned
    bool m_inUse;
};
