// The jobs around a build: add-ons, property records applied, foot plates aligned to their
// base plate, comments and records written back, frame changes reported, view filters and
// picked coordinates.
#include <cmath>

#include "ModelQv.h"
#include "QvAddOn.h"
#include "QvComment.h"
#include "QvFootplate.h"
#include "QvGrundplatte.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Footplate.h"
#include "QvKolbrin.Plates.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {
// The base model is passed as the sender by the functions that write back into the temp file. They
// call this after their file block has closed, so a receiver that reads the file on this ticket
// finds the finished sections.
void SendDataChanged(TObject* Sender) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Sender, "cmd.DataChanged",
                                                               static_cast<TObject*>(nullptr)));
}
} // namespace

// One reader turns each line of the base model's add-on list into an element. Lines without a
// matching model file are collected and reported in one message at the end, so one bad entry does
// not keep the others from being built.
void TModelQv::BuildAddOns() {
    if (!FBaseModel) {
        return;
    }
    TQvAddOnVisu reader(false);
    std::string missing;
    int k = 0;
    const TStringList& list = FBaseModel->AddOnList;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string line = TrimBlanks(list[i]);
        if (line.empty()) {
            continue;
        }
        // The counter moves on for each non-blank line, also for one that yields no element. With
        // the lines "A", "" and "B" the names are AddOn-00 for A and AddOn-01 for B.
        reader.InitOrUpdateItem(SafeFormat("AddOn-%.2d", {k++}), line);
        if (reader.Kind() == TQvAddOnVisu::kNone) {
            missing += (missing.empty() ? "" : ", ") + reader.DefArtNr();
        } else if (TQvElement* e = reader.ReleaseItem()) {
            AddOns().Add(e);
        }
    }
    if (!missing.empty()) {
        ShowError(TranslateFormat("Für die AddOns %s existieren keine wrl-Dateien", {missing}));
    }
}

// The return value decides whether the element survives: false means its property record is
// switched off and the caller has to delete it. No record, properties not allowed, or a record
// already applied all count as "keep".
bool TModelQv::ApplyProperties(TQvElement& E) {
    if (!E.PropertiesAllowed() || E.Tagged(tgPropertiesApplied)) {
        return true;
    }
    TQvProperties* p = nullptr;
    const bool found = TryFindProperties(E.PropertyName(), p);
    // Tagged before the outcome is known, so a second pass over the same element leaves at once.
    // Without the tag LocalMove would add the offsets again: a DX of 5 would become 10.
    E.SetTag(tgPropertiesApplied);
    if (!found) {
        return true;
    }
    if (!p->Aktiv()) {
        return false;
    }
    p->ApplyProfileModifier(E);
    // Layers 0 to 9 are taken over as they are and anything else falls back to layer 0, so a
    // stored 12 or -1 gives 0.
    E.SetxLayer(static_cast<TLayer>(p->Ebene() >= 0 && p->Ebene() <= 9 ? p->Ebene() : 0));
    E.LocalMove(p->DX(), p->DY(), p->DZ());
    return true;
}

// Walks the tree depth first: the children of a container are handled before the container itself.
// If the container's own record is inactive, it is deleted afterwards together with what is left
// in it.
void TModelQv::ApplyProperties() {
    std::function<void(TQvContainer&)> walk = [&](TQvContainer& C) {
        // Backwards: deleting a child keeps the places of those still to visit.
        for (int i = C.Count() - 1; i >= 0; --i) {
            TQvElement* e = C.GetElement(i);
            if (!e) {
                continue;
            }
            if (auto* sub = dynamic_cast<TQvContainer*>(e)) {
                walk(*sub);
            }
            if (!ApplyProperties(*e)) {
                C.Delete(i);
            }
        }
    };
    walk(QvListe());
}

void TModelCustom::PrepareDraw() {
    std::unique_ptr<TQvListe> l =
        CreateElementList(TGetQvContainerSet::All(), TQvElementWithBaseArtnr::StaticClass());
    for (int i = 0; i < l->Count(); ++i) {
        l->GetElement(i)->PrepareDraw();
    }
}

void TModelCustom::ResetFootplateErrors() {
    Fussplatten().ForEachElementDo(
        [](TQvElement& E) {
            E.ClrTag(tgHasError);
            E.ClrTag(tgHasCollision);
        },
        true);
}

// Moves each foot plate onto the raster of the first base plate found in the frame. The height is
// set exactly, while sideways the plate moves only by the remainder to the next raster point, so
// it stays near the place it was given.
void TModelCustom::AlignFootplates() {
    TQvList<TQvElement> plates;
    plates.AddFrom(Fussplatten(), TQvKTRX_Footplate::StaticClass(), true);
    plates.AddFrom(Fussplatten(), TQvFootplateClassic::StaticClass(), true);
    TQvList<TQvGrundplatteRasterCustom> bases;
    bases.AddFrom(Rahmen(), true);
    if (bases.empty()) {
        return;
    }
    TQvGrundplatteRasterCustom& b = *bases.front();
    const TQvAlign ba = b.Align();
    const bool sandwich = dynamic_cast<TQvGrundplatteSW*>(&b) != nullptr;
    for (TQvElement* f : plates) {
        const TQvAlign fa = f->Align();
        const bool same = fa == ba;
        // A foot plate must face the same way as the base plate; only a sandwich plate also
        // accepts the opposite direction. The first mismatch shows its message and ends the loop,
        // so a design with many wrong plates does not raise a message for each.
        if (!same && !(sandwich && fa == TQvAlignHelper::Negated(ba))) {
            ShowError(TranslateFormat(
                "Fussplatte %s hat eine andere Ausrichtung (%s) als die %s (%s)\rBitte alle "
                "Fußplatten überprüfen und ggf. löschen und neu anlegen",
                {f->Name(), QvAlignToStr(fa), b.Name(), QvAlignToStr(ba)}));
            return;
        }
        const TVector3D world = TransformPoint3D(ZeroVector3D, f->TM());
        const TVector3D l = TransformPoint3D(world, b.TMI());
        // The target in the base plate's own coordinates: the raster offsets, and as height the
        // top of the plate for equal alignment or 0, the other face, for the opposite one.
        const TVector3D t{b.BXOffs(), b.BYOffs(), same ? b.Hei() : 0};
        const TVector3D d = SubtractVector3D(t, l);
        const double r = b.RasterMass();
        // Only what is left after whole raster steps is moved. With a raster of 50 and a distance
        // of 120, the rounded part is 100 and the move is 20, which leaves the plate exactly two
        // steps from the target.
        const TVector3D c{d[0] - RoundToGrid(d[0], r, 0, 0), d[1] - RoundToGrid(d[1], r, 0, 0),
                          d[2]};
        f->Move(TransformDirection3D(c, b.TM()));
    }
}

// The Z axis of Ref must be perpendicular to the Z axis of Base, which the assertion demands. The
// result is true when it is perpendicular to Base's Y axis as well, which leaves only Base's X
// axis, in either direction.
bool TModelCustom::CheckRZ(TQvElement& Ref, TQvElement& Base) {
    auto axis = [](const TMatrix& M, int I) {
        return TransformDirection3D(I == 2 ? TVector3D{0, 0, 1} : TVector3D{0, 1, 0}, M);
    };
    const TVector3D rz = axis(Ref.TM(), 2);
    const double cz = DotProduct3D(rz, axis(Base.TM(), 2));
    QV_ASSERT_MSG(std::abs(cz) <= 1e-6, "TModelCustom.CheckRZ: Z nicht senkrecht");
    return std::abs(DotProduct3D(rz, axis(Base.TM(), 1))) <= 1e-6;
}

void TModelQv::WriteAnmerkungen() {
    TQvList<TQvComment> comments;
    comments.AddFrom(Anmerkungen(), true);
    {
        TSysIniFile ini(TempFileName(), TSysIniFile::iReadWrite);
        // The whole family goes first, because the comments are numbered from 1: after shrinking
        // from five to three, sections 4 and 5 would otherwise stay behind.
        ini.EraseSectionFamily("Anmerkungen");
        ini.WriteInteger("Anmerkungen", "N", static_cast<int>(comments.size()));
        for (std::size_t i = 0; i < comments.size(); ++i) {
            comments[i]->SaveToQVXFile(ini, "Anmerkungen" + IntToStr(static_cast<int>(i) + 1));
        }
        ini.Save();
    }
    SendDataChanged(FBaseModel);
}

void TModelQv::WriteProperties() {
    {
        TSysIniFile ini(TempFileName(), TSysIniFile::iReadWrite);
        ini.EraseSectionFamily("PR");
        int n = 0;
        FPListe.Write(ini, n);
        // The count is written last, since n is only known once the list has written its records.
        ini.WriteInteger("PR", "N", n);
        ini.Save();
    }
    SendDataChanged(FBaseModel);
}

// Sends the sub model's file name first and its new size and position second, so the receiver
// knows which sub model the values belong to. The changed flag is cleared at the end, and a
// further call without a new change sends nothing.
void TModelQv::ChangedDimPosToGestalter() {
    if (!Changed()) {
        return;
    }
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        FBaseModel, "cmd.SetSubModel", OrigFileName(), static_cast<TObject*>(nullptr)));
    auto n = [](double V) { return FloatToStrDec3(V); };
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        FBaseModel, "cmd.DimPosChanged",
        SafeFormat("%s %s %s %s %s %s %s %s",
                   {n(FSize[0]), n(FSize[1]), n(FSize[2]), n(FTrans[0]), n(FTrans[1]), n(FTrans[2]),
                    TEnum<TRahmenCalc>::Name(FRahmenCalc), FTransformSeq}),
        static_cast<TObject*>(nullptr)));
    SetChanged(false);
}

void TModelQv::ShowAll() {
    ForEachElementDo(TGetQvContainerSet::All(), TQvElement::StaticClass(),
                     [](TQvElement& E) { E.SetShowMode(TQvElement::smaShow); });
}

namespace {
// The cuboids and connector plates that stand before E in its container.
void ShowFrameBefore(TQvElement& E) {
    auto* c = dynamic_cast<TQvContainer*>(E.Parent());
    if (!c) {
        return;
    }
    const int at = c->IndexOf(&E);
    // The order in the container carries meaning here, as only elements at a lower index than E
    // are shown. An element that names a parent which does not list it would make the loop
    // meaningless.
    QV_ASSERT_MSG(at >= 0, "TModelQv.ShowExtendedFrameOnly: " + E.Name() + " nicht im Container");
    for (int i = 0; i < at; ++i) {
        TQvElement* x = c->GetElement(i);
        if (dynamic_cast<TQvQuader*>(x) || dynamic_cast<TQvKTRX_ConnectorPlate*>(x)) {
            x->SetShowMode(TQvElement::smaShow);
        }
    }
}
} // namespace

// Hides everything first and then switches single parts back on, so the later steps only ever add
// to the view. Frame, foot plate and foot cuboids come back unless they are tagged external.
void TModelQv::ShowExtendedFrameOnly() {
    ForEachElementDo(TGetQvContainerSet::All(), TQvElement::StaticClass(),
                     [](TQvElement& E) { E.SetShowMode(TQvElement::smaNoShow); });
    ForEachElementDo(TGetQvContainerSet{gacRahmen, gacFussplatten, gacFuesse},
                     TQvQuader::StaticClass(), [](TQvElement& E) {
                         if (!E.Tagged(tgExternal)) {
                             E.SetShowMode(TQvElement::smaShow);
                         }
                     });
    // A quick-clamp console shows down to its lower part, with what carries it.
    ForEachElementDo(TGetQvContainerSet{gacKonsolen}, TQvKTRX_DrombelUnten::StaticClass(),
                     [](TQvElement& E) {
                         E.SetShowMode(TQvElement::smaShow);
                         ShowFrameBefore(E);
                         if (E.Parent()) {
                             ShowFrameBefore(*E.Parent());
                         }
                     });
}

// Struts with the same property name share one parameter set, which the strut manager owns; the
// struts hold plain pointers to it. A name without a set gets a fresh one under its key, so
// SetParams has a set to point to before Init runs.
void TModelQv::ResolveStrutParamsUni() {
    TQvList<TQvStrutUniBase> struts;
    struts.AddFrom(StrebenUni(), true);
    TQvStrutManager::TUniParams& sets = StrutManager().UniParams();
    for (TQvStrutUniBase* s : struts) {
        const std::string key = s->PropertyName();
        auto it = sets.find(key);
        if (it == sets.end()) {
            it = sets.emplace(key, std::make_unique<TQvStrutUniBase::TParams>(key)).first;
        }
        s->SetParams(it->second.get());
        s->Init();
    }
}

void TModelQv::RecreateStrutUni() {
    for (auto& [name, p] : StrutManager().UniParams()) {
        // The empty set kept for a strut whose file was lost makes no strut.
        if (p->FKind != TQvStrutUniBase::sukNone) {
            StrebenUni().Add(TQvStrutFactory::CreateStrut(*p).release());
        }
    }
}

void TModelQv::MakeFlaechenschnitte(double SchnittRadius) {
    ForEachElementDo(TGetQvContainerSet::All(), TQvRefPunkt::StaticClass(), [&](TQvElement& E) {
        static_cast<TQvRefPunkt&>(E).CreateCutLines(SchnittRadius);
    });
}

// Returns the picked point as text such as "X12.346 Y0 Z5", or an empty string when Params names
// no mode. Mode 1 rounds to three decimals (12.34567 gives 12.346), modes 2 and 3 to whole
// numbers, and mode 4 to the console raster; modes 3 and 4 also append the direction.
std::string TModelQv::GetCoordsToClipBoardString(const std::string& Params) const {
    int mode = 0;
    if (!TryScanInt("Mode", Params, mode)) {
        return {};
    }
    TVector3D p{ScanFloat("X", Params, 0), ScanFloat("Y", Params, 0), ScanFloat("Z", Params, 0)};
    const TVector3D d{ScanFloat("U", Params, 0), ScanFloat("V", Params, 0),
                      ScanFloat("W", Params, 0)};
    std::string dir;
    switch (mode) {
    case 1:
        for (double& v : p) {
            v = std::round(v * 1000) / 1000;
        }
        break;
    case 2:
    case 3:
        for (double& v : p) {
            v = std::round(v);
        }
        break;
    case 4: {
        // The raster of mode 4 is laid out from the base model's position, or from zero when there
        // is no base model.
        const TVector3D o = FBaseModel
                                ? TVector3D{FBaseModel->XPos, FBaseModel->YPos, FBaseModel->ZPos}
                                : ZeroVector3D;
        for (int i = 0; i < 3; ++i) {
            p[i] = RoundToGrid(p[i], FRastermassKonsolen, o[i], 0);
        }
        break;
    }
    default:
        QV_ASSERT_MSG(false, "TModelQv.GetCoordsToClipBoardString: Mode " + IntToStr(mode));
        return {};
    }
    if (mode >= 3) {
        dir = TEnum<TDir>::Name(TDirHelper::FromVector(d));
    }
    // Modes 1 and 2 leave the direction empty, and trimming removes the blank that the format
    // would leave at the end.
    return TrimBlanks(SafeFormat(
        "X%s Y%s Z%s %s", {FloatToStrDec3(p[0]), FloatToStrDec3(p[1]), FloatToStrDec3(p[2]), dir}));
}
