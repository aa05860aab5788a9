// Variators (adjustable shifts and turns inside a stack) and the molecules that hold them, the
// typed container searches of the variator solver, the element data lines of the builder and
// of individual consoles, and the operators, connectors, destinators, reference points and
// free-style groups of the builders.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"
#include "QvDocks.h"

// Models adjustable elements inside a stack, together with the molecules, data lines and
// connectors used around them. A variator holds one number and hands the stack a matrix made from
// it, while its limits, grid and fixed flags govern how that number may change. Molecules hold
// variators as children, and a reverse stack builds its own item and anchor and places variators
// around them. Element data keep a line as numbered text fields, of which 5 to 8 mean different
// things in the two derived classes. Plain pointers here are mostly borrowed; a returned
// unique_ptr belongs to the caller.
class TSysIniFile;

// ---- Variators -------------------------------------------------------------------------------

class TQvVariator : public TQvElement {
    QV_CLASS(TQvVariator, TQvElement)
public:
    QV_NESTED_ENUM(TQvVariator, TFixedSecondaryMode, fsmNone, fsmPositive, fsmNegative)
    using TNotifyEventRef = std::function<void(TObject* Sender)>;

    // Leaves value, limits and step at zero until Init is called, but already sets the tags that
    // keep a variator unwritten and undrawn.
    TQvVariator();
    TQvVariator(const std::string& Name, double Min, double Max, double Default, double Step);
    // A negative Step means a fixed grid of that width, and 0 lets the range choose the step. This
    // overload would hide the base's Init, hence the using line below.
    void Init(const std::string& Name, double Min, double Max, double Default, double Step);
    using TQvElement::Init;

    // The normal way in: applies limits and grid, then hands over to SetValueLinear.
    virtual void SetValue(double X);
    // Stores X without limits or grid and calls OnChange unless the change is below 1e-6.
    virtual void SetValueLinear(double X);
    // The unit that Text appends on request; the shifts and turns override it.
    virtual std::string Masseinheit() const { return {}; }
    double GetValue() const { return FValue; }
    double Value() const { return FValue; }
    // Returns the same number as Value and GetValue; no separate linear value is kept.
    double ValueLinear() const { return FValue; }
    // Sign is multiplied by the step, so -1 goes one step down and 2 goes two steps up. The result
    // still passes through SetValue.
    void AddStep(int Sign);
    double Step() const { return FStep; }
    void SetStep(double X);
    // A result of 0 tells the caller that no grid restricts the step.
    double MinStep() const { return FStepFixed ? FStepDefault : 0; }
    double StepDefault() const { return FStepDefault; }
    bool StepFixed() const { return FStepFixed; }
    std::string Text(int Genauigkeit, bool Mass) const;
    // There is one slot, so a second SaveValue overwrites the first and an outer saved value would
    // be lost.
    void SaveValue() { FSavedValue = FValue; }
    // Without OnChange.
    void RestoreValue() { FValue = FSavedValue; }
    // Answers without changing anything and looks at the limits alone, not at the grid or the
    // fixed flags.
    bool CanChangeValueTo(double V) const;
    // False leaves the variator as it was; true means it now holds a value read from Params and
    // carries tgLocked.
    bool CheckAndSetFixedValue(const std::string& Key, const std::string& Params);
    // Without OnChange; a range narrower than the step can leave the value outside it.
    void ForceValueStepwiseIntoRange(double Step, double Min, double Max);

    // Hands out the field itself, so writing through the reference changes the variator.
    TQvDestVector& Delta() { return FDelta; }
    double SavedValue() const { return FSavedValue; }
    bool MinMax() const { return FMinMax; }
    double MinValue() const { return FMinValue; }
    double MaxValue() const { return FMaxValue; }
    bool FixedManu() const { return FFixedManu; }
    void SetFixedManu(bool V) { FFixedManu = V; }
    TFixedSecondaryMode FixedSecondary() const { return FFixedSecondary; }
    void SetFixedSecondary(TFixedSecondaryMode V) { FFixedSecondary = V; }
    bool FixedCalc() const { return FFixedCalc; }
    void SetFixedCalc(bool V) { FFixedCalc = V; }
    bool FixedTemp() const { return FFixedTemp; }
    void SetFixedTemp(bool V) { FFixedTemp = V; }
    // One reason is enough: a flag, a secondary mode or one of the two lock tags. Clearing a
    // single reason therefore need not free the variator.
    bool Fixed() const;
    const TNotifyEventRef& OnChange() const { return FOnChange; }
    // There is room for one handler; a new one replaces the old, and an empty function switches
    // the calls off.
    void SetOnChange(TNotifyEventRef V) { FOnChange = std::move(V); }
    void DoDraw() override {}

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // Leaves the stack unmoved, which also holds for the plain shift and turn classes, as they
    // name no axis.
    TMatrix GetStackTM() override { return IdentityMatrix; }
    std::string OnGetAdditionalQvParams() override;
    void OnExecuteAdditionalQvParams() override;

private:
    void TagAsVariator();
    double FStep = 0;
    // The step width chosen by Init, never negative; it doubles as the grid when FStepFixed is
    // set.
    double FStepDefault = 0;
    bool FStepFixed = false;
    // SetValueLinear is the path that reports changes. RestoreValue, AssignFrom and
    // ForceValueStepwiseIntoRange write here directly.
    double FValue = 0;
    TQvDestVector FDelta{};
    double FSavedValue = 0;
    // Derived from the limits in Init and copied along with them; while it is false, SetValue does
    // not clamp.
    bool FMinMax = false;
    double FMinValue = 0, FMaxValue = 0;
    bool FFixedManu = false;
    // A mode other than fsmNone makes Fixed() true. TQvReverseStack::AddVariator picks the side of
    // the range by the same mode.
    TFixedSecondaryMode FFixedSecondary = fsmNone;
    bool FFixedCalc = false;
    bool FFixedTemp = false;
    TNotifyEventRef FOnChange;
};
using TQvVariatorClass = const TRttiClass*;

// Supplies the unit for the shifts; the direction comes from the subclasses.
class TQvVariatorTranslate : public TQvVariator {
    QV_CLASS(TQvVariatorTranslate, TQvVariator)
public:
    using TQvVariator::TQvVariator;
    std::string Masseinheit() const override { return "mm"; }
};

// QvReverseStackVariatorName reads the axis from the last letter of the class name, so renaming
// this class would change the names of variators.
class TQvVariatorTranslateX : public TQvVariatorTranslate {
    QV_CLASS(TQvVariatorTranslateX, TQvVariatorTranslate)
public:
    using TQvVariatorTranslate::TQvVariatorTranslate;

protected:
    TMatrix GetStackTM() override;
};

class TQvVariatorTranslateY : public TQvVariatorTranslate {
    QV_CLASS(TQvVariatorTranslateY, TQvVariatorTranslate)
public:
    using TQvVariatorTranslate::TQvVariatorTranslate;

protected:
    TMatrix GetStackTM() override;
};

class TQvVariatorTranslateZ : public TQvVariatorTranslate {
    QV_CLASS(TQvVariatorTranslateZ, TQvVariatorTranslate)
public:
    using TQvVariatorTranslate::TQvVariatorTranslate;

protected:
    TMatrix GetStackTM() override;
};

// QvReverseStackVariatorName tests for this base to put an R before the axis letter, so a turning
// variator should derive from it.
class TQvVariatorRotate : public TQvVariator {
    QV_CLASS(TQvVariatorRotate, TQvVariator)
public:
    using TQvVariator::TQvVariator;
    std::string Masseinheit() const override { return "°"; }
    // Above 180 turned back by a whole turn; negative angles are only reduced modulo 360.
    void SetValue(double X) override;
};

// The value is held in degrees and becomes radians, with the opposite sign, on its way into the
// matrix.
class TQvVariatorRotateX : public TQvVariatorRotate {
    QV_CLASS(TQvVariatorRotateX, TQvVariatorRotate)
public:
    using TQvVariatorRotate::TQvVariatorRotate;

protected:
    TMatrix GetStackTM() override;
};

class TQvVariatorRotateY : public TQvVariatorRotate {
    QV_CLASS(TQvVariatorRotateY, TQvVariatorRotate)
public:
    using TQvVariatorRotate::TQvVariatorRotate;

protected:
    TMatrix GetStackTM() override;
};

class TQvVariatorRotateZ : public TQvVariatorRotate {
    QV_CLASS(TQvVariatorRotateZ, TQvVariatorRotate)
public:
    using TQvVariatorRotate::TQvVariatorRotate;

protected:
    TMatrix GetStackTM() override;
};

// Lists of variators never own them.
using TQvVariatorList = TQvList<TQvVariator>;
// The caller owns the returned list but not the variators in it, which must outlive its use.
std::unique_ptr<TQvVariatorList> UnfixedVariators(const TQvVariatorList& List);
// Gives one line for each variator with three decimals, separated by carriage returns. Those
// tagged tgLocked are left out; those fixed for other reasons still appear.
std::string VariatorsInfoText(const TQvVariatorList& List);
// Entries have six decimals and are separated by semicolons. With SkipFixed false, a fixed
// variator carries its reasons between two # signs before the name.
std::string VariatorsStateText(const TQvVariatorList& List, bool SkipFixed);
// Lists just the variators that are still free to move.
inline std::string VariatorsStateTextFree(const TQvVariatorList& List) {
    return VariatorsStateText(List, true);
}

// ---- Typed container searches ----------------------------------------------------------------

// The first child of class T in child order; with Recursive a child container is searched
// before the search goes on.
template <class T> bool TryFindFirst(const TQvContainer* C, T*& E, bool Recursive) {
    // Cleared at once, so E is null after a failed search, even one that went through child
    // containers.
    E = nullptr;
    if (!C) {
        return false;
    }
    for (int i = 0; i < C->Count(); ++i) {
        TQvElement* c = C->GetElement(i);
        if (!c) {
            continue;
        }
        // A container that is itself a T is returned before its children are looked at.
        if (auto* t = dynamic_cast<T*>(c)) {
            E = t;
            return true;
        }
        if (Recursive) {
            if (auto* sub = dynamic_cast<TQvContainer*>(c); sub && TryFindFirst<T>(sub, E, true)) {
                return true;
            }
        }
    }
    return false;
}

// The first child of class T after Start in the same container.
template <class T> bool TryFindNext(const TQvContainer* C, const TQvElement* Start, T*& E) {
    E = nullptr;
    if (!C) {
        return false;
    }
    // Start must be found in C, otherwise the search ends here. Passing each result in as the next
    // Start walks through the T children one after another, without entering nested containers.
    const int s = C->IndexOf(Start);
    if (s < 0) {
        return false;
    }
    for (int i = s + 1; i < C->Count(); ++i) {
        // No null test is needed, because dynamic_cast of a null pointer gives null.
        if (auto* t = dynamic_cast<T*>(C->GetElement(i))) {
            E = t;
            return true;
        }
    }
    return false;
}

// Searches depth first through nested containers. Pred gets non-null pointers and sees a container
// before its children; the first match ends the walk. An empty Pred would throw at the first T
// met.
template <class T> T* FindFirstWhere(const TQvContainer* C, const std::function<bool(T*)>& Pred) {
    if (!C) {
        return nullptr;
    }
    for (int i = 0; i < C->Count(); ++i) {
        TQvElement* c = C->GetElement(i);
        if (auto* t = dynamic_cast<T*>(c); t && Pred(t)) {
            return t;
        }
        if (auto* sub = dynamic_cast<TQvContainer*>(c)) {
            if (T* r = FindFirstWhere<T>(sub, Pred)) {
                return r;
            }
        }
    }
    return nullptr;
}

// ---- Variable molecules ----------------------------------------------------------------------

class TQvVarMolecule : public TQvStackContainer {
    QV_CLASS(TQvVarMolecule, TQvStackContainer)
public:
    // Both constructors set tgMolecule. The Dyn and Kin constructors assert that tag and then
    // clear it, so it must not be dropped here alone.
    TQvVarMolecule();
    TQvVarMolecule(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    void SetSelectedInt(std::int16_t Value, bool Recursive) override;
    // Both subclasses call this at the end of DoWrite, into the section that belongs to this
    // molecule. Entries are numbered from V1, and VN holds their count.
    void WriteVariators(TSysIniFile& File);
};

// Writes the placement of one child besides the variators, and so expects a single child that is
// neither variator nor dummy.
class TQvDynMolecule : public TQvVarMolecule {
    QV_CLASS(TQvDynMolecule, TQvVarMolecule)
public:
    TQvDynMolecule();
    TQvDynMolecule(const std::string& Name, TQvProfile Profil, bool Persistent = true);

protected:
    void DoWrite(TSysIniFile& File) override;

private:
    // Shared by both constructors; it must run after the base constructor, whose tag it checks and
    // replaces.
    void AdjustTags();
};

// Writes its type and variators but no placement. Part numbers can be handed to its tagged
// children, with the first and the last marked as such.
class TQvKinMolecule : public TQvVarMolecule {
    QV_CLASS(TQvKinMolecule, TQvVarMolecule)
public:
    TQvKinMolecule();
    TQvKinMolecule(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    // Text holds part numbers separated by white space, in the order of the parts found. Missing
    // ones are made from the base number and the part's place, and a part that already has a
    // number keeps it.
    void AssignRootAndSubArtNr(const std::string& Text);
    // Formats first and then splits, so an argument that contains a blank counts as two part
    // numbers.
    void AssignRootAndSubArtNr(std::string_view Fmt, TVarRecs Args) {
        AssignRootAndSubArtNr(SafeFormat(Fmt, Args));
    }
    // Results are in degrees, rounded to six decimals. All three are 0 if there is no stack
    // reference.
    void CalcDrehSchwenkAngles(double& Dreh, double& Schwenk, double& Eigen);

protected:
    void DoWrite(TSysIniFile& File) override;
};

// A fixed turn about Z placed between two dummies, optionally with a locked variator between them
// for a further turn.
class TQvEigenrotation : public TQvKinMolecule {
    QV_CLASS(TQvEigenrotation, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    void Init(const std::string& Name, double RotDeg, double Offset, bool WithVariator);
    using TQvElement::Init;
    double RotDeg() const { return FRotDeg; }
    double Offset() const { return FOffset; }
    // Null when Init was called without a variator, so callers must test it. The object itself is
    // a child of the molecule.
    TQvVariatorRotateZ* RotVar() const { return FRotVar; }

protected:
    void OnCreateByParam() override;

private:
    double FRotDeg = 0;
    double FOffset = 0;
    TQvVariatorRotateZ* FRotVar = nullptr;
};

// The name of a reverse stack's variator: its axis letter ("R" before it for a turn) and the
// stack's class name without its first three characters.
std::string QvReverseStackVariatorName(TQvVariatorClass Cls, const std::string& StackClassName);

// A part made of an item and a stack anchor; variators inserted into that stack adjust it.
template <class T> class TQvReverseStack : public TQvDynMolecule {
public:
    // The item and the anchor exist as soon as the object does, the item first and the anchor last
    // among the children.
    TQvReverseStack() { MakeParts(); }
    TQvReverseStack(const std::string& Name, TQvProfile Profil, bool Persistent = true)
        : TQvDynMolecule(Name, Profil, Persistent) {
        MakeParts();
    }
    T* Item() const { return FItem; }
    TQvDummy* Stack() const { return FStack; }

    std::unique_ptr<TQvVariator> CreateVariator(TQvVariatorClass Cls, double Min, double Max) {
        QV_ASSERT(Cls && Cls->InheritsFrom(TQvVariator::StaticClass()));
        // The cast relies on the assertion above: Cls must name a variator class. The pointer
        // released by Create is wrapped again at once.
        std::unique_ptr<TQvVariator> v(static_cast<TQvVariator*>(Cls->Create().release()));
        // Runs on the finished object, so a turning variator uses its own SetValue here. The step
        // of 1 is positive and therefore sets no grid.
        v->Init(QvReverseStackVariatorName(Cls, ClassName()), Min, Max, 0, 1);
        // Locked from the start, so Fixed() is true and UnfixedVariators leaves it out.
        v->SetTag(tgLocked);
        return v;
    }
    TQvVariator* AddVariator(TQvVariatorClass Cls, int Index, double Value,
                             TQvVariator::TFixedSecondaryMode Mode) {
        double mn = 0, mx = 0;
        // A Value of 30 gives 0 to 30 for fsmPositive and -30 to 0 for fsmNegative. With fsmNone
        // it is ignored, and the variator has no limits.
        if (Mode == TQvVariator::fsmPositive) {
            mx = Value;
        } else if (Mode == TQvVariator::fsmNegative) {
            mn = -Value;
        }
        // The unique_ptr gives up the variator so that it can become a child; the pointer returned
        // to the caller is for use, not for deletion.
        TQvVariator* v = CreateVariator(Cls, mn, mx).release();
        v->SetFixedSecondary(Mode);
        InsertRef(Index, v);
        return v;
    }
    // Index 0 puts the variator ahead of the item and of variators added before.
    TQvVariator* AddVariatorFirst(TQvVariatorClass Cls, double Value,
                                  TQvVariator::TFixedSecondaryMode Mode) {
        return AddVariator(Cls, 0, Value, Mode);
    }
    // Count() - 1 is the place of the anchor, so the new variator goes in right before it and the
    // anchor stays last. Repeated calls keep the order in which they were made.
    TQvVariator* AddVariatorLast(TQvVariatorClass Cls, double Value,
                                 TQvVariator::TFixedSecondaryMode Mode) {
        return AddVariator(Cls, Count() - 1, Value, Mode);
    }
    void InitItemTranslateX(double Offset, double Height, double Travel, double SubDX,
                            double MaxDX) {
        FItem->SetStackPlus(TVector3D{-(Offset + SubDX), 0, Height});
        // Travel 50, SubDX 5 and MaxDX 30 give 45, cut to 30, so the variator runs from -30 to 0.
        // With MaxDX 0 the limit is Travel, and 45 stays.
        const double limit = MaxDX > 0 ? MaxDX : Travel;
        double v = Travel - SubDX;
        // At least 1, because a travel of 0 would make both limits zero, which a variator reads as
        // having no limits.
        v = v < 1 ? 1 : std::min(v, limit);
        AddVariatorFirst(TQvVariatorTranslateX::StaticClass(), v, TQvVariator::fsmNegative);
    }

protected:
    // The parts made at construction give way to the source's clones, which the item and the
    // stack anchor then name by their places.
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override {
        Clear();
        FItem = nullptr;
        FStack = nullptr;
        TQvDynMolecule::AssignFrom(Base, NewName);
        if (const auto* s = dynamic_cast<const TQvReverseStack*>(&Base)) {
            // The source's pointers name its own children, so just their positions carry over. A
            // position outside the copy, or a child of another class, gives null.
            const int i = s->IndexOf(s->FItem), k = s->IndexOf(s->FStack);
            FItem = i >= 0 && i < Count() ? dynamic_cast<T*>(GetElement(i)) : nullptr;
            FStack = k >= 0 && k < Count() ? dynamic_cast<TQvDummy*>(GetElement(k)) : nullptr;
        }
    }

private:
    void MakeParts() {
        // The unique_ptr keeps the item until AddRef, so an exception in Init does not leak it.
        // The order of the two AddRef calls fixes the places that AddVariatorFirst and
        // AddVariatorLast rely on.
        auto item = std::make_unique<T>();
        item->Init("item", apNone, true);
        item->SetBaseArtNr(BaseArtNr());
        FItem = item.get();
        AddRef(item.release(), -1);
        FStack = new TQvDummy("stack", apNone, 0, 0, 0);
        AddRef(FStack, -1);
    }
    T* FItem = nullptr;
    TQvDummy* FStack = nullptr;
};

// ---- Element data lines ----------------------------------------------------------------------

class TQvElementData : public TCloneObject {
    QV_CLASS(TQvElementData, TCloneObject)
public:
    TQvElementData() = default;
    explicit TQvElementData(std::string_view Line);

    // Counts the fields held at the moment, not the highest index the accessors below can ask for.
    int Count() const { return static_cast<int>(FOrg.size()); }
    const std::vector<std::string>& Org() const { return FOrg; }
    std::string GetField(int Index) const;
    // A ";" would shift every later field on reload, a line break would end the line.
    void SetField(int Index, const std::string& Text);
    std::int64_t GetIntField(int Index) const;
    // Numbers live as text in the line, so this goes through SetField like the text fields.
    void SetIntField(int Index, std::int64_t Value) { SetField(Index, IntToStr(Value)); }

    std::string BaseArtNr() const { return GetField(0); }
    void SetBaseArtNr(const std::string& V) { SetField(0, V); }
    std::string ProfilAsString() const { return GetField(1); }
    void SetProfilAsString(const std::string& V) { SetField(1, V); }
    // May rewrite field 2.
    TQvProfile GetProfil();
    void SetProfil(TQvProfile P);
    std::string Bezeichnung() const { return GetField(2); }
    void SetBezeichnung(const std::string& V) { SetField(2, V); }
    std::string Dimensionen() const { return GetField(3); }
    void SetDimensionen(const std::string& V) { SetField(3, V); }
    std::string Offset() const { return GetField(4); }
    void SetOffset(const std::string& V) { SetField(4, V); }
    // The field is read as 64 bits and then narrowed to int.
    int RefIndex() const { return static_cast<int>(GetIntField(9)); }
    void SetRefIndex(int V) { SetIntField(9, V); }
    std::string RefList() const { return GetField(10); }
    void SetRefList(const std::string& V) { SetField(10, V); }
    TQvTagSet GetTags() const;
    void SetTags(TQvTagSet T);
    std::string ExternalName() const { return GetField(12); }
    void SetExternalName(const std::string& V) { SetField(12, V); }
    std::string ExternalSource() const { return GetField(13); }
    void SetExternalSource(const std::string& V) { SetField(13, V); }
    std::string XmlName() const { return GetField(14); }
    void SetXmlName(const std::string& V) { SetField(14, V); }

    std::string Text() const;
    std::string GestalterText() const;
    std::string Memo() const;
    void MergeBaseData(std::string_view Line);
    void FixDeprecatedTMS();

    // apNone (and a log line) when neither the chosen line nor the classic line has a profile
    // of the raster: the raster comes from outside.
    static TQvProfile RecoverProfile(const std::string& Raster, const std::string& Bez,
                                     const std::string& Dim);
    static std::string ExtractLBH(const std::string& Dim, std::string& L, std::string& B,
                                  std::string& H);

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // The single store behind the accessors. A field has no second, typed copy, so reading a
    // number converts its text anew.
    std::vector<std::string> FOrg;
};

// Reads fields 5 to 8 as property name, colour, additional parameters and TMS. A line meant for
// TQvIndiconsElementData would be misread through these accessors.
class TQvBuilderElementData : public TQvElementData {
    QV_CLASS(TQvBuilderElementData, TQvElementData)
public:
    // Declared here and defined further down, once the class it holds is complete.
    class TObjectList;
    using TQvElementData::TQvElementData;

    std::string PropertyName() const { return GetField(5); }
    void SetPropertyName(const std::string& V) { SetField(5, V); }
    // The colour is kept in the line as a whole number and cast on reading.
    TColor Color() const { return static_cast<TColor>(GetIntField(6)); }
    void SetColor(TColor C);
    std::string AdditionalParams() const { return GetField(7); }
    void SetAdditionalParams(const std::string& V) { SetField(7, V); }
    std::string TMS() const { return GetField(8); }
    void SetTMS(const std::string& V) { SetField(8, V); }
    void SubstRefIdx(const TQvBuilderElementData& Other);
    std::string ExtractNameFromPropertyName() const;
};

// Owns its lines. The searches hand out borrowed pointers, which become invalid when the entry is
// removed.
class TQvBuilderElementData::TObjectList
    : public std::vector<std::unique_ptr<TQvBuilderElementData>> {
public:
    void LoadFrom(const TStringList& SL);
    bool TryFindFirst(const TQvElement& E, TQvBuilderElementData*& Line) const;
    // No distance limit: any line of a non-empty list is found.
    bool TryFindBest(const TQvElement& E, TQvBuilderElementData*& Line) const;
};

// Takes the same slots 5 to 8 for the Verstellung text and three indices. The indices are returned
// as text, unlike RefIndex, which is converted.
class TQvIndiconsElementData : public TQvElementData {
    QV_CLASS(TQvIndiconsElementData, TQvElementData)
public:
    using TQvElementData::TQvElementData;

    std::string Verstellung() const { return GetField(5); }
    void SetVerstellung(const std::string& V) { SetField(5, V); }
    std::string BezugsIndex() const { return GetField(6); }
    void SetBezugsIndex(const std::string& V) { SetField(6, V); }
    std::string ParentIndex() const { return GetField(7); }
    void SetParentIndex(const std::string& V) { SetField(7, V); }
    std::string ImageIndex() const { return GetField(8); }
    void SetImageIndex(const std::string& V) { SetField(8, V); }

    static std::string GetVariatorSettings(TQvElement& E);
    static void AssignVariatorSettings(TQvElement& E, const std::string& Settings);
    static TQvIndiconsElementData* ValidateICData(TQvElement& E, int ParentOffset);
    // The unique_ptr makes the copy the caller's, while ValidateICData above returns a plain
    // pointer.
    static std::unique_ptr<TQvIndiconsElementData> ValidateAndCreateCopy(TQvElement& E);
};

// "$" and the upper-case hexadecimal digits without leading zeros.
std::string QvHexWord(std::uint64_t V);

// ---- Operators -------------------------------------------------------------------------------

class TQvOperator : public TQvAndock {
    QV_CLASS(TQvOperator, TQvAndock)
public:
    void InitOperatorFlexData(double Bottom, double Top);
    // The flex key and the element parameters of a slice of P.
    static void OperatorFlexKey(TQvProfile P, double Bottom, double Top, std::string& Key,
                                std::string& IndiParams);

protected:
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;
    // The empty override keeps connectors and destinators without a caption unless a subclass
    // brings its own.
    void MakeCaption() override {}
};

class TQvConnector : public TQvOperator {
    QV_CLASS(TQvConnector, TQvOperator)
};

class TQvDestinator : public TQvOperator {
    QV_CLASS(TQvDestinator, TQvOperator)
};

class TQvElementDestinator : public TQvDestinator {
    QV_CLASS(TQvElementDestinator, TQvDestinator)
public:
    TQvElementDestinator() = default;
    TQvElementDestinator(const std::string& Name, TQvProfile Profil, int Ref) {
        Init(Name, Profil, Ref);
    }
    void Init(const std::string& Name, TQvProfile Profil, int Ref);
    using TQvAndock::Init;
    int Ref() const { return FRef; }
    void DoDraw() override;

protected:
    void OnCreateByParam() override;

private:
    // Stays -1 on a default-constructed object until Init or the creation from parameters has run.
    int FRef = -1;
};

class TQvElementConnector : public TQvConnector {
    QV_CLASS(TQvElementConnector, TQvConnector)
public:
    void Init(const std::string& Name, TQvProfile Profil, int Ref);
    using TQvAndock::Init;
    int Ref() const { return FRef; }
    TQvElementDestinator* RefElement() { return GetRefElement(); }
    // The cached partner only while it is still a child of this connector's parent.
    TQvElementDestinator* GetRefElement();
    void DoDraw() override;
    bool TempDestExists = false;
    TVector3D TempDest = ZeroVector3D;
    // The end of the connector line.
    TVector3D LineTarget();

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void EndDraw() override;
    void OnCreateByParam() override;
    std::string OnGetAdditionalICParams() override;

private:
    int FRef = -1;
    // Borrowed and possibly out of date. Go through GetRefElement, which checks the parent first,
    // instead of using the field directly.
    TQvElementDestinator* FRefElement = nullptr;
};

// The face and edge makers of the flat frame plates.
class TQvFramePlate {
public:
    // The makers in this class keep no state and get the element passed in. The light ones also
    // take the buffer to fill; the normal and detailed ones have no such argument.
    static void FacesLight(TQvElement& E, TOpenBinaryConvexFaces& OB);
    static void FacesNormal(TQvElement& E);
    static void FacesDetailed(TQvElement& E, bool FlexValid);
    static void EdgesLight(TQvElement& E, TOpenBinaryEdges& OB);
    static void EdgesNormal(TQvElement& E, bool FlexValid);
    static void EdgesDetailed(TQvElement& E, bool FlexValid);
};

// Overrides the same six face and edge makers as TQvFrameConnector, a pair for each level of
// detail, so a new level touches both classes.
class TQvFrameDestinator : public TQvDestinator {
    QV_CLASS(TQvFrameDestinator, TQvDestinator)
public:
    TQvFrameDestinator();
    TQvFrameDestinator(const std::string& Name, TQvProfile Profil, TQvAlign A);
    void Init(const std::string& Name, TQvProfile Profil, TQvAlign A);
    using TQvAndock::Init;
    void MakeFrameDests(TQvDockList& List, TQvProfile Target) override;

protected:
    void OnCreateByParam() override;
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
};

class TQvFrameConnector : public TQvConnector {
    QV_CLASS(TQvFrameConnector, TQvConnector)
public:
    void Init(const std::string& Name, TQvProfile Profil);
    using TQvAndock::Init;
    TQvFrameDestinator* Dest() const { return FDest; }
    // Stores the bare pointer without taking ownership, so the destinator must outlive its use
    // here.
    void SetDest(TQvFrameDestinator* D) { FDest = D; }
    // Becomes a clone of Other with Other's parent and master.
    void CloneDetail(TQvFrameConnector& Other);
    using TQvConnector::AfterLoadFromStrings;
    // False hides the connector.
    void AfterLoadFromStrings(bool Flag);
    // Left with the half-raster offset when nothing above it takes it: the first bore of the
    // console's top cuboid then comes under the point the part above hands down.
    bool HasHalfRasterOffset() const;
    // That offset, "X-h Y-h" with h half the raster; empty without a raster.
    std::string HalfRasterText() const;
    // Hands that offset to the part right above, which stands corner down, when it has none of
    // its own; says whether it did.
    bool HandHalfRasterTo(TQvElement& Above) { return HandHalfRasterOn(*this, Above); }
    // Hands it on from the part that holds it, the link or the part it was handed to, to Above.
    bool HandHalfRasterOn(TQvElement& From, TQvElement& Above) const;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    // Returns nothing, and thereby also leaves out what the base would have added.
    std::string OnGetAdditionalICParams() override { return {}; }
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;

private:
    TQvFrameDestinator* FDest = nullptr;
};

// ---- Reference and auxiliary points, free-style groups ---------------------------------------

class TQvRefPunkt : public TQvPunkt {
    QV_CLASS(TQvRefPunkt, TQvPunkt)
public:
    ~TQvRefPunkt() override;
    // The cut radius is accepted; the record stays empty.
    void CreateCutLines(double CutRadius);
    // Null as long as no record has been created. The point keeps ownership, so the pointer must
    // not be deleted or kept beyond it.
    TOpenBinaryLines3D* CutLines() const { return FCutLines.get(); }

protected:
    void BeginDraw() override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;

private:
    std::unique_ptr<TOpenBinaryLines3D> FCutLines;
};

// Carries tgNoWrite from construction, as the variators do.
class TQvHilfsPunkt : public TQvPunkt {
    QV_CLASS(TQvHilfsPunkt, TQvPunkt)
public:
    TQvHilfsPunkt() { SetTag(tgNoWrite); }

protected:
    void OnCreateByParam() override;
};

// Declares no fields for the type and count given to Init, so what is kept of them lies in the
// inherited part.
class TQvFreeStyleGroup : public TQvDummy {
    QV_CLASS(TQvFreeStyleGroup, TQvDummy)
public:
    void Init(const std::string& Name, int GroupType, int GroupCount);
    using TQvElement::Init;
    void IncGroupCount();
    void DecGroupCount();

protected:
    void OnCreateByParam() override;

private:
    void Refresh();
};

class TQvFreeStyleGroupAda : public TQvFreeStyleGroup {
    QV_CLASS(TQvFreeStyleGroupAda, TQvFreeStyleGroup)
public:
    // The four switches are plain public fields that start as false; setting one triggers nothing
    // by itself.
    bool MussAnRahmen = false;
    bool Streben = false;
    bool NoYMerging = false;
    bool Stumpf = false;

protected:
    void OnCreateByParam() override;
    std::string OnGetAdditionalICParams() override;
};

// Registers the classes of this unit first, then the data and operator classes, and the unit name
// last.
void QvIndiconsInitialize();
// Does nothing, so the registrations stay in place.
void QvIndiconsFinalize();
