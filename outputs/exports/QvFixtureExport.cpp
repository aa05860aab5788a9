// The program's exporter of the built fixture.
#include "QvFixtureExport.h"

#include <cmath>
#include <type_traits>

#include "BaseModelObjects.h"
#include "ExportStep.h"
#include "GlobalQv.h"
#include "OpenIGESWriter.h"
#include "OpenSTLWriter.h"
#include "QvBase.h"
#include "QvStepAssembly.h"
#include "QvVRMLExport.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysStream.h"
#include "SysWin.Messages.h"
#include "SysWin.Files.h"
#include "occ.classes.h"
#include "occ.reader.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "ocd.TopExp.h"

QV_RTTI_CLASS(QvFixtureExport, TQvFixtureExport) {}

namespace {

using TExportKind = TExportStep::TExportKind;

// Elements write their library entries, which a build without a view has not compiled yet.
void PrepareEntries(TQvElement& E) {
    if (!E.IsContainer()) {
        if (!E.LibEntry()) {
            E.PrepareDraw();
        }
        return;
    }
    for (int i = 0; i < E.ChildCount(); ++i) {
        if (TQvElement* c = E.Child(i)) {
            PrepareEntries(*c);
        }
    }
}

// The model's containers, all group flags, ready to write; raises when no builder model is
// there.
std::unique_ptr<TQvListe> ContainerList() {
    TModelQv* model = TGlobalQv::Model();
    if (!model) {
        throw TQvFixtureExport::eMinor("Kein Modell zum Exportieren");
    }
    auto list = model->CreateContainerList(TGetQvContainerSet::All());
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            PrepareEntries(*c);
        }
    }
    return list;
}

std::unique_ptr<TOccObject> SolidOf(const TQvVolumeItem& V) {
    std::unique_ptr<TOccObject> r;
    switch (V.Kind()) {
    case TQvVolumeItem::kNone:
        // A box set without a kind is a box, as for the collision tests.
        if (!V.LocalBox().FInitialized) {
            return nullptr;
        }
        [[fallthrough]];
    case TQvVolumeItem::kBox:
    case TQvVolumeItem::kBoxWithCylApprox: {
        const TQvVolumeItem::TLocalBox& b = V.LocalBox();
        TOccMaker::MakeBox(b.Corner(), {b.ExtentX(), b.ExtentY(), b.ExtentZ()}, r);
        break;
    }
    case TQvVolumeItem::kConeWithCylApprox:
    case TQvVolumeItem::kCylFit: {
        const TQvVolumeItem::TLocalCylinder& c = V.LocalCylinder();
        const double h = VectorLength3D(c.FD3);
        if (!TOccMaker::IsPositiveDim(h)) {
            return nullptr;
        }
        const TVector3D n = ScaleVector3D(c.FD3, 1 / h);
        if (std::abs(c.FRadius1 - c.FRadius2) < 1e-6) {
            TOccMaker::MakeCylinder(c.FP3, n, c.FRadius1, h, r);
        } else {
            TOccMaker::MakeCone(c.FP3, n, c.FRadius1, c.FRadius2, h, r);
        }
        break;
    }
    }
    if (r) {
        r->Move(V.TM());
    }
    return r;
}

// The fixture's containers as sub-assemblies, their parts as solids.
class TAssemblyWalk {
public:
    explicit TAssemblyWalk(TQvStepAssembly& A) : FA(A) {}

    void Container(TQvElement& C, int Parent) {
        if (!TExportStep::HasExportableElement(C)) {
            return;
        }
        const int group = FA.AddAssembly(Parent, C.Name());
        for (int i = 0; i < C.ChildCount(); ++i) {
            TQvElement* c = C.Child(i);
            if (!c) {
                continue;
            }
            switch (TExportStep::ElementExportKind(*c)) {
            case TExportKind::ekItem:
            case TExportKind::ekMolecule:
                Item(*c, group);
                break;
            case TExportKind::ekContainer:
                Container(*c, group);
                break;
            case TExportKind::ekSkip:
                break;
            }
        }
    }

private:
    void Item(TQvElement& E, int Group) {
        if (E.Tagged(tgUnsichtbar) || !E.GlobalShowModeVisible()) {
            return;
        }
        const auto solid = TQvFixtureExport::PartSolid(E);
        if (!solid) {
            GlobalLogger().Info("STEP-Export: %s ohne Volumen", {TExportStep::ElementIdName(E)});
            return;
        }
        // The part list's name; a part without one is told by its class, as in FreeCAD's
        // export.
        const std::string name = Trim(E.Name());
        FA.AddPart(*solid->Shape(), E.FaceWinColor(), name.empty() ? E.ClassName() : name, Group);
    }

    TQvStepAssembly& FA;
};

// The enabled STEP face files of the design, each read by the kernel.
void AddWorkpiece(TQvStepAssembly& A) {
    if (!HasCurrentBaseModel()) {
        return;
    }
    const TFacePropList& faces = CurrentBaseModel()->FacePropList;
    int group = -1;
    for (int i = 0; i < faces.Count(); ++i) {
        const TFaceProp& f = faces.Items(i);
        if (!f.Enabled() || !f.IsStepFile()) {
            continue;
        }
        // An unreadable face file raises, naming it: a STEP file without its workpiece would
        // look complete.
        const auto shape = TCommonReader::SmartExecute(f.FileName());
        if (group < 0) {
            group = A.AddAssembly();
        }
        A.AddPart(*shape, f.Color(), ExtractFileName(f.FileName()), group);
    }
}

template <class THandler> void WriteItems(THandler& Handler) {
    const auto list = ContainerList();
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            if constexpr (std::is_same_v<THandler, TSTLHandler>) {
                c->SaveToSTL(Handler);
            } else {
                c->SaveToIGES(Handler);
            }
        }
    }
}

std::unique_ptr<TQvFixtureExport> GExporter;

} // namespace

namespace {
// The kernel's union is a compound; a part of one solid becomes that solid, so that the STEP
// file holds it as a part and not as an assembly of one.
void TakeSingleSolid(TOccObject& Obj) {
    std::unique_ptr<TTopoDS_Shape> single;
    int n = 0;
    for (auto ex = TTopExp_Explorer::Create(*Obj.Shape(), TopAbs_SOLID, TopAbs_SHAPE); ex->More();
         ex->Next()) {
        if (++n == 1) {
            single = ex->Current().Create_Copy();
        }
    }
    if (n == 1) {
        Obj.AssignShape(*single);
    }
}
} // namespace

std::unique_ptr<TOccObject> TQvFixtureExport::PartSolid(TQvElement& E) {
    std::unique_ptr<TOccObject> r;
    for (TQvVolumeItem* v : TExportStep::CollectVolumeItems(E)) {
        auto s = SolidOf(*v);
        if (!s) {
            continue;
        }
        if (!r) {
            r = std::move(s);
        } else if (std::unique_ptr<TOccObject> fused; TOccBoolOps::Fuse(*r, *s, fused)) {
            r = std::move(fused);
            TakeSingleSolid(*r);
        } else {
            throw eMinor(
                TranslateFormat("Volumen von %s nicht vereinigt", {TExportStep::ElementIdName(E)}));
        }
    }
    return r;
}

void TQvFixtureExport::SaveVRML(TDrawKernel& Kernel, const std::string& FileName, bool UseProto,
                                const std::vector<std::string>& Prolog) {
    const auto list = ContainerList();
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    if (UseProto) {
        TStringList lines;
        for (const std::string& l : Prolog) {
            lines.Add(l);
        }
        SaveViewToVRMLProto(Kernel, lines, list.get(), stream);
    } else {
        SaveViewToVRMLDirect(Kernel, list.get(), stream);
    }
}

void TQvFixtureExport::SaveSTL(const std::string& FileName, bool Ascii) {
    if (Ascii) {
        TStringStream text;
        {
            TSTLHandler handler(text, true);
            WriteItems(handler);
        }
        SaveFileBytesAtomic(FileName, text.DataString());
        return;
    }
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    TSTLHandler handler(stream, false);
    WriteItems(handler);
}

void TQvFixtureExport::SaveIGES(const std::string& FileName) {
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    TIGESHandler handler(stream, GetMainProjectFileName(), "Qv-Tessaro IGES-Export");
    WriteItems(handler);
}

void TQvFixtureExport::ExportStep(const std::string& FileName, bool) {
    const auto list = ContainerList();
    TQvStepAssembly assembly;
    TAssemblyWalk walk(assembly);
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            walk.Container(*c, TQvStepAssembly::kRoot);
        }
    }
    AddWorkpiece(assembly);
    assembly.SaveToFile(FileName);
    GlobalLogger().Info("STEP-Export: %d Teile in %s", {assembly.PartCount(), FileName});
}

void QvFixtureExportInitialize() {
    GExporter = std::make_unique<TQvFixtureExport>();
    TQvViewExporter::SetProgram(GExporter.get());
}

void QvFixtureExportFinalize() {
    if (TQvViewExporter::Program() == GExporter.get()) {
        TQvViewExporter::SetProgram(nullptr);
    }
    GExporter.reset();
}
