#pragma once
// The help page behind each result row's status icon. The pages come with the program (a help
// folder beside it, or share/tolvix/help/ when installed) and open as file:// addresses; a help site
// named in the settings ([General] HelpURL, https only) takes their place, with the same paths.

#include "platform/rtl/Types.h"

// The page's path for a row, the same under the help folder and on a help site
// ("/think-tank/308-How-to-enable-TPM.html"); empty for a row without one. Memory and Storage
// share a page.
String HelpPagePath(Integer Row);

// The help folder of the running program, ending with '/'; it may be missing (a half-installed
// program), which the caller tells by testing it.
String HelpFolder();

// A row's page in HelpDir (default: HelpFolder()); empty for a row without a page or when the file
// is not there.
String HelpPageFile(Integer Row);
String HelpPageFile(Integer Row, const String& HelpDir);

// The file:// address of an absolute path, with every byte outside the letters, digits and "-._~/"
// percent-encoded.
String FileURL(const String& Path);

// [General] HelpURL of the settings file, without trailing '/'. Only an https:// address with a host
// and no blanks or control characters counts: a setting must not turn the click into another kind of
// address. Empty when it is missing or does not count.
String HelpSiteURL(const String& ConfigFile);

// What a click on a row's icon opens: Site + the row's path when Site is given (an address from
// HelpSiteURL), else the file:// address of the row's page in HelpDir. Empty when the row has no
// page, or without Site when the page's file is missing.
String HelpPageURL(Integer Row, const String& Site);
String HelpPageURL(Integer Row, const String& Site, const String& HelpDir);
