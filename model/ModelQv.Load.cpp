// Loading the builder model from the design file: the base values of the bound design, the
// profile characteristics of the frame, comments and property records, and the frame designs
// of a multi-frame design.
#include "ModelQv.h"

#include "QvComment.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
// A grid value without a case of its own comes out as 25, so the base plate raster is never zero
// once TryReadBaseValues has run.
double GrundplattenRaster(TGPRaster R) {
    switch (R) {
    case gpr16:
        return 16;
    case gpr20:
        return 20;
    case gpr40:
        return 40;
    case gpr50:
        return 50;
    case gpr100:
        return 100;
    case gpr200:
        return 200;
    default:
        return 25;
    }
}

// The five profile lines and the positioning kit.
bool InFrameLines(TQvProfile P) {
    // Relies on the order of the enum. The first range includes both its ends, the second leaves
    // out apKBMin and apKBMax themselves.
    return (P >= apQvMin && P <= apQOBMax) || (P > apKBMin && P < apKBMax);
}

// Every message counts as a failure: xxLoadFromQvxMainIni compares the length of this shared list
// before and after, so even a note about a skipped record makes the load return false.
void LogMessage(const std::string& Fmt, TVarRecs Args) {
    BuilderMessages().Add(TranslateFormat(Fmt, Args));
}
} // namespace

// Resets the model, reads base values, derives the profile characteristics from them, then reads
// comments and properties, and loads the frames of a multi-frame design last. False means that at
// least one message was added, not that the model is empty: the steps carry on after an error and
// keep what they could read.
bool TModelQv::xxLoadFromQvxMainIni() {
    const int before = BuilderMessages().Count();
    // LoadSubDesign later reaches the project manager through FSource, so the model must be bound
    // before loading.
    QV_ASSERT_MSG(FSource != nullptr, "TModelQv.xxLoadFromQvxMainIni: nicht gebunden");
    Reset(false);
    ResetDesignValues();
    const std::string file = TempFileName();
    if (FileExists(file)) {
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        // If the base values fail, the characteristics stay at their reset values, but comments
        // and properties are still read from the same file.
        if (TryReadBaseValues(ini)) {
            InitProfilKenngroessen();
        } else {
            LogMessage("Fehler in der Datei\r%s", {file});
        }
        ReadAnmerkungen(ini);
        ReadProperties(ini, file);
    }
    LoadStrutManagerParams();
    if (System() == sysMultiFr) {
        LoadSubDesigns();
    }
    // The heading goes in front of this load's own messages. With 2 messages present and 3 added,
    // it lands at index 2 and the count becomes 6. A frame design does the same in its nested
    // call, so its block with its own heading sits inside that of the outer design.
    if (BuilderMessages().Count() > before) {
        BuilderMessages().Insert(before, TranslateFormat("Laden der QVX-Datei \"%s\" aus \"%s\"",
                                                         {OrigFileName(), file}));
    }
    return BuilderMessages().Count() == before;
}

void TModelQv::ResetDesignValues() {
    // A design whose base values cannot be read builds with none of the previous design's.
    FBasisprofil = FStrebenprofil = FPlattenprofil = apNone;
    FRastermassKonsolen = FRastermassGrundplatte = FRastermassRahmen = 0;
    FQuaderProfilweite = FRahmenabstand = 0;
    FRahmenNRaster = 0;
    FSize = FTrans = FMinSize = ZeroVector3D;
    FRahmenCalc = BaseModelObjects::cUndefined;
    FTransformSeq.clear();
    ExternName.clear();
}

bool TModelQv::TryReadBaseValues(TSysIniFile& Ini) {
    // Leaves before any field is touched, so the values from ResetDesignValues stand.
    if (!FBaseModel || FBaseModel->System == sysUndefined) {
        return false;
    }
    const TBaseModel& b = *FBaseModel;
    FBasisprofil = ProfilToQvProfile(b.Profile);
    // The switch to the lowered profile has to come before the rasters are read, because
    // FRastermassKonsolen and FRahmenNRaster are both looked up from FBasisprofil.
    if (b.FrameRectangleOption() == 3 && TQvProfileHelper::HasLowered(FBasisprofil)) {
        FBasisprofil = TQvProfileHelper::Lowered(FBasisprofil);
    }
    FRastermassKonsolen = TQvProfileHelper::Rastermass(FBasisprofil);
    FRastermassGrundplatte = GrundplattenRaster(b.GPGrid);
    // For a multi-frame design size, offset and minimum size stay zero; its frames are models that
    // read their own.
    if (b.System != sysMultiFr) {
        FSize = TVector3D{static_cast<double>(b.Len), static_cast<double>(b.Wid),
                          static_cast<double>(b.Hei)};
        FTrans = TVector3D{b.XPos, b.YPos, b.ZPos};
        FMinSize = TVector3D{static_cast<double>(b.LMin), static_cast<double>(b.WMin),
                             static_cast<double>(b.HMin)};
    }
    FRahmenNRaster = TQvProfileHelper::NRaster(FBasisprofil);
    FRahmenCalc = b.CalcMode;
    FTransformSeq = b.TMSeq();
    ReadMehrfachliste(Ini);
    ExternName = b.ExtRahmenName;
    xRahmenKorrekturVorKonsolen = nullptr;
    xRahmenKorrekturNachKonsolen = nullptr;
    xAdapterGenerierung = nullptr;
    // Keys S1 to S9 fill the indices 0 to 8; a missing key gives 0.
    for (int i = 0; i < 9; ++i) {
        DeaS[i] = Ini.ReadIntegerDef("DIZUrir", "S" + IntToStr(i + 1), 0);
    }
    DeaX = Ini.ReadBoolDef("DIZUrir", "DEAX", false);
    DeaGerastert = Ini.ReadBoolDef("DIZUrir", "Gerastert", false);
    DeaAdapterTyp =
        TEnum<TDeaAdapterTyp>::Value(Ini.ReadStringDef("DIZUrir", "Adapter", ""), deaAlt);
    ReadCnc(Ini);
    SetChanged(false);
    return true;
}

void TModelQv::ReadCnc(TSysIniFile& Ini) {
    CncGerastert = Ini.ReadBoolDef("CNC", "Gerastert", false);
    CncMinimizeHeight = Ini.ReadBoolDef("CNC", "MinHeight", false);
    // Must start at zero, since the loop only ever raises it to the largest size read.
    CncSize = 0;
    const int n = Ini.ReadIntegerDef("CNC", "N", 0);
    // A count from the file: sections that are not there end the list.
    for (int id = 1; id <= n && Ini.SectionExists("CNC" + IntToStr(id)); ++id) {
        const std::string s = "CNC" + IntToStr(id);
        const int size = Ini.ReadIntegerDef(s, "S", 0);
        // The entry is dropped but the numbering goes on: sizes 40, 0 and 60 give two entries with
        // the ids 1 and 3, and CncSize becomes 60.
        if (size <= 0) {
            continue;
        }
        FCncListe.AddObject(s, new TCncEntry(size, Ini.ReadIntegerDef(s, "X", 0),
                                             Ini.ReadIntegerDef(s, "Y", 0),
                                             Ini.ReadIntegerDef(s, "Z", 0),
                                             StrToQvAlign(Ini.ReadStringDef(s, "K", "")), id));
        CncSize = std::max<double>(CncSize, size);
    }
}

void TModelQv::ReadAnmerkungen(TSysIniFile& Ini) {
    const int n = Ini.ReadIntegerDef("Anmerkungen", "N", 0);
    // Numbers must run without a gap: with N = 5 and section 3 missing, only 1 and 2 are read.
    // ReadProperties follows the same rule.
    for (int i = 1; i <= n && Ini.SectionExists("Anmerkungen" + IntToStr(i)); ++i) {
        Anmerkungen().Add(TQvComment::CreateFromQVXFile(Ini, "Anmerkungen" + IntToStr(i)));
    }
}

void TModelQv::ReadProperties(TSysIniFile& Ini, const std::string& FileName) {
    const int n = Ini.ReadIntegerDef("PR", "N", 0);
    for (int i = 1; i <= n && Ini.SectionExists("PR" + IntToStr(i)); ++i) {
        auto p = TQvProperties::CreateFromQVXFile(Ini, i);
        TQvProperties* existing = nullptr;
        // The first record with a name wins. The check comes before the move below, which hands
        // the record over to the list.
        if (FPListe.TryFind(p->Name(), existing)) {
            // The list refuses a name twice: the later record goes, the load goes on.
            LogMessage("Eigenschaft \"%s\" doppelt in \"%s\" (PR%d) übersprungen",
                       {p->Name(), FileName, i});
            continue;
        }
        FPListe.Add(std::move(p));
    }
}

// Needs the base profile and rasters set by TryReadBaseValues. The order of the blocks matters:
// the plate profile gives the frame raster for sysXQJ and sysVJQ, and the frame raster in turn
// gives their block profile width.
void TModelQv::InitProfilKenngroessen() {
    QV_ASSERT_MSG(FBasisprofil != apNone, "TModelQv.InitProfilKenngroessen: kein Basisprofil");
    const TSystem sys = System();
    const std::string sysName = TEnum<TSystem>::Name(sys);
    FPlattenprofil = apNone;
    switch (sys) {
    case sysStdBase:
        // Only a frGP frame gets a plate here; any other frame keeps apNone without a message.
        if (FBaseModel->Frame() == frGP) {
            if (FBaseModel->GPSystem == gpsQvBase) {
                FPlattenprofil = ClassicProfileOf(FRastermassGrundplatte, 1);
            } else if (FBaseModel->GPSystem == gpsQvGrid || FBaseModel->GPSystem == gpsSWGrid) {
                FPlattenprofil = SandwichProfileOf(FRastermassGrundplatte, FRastermassKonsolen);
            }
            // Reached for a raster that has no matching profile, and also for a GPSystem that none
            // of the branches above handles.
            if (FPlattenprofil == apNone) {
                LogMessage("%s: fehlendes Grundplattenraster", {sysName});
            }
        }
        break;
    case sysXQJ:
    case sysVJQ:
        FPlattenprofil = apVJK100;
        break;
    case sysCNC:
        FPlattenprofil = CncProfileOf(FRastermassKonsolen);
        break;
    case sysDEA:
        FPlattenprofil = DeaProfileOf(FRastermassKonsolen);
        break;
    case sysRobot:
    // The robot base plate is as thick as its profile's raster: without one it had no height.
    default:
        FPlattenprofil = ClassicProfileOf(FRastermassGrundplatte, 1);
    }
    switch (sys) {
    case sysStdBase:
        FRahmenabstand =
            FBaseModel->Frame() == frGP ? 0 : TQvProfileHelper::Profilweite(FBasisprofil);
        break;
    case sysXQJ:
    case sysVJQ:
        FRahmenabstand = 30;
        break;
    default:
        FRahmenabstand = 0;
    }
    FRastermassRahmen = 0;
    switch (sys) {
    case sysStdBase:
        // A profile outside the frame lines leaves both the frame raster and, further down, the
        // block profile width at 0.
        if (InFrameLines(FBasisprofil)) {
            FRastermassRahmen = FRastermassKonsolen;
        } else {
            LogMessage("System %s: ungültiges Profil %s",
                       {sysName, TQvProfileHelper::ToString(FBasisprofil)});
        }
        break;
    case sysXQJ:
    case sysVJQ:
        FRastermassRahmen = TQvProfileHelper::Profilweite(FPlattenprofil);
        break;
    case sysCNC:
    case sysRobot:
        FRastermassRahmen = 10;
        break;
    case sysDEA:
    case sysMultiFr:
    // An external frame's parts bring their own rasters; with the message its design would
    // never load for a build.
    case sysExtFr:
        break;
    default:
        LogMessage("unbekanntes System %s", {sysName});
    }
    FQuaderProfilweite = 0;
    if (sys == sysStdBase && InFrameLines(FBasisprofil)) {
        // For example, 2 rasters of 40 give a width of 80.
        FQuaderProfilweite = FRahmenNRaster * FRastermassKonsolen;
    } else if (sys == sysDEA) {
        FQuaderProfilweite = TQvProfileHelper::Profilweite(FBasisprofil);
    } else if (sys == sysXQJ || sys == sysVJQ) {
        FQuaderProfilweite = FRastermassRahmen;
    }
    FStrebenprofil = ClassicProfileOf(FRastermassKonsolen, 1);
    // A multi-frame design is exempt; each of its frames runs this check in its own load.
    if (sys != sysMultiFr && FStrebenprofil == apNone) {
        BuilderMessages().Add(TranslateText("Strebenprofil fehlerhaft"));
    }
}

void TModelQv::ReadMehrfachliste(TSysIniFile&) {
    // The frame list as the base model read it; the toolbox keeps an external frame's file
    // there too, and an unticked frame stays out of the build.
    if (System() != sysMultiFr) {
        return;
    }
    for (int i = 0; i < FBaseModel->MultiFrSL.Count(); ++i) {
        bool marked = false;
        std::string name;
        // Only the file name is stored now. LoadSubDesigns fills in the models later, once the
        // rest of the design has been read.
        if (FBaseModel->MultiFrGetData(i, marked, name) && marked && !name.empty()) {
            auto item = std::make_unique<TSubModelItem>();
            item->FileName = name;
            FMehrfachListe.push_back(std::move(item));
        }
    }
}

void TModelQv::LoadSubDesigns() {
    // A frame design that fails to load is freed here, its adaptations with it.
    const bool dropping = FDroppingSubModels;
    FDroppingSubModels = true;
    // A frame that cannot be loaded leaves the list: every walker over the models needs one.
    std::erase_if(FMehrfachListe, [this](const std::unique_ptr<TSubModelItem>& item) {
        // The predicate does the loading itself, so removing failed frames and loading the good
        // ones is a single pass.
        return !LoadSubDesign(*item);
    });
    // Puts back the earlier value instead of false, so a caller that had already set the flag
    // keeps it.
    FDroppingSubModels = dropping;
}

// Climbs from this model through its masters and, at the top, also compares the models the top
// model lists. If A lists B and B lists A, loading A inside B finds A as the master and stops the
// recursion.
bool TModelQv::IsLoaded(const TSysProjectManager::TItem* Item) {
    for (TModelCustom* m = this; m; m = m->Master()) {
        if (m->Source() == Item) {
            return true;
        }
        if (!m->Master()) {
            if (auto* top = dynamic_cast<TModelQv*>(m)) {
                for (TModelQv* sub : top->CreateModelList()) {
                    if (sub->Source() == Item) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Each failure logs a message and returns false, which takes the frame off the list. Item is
// filled only at the end, so a failed frame leaves no half-built model in it.
bool TModelQv::LoadSubDesign(TSubModelItem& Item) {
    const std::string file =
        ExpandPathFrom(StringReplace(Item.FileName, "\\", "/"), OrigFilePath());
    if (!FileExists(file)) {
        LogMessage("Datei \"%s\" nicht vorhanden", {file});
        return false;
    }
    TSysProjectManager& manager = *FSource->Owner();
    TSysProjectManager::TItem* source = nullptr;
    // A file the manager already holds is reused; only an unknown one is loaded.
    if (!manager.TryFind(file, source) && !manager.Load(file, source)) {
        source = nullptr;
    }
    if (!source) {
        LogMessage("Datei \"%s\"\rkonnte nicht geladen werden", {file});
        return false;
    }
    // A frame listed twice, or a design among its own frames, would be built (and loaded)
    // again and again.
    if (IsLoaded(source)) {
        LogMessage("Datei \"%s\" ist bereits in der Liste!", {file});
        return false;
    }
    auto base = std::make_unique<TBaseModel>();
    // A base model that throws costs only this frame; the remaining frames still load.
    try {
        base->Initialize(source);
    } catch (const std::exception&) {
        LogMessage("Datei \"%s\"\rkonnte nicht geladen werden", {file});
        return false;
    }
    auto model = std::make_unique<TModelQv>();
    // The new model works on the base model through a plain pointer, so base must outlive it.
    // Passing this as master is what lets IsLoaded climb up from a nested load.
    model->Initialize(source, base.get(), this);
    // The result is not used: a frame with messages stays in the list, and its messages make the
    // outer load return false. If the frame is itself a multi-frame design, this call loads its
    // frames in turn.
    model->xxLoadFromQvxMainIni();
    // Moving the unique_ptr leaves the object where it is, so the pointer given to the model stays
    // valid.
    Item.BaseModel = std::move(base);
    Item.Model = std::move(model);
    return true;
}

bool TModelQv::LoadMehrfach(TSysProjectManager::TItem*, TStringList&) {
    return false;
}
