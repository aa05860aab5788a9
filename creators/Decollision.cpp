/*
 * Splits cuboids along one axis wherever other elements overlap them and puts shorter pieces in
 * their place. The visible, colliding elements are first gathered into one flat list; each cuboid
 * lying along the axis is then tested against that list, and whatever overlaps it becomes a
 * cutter. New pieces go into the parent container but not into the list. A replaced cuboid is only
 * tagged during the pass, which also stops it from cutting later ones, and is freed at the end
 * because the list holds plain pointers.
 */
#include "Decollision.h"

#include <algorithm>

#include "QvQuader.h"
#include "SysWin.h"

namespace {
// Dummies, invisible and non-colliding elements take no part, a container with its content.
void Collect(TQvElement& Parent, TQvElement::TListX& Res) {
    for (int i = 0; i < Parent.ChildCount(); ++i) {
        TQvElement* e = Parent.Child(i);
        if (!e || e->IsDummy() || e->Tagged(tgUnsichtbar) || e->Tagged(tgNoCollision)) {
            continue;
        }
        if (e->IsContainer()) {
            // Containers are resolved into their content and never enter the list themselves.
            Collect(*e, Res);
        } else if (e->GlobalShowModeVisible()) {
            Res.push_back(e);
        }
    }
}

// The overlap must exceed 0.01 along all three axes, so parts that merely touch do not cut each
// other.
bool Intersects(TQvElement& Q, TQvElement& E) {
    for (TQvAlign a : {alX, alY, alZ}) {
        if (!(Q.InnerDistance(E, a) > 0.01)) {
            return false;
        }
    }
    return true;
}

// A piece of Q's class, placement and colour; it stands where Q stood in its parent.
TQvQuader* MakePiece(TQvQuader& Q, double Length, char Letter) {
    TQvContainer* parent = Q.ParentContainer();
    QV_ASSERT_MSG(parent != nullptr, "MkDecollision: cuboid without container");
    if (!parent) {
        return nullptr;
    }
    std::unique_ptr<TQvQuader> p = Q.LMutant(Length);
    p->SetName(SafeFormat("%s-%s", {Q.Name(), std::string(1, Letter)}));
    p->SetColorValue(Q.Color());
    p->ClrTag(tgPropertiesApplied);
    TQvQuader* res = p.get();
    // Inserting at Q's index pushes Q back by one, so the next piece lands behind this one and
    // still before Q: A, B, Q.
    const int i = parent->IndexOf(&Q);
    if (i < 0) {
        parent->Add(p.release());
    } else {
        parent->Insert(i, p.release());
    }
    return res;
}

// Q's pieces between the cutters, each snapped down to the hole raster and flush against the
// cutter it ends at; pieces below the minimum length are left out.
void CutCuboid(TQvQuader& Q, TQvAlign Axis, std::vector<TQvElement*>& Cutters) {
    // The pieces are found by walking from cutter to cutter, which needs them ordered by their
    // lower end.
    std::sort(Cutters.begin(), Cutters.end(), [Axis](TQvElement* A, TQvElement* B) {
        return CompareEps(A->NMinus(Axis), B->NMinus(Axis), 1e-6) < 0;
    });
    const TQvAlign minus = TQvAlignHelper::Negated(Axis);
    const double raster = TQvProfileHelper::HoleRaster(Q.Profil());
    const double minLen = raster + 2 * TQvProfileHelper::BaseGrid(Q.Profil());
    double start = Q.NMinus(Axis);
    const double end = Q.NPlus(Axis);
    char letter = 'A';
    std::vector<TQvQuader*> pieces;
    for (TQvElement* e : Cutters) {
        const double gap = e->NMinus(Axis) - start;
        if (gap > 0) {
            // Rounds down, so the piece never exceeds the gap: with a raster of 50 a gap of 130
            // gives 100.
            const double len = RoundToGrid(gap, raster, 0, -1);
            if (len >= minLen) {
                // The letter advances only for gaps long enough for a piece, so a skipped gap
                // leaves no hole in the names.
                if (TQvQuader* p = MakePiece(Q, len, letter++)) {
                    p->Connect(*e, minus, cnStumpf);
                    pieces.push_back(p);
                }
            }
        }
        start = e->NPlus(Axis);
    }
    const double rest = end - start;
    if (rest >= minLen) {
        if (TQvQuader* p = MakePiece(Q, rest, letter)) {
            p->Connect(*Cutters.back(), Axis, cnStumpf);
            pieces.push_back(p);
        }
    }
    // Q stays in its parent until MkDecollision frees it. It goes even if no piece was long enough
    // to replace it.
    Q.SetTag(tgFreigeben);
    if (pieces.size() == 1) {
        // A single piece is just a shortened Q and takes over its name without the letter.
        pieces.front()->SetName(Q.Name());
    }
}

void Decollide(TQvAlign Axis, TQvElement::TListX& Elements) {
    for (TQvElement* e : Elements) {
        auto* q = dynamic_cast<TQvQuader*>(e);
        // Cuboids pointing either way along the axis are taken.
        if (!q || TQvAlignHelper::Positive(q->Align()) != Axis) {
            continue;
        }
        std::vector<TQvElement*> cutters;
        for (TQvElement* c : Elements) {
            if (c != q && !c->Tagged(tgFreigeben) && !c->Tagged(tgNoCollision) &&
                Intersects(*q, *c)) {
                cutters.push_back(c);
            }
        }
        if (!cutters.empty()) {
            CutCuboid(*q, Axis, cutters);
        }
    }
}
} // namespace

void MkDecollision(TModelCustom& Model, TQvAlign Axis, TGetQvContainerSet Set) {
    QV_ASSERT_MSG(Axis == alX || Axis == alY || Axis == alZ, "MkDecollision: axis X, Y or Z");
    std::unique_ptr<TQvListe> containers = Model.CreateContainerList(Set);
    TQvElement::TListX elements;
    Collect(*containers, elements);
    Decollide(Axis, elements);
    containers->FreeTaggedElements(tgFreigeben);
}
