// The view of a run without a window (the batch, tests of other concerns): the modified marks
// are kept, as the change question and the saves read them; everything else has no screen to
// show on.
#pragma once

#include "GestalterDialogs.h"
#include "GestalterView.h"

class THeadlessView
    : public THeadlessViewTexts<
          THeadlessViewMenus<THeadlessViewPlace<THeadlessViewLamp<TGestalterView>>>> {
public:
    bool DataModified() const override { return FDataModified; }
    bool ProjectModified() const override { return FProjectModified; }
    void ResetModified(bool All) override {
        FDataModified = false;
        FProjectModified = FProjectModified && !All;
    }
    void SetModified() { FDataModified = FProjectModified = true; }

private:
    bool FDataModified = false, FProjectModified = false;
};

// Nobody could pick a file or look at one.
class THeadlessDialogs : public TGestalterDialogs {
public:
    bool OpenProjectFile(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    bool SaveProjectFile(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void SetProjectFolder(const std::string&) override {}
    bool ShellOpen(const std::string&) override { return false; }
};
