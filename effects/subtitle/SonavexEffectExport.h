#pragma once

// The effect libraries are built with hidden visibility: only the C entry points marked
// with this are exported, everything else is reached through their interfaces.
#define SONAVEX_EFFECT_EXPORT extern "C" __attribute__((visibility("default")))
