#pragma once

#include <QString>

namespace platform {

// What the running system says about itself.
struct SystemInfoSnapshot {
    // The kernel release as numbers (uname): 6.1.0-18-amd64 gives 6, 1, 0.
    // All 0 when it cannot be read.
    int major = 0;
    int minor = 0;
    int patch = 0;
    // The kernel release text as uname gives it.
    QString kernelRelease;
    // The distribution's name from os-release (PRETTY_NAME, else NAME);
    // empty when there is none.
    QString distribution;
};

class SystemInfo {
public:
    // The running system, or the snapshot a test put in its place.
    static SystemInfoSnapshot current();
    // Makes `snapshot` the answer of current(); nullptr reads the system again.
    static void setForTesting(const SystemInfoSnapshot* snapshot);

    // The human-readable version text: "Debian GNU/Linux 12 (bookworm),
    // Linux 6.1.0-18-amd64"; empty when nothing can be read.
    static QString versionText(const SystemInfoSnapshot& info);

    // The first numbers of a version text: "6.1.0-18-amd64" gives 6, 1, 0;
    // false when it does not begin with a number.
    static bool parseRelease(const QString& text, int& major, int& minor, int& patch);
    // One value of an os-release file (shell-style quoting removed); null
    // when the key is missing.
    static QString osReleaseValue(const QByteArray& content, const QString& key);
};

} // namespace platform
