#pragma once

// The engine is built with hidden visibility: only the registry's C entry point and the
// types the playback keeps by value are seen from outside the library.
#define WM_MOTION_EXPORT __attribute__((visibility("default")))
