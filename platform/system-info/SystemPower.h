#pragma once

namespace platform {

// Asks the login manager (logind) to end or suspend the session's machine.
// The manager may ask the user or refuse; its answer is not reported.
class SystemPower {
public:
    static void powerOff();
    static void suspend();
};

} // namespace platform
