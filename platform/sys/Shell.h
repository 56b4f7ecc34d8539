#pragma once
// Opening web addresses and documents with the desktop's opener.

#include "platform/rtl/Types.h"

// Hands an http:, https: or file: address (scheme in any letter case) to xdg-open, started without a
// shell and not waited for. Anything else, an empty address or one containing control characters
// is dropped. True when the opener was started.
bool ShellOpenURL(const String& Address);

// The test ShellOpenURL applies before starting the opener.
bool IsOpenableAddress(const String& Address);
