/*
 * Setters write a type tag and the value's bytes under a key. Number and bool setters copy through
 * storeRaw, and their getters read back through loadRaw, which needs the same tag and byte count;
 * anything else gives 0, false or an empty string.
 */
#include "widgets/views/QDataStorage.h"

#include <cstring>

void QDataStorage::storeRaw(std::string&& key, Kind kind, const void* data, size_t size)
{
    Value& v = m_values[std::move(key)];
    v.kind = kind;
    // std::string holds any bytes, zero bytes included, so raw number copies fit in it.
    v.bytes.assign(static_cast<const char*>(data), size);
}

bool QDataStorage::loadRaw(const std::string& key, Kind kind, void* data, size_t size) const
{
    auto it = m_values.find(key);
    // The size check stops a copy of the wrong length into the caller's variable.
    if (it == m_values.end() || it->second.kind != kind || it->second.bytes.size() != size)
        return false;
    std::memcpy(data, it->second.bytes.data(), size);
    return true;
}

void QDataStorage::setStringValue(std::string key, std::string value)
{
    Value& v = m_values[std::move(key)];
    v.kind = Kind::String;
    v.bytes = std::move(value);
}

void QDataStorage::setIntValue(std::string key, int value)
{
    storeRaw(std::move(key), Kind::Int, &value, sizeof value);
}

void QDataStorage::setInt64Value(std::string key, int64_t value)
{
    storeRaw(std::move(key), Kind::Int64, &value, sizeof value);
}

void QDataStorage::setBoolValue(std::string key, bool value)
{
    // A bool is stored as one byte, 0 or 1, and reads back true for any nonzero byte.
    const unsigned char byte = value ? 1 : 0;
    storeRaw(std::move(key), Kind::Bool, &byte, 1);
}

void QDataStorage::setDoubleValue(std::string key, double value)
{
    storeRaw(std::move(key), Kind::Double, &value, sizeof value);
}

std::string QDataStorage::getStringValue(std::string key)
{
    auto it = m_values.find(key);
    // A missing key or a key stored with another type gives an empty string.
    if (it == m_values.end() || it->second.kind != Kind::String)
        return std::string();
    return it->second.bytes;
}

int QDataStorage::getIntValue(std::string key)
{
    int value = 0;
    return loadRaw(key, Kind::Int, &value, sizeof value) ? value : 0;
}

int64_t QDataStorage::getInt64Value(std::string key)
{
    int64_t value = 0;
    return loadRaw(key, Kind::Int64, &value, sizeof value) ? value : 0;
}

bool QDataStorage::getBoolValue(std::string key)
{
    unsigned char byte = 0;
    return loadRaw(key, Kind::Bool, &byte, 1) && byte != 0;
}

double QDataStorage::getDoubleValue(std::string key)
{
    double value = 0.0;
    return loadRaw(key, Kind::Double, &value, sizeof value) ? value : 0.0;
}
