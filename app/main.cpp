// Program entry. The assessment and its terminal report are being built; until then the program
// says what it is and stops.
#include <cstdio>

int main() {
    std::printf("tolvix %s\n", TOLVIX_VERSION_STRING);
    return 0;
}
