#pragma once

// Control kinds under which the application registers style functions. The numbers are
// shared with the application, so they are fixed; any other int is a valid kind without styles.
namespace RN_UI {
enum RNControlStyleType : int {
    CS_Label = 1,
    CS_Button = 2,
    CS_CheckBox = 3,
    CS_RadioButton = 4,
    CS_ProgressBar = 5,
    CS_BusyIndicator = 7,
    CS_ScrollBar = 8,
    CS_ComboBox = 10,
    CS_DrawnComboBox = 11,
    CS_LineEdit = 12,
    CS_WaitPanel = 22,
    CS_Window = 23,
};

// A style function receives the widget object itself and casts it to the family of its kind.
typedef void (*RNStyleFunction)(void* widget);
}
