#include "common/WMI.h"

#include "platform/rtl/Exceptions.h"

#include <cctype>

namespace {

bool SameWord(const String& A, const char* B) {
    size_t n = 0;
    for (; B[n]; ++n) {
        if (n >= A.size() ||
            std::tolower(static_cast<unsigned char>(A[n])) != std::tolower(static_cast<unsigned char>(B[n])))
            return false;
    }
    return n == A.size();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

Variant TWmiItem::Get(const String& Name) const {
    auto It = FProperties.find(Name);
    if (It == FProperties.end()) throw Exception("Unknown name: " + Name);
    return It->second;
}

Integer TWmiEnumVariant::Next(Cardinal Count, std::vector<TWmiItem>& Items, Cardinal& Fetched) {
    Items.clear();
    Fetched = 0;
    while (Fetched < Count && FPosition < FObjects.size()) {
        Items.emplace_back(FObjects[FPosition++]);
        ++Fetched;
    }
    return Fetched == Count ? EnumOk : EnumFalse;
}

Integer TWmiEnumVariant::Skip(Cardinal Count) {
    const size_t Left = FObjects.size() - FPosition;
    const size_t Step = std::min<size_t>(Left, Count);
    FPosition += Step;
    return Step == Count ? EnumOk : EnumFalse;
}

Integer TWmiEnumVariant::Reset() {
    FPosition = 0;
    return EnumOk;
}

bool ParseWqlSelectAll(const String& Query, String& ClassName) {
    // Tokens: words, "*", and nothing else; blanks separate them.
    std::vector<String> Tokens;
    size_t i = 0;
    while (i < Query.size()) {
        if (IsBlank(Query[i])) {
            ++i;
        } else if (Query[i] == '*') {
            Tokens.emplace_back("*");
            ++i;
        } else if (IsNameChar(Query[i])) {
            size_t b = i;
            while (i < Query.size() && IsNameChar(Query[i]))
                ++i;
            Tokens.push_back(Query.substr(b, i - b));
        } else {
            return false;
        }
    }
    if (Tokens.size() != 4 || !SameWord(Tokens[0], "select") || Tokens[1] != "*" ||
        !SameWord(Tokens[2], "from"))
        return false;
    if (std::isdigit(static_cast<unsigned char>(Tokens[3][0]))) return false;
    ClassName = Tokens[3];
    return true;
}

std::unique_ptr<TWmiEnumVariant> WmiQuery(const String& Query, const String& Namespace) {
    const String Ns = Namespace.empty() ? String("ROOT\\CIMV2") : Namespace;
    String ClassName;
    if (!ParseWqlSelectAll(Query, ClassName)) return nullptr;
    std::vector<TWmiObject> Objects;
    try {
        if (!WmiClassObjects(Ns, ClassName, Objects)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::make_unique<TWmiEnumVariant>(std::move(Objects));
}
