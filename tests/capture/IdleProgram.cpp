// A program that waits until a signal ends it: the running application of
// tests that start and end bundles.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
