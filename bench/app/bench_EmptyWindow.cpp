// The yardstick of bench_Startup: the empty window in a program that links nothing but the toolkit
// (with --raster, made without OpenGL).
#include "EmptyWindow.h"

#include <cstring>

int main(int argc, char** argv)
{
    return showEmptyWindow(argc, argv, argc > 1 && std::strcmp(argv[1], "--raster") == 0);
}
