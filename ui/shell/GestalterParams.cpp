// The parameter window: its edits on the base model's defaults and the database update.
#include "GestalterParams.h"

#include <algorithm>

#include "DbUtils.h"
#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysWin.Messages.h"

using TDefs = TBaseModel::TDefs;

// Keeps edit texts and the current base model's defaults in step through one table, whose rows
// pair an edit with a member pointer and a range. Both copy directions walk it by index, so
// Texts[i] belongs to row i. A typed change reaches the model at once. Opening takes a snapshot of
// the defaults, which Abort restores and OK drops.
const std::array<TGestalterParamsForm::TSpin, TGestalterParamsForm::SpinCount>&
TGestalterParamsForm::Spins() {
    // A row too few would still compile and leave a null Name, which IndexOf would then compare
    // with.
    static const std::array<TSpin, SpinCount> spins = {{
        {"spFuRa", "Fuss/Rahmen%", &TDefs::VerhFussRahmen, 0, 100},
        {"spDoRaAb", "Doppelrahmenabstand", &TDefs::DoppelrahmenAbstand, 0, 20},
        {"spLLMitte", "LL-Rahmen -Mittigkeit", &TDefs::LLRahmenMittigkeit, 0, 100},
        {"spQuMerge", "Quader verschmelzen", &TDefs::QuaderMerge, 0, 100},
        {"spQuSprX", "Quader/Sprossen", &TDefs::VerhQuaderSprossenX, 0, 100},
        {"spQuSprY", "", &TDefs::VerhQuaderSprossenY, 0, 100},
        {"spQuSprZ", "", &TDefs::VerhQuaderSprossenZ, 0, 100},
        {"spXStrF", "Strebenfaktor %", &TDefs::VerhXStrebe, 0, 100},
        {"spYStrF", "", &TDefs::VerhYStrebe, 0, 100},
        {"spZStrF", "", &TDefs::VerhZStrebe, 0, 100},
        {"spPahoe16", "Höhe %", &TDefs::VerhPassstueckhoehe16, 30, 100},
        {"spPahoe25", "", &TDefs::VerhPassstueckhoehe25, 30, 100},
        {"spPahoe40", "", &TDefs::VerhPassstueckhoehe40, 30, 100},
        {"spPahoe50", "", &TDefs::VerhPassstueckhoehe50, 30, 100},
    }};
    return spins;
}

int TGestalterParamsForm::IndexOf(const std::string& Name) {
    for (int i = 0; i < SpinCount; ++i) {
        if (Name == Spins()[static_cast<size_t>(i)].Name) {
            return i;
        }
    }
    return -1;
}

void TGestalterParamsForm::DefaultsToCtrls() {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    for (size_t i = 0; i < Spins().size(); ++i) {
        const TSpin& s = Spins()[i];
        // A stored 10 for spPahoe16 shows as 30; the model keeps 10 until the next CtrlsToDefaults
        // writes the shown text back.
        Texts[i] = IntToStr(std::clamp(model->Defs.*s.Field, s.Min, s.Max));
    }
}

void TGestalterParamsForm::CtrlsToDefaults() {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    for (size_t i = 0; i < Spins().size(); ++i) {
        model->Defs.*Spins()[i].Field = StrToIntDef(StringReplace(Texts[i], " ", ""), 0);
    }
}

void TGestalterParamsForm::CtrlChange(int Index, const std::string& Text) {
    // The range check also turns away the -1 that IndexOf gives for an unknown name.
    if (Index >= 0 && Index < SpinCount) {
        Texts[static_cast<size_t>(Index)] = Text;
        // Writes all the edits, not just the changed one.
        CtrlsToDefaults();
    }
}

void TGestalterParamsForm::FormActivate() {
    if (TBaseModel* model = CurrentBaseModel()) {
        FOpened = model->Defs;
    }
    DefaultsToCtrls();
}

void TGestalterParamsForm::bOkClick() {
    CtrlsToDefaults();
    // With the snapshot gone, a later bAbbrClick leaves the model alone and only refreshes the
    // texts.
    FOpened.reset();
    MarkProjectModified();
}

// Every change went into the design at once; Abort takes them all back.
void TGestalterParamsForm::bAbbrClick() {
    TBaseModel* model = CurrentBaseModel();
    if (model && FOpened) {
        model->Defs = *FOpened;
    }
    FOpened.reset();
    DefaultsToCtrls();
}

void TGestalterParamsForm::bUpdateDBClick(bool Shift) {
    if (AskYesNo(TranslateText("Datenbank-Update wirklich starten?")) != IDYES) {
        return;
    }
    // The second question appears only with Shift held; answering No to it still runs the import.
    const bool recreate = Shift && AskYesNo(TranslateText("Tabellen vorher neu anlegen?")) == IDYES;
    ButtonsEnabled = false;
    // The destructor enables the buttons again on every way out, even when a step throws.
    struct TEnableAgain {
        bool& Flag;
        ~TEnableAgain() { Flag = true; }
    } again{ButtonsEnabled};
    // Tables are recreated before the import fills them; an unset hook falls back to the article
    // function.
    if (recreate) {
        (RecreateTables ? RecreateTables : RecreateArticleTables)();
    }
    (ImportTable ? ImportTable : ImportArticleTable)();
}
