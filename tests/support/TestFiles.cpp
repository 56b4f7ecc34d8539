#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

void WriteTestFile(const std::string& Path, const std::string& Bytes) {
    const fs::path Parent = fs::path(Path).parent_path();
    if (!Parent.empty()) fs::create_directories(Parent);
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Bytes;
    F.close();
    if (!F) throw std::runtime_error("cannot write " + Path);
}

std::string ReadTestFile(const std::string& Path) {
    std::ifstream F(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

void WriteExecutable(const std::string& Path, const std::string& Contents) {
    WriteTestFile(Path, Contents);
    fs::permissions(Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

std::string WriteScript(const std::string& Dir, const std::string& Name, const std::string& Body) {
    const std::string Path = Dir + "/" + Name;
    WriteExecutable(Path, "#!/bin/sh\n" + Body);
    return Path;
}

std::string Utf16LEFileBytes(const std::u16string& Text) {
    std::string Out = "\xFF\xFE";
    for (char16_t C : Text) {
        Out += static_cast<char>(C & 0xFF);
        Out += static_cast<char>(C >> 8);
    }
    return Out;
}

std::string MachineFixture(const std::string& Name) {
    return std::string(TOLVIX_FIXTURES) + "/machines/" + Name;
}
