#pragma once
// Environment variables set for one scope.

#include <optional>
#include <string>

// Sets Name to Value (or with std::nullopt or nullptr removes it) for the guard's life, then puts
// back what was there before.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, std::optional<std::string> Value);
    TScopedEnv(const char* Name, const char* Value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

// The locale variables cleared, then LANG set: what a user with only LANG exported has.
struct TLocaleEnv {
    explicit TLocaleEnv(const char* ALang) : Lang("LANG", ALang) {}
    TScopedEnv All{"LC_ALL", nullptr};
    TScopedEnv Messages{"LC_MESSAGES", nullptr};
    TScopedEnv Lang;
};
