#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A process that the kernel kills when the test that started it ends, however it ends: a crashed
// case must not leave a server holding ports or files for the next test. Start it from the
// thread that lives as long as it should (the test's main thread): the tie is to that thread.
class TiedProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have ended between the fork and the line above.
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    const pid_t m_parent = ::getpid();
};
