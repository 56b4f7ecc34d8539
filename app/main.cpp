// Program entry.
#include "app/Report.h"

#include "platform/sys/VersionInfo.h"

#include <iostream>

int main(int argc, char** argv) {
    // Keeps the version note in the executable, where the version query reads it back.
    (void)OwnVersionNote();
    return TolvixMain(argc, argv, std::cout, std::cerr);
}
