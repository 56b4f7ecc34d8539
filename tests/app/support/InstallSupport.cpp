#include "app/support/InstallSupport.h"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace installtest {

TCommandResult RunCommand(const std::string& Command) {
    TScratchDir Io;
    const std::string Full = "( " + Command + " ) >" + Quoted(Io / "out") + " 2>" + Quoted(Io / "err") + " </dev/null";
    const int Raw = std::system(Full.c_str());
    TCommandResult R;
    R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    R.Out = ReadTestFile(Io / "out");
    R.Err = ReadTestFile(Io / "err");
    return R;
}

std::string Quoted(const std::string& S) {
    std::string Q = "'";
    for (char C : S)
        Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Q + "'";
}

TCommandResult InstallInto(const std::string& Prefix) {
    return RunCommand(Quoted(TOLVIX_CMAKE_COMMAND) + " --install " + Quoted(TOLVIX_BUILD_DIR) + " --prefix " +
                      Quoted(Prefix));
}

TCommandResult RunInstalledProgram(const std::string& Program, const std::string& Args, const std::string& Machine) {
    TScratchDir Home;
    return RunCommand("env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=" + Quoted(Home.Path()) +
                      " XDG_RUNTIME_DIR=" + Quoted(Home.Path()) +
                      " TOLVIX_SYSROOT=" + Quoted(MachineFixture(Machine)) + " " + Quoted(Program) + " " + Args);
}

namespace {

struct TPage {
    pugi::xml_document Doc;
    std::set<std::string> Ids;
    bool Parsed = false;
};

bool IsHeading(const pugi::xml_node& N, int& Level) {
    const std::string Name = N.name();
    if (Name.size() == 2 && Name[0] == 'h' && Name[1] >= '1' && Name[1] <= '6') {
        Level = Name[1] - '0';
        return true;
    }
    return false;
}

// A file inside Root, for Ref written in a page of folder From; empty when Ref leaves Root.
std::string Resolve(const fs::path& Root, const fs::path& From, const std::string& Ref) {
    const fs::path Target = (From / Ref).lexically_normal();
    const fs::path Rel = Target.lexically_relative(Root);
    if (Rel.empty() || *Rel.begin() == "..") return {};
    return Target.string();
}

} // namespace

std::vector<std::string> HelpFolderProblems(const std::string& Dir) {
    std::vector<std::string> Problems;
    const fs::path Root = fs::path(Dir).lexically_normal();
    std::map<std::string, TPage> Pages;
    std::vector<std::string> Styles;
    std::error_code Ec;
    for (const auto& E : fs::recursive_directory_iterator(Root, Ec)) {
        if (!E.is_regular_file()) continue;
        const std::string P = E.path().lexically_normal().string();
        if (E.path().extension() == ".html") {
            TPage& Page = Pages[P];
            const pugi::xml_parse_result R = Page.Doc.load_file(P.c_str(), pugi::parse_default | pugi::parse_doctype);
            Page.Parsed = bool(R);
            if (!R) Problems.push_back(P + ": not well-formed: " + R.description());
            for (pugi::xpath_node N : Page.Doc.select_nodes("//*[@id]"))
                Page.Ids.insert(N.node().attribute("id").value());
        } else if (E.path().extension() == ".css") {
            Styles.push_back(P);
        }
    }
    if (Ec) Problems.push_back(Dir + ": " + Ec.message());
    if (Pages.empty()) Problems.push_back(Dir + ": no pages");

    for (const auto& [Path, Page] : Pages) {
        if (!Page.Parsed) continue;
        const pugi::xml_node Html = Page.Doc.child("html");
        if (std::string(Html.attribute("lang").value()).empty()) Problems.push_back(Path + ": no lang on <html>");
        if (std::string(Html.child("head").child_value("title")).empty()) Problems.push_back(Path + ": no title");
        if (Page.Doc.select_nodes("//h1").size() != 1) Problems.push_back(Path + ": not exactly one h1");
        int Last = 0;
        for (pugi::xpath_node X : Page.Doc.select_nodes("//*")) {
            const pugi::xml_node N = X.node();
            const std::string Name = N.name();
            int Level = 0;
            if (IsHeading(N, Level)) {
                if (Level > Last + 1) Problems.push_back(Path + ": " + Name + " after h" + std::to_string(Last));
                Last = Level;
            }
            if (Name == "script" || Name == "iframe" || Name == "object" || Name == "embed" || Name == "base")
                Problems.push_back(Path + ": <" + Name + ">");
            if (Name == "img" && std::string(N.attribute("alt").value()).empty())
                Problems.push_back(Path + ": an image without alt text");
            for (pugi::xml_attribute A : N.attributes()) {
                const std::string AName = A.name();
                if (AName.rfind("on", 0) == 0 || AName == "style")
                    Problems.push_back(Path + ": attribute " + AName + " on <" + Name + ">");
                if (AName != "href" && AName != "src") continue;
                const std::string Ref = A.value();
                const size_t Hash = Ref.find('#');
                const std::string File = Ref.substr(0, Hash);
                const std::string Fragment = Hash == std::string::npos ? std::string() : Ref.substr(Hash + 1);
                // Relative paths only: a scheme or a host would leave the folder (or the machine).
                if (File.find(':') != std::string::npos || File.rfind("//", 0) == 0 || (!File.empty() && File[0] == '/')) {
                    Problems.push_back(Path + ": " + AName + "=\"" + Ref + "\" is not a relative path");
                    continue;
                }
                const std::string Target = File.empty() ? Path : Resolve(Root, fs::path(Path).parent_path(), File);
                if (Target.empty() || !fs::is_regular_file(Target)) {
                    Problems.push_back(Path + ": " + AName + "=\"" + Ref + "\" names no file of the folder");
                    continue;
                }
                if (!Fragment.empty()) {
                    const auto It = Pages.find(Target);
                    if (It == Pages.end() || !It->second.Ids.count(Fragment))
                        Problems.push_back(Path + ": " + AName + "=\"" + Ref + "\" names no id there");
                }
            }
        }
    }
    for (const std::string& S : Styles) {
        const std::string Css = ReadTestFile(S);
        if (Css.find("url(") != std::string::npos || Css.find("@import") != std::string::npos)
            Problems.push_back(S + ": loads something");
    }
    return Problems;
}

std::string PageText(const std::string& File) {
    pugi::xml_document Doc;
    Doc.load_file(File.c_str());
    std::string Text;
    for (pugi::xpath_node X : Doc.select_nodes("//text()"))
        Text += std::string(X.node().value()) + " ";
    return std::regex_replace(Text, std::regex("\\s+"), " ");
}

} // namespace installtest
