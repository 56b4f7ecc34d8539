#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- TPersistent --------------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    String src = Source ? Source->ClassName() : String("nil");
    throw EConvertError("Cannot assign a " + src + " to a " + ClassName());
}

// ---- TComponent ---------------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    BeforeDestruction();
}

void TComponent::Free() {
    BeforeDestruction();
    delete this;
}

void TComponent::BeforeDestruction() {
    if (FBeforeDestructionDone) return;
    FBeforeDestructionDone = true;
    Destroying();
    // Partners are told one at a time, each link dropped first, so an override that forgets to
    // call the base cannot make us loop.
    while (!FFreeNotifies.empty()) {
        TComponent* partner = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        partner->RemoveNotification(this);
        partner->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::DestroyComponents() {
    // The last inserted goes first. While the owner goes, its components are not told of each
    // other's end, except those that asked for free notifications.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        if (c->FComponentState & csFreeNotification)
            RemoveComponent(c);
        else
            Remove(c);
        c->Free();
    }
}

TComponent* TComponent::Components(Integer Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FComponents[Index];
}

Integer TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    return it == FOwner->FComponents.end() ? -1 : static_cast<Integer>(it - FOwner->FComponents.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

namespace {

bool IsValidIdent(const String& s) {
    if (s.empty()) return false;
    auto first = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!first(s[0])) return false;
    for (char c : s)
        if (!first(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

} // namespace

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
    if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName))
        throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetName(const String& NewName) {
    if (FName == NewName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    if (SetChildren)
        for (TComponent* c : FComponents)
            c->SetDesigning(Value, true);
}

void TComponent::CollectLoading(std::vector<TComponent*>& Out) {
    Out.push_back(this);
    for (TComponent* c : FComponents)
        c->CollectLoading(Out);
}

void TComponent::BeginLoading() {
    std::vector<TComponent*> all;
    CollectLoading(all);
    for (TComponent* c : all)
        c->FComponentState |= csLoading | csReading;
}

void TComponent::EndLoading() {
    std::vector<TComponent*> all;
    CollectLoading(all);
    for (TComponent* c : all)
        c->FComponentState &= ~csReading;
    for (TComponent* c : all)
        if (c->FComponentState & csLoading) c->Loaded();
}

void TComponent::Loaded() {
    FComponentState &= ~csLoading;
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    AComponent->FOwner = nullptr;
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    if (!AComponent->FName.empty()) ValidateRename(AComponent, String(), AComponent->FName);
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState & csDesigning) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Owned components may go away while we walk them; count down and re-clamp.
    Integer i = ComponentCount() - 1;
    while (i >= 0) {
        FComponents[i]->Notification(AComponent, Operation);
        --i;
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
            AComponent->FFreeNotifies.end())
            AComponent->FFreeNotifies.push_back(this);
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
            FFreeNotifies.push_back(AComponent);
    }
    FComponentState |= csFreeNotification;
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

// ---- encodings ----------------------------------------------------------------------------------

TEncoding DetectEncoding(const void* Data, size_t Size, size_t* BomSize) {
    auto p = static_cast<const unsigned char*>(Data);
    size_t bom = 0;
    TEncoding e = TEncoding::Default;
    if (Size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        e = TEncoding::UTF8;
        bom = 3;
    } else if (Size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        e = TEncoding::Unicode;
        bom = 2;
    } else if (Size >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        e = TEncoding::BigEndianUnicode;
        bom = 2;
    }
    if (BomSize) *BomSize = bom;
    return e;
}

String DecodeText(const void* Data, size_t Size, TEncoding Encoding, TEncoding* Detected) {
    auto p = static_cast<const unsigned char*>(Data);
    size_t bom = 0;
    TEncoding found = DetectEncoding(Data, Size, &bom);
    TEncoding use = Encoding;
    if (Encoding == TEncoding::Default) {
        use = found == TEncoding::Default ? TEncoding::UTF8 : found;
        if (found == TEncoding::Default) bom = 0;
    } else if (found != Encoding) {
        bom = 0; // a mark of another encoding is part of the text
    }
    if (Detected) *Detected = Encoding == TEncoding::Default ? found : Encoding;
    p += bom;
    Size -= bom;
    switch (use) {
    case TEncoding::Unicode:
        return Utf16LEToUtf8(p, Size);
    case TEncoding::BigEndianUnicode:
        return Utf16BEToUtf8(p, Size);
    default:
        return SanitizeUtf8(p, Size);
    }
}

TBytes EncodeText(const String& Text, TEncoding Encoding, bool WriteBOM) {
    TBytes out;
    switch (Encoding) {
    case TEncoding::Unicode:
    case TEncoding::BigEndianUnicode: {
        bool be = Encoding == TEncoding::BigEndianUnicode;
        std::u16string u = Utf8ToUtf16LE(Text);
        out.reserve(u.size() * 2 + 2);
        if (WriteBOM) {
            out.push_back(be ? 0xFE : 0xFF);
            out.push_back(be ? 0xFF : 0xFE);
        }
        for (char16_t c : u) {
            Byte lo = static_cast<Byte>(c & 0xFF), hi = static_cast<Byte>(c >> 8);
            out.push_back(be ? hi : lo);
            out.push_back(be ? lo : hi);
        }
        break;
    }
    case TEncoding::UTF8:
    case TEncoding::Default: {
        const bool bom = Encoding == TEncoding::UTF8 && WriteBOM;
        out.resize(Text.size() + (bom ? 3 : 0));
        size_t at = 0;
        if (bom) {
            out[0] = 0xEF;
            out[1] = 0xBB;
            out[2] = 0xBF;
            at = 3;
        }
        if (!Text.empty()) std::memcpy(out.data() + at, Text.data(), Text.size());
        break;
    }
    }
    return out;
}

// ---- TStream ------------------------------------------------------------------------------------

Int64 TStream::Size() {
    Int64 pos = Seek(0, soCurrent);
    Int64 end = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return end;
}

void TStream::SetSize(Int64 NewSize) {}

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    auto p = static_cast<char*>(Buffer);
    Int64 done = 0;
    while (done < Count) {
        Int64 n = Read(p + done, Count - done);
        if (n <= 0) throw EReadError("Stream read error");
        done += n;
    }
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    auto p = static_cast<const char*>(Buffer);
    Int64 done = 0;
    while (done < Count) {
        Int64 n = Write(p + done, Count - done);
        if (n <= 0) throw EWriteError("Stream write error");
        done += n;
    }
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    const Int64 total = Count;
    std::vector<char> buf(static_cast<size_t>(std::min<Int64>(std::max<Int64>(Count, 1), 1 << 16)));
    while (Count > 0) {
        Int64 n = std::min<Int64>(Count, static_cast<Int64>(buf.size()));
        Source->ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        Count -= n;
    }
    return total;
}

// ---- memory streams -----------------------------------------------------------------------------

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
    if (Count <= 0 || FPosition >= FSize || FPosition < 0) return 0;
    Int64 n = std::min(Count, FSize - FPosition);
    std::memcpy(Buffer, static_cast<char*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    Int64 base = Origin == soBeginning ? 0 : (Origin == soCurrent ? FPosition : FSize);
    Int64 p = base + Offset;
    FPosition = p < 0 ? 0 : p;
    return FPosition;
}

void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
    FMemory = Ptr;
    FSize = Size;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
    if (FSize) Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
    TFileStream f(FileName, fmCreate);
    SaveToStream(&f);
}

TMemoryStream::~TMemoryStream() {
    std::free(FMemory);
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
    if (NewCapacity == FCapacity) return;
    if (NewCapacity == 0) {
        std::free(FMemory);
        FMemory = nullptr;
        FCapacity = 0;
        return;
    }
    void* p = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
    if (!p) throw EOutOfMemory("Out of memory while expanding memory stream");
    FMemory = p;
    FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(Int64 NewSize) {
    if (NewSize < 0) NewSize = 0;
    if (NewSize > FCapacity) {
        // Grow by a quarter at least so byte-by-byte writers stay linear.
        Int64 cap = std::max<Int64>(NewSize, FCapacity + FCapacity / 4);
        cap = (cap + 0x1FFF) & ~Int64(0x1FFF);
        SetCapacity(cap);
    }
    if (NewSize > FSize)
        std::memset(static_cast<char*>(FMemory) + FSize, 0, static_cast<size_t>(NewSize - FSize));
    FSize = NewSize;
    if (FPosition > FSize) FPosition = FSize;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0 || FPosition < 0) return 0;
    Int64 end = FPosition + Count;
    if (end > FSize) {
        Int64 pos = FPosition;
        SetSize(end);
        FPosition = pos;
    }
    std::memcpy(static_cast<char*>(FMemory) + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    Int64 n = Stream->Size();
    SetSize(n);
    if (n) Stream->ReadBuffer(FMemory, n);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

TBytesStream::TBytesStream(const TBytes& Data) {
    if (!Data.empty()) WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    SetPosition(0);
}

TBytes TBytesStream::Bytes() const {
    auto p = static_cast<const Byte*>(FMemory);
    return p ? TBytes(p, p + FSize) : TBytes();
}

TStringStream::TStringStream(const String& Data) {
    if (!Data.empty()) WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    SetPosition(0);
}

String TStringStream::DataString() const {
    return FMemory ? String(static_cast<const char*>(FMemory), static_cast<size_t>(FSize)) : String();
}

// ---- handle and file streams --------------------------------------------------------------------

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    ssize_t n;
    do
        n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    while (n < 0 && errno == EINTR);
    return n < 0 ? 0 : n;
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
    if (Count <= 0) return 0;
    ssize_t n;
    do
        n = ::write(FHandle, Buffer, static_cast<size_t>(Count));
    while (n < 0 && errno == EINTR);
    return n < 0 ? 0 : n;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    int whence = Origin == soBeginning ? SEEK_SET : (Origin == soCurrent ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return r < 0 ? -1 : r;
}

Int64 THandleStream::Size() {
    struct stat st;
    if (fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
    return TStream::Size();
}

void THandleStream::SetSize(Int64 NewSize) {
    if (ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) throw EStreamError("Stream write error");
    if (Position() > NewSize) SetPosition(NewSize);
}

TFileStream::TFileStream(const String& AFileName, Word Mode, Cardinal Rights)
    : THandleStream(-1), FFileName(AFileName) {
    if ((Mode & fmCreate) == fmCreate) {
        FHandle =
            ::open(AFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(Rights));
        if (FHandle < 0)
            throw EFCreateError("Cannot create file \"" + AFileName + "\". " + SysErrorMessage(errno));
        return;
    }
    int flags = O_CLOEXEC;
    switch (Mode & 0x3) {
    case fmOpenWrite:
        flags |= O_WRONLY;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    FHandle = ::open(AFileName.c_str(), flags);
    if (FHandle < 0) throw EFOpenError("Cannot open file \"" + AFileName + "\". " + SysErrorMessage(errno));
    struct stat st;
    if (fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError("Cannot open file \"" + AFileName + "\". " + SysErrorMessage(EISDIR));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

// ---- TStrings -----------------------------------------------------------------------------------

void TStrings::Error(const String& Msg, Integer Data) const {
    String m = Msg;
    size_t p = m.find("%d");
    if (p != String::npos) m.replace(p, 2, IntToStr(Data));
    throw EListError(m);
}

void TStrings::SetStrings(Integer Index, const String& S) {
    TObject* o = Objects(Index);
    Delete(Index);
    InsertObject(Index, S, o);
}

TObject* TStrings::Objects(Integer Index) const {
    return nullptr;
}
void TStrings::SetObjects(Integer Index, TObject* AObject) {}

Integer TStrings::Add(const String& S) {
    Integer i = Count();
    Insert(i, S);
    return i;
}

Integer TStrings::AddObject(const String& S, TObject* AObject) {
    Integer i = Add(S);
    SetObjects(i, AObject);
    return i;
}

void TStrings::AddStrings(const TStrings* Strings) {
    if (!Strings) return;
    BeginUpdate();
    // Copied first: Strings may be this list.
    std::vector<std::pair<String, TObject*>> items;
    for (Integer i = 0; i < Strings->Count(); ++i)
        items.emplace_back(Strings->Strings(i), Strings->Objects(i));
    for (auto& [s, o] : items)
        AddObject(s, o);
    EndUpdate();
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
    Insert(Index, S);
    SetObjects(Index, AObject);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
    BeginUpdate();
    String s1 = Strings(Index1), s2 = Strings(Index2);
    TObject *o1 = Objects(Index1), *o2 = Objects(Index2);
    SetStrings(Index1, s2);
    SetObjects(Index1, o2);
    SetStrings(Index2, s1);
    SetObjects(Index2, o1);
    EndUpdate();
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    String s = Strings(CurIndex);
    TObject* o = Objects(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
    EndUpdate();
}

int TStrings::CompareStrings(const String& S1, const String& S2) const {
    return FCaseSensitive ? CompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

Integer TStrings::IndexOf(const String& S) const {
    for (Integer i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), S) == 0) return i;
    return -1;
}

Integer TStrings::IndexOfName(const String& Name) const {
    for (Integer i = 0; i < Count(); ++i) {
        String s = Strings(i);
        size_t p = s.find(FNameValueSeparator);
        if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Objects(i) == AObject) return i;
    return -1;
}

bool TStrings::Equals(const TStrings* Other) const {
    if (!Other || Other->Count() != Count()) return false;
    for (Integer i = 0; i < Count(); ++i)
        if (Strings(i) != Other->Strings(i)) return false;
    return true;
}

void TStrings::Assign(TPersistent* Source) {
    if (auto src = dynamic_cast<TStrings*>(Source)) {
        if (src == this) return;
        BeginUpdate();
        Clear();
        FLineBreak = src->FLineBreak;
        FTrailingLineBreak = src->FTrailingLineBreak;
        FDelimiter = src->FDelimiter;
        FQuoteChar = src->FQuoteChar;
        FNameValueSeparator = src->FNameValueSeparator;
        FStrictDelimiter = src->FStrictDelimiter;
        AddStrings(src);
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::AssignTo(TPersistent* Dest) {
    TPersistent::AssignTo(Dest);
}

void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

String TStrings::Text() const {
    String r;
    Integer n = Count();
    for (Integer i = 0; i < n; ++i) {
        r += Strings(i);
        if (i + 1 < n || FTrailingLineBreak) r += FLineBreak;
    }
    return r;
}

void TStrings::SetText(const String& Value) {
    BeginUpdate();
    Clear();
    size_t i = 0, n = Value.size();
    while (i < n) {
        size_t start = i;
        while (i < n && Value[i] != '\n' && Value[i] != '\r')
            ++i;
        Add(Value.substr(start, i - start));
        if (i < n && Value[i] == '\r') {
            ++i;
            if (i < n && Value[i] == '\n') ++i;
        } else if (i < n) {
            ++i;
        }
    }
    EndUpdate();
}

String TStrings::DelimitedText() const {
    Integer n = Count();
    if (n == 1 && Strings(0).empty()) return String(2, FQuoteChar);
    String r;
    for (Integer i = 0; i < n; ++i) {
        String s = Strings(i);
        bool quote = false;
        for (unsigned char c : s) {
            if (c == static_cast<unsigned char>(FDelimiter) || c == static_cast<unsigned char>(FQuoteChar) ||
                c == 0 || (!FStrictDelimiter && c <= ' ') || (FStrictDelimiter && (c == '\r' || c == '\n'))) {
                quote = true;
                break;
            }
        }
        if (i) r += FDelimiter;
        r += quote ? QuotedStr(s, FQuoteChar) : s;
    }
    return r;
}

void TStrings::SetDelimitedText(const String& Value) {
    BeginUpdate();
    Clear();
    // A NUL ends the text, as it ends a C string.
    const size_t n = std::min(Value.size(), Value.find('\0'));
    auto at = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(Value[k]) : 0; };
    auto blank = [&](size_t k) { return at(k) >= 1 && at(k) <= ' '; };
    const unsigned char delim = static_cast<unsigned char>(FDelimiter);
    const unsigned char quote = static_cast<unsigned char>(FQuoteChar);
    size_t p = 0;
    if (!FStrictDelimiter)
        while (blank(p))
            ++p;
    while (p < n) {
        String s;
        if (at(p) == quote) {
            ++p;
            while (p < n) {
                if (at(p) == quote) {
                    if (at(p + 1) == quote) {
                        s += static_cast<char>(quote);
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += Value[p++];
            }
        } else {
            size_t start = p;
            while (p < n && (FStrictDelimiter || at(p) > ' ') && at(p) != delim)
                ++p;
            s = Value.substr(start, p - start);
        }
        Add(s);
        if (!FStrictDelimiter)
            while (blank(p))
                ++p;
        if (p < n && at(p) == delim) {
            if (p + 1 >= n) Add(String());
            do
                ++p;
            while (!FStrictDelimiter && blank(p));
        }
    }
    EndUpdate();
}

String TStrings::CommaText() const {
    TStrings* self = const_cast<TStrings*>(this);
    char d = FDelimiter, q = FQuoteChar;
    bool st = FStrictDelimiter;
    self->FDelimiter = ',';
    self->FQuoteChar = '"';
    self->FStrictDelimiter = false;
    String r = DelimitedText();
    self->FDelimiter = d;
    self->FQuoteChar = q;
    self->FStrictDelimiter = st;
    return r;
}

void TStrings::SetCommaText(const String& Value) {
    char d = FDelimiter, q = FQuoteChar;
    bool st = FStrictDelimiter;
    FDelimiter = ',';
    FQuoteChar = '"';
    FStrictDelimiter = false;
    try {
        SetDelimitedText(Value);
    } catch (...) {
        FDelimiter = d;
        FQuoteChar = q;
        FStrictDelimiter = st;
        throw;
    }
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = st;
}

String TStrings::Names(Integer Index) const {
    String s = Strings(Index);
    size_t p = s.find(FNameValueSeparator);
    return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::ValueFromIndex(Integer Index) const {
    String s = Strings(Index);
    size_t p = s.find(FNameValueSeparator);
    return p == String::npos ? String() : s.substr(p + 1);
}

String TStrings::Values(const String& Name) const {
    Integer i = IndexOfName(Name);
    return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
    Integer i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    String line = Name + FNameValueSeparator + Value;
    if (i < 0)
        Add(line);
    else
        SetStrings(i, line);
}

void TStrings::LoadFromStream(TStream* Stream, TEncoding Encoding) {
    Int64 pos = Stream->Position();
    Int64 size = Stream->Size() - pos;
    std::vector<char> buf(static_cast<size_t>(std::max<Int64>(size, 0)));
    if (!buf.empty()) Stream->ReadBuffer(buf.data(), static_cast<Int64>(buf.size()));
    TEncoding detected;
    String text = DecodeText(buf.data(), buf.size(), Encoding, &detected);
    FEncoding = detected;
    SetText(text);
}

void TStrings::LoadFromFile(const String& FileName, TEncoding Encoding) {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f, Encoding);
}

void TStrings::SaveToStream(TStream* Stream, TEncoding Encoding) const {
    if (Encoding == TEncoding::Default) Encoding = FEncoding;
    TBytes bytes = EncodeText(Text(), Encoding, FWriteBOM);
    if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TStrings::SaveToFile(const String& FileName, TEncoding Encoding) const {
    TFileStream f(FileName, fmCreate);
    SaveToStream(&f, Encoding);
}

// ---- TStringList --------------------------------------------------------------------------------

TStringList::~TStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects)
        for (auto& it : FList)
            delete it.FObject;
}

void TStringList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

String TStringList::Strings(Integer Index) const {
    CheckIndex(Index);
    return FList[Index].FString;
}

void TStringList::SetStrings(Integer Index, const String& S) {
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString = S;
    Changed();
}

TObject* TStringList::Objects(Integer Index) const {
    CheckIndex(Index);
    return FList[Index].FObject;
}

void TStringList::SetObjects(Integer Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    if (FOwnsObjects && FList[Index].FObject != AObject) delete FList[Index].FObject;
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

Integer TStringList::Add(const String& S) {
    return AddObject(S, nullptr);
}

Integer TStringList::AddObject(const String& S, TObject* AObject) {
    Integer index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            Error("String list does not allow duplicates", 0);
        case dupAccept:
            // After the last equal entry, so equal strings keep their order of arrival.
            while (index < Count() && CompareStrings(FList[index].FString, S) == 0)
                ++index;
            break;
        }
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Insert(Integer Index, const String& S) {
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
    InsertItem(Index, S, AObject);
}

void TStringList::Delete(Integer Index) {
    CheckIndex(Index);
    Changing();
    TObject* o = FList[Index].FObject;
    FList.erase(FList.begin() + Index);
    if (FOwnsObjects) delete o;
    Changed();
}

void TStringList::Clear() {
    if (FList.empty()) return;
    Changing();
    std::vector<TStringItem> old;
    old.swap(FList);
    if (FOwnsObjects)
        for (auto& it : old)
            delete it.FObject;
    Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

Integer TStringList::IndexOf(const String& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    Integer i;
    return Find(S, i) ? i : -1;
}

bool TStringList::Find(const String& S, Integer& Index) const {
    Integer lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        Integer mid = lo + (hi - lo) / 2;
        int c = CompareStrings(FList[mid].FString, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != dupAccept) lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TStringList::Sort() {
    Changing();
    std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
        return CompareStrings(a.FString, b.FString) < 0;
    });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (FSorted || Count() < 2) return;
    Changing();
    // The comparer reads the list by index, so sort a permutation and apply it after.
    std::vector<Integer> order(FList.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<Integer>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
    std::vector<TStringItem> sorted;
    sorted.reserve(FList.size());
    for (Integer i : order)
        sorted.push_back(FList[i]);
    FList.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool V) {
    if (FSorted == V) return;
    if (V) Sort();
    FSorted = V;
}

void TStringList::SetCaseSensitive(bool V) {
    if (V == CaseSensitive()) return;
    TStrings::SetCaseSensitive(V);
    if (FSorted) Sort();
}
