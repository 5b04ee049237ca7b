#include <cstdio>

int main()
{
    std::puts("Paintpot: the window and the screens are not built yet; run scripts/test for what is.");
    return 0;
}
