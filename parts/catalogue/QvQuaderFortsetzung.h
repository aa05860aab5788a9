// The cuboid continuation: a chain of cuboid pieces that extends a console, described by a short
// option text; each piece is a kinematic molecule of variators, dummies and one cuboid that
// follows the profile raster.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "QvIndicons.h"

class TStringList;

class TQvQuaderFortsetzung : public TQvKinMolecule {
    QV_CLASS(TQvQuaderFortsetzung, TQvKinMolecule)
public:
    class TItem;

    // One parsed variable: a name, a sign and the digits read so far.
    class TVarItem {
    public:
        static constexpr char Unset = '@';
        virtual ~TVarItem() = default;
        char VName() const { return FVName; }
        int Sign() const { return FSign; }
        std::int32_t Value() const { return FValue; }
        // The axis letter of the direction (unset for none), minus for the negative ones.
        void Init(TDir D, std::int32_t V);
        void Init(char Name, std::int32_t V);
        void SetSign(int S) { FSign = S < 0 ? -1 : 1; }
        // Value·10 + the digit, held at the largest 32-bit value.
        void AddValue(char Digit);
        void Assign(const TVarItem& Source);
        virtual bool Valid() const { return FVName != Unset; }
        virtual std::string AsString() const;
        virtual std::string ToString() const;
        TDir Direction() const;

    protected:
        double SignedValue() const { return static_cast<double>(FSign) * FValue; }
        char FVName = Unset;
        int FSign = 1;
        std::int32_t FValue = 0;
    };

    // A variable counted in raster units of RM mm.
    class TVarItemRM : public TVarItem {
    public:
        double RM() const { return FRM; }
        double Length() const { return FValue * FRM; }
        double Offset() const { return SignedValue() * FRM; }
        // A raster size not above 0 is an assertion.
        void Assign(const TVarItem& Source, double RasterSize);
        bool Valid() const override { return TVarItem::Valid() && FRM > 0; }
        std::string AsString() const override;
        std::string ToString() const override;

    private:
        double FRM = 0;
    };

    class TItem {
    public:
        explicit TItem(TQvQuaderFortsetzung& Owner);
        TQvQuaderFortsetzung& Owner() const { return FOwner; }
        int Id() const { return FId; }
        TPass PassMode() const { return FPassMode; }
        TDir PDir() const { return FPDir; }
        TQvProfile Profil() const { return FProfil; }
        bool IsFlat() const { return FIsFlat; }
        TVarItem& FlatVar() { return FFlatVar; }
        TVarItemRM& Quader() { return FQuader; }
        TVarItemRM& XOffs() { return FXOffs; }
        TVarItemRM& YOffs() { return FYOffs; }
        TVarItemRM& ZOffs() { return FZOffs; }
        TVarItemRM& GoonOffs() { return FGoonOffs; }
        TVarItem& GoonVar() { return FGoonVar; }
        void SetProfil(TQvProfile P) { FProfil = P; }
        void SetIsFlat(bool V) { FIsFlat = V; }
        std::string AsString() const;
        // The item's kinematic molecule, stacked on the owner's last child.
        void Build();

    private:
        TQvQuaderFortsetzung& FOwner;
        int FId;
        TPass FPassMode = psUndefined;
        TDir FPDir = dirUndefined;
        TQvProfile FProfil = apNone;
        bool FIsFlat = false;
        TVarItem FFlatVar;
        TVarItemRM FQuader, FXOffs, FYOffs, FZOffs, FGoonOffs;
        TVarItem FGoonVar;
    };

    const std::vector<std::unique_ptr<TItem>>& List() const { return FList; }
    // The log of the last parse and build, as written to "Quaderfortsetzung.txt".
    const std::vector<std::string>& Log() const { return FLog; }
    // Parses the option text into items and builds them; the log is written each time.
    void BuildFromOptions(const std::string& Options);
    // Upper case, without "//" comments and "{...}" blocks.
    static std::string CleanOptions(const std::string& Options);

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void OnAfterCreateByParam() override;

private:
    class TParser;
    void SaveLog() const;
    std::vector<std::unique_ptr<TItem>> FList;
    std::vector<std::string> FLog;
};

void QvQuaderFortsetzungInitialize();
void QvQuaderFortsetzungFinalize();
