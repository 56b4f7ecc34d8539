#include "platform/rtl/IniFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- TCustomIniFile -----------------------------------------------------------------------------

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
    String s = ReadString(Section, Ident, String());
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
    return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) {
    String s = ReadString(Section, Ident, String());
    double v;
    if (TryStrToFloat(s, v, TFormatSettings::Invariant()) || TryStrToFloat(s, v, FormatSettings())) return v;
    return Default;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value, TFormatSettings::Invariant()));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident, TDateTime Default) {
    TDateTime d;
    return TryStrToDate(ReadString(Section, Ident, String()), d, FormatSettings()) ? d : Default;
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateToStr(Value, FormatSettings()));
}

bool TCustomIniFile::SectionExists(const String& Section) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---- TIniFile -----------------------------------------------------------------------------------

namespace {

// One line of the file as it was read: its bytes (UTF-8 after decoding) and its own line break.
struct TIniLine {
    String Text;
    String Eol;
    enum TKind { Other, Section, Key, Comment } Kind = Other;
    String Name;  // section or key name, trimmed
    String Value; // key value, trimmed and unquoted
};

struct TIniText {
    std::vector<TIniLine> Lines;
    TEncoding Encoding = TEncoding::Default; // Default: UTF-8 without mark
    String Eol = "\n";
    bool Exists = false;
};

String Unquote(const String& v) {
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

void Classify(TIniLine& l) {
    String t = Trim(l.Text);
    if (t.empty()) {
        l.Kind = TIniLine::Other;
    } else if (t[0] == ';') {
        l.Kind = TIniLine::Comment;
    } else if (t[0] == '[') {
        l.Kind = TIniLine::Section;
        size_t e = t.find(']');
        l.Name = Trim(t.substr(1, e == String::npos ? String::npos : e - 1));
    } else {
        size_t eq = t.find('=');
        if (eq == String::npos) {
            l.Kind = TIniLine::Other;
        } else {
            l.Kind = TIniLine::Key;
            l.Name = Trim(t.substr(0, eq));
            l.Value = Unquote(Trim(t.substr(eq + 1)));
        }
    }
}

bool ReadWholeFile(const String& path, String& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

TIniText LoadIni(const String& path) {
    TIniText ini;
    String raw;
    if (!ReadWholeFile(path, raw)) return ini;
    ini.Exists = true;
    size_t bom = 0;
    ini.Encoding = DetectEncoding(raw.data(), raw.size(), &bom);
    String text;
    if (ini.Encoding == TEncoding::Unicode)
        text = Utf16LEToUtf8(raw.data() + bom, raw.size() - bom);
    else if (ini.Encoding == TEncoding::BigEndianUnicode)
        text = Utf16BEToUtf8(raw.data() + bom, raw.size() - bom);
    else
        text = raw.substr(bom); // kept byte for byte; values are cleaned when handed out
    bool eolSeen = false;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && text[i] != '\n' && text[i] != '\r')
            ++i;
        TIniLine l;
        l.Text = text.substr(start, i - start);
        if (i < text.size()) {
            size_t e = i;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            l.Eol = text.substr(e, i - e);
            if (!eolSeen) {
                ini.Eol = l.Eol;
                eolSeen = true;
            }
        }
        Classify(l);
        ini.Lines.push_back(std::move(l));
    }
    return ini;
}

[[noreturn]] void WriteError(const String& path) {
    throw EIniFileException("Unable to write to " + path);
}

void SaveIni(const String& path, const TIniText& ini) {
    String text;
    for (auto& l : ini.Lines)
        text += l.Text + l.Eol;
    TBytes bytes;
    if (ini.Encoding == TEncoding::Default)
        bytes.assign(text.begin(), text.end());
    else
        bytes = EncodeText(text, ini.Encoding, true);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) WriteError(path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            WriteError(path);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) WriteError(path);
}

bool HasLineBreak(const String& s) {
    return s.find_first_of("\r\n") != String::npos;
}

// Calls f(index) for each key line of every section named Section, in file order.
template <class F> void ForEachKey(const TIniText& ini, const String& Section, F f) {
    bool inSection = false;
    for (size_t i = 0; i < ini.Lines.size(); ++i) {
        const TIniLine& l = ini.Lines[i];
        if (l.Kind == TIniLine::Section)
            inSection = AnsiSameText(l.Name, Section);
        else if (inSection && l.Kind == TIniLine::Key)
            if (!f(i)) return;
    }
}

} // namespace

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    TIniText ini = LoadIni(FFileName);
    String result = Default;
    ForEachKey(ini, Section, [&](size_t i) {
        if (AnsiSameText(ini.Lines[i].Name, Ident)) {
            result = SanitizeUtf8(ini.Lines[i].Value.data(), ini.Lines[i].Value.size());
            return false;
        }
        return true;
    });
    return result;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    // Such text would turn into other lines of the file, or be read back as something else.
    if (HasLineBreak(Section) || HasLineBreak(Ident) || HasLineBreak(Value) ||
        Section.find(']') != String::npos || Ident.find('=') != String::npos || Trim(Ident).empty() ||
        Trim(Ident)[0] == '[' || Trim(Ident)[0] == ';')
        throw EIniFileException("Cannot store this name or value in " + FFileName);
    TIniText ini = LoadIni(FFileName);
    // The key where it stands, else after the last entry of the section's first block (comments
    // below it usually belong to what follows), else a new section at the end.
    Integer keyLine = -1;
    ForEachKey(ini, Section, [&](size_t i) {
        if (AnsiSameText(ini.Lines[i].Name, Ident)) {
            keyLine = static_cast<Integer>(i);
            return false;
        }
        return true;
    });
    if (keyLine >= 0) {
        TIniLine& l = ini.Lines[keyLine];
        l.Text = l.Name + "=" + Value;
    } else {
        Integer header = -1, lastEntry = -1;
        for (size_t i = 0; i < ini.Lines.size(); ++i) {
            const TIniLine& l = ini.Lines[i];
            if (l.Kind == TIniLine::Section) {
                if (header >= 0) break;
                if (AnsiSameText(l.Name, Section)) header = lastEntry = static_cast<Integer>(i);
            } else if (header >= 0 && l.Kind != TIniLine::Comment && !Trim(l.Text).empty()) {
                lastEntry = static_cast<Integer>(i);
            }
        }
        if (!ini.Lines.empty() && ini.Lines.back().Eol.empty()) ini.Lines.back().Eol = ini.Eol;
        TIniLine keyL;
        keyL.Text = Ident + "=" + Value;
        keyL.Eol = ini.Eol;
        keyL.Kind = TIniLine::Key;
        if (header >= 0) {
            ini.Lines.insert(ini.Lines.begin() + lastEntry + 1, keyL);
        } else {
            if (!ini.Lines.empty() && !Trim(ini.Lines.back().Text).empty()) {
                TIniLine blank;
                blank.Eol = ini.Eol;
                ini.Lines.push_back(blank);
            }
            TIniLine sec;
            sec.Text = "[" + Section + "]";
            sec.Eol = ini.Eol;
            sec.Kind = TIniLine::Section;
            ini.Lines.push_back(sec);
            ini.Lines.push_back(keyL);
        }
    }
    SaveIni(FFileName, ini);
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
    TIniText ini = LoadIni(FFileName);
    Strings->BeginUpdate();
    Strings->Clear();
    ForEachKey(ini, Section, [&](size_t i) {
        Strings->Add(SanitizeUtf8(ini.Lines[i].Name.data(), ini.Lines[i].Name.size()));
        return true;
    });
    Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) {
    TIniText ini = LoadIni(FFileName);
    Strings->BeginUpdate();
    Strings->Clear();
    std::vector<String> seen;
    for (auto& l : ini.Lines) {
        if (l.Kind != TIniLine::Section) continue;
        bool dup = false;
        for (auto& s : seen)
            dup = dup || AnsiSameText(s, l.Name);
        if (!dup) {
            seen.push_back(l.Name);
            Strings->Add(SanitizeUtf8(l.Name.data(), l.Name.size()));
        }
    }
    Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
    TIniText ini = LoadIni(FFileName);
    Strings->BeginUpdate();
    Strings->Clear();
    ForEachKey(ini, Section, [&](size_t i) {
        String line = ini.Lines[i].Name + "=" + ini.Lines[i].Value;
        Strings->Add(SanitizeUtf8(line.data(), line.size()));
        return true;
    });
    Strings->EndUpdate();
}

void TIniFile::EraseSection(const String& Section) {
    TIniText ini = LoadIni(FFileName);
    bool changed = false, inSection = false;
    std::vector<TIniLine> kept;
    for (auto& l : ini.Lines) {
        if (l.Kind == TIniLine::Section) inSection = AnsiSameText(l.Name, Section);
        if (inSection)
            changed = true;
        else
            kept.push_back(l);
    }
    if (!changed) return;
    ini.Lines.swap(kept);
    SaveIni(FFileName, ini);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
    TIniText ini = LoadIni(FFileName);
    std::vector<size_t> drop;
    ForEachKey(ini, Section, [&](size_t i) {
        if (AnsiSameText(ini.Lines[i].Name, Ident)) drop.push_back(i);
        return true;
    });
    if (drop.empty()) return;
    for (auto it = drop.rbegin(); it != drop.rend(); ++it)
        ini.Lines.erase(ini.Lines.begin() + static_cast<long>(*it));
    SaveIni(FFileName, ini);
}

// ---- TMemIniFile --------------------------------------------------------------------------------

struct TMemIniFile::TSection {
    String Name;
    std::vector<std::pair<String, String>> Values;
};

TMemIniFile::TMemIniFile(const String& FileName, TEncoding Encoding)
    : TCustomIniFile(FileName), FEncoding(Encoding) {
    LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

bool TMemIniFile::SameName(const String& A, const String& B) const {
    return FCaseSensitive ? A == B : AnsiSameText(A, B);
}

TMemIniFile::TSection* TMemIniFile::FindSection(const String& Section) const {
    for (auto& s : FSections)
        if (SameName(s->Name, Section)) return s.get();
    return nullptr;
}

TMemIniFile::TSection& TMemIniFile::AddSection(const String& Section) {
    if (TSection* s = FindSection(Section)) return *s;
    FSections.push_back(std::make_unique<TSection>());
    FSections.back()->Name = Section;
    return *FSections.back();
}

void TMemIniFile::LoadValues() {
    Clear();
    if (FFileName.empty() || !FileExists(FFileName)) return;
    TStringList list;
    list.LoadFromFile(FFileName, FEncoding);
    if (FEncoding == TEncoding::Default) FEncoding = list.Encoding();
    SetStrings(&list);
}

void TMemIniFile::Clear() {
    FSections.clear();
}

void TMemIniFile::SetStrings(const TStrings* List) {
    Clear();
    TSection* current = nullptr;
    for (Integer i = 0; i < List->Count(); ++i) {
        String s = Trim(List->Strings(i));
        if (s.empty() || s[0] == ';') continue;
        if (s[0] == '[' && s.back() == ']') {
            current = &AddSection(Trim(s.substr(1, s.size() - 2)));
            continue;
        }
        if (!current) continue;
        size_t eq = s.find('=');
        if (eq == String::npos)
            current->Values.emplace_back(s, String());
        else
            current->Values.emplace_back(Trim(s.substr(0, eq)), Trim(s.substr(eq + 1)));
    }
}

void TMemIniFile::GetStrings(TStrings* List) const {
    List->BeginUpdate();
    List->Clear();
    for (auto& s : FSections) {
        List->Add("[" + s->Name + "]");
        for (auto& [k, v] : s->Values)
            List->Add(k + "=" + v);
        List->Add(String());
    }
    List->EndUpdate();
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    if (TSection* s = FindSection(Section))
        for (auto& [k, v] : s->Values)
            if (SameName(k, Ident)) return v;
    return Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    TSection& s = AddSection(Section);
    for (auto& [k, v] : s.Values)
        if (SameName(k, Ident)) {
            v = Value;
            return;
        }
    s.Values.emplace_back(Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    if (TSection* s = FindSection(Section))
        for (auto& kv : s->Values)
            Strings->Add(kv.first);
    Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    for (auto& s : FSections)
        Strings->Add(s->Name);
    Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    if (TSection* s = FindSection(Section))
        for (auto& [k, v] : s->Values)
            Strings->Add(k + "=" + v);
    Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const String& Section) {
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameName((*it)->Name, Section)) {
            FSections.erase(it);
            return;
        }
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
    if (TSection* s = FindSection(Section))
        for (auto it = s->Values.begin(); it != s->Values.end(); ++it)
            if (SameName(it->first, Ident)) {
                s->Values.erase(it);
                return;
            }
}

void TMemIniFile::UpdateFile() {
    TStringList list;
    GetStrings(&list);
    try {
        list.SaveToFile(FFileName, FEncoding);
    } catch (const EStreamError&) {
        throw EIniFileException("Unable to write to " + FFileName);
    }
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
    FFileName = FileName;
    if (Reload) LoadValues();
}
