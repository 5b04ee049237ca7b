// paintpot-convert: converts one family picture into a colouring page, in a child process of the
// app, so that a file that crashes a decoder or exhausts memory or time takes down only this.
// Usage: paintpot-convert SCALE < picture > result (see content/ConversionProcess.hpp).

#include "content/ConversionProcess.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const int scale = argc == 2 ? std::atoi(argv[1]) : 0;
    if (scale < 1 || scale > 3) {
        std::fputs("usage: paintpot-convert SCALE < picture (run by Paintpot itself)\n", stderr);
        return 2;
    }
    return content::ConversionProcess::serve(scale);
}
