#include "i18n/support/LangFiles.h"

#include "platform/rtl/SysUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TScratchDir::TScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "tolvix-lang-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FPath = tmpl + "/";
}

TScratchDir::~TScratchDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

void WriteTextFile(const std::string& Path, const std::string& Text) {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream f(Path, std::ios::binary | std::ios::trunc);
    f << Text;
    if (!f) throw std::runtime_error("cannot write " + Path);
}

void WriteUtf16File(const std::string& Path, const std::string& Text) {
    std::string crlf;
    for (char c : Text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    std::u16string u = Utf8ToUtf16LE(crlf);
    std::string bytes = "\xFF\xFE";
    for (char16_t ch : u) {
        bytes += char(ch & 0xFF);
        bytes += char(ch >> 8);
    }
    WriteTextFile(Path, bytes);
}

std::string ReadTextFile(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEnvVar::TEnvVar(const char* Name, const char* Value) : FName(Name) {
    const char* old = std::getenv(Name);
    FHad = old != nullptr;
    if (old) FOld = old;
    if (Value)
        ::setenv(Name, Value, 1);
    else
        ::unsetenv(Name);
}

TEnvVar::~TEnvVar() {
    if (FHad)
        ::setenv(FName.c_str(), FOld.c_str(), 1);
    else
        ::unsetenv(FName.c_str());
}
