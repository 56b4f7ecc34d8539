// The list box's files: one compact JSON object, read whole and checked before the list changes.

#include "vynui/controls/VynListBox.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <string>
#include <vector>


namespace {

// One item as the file gives it; missing keys keep a new item's values.
struct TItemRecord {
    String Caption;
    Integer ImgIndex = -1;
    bool Visible = true;
    bool Checked = false;
    String UserStr;
    bool Enabled = true;
    String Hint;
    Integer Tag = 0;
};

[[noreturn]] void BadList(const String& Why) {
    throw EReadError("Not a list box file: " + Why);
}

String ItemName(size_t Index) {
    return "item " + IntToStr(Integer(Index));
}

using TJson = nlohmann::json;

// Reads the list straight from the parser's events: no document is built, and nesting, counts
// and lengths no list has are refused as they arrive.
class TListReader : public nlohmann::json_sax<TJson> {
public:
    TListReader(size_t MaxItems, size_t MaxString) : FMaxItems(MaxItems), FMaxString(MaxString) {}

    std::vector<TItemRecord> Items;
    bool SawItems = false;

    bool null() override { return Unexpected(); }
    bool boolean(bool V) override {
        if (Field() == 'v' || Field() == 'c' || Field() == 'e') {
            (Field() == 'v' ? Items.back().Visible : Field() == 'c' ? Items.back().Checked : Items.back().Enabled) = V;
            return true;
        }
        return Unexpected();
    }
    bool number_integer(number_integer_t V) override {
        if (Field() == 'i' || Field() == 't') {
            if (V < INT_MIN || V > INT_MAX) Wrong("is not a 32-bit integer");
            (Field() == 'i' ? Items.back().ImgIndex : Items.back().Tag) = Integer(V);
            return true;
        }
        return Unexpected();
    }
    bool number_unsigned(number_unsigned_t V) override {
        if (V > number_unsigned_t(INT_MAX) && (Field() == 'i' || Field() == 't')) Wrong("is not a 32-bit integer");
        return number_integer(number_integer_t(V));
    }
    bool number_float(number_float_t, const string_t&) override { return Unexpected(); }
    bool string(string_t& V) override {
        Length(V);
        if (Field() == 'n' || Field() == 'u' || Field() == 'h') {
            (Field() == 'n' ? Items.back().Caption : Field() == 'u' ? Items.back().UserStr : Items.back().Hint) =
                std::move(V);
            return true;
        }
        return Unexpected();
    }
    bool binary(binary_t&) override { return Unexpected(); }
    bool key(string_t& K) override {
        Length(K);
        FKey = K;
        return true;
    }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& E) override {
        BadList(String("not JSON (") + E.what() + ")");
    }

private:
    // Where a value lands: the top (1 object deep), the items array (2), an item (3); deeper, or
    // under an unknown key, values are passed over.
    size_t Depth() const { return FOpen.size(); }
    bool InItem() const { return Depth() == 3 && FSkipFrom == 0; }
    // The item key a value is for, 0 for none.
    char Field() const {
        if (!InItem() || FKey.size() != 1) return 0;
        return std::string("nivcueht").find(FKey[0]) == std::string::npos ? 0 : FKey[0];
    }
    [[noreturn]] void Wrong(const char* What) const {
        BadList(ItemName(Items.size() - 1) + ": \"" + FKey + "\" " + What);
    }
    // A value of the wrong kind where one is expected, or any value elsewhere.
    bool Unexpected() {
        if (Depth() == 0) BadList("the document is not an object");
        if (Depth() == 1 && FSkipFrom == 0 && FKey == "items") BadList("no \"items\" array");
        if (Depth() == 2 && FSkipFrom == 0) BadList(ItemName(Items.size()) + " is not an object");
        if (Field() == 'n' || Field() == 'u' || Field() == 'h') Wrong("is not a text");
        if (Field() == 'i' || Field() == 't') Wrong("is not a 32-bit integer");
        if (Field() == 'v' || Field() == 'c' || Field() == 'e') Wrong("is not true or false");
        return true;
    }
    bool Open(bool Object) {
        // Room for keys a later version may add, none for a nesting bomb.
        if (Depth() >= 16) BadList("nested deeper than a list of items");
        if (FSkipFrom == 0) {
            if (Depth() == 0 && !Object) BadList("the document is not an object");
            if (Depth() == 1) {
                if (FKey == "items" && !Object) {
                    SawItems = true;
                    Items.clear();
                } else if (FKey == "items") {
                    BadList("no \"items\" array");
                } else {
                    FSkipFrom = Depth() + 1;
                }
            } else if (Depth() == 2) {
                if (!Object) BadList(ItemName(Items.size()) + " is not an object");
                if (Items.size() >= FMaxItems) BadList("more than " + IntToStr(Integer(FMaxItems)) + " items");
                Items.emplace_back();
            } else if (Depth() == 3) {
                if (Field()) Unexpected();
                FSkipFrom = Depth() + 1;
            }
        }
        FOpen.push_back(Object);
        return true;
    }
    bool Close() {
        FOpen.pop_back();
        if (FSkipFrom > Depth()) FSkipFrom = 0;
        return true;
    }
    void Length(const string_t& S) const {
        if (S.size() > FMaxString) BadList("a text longer than " + IntToStr(Integer(FMaxString)) + " bytes");
    }

    size_t FMaxItems, FMaxString;
    std::vector<bool> FOpen; // the containers open now, true for objects
    size_t FSkipFrom = 0;    // depth from which values are passed over; 0 while none are
    std::string FKey;
};

// The whole stream from its position, refusing more than Limit bytes.
std::string ReadAll(TStream* Stream, Int64 Limit) {
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        const Int64 got = Stream->Read(chunk, sizeof chunk);
        if (got <= 0) break;
        if (Int64(text.size()) + got > Limit) BadList("larger than " + IntToStr(Integer(Limit >> 20)) + " MiB");
        text.append(chunk, size_t(got));
    }
    return text;
}

std::vector<TItemRecord> ParseList(const std::string& Text, size_t MaxItems, size_t MaxString) {
    TListReader reader(MaxItems, MaxString);
    TJson::sax_parse(Text, &reader);
    if (!reader.SawItems) BadList("no \"items\" array");
    return std::move(reader.Items);
}

} // namespace

bool TVynListBox::SaveToSteam(TStream* Stream) {
    if (!Stream || FItemList.empty()) return false;
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& it : FItemList)
        items.push_back({{"n", it->FCaption},
                         {"i", it->FImgIndex},
                         {"v", it->FVisible},
                         {"c", it->FChecked},
                         {"u", it->FUserStr},
                         {"e", it->FEnabled},
                         {"h", it->FHint},
                         {"t", it->FTag}});
    nlohmann::ordered_json doc;
    doc["items"] = std::move(items);
    // Texts that are not UTF-8 are written with replacement characters rather than not at all.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    Stream->WriteBuffer(text.data(), Int64(text.size()));
    return true;
}

bool TVynListBox::SaveToFile(const String& FileName) {
    if (FItemList.empty()) return false;
    TFileStream f(FileName, fmCreate);
    return SaveToSteam(&f);
}

bool TVynListBox::LoadFromStream(TStream* Stream) {
    if (!Stream) return false;
    // Everything is read and checked first: a bad stream leaves the list as it was.
    const std::vector<TItemRecord> records =
        ParseList(ReadAll(Stream, MaxLoadBytes), size_t(MaxLoadItems), MaxLoadString);
    BeginUpdate();
    try {
        Clear();
        for (const TItemRecord& r : records) {
            TVynLBoxItem* it = AddItem();
            it->SetVisible(r.Visible);
            it->SetChecked(r.Checked);
            it->SetCaption(r.Caption);
            it->SetImgIndex(r.ImgIndex);
            it->SetEnabled(r.Enabled);
            it->SetTag(r.Tag);
            it->SetHint(r.Hint);
            it->SetUserStr(r.UserStr);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return true;
}

bool TVynListBox::LoadFromFile(const String& FileName) {
    if (!FileExists(FileName)) return false;
    TFileStream f(FileName, fmOpenRead);
    return LoadFromStream(&f);
}
