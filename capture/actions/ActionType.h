#pragma once

namespace Sonavex {

// What the capture page is doing now; every view that follows it reads it back.
enum ActionType {
    Idle = 0,       // no capture running and no recording waiting to be saved
    Capturing = 1,
    WaitingSave = 2, // captured recordings waiting to be saved
    Saving = 3,
};

} // namespace Sonavex
