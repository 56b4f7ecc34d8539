#include "platform/rtl/Hash.h"

#include <glib.h>

String MD5Hex(const void* Data, size_t Size) {
    static const guchar empty = 0;
    gchar* hex =
        g_compute_checksum_for_data(G_CHECKSUM_MD5, Size ? static_cast<const guchar*>(Data) : &empty, Size);
    String r(hex ? hex : "");
    g_free(hex);
    for (auto& c : r)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
    return r;
}

String MD5Hex(const String& Data) {
    return MD5Hex(Data.data(), Data.size());
}
