#include "support/ScopedEnv.h"

#include <stdlib.h>

namespace {

void SetOrUnset(const std::string& Name, const std::optional<std::string>& Value) {
    if (Value)
        ::setenv(Name.c_str(), Value->c_str(), 1);
    else
        ::unsetenv(Name.c_str());
}

} // namespace

TScopedEnv::TScopedEnv(const char* Name, std::optional<std::string> Value) : FName(Name) {
    if (const char* Old = ::getenv(Name)) FOld = Old;
    SetOrUnset(FName, Value);
}

TScopedEnv::TScopedEnv(const char* Name, const char* Value)
    : TScopedEnv(Name, Value ? std::optional<std::string>(Value) : std::nullopt) {}

TScopedEnv::~TScopedEnv() {
    SetOrUnset(FName, FOld);
}
