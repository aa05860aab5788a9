// The sub-models of a multi-frame design: the model list walked by every operation over all
// models, lookups across it, the frame values shared by all models, CAD group names, a dump of
// the list and the freestyle adaptation group.
#include <fstream>

#include "ModelQv.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {

void CollectModels(TModelQv& M, std::vector<TModelQv*>& L) {
    L.push_back(&M);
    if (!M.BaseModel() || M.BaseModel()->System != sysMultiFr) {
        return;
    }
    for (const auto& item : M.MehrfachListe()) {
        if (item && item->Model) {
            CollectModels(*item->Model, L);
        }
    }
}

// The first model, depth-first from M through each model's own sub-models, that Fits.
TModelQv* FindDepthFirst(TModelQv& M, const std::function<bool(TModelQv&)>& Fits) {
    if (Fits(M)) {
        return &M;
    }
    for (const auto& item : M.MehrfachListe()) {
        if (item && item->Model) {
            if (TModelQv* r = FindDepthFirst(*item->Model, Fits)) {
                return r;
            }
        }
    }
    return nullptr;
}

void ForEachInTree(TQvElement& E, const std::function<void(TQvElement&)>& Exec) {
    Exec(E);
    if (auto* c = dynamic_cast<TQvContainer*>(&E)) {
        for (int i = 0; i < c->Count(); ++i) {
            ForEachInTree(*c->GetElement(i), Exec);
        }
    }
}

std::string CadGroupName(TModelQv& M, TQvElement& E) {
    if (TQvAdaptation* a = TQvAdaptation::FindAssociatedParent(&E)) {
        return SafeFormat("%s %s", {a->Name(), a->Bemerkung()});
    }
    // These names reach the CAD output as they stand, unlike the containers' captions.
    const std::pair<TQvContainer*, const char*> groups[] = {
        {&M.Rahmen(), "Rahmen"},       {&M.Fussplatten(), "Fussplatten"},
        {&M.Fuesse(), "Fuesse"},       {&M.AddOns(), "AddOns"},
        {&M.Konsolen(), "Konsolen"},   {&M.Adaptionen(), "Adaptionen"},
        {&M.Verbinder(), "Verbinder"},
    };
    for (const auto& [c, name] : groups) {
        if (c != &E && c->IsAncestorOf(&E)) {
            return TranslateText(name);
        }
    }
    return "NoGroup";
}

double& Component(TVector3D& Trans, TVector3D& Size, int N) {
    return N < 3 ? Trans[static_cast<std::size_t>(N)] : Size[static_cast<std::size_t>(N - 3)];
}

} // namespace

std::vector<TModelQv*> TModelQv::CreateModelList() {
    std::vector<TModelQv*> l;
    CollectModels(*this, l);
    return l;
}

TModelQv* TModelQv::FindSubModell(const std::string& FN) {
    for (TModelQv* m : CreateModelList()) {
        if (m->OrigFileName() == FN) {
            return m;
        }
    }
    return nullptr;
}

TModelQv* TModelQv::FindSubModell(TQvElement* E) {
    if (!E) {
        return nullptr;
    }
    TQvElement* root = E->RootParent();
    return FindDepthFirst(*this, [&](TModelQv& M) { return &M.QvListe() == root; });
}

TModelQv* TModelQv::FindSubModell(const TQvProperties* P) {
    if (!P) {
        return nullptr;
    }
    return FindDepthFirst(*this, [&](TModelQv& M) {
        for (int i = 0; i < M.PListe().Count(); ++i) {
            if (&M.PListe().Items(i) == P) {
                return true;
            }
        }
        return false;
    });
}

double TModelQv::GetValueN(int N) const {
    QV_ASSERT_MSG(N >= 0 && N <= 5, "GetValueN: index out of range");
    if (N < 3) {
        return FTrans[static_cast<std::size_t>(N)];
    }
    return FSize[static_cast<std::size_t>(N - 3)];
}

void TModelQv::SetValueN(int N, double V) {
    QV_ASSERT_MSG(N >= 0 && N <= 5, "SetValueN: index out of range");
    if (N < 0 || N > 5) {
        return;
    }
    if (System() != sysMultiFr) {
        Component(FTrans, FSize, N) = V;
        FValuesChanged = true;
        return;
    }
    const double d = V - GetValueN(N);
    if (d == 0) {
        return;
    }
    for (TModelQv* m : CreateModelList()) {
        if (m != this) {
            m->SetValueN(N, m->GetValueN(N) + d);
        }
    }
    Component(FTrans, FSize, N) = V;
}

void TModelQv::MakeGroups() {
    for (TModelQv* m : CreateModelList()) {
        MakeSubModelGroups(*m);
    }
}

void TModelQv::MakeSubModelGroups(TModelQv& M) {
    ForEachInTree(M.QvListe(), [&](TQvElement& E) { E.SetCatiaGroupName(CadGroupName(M, E)); });
}

std::string TModelQv::DumpModellList() {
    std::vector<std::string> lines;
    std::function<void(TModelQv&, const std::string&, int)> dump = [&](TModelQv& M,
                                                                       const std::string& Name,
                                                                       int Level) {
        std::string s = std::string(static_cast<std::size_t>(2 * Level), ' ') + Name;
        if (s.size() < 30) {
            s.resize(30, ' ');
        }
        if (M.System() != sysMultiFr) {
            auto num = [](double V) { return FloatToStrTrim(V, 3); };
            s += TEnum<TRahmenCalc>::Name(M.RahmenCalc()) + " L=" + num(M.Size()[0]) +
                 " B=" + num(M.Size()[1]) + " H=" + num(M.Size()[2]) + " X=" + num(M.Trans()[0]) +
                 " Y=" + num(M.Trans()[1]) + " Z=" + num(M.Trans()[2]) + " TM=" + M.TransformSeq();
        }
        lines.push_back(s);
        for (const auto& item : M.MehrfachListe()) {
            if (item && item->Model) {
                dump(*item->Model, item->FileName, Level + 1);
            }
        }
    };
    dump(*this, "root", 0);
    const std::string file = JoinPath(AppTempDir(), ClassName() + ".txt");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) {
        out << l << "\r\n";
    }
    return file;
}

TQvAdaptationGroup& TModelQv::FindOrCreateFreeStyleAG() {
    TQvContainer& ada = Adaptionen();
    for (int i = 0; i < ada.Count(); ++i) {
        auto* g = dynamic_cast<TQvAdaptationGroup*>(ada.GetElement(i));
        if (g && g->GTyp() == gtFreeStyle) {
            return *g;
        }
    }
    return *ada.Add(std::make_unique<TQvAdaptationGroup>("FreeStyle", gtFreeStyle));
}
