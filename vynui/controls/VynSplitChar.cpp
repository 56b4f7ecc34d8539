#include "vynui/controls/VynSplitChar.h"

#include <cstring>

Integer CharClass(char32_t C) {
    if (C >= 0x4E00 && C <= 0x9FA5) return 2;
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')) return 3;
    if (C >= '0' && C <= '9') return 4;
    if ((C >= 0x21 && C <= 0x2F) || (C >= 0x3A && C <= 0x40) || (C >= 0x5B && C <= 0x60) ||
        (C >= 0x7B && C <= 0x7E))
        return 5;
    if ((C >= 0xD800 && C <= 0xDFFF) || C > 0xFFFF) return 6;
    return 1;
}

namespace {
bool In(const char* Set, char32_t C) {
    return C > 0 && C < 0x80 && std::strchr(Set, char(C)) != nullptr;
}

// The left scans (from S - 1 down to 0); -1 when a scan runs off the text.
Integer LeftScan(const std::u32string& T, Integer S, Integer K) {
    auto cls = [&](Integer i) { return CharClass(T[size_t(i)]); };
    switch (K) {
    case 1: {
        Integer from = S - 1;
        if (S - 2 >= 0 && (cls(S - 2) == 1 || cls(S - 2) == 2)) from = S - 2;
        for (Integer i = from; i >= 0; --i)
            if (cls(i) == 2 || cls(i) == 6) return i;
        return -1;
    }
    case 2:
        for (Integer i = S - 1; i >= 0; --i) {
            if (IsSplitCloser(T[size_t(i)])) return i;
            if (cls(i) == 6) return i + 1;
            if (cls(i) != 5) return i;
        }
        return -1;
    case 3:
    case 4: {
        bool flag = false;
        for (Integer i = S - 1; i >= 0; --i) {
            const char32_t c = T[size_t(i)];
            const Integer k = cls(i);
            if (K == 4 && IsNumberSign(c)) return i;
            if (IsSplitCloser(c)) return i;
            if (k == 6) return i + 1;
            if (k == 5 && !IsSplitJoiner(c)) {
                flag = true;
                continue;
            }
            if (flag && k != 5) return K == 4 ? i : i + 1;
            if (k == 3 || k == 4 || k == 5) continue;
            return i;
        }
        return -1;
    }
    case 5: {
        if (S - 1 < 0) return -1;
        const char32_t c = T[size_t(S - 1)];
        for (Integer i = S - 1; i >= 0; --i) {
            // Before the first character counts as a class-1 character.
            if (i == 0) return 0;
            const char32_t prev = T[size_t(i - 1)];
            if (prev != c && IsSplitCloser(prev)) return i;
            // Stops after the character that is no punctuation: taking it would cut a letter off
            // the word before.
            if (CharClass(prev) != 5) return i;
        }
        return -1;
    }
    default:
        for (Integer i = S - 1; i >= 0; --i) {
            if (IsSplitCloser(T[size_t(i)])) return i;
            if (cls(i) != 6) return i + 1;
        }
        return -1;
    }
}

Integer RightScan(const std::u32string& T, Integer S, Integer K) {
    const Integer n = Integer(T.size());
    auto cls = [&](Integer i) { return CharClass(T[size_t(i)]); };
    switch (K) {
    case 1:
        for (Integer i = S + 1; i < n; ++i)
            if (cls(i) != 1) return i - 1;
        return n;
    case 2: {
        bool afterSpace = false;
        for (Integer i = S + 1; i < n; ++i) {
            const Integer k = cls(i);
            if (IsSplitOpener(T[size_t(i)])) return i - 1;
            if (k == 6) return i;
            if (afterSpace && k != 1) return i - 1;
            if (k == 1) {
                afterSpace = true;
                continue;
            }
            if (k == 5) continue;
            return i - 1;
        }
        return S;
    }
    case 3:
    case 4: {
        bool passed = false;
        for (Integer i = S + 1; i < n; ++i) {
            const char32_t c = T[size_t(i)];
            const Integer k = cls(i);
            if (K == 4 && IsNumberSign(c)) return i;
            if (IsSplitOpener(c)) return i - 1;
            if (k == 6) return i;
            if (passed && k != 1 && k != 5) return i - 1;
            if (k == 1 || k == 5) {
                if (!IsSplitJoiner(c)) passed = true;
                continue;
            }
            if (k == 3 || k == 4) continue;
            return i - 1;
        }
        return n;
    }
    case 5: {
        bool afterSpace = false;
        for (Integer i = S + 1; i < n; ++i) {
            const Integer k = cls(i);
            if (afterSpace && k != 1) return i - 1;
            if (k == 1) {
                afterSpace = true;
                continue;
            }
            if (k == 2) return i - 1;
        }
        return n;
    }
    default: {
        bool afterSpace = false;
        for (Integer i = S + 1; i < n; ++i) {
            const char32_t c = T[size_t(i - 1)];
            const Integer k = CharClass(c);
            if (IsSplitOpener(c)) return i - 1;
            if (afterSpace && k != 1) return i - 1;
            if (k == 1) {
                afterSpace = true;
                continue;
            }
            if (k == 5 || k == 6) continue;
            return i - 1;
        }
        return S;
    }
    }
}
} // namespace

bool IsSplitCloser(char32_t C) {
    return In(")}]-?", C);
}
bool IsSplitOpener(char32_t C) {
    return In("({[", C);
}
bool IsSplitJoiner(char32_t C) {
    return In(".,@", C);
}
bool IsNumberSign(char32_t C) {
    return In("$%", C);
}

void SplitWordAt(const std::u32string& T, Integer S, Integer& Start, Integer& End) {
    const Integer n = Integer(T.size());
    if (S < 0 || S >= n) {
        Start = 0;
        End = n;
        return;
    }
    const Integer k = CharClass(T[size_t(S)]);
    Start = LeftScan(T, S, k);
    if (Start < 0) Start = 0;
    End = RightScan(T, S, k);
    if (End < 0) End = k == 2 || k == 6 ? S : n;
}
