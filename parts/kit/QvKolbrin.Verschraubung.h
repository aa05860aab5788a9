// The face-plate screw connection: four screws in a square around a profile's centre, as a kit
// part that other kit parts stack on, or as a plain group of screws for the creators.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "QvKolbrin.h"

class TQvKTRX_Stirnplattenverschraubung : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_Stirnplattenverschraubung, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_Stirnplattenverschraubung, TQvKTRXKinMolecule)
public:
    QV_NESTED_ENUM(TQvKTRX_Stirnplattenverschraubung, TKind, kInnen, kInnenABMB, kInnenABOB,
                   kAussen, kAussen3)
    // A new part (as a rule a screw) for one hole.
    using TCreateFunction = std::function<std::unique_ptr<TQvElement>()>;

    // Centre C (half the profile width) and offset O of the holes from it, in mm.
    static void HoleOffsets(TQvProfile Profil, TKind Kind, double& C, double& O);
    // Flat head and fitting screws alternate; a "%s" in Dims takes "FK" or "PS" per hole.
    void Init(const std::string& Dims, TKind Kind, double ZVersatz);
    // Four equal screws at (+-XYVersatz, +-XYVersatz) around the origin.
    void Init(const std::string& Dims, double XYVersatz, double ZVersatz);
    using TQvElement::Init;

    static void AddToGroup(TQvGroup& Group, TQvProfile Profil, TKind Kind, double ZOffs,
                           const TCreateFunction& Create);
    static std::unique_ptr<TQvGroup> CreateAsGroup(const std::string& Name, TQvProfile Profil,
                                                   TKind Kind, double ZOffs,
                                                   const TCreateFunction& Create);
    static std::unique_ptr<TQvGroup> CreateAsGroup(const std::string& Name, TQvProfile Profil,
                                                   TKind Kind, double ZOffs,
                                                   const std::string& Dims);

protected:
    // The kit parts that hold a connection build it themselves; a line that names the class
    // is refused.
    void OnCreateByParam() override;

private:
    void AddScrewAt(double X, double Y, double Z, const std::string& Dims);
};
