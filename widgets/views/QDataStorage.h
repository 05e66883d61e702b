#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// Typed values under string keys. Each value is kept as the raw bytes of the type it was
// stored with; a read with another type than the one stored gives that type's empty value.
class QDataStorage
{
public:
    QDataStorage() = default;
    QDataStorage(const QDataStorage&) = default;
    QDataStorage& operator=(const QDataStorage&) = default;

    virtual void setStringValue(std::string key, std::string value);
    virtual void setIntValue(std::string key, int value);
    virtual void setInt64Value(std::string key, int64_t value);
    virtual void setBoolValue(std::string key, bool value);
    virtual void setDoubleValue(std::string key, double value);
    virtual std::string getStringValue(std::string key);
    virtual int getIntValue(std::string key);
    virtual int64_t getInt64Value(std::string key);
    virtual bool getBoolValue(std::string key);
    virtual double getDoubleValue(std::string key);

protected:
    // Rows are destroyed through IBaseChunk, which brings the virtual destructor.
    ~QDataStorage() = default;

private:
    // The stored type travels with the bytes: a string of 4 bytes must not read back as an int.
    enum class Kind : unsigned char { String, Int, Int64, Bool, Double };
    struct Value
    {
        Kind kind;
        std::string bytes;
    };

    void storeRaw(std::string&& key, Kind kind, const void* data, size_t size);
    bool loadRaw(const std::string& key, Kind kind, void* data, size_t size) const;

    std::unordered_map<std::string, Value> m_values;
};
