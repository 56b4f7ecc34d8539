#pragma once
// INI files: TIniFile goes to the file on every call, as the system's profile functions do;
// TMemIniFile reads the file once and answers from memory.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
    const String& FileName() const { return FFileName; }

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // A text starting with "0x" is read as hex; text that is no integer gives Default.
    virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
    virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
    // Read as an integer: non-zero is true; text that is no integer gives Default. Written as 1/0.
    virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
    virtual void WriteBool(const String& Section, const String& Ident, bool Value);
    // Invariant decimal point ("1.5") when written; read under either the invariant or user's form.
    virtual double ReadFloat(const String& Section, const String& Ident, double Default);
    virtual void WriteFloat(const String& Section, const String& Ident, double Value);
    // Dates in the user's short date format (FormatSettings()); unparsable text gives Default.
    virtual TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default);
    virtual void WriteDate(const String& Section, const String& Ident, TDateTime Value);

    virtual void ReadSection(const String& Section, TStrings* Strings) = 0; // key names
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0; // "key=value"
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    virtual void UpdateFile() = 0;
    bool SectionExists(const String& Section);
    virtual bool ValueExists(const String& Section, const String& Ident);

protected:
    String FFileName;
};

// Names of sections and keys compare case-insensitively; values are trimmed of blanks and, when a
// value is wrapped in a pair of single or double quotes, the quotes are dropped.
// Lines starting with ';' are comments. Reads open and parse the file every time; a missing or
// unreadable file reads as empty. A write reads the file, changes or adds the one line and writes it
// all back: every other line keeps its bytes, and the file keeps its encoding (UTF-16 LE or BE with
// mark, UTF-8 with or without mark; a new file is UTF-8 without mark) and its kind of line break
// (a new file uses LF). A write that cannot be done raises EIniFileException "Unable to write to
// <path>". Names and values holding line breaks (or a key with '=' or a section with ']') cannot
// be stored without changing other entries, so such a write raises EIniFileException too.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const String& FileName) : TCustomIniFile(FileName) {}

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override {} // every write is already in the file
};

// The file is read whole when constructed (a missing file gives an empty INI), decoded with
// Encoding (Default: byte-order mark, else UTF-8; an explicit encoding skips its own mark). Sections
// and keys are looked up case-insensitively (unless CaseSensitive); lines are trimmed, keys and
// values are trimmed around '='; empty lines and ';' comments are dropped. Writes stay in memory
// until UpdateFile, which writes the whole INI in the encoding it was read with.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const String& FileName, TEncoding Encoding = TEncoding::Default);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override; // EIniFileException "Unable to write to %s" when it fails

    void Clear();
    void GetStrings(TStrings* List) const; // the INI as lines
    void SetStrings(const TStrings* List); // replaces the content by these lines
    void Rename(const String& FileName, bool Reload);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool V) { FCaseSensitive = V; }
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding V) { FEncoding = V; }

private:
    struct TSection;
    TSection* FindSection(const String& Section) const;
    TSection& AddSection(const String& Section);
    void LoadValues();
    bool SameName(const String& A, const String& B) const;

    std::vector<std::unique_ptr<TSection>> FSections;
    TEncoding FEncoding;
    bool FCaseSensitive = false;
};
