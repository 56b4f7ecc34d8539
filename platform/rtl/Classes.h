#pragma once
// Persistent objects, components with ownership and notifications, string lists and streams.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

#include <functional>
#include <memory>
#include <vector>

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TBytes = std::vector<Byte>;

// ---- TPersistent --------------------------------------------------------------------------------

class TPersistent : public TObject {
public:
    // Copies Source into this object. The base asks Source to assign itself to us (AssignTo); when
    // neither side knows the other, EConvertError "Cannot assign a <source class> to a <our class>".
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// ---- TComponent ---------------------------------------------------------------------------------

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csFreeNotification = 1u << 5,
};
using TComponentState = unsigned; // a set of TComponentStateFlag

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    // The owner and its components hear of the newcomer (opInsert) from here, while only its
    // TComponent part exists: a component is never told of its own insertion.
    explicit TComponent(TComponent* AOwner);
    // Runs BeforeDestruction when Free did not.
    ~TComponent() override;

    // Destroys the component the way its owner does: BeforeDestruction while the whole object still
    // exists, then delete. A plain delete works too, but by the time the base destructor sends the
    // notifications the object's own overrides are gone.
    void Free();
    // Sets csDestroying, tells every free-notification partner (opRemove), frees the owned
    // components (the last inserted first) and leaves the owner, which notifies its components.
    // Runs once.
    void BeforeDestruction();

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    // A valid identifier (or empty) and unique among the owner's components, case-insensitively;
    // otherwise EComponentError.
    virtual void SetName(const String& NewName);
    Int64 Tag() const { return FTag; }
    void SetTag(Int64 V) { FTag = V; }

    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    TComponent* Components(Integer Index) const;          // EListError when out of range
    Integer ComponentIndex() const;                       // position in the owner's list, -1 without owner
    TComponent* FindComponent(const String& AName) const; // case-insensitive, owned ones only

    TComponentState ComponentState() const { return FComponentState; }
    bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
    // Design-time branches exist for tests; sets or clears csDesigning here and on owned components.
    void SetDesigning(bool Value, bool SetChildren = true);

    // There is no form-file reader: code that builds a component tree in steps brackets it with these
    // so components see csLoading/csReading while built and get Loaded() after, root first.
    void BeginLoading();
    void EndLoading();

    void InsertComponent(TComponent* AComponent); // takes ownership; opInsert to the new owner tree
    void RemoveComponent(TComponent* AComponent); // gives it back (opRemove first), does not free

    // Ask to be told (Notification opRemove) when AComponent is destroyed. Components of the same
    // owner learn of each other anyway, so no link is kept between them.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Derived destructors whose owned components reach back into them call this first, while the
    // derived part still exists.
    void DestroyComponents();
    // Marks this component and its owned ones csDestroying.
    void Destroying();

protected:
    // Called once the component tree is built (EndLoading); clears csLoading.
    virtual void Loaded();
    // AComponent joined or is leaving this component's owner tree, or a free-notification partner is
    // being destroyed. The base forgets a removed partner and passes the call to owned components,
    // so overrides call the base.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    void SetComponentState(TComponentState S) { FComponentState = S; }

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);
    void CollectLoading(std::vector<TComponent*>& Out);

    TComponent* FOwner = nullptr;
    String FName;
    Int64 FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState = 0;
    bool FBeforeDestructionDone = false;
};

// ---- encodings ----------------------------------------------------------------------------------

// Default: UTF-8 without byte-order mark when writing, byte-order-mark detection when reading.
// UTF8, Unicode (UTF-16 LE) and BigEndianUnicode write their byte-order mark.
enum class TEncoding { Default, UTF8, Unicode, BigEndianUnicode };

// Text from bytes: a byte-order mark decides (UTF-16 LE, UTF-16 BE, UTF-8), else Encoding (Default:
// UTF-8). A mark that matches an explicit encoding is skipped. Malformed input becomes U+FFFD.
String DecodeText(const void* Data, size_t Size, TEncoding Encoding = TEncoding::Default,
                  TEncoding* Detected = nullptr);
TEncoding DetectEncoding(const void* Data, size_t Size, size_t* BomSize = nullptr);
// Bytes of Text in Encoding, preceded by its byte-order mark when WriteBOM.
TBytes EncodeText(const String& Text, TEncoding Encoding, bool WriteBOM = true);

// ---- streams ------------------------------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    // Transfer up to Count bytes; the number moved, which may be short.
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    Int64 Position() { return Seek(0, soCurrent); }
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    virtual Int64 Size();
    virtual void SetSize(Int64 NewSize);

    // Exactly Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    // Copies Count bytes from Source's position; Count 0 copies the whole Source from its start.
    Int64 CopyFrom(TStream* Source, Int64 Count = 0);

    template <class T> void ReadData(T& V) { ReadBuffer(&V, sizeof(T)); }
    template <class T> void WriteData(const T& V) { WriteBuffer(&V, sizeof(T)); }
};

class TCustomMemoryStream : public TStream {
public:
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Size() override { return FSize; }
    void* Memory() const { return FMemory; }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

protected:
    void SetPointer(void* Ptr, Int64 Size);
    void* FMemory = nullptr;
    Int64 FSize = 0;
    Int64 FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    void SetSize(Int64 NewSize) override; // keeps the position unless beyond the new end
    void Clear();
    void LoadFromStream(TStream* Stream); // the whole stream from its start; position 0 after
    void LoadFromFile(const String& FileName);
    Int64 Capacity() const { return FCapacity; }

private:
    void SetCapacity(Int64 NewCapacity);
    Int64 FCapacity = 0;
};

class TBytesStream : public TMemoryStream {
public:
    TBytesStream() = default;
    explicit TBytesStream(const TBytes& Data);
    TBytes Bytes() const;
};

class TStringStream : public TMemoryStream {
public:
    TStringStream() = default;
    explicit TStringStream(const String& Data);
    String DataString() const;
};

// Open modes. fmCreate creates or truncates (read and write). The share flags are accepted and
// ignored: files here have no mandatory sharing locks.
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;

class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Size() override;
    void SetSize(Int64 NewSize) override;
    int Handle() const { return FHandle; }

protected:
    int FHandle = -1;
};

class TFileStream : public THandleStream {
public:
    // EFCreateError 'Cannot create file "%s". <reason>' / EFOpenError 'Cannot open file "%s". <reason>'.
    // Descriptors are close-on-exec so child processes never inherit them.
    TFileStream(const String& AFileName, Word Mode, Cardinal Rights = 0666);
    ~TFileStream() override;
    const String& FileName() const { return FFileName; }

private:
    String FFileName;
};

// ---- TStrings / TStringList ---------------------------------------------------------------------

class TStrings : public TPersistent {
public:
    ~TStrings() override = default;

    virtual Integer Count() const = 0;
    virtual String Strings(Integer Index) const = 0; // EListError "List index out of bounds (%d)"
    virtual void SetStrings(Integer Index, const String& S);
    virtual TObject* Objects(Integer Index) const;
    virtual void SetObjects(Integer Index, TObject* AObject);
    String operator[](Integer Index) const { return Strings(Index); }

    virtual Integer Add(const String& S);
    virtual Integer AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    virtual void AddStrings(const TStrings* Strings);
    virtual void Insert(Integer Index, const String& S) = 0;
    virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
    virtual void Delete(Integer Index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(Integer Index1, Integer Index2);
    virtual void Move(Integer CurIndex, Integer NewIndex);
    // Comparison is case-insensitive unless CaseSensitive (full Unicode case folding).
    virtual Integer IndexOf(const String& S) const;
    Integer IndexOfName(const String& Name) const;
    Integer IndexOfObject(TObject* AObject) const;
    bool Equals(const TStrings* Strings) const;
    void Assign(TPersistent* Source) override;

    void BeginUpdate();
    void EndUpdate();
    Integer UpdateCount() const { return FUpdateCount; }

    // Lines joined by LineBreak, each line followed by it unless TrailingLineBreak is off.
    virtual String Text() const;
    // Splits at CR LF, LF and CR; a final line break adds no empty line.
    virtual void SetText(const String& Value);
    const String& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const String& V) { FLineBreak = V; }
    bool TrailingLineBreak() const { return FTrailingLineBreak; }
    void SetTrailingLineBreak(bool V) { FTrailingLineBreak = V; }

    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char V) { FDelimiter = V; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char V) { FQuoteChar = V; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool V) { FStrictDelimiter = V; }
    char NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char V) { FNameValueSeparator = V; }
    bool CaseSensitive() const { return FCaseSensitive; }
    virtual void SetCaseSensitive(bool V) { FCaseSensitive = V; }

    // Split at Delimiter and, unless StrictDelimiter, at blanks and control characters; a piece
    // starting with QuoteChar runs to the closing quote, a doubled quote standing for one.
    String DelimitedText() const;
    void SetDelimitedText(const String& Value);
    // DelimitedText with ',' and '"' and blanks as separators.
    String CommaText() const;
    void SetCommaText(const String& Value);

    // "name=value" lines (NameValueSeparator). Names(i) is empty for a line without separator.
    String Names(Integer Index) const;
    String ValueFromIndex(Integer Index) const;
    String Values(const String& Name) const;
    void SetValues(const String& Name, const String& Value); // an empty Value deletes the line

    // Encoding Default detects the byte-order mark (none: UTF-8). The detected or given encoding is
    // remembered and used again by a later save with Default.
    void LoadFromFile(const String& FileName, TEncoding Encoding = TEncoding::Default);
    void LoadFromStream(TStream* Stream, TEncoding Encoding = TEncoding::Default);
    void SaveToFile(const String& FileName, TEncoding Encoding = TEncoding::Default) const;
    void SaveToStream(TStream* Stream, TEncoding Encoding = TEncoding::Default) const;
    TEncoding Encoding() const { return FEncoding; }
    bool WriteBOM() const { return FWriteBOM; }
    void SetWriteBOM(bool V) { FWriteBOM = V; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void SetUpdateState(bool Updating) {}
    virtual int CompareStrings(const String& S1, const String& S2) const;
    [[noreturn]] void Error(const String& Msg, Integer Data) const;
    void AssignTo(TPersistent* Dest) override;

private:
    String FLineBreak = "\n";
    bool FTrailingLineBreak = true;
    char FDelimiter = ',';
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
    bool FStrictDelimiter = false;
    bool FCaseSensitive = false;
    bool FWriteBOM = true;
    TEncoding FEncoding = TEncoding::Default;
    Integer FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

using TStringListSortCompare = std::function<int(class TStringList* List, Integer Index1, Integer Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    // OwnsObjects: the list deletes its objects when their lines go.
    explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
    ~TStringList() override;

    Integer Count() const override { return static_cast<Integer>(FList.size()); }
    String Strings(Integer Index) const override;
    void SetStrings(Integer Index, const String& S) override; // EListError on a sorted list
    TObject* Objects(Integer Index) const override;
    void SetObjects(Integer Index, TObject* AObject) override;

    Integer Add(const String& S) override;
    Integer AddObject(const String& S, TObject* AObject) override;
    void Insert(Integer Index, const String& S) override; // EListError on a sorted list
    void InsertObject(Integer Index, const String& S, TObject* AObject) override;
    void Delete(Integer Index) override;
    void Clear() override;
    void Exchange(Integer Index1, Integer Index2) override;
    Integer IndexOf(const String& S) const override;

    // Binary search on a sorted list: true and the index when found, else the insert position.
    bool Find(const String& S, Integer& Index) const;
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& Compare);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool V);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates V) { FDuplicates = V; }
    void SetCaseSensitive(bool V) override;
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool V) { FOwnsObjects = V; }

protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct TStringItem {
        String FString;
        TObject* FObject = nullptr;
    };
    void CheckIndex(Integer Index) const;
    void InsertItem(Integer Index, const String& S, TObject* AObject);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    bool FOwnsObjects = false;
    TDuplicates FDuplicates = dupIgnore;
};
