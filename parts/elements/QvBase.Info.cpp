// The texts that views, the model tree, the bill of materials and the log show of an element,
// its profile figures, and the take-over of another element's place.
#include "QvBase.h"

#include "SysWin.Messages.h"

std::string TQvElement::PositionInfo() {
    std::string s = VolInfo();
    const std::pair<const char*, double> dims[] = {{"L=", FLen}, {"B=", FWid}, {"H=", FHei}};
    for (const auto& [key, value] : dims) {
        // The test is exact, so a dimension is left out only at precisely 0: FLen=40, FWid=0,
        // FHei=20 adds an L and an H part after the volume text and no B part.
        if (value != 0) {
            AppendWithBlank(s, key + FloatToStrDec3(value));
        }
    }
    return s;
}

std::string TQvElement::StatusInfo() {
    return StatusInfoText(IsDeveloperMode());
}

std::string TQvElement::StatusInfoText(bool Developer) {
    if (!Developer) {
        return SafeFormat("ArtNr=%s Id=%d %s", {FBaseArtNr, IdCreate(), PositionInfo()});
    }
    const std::string classPath =
        FParent ? SafeFormat("%s.%s", {FParent->ClassName(), ClassName()}) : ClassName();
    // Gewicht() is divided by 1000 for the kg figure, so 2500 is shown as 2.5.
    return SafeFormat("%s Class=%s Id=%d IdQVX=%d TM=\"%s\" %s %s %s %skg",
                      {ArtNrOrDimStr(), classPath, IdCreate(), FIdQVX, TransformSeq(),
                       TEnum<TQvProfile>::Name(FProfil), TEnum<TQvAlign>::Name(Align()),
                       PositionInfo(), FloatToStrDec3(Gewicht() / 1000)});
}

std::string TQvElement::TreeInfo() {
    return TreeInfoText(IsDeveloperMode());
}

std::string TQvElement::TreeInfoText(bool Developer) {
    std::string n = PropertyName();
    if (n.empty()) {
        n = ClassName();
    }
    const std::string s = Developer && FLayer != 0 ? SafeFormat("[%d]", {FLayer}) : std::string();
    // The article number is put in front only if the name does not already start with it. With
    // number 123, "Block" becomes "123 Block", while "123 Block" stays as it is.
    if (!FBaseArtNr.empty() && FirstToken(n, 0) != FBaseArtNr) {
        return SafeFormat("%s %s%s", {FBaseArtNr, n, s});
    }
    return n + s;
}

std::string TQvElement::TreeAndStatusInfo() {
    return SafeFormat("%s %s", {TreeInfo(), StatusInfo()});
}

std::string TQvElement::PartListInfo() {
    std::string n = ClassName();
    // rfind with start position 0 can match only at the front, so this is a prefix test:
    // TQvMultiVolume becomes MultiVolume, and a class without the prefix keeps its full name.
    if (n.rfind("TQv", 0) == 0) {
        n = n.substr(3);
    }
    const std::string artNr = GetArtNr();
    return artNr.empty() ? n : TranslateFormat("%s ArtNr. %s", {n, artNr});
}

std::string TQvElement::ClassInfo() const {
    const std::string own = SafeFormat("%s(%s)", {ClassName(), Name()});
    // The recursion climbs while the direct parent carries tgMolecule and puts the outermost
    // element first. The first parent without the tag ends the chain and is not named.
    if (FParent && FParent->Tagged(tgMolecule)) {
        return FParent->ClassInfo() + " | " + own;
    }
    return own;
}

std::string TQvElement::ShortDirHeiStr() {
    return QvAlignToStr(Align()) + FloatToStrDec3(FHei);
}

double TQvElement::Profilweite() const {
    return QvProfileWidth(FProfil);
}

int TQvElement::NRaster() const {
    return QvProfileNRaster(FProfil);
}

// Replaces the whole tag set instead of merging it, and takes both the matrix and its inverse so
// that the two stay a pair. Dimensions, profile and article number are not assigned here, so the
// volume has to be worked out again from this element's own size at the new place.
void TQvElement::CloneMutant(TQvElement& E) {
    FTags = E.FTags;
    FKStufe = E.FKStufe;
    SetTM(E.TM());
    SetTMI(E.TMI());
    Invalidate();
    InvalidateVolume();
}
