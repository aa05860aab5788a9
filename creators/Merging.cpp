/*
 * Collects the mergeable cuboids of the chosen containers, then lets each one that is still
 * unmerged seed a line of cuboids with the same axis, profile and cross section. The line is
 * sorted, suitable gaps are closed with temporary fillers, and touching neighbours are replaced by
 * one new cuboid. The tag tgFreigeben carries the state between these steps: a replaced cuboid
 * bears it, is passed over from then on and is freed after the last line. The candidate and line
 * pointers are borrowed, so nothing may be freed earlier.
 */
#include "Merging.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "QvQuader.h"
#include "SysWin.h"

namespace {
// A line of collinear cuboids; a filler owns its cuboid while it lives only in the line.
struct TLineEntry {
    // Position and name as sortable text; fillers enter after the sort and leave it empty.
    std::string Key;
    TQvQuader* Q;
    std::unique_ptr<TQvQuader> Filler;
};

class TMerger {
public:
    TMerger(TModelQv& Model, TGetQvContainerSet Set, TQvContainer* Target)
        : FModel(Model), FContainers(Model.CreateContainerList(Set)), FTarget(Target) {}

    void Execute() {
        Collect(*FContainers);
        for (size_t i = 0; i < FCandidates.size(); ++i) {
            if (!FCandidates[i]->Tagged(tgFreigeben)) {
                BuildLine(i);
                FillGaps();
                MergeRuns();
                FLine.clear();
            }
        }
        FContainers->FreeTaggedElements(tgFreigeben);
    }

private:
    void Collect(TQvElement& Parent) {
        for (int i = 0; i < Parent.ChildCount(); ++i) {
            TQvElement* e = Parent.Child(i);
            // This test comes before the container test, so the recursion does not enter a
            // molecule.
            if (!e || e->Tagged(tgMolecule)) {
                continue;
            }
            if (e->IsContainer()) {
                Collect(*e);
            } else if (!e->Tagged(tgNoMerge) && e->InheritsFrom(TQvQuaderQv::StaticClass())) {
                FCandidates.push_back(static_cast<TQvQuader*>(e));
            }
        }
    }

    bool SameCrossSection(TQvQuader& C, TQvQuader& K) {
        TQvAlign a1, a2;
        TQvAlignHelper::OtherAxes(FDir, a1, a2);
        return C.Orientation(K, a1) == orCover && C.Orientation(K, a2) == orCover;
    }

    void BuildLine(size_t First) {
        TQvQuader& c = *FCandidates[First];
        // Positive folds both directions of an axis into one, so cuboids built in opposite
        // directions can still share a line.
        FDir = TQvAlignHelper::Positive(c.Align());
        Append(c);
        for (size_t k = First + 1; k < FCandidates.size(); ++k) {
            TQvQuader& q = *FCandidates[k];
            if (!q.Tagged(tgFreigeben) && q.Profil() == c.Profil() &&
                TQvAlignHelper::Positive(q.Align()) == FDir && SameCrossSection(c, q)) {
                Append(q);
            }
        }
    }

    void Append(TQvQuader& Q) {
        FLine.push_back({FloatToSortText(Q.NMinus(FDir), 10, 3) + " " + Q.Name(), &Q, nullptr});
    }

    double MaxGap(TQvQuader& P, TQvQuader& N) {
        if (FDir == alY && !P.Tagged(tgNoYMerge) && !N.Tagged(tgNoYMerge)) {
            return FModel.Rahmen().Length(alY);
        }
        // Without a base model the limit is 0 and no gap is filled here; with QuaderMerge 2 and a
        // profile width of 40, gaps up to 80 qualify.
        const int merge = FModel.BaseModel() ? FModel.BaseModel()->Defs.QuaderMerge : 0;
        return merge * FModel.QuaderProfilweite();
    }

    void FillGaps() {
        std::sort(FLine.begin(), FLine.end(),
                  [](const TLineEntry& A, const TLineEntry& B) { return A.Key < B.Key; });
        TQvQuader* p = FLine.front().Q;
        size_t i = 1;
        while (i < FLine.size()) {
            TQvQuader* n = FLine[i].Q;
            const double gap = p->QDistance(*n, FDir);
            // Touching or overlapping neighbours need no filler, and a gap off the raster stays
            // open: with raster 20 a gap of 60 passes, 65 does not.
            if (gap > 0 && gap <= MaxGap(*p, *n) && gap == RoundToGrid(gap, p->RasterMass())) {
                std::unique_ptr<TQvQuader> f =
                    MakeFiller(*p, gap, p->Tagged(tgRahmen) || n->Tagged(tgRahmen));
                if (!Collides(*f)) {
                    TQvQuader* fp = f.get();
                    FLine.insert(FLine.begin() + static_cast<std::ptrdiff_t>(i),
                                 TLineEntry{std::string(), fp, std::move(f)});
                    // The insertion moved n one place on: with i at 1 the filler sits at 1 and n
                    // at 2, so i must end at 3.
                    ++i;
                }
            }
            p = n;
            ++i;
        }
    }

    std::unique_ptr<TQvQuader> MakeFiller(TQvQuader& P, double Gap, bool Frame) {
        std::unique_ptr<TQvQuader> f = TQvQuader::CreateQuader(
            TQvQuaderQv::StaticClass(), "", P.Profil(), Gap, alNone, qcmVarLength);
        f->SetToAlignment(FDir, Frame);
        f->SetTag(tgLocal);
        if (Frame) {
            f->SetTag(tgRahmen);
        }
        ConnectAt(*f, P);
        f->Connect(P, FDir, cnStumpf);
        return f;
    }

    static void ConnectAt(TQvQuader& Q, TQvQuader& To) {
        for (TQvAlign a : {alX, alY, alZ}) {
            Q.Connect(To, a, cnProfil);
        }
    }

    bool Collides(TQvQuader& F) {
        // Built from the containers of the whole model, not just from the set being merged.
        std::unique_ptr<TQvListe> all = FModel.CreateContainerList(TGetQvContainerSet::All());
        return F.Collision(all.get());
    }

    void MergeRuns() {
        TQvQuader* s = FLine.front().Q;
        TQvQuader* e = nullptr;
        for (size_t i = 1; i < FLine.size(); ++i) {
            TQvQuader* a = FLine[i].Q;
            // Measured from the last member of the run, or from its start while e is null. For A,
            // filler, B and a distant C the run A to B is finished when C is reached, and C starts
            // the next one.
            const double x = (e ? e : s)->QDistance(*a, FDir);
            if (x <= 0) {
                e = a;
                a->SetTag(tgFreigeben);
            } else {
                if (e) {
                    FinishRun(*s, *e);
                }
                s = a;
                e = nullptr;
            }
        }
        if (e) {
            FinishRun(*s, *e);
        }
        // Spent fillers go with the line; the replaced cuboids stay until the end.
    }

    void FinishRun(TQvQuader& S, TQvQuader& E) {
        const double len = S.OuterDistance(E, FDir);
        const bool frame = S.Tagged(tgRahmen) || E.Tagged(tgRahmen);
        std::string name = S.Name();
        // The star is added once: "Z1" becomes "Z1*" and stays so when merged again. The empty
        // test must come first, since back() needs a character.
        if (name.empty() || name.back() != '*') {
            name += "*";
        }
        std::unique_ptr<TQvQuader> m = TQvQuader::CreateQuader(
            TQvQuaderQv::StaticClass(), name, S.Profil(), len, alNone, qcmVarLength);
        m->SetToAlignment(FDir, frame);
        if (frame) {
            m->SetTag(tgRahmen);
        }
        ConnectAt(*m, S);
        m->Connect(S, TQvAlignHelper::Negated(FDir), cnInnenStumpf);
        // MergeRuns tags the later members; the first is tagged here, once it is certain that it
        // has a partner.
        S.SetTag(tgFreigeben);
        TQvContainer* dest = FTarget ? FTarget : S.ParentContainer();
        QV_ASSERT_MSG(dest != nullptr, "MergeCuboids: cuboid without container");
        dest->Add(m.release());
    }

    TModelQv& FModel;
    std::unique_ptr<TQvListe> FContainers;
    TQvContainer* FTarget;
    std::vector<TQvQuader*> FCandidates;
    std::vector<TLineEntry> FLine;
    TQvAlign FDir = alNone;
};
} // namespace

void MergeCuboids(TModelQv& Model, TGetQvContainerSet Set, TQvContainer* Target) {
    TMerger(Model, Set, Target).Execute();
}
