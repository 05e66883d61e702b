#pragma once

// The mix-in of every painting delegate of the timeline. It carries the one process-wide
// switch for speed editing: while it is on, media blocks keep speed sections.
class QTLBasePrivateCommonApi
{
public:
    static void setEitdSpeedEnable(bool enable);
    static bool getEditSpeedEnable();

private:
    static bool s_editSpeedEnable;
};
