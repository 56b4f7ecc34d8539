#include "support/ProcessTable.h"

#include "support/TestFiles.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <sstream>

bool ProcessOrGroupAlive(int Pid) {
    for (const auto& E : std::filesystem::directory_iterator("/proc")) {
        const std::string Name = E.path().filename();
        if (Name.empty() || Name.find_first_not_of("0123456789") != std::string::npos) continue;
        // pid (comm) state ppid pgrp ...; comm may hold blanks and parentheses.
        // A process that ends while we look is simply not there any more.
        std::string Stat;
        try {
            Stat = ReadTestFile(E.path() / "stat");
        } catch (const std::exception&) {
            continue;
        }
        const size_t Close = Stat.rfind(')');
        if (Close == std::string::npos) continue;
        std::istringstream Rest(Stat.substr(Close + 1));
        char State = 0;
        int Parent = 0, Group = 0;
        Rest >> State >> Parent >> Group;
        if (State != 'Z' && (std::stoi(Name) == Pid || Group == Pid)) return true;
    }
    return false;
}

bool GoneWithin(int Pid, int TimeoutMs) {
    const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (ProcessOrGroupAlive(Pid)) {
        if (std::chrono::steady_clock::now() >= Until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
