// The interactive collision check window: the collected elements of a built model, which the
// user may leave out, the pair check and the face check, and the colliding pairs. The entries
// and their check states are held here; the widgets only mirror them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CollisionChecker.h"

class TFaceDataList;
class TSysTicket;

class TCollisionCheckForm : public TObject {
    QV_CLASS(TCollisionCheckForm, TObject)
public:
    QV_NESTED_ENUM(TCollisionCheckForm, TCheckState, cbUnchecked, cbChecked, cbGrayed)
    struct TEntry {
        std::string Text;
        TObject* Obj = nullptr; // a TQvElement or a TCollisionChecker::TPair
        TCheckState State = cbUnchecked;
    };

    TCollisionCheckForm();
    ~TCollisionCheckForm() override;

    TCollisionChecker& CollisionChecker() const { return *FCollisionChecker; }
    const std::vector<TEntry>& Entries() const { return FEntries; }
    bool HideNoCollision() const { return FHideNoCollision; }
    bool IgnoreSibblings() const { return FIgnoreSibblings; }
    // The face data the face check runs against (the face data window's list).
    void SetFaceDataList(const TFaceDataList* Value) { FFaceDataList = Value; }
    // Called by cmdCheckAll before the window fills (the shell shows itself).
    std::function<void()> OnShowRequest;
    // Called whenever the entries changed (the shell refills its list box).
    std::function<void()> OnEntriesChanged;

    void TicketReceived(TSysTicket* T);
    void HandleCollisionCheckTicket(TSysTicket& T);
    void FillElementList();
    void RemovePairItems();
    void AddPairItems();
    void ResetChecker();

    void CheckPairsClick();
    void CheckFaceDataClick();
    void MarkAllClick();
    void UnmarkAllClick();
    // The user toggled an entry to State.
    void ItemClickCheck(int Index, TCheckState State);
    void ItemClick(int Index);
    void HideNoCollisionClick(bool Checked);
    void IgnoreSibblingsClick(bool Checked);

private:
    void SendString(const std::string& Cmd, TObject* Data);
    void Changed();

    std::unique_ptr<TCollisionChecker> FCollisionChecker;
    std::vector<TEntry> FEntries;
    bool FHideNoCollision = false;
    bool FIgnoreSibblings = false;
    const TFaceDataList* FFaceDataList = nullptr;
};
