// Sword pin, cross and clamping bell: kernel solids built from the creation text by the solids
// layer's builders, with the screw their pin asks for.
#include <cmath>

#include "QvGlobalUtils.h"
#include "QvParts7.h"
#include "QvPartsUtils.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysWin.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"

// Turns the creation text of three catalogue parts into a molecule holding one kernel solid and,
// where one can be made, a screw. OnCreateByParam picks the dimension text with DimsOf and passes
// it to Init, which empties the molecule, adds the solid and sets the stacking height. The solid
// keeps the text and builds its geometry later, when CreateWorkpieceShape runs. Text is thus all
// that Init and the shape step share, and both derive the pin kind from it, so they have to read
// it alike.
QV_RTTI_CLASS(QvParts7, TQvOccParametricSolid) {}
QV_RTTI_NESTED_CLASS(QvParts7, TQvSchwertstift::TSolid, "TQvSchwertstift.TSolid") {}
QV_RTTI_NESTED_CLASS(QvParts7, TQvKreuz::TSolid, "TQvKreuz.TSolid") {}
QV_RTTI_NESTED_CLASS(QvParts7, TQvSpannGlocke::TSolid, "TQvSpannGlocke.TSolid") {}
QV_RTTI_CLASS(QvParts7, TQvSchwertstift) {}
QV_RTTI_CLASS(QvParts7, TQvKreuz) {}
QV_RTTI_CLASS(QvParts7, TQvSpannGlocke) {}

namespace {
// A value that is not delivered, or is NaN or infinite, becomes 0, so callers cannot tell a
// missing item from a zero one.
double Item(const std::string& Params, const std::string& Key) {
    double v = 0;
    return TryDimValue(Params, Key, v) && std::isfinite(v) ? v : 0;
}

// Matches by prefix and takes the first hit: with Key "N" the text "DB12 N4711" gives "4711". A
// token that is just the key carries no value and is skipped.
std::string ItemText(const std::string& Params, const std::string& Key) {
    std::string rest = Params;
    while (!rest.empty()) {
        const std::string t = NextToken(rest, rest, ' ');
        if (t.size() > Key.size() && t.compare(0, Key.size(), Key) == 0) {
            return t.substr(Key.size());
        }
    }
    return {};
}

// The sword pin allows the rhombus and pull-pin kinds, the cross does not.
TBolzenZapfen PinKindOf(const std::string& Params, bool RhombAllowed) {
    return TGlobalUtils::GetZapfenTyp(0, RoundedParam(Item(Params, "X")), RhombAllowed);
}

template <class S>
S* AddSolid(TQvContainer& Mol, const std::string& Name, const std::string& Params) {
    // The molecule takes ownership; the returned pointer only refers to the solid.
    auto s = std::make_unique<S>();
    s->Init(Name, ItemText(Params, "N"), false);
    s->Initialize(Params);
    return Mol.Add(std::move(s));
}

// The body fused with the part below its pin; nothing when either is missing.
POccObject WithPinFoot(POccObject Body, const std::string& Params, TBolzenZapfen K,
                       const std::string& BaseArtNr) {
    POccObject pin, fused;
    if (!Body || !MakePinFoot(Item(Params, "DB"), Item(Params, "L"), K, BaseArtNr, pin) || !pin) {
        return Body;
    }
    // A fusion that reports success without delivering a shape counts as failed, and the null goes
    // back to the shape method.
    if (!TOccBoolOps::Execute(TOccBoolOps::bFuse, *Body, *pin, fused) || !fused) {
        return nullptr;
    }
    return fused;
}

// The builders' complaints reach the shape request as the element's own.
template <class Fn> POccObject Build(Fn&& Make) {
    // Only this one exception type is translated, with its text kept; others pass through
    // unchanged.
    try {
        return Make();
    } catch (const TQvPartUtils::eMinor& e) {
        throw TQvOccElement::eMinor(e.what());
    }
}

// The dimension text of a part made from its creation text: the article list hands the
// dimensions over in "Par=", its own items (N) beside it; a text without "Par=" is the dimension
// text itself.
std::string DimsOf(const TQvElement& E) {
    const std::string par = E.GetParamStr("Par=");
    if (par.empty()) {
        return E.CParam();
    }
    // An N inside "Par=" wins over the one beside it. With an outer N of 4711 and "DB12 L30" in
    // "Par=", the result is "N4711 DB12 L30".
    const std::string n = ItemText(E.CParam(), "N");
    return n.empty() || !ItemText(par, "N").empty() ? par : "N" + n + " " + par;
}

// The screw is chosen for the standard pin diameter derived from DB, not for DB itself. If none
// can be made, the molecule simply stays without one.
void AddPinScrew(TQvContainer& Mol, const std::string& Params, TBolzenZapfen K) {
    std::unique_ptr<TQvSchraube> s;
    if (CreatePinScrew(TGlobalUtils::GetDZapfenStd(Item(Params, "DB")), K, s) && s) {
        Mol.Add(std::move(s));
    }
}
} // namespace

// ---- TQvOccParametricSolid ----

void TQvOccParametricSolid::DoWrite(TSysIniFile& File) {
    TQvElement::DoWrite(File);
    WriteTyp(File, "Solid");
    // Comes before Len, Wid and Hei are read, so that the box and the sizes written below rest on
    // the same state.
    TryValidateDims();
    SetBoxLWH(Len(), Wid(), Hei());
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "Durchm", FloatToStrDec3(Len()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Hei()));
    // The solid's file is named only if it exists on disk; otherwise the workpiece file name is
    // written without that check.
    const std::string solid = GetFN(fnSolid);
    File.WriteString(s, "FileName",
                     !solid.empty() && FileExists(solid) ? solid : GetFN(fnWorkpiece));
}

// ---- TQvSchwertstift ----

void TQvSchwertstift::TSolid::CreateWorkpieceShape(TOccObject& Obj) {
    const std::string& p = Params();
    const TBolzenZapfen k = PinKindOf(p, true);
    POccObject r = Build([&] {
        POccObject body;
        // The pulling cone kind needs the lofted body, the other kinds the plain rhombus one. A
        // builder that returns false ends in a null shape.
        const bool ok = k == zapfenZiehCone ? MakeLoftedRhombPin(p, body) : MakeRhombPin(p, body);
        return ok ? WithPinFoot(std::move(body), p, k, BaseArtNr()) : nullptr;
    });
    // The cone kind also carries a cylinder that starts on the axis at height L, at z = 30 for an
    // L of 30. If it cannot be made or fused, the whole shape is dropped rather than delivered
    // without its top.
    if (r && k == zapfenZiehCone) {
        POccObject top, fused;
        if (TOccMaker::MakeCylinder({0, 0, Item(p, "L")}, {0, 0, 1}, 6, 40, top) && top &&
            TOccBoolOps::Execute(TOccBoolOps::bFuse, *r, *top, fused) && fused) {
            r = std::move(fused);
        } else {
            r.reset();
        }
    }
    AssignOrDummy(Obj, std::move(r));
}

void TQvSchwertstift::Init(const std::string& AName, const std::string& Params) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    AddSolid<TSolid>(*this, AName, Params);
    // Uses the same arguments as the solid's shape method, so that screw and foot belong to the
    // same pin kind; change both places together.
    const TBolzenZapfen k = PinKindOf(Params, true);
    if (k != zapfenZiehCone) {
        AddPinScrew(*this, Params, k);
    }
    // The next part stacks at H, which is 0 when the text has no H.
    SetStackPlus({0, 0, Item(Params, "H")});
}

void TQvSchwertstift::OnCreateByParam() {
    Init("Schwertstift", DimsOf(*this));
    SetTag(tgShouldHaveLayer);
}

// ---- TQvKreuz ----

void TQvKreuz::TSolid::CreateWorkpieceShape(TOccObject& Obj) {
    const std::string& p = Params();
    POccObject r = Build([&] {
        POccObject body;
        // The rhombus is disallowed here and again in Init, which keeps the foot and the screw on
        // one kind.
        return MakeCrossPin(p, body)
                   ? WithPinFoot(std::move(body), p, PinKindOf(p, false), BaseArtNr())
                   : nullptr;
    });
    AssignOrDummy(Obj, std::move(r));
}

void TQvKreuz::Init(const std::string& AName, const std::string& Params) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    AddSolid<TSolid>(*this, AName, Params);
    // Unlike the sword pin, the cross asks for a screw whatever its kind.
    AddPinScrew(*this, Params, PinKindOf(Params, false));
    SetStackPlus({0, 0, Item(Params, "H")});
}

void TQvKreuz::OnCreateByParam() {
    Init("Kreuz", DimsOf(*this));
    SetTag(tgShouldHaveLayer);
}

// ---- TQvSpannGlocke ----

void TQvSpannGlocke::TSolid::CreateWorkpieceShape(TOccObject& Obj) {
    // The bell has no pin, so the builder's body is already the finished shape.
    POccObject r = Build([&] {
        POccObject body;
        return MakeClampBell(Params(), body) ? std::move(body) : nullptr;
    });
    AssignOrDummy(Obj, std::move(r));
}

void TQvSpannGlocke::Init(const std::string& AName, const std::string& Params) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    AddSolid<TSolid>(*this, AName, Params);
    const double m = Item(Params, "M");
    // M is rounded to a whole size first, so 7.6 asks for 8; a null result leaves the bell without
    // a screw.
    if (std::unique_ptr<TQvSchraube> s = CreateStdScrew(RoundedParam(m), 0, false)) {
        // Lifts the screw by L, independently of the stacking height H.
        s->TZ(Item(Params, "L"));
        Add(std::move(s));
    }
    SetStackPlus({0, 0, Item(Params, "H")});
}

void TQvSpannGlocke::OnCreateByParam() {
    // The container's own step runs first, so that Init has the last word on name and contents.
    TQvContainer::OnCreateByParam();
    Init("Glocke", DimsOf(*this));
    SetTag(tgShouldHaveLayer);
}
