#pragma once
// A private scratch folder for one test.

#include <string>

// A fresh folder (mode 0700) under the system temp folder, removed with everything in it at the
// end, also what a test left without permissions. Throws when no folder can be made.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& Path() const { return FPath; }
    // A name inside it: Path() + "/" + Name.
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};
