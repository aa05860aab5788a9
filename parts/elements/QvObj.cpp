// Dimension strings: the parser by character classes, the printed parts and the value checks.
#include "QvObj.h"

#include "SysClassMgr.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Turns a dimension string into a list of named values and prints that list back whole, by
// database part or as spaced text. SetText clears the list and feeds the characters to a TParser,
// whose Finish appends one TValueItem for what has been gathered and whose flag marks items after
// a bar as outside the database part. The text methods rebuild the string from the items in list
// order. Values are then edited in place through Items, while the checks report a bad value or
// index by raising EValueItemsCheck.
QV_RTTI_CLASS(QvObj, TValueItem) {}
QV_RTTI_CLASS(QvObj, TValueItems) {}

// ---- TValueItem ----

void TValueItem::SetAsString(const std::string& Value) {
    // Later assignments keep the first width: an unnamed value first stored as " 25" has width 3,
    // so SetAsValue(5) writes "  5".
    if (!FAssigned) {
        FAssigned = true;
        FLen = FName.empty() || FName == "x" ? static_cast<int>(Value.size()) : 0;
    }
    FValue = Value;
}

double TValueItem::AsValue() const {
    return StrToFloatDotDef(FValue, false, 0);
}

void TValueItem::SetAsValue(double Value) {
    SetAsString(PadLeftChar(FloatToStrDec3(Value), FLen, ' '));
}

// ---- TValueItems: parsing ----

namespace {
enum class TMode { Between, Name, Number, Quoted };

bool IsNumberChar(char C) {
    return (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.' || C == ' ';
}
bool IsNameChar(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '=';
}
char UpperAscii(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

class TParser {
public:
    explicit TParser(TValueItems& Items) : FItems(Items) {}

    void Run(std::string_view S) {
        std::size_t i = 0;
        while (i < S.size()) {
            // Step returns false only right after Finish has reset the mode to Between, so the
            // second reading always consumes the character and the loop ends.
            i += Step(S[i]) ? 1 : 0;
        }
        Finish();
    }

private:
    // One character in the current mode; false when it is to be read again in the new mode.
    bool Step(char C) {
        // Tested before the quoted mode, so a bar ends even a quoted value that is still open.
        if (C == '|') {
            Finish();
            FDb = false;
            return true;
        }
        if (FMode == TMode::Quoted) {
            FValue += C;
            if (C == '"') {
                Finish();
            }
            return true;
        }
        if (IsNumberChar(C)) {
            if (FMode == TMode::Number) {
                FValue += C;
            } else {
                FValue = C;
                FMode = TMode::Number;
            }
            return true;
        }
        const bool name = IsNameChar(C);
        // In 25x500 the x closes the value 25 and is then read again as the start of the next
        // name.
        if ((name || C == '"') && FMode == TMode::Number) {
            Finish();
            return false;
        }
        if (name) {
            if (FMode == TMode::Name) {
                FName += UpperAscii(C);
            } else {
                FName = C;
                FMode = TMode::Name;
            }
        } else if (C == '"') {
            FValue = C;
            FMode = TMode::Quoted;
        }
        // An unknown character leaves the mode as it is, so 2#5 is read as the single value 25.
        return true;
    }

    void Finish() {
        if (!FName.empty() || !FValue.empty()) {
            auto item = std::make_unique<TValueItem>(FName, FDb);
            // Only unnamed values are padded: 25x25 gives the items " 25" and "x25".
            item->SetAsString(FName.empty() ? PadLeftChar(FValue, 3, ' ') : FValue);
            // From here on the list owns the item.
            FItems.AddObject(FName, item.release());
        }
        FName.clear();
        FValue.clear();
        FMode = TMode::Between;
    }

    TValueItems& FItems;
    std::string FName, FValue;
    bool FDb = true;
    TMode FMode = TMode::Between;
};
} // namespace

void TValueItems::SetText(std::string_view S) {
    Clear();
    TParser(*this).Run(S);
}

// ---- TValueItems: texts ----

std::string TValueItems::JoinTexts(bool Db) const {
    std::string s;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i).DbItem() == Db) {
            s += Items(i).Text();
        }
    }
    return s;
}

std::string TValueItems::Text() const {
    return DBText() + NonDBText();
}

std::string TValueItems::DBText() const {
    return JoinTexts(true);
}

std::string TValueItems::NonDBText() const {
    bool any = false;
    for (int i = 0; i < Count() && !any; ++i) {
        any = !Items(i).DbItem();
    }
    // The bar depends on the items, not on the parsed text: "L=100|" prints as "L=100".
    return any ? "|" + JoinTexts(false) : std::string();
}

std::string TValueItems::ExtText() const {
    std::string s;
    for (int i = 0; i < Count(); ++i) {
        AppendWithSeparator(s, " ", TrimBlanks(Items(i).Text()));
    }
    return s;
}

TValueItem& TValueItems::Items(int I) const {
    CheckIndex(I);
    // The cast relies on the list holding nothing but TValueItem objects.
    return *static_cast<TValueItem*>(Objects(I));
}

void TValueItems::SetItems(int I, TValueItem* Item) {
    // Checked before anything changes, so a bad index leaves the list untouched.
    CheckIndex(I);
    SetStrings(I, Item->Name());
    SetObject(I, Item);
}

// ---- TValueItems: checks ----

void TValueItems::CheckMinMax(double Value, double Minimum, double Maximum,
                              const std::string& Name) {
    auto fail = [&](const char* Phrase, double Limit) {
        throw EValueItemsCheck(Name + "=" + FloatToStrDec3(Value) + " " + TranslateText(Phrase) +
                               " " + FloatToStrDec3(Limit));
    };
    // Both limits are themselves allowed values.
    if (Value > Maximum) {
        fail("darf nicht größer werden als", Maximum);
    }
    if (Value < Minimum) {
        fail("darf nicht kleiner werden als", Minimum);
    }
}

void TValueItems::CheckLW(int I, double Value) const {
    // In 25x100x500 a proposed 600 for item 1 is compared with the stored 500 and raises. Equal
    // sides pass, and indexes other than 1 and 2 are not compared.
    if (I == 1 && Value > this->Value(2)) {
        throw EValueItemsCheck(TranslateText("Breite darf nicht größer als Länge werden"));
    }
    if (I == 2 && Value < this->Value(1)) {
        throw EValueItemsCheck(TranslateText("Länge darf nicht kleiner als Breite werden"));
    }
}

void TValueItems::CheckIndex(int I) const {
    if (I < 0 || I >= Count()) {
        throw EValueItemsCheck(TranslateText("ungültiger Dimensions-Index"));
    }
}

void QvObjInitialize() {
    TSysClassMgrBase::RegisterUnit("QvObj");
    RegisterRttiTypes<TValueItem, TValueItems>();
}

void QvObjFinalize() {}
