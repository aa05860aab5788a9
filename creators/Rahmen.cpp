// The frame step of a build: size, dispatch by base system, tags, rungs and placement.
#include "Rahmen.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "Decollision.h"
#include "QvIndicons.h"
#include "RahmenQv.h"
#include "RahmenSysteme.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
TBaseModel& BaseOf(TModelQv& M) {
    QV_ASSERT(M.BaseModel() != nullptr);
    return *M.BaseModel();
}

// Compares the exact name with the direct children and returns the first match. Null is a normal
// answer, as not every frame has every bar.
TQvElement* FindIn(const TQvContainer& C, const char* Name) {
    for (int i = 0; i < C.Count(); ++i) {
        if (C[i] && C[i]->Name() == Name) {
            return C[i];
        }
    }
    return nullptr;
}

// One rung direction: the pairs whose distance gives the length to divide, and the elements
// copied at each rung with the base of the copy's name.
struct TRungSpec {
    TQvAlign Axis;
    int Spacing;
    std::array<const char*, 2> Pair1, Pair2;
    // First the name of the source element, then the base of the copy's name, which may differ
    // from it.
    std::vector<std::pair<const char*, const char*>> Copies;
    std::vector<std::pair<const char*, const char*>> FeetCopies;
};

// The first pair with both elements present decides. QDistance is the clear distance between them,
// so two profile widths make it the outer length: 720 between bars of 40 gives 800. Without a
// complete pair the length of the whole frame is used.
double LengthToDivide(TModelQv& M, const TRungSpec& S) {
    for (const auto& pair : {S.Pair1, S.Pair2}) {
        TQvElement* a = FindIn(M.Rahmen(), pair[0]);
        TQvElement* b = FindIn(M.Rahmen(), pair[1]);
        if (a && b) {
            return a->QDistance(*b, S.Axis) + 2 * a->Profilweite();
        }
    }
    return M.Rahmen().Length(S.Axis);
}

void CopyAt(TQvContainer& Group, const std::vector<std::pair<const char*, const char*>>& Copies,
            TQvAlign Axis, double Pos, char Letter) {
    // The sources are gathered before the first copy is added, so the search does not run over a
    // group that already holds new copies. Sources that are absent are left out.
    std::vector<std::pair<TQvElement*, std::string>> todo;
    for (const auto& [src, base] : Copies) {
        if (TQvElement* e = FindIn(Group, src)) {
            todo.emplace_back(e, std::string(base) + Letter);
        }
    }
    for (auto& [e, name] : todo) {
        std::unique_ptr<TQvElement> c = TQvElement::Clone(*e, name);
        c->Move(Pos, Axis);
        Group.Add(std::move(c));
    }
}

void AddRungs(TModelQv& M, const TRungSpec& S) {
    const double l = LengthToDivide(M, S);
    int n = 0;
    double f = 0, fDown = 0, fUp = 0;
    DivideOnRaster(l, M.QuaderProfilweite(), M.RastermassRahmen(), S.Spacing + 1, n, f, fDown, fUp);
    double exact = 0, pos = 0;
    // n parts need n - 1 rungs, so nothing is added for n below 2. Each step is chosen against the
    // exact position, which keeps rounding from adding up: with f 130, fDown 120 and fUp 140 the
    // rungs fall at 140, 260 and 400 for exact 130, 260 and 390.
    for (int k = 1; k < n; ++k) {
        exact += f;
        pos += exact - pos > fDown ? fUp : fDown;
        // The first rung gets 'A', the second 'B', so a copy with the base "Z1" is called "Z1A"
        // and then "Z1B".
        const char letter = static_cast<char>('A' + k - 1);
        CopyAt(M.Rahmen(), S.Copies, S.Axis, pos, letter);
        CopyAt(M.Fuesse(), S.FeetCopies, S.Axis, pos, letter);
    }
}

// Both ends belong to the range, and the test relies on the order of the enumeration.
bool InProfileRange(TQvProfile P, TQvProfile Lo, TQvProfile Hi) {
    return P >= Lo && P <= Hi;
}
} // namespace

// The steps depend on their order: the size must be known before the frame is built, the rungs are
// copied from the finished bars, and decollision has to see the rungs too. Placement comes last
// because it may turn the groups, while the rung steps work along the frame's own axes.
void BuildFrame(TModelQv& Model) {
    using namespace Rahmen;
    TBaseModel& b = BaseOf(Model);
    double x = Model.Size()[0], y = Model.Size()[1], z = Model.Size()[2];
    if (Model.RahmenDimCalc()) {
        const TVector3D s = CalcFrameSize(Model);
        x = s[0];
        y = s[1];
        z = s[2];
        if (b.Frame() == frL || b.Frame() == frLL) {
            // The height follows from the depth as a percentage: z 800 at 50 percent with raster
            // and profile width 40 gives 400 + 40 = 440. The minimum is applied before the double
            // frame adds its width, so a minimum of 500 ends at 540.
            y = RoundToGrid(z * b.Defs.VerhFussRahmen / 100.0, Model.RastermassRahmen(), 0, 0) +
                Model.QuaderProfilweite();
            y = std::max(y, Model.MinSize()[1]);
            if (b.DblFrame) {
                y += Model.QuaderProfilweite();
            }
        }
        Model.SetSize(TVector3D{x, y, z});
        Model.SetChanged(true);
    }
    BuildFrameForSystem(Model, tgRahmen, x, y, z);
    const bool stdBase = b.System == sysStdBase;
    // The two ratios are tested together, so a 0 in either one turns off the rungs of both
    // directions.
    if (stdBase && (b.Rungs == spVert || b.Rungs == spBoth) && b.Defs.VerhQuaderSprossenX > 0 &&
        b.Defs.VerhQuaderSprossenY > 0) {
        AddRungsX(Model);
        AddRungsY(Model);
    }
    if (stdBase && (b.Rungs == spHori || b.Rungs == spBoth) && b.Defs.VerhQuaderSprossenZ > 0) {
        AddRungsZX(Model);
        AddRungsZY(Model);
    }
    Model.ApplyProperties();
    MkDecollision(Model, alY, {gacRahmen, gacFussplatten});
    MkDecollision(Model, alX, {gacRahmen, gacFussplatten});
    Model.ApplyProperties();
    NormalizeFramePlacement(Model);
}

namespace Rahmen {

// Measures the span of the helper points and frame connectors in the side groups, then assigns it
// to the frame's own axes. The minimum size is the lower limit on each axis and also the result
// where nothing was measured.
TVector3D CalcFrameSize(TModelQv& Model) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::array<double, 3> lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
    std::array<bool, 3> has{};
    auto collect = [&](TQvElement& E, TQvAlign A) {
        const int i = TQvAlignHelper::AxisIndex(A);
        lo[i] = std::min(lo[i], E.NMinus(A));
        hi[i] = std::max(hi[i], E.NPlus(A));
        has[i] = true;
    };
    TQvContainer& adas = Model.Adaptionen();
    for (int g = 0; g < adas.Count(); ++g) {
        auto* group = dynamic_cast<TQvAdaptationGroup*>(adas[g]);
        if (!group || !TGroupTypeHelper::IsSideGroup(group->GTyp())) {
            continue;
        }
        TQvAlign a1 = alNone, a2 = alNone;
        // A side group counts on the two axes across its own direction; along that direction it
        // says nothing about the frame size.
        TQvAlignHelper::OtherAxes(group->Anlagerichtung(), a1, a2);
        TQvList<TQvElement> points;
        points.AddFrom(*group, TQvHilfsPunkt::StaticClass(), true);
        TQvList<TQvFrameConnector> connectors;
        connectors.AddFrom(*group, true);
        for (TQvElement* p : points) {
            collect(*p, a1);
            collect(*p, a2);
        }
        for (TQvFrameConnector* fc : connectors) {
            QV_ASSERT(fc != nullptr);
            collect(*fc, a1);
            collect(*fc, a2);
        }
    }
    const TMatrix4D tm(Model.TransformSeq());
    TVector3D res = Model.MinSize();
    for (int i = 0; i < 3; ++i) {
        const TQvAlign own = static_cast<TQvAlign>(alX + i);
        // The spans were measured on the axes of the finished model, but the frame is built before
        // its transformation. If that turns the frame's own z into y, the size for z is taken from
        // the span in y.
        const int w = TQvAlignHelper::AxisIndex(
            TQvAlignHelper::Positive(TQvAlignHelper::FromTransformedAxis(own, tm)));
        double v = Model.MinSize()[i];
        if (w >= 0 && w < 3 && has[w]) {
            v = std::max(hi[w] - lo[w], v);
        }
        res[i] =
            Model.RastermassKonsolen() > 0 ? RoundToGrid(v, Model.RastermassKonsolen(), 0, 1) : v;
    }
    return res;
}

void BuildFrameForSystem(TModelQv& Model, TQvTag Tag, double X, double Y, double Z) {
    TBaseModel& b = BaseOf(Model);
    switch (b.System) {
    case sysStdBase:
        // Asked before the profile, so a base plate is built whatever the profile is.
        if (b.Frame() == frGP) {
            MkGrundplatteQv(X, Y, Z, Model);
        } else if (InProfileRange(Model.Basisprofil(), apQvMin, apQOBMax) ||
                   InProfileRange(Model.Basisprofil(), apKBMin, apKBMax)) {
            MkRahmenQv(X, Y, Z, Model);
        } else {
            // Without a word the design would simply come out frameless.
            BuilderMessages().Add(
                TranslateText("%s: Profil %s nicht umgesetzt"),
                {std::string("BuildFrame"), TQvProfileHelper::ToString(Model.Basisprofil())});
        }
        break;
    case sysXQJ:
    case sysVJQ:
        MkRahmenVjk(X, Y, Z, Model);
        break;
    case sysCNC:
        MkRahmenCnc(X, Y, Z, Model);
        break;
    case sysDEA:
        MkRahmenDea(X, Y, Z, Model);
        break;
    case sysRobot:
        TRahmenRobot::MkRahmen(X, Y, Z, Model);
        break;
    case sysMultiFr:
        // Builds nothing here, but elements already in the groups are still tagged below.
        break;
    case sysExtFr:
        QV_ASSERT(!Model.ExternName.empty());
        // A relative name is resolved from the folder of the model's original file.
        ReadExternalFrame(ExpandPathFrom(Model.ExternName, ExtractFileDir(Model.OrigFileName())), X,
                          Y, Z, Model);
        break;
    default:
        QV_ASSERT(false);
        break;
    }
    TagFrameElements(Model, Tag);
}

void TagFrameElements(TModelQv& Model, TQvTag Tag) {
    const TQvTagSet marks{tgRahmen, tgSprosse, tgKonsole};
    for (TQvContainer* g : {&Model.Rahmen(), &Model.Fuesse()}) {
        g->ForEachElementDo(
            [&](TQvElement& E) {
                // Elements that already carry one of the marks keep their role and do not get the
                // tag on top.
                if (!E.Tagged(marks)) {
                    E.SetTag(Tag);
                }
            },
            true);
    }
}

void AddRungsX(TModelQv& Model) {
    TRungSpec s{alX,
                BaseOf(Model).Defs.VerhQuaderSprossenX,
                {"Z1", "Z2"},
                {"Z3", "Z4"},
                {{"Z1", "Z1"}, {"Z3", "Z3"}, {"Y1", "Y1"}, {"Y3", "Y3"}},
                {}};
    if (BaseOf(Model).FeetToRungs) {
        // Feet are copied in this direction alone; the other three rung steps leave the list
        // empty.
        s.FeetCopies = {{"F1", "F1"}, {"G1", "G1"}};
    }
    AddRungs(Model, s);
}

void AddRungsY(TModelQv& Model) {
    // Copies of Z1 take the base "Z4" here, because AddRungsX already uses "Z1" for its own: the
    // first copies are "Z1A" there and "Z4A" here.
    AddRungs(Model, {alY,
                     BaseOf(Model).Defs.VerhQuaderSprossenY,
                     {"Z1", "Z3"},
                     {"Z2", "Z4"},
                     {{"Z1", "Z4"}, {"Z2", "Z2"}, {"X1", "X1"}, {"X3", "X3"}},
                     {}});
}

void AddRungsZX(TModelQv& Model) {
    AddRungs(Model, {alZ,
                     BaseOf(Model).Defs.VerhQuaderSprossenZ,
                     {"X1", "X3"},
                     {"X2", "X4"},
                     {{"X1", "X1"}, {"X2", "X2"}},
                     {}});
}

void AddRungsZY(TModelQv& Model) {
    AddRungs(Model, {alZ,
                     BaseOf(Model).Defs.VerhQuaderSprossenZ,
                     {"Y1", "Y3"},
                     {"Y2", "Y4"},
                     {{"Y1", "Y1"}, {"Y2", "Y2"}},
                     {}});
}

void NormalizeFramePlacement(TModelQv& Model) {
    TQvContainer& r = Model.Rahmen();
    TQvContainer& f = Model.Fuesse();
    // Starting from the reset placement keeps a repeated call from applying the transformation
    // twice.
    r.Reset();
    f.Reset();
    if (!Model.TransformSeq().empty()) {
        const TMatrix4D tm(Model.TransformSeq());
        r.Transform(tm);
        f.Transform(tm);
    }
    if (r.Count() == 0) {
        return;
    }
    // The corner is measured on the frame alone, and the feet get the same shift so that both stay
    // together. A corner at (-40, 0, 20) moves both groups by (40, 0, -20). An empty frame has no
    // corner to measure and has already returned.
    const TVector3D lo{r.NMinus(alX), r.NMinus(alY), r.NMinus(alZ)};
    if (lo[0] != 0 || lo[1] != 0 || lo[2] != 0) {
        const TVector3D d{-lo[0], -lo[1], -lo[2]};
        r.Move(d);
        f.Move(d);
    }
}

} // namespace Rahmen
