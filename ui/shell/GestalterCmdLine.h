// The main window's command-line modes: the start project (the header, "*" for the most recent
// file, the sample design on a first start), the template mode "/AdaTpl" and the queueing of
// the remote import "/RemoteV5". Run once at the end of the delayed show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GestalterWindow.h"
#include "RemoteConsole.h"
#include "SysObj.h"

class TGestalterMF;

class TGestalterCommandLine : public TGestalterWindow {
public:
    // The command line without the program's path.
    explicit TGestalterCommandLine(std::vector<std::string> Params);
    void Attach(TGestalterMF& Main);

    bool Available() const override { return FMain != nullptr; }
    ~TGestalterCommandLine() override;
    // The delayed show's call: ExecuteCommandLine, then OpenStartProject.
    void Show(const std::string& Mode, const TGestalterPlace& Place) override;

    void ExecuteCommandLine();
    void OpenStartProject();
    const TOptions& Options() const { return FOptions; }

    // The sample design a first start opens; empty or missing: none.
    std::function<std::string()> SampleDesign;
    // The standard builder view's button "P" pressed and run.
    std::function<void()> PressViewButtonP;
    // The remote import, queued after each load while "/RemoteV5" is given: the design
    // prepared, the console file awaited (a poll every 100 ms), imported and the design
    // written into "qvx-main.ini" of the temporary folder.
    void RemoteConsoleImport();
    bool RemoteWaiting() const { return FWait != nullptr; }
    // Whether Escape is held; never unless set (the window).
    std::function<bool()> EscapeHeld;
    // Milliseconds of a steady clock; the system's unless set (tests).
    std::function<std::int64_t()> Clock;
    // The articles whose console templates "/AdaTpl" writes: "Range" (first-last) and "Extra"
    // of section [AdaTemplateArticles] of the kit tables; empty when the file lacks them.
    static std::vector<int> TemplateArticles(const std::string& KitTablesFile);
    // The file read for them; "kit-tables.ini" of the resources unless set.
    std::string KitTablesFile;

private:
    void TemplateMode();
    bool FirstStart() const;
    void PollRemote();
    void ImportRemote(const RemoteConsole::TRemoteData& Data);
    void WriteRemoteDesign();

    TGestalterMF* FMain = nullptr;
    std::vector<std::string> FParams;
    TOptions FOptions;
    std::unique_ptr<RemoteConsole::TRemoteWait> FWait;
    TBaseModel::TAdaptation* FRemoteAda = nullptr;
    int FRemoteTimer = 0;
};
