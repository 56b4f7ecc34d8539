#pragma once
// Scratch folders and language files for the language tests.

#include <string>

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return FPath; } // ends with '/'

private:
    std::string FPath;
};

// Writes Text (UTF-8, lines separated by '\n') as a language file would be shipped: UTF-16 LE with
// byte-order mark and CR LF line ends. Creates missing folders.
void WriteUtf16File(const std::string& Path, const std::string& Text);
// Writes Text as it is.
void WriteTextFile(const std::string& Path, const std::string& Text);
std::string ReadTextFile(const std::string& Path);

// Sets (or, with nullptr, removes) an environment variable for the guard's life.
class TEnvVar {
public:
    TEnvVar(const char* Name, const char* Value);
    ~TEnvVar();
    TEnvVar(const TEnvVar&) = delete;
    TEnvVar& operator=(const TEnvVar&) = delete;

private:
    std::string FName, FOld;
    bool FHad;
};

// The locale variables cleared, then LANG set: what a user with only LANG exported has.
struct TLocaleEnv {
    explicit TLocaleEnv(const char* Lang) : Lang("LANG", Lang) {}
    TEnvVar All{"LC_ALL", nullptr};
    TEnvVar Messages{"LC_MESSAGES", nullptr};
    TEnvVar Lang;
};
