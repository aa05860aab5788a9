// Add-on definition lines and the elements made from them.
#include "QvAddOn.h"

#include <cmath>

#include "OpenTmx.h"
#include "QvModelServices.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "SysTMS.h"
#include "SysWin.h"
#include "occ.classes.h"

// Turns an add-on definition line into a model element. InitOrUpdateItem drops the previous
// element, has GetAndCheckParams split the line into an article and a placement text, then builds
// from a visual file or, failing that, from a database entry. The placement is applied last,
// whichever source supplied the element. FAsOwner decides whether the held element is deleted when
// it is dropped.
QV_RTTI_CLASS(QvAddOn, TQvAddOn) {}
QV_RTTI_CLASS(QvAddOn, TQvAddOnVisu) {}

namespace {
// Keeps three decimals, so 12.34567 becomes 12.346.
double Round3(double V) {
    return std::round(V * 1000) / 1000;
}
} // namespace

void TQvAddOn::InitByWrl() {
    std::string lib, file;
    QV_ASSERT_MSG(CheckHasWrl(BaseArtNr(), lib, file) != resNone,
                  "TQvAddOn.InitByWrl: keine Visualisierung für " + BaseArtNr());
    std::string tms;
    // Without a dictionary entry, or with an empty one, the visual stays where its file puts it.
    const TMatrix m = GetTmxDict().TryGetTmsViaSourceFN(file, tms) && !tms.empty()
                          ? TMSTextToMatrix(tms)
                          : IdentityMatrix;
    TOccObject* occ = OccObject();
    if (occ->SmartLoad(file, TOccObject::slSmart, TOccObject::tmSmart,
                       TOccObject::GetDefaultTessScale(file)) == TOccObject::slFail) {
        // The visual comes from the user's folders: a file the kernel cannot read is reported.
        throw eMinor(SafeFormat("TQvAddOn.InitByWrl: \"%s\" nicht geladen", {file}));
    }
    occ->Move(m);
    const TSysPointStatRec box = occ->GetTessBox();
    const TVector3D lo = box.MinVector(), hi = box.MaxVector();
    ResetVolume();
    AddLocalPnt(TransformPoint3D(lo, m));
    AddLocalPnt(TransformPoint3D(hi, m));
    SetLWH(Round3(hi[0] - lo[0]), Round3(hi[1] - lo[1]), Round3(hi[2] - lo[2]));
}

TQvAddOnVisu::~TQvAddOnVisu() {
    DropItem();
}

// FItem is cleared even when not owned, so a second call has nothing to delete.
void TQvAddOnVisu::DropItem() {
    if (FAsOwner) {
        delete FItem;
    }
    FItem = nullptr;
}

// The caller takes over the element; a later DropItem then finds null and leaves it alone.
TQvElement* TQvAddOnVisu::ReleaseItem() {
    TQvElement* e = FItem;
    FItem = nullptr;
    return e;
}

TQvAddOnVisu::TKind TQvAddOnVisu::GetAndCheckParams(const std::string& DefStr,
                                                    std::string& ResArtNr, std::string& ResTMS) {
    // Comments go first, then everything from the first semicolon: "abc 1 2; x // y" yields the
    // name "abc" and the placement "1 2".
    std::string t = DefStr.substr(0, DefStr.find("//"));
    t = TrimBlanks(t.substr(0, t.find(';')));
    const std::size_t blank = t.find_first_of(" \t");
    const std::string name = t.substr(0, blank);
    ResTMS = blank == std::string::npos ? std::string() : TrimBlanks(t.substr(blank));
    ResArtNr = name.empty() ? std::string() : TOpenObject::WrlPureName(name);
    if (ResArtNr.empty() || !IsPlainFileName(name)) {
        return kNone;
    }
    // A visual wins over a database entry, which is looked up only when no visual exists.
    if (TOpenObject::CheckHasWrl(ResArtNr)) {
        return kHasWrl;
    }
    return TQvModelServices::FindArtBez(ResArtNr).empty() ? kNone : kHasDbEntry;
}

std::unique_ptr<TQvElement> TQvAddOnVisu::CreateWrlItem() const {
    auto e = std::make_unique<TQvAddOn>();
    e->Init(FDefName, apNone, true);
    e->SetBaseArtNr(FDefArtNr);
    e->InitByWrl();
    return e;
}

std::unique_ptr<TQvElement> TQvAddOnVisu::CreateDbItem() const {
    return TQvModelServices::CreateQv(FDefArtNr, "", "", apNone, "", "");
}

void TQvAddOnVisu::InitOrUpdateItem(const std::string& DefName, const std::string& DefStr) {
    // Dropping first means that a throw while building leaves FItem null, not pointing at the old
    // element.
    DropItem();
    // An empty name keeps the one from the previous call.
    if (!DefName.empty()) {
        FDefName = DefName;
    }
    FKind = GetAndCheckParams(TrimBlanks(DefStr), FDefArtNr, FDefTMS);
    std::unique_ptr<TQvElement> e;
    if (FKind == kHasWrl) {
        e = CreateWrlItem();
    } else if (FKind == kHasDbEntry) {
        e = CreateDbItem();
    }
    if (e) {
        if (!FDefTMS.empty()) {
            e->Transform(std::string_view(FDefTMS));
        }
        FItem = e.release();
    }
}

void QvAddOnInitialize() {
    RegisterRttiTypes<TQvAddOn, TQvAddOnVisu>();
}

void QvAddOnFinalize() {}
