// fuzz-link: tolvix_vynui
// List box files come from wherever a program saved them: any byte sequence must either load or
// raise the stream's read error leaving the list as it was, never crash, hang or allocate without
// bound; what loads must save and load again to the same bytes.

#include "platform/rtl/Classes.h"
#include "vynui/controls/VynListBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

std::string Saved(TVynListBox& L) {
    TMemoryStream s;
    L.SaveToSteam(&s);
    return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1 << 20)) return 0;
    TMemoryStream in;
    if (Size) in.WriteBuffer(Data, Int64(Size));
    in.SetPosition(0);

    TVynListBox l(nullptr);
    l.AddItem()->SetCaption("before");
    const std::string before = Saved(l);
    try {
        Check(l.LoadFromStream(&in));
    } catch (const EReadError&) {
        Check(Saved(l) == before && l.LockCount() == 0);
        return 0;
    }
    Check(l.LockCount() == 0);
    if (l.Count() == 0) return 0; // an empty list writes nothing to load again
    const std::string first = Saved(l);
    TMemoryStream again;
    again.WriteBuffer(first.data(), Int64(first.size()));
    again.SetPosition(0);
    TVynListBox back(nullptr);
    Check(back.LoadFromStream(&again));
    Check(back.Count() == l.Count());
    Check(Saved(back) == first);
    return 0;
}
