// The console editor as the command line's template and remote modes drive it.
#pragma once

class TConsoleEditorCommandLine {
public:
    virtual ~TConsoleEditorCommandLine() = default;
    // The template mode: the editor shown, item 18 of the contact-kind list, item 10 of the
    // clamp-kind list, the clamp dimension emptied and item 1 of the fitting list selected; the
    // editor closed at the end.
    virtual void ShowEditor() = 0;
    virtual void SelectTemplateDefaults() = 0;
    virtual void CloseEditor() = 0;
    // The remote mode: the face-cut status panel, the adaptation reference panel and the
    // forward/backward control hidden, the remote start and remote CAD buttons shown.
    virtual void ShowRemoteButtons() = 0;
};

// Without the console editor there is no editor to show or fill.
template <class Base> class THeadlessConsoleEditorCommandLine : public Base {
public:
    void ShowEditor() override {}
    void SelectTemplateDefaults() override {}
    void CloseEditor() override {}
    void ShowRemoteButtons() override {}
};
