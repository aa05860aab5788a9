// The adaptation editor's template files: pattern files the user names, default templates per
// contact kind (the user's copy before the shipped one) and the per-adaptation template of each
// contact kind that keeps its settings while the user switches kinds.
#include "KonsolenMulti.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

std::string TKonsolenMultiForm::FindDefaultTemplate(const TAdaptation& A) {
    for (bool user : {true, false}) {
        const std::string f = DefaultTemplateFile(A, user);
        if (!f.empty() && FileExists(f)) {
            return f;
        }
    }
    return {};
}

std::string TKonsolenMultiForm::SavedTemplateFile(const TAdaptation& A) {
    return JoinPath3(AppTempDir(), "ada-saved", A.SavedTemplateName() + ".ada");
}

namespace {
void WriteTemplate(const TBaseModel::TAdaptation& A, const std::string& File) {
    ForceFolderPath(ExtractFileDir(File));
    A.WriteTemplateTo(File);
}
} // namespace

void TKonsolenMultiForm::MiSaveMusterClick() {
    const std::string file = FHost.PatternFileDialog(true, FHost.StartMenuFolder());
    if (file.empty()) {
        return;
    }
    if (FCurrAda && FCurrAda->Anlage != anUndefined) {
        WriteTemplate(*FCurrAda, file);
    } else {
        ShowWarning(TranslateText("Leere Adaption kann nicht gespeichert werden!"));
    }
}

void TKonsolenMultiForm::LoadPattern(bool Insert) {
    const std::string file = FHost.PatternFileDialog(false, FHost.StartMenuFolder());
    if (file.empty()) {
        return;
    }
    TAdaptation* target = FCurrAda;
    if (Insert) {
        TBaseModel* bm = CurrentBaseModel();
        if (!bm) {
            return;
        }
        const int i = FCurrAda ? std::max(0, bm->Adaptations().IndexOf(FCurrAda)) : 0;
        target = &bm->Adaptations().InsertNew(i);
        FHost.RebuildAdaTable();
    }
    if (!target) {
        return;
    }
    target->ReadTemplateFrom(file);
    if (Insert) {
        target->Bez = ExtractFileName(file);
        FHost.CheckAndChangeAda(target);
    }
    DoActivate(target, false);
}

void TKonsolenMultiForm::LoadDefaultTemplate() {
    if (!FCurrAda) {
        return;
    }
    const std::string file = FindDefaultTemplate(*FCurrAda);
    if (!file.empty()) {
        FCurrAda->ReadTemplateFrom(file);
        DoActivate(FCurrAda, false);
    }
}

void TKonsolenMultiForm::SaveAsDefaultTemplate() {
    if (!FCurrAda) {
        return;
    }
    const std::string user = DefaultTemplateFile(*FCurrAda, true);
    if (user.empty()) {
        return;
    }
    if (FileExists(user) &&
        AskYesNoFmt("vorhandene Vorlage %s überschreiben ?", {ExtractFileName(user)}) != IDYES) {
        return;
    }
    WriteTemplate(*FCurrAda, user);
}

bool TKonsolenMultiForm::SwapKindTemplate(TAnlage OldKind, TAnlage NewKind) {
    TAdaptation* a = FCurrAda;
    if (!a) {
        return false;
    }
    if (OldKind != anUndefined) {
        // What was typed since the last check belongs to the old kind: it is taken over with
        // the combo showing that kind before the template is written.
        TControl& kind = Ctrl("cbAnlageOrg");
        const int shown = kind.ItemIndex;
        const std::string shownText = kind.Text;
        kind.ItemIndex = OldKind;
        CheckAndSaveCurrAda();
        kind.ItemIndex = shown;
        kind.Text = shownText;
        if (a->Anlage == OldKind) {
            WriteTemplate(*a, SavedTemplateFile(*a));
        }
    }
    if (NewKind == anUndefined) {
        return false;
    }
    a->Anlage = NewKind;
    std::string file = SavedTemplateFile(*a);
    if (!FileExists(file)) {
        file = FindDefaultTemplate(*a);
    }
    if (file.empty()) {
        return false;
    }
    a->ReadTemplateFrom(file);
    DoActivate(a, false);
    return true;
}
