#pragma once

#include <QString>

// One stream of a source or one added audio file, with the codec extradata it owns.
class baseIndexItemInfo
{
public:
    baseIndexItemInfo();
    baseIndexItemInfo(const baseIndexItemInfo& other);
    baseIndexItemInfo& operator=(const baseIndexItemInfo& other);
    virtual ~baseIndexItemInfo();

    virtual void reset();
    bool operator==(const baseIndexItemInfo& other) const;
    bool operator!=(const baseIndexItemInfo& other) const;

    // Copies `length` bytes (none for 0 or null).
    void setExtraData(const unsigned char* data, quint32 length);

    int m_index; // -1: none
    QString m_name;
    QString m_filePath; // background items: the audio file
    QString m_reservedText;
    bool m_enabled;
    int m_codecId;
    int m_channels;
    int m_audioValue;
    int m_sampleRate;
    quint32 m_extraDataLength;
    unsigned char* m_extraData; // owned

private:
    void resetOwnFields();
};
