#pragma once

// The program's calls into the software updater. A check the user starts is answered with a
// message box unless another presenter was installed in the updater first.
class QRNProjectPlatform
{
public:
    static void checkForUpdate();
    static void setAutoCheckUpdate(bool on);
};
