// The yardstick of bench_Startup: the empty window in a program that links nothing but the toolkit.
#include "EmptyWindow.h"

int main(int argc, char** argv)
{
    return showEmptyWindow(argc, argv);
}
