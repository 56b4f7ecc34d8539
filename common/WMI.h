#pragma once
// WQL queries against the machine's management classes. WmiQuery answers "select * from <class>"
// in a namespace with an enumerator over the result objects; a caller takes the first object and
// reads its properties by name.

#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"
#include "platform/sys/WmiProvider.h"

#include <memory>
#include <vector>

// Result codes of the enumerator, as the variant enumerator gives them.
constexpr Integer EnumOk = 0;
constexpr Integer EnumFalse = 1;

// One result object. Reading a property the class does not have raises, as a late-bound call on an
// unknown name does; a property the machine did not tell is a Null variant.
class TWmiItem {
public:
    TWmiItem() = default;
    explicit TWmiItem(TWmiObject Properties) : FProperties(std::move(Properties)) {}
    Variant Get(const String& Name) const;

private:
    TWmiObject FProperties;
};

// The enumerator over a query's result objects.
class TWmiEnumVariant {
public:
    explicit TWmiEnumVariant(std::vector<TWmiObject> Objects) : FObjects(std::move(Objects)) {}

    // Fetches up to Count objects into Items (replacing its contents); EnumOk when all Count were
    // fetched, EnumFalse when fewer (also none).
    Integer Next(Cardinal Count, std::vector<TWmiItem>& Items, Cardinal& Fetched);
    Integer Skip(Cardinal Count);
    Integer Reset();

private:
    std::vector<TWmiObject> FObjects;
    size_t FPosition = 0;
};

// Runs Query in Namespace (empty: "ROOT\CIMV2"). nullptr when the namespace or class does not
// exist or the query is not a "select * from <class>" (keywords and names in any letter case).
std::unique_ptr<TWmiEnumVariant> WmiQuery(const String& Query, const String& Namespace);

// The class name of a "select * from <class>" query; false when the text is not such a query.
bool ParseWqlSelectAll(const String& Query, String& ClassName);
