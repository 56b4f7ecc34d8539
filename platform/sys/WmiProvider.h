#pragma once
// The Linux side behind the WMI classes the program asks for. It answers "the objects of a class in
// a namespace" with property maps; the query layer above picks classes and properties by name.
//
//   ROOT\CIMV2                          Win32_Processor   one object per processor package
//   ROOT\CIMV2\Security\MicrosoftTPM    Win32_TPM         one object for /sys/class/tpm/tpm0
//
// The TPM namespace exists only when the machine has a TPM device, as on Windows where the provider
// is missing without one. Every property a class defines is in each object; what the machine does
// not tell (unreadable or truncated sources) is a Null value, never a guess.

#include "platform/rtl/Types.h"

#include "platform/rtl/Variants.h"
#include "platform/sys/CpuInfo.h"

#include <map>
#include <vector>

// WMI names (namespaces, classes, properties) compare without regard to letter case.
struct TWmiNameLess {
    bool operator()(const String& A, const String& B) const;
};

using TWmiObject = std::map<String, Variant, TWmiNameLess>;

// "root/cimv2", "\root\cimv2\" and "ROOT\CIMV2" all name ROOT\CIMV2: separators '\' or '/', any
// letter case, leading and trailing separators ignored; empty means ROOT\CIMV2. The result is
// upper-cased with '\' separators.
String WmiNormalizeNamespace(const String& Namespace);

// True when the namespace exists on this machine.
bool WmiNamespaceExists(const String& Namespace);

// The objects of ClassName in Namespace. False when the namespace does not exist or does not hold
// the class (WMI's "invalid namespace" / "invalid class"); true with possibly no objects otherwise.
bool WmiClassObjects(const String& Namespace, const String& ClassName, std::vector<TWmiObject>& Objects);
