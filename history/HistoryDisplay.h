#pragma once

// The form in which a history value is shown. Codes are grouped by the value they suit; a code
// of another group selects that formatter's default. 0, 2 and 6 have no form of their own.
enum HistoryDisplay : int {
    HD_Plain = 0,
    HD_Translate = 1,
    HD_TimeHourMinute = 3,
    HD_TimeHourMinuteSecond = 4,
    HD_TimeMillisecond = 5,
    HD_FileName = 7,
    HD_PathWithoutSuffix = 8,
    HD_BaseName = 9,
    HD_SizeAuto = 10,
    HD_SizeB = 11,
    HD_SizeKB = 12,
    HD_SizeMB = 13,
    HD_SizeGB = 14,
    HD_SizeTB = 15,
    HD_BitRateAuto = 16,
    HD_BitRateBps = 17,
    HD_BitRateKbps = 18,
    HD_FrequencyAuto = 19,
    HD_FrequencyHz = 20,
    HD_FrequencyKHz = 21,
    HD_FrequencyMHz = 22,
    HD_FrequencyGHz = 23,
    HD_ChannelsNumber = 24,
    HD_ChannelsLayout = 25,
    HD_ChannelsText = 26
};
