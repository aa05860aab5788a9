// The cuboid continuation: the option text's cleaning and parser, its items and their
// kinematic molecules, and the log "Quaderfortsetzung.txt".
#include "QvQuaderFortsetzung.h"

#include <limits>

#include "CatalogueModules.h"
#include "QvQuader.h"
#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

// Turns an option text into cuboids that continue an element, each placed by a kinematic molecule
// of its own. BuildFromOptions cleans the text, lets TParser read it character by character into a
// list of items, and then builds each item into a child of the element. Lengths and offsets are
// typed as whole numbers and combined with the owner's raster mass when the parser assigns them.
// Parser and builder write to a shared log, which is saved before the stack is rebuilt. Items that
// cannot be read or built are logged and left out, so the others still appear.
QV_RTTI_CLASS(QvQuaderFortsetzung, TQvQuaderFortsetzung) {}

using TVarItem = TQvQuaderFortsetzung::TVarItem;
using TVarItemRM = TQvQuaderFortsetzung::TVarItemRM;
using TItem = TQvQuaderFortsetzung::TItem;

// ---- TVarItem ----

void TVarItem::Init(TDir D, std::int32_t V) {
    // Indexed by TDir, so the table must follow the order of that enumeration. A value outside it
    // becomes Unset.
    static const char Names[] = {Unset, 'X', 'Y', 'Z', 'X', 'Y', 'Z'};
    FVName = D >= dirUndefined && D <= dirZM ? Names[D] : Unset;
    // The sign is kept apart from the value, so that digits can be appended to a negative number
    // as to a positive one.
    FSign = D == dirXM || D == dirYM || D == dirZM ? -1 : 1;
    FValue = V;
}

// Also takes letters that are no axis, such as 'F', 'O', 'G' and 'V'; Direction answers
// dirUndefined for those.
void TVarItem::Init(char Name, std::int32_t V) {
    FVName = Name;
    FSign = 1;
    FValue = V;
}

// A typed "F99999999999" must not overflow: the value stays at the largest one.
void TVarItem::AddValue(char Digit) {
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    // Widened before multiplying, since ten times a large 32-bit value would overflow first.
    // 214748364 followed by a 9 would be 2147483649 and is held at 2147483647.
    const std::int64_t v = static_cast<std::int64_t>(FValue) * 10 + (Digit - '0');
    FValue = static_cast<std::int32_t>(std::min(v, Max));
}

void TVarItem::Assign(const TVarItem& Source) {
    FVName = Source.FVName;
    FSign = Source.FSign;
    FValue = Source.FValue;
}

std::string TVarItem::AsString() const {
    // The qualified call applies the plain item's test even when the object is a TVarItemRM. An X
    // with sign -1 and value 3 prints as "X=-3".
    if (!TVarItem::Valid()) {
        return {};
    }
    return SafeFormat(
        "%s=%s", {std::string(1, FVName), IntToStr(static_cast<std::int64_t>(FSign) * FValue)});
}

std::string TVarItem::ToString() const {
    return FloatToStrDec3(SignedValue());
}

// The reverse of Init by direction: axis letter and sign together give the enumerator.
TDir TVarItem::Direction() const {
    switch (FVName) {
    case 'X':
        return FSign < 0 ? dirXM : dirXP;
    case 'Y':
        return FSign < 0 ? dirYM : dirYP;
    case 'Z':
        return FSign < 0 ? dirZM : dirZP;
    default:
        return dirUndefined;
    }
}

// ---- TVarItemRM ----

void TVarItemRM::Assign(const TVarItem& Source, double RasterSize) {
    // Checked before anything is copied, because lengths and offsets in this class depend on a
    // positive raster.
    QV_ASSERT_MSG(RasterSize > 0, "TQvQuaderFortsetzung.TVarItemRM.Assign: Rastermaß <= 0");
    TVarItem::Assign(Source);
    FRM = RasterSize;
}

std::string TVarItemRM::AsString() const {
    return SafeFormat("%s RM=%s", {TVarItem::AsString(), FloatToStrDec3(FRM)});
}

// An axis prints as its short direction with the length, while a letter without a direction prints
// its offset as a plain number.
std::string TVarItemRM::ToString() const {
    if (!TVarItem::Valid()) {
        return {};
    }
    const TDir d = Direction();
    if (d != dirUndefined) {
        return TEnum<TDir>::ShortName(d) + DoubleToText(Length());
    }
    return FloatToStrDec3(Offset());
}

// ---- TItem ----

TItem::TItem(TQvQuaderFortsetzung& Owner)
    : FOwner(Owner), FId(static_cast<int>(Owner.FList.size()) + 1) {}

// One line with tabs between the fields, so that the log can be read as a table.
std::string TItem::AsString() const {
    return SafeFormat(
        "Id=%d\tProfil=%s\tQuader=%s\tXOffs=%s\tYOffs=%s\tZOffs=%s\tIsFlat=%s\tFlatVar=%s\t"
        "GoonVar=%s\tGoonOffs=%s\tPDir=%s\tPassMode=%s",
        {FId, TQvProfileHelper::ToString(FProfil), FQuader.ToString(), FXOffs.ToString(),
         FYOffs.ToString(), FZOffs.ToString(), std::string(FIsFlat ? "True" : "False"),
         FFlatVar.ToString(), FGoonVar.ToString(), FGoonOffs.ToString(), TEnum<TDir>::Name(FPDir),
         TEnum<TPass>::Name(FPassMode)});
}

namespace {
// The turn of a horizontal cuboid about Z by its direction.
double DirectionTurn(TDir D) {
    // dirXM falls to the default of 0 and is thus the direction from which the other turns count.
    // Upright and undefined directions get 0 as well, but Build does not ask for those.
    switch (D) {
    case dirXP:
        return 180;
    case dirYP:
        return 90;
    case dirYM:
        return 270;
    default:
        return 0;
    }
}
bool IsHorizontal(TDir D) {
    return D == dirXP || D == dirYP || D == dirXM || D == dirYM;
}
} // namespace

// Assembles the molecule in three stretches: turns and offsets that place the cuboid, the cuboid
// itself, and the variators that lead on to the next element. The order of the calls is the order
// of the kinematic chain. The molecule is handed to the owner only in the last line, so an
// exception on the way leaves no half-built child behind.
void TItem::Build() {
    // A flat item uses the lowered profile, and the raster and width below are those of the
    // lowered one too.
    const TQvProfile p = FIsFlat ? TQvProfileHelper::Lowered(FProfil) : FProfil;
    const double rm = TQvProfileHelper::Rastermass(p);
    const double w = TQvProfileHelper::Profilweite(p);
    const std::string id = IntToStr(FId);
    auto mol = std::make_unique<TQvKinMolecule>("QF" + id, apNone, true);
    auto dummy = [&](const char* Name, const TVector3D& At) {
        auto* d = new TQvDummy(Name + id, apNone, 0, 0, 0);
        d->SetStackPlus(At);
        mol->AddRef(d, -1);
    };
    auto variator = [&](const TRttiClass* Cls, const char* Name, double Value) {
        std::unique_ptr<TQvVariator> v(static_cast<TQvVariator*>(Cls->Create().release()));
        // The first letter of the name selects the step: 30 for a rotation "R", one raster for a
        // shift "T", and none for the offsets "O". Renaming a variator can therefore change its
        // behaviour.
        const double step = Name[0] == 'R' ? 30 : Name[0] == 'T' ? rm : 0;
        v->Init(Name + id, 0, 0, 0, step);
        v->SetTag(tgLocked);
        v->SetValue(Value);
        mol->AddRef(v.release(), -1);
    };
    const TRttiClass* rx = TQvVariatorRotateX::StaticClass();
    const TRttiClass* ry = TQvVariatorRotateY::StaticClass();
    const TRttiClass* rz = TQvVariatorRotateZ::StaticClass();
    const TRttiClass* tx = TQvVariatorTranslateX::StaticClass();
    const TRttiClass* ty = TQvVariatorTranslateY::StaticClass();
    const TRttiClass* tz = TQvVariatorTranslateZ::StaticClass();

    // The dummies move the pivot of each turn to the centre of the cross-section and back.
    const TDir dir = FQuader.Direction();
    const bool horizontal = IsHorizontal(dir);
    const double flat = FFlatVar.Value();
    // The turn further down uses the full number, but the sideways shift depends only on the
    // quarter: F6 turns by 90 + 540 degrees and shifts like F2.
    const int quarter = FFlatVar.Value() % 4;
    dummy("D1", {-w / 2, -w / 2, 0});
    variator(rz, "RZ-q", horizontal ? DirectionTurn(dir) : 0);
    dummy("D2", {w / 2, w / 2, 0});
    // Lays the upright cuboid down. The shift by the width that follows belongs to this turn and
    // is 0 for an upright one.
    variator(ry, "RY-q", horizontal ? 270 : 0);
    variator(tz, "TZ-q", horizontal ? -w : 0);
    dummy("D1", {-w / 2, -w / 2, 0});
    // The typed number turns items of any letter by quarter turns; a flat one starts a quarter
    // further. S1 gives 90 and F1 gives 180.
    variator(rz, "RE-q", (FIsFlat ? 90 : 0) + 90 * flat);
    dummy("D2", {w / 2, w / 2, 0});
    variator(ty, "TY-q", FIsFlat && (quarter == 2 || quarter == 3) ? -rm : 0);
    // These offsets were assigned with the owner's raster mass, not with rm, which differs when
    // the lowered profile has another raster.
    variator(tx, "OX-q", FXOffs.Offset());
    variator(ty, "OY-q", FYOffs.Offset());
    variator(tz, "OZ-q", FZOffs.Offset());

    std::unique_ptr<TQvQuader> q =
        TQvQuader::CreateQuaderFromProfile("QF" + id, p, FQuader.Length(), alNone, qcmVarLength);
    q->SetTag(tgExpandPropertyName);
    q->SetTag(tgNoMerge);
    mol->AddRef(q.release(), -1);

    // Selects the side on which the chain goes on: 1 and 3 turn about Y, 2 and 4 about X. With 0
    // or a number above 4 all variators from here on stay at 0, and the typed offset is ignored.
    const int goon = FGoonVar.Value();
    variator(tz, "TZ-fd",
             goon >= 1 && goon <= 4 && FGoonOffs.Value() != 0 ? FGoonOffs.Offset() : 0);
    variator(ty, "TY-fd", FIsFlat && goon == 2 ? rm : 0);
    variator(rx, "RX-fd", goon == 2 ? 270 : goon == 4 ? 90 : 0);
    variator(ry, "RY-fd", goon == 1 ? 90 : goon == 3 ? 270 : 0);
    variator(tx, "TX-fd", goon == 3 ? w : 0);
    variator(ty, "TY-fd", goon == 4 ? w : 0);
    variator(tz, "TZ-fd", goon == 1 || goon == 2 ? w : 0);
    FOwner.AddRef(mol.release(), -1);
}

// ---- The parser ----

class TQvQuaderFortsetzung::TParser {
public:
    explicit TParser(TQvQuaderFortsetzung& Owner) : FOwner(Owner) {
        // Supplies the letter for a text that begins directly with an axis. The three defaults are
        // not flat; only F and R are.
        const int n = Owner.NRaster();
        FLetter = n == 1 ? 'S' : n == 2 ? 'D' : 'T';
        FFlat.Init('F', 0);
        Reset();
    }

    void Run(const std::string& Text) {
        for (char c : Text) {
            // Appended before Handle runs, because Finish expects the character that starts the
            // next item at the end of FRead.
            FRead += c;
            Handle(c);
        }
        // No character closes the last item, so the end of the text does.
        Finish(false);
    }

private:
    // FLetter and FFlat are left alone on purpose of the syntax: an item without a letter inherits
    // them. In "F1X3Y2" the Y cuboid is flat with number 1 as well.
    void Reset() {
        FState = 0;
        FCuboid.Init(TVarItem::Unset, 0);
        FCurrent = nullptr;
        for (TVarItem* o : {&FXO, &FYO, &FZO}) {
            o->Init('O', 0);
        }
        FGoonOffs.Init('G', 0);
        FGoon.Init('V', 0);
    }
    // Any letter other than X and Y gives the Z offset; Handle passes only the three axes.
    TVarItem& OffsetOf(char Axis) { return Axis == 'X' ? FXO : Axis == 'Y' ? FYO : FZO; }

    void Handle(char C) {
        switch (C) {
        case 'D':
        case 'F':
        case 'R':
        case 'S':
        case 'T':
            // In state 0 nothing has been read yet, so there is no item to close.
            if (FState != 0) {
                Finish(true);
            }
            FLetter = C;
            FFlat.Init('F', 0);
            FState = 1;
            return;
        case 'X':
        case 'Y':
        case 'Z':
            // Directly after an O the axis names an offset. Anywhere else it starts a cuboid, and
            // from state 3 on it also closes the item before.
            if (FState == 7) {
                FCurrent = &OffsetOf(C);
                // Starts again from 0, so a repeated offset replaces the earlier one: "OX1OX2"
                // gives 2.
                FCurrent->Init('O', 0);
                FState = 8;
                return;
            }
            if (FState >= 3 && FState <= 13) {
                Finish(true);
            }
            FCuboid.Init(C, 0);
            FState = 5;
            return;
        case 'M':
        case 'P':
            // Counts as a sign only right after the cuboid's axis, as in "XM3" for -3. Elsewhere
            // it leads to state 4, in which digits are skipped until a letter opens a new part.
            if (FState == 5) {
                FCuboid.SetSign(C == 'M' ? -1 : 1);
                FState = 6;
            } else {
                FState = 4;
            }
            return;
        case '+':
        case '-':
            Sign(C == '-' ? -1 : 1);
            return;
        case 'O':
            FState = 7;
            return;
        case 'V':
            FState = 11;
            return;
        default:
            break;
        }
        if (C >= '0' && C <= '9') {
            Digit(C);
        } else if (FState == 1) {
            // Another character ends the number being read, so digits after it no longer extend
            // it: "X3 4" stays at 3.
            FState = 2;
        } else if (FState == 6 || FState == 11 || FState == 12) {
            FState = 4;
        }
    }

    // A sign is accepted once, directly after the cuboid's axis, an offset's axis or the V number.
    // In "X3-2" it comes too late: state 4 follows, the 2 is skipped and the length stays 3.
    void Sign(int S) {
        if (FState == 5) {
            FCuboid.SetSign(S);
            FState = 6;
        } else if (FState == 8) {
            FCurrent->SetSign(S);
            FState = 9;
        } else if (FState == 11) {
            FGoonOffs.SetSign(S);
            FState = 12;
        } else {
            FState = 4;
        }
    }

    void Digit(char C) {
        // A digit without a sign before it opens the number with the positive sign set by Init.
        if (FState == 5) {
            FState = 6;
        } else if (FState == 8) {
            FState = 9;
        }
        // FCurrent is set whenever state 8 is entered, and 9 is reached only from 8, so it is not
        // null here. In "V1+2" the 1 goes to FGoon and the 2 to FGoonOffs; in states without a
        // target the digit is dropped.
        TVarItem* target = FState == 1    ? &FFlat
                           : FState == 6  ? &FCuboid
                           : FState == 9  ? FCurrent
                           : FState == 11 ? &FGoon
                           : FState == 12 ? &FGoonOffs
                                          : nullptr;
        if (target) {
            target->AddValue(C);
        }
    }

    // The item read so far; the character that started the next one begins the next text.
    void Finish(bool LastStartsNext) {
        std::string text = FRead, next;
        // For "X3Y2" the Y arrives with FRead at "X3Y": "X3" is logged as this item, and "Y"
        // begins the next text.
        if (LastStartsNext && !text.empty()) {
            next = text.substr(text.size() - 1);
            text.pop_back();
        }
        std::string q = "\"" + text + "\"";
        // Padded to ten characters so that short items line up in the log.
        if (q.size() < 10) {
            q.append(10 - q.size(), ' ');
        }
        std::vector<std::string>& log = FOwner.FLog;
        // Three cases yield no item: nothing read, no axis, or a length of 0 as in "X0". Each
        // leaves a line in the log, and none uses up an id.
        if (FState == 0) {
            log.push_back(SafeFormat("Item=%s exit on st=stNone", {q}));
        } else if (!FCuboid.Valid()) {
            log.push_back(
                SafeFormat("Item=%s\texit on qVar=%s", {q, std::string(1, FCuboid.VName())}));
        } else if (FCuboid.Value() == 0) {
            log.push_back(SafeFormat("Item=%s\texit on Value=%s", {q, FCuboid.ToString()}));
        } else {
            const double rm = FOwner.RasterMass();
            // The id comes from the length of the list, so the item must be pushed before the next
            // one is created.
            auto item = std::make_unique<TItem>(FOwner);
            item->SetProfil(FOwner.Profil());
            item->SetIsFlat(FLetter == 'F' || FLetter == 'R');
            item->FlatVar().Assign(FFlat);
            item->Quader().Assign(FCuboid, rm);
            item->XOffs().Assign(FXO, rm);
            item->YOffs().Assign(FYO, rm);
            item->ZOffs().Assign(FZO, rm);
            item->GoonVar().Assign(FGoon);
            item->GoonOffs().Assign(FGoonOffs, rm);
            log.push_back(SafeFormat("Item=%s\tadd\t%s", {q, item->AsString()}));
            FOwner.FList.push_back(std::move(item));
        }
        FRead = next;
        Reset();
    }

    TQvQuaderFortsetzung& FOwner;
    char FLetter;
    int FState = 0;
    std::string FRead;
    TVarItem FFlat, FCuboid, FXO, FYO, FZO, FGoon, FGoonOffs;
    TVarItem* FCurrent = nullptr;
};

// ---- TQvQuaderFortsetzung ----

std::string TQvQuaderFortsetzung::CleanOptions(const std::string& Options) {
    std::string s = UpperCase(Options);
    // Cut before the braces are handled, so a "//" inside braces also ends the text: "x3{a//b}y2"
    // becomes "X3{A" and then "X3".
    if (const std::size_t c = s.find("//"); c != std::string::npos) {
        s.erase(c);
    }
    // Each pass removes at least one opening brace, so the loop ends. "X3 {note} Y2" becomes
    // "X3Y2", and a brace that is never closed drops the rest of the text.
    for (std::size_t b = s.find('{'); b != std::string::npos; b = s.find('{')) {
        const std::size_t e = s.find('}', b);
        s = e == std::string::npos ? s.substr(0, b)
                                   : TrimBlanks(s.substr(0, b)) + TrimBlanks(s.substr(e + 1));
    }
    return s;
}

void TQvQuaderFortsetzung::OnCreateByParam() {
    const TQvProfile p = StrToQvProfile(GetParamStr("Profil"), apNone);
    TQvElement::Init(TranslateText("Quaderfortsetzung"), p, true);
}

void TQvQuaderFortsetzung::OnAfterCreateByParam() {
    std::string options;
    // "KQOptions" is consulted only when "QFParams" cannot be read. With neither, the text is
    // empty and no item results.
    if (!TryScanString("QFParams", CParam(), options)) {
        TryScanString("KQOptions", CParam(), options);
    }
    BuildFromOptions(options);
}

// A flat item on a profile without a lower variant has no cuboid: it is left out and reported
// on the element, so that the reload of a model survives one mistyped option.
void TQvQuaderFortsetzung::BuildFromOptions(const std::string& Options) {
    const int n = NRaster();
    // Tested before the lists are cleared, so a refused profile leaves the previous items and log
    // in place.
    if (n < 1 || n > 3) {
        throw TQvElement::eMinor(SafeFormat("%s: Profil %s ohne 1, 2 oder 3 Rasterbreiten",
                                            {ClassName(), TQvProfileHelper::ToString(Profil())}));
    }
    FList.clear();
    FLog.clear();
    FLog.push_back(SafeFormat("Options=\"%s\"", {Options}));
    TParser(*this).Run(CleanOptions(Options));
    // Building starts after the whole text has been read. Only eSevere is caught, per item; other
    // exceptions leave the method before the log is saved.
    for (const std::unique_ptr<TItem>& item : FList) {
        try {
            item->Build();
        } catch (const TQvQuader::eSevere& e) {
            FLog.push_back(SafeFormat("Id=%d\tskip on build\t%s", {item->Id(), e.what()}));
            SetAndLogError(e.what());
        }
    }
    // Saved after the builds so that the skipped items are in it too.
    SaveLog();
    StackRebuild();
}

// A diagnostic file that cannot be written is logged, not raised: the element stands.
void TQvQuaderFortsetzung::SaveLog() const {
    try {
        TStringList sl;
        for (const std::string& l : FLog) {
            sl.Add(l);
        }
        // The name is fixed, so every element saves its log to the same file.
        sl.SaveToFile(AppTempFile("Quaderfortsetzung.txt"));
    } catch (const std::exception& e) {
        GlobalLogger().Error("TQvQuaderFortsetzung.SaveLog", e);
    }
}

void TQvQuaderFortsetzung::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    // The base class copies the molecules already built. The items are only the parser's
    // intermediate result and hold a reference to the element they were read for, so they are not
    // carried over.
    TQvKinMolecule::AssignFrom(Base, NewName);
    FList.clear();
    FLog.clear();
}

// ---- Unit ----

void QvQuaderFortsetzungInitialize() {
    RegisterCatalogueUnit<TQvQuaderFortsetzung>("QvQuaderFortsetzung");
}

void QvQuaderFortsetzungFinalize() {}
