#pragma once

// What the tool tip of a history column shows; any other code shows none.
enum HistoryToolTipDisplay : int {
    HTT_None = 0,
    HTT_Values = 1,     // the cell's values of every key of the column, one per line
    HTT_AllColumns = 2  // every column of the row: its name, ": " and its values
};
