#pragma once
// Helpers the assessment tests share: scratch folders, scoped environment variables and small fake
// tools written as shell scripts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace testenv {

// A fresh folder, removed again at the end of the test.
class TScratchDir {
public:
    TScratchDir() {
        std::string Tmpl = (std::filesystem::temp_directory_path() / "tolvix-test-XXXXXX").string();
        char* P = mkdtemp(Tmpl.data());
        if (!P) throw std::runtime_error("mkdtemp failed");
        FPath = P;
    }
    ~TScratchDir() {
        std::error_code Ec;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ec);
        std::filesystem::remove_all(FPath, Ec);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// Sets (or with nullopt unsets) a variable for the life of the object.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, std::optional<std::string> Value) : FName(Name) {
        if (const char* Old = std::getenv(Name)) FOld = Old;
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~TScopedEnv() {
        if (FOld)
            setenv(FName.c_str(), FOld->c_str(), 1);
        else
            unsetenv(FName.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

inline void WriteFile(const std::string& Path, const std::string& Contents) {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Contents;
}

inline std::string ReadFile(const std::string& Path) {
    std::ifstream F(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

// An executable /bin/sh script named Name in Dir.
inline std::string WriteScript(const std::string& Dir, const std::string& Name, const std::string& Body) {
    const std::string Path = Dir + "/" + Name;
    WriteFile(Path, "#!/bin/sh\n" + Body);
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
    return Path;
}

// UTF-16 LE with a byte-order mark, as PowerShell's Out-File writes (ASCII text only).
inline std::string Utf16LEWithBom(const std::string& Ascii) {
    std::string Out = "\xFF\xFE";
    for (char C : Ascii) {
        Out += C;
        Out += '\0';
    }
    return Out;
}

// A machine of the shared fixture set.
inline std::string MachineRoot(const std::string& Name) {
    return std::string(TOLVIX_FIXTURES) + "/machines/" + Name;
}

} // namespace testenv
