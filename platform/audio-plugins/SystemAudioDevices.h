#pragma once

namespace platform {

// The device list the program runs with, installed once at start: the sound server's devices
// when one answers (else an empty table, as on a machine without audio), plus the virtual
// device "Aurivox" while its capture server runs.
class SystemAudioDevices
{
public:
    // True when a sound server answered. Later calls keep what the first one installed.
    static bool install();
};

} // namespace platform
