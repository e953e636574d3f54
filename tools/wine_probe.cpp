// Tells the scripts whether this Wine runs the programs of this build: it prints the size of a
// pointer in bits and exits 0. Under a WoW64 Wine on a machine whose CPU or kernel allows no
// 32-bit code, the i686 build's programs end before their first instruction instead.
#include <cstdio>

int main()
{
    std::printf("%u\n", (unsigned)(sizeof(void*) * 8));
    return 0;
}
