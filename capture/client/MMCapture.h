#pragma once

class MMCaptureClientDelegate;

// Opens the capture client (at most one per process) with the delegate. When asked to, makes the
// virtual device "Aurivox" the default output, remembering the previous one; false when that
// fails (the client then stays open until MMCapture_End) or when a client is already open.
bool MMCapture_Begin(MMCaptureClientDelegate *delegate, bool switchOutput);
// Closes the client (its delegate hears CCDisconnected) and restores the previous default output
// when MMCapture_Begin switched it. False when no client is open.
bool MMCapture_End();

// Makes the output device of that name the default. With a buffer of 256 bytes, the name of the
// default output device found before is copied into it.
bool setDefaultOutputDevice(const char *name, char *previousName);
