// The rest base with the delta block, and the user-defined part sized from the dimension text of
// a user's article.
#pragma once

#include <string>

#include "QvBase.h"

// The base of the rests: the element that touches the workpiece at an adaptation point. Rests
// take no connectors unless a kind accepts them again.
class TQvAnlage : public TQvQElement {
    QV_CLASS(TQvAnlage, TQvQElement)
public:
    TQvAnlage();
    // The article from the name, the box (0, 0, 0)-(L, W, H), yellow.
    void Init(const std::string& AName, double Length, double Width, double Height);
    using TQvElement::Init;
    // The base article number from the first word of a name longer than five characters: its
    // characters 2 to 7; a shorter name or first word leaves it as it is.
    void TakeArtNrFromName(const std::string& AName);
    // The article from the name, an upright box of width W about the Z axis and height L,
    // yellow: the start of the tips and balls.
    void InitUprightTip(const std::string& AName, double W, double L);
};

// A block with a roof across its width: a line contact.
class TQvDeltablock : public TQvAnlage {
    QV_CLASS(TQvDeltablock, TQvAnlage)
public:
    TQvDeltablock() = default;
    TQvDeltablock(const std::string& AName, double Length, double Width, double Height,
                  double Delta, const std::string& BaseArtNr);
    // An empty BaseArtNr clears the article.
    void Init(const std::string& AName, double Length, double Width, double Height, double Delta,
              const std::string& BaseArtNr);
    using TQvAnlage::Init;

    // The roof height, never negative.
    double DD = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// A part of a user-defined article, sized from its dimension text; each compiles its own
// library entry.
class TQvUserDefined : public TQvElement {
    QV_CLASS(TQvUserDefined, TQvElement)
public:
    TQvUserDefined();
    // A box from XM..XP, YM..YP, ZM..ZP, else L x B x H, else a D x D column of height H, else no
    // size; SX, SY, SZ move the upper docking point.
    void InitFromPar(const std::string& Text);

protected:
    void OnCreateByParam() override;
};

// The name from "Bez=": a whole number gives the class name instead.
std::string NameFromBez(const TQvElement& E);

void QvParts1Initialize();
void QvParts1Finalize();
