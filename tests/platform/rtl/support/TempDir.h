#pragma once
// A private scratch folder per test, removed with everything in it afterwards.

#include "platform/rtl/Types.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TTempDir {
public:
    TTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvix-rtl-XXXXXX").string();
        FPath = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TTempDir() {
        std::error_code ec;
        if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    String Path(const String& Name) const { return FPath + "/" + Name; }
    const String& Root() const { return FPath; }

    void WriteBytes(const String& Name, const std::string& Bytes) const {
        std::ofstream f(Path(Name), std::ios::binary);
        f << Bytes;
    }
    std::string ReadBytes(const String& Name) const {
        std::ifstream f(Path(Name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

private:
    std::string FPath;
};

// Bytes of a UTF-16 LE text with its byte-order mark, for fixtures built in code.
inline std::string Utf16LEWithBom(const std::u16string& s) {
    std::string out = "\xFF\xFE";
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}
