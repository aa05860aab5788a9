/*
 * Finds the elements of a built model that run into each other or into the triangles of a face
 * file. Init gathers the elements, then a pair run or a face run tests those that CreateCheckList
 * lets through and leaves its result as the tgHasCollision tag, the pair run also as a list of
 * pairs. With an edge list set, LogBegin, LogColl and LogEnd collect intersection segments along
 * the way. The checker only borrows the elements, so they have to outlive its lists.
 */
#include "CollisionChecker.h"

#include <cmath>

#include "FaceData.h"
#include "ModelQv.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysLogger.h"
#include "SysWin.h"

QV_RTTI_CLASS(CollisionChecker, TCollisionChecker) {}
QV_RTTI_NESTED_CLASS(CollisionChecker, TCollisionChecker::TPair, "TCollisionChecker.TPair") {}

TQvVolumeItem::TQuadList TCollisionChecker::CollectQuads(TQvElement& E) {
    // Comes before the volume list is read, and is why the element cannot be const.
    E.MakeValid();
    TQvVolumeItem::TQuadList quads;
    for (const auto& item : E.VolumeList()) {
        // The first item of a plain element is a box without kind; it collides as that box.
        const auto q = TQvVolumeItem::CollisionQuads(*item);
        quads.insert(quads.end(), q->begin(), q->end());
    }
    return quads;
}

// ---- TPair ----

void TCollisionChecker::TPair::Init(TQvElement* E1, TQvElement* E2) {
    // Borrowed pointers. Info() and Select() follow them, so a pair must not be used once its
    // elements are gone.
    FQvE1 = E1;
    FQvE2 = E2;
}

std::string TCollisionChecker::TPair::GetQvInfo(const TQvElement& E) {
    // The precision pads the id with zeros to four digits: 7 becomes 0007.
    return SafeFormat("%0.4d QvE=\"%s.%s\" ", {E.IdCreate(), E.ClassName(), E.Name()});
}

std::string TCollisionChecker::TPair::Info() const {
    return SafeFormat("%0.4d->%0.4d QvE1=\"%s.%s\" QvE2=\"%s.%s\"",
                      {FQvE1->IdCreate(), FQvE2->IdCreate(), FQvE1->ClassName(), FQvE1->Name(),
                       FQvE2->ClassName(), FQvE2->Name()});
}

// ---- TElementList ----

void TCollisionChecker::TElementList::Add(TQvElement* E) {
    FItems.push_back(E);
    // CreateCheckList leaves out elements tagged tgTemp, so a tag left over from earlier use would
    // drop the element from the check.
    E->ClrTag(tgTemp);
}

void TCollisionChecker::TElementList::Clear() {
    // Touches each element before letting go of it, so the list must be cleared while the elements
    // still exist. Init does this too, before it collects anew.
    for (TQvElement* e : FItems) {
        e->ClrTag(tgTemp);
    }
    FItems.clear();
}

// ---- TCollisionChecker ----

TCollisionChecker::TCollisionChecker() = default;

TCollisionChecker::~TCollisionChecker() {
    // The deep-check callbacks capture this object; left in place, they would call into a
    // destroyed checker.
    if (FGlobalEdgeList) {
        TQvVolumeItem::ClrDeepCheck();
    }
}

void TCollisionChecker::Init(TModelCustom& Model) {
    // Empties the element list only. Pairs of an earlier run stay in FPairList until the next
    // ExecutePairs.
    Clear();
    const auto containers = Model.CreateContainerList(TGetQvContainerSet::All());
    CollectElements(*containers);
}

void TCollisionChecker::CollectElements(const TQvElement& Container) {
    for (int i = 0; i < Container.ChildCount(); ++i) {
        TQvElement* c = Container.Child(i);
        if (!c) {
            continue;
        }
        // Selection and collision mark are reset for entered containers as well as for collected
        // elements.
        c->SetSelected(false);
        c->ClrTag(tgHasCollision);
        if (dynamic_cast<TQvContainer*>(c) && !c->Tagged(tgMolecule)) {
            CollectElements(*c);
        } else {
            FQvList.Add(c);
        }
    }
}

std::vector<TQvElement*> TCollisionChecker::CreateCheckList() {
    std::vector<TQvElement*> res;
    for (TQvElement* e : FQvList) {
        // Done before the filter, so an element that is left out this time does not keep the mark
        // of an earlier run.
        e->ClrTag(tgHasCollision);
        if (!e->Tagged(tgNoCollision) && !e->Tagged(tgUnsichtbar) && !e->Tagged(tgTemp)) {
            res.push_back(e);
        }
    }
    return res;
}

void TCollisionChecker::ExecutePairs() {
    const TEpsOrientationScope eps(CheckEps);
    const std::vector<TQvElement*> list = CreateCheckList();
    FPairList.clear();
    const std::size_t n = list.size();
    // Each pair is tested once: three elements give 0-1, 0-2 and 1-2. Writing i + 1 < n rather
    // than i < n - 1 matters for an empty list, where the unsigned n - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            TQvElement* a = list[i];
            TQvElement* b = list[j];
            if (FIgnoreSibblings && a->Parent() == b->Parent()) {
                continue;
            }
            if (!a->Collision(b)) {
                continue;
            }
            auto pair = std::make_unique<TPair>();
            pair->Init(a, b);
            FPairList.push_back(std::move(pair));
            a->SetTag(tgHasCollision);
            b->SetTag(tgHasCollision);
            // The volume test and the triangle test may disagree at a touching contact; the
            // pair stays listed, and one disagreement must not end the whole check.
            if (!TQvElement::DeepVolumeCollision(a, b)) {
                GlobalLogger().Warn("%s.ExecutePairs: no triangle contact for %s",
                                    {ClassName(), FPairList.back()->Info()});
            }
        }
    }
}

void TCollisionChecker::ExecuteFaceData(const TFaceData& FaceData) {
    const TEpsOrientationScope eps(CheckEps);
    // This run records its result in the tags alone; FPairList keeps what the last pair run found.
    for (TQvElement* e : CreateCheckList()) {
        CheckFaceDataCollision(FaceData, *e);
    }
}

void TCollisionChecker::CheckFaceDataCollision(const TFaceData& FaceData, TQvElement& E) {
    const TQvVolumeItem::TQuadList quads = CollectQuads(E);
    // Without logging, the first hit settles the answer. With logging, all triangles are tested,
    // since each may contribute a segment.
    const bool logging = FGlobalEdgeList != nullptr;
    bool hit = false;
    for (const auto& face : FaceData.TessFaces()) {
        for (const TQvVolumeItem::TQuad& q : quads) {
            if (logging) {
                LogBegin();
            }
            for (const auto& fan : face->TriaFanList()) {
                TFaceData::ForEachTriangle(
                    *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                        if (TQvVolumeItem::TTria::Create(A, B, C).CheckQuad(q)) {
                            hit = true;
                        }
                    });
                // The callback cannot stop the triangle loop, so the exit waits until the current
                // fan is done.
                if (hit && !logging) {
                    E.SetTag(tgHasCollision);
                    return;
                }
            }
            if (logging) {
                LogEnd();
            }
        }
    }
    // Reached with logging on or without a hit; the second argument also clears the tag when
    // nothing was hit.
    E.SetTag(tgHasCollision, hit);
}

void TCollisionChecker::SetEdgeList(TEdgeList* EdgeList) {
    // Stored as a plain pointer, so the list must live until another one or null is set.
    FGlobalEdgeList = EdgeList;
    if (EdgeList) {
        TQvVolumeItem::SetDeepCheck(
            [this](const TQvVolumeItem::TQuad*) { LogBegin(); },
            [this](const TVector3D& A, const TVector3D& B) { LogColl(A, B); },
            [this](const TQvVolumeItem::TQuad*) { LogEnd(); });
    } else {
        TQvVolumeItem::ClrDeepCheck();
    }
}

void TCollisionChecker::Select(TObject* Obj) {
    for (TQvElement* e : FQvList) {
        e->SetSelected(false);
    }
    // An element selects itself, a pair both of its partners. Null or another type leaves the
    // collected elements unselected.
    if (auto* e = dynamic_cast<TQvElement*>(Obj)) {
        e->SetSelected(true);
    } else if (auto* p = dynamic_cast<TPair*>(Obj)) {
        p->QvE1()->SetSelected(true);
        p->QvE2()->SetSelected(true);
    }
}

bool TCollisionChecker::SameEdge(const TEdge& E1, const TEdge& E2) {
    constexpr double eps = 1e-6;
    const double d[4] = {Distance3D(E1.A3, E2.A3), Distance3D(E1.A3, E2.B3),
                         Distance3D(E1.B3, E2.A3), Distance3D(E1.B3, E2.B3)};
    // Two matches among the four end distances mean the same segment in either direction. For 0-1
    // against 1-0 on a line the distances are 1, 0, 0, 1, which counts two; segments that share
    // one corner count one.
    int close = 0;
    for (double v : d) {
        if (v <= eps) {
            ++close;
        }
    }
    return close >= 2;
}

void TCollisionChecker::LogBegin() {
    FLocalEdgeList.clear();
}

void TCollisionChecker::LogColl(const TVector3D& A, const TVector3D& B) {
    FLocalEdgeList.push_back({A, B, RandomColor()});
}

void TCollisionChecker::LogEnd() {
    std::size_t i = 0;
    // Drops a segment together with its repeats, not just the surplus ones: from S, T, S only T
    // remains. After an erase the index stays, because the next segment has moved into that place.
    while (i < FLocalEdgeList.size()) {
        bool removed = false;
        for (std::size_t j = i + 1; j < FLocalEdgeList.size();) {
            if (SameEdge(FLocalEdgeList[i], FLocalEdgeList[j])) {
                FLocalEdgeList.erase(FLocalEdgeList.begin() + static_cast<std::ptrdiff_t>(j));
                removed = true;
            } else {
                ++j;
            }
        }
        if (removed) {
            FLocalEdgeList.erase(FLocalEdgeList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!FLocalEdgeList.empty() && FGlobalEdgeList) {
        FGlobalEdgeList->insert(FGlobalEdgeList->end(), FLocalEdgeList.begin(),
                                FLocalEdgeList.end());
        // Emptied after the transfer, so a second LogEnd does not append the same segments again.
        // Without a global list they stay readable through LocalEdgeList().
        FLocalEdgeList.clear();
    }
}
