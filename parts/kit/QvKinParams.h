// Helpers shared by the kit's part kinds: readers of the creation parameters (values from
// parameter texts never assert, a bad one raises the element's eMinor) and the re-linking of a
// clone's references into its own children.
#pragma once

#include "QvBase.h"

// The profile named by "Profil="; an unknown name raises "%s: unbekanntes Profil \"%s\"".
TQvProfile KinParamProfil(const TQvElement& E);
// The same for the profile named by another key ("P=").
TQvProfile KinParamProfilByKey(const TQvElement& E, const std::string& Key);
// The raster of that profile, which must have one: grid counts divide by it.
double KinParamRasterRequired(const TQvElement& E);
// A size read by Key; beyond 100 m it is no part but a bad text and raises the element's eMinor.
double KinParamSize(const TQvElement& E, const std::string& Key, double Default);
// The other element lies beside the own one along an axis, not over it: no overlap of
// positive length, or one that reaches beyond an end.
bool IsOutsideOrientation(TOrientation O);

// The child of Dst at the place Field has among Src's children: a part kind's reference into its
// own tree, found again in a clone. Null when Field is no child of Src.
template <class T>
T* ClonedChild(const TQvContainer& Src, const TQvContainer& Dst, const TQvElement* Field) {
    const int i = Src.IndexOf(Field);
    return i >= 0 && i < Dst.Count() ? dynamic_cast<T*>(Dst.GetElement(i)) : nullptr;
}
