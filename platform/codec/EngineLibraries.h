// The media engine's libraries (FFmpeg and libass) are opened when the library first needs
// them, not when the program starts: they bring in over a hundred shared libraries, and most
// starts of the program show their window long before any media is read.
#pragma once

namespace codrava {

class EngineLibraries {
public:
    enum Library { AvUtil, AvCodec, AvFormat, SwResample, SwScale, Ass, LibraryCount };

    // The named function of the library, which is opened on the first call. A library or a
    // function that cannot be had ends the program with a message that names it: the engine
    // cannot work without it, as if the loader had refused to start the program.
    static void* function(Library library, const char* name);
    // Whether the library has been opened already (for tests and diagnostics).
    static bool isOpen(Library library);
};

} // namespace codrava
