#pragma once
// Reading the update server's answer: one JSON object whose members say whether a newer build is
// offered and where to get it.

#include "platform/rtl/Types.h"

struct TUpdateResponse {
    Integer CurBuild = 0; // the caller's build; replaced by "build" when "stopped" is 0
    bool ForceUpdate = false;
    String BlogUrl;
    String DownLoadUrl;
    String UpdateInfo; // release notes, entries separated by line breaks
};

// Takes the members of Text into R in the order "stopped", "build", "forceupdate", "blog_url",
// "url", "update_info". The first one that is missing or of the wrong type ends the reading: what was
// taken so far stays, the rest keeps R's values. True when every member was read.
bool ReadUpdateResponse(const String& Text, TUpdateResponse& R);
