#pragma once

class QFEListStyleUi;

// The recorder's dark look shared by the panes of the format picker.
void InitFormatStyle(QFEListStyleUi& styleUi);

// Gives each pane of a picker (a QMainFormatDlg*) its variant of the dark look; a style function of the
// control-style set's form. It lives beside the picker because the frame's style set cannot see it.
void InitFormatList(void* picker);
