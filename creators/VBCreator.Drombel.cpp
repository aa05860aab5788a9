// The console reworks of the connector creator: quick-clamp couplings cut into console cuboids
// and the support connector that replaces a short cube between two connector plates.
#include "VBCreator.h"

#include <cmath>

#include "KBCreator.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Fittings.h"
#include "QvKolbrin.Plates.h"
#include "QvKolbrin.Verschraubung.h"
#include "QvQuader.h"
#include "QvZylinder.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {
using TScrewing = TQvKTRX_Stirnplattenverschraubung;

bool IsKitProfile(TQvProfile P) {
    return P >= apKBMin && P <= apKBMax;
}

// RZ is rounded to whole degrees, so 89.6 turns by 90. Values other than 90, 180 and 270, such as
// 0, 360 or -90, leave the element as it is.
void TurnByRZ(TQvElement& E, double RZ) {
    switch (static_cast<int>(std::lround(RZ))) {
    case 90:
        E.LocalRZ90();
        break;
    case 180:
        E.LocalRZ180();
        break;
    case 270:
        E.LocalRZ270();
        break;
    default:
        break;
    }
}

std::unique_ptr<TQvElement> Screw(bool R25, bool Down) {
    std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit(R25 ? "FK.M5x16" : "FK.M8x25");
    if (Down) {
        s->RX180();
        s->TZ(R25 ? 7 : 9);
    } else {
        s->TZ(R25 ? 10 : 12.5);
    }
    return s;
}

// The copy carries Q's tags, tgFlip among them, but not its place, so the callers have to position
// it.
std::unique_ptr<TQvQuader> CuboidLike(const TQvElement& Q, const std::string& Name, double Len) {
    std::unique_ptr<TQvQuader> c =
        TQvQuader::CreateQuader(Q.ClassType(), Name, Q.Profil(), Len, alNone, qcmVarLength);
    c->AssignTags(Q.Tags());
    return c;
}

// The dump names come from the reference group, whose name the user typed.
std::string DumpFileName(const TQvElement& R, const char* Step) {
    return IncludeTrailingPathDelimiter(AppTempDir()) +
           SafeFormat("KList.%s.SubstAuflager.%s.py",
                      {TKBCreator::SafeFileNamePart(R.Name()), std::string(Step)});
}
} // namespace

// ---- Quick-clamp couplings -------------------------------------------------------------------

void TVBCreator::ExecuteDrombel() {
    // The list is taken before the first replacement, so the cuboids that SubstDrombel inserts are
    // not visited in this run.
    const TCuboids l = ListOf({gacKonsolen}, TQvQuader::StaticClass());
    for (TQvElement* q : l) {
        TQvProperties* pr = nullptr;
        if (!FModelQv->PListe().TryFind(q->PropertyName(), pr) || !pr || !pr->Aktiv()) {
            continue;
        }
        // The remainder of an earlier replacement carries this tag; without the check a repeated
        // run could cut it again.
        if (q->Tagged(tgAppliedCPL)) {
            continue;
        }
        TQvProperties::TDrombelParams dp;
        if (!pr->TryGetDrombelParams(dp)) {
            continue;
        }
        const TQvAdaptation::TAdaObj* ada =
            TQvAdaptation::AdaObjOf(TQvAdaptation::FindAssociatedParent(q));
        // The coupling cannot be undone without releasing the adaptation: No is the default.
        if (ada && ada->Fixed() &&
            UiHook().ShowMessage(
                SafeFormat(TranslateText("Die zugehörige Adaption %d ist fixiert.\rDer Einbau "
                                         "einer Drombelkupplung kann ohne Lösen\rder Fixierung "
                                         "nicht rückgängig gemacht werden.\rTrotzdem fortsetzen ?"),
                           {ada->RefId()}),
                std::string(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            continue;
        }
        SubstDrombel(*q, dp);
    }
}

// Replaces Q by up to three neighbours in its container: a spacer, the coupling group and the
// remaining cuboid. They are built along local Z from 0, with z as the next free height and rest
// as the length still to fill. With a length of 200, Offs 50 and coupling halves 20 high each, the
// remainder starts at 90 and is 110 long.
void TVBCreator::SubstDrombel(TQvElement& Q, const TQvProperties::TDrombelParams& P) {
    TQvContainer* c = Q.ParentContainer();
    QV_ASSERT(c != nullptr);
    const int i = c->IndexOf(&Q);
    QV_ASSERT(i >= 0);
    // Q leaves its container but is kept alive by owned, because its name, tags and matrix are
    // read until the end. It is destroyed on return, so the caller must not touch it afterwards.
    std::unique_ptr<TQvElement> owned(c->Extract(i));
    const TQvProfile p = Q.Profil();
    const bool r25 = TQvProfileHelper::Rastermass(p) == 25;
    const bool flip = Q.Tagged(tgFlip);
    // The flip is taken out before Q's matrix is used for the group; the remainder gets it back
    // below.
    if (flip) {
        Q.FlipLocalX();
    }
    auto g = std::make_unique<TQvGroup>(
        SafeFormat(TranslateText("Schnellwechselgruppe %s"), {Q.Name()}), apNone);
    double z = 0, rest = Q.Hei();
    TQvElement* spacer = nullptr;
    if (P.Offs > 0) {
        spacer = g->Add(CuboidLike(Q, Q.Name() + "Q-A", P.Offs));
        rest -= P.Offs;
        z += P.Offs;
    }
    const double z0 = z;
    std::unique_ptr<TQvKTRX_DrombelUnten> lo = TQvKTRXFactory::CreateBy<TQvKTRX_DrombelUnten>(p);
    QV_ASSERT(lo != nullptr);
    lo->InitStructure();
    lo->Move(0, 0, z);
    TurnByRZ(*lo, P.RZ);
    TQvElement* lower = g->Add(std::move(lo));
    rest -= lower->Hei();
    z += lower->Hei();
    // The hinge shares the lower half's matrix and adds nothing to z. A kit without one is passed
    // over, whereas a missing coupling half asserts.
    if (P.Hinge) {
        if (auto hinge = TQvKTRXFactory::CreateBy<TQvKTRX_DrombelGelenk>(p)) {
            hinge->Transform(lower->TM());
            g->Add(std::move(hinge));
        }
    }
    if (IsKitProfile(p)) {
        g->Add(TScrewing::CreateAsGroup(TranslateText("Verschraubung nach unten"), p,
                                        TScrewing::kInnen, z0,
                                        [r25] { return Screw(r25, false); }));
    }
    const double z1 = z;
    std::unique_ptr<TQvKTRX_DrombelOben> up = TQvKTRXFactory::CreateBy<TQvKTRX_DrombelOben>(p);
    QV_ASSERT(up != nullptr);
    up->Move(0, 0, z);
    TurnByRZ(*up, P.RZ);
    TQvElement* upper = g->Add(std::move(up));
    rest -= upper->Hei();
    z += upper->Hei();
    if (IsKitProfile(p)) {
        auto screws = std::make_unique<TQvGroup>(TranslateText("Verschraubung nach oben"), apNone);
        double angle = 0;
        TScrewing::AddToGroup(*screws, p, TScrewing::kInnen, z1,
                              [r25] { return Screw(r25, true); });
        // Each call of the factory below advances the angle: -90 for the first bush, then 0, 90
        // and so on.
        angle = -90;
        TScrewing::AddToGroup(*screws, p, TScrewing::kInnen, z1,
                              [&]() -> std::unique_ptr<TQvElement> {
                                  auto bush = TQvKTRXFactory::CreateBy<TQvKTRX_Zapfenbuchse>(p);
                                  if (bush) {
                                      bush->RZ(angle);
                                      bush->TZ(upper->Hei());
                                  }
                                  angle += 90;
                                  return bush;
                              });
        g->Add(std::move(screws));
    }
    TQvElement* remainder = nullptr;
    // A coupling that uses up the whole length leaves no cuboid; the group is still put in, with
    // the error tag on its upper half.
    if (rest > 1e-6) {
        std::unique_ptr<TQvQuader> rq = CuboidLike(Q, Q.Name(), rest);
        rq->SetTag(tgAppliedCPL);
        rq->Move(0, 0, z);
        if (flip) {
            rq->FlipLocalX();
        }
        remainder = g->Add(std::move(rq));
    } else {
        upper->SetTag(tgHasError);
    }
    // The group is placed while spacer and remainder are still in it, so that one transform
    // carries them all to where Q stood.
    g->Transform(Q.TM());
    // Inserting at the same index pushes the earlier ones back, so the container ends up with
    // spacer, group, remainder.
    if (remainder) {
        c->Insert(i, g->Extract(remainder));
    }
    TQvGroup* group = g.release();
    c->Insert(i, group);
    if (spacer) {
        c->Insert(i, group->Extract(spacer));
    }
}

// ---- Support substitution --------------------------------------------------------------------

void TVBCreator::ExecuteSubstAuflager() {
    const TCuboids l = ListOf({gacKonsolen}, TQvAdaReferenceGroup::StaticClass());
    for (TQvElement* r : l) {
        SubstAuflager(static_cast<TQvAdaReferenceGroup&>(*r));
    }
}

// Needs a cube as the group's first cuboid and exactly two connector plates. Everything from the
// cube up to the second cuboid goes, that cuboid grows down over the gap, and the first plate
// becomes a support connector. Otherwise it returns false and leaves the children as they were.
bool TVBCreator::SubstAuflager(TQvAdaReferenceGroup& R) {
    const std::string before = DumpFileName(R, "a.before");
    const std::string after = DumpFileName(R, "b.after");
    R.Dump(before);
    // The early returns write no second dump, so one from a former run would otherwise remain
    // beside the new first one.
    DeleteFileQuiet(after);
    if (const TQvAdaptation::TAdaObj* ada = TQvAdaptation::AdaObjOf(R.RefAda())) {
        if (ada->Fixed() || ada->VBStumpf || ada->BuildVariant3()) {
            return false;
        }
    }
    TQvElement *c1 = nullptr, *c2 = nullptr, *p1 = nullptr, *p2 = nullptr;
    int nq = 0, np = 0;
    for (int i = 0; i < R.Count(); ++i) {
        TQvElement* e = R[i];
        if (dynamic_cast<TQvQuaderKTRX*>(e)) {
            if (++nq == 1) {
                c1 = e;
            } else if (nq == 2) {
                c2 = e;
            }
        } else if (dynamic_cast<TQvKTRX_ConnectorPlate*>(e)) {
            if (++np == 1) {
                p1 = e;
            } else if (np == 2) {
                p2 = e;
            }
        }
    }
    // nq is tested first because c1 is null in a group without cuboids.
    if (nq <= 1 || std::abs(c1->Hei() - c1->Profilweite()) > 1e-6) {
        return false;
    }
    if (np != 2) {
        R.Dump(after);
        return false;
    }
    // Both heights are read before DeleteUpTo destroys c1 and whatever stands between it and c2.
    // p1 is used after that, so it must stand outside this range.
    const double hp = p2->Hei();
    const double h1 = c1->Hei();
    DeleteUpTo(R, c1, c2);
    const bool flip = c2->Tagged(tgFlip);
    if (flip) {
        c2->FlipLocalX();
    }
    // With a cube of 50, a plate of 10 and c2 200 long, the new cuboid is 260 long and begins at
    // -60 in c2's frame.
    std::unique_ptr<TQvQuader> n = CuboidLike(*c2, c2->Name(), c2->Hei() + h1 + hp);
    n->SetTag(tgAppliedCPL);
    n->Move(0, 0, -(h1 + hp));
    n->Transform(c2->TM());
    if (flip) {
        n->FlipLocalX();
    }
    ReplaceChild(R, c2, std::move(n));
    std::unique_ptr<TQvKTRX_ConnectorAuflager> support =
        TQvKTRXFactory::CreateBy<TQvKTRX_ConnectorAuflager>(p1->Profil());
    QV_ASSERT(support != nullptr);
    support->Transform(p1->TM());
    ReplaceChild(R, p1, std::move(support));
    R.Dump(after);
    return true;
}

// C1 goes, C2 stays. The index stands still because the later children move up on each deletion.
// C2 must not come before C1, or the assertion strikes at the end of the container.
void TVBCreator::DeleteUpTo(TQvContainer& R, TQvElement* C1, TQvElement* C2) {
    const int i = R.IndexOf(C1);
    QV_ASSERT(i >= 0);
    while (R[i] != C2) {
        R.Delete(i);
        QV_ASSERT(i < R.Count());
    }
}

// The new child takes the old one's index, which keeps the order. Old is destroyed here, so its
// matrix has to be read before the call.
void TVBCreator::ReplaceChild(TQvContainer& R, TQvElement* Old, std::unique_ptr<TQvElement> New) {
    const int i = R.IndexOf(Old);
    QV_ASSERT(i >= 0);
    R.Delete(i);
    R.Insert(i, New.release());
}
