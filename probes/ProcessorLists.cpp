#include "probes/ProcessorLists.h"

#include "platform/rtl/SysUtils.h"

namespace {

const char* const AmdLines[] = {
#include "probes/AmdProcessors.inc"
};
const char* const IntelLines[] = {
#include "probes/IntelProcessors.inc"
};
const char* const QualcommLines[] = {
#include "probes/QualcommProcessors.inc"
};

template <size_t N> std::vector<String> ToLines(const char* const (&Lines)[N]) {
    return std::vector<String>(std::begin(Lines), std::end(Lines));
}

bool StartsWith(const String& S, const char* Prefix) {
    return S.rfind(Prefix, 0) == 0;
}

} // namespace

const std::vector<String>& AmdProcessorList() {
    static const std::vector<String> Lines = ToLines(AmdLines);
    return Lines;
}

const std::vector<String>& IntelProcessorList() {
    static const std::vector<String> Lines = ToLines(IntelLines);
    return Lines;
}

const std::vector<String>& QualcommProcessorList() {
    static const std::vector<String> Lines = ToLines(QualcommLines);
    return Lines;
}

Integer FindInList(const std::vector<String>& Lines, const String& Text) {
    for (size_t i = 0; i < Lines.size(); ++i) {
        const String Entry = Trim(Lines[i]);
        if (!Entry.empty() && Text.find(Entry) != String::npos) return static_cast<Integer>(i);
    }
    return -1;
}

bool MatchProcessorList(const THardwareFacts& Facts) {
    const String& Name = Facts.FCpuName;
    const std::vector<String>* List = nullptr;
    // The maker decides the list; a name is searched in one list only.
    if (StartsWith(Name, "AMD"))
        List = &AmdProcessorList();
    else if (Name.find("Intel(R)") != String::npos)
        List = &IntelProcessorList();
    else if (StartsWith(Name, "SnapDragon") || StartsWith(Name, "Microsoft"))
        List = &QualcommProcessorList();
    if (!List) return false;
    return FindInList(*List, Name) != -1;
}
