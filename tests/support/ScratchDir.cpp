#include "support/ScratchDir.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TScratchDir::TScratchDir() {
    std::string Template = (fs::temp_directory_path() / "tolvix-test-XXXXXX").string();
    if (!::mkdtemp(Template.data())) throw std::runtime_error("mkdtemp failed for " + Template);
    FPath = Template;
}

TScratchDir::~TScratchDir() {
    std::error_code Ec;
    // Tests may leave folders without permissions behind; give them back first.
    ::chmod(FPath.c_str(), 0700);
    for (auto It = fs::recursive_directory_iterator(FPath, fs::directory_options::skip_permission_denied, Ec);
         !Ec && It != fs::recursive_directory_iterator(); It.increment(Ec)) {
        if (It->is_directory(Ec) && !It->is_symlink(Ec)) ::chmod(It->path().c_str(), 0700);
    }
    fs::remove_all(FPath, Ec);
}
