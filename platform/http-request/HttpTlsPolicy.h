#pragma once

#include <QString>

// How every transfer of the program checks its TLS peers: always against a
// certificate bundle, the system's unless a test has handed in its own.
class HttpTlsPolicy
{
public:
    // Test-only: trust the certificates of this bundle in place of the system's.
    // An empty path returns to the system bundle.
    static void setTestCaBundle(const QString& path);
    static QString testCaBundle();

    // Sets peer and host verification on a libcurl easy handle.
    static void apply(void* curlHandle);
};
