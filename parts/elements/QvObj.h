// Dimension strings such as 25x25x500 or L=100|R5: parsed into named values that an editor
// changes in place, checked against limits, and printed whole or by their database part.
#pragma once

#include <string>

#include "SysObj.h"

// A failed check of a dimension value; its message is meant for the user.
class EValueItemsCheck : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EValueItemsCheck"; }
};

// One named value of a dimension string.
class TValueItem : public TObject {
    QV_CLASS(TValueItem, TObject)
public:
    TValueItem() = default;
    TValueItem(const std::string& Name, bool DbItem) : FName(Name), FDbItem(DbItem) {}

    const std::string& Name() const { return FName; }
    bool DbItem() const { return FDbItem; }
    // The field width kept for "x" items and unnamed items; 0 for the others.
    int Len() const { return FLen; }
    // The name followed directly by the value.
    std::string Text() const { return FName + FValue; }
    const std::string& AsString() const { return FValue; }
    // The first assignment fixes the width.
    void SetAsString(const std::string& Value);
    // The value text read with "." as decimal separator; 0 when it is no number.
    double AsValue() const;
    // Up to 3 decimals, left-padded with blanks to the width.
    void SetAsValue(double Value);

private:
    std::string FName;
    std::string FValue;
    int FLen = 0;
    bool FDbItem = true;
    bool FAssigned = false;
};

// The items of a dimension string in text order; the list owns them. A "|" in the text ends
// the part that is matched against the article database.
class TValueItems : public TSysStringlist {
    QV_CLASS(TValueItems, TSysStringlist)
public:
    TValueItems() = default;
    explicit TValueItems(const std::string& S) { SetText(S); }

    // The database items run together, then "|" and the others when there are any.
    std::string Text() const;
    // Parses S; characters it does not know are skipped, so parsing never fails.
    void SetText(std::string_view S);
    std::string DBText() const;
    // "|" and the other items, or empty.
    std::string NonDBText() const;
    // Every item trimmed, joined by blanks, without "|".
    std::string ExtText() const;
    TValueItem& Items(int I) const;
    // Puts another item at line I (the old one is freed).
    void SetItems(int I, TValueItem* Item);
    double Value(int I) const { return Items(I).AsValue(); }
    void SetValue(int I, double V) { Items(I).SetAsValue(V); }

    static void CheckMinMax(double Value, double Minimum, double Maximum, const std::string& Name);
    // Item 1 is the width, item 2 the length: the width may not exceed the length.
    void CheckLW(int I, double Value) const;
    void CheckIndex(int I) const;

private:
    std::string JoinTexts(bool Db) const;
};

void QvObjInitialize();
void QvObjFinalize();
