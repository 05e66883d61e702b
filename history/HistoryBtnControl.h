#pragma once

// The action of a history row button; other codes connect nothing.
enum HistoryBtnControl : int {
    HBC_Remove = 1,
    HBC_Open = 2,
    HBC_Play = 3,
    HBC_Pause = 4
};
