// The start menu: the buttons of the templates, showing, and choosing a template.
#include "StartMenu.h"

#include <algorithm>
#include <filesystem>

#include "GestalterUtils.h"
#include "Pathes.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysZipDir.h"

// Builds a grid of picture buttons from the templates in one folder and opens the one that is
// clicked. FormShow fills the grid through BuildButtons and CreateButton while Tag is 0; Tag is at
// once the number of buttons, the place of the next one and the sign that the grid exists.
// VImageClick takes an index into Buttons, so the list must keep its order as long as the window
// shows it.
std::string TStartForm::TemplateFolder() const {
    return PathSettings().SystemPath;
}

bool TStartForm::CreateButton(const std::string& FileName) {
    const std::string path = JoinPath(TemplateFolder(), FileName);
    const std::string picture = ChangeFileExt(path, ".jpg");
    if (!TSysZipDir::IsZipFile(path)) {
        return false;
    }
    // A template without its picture gets a warning and no button; the scan goes on with the next
    // file.
    if (!FileExists(picture)) {
        ShowWarningFmt(TranslateText("%s.%s: Bilddatei \"%s\" fehlt"),
                       {"TStartForm", "CreateButton", picture});
        return false;
    }
    const int n = Tag;
    // The sixth button has n = 5: row 1, column 1, left edge 159 + 8 = 167, top 120 + 8 = 128.
    const int row = n / 4, column = n % 4;
    TButton b;
    b.FileName = FileName;
    b.Label = TranslateText(FileName);
    b.Picture = picture;
    b.Rect = {(VPanel.Width + 10) * column + VPanel.Left, (VPanel.Height + 10) * row + VPanel.Top,
              VPanel.Width, VPanel.Height};
    Buttons.push_back(b);
    ++Tag;
    Width = (VPanel.Width + 10) * std::min(4, Tag) + 20;
    Height = (VPanel.Height + 10) * (row + 1) + 40;
    return true;
}

void TStartForm::BuildButtons() {
    QV_ASSERT(Tag == 0);
    std::error_code ec;
    const std::string folder = TemplateFolder();
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (SameText(ExtractFileExt(name), ".qvx")) {
            CreateButton(name);
        }
    }
}

bool TStartForm::FormShow() {
    // A scan that found nothing leaves Tag at 0, so the next show scans again.
    if (Tag == 0) {
        BuildButtons();
    }
    if (Tag == 0 && !AutoStart) {
        ShowErrorFmt(TranslateText("keine Startmenüeinträge in \"%s\" gefunden"),
                     {TemplateFolder()});
    }
    if (Tag > 0) {
        if (BringToFront) {
            BringToFront();
        }
        return true;
    }
    if (CloseLater) {
        CloseLater(50);
    }
    return false;
}

void TStartForm::VImageClick(int Button) {
    if (Button < 0 || Button >= static_cast<int>(Buttons.size())) {
        return;
    }
    const std::string path =
        JoinPath(TemplateFolder(), Buttons[static_cast<size_t>(Button)].FileName);
    // The check below reads the current project, so opening has to be over when SendAndFree
    // returns.
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(nullptr, "cmd.Open", path, nullptr));
    // A cancelled change question leaves another project open: no template name for it.
    const bool loaded = IsLoaded
                            ? IsLoaded(path)
                            : ExpandFileName(GetCurrentProjectFileName()) == ExpandFileName(path);
    if (loaded && SetTemplateName) {
        SetTemplateName(path);
    }
    // Closes after a cancelled open as well.
    if (Close) {
        Close();
    }
}
