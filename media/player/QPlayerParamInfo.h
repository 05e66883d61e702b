#pragma once

#include <cstdint>

// Optional parameters of a player view's open.
struct QPlayerParamInfo
{
    uint32_t m_programIndex = 0; // program (title) selected right after the open
};
