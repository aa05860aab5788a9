// The clamping chain of a console, each part built in reverse from the point it hangs on: the
// connection pin, part and set, the ring and fork pressure pieces, the pressure screw, the clamp
// extension, the generic and horizontal toggle clamps, the raster clamp and the clamp sheet,
// and the two attachment points of the chain.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvZylinder.h"

// ---- Connections and pressure pieces ----

class TQvDruckstueckVerbindungsstift : public TQvReverseStack<TQvZylinder> {
    QV_CLASS(TQvDruckstueckVerbindungsstift, TQvReverseStack<TQvZylinder>)
public:
    // DSOben: the pressure piece sits above the connection.
    void Init(const std::string& Name, double DD, double LL, bool DSOben);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

class TQvDruckstueckVerbindungsbauteil : public TQvReverseStack<TQvElement> {
    QV_CLASS(TQvDruckstueckVerbindungsbauteil, TQvReverseStack<TQvElement>)
public:
    void Init(const std::string& Name, double DD, double LL, bool DSOben);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// The two pins of a fork pressure piece.
class TQvDruckstueckVerbindungssatz : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvDruckstueckVerbindungssatz, TQvReverseStack<TQvMultiVolume>)
public:
    void Init(const std::string& Name, double D, double L, bool DSOben);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// M and Gekroepft are taken but shape nothing; an article of no ring group is the element's minor
// error.
class TQvKnieRingDruck : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvKnieRingDruck, TQvReverseStack<TQvMultiVolume>)
public:
    void Init(const std::string& Name, double D, double M, bool Gekroepft, bool NoWrite);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// Sized by its article: the small forks of the table or the standard one.
class TQvKnieGabelDruck : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvKnieGabelDruck, TQvReverseStack<TQvMultiVolume>)
public:
    // D and DSOben shape nothing.
    void Init(const std::string& Name, double L, double B, double H, double D, double XP,
              bool DSOben);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

class TQvGabeldruckstueck : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvGabeldruckstueck, TQvReverseStack<TQvMultiVolume>)
public:
    void Init(const std::string& Name, double L, double B, double H, bool DSOben);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// The pressure screw: its screw-in depth moves the clamp's attachment.
class TQvKnieDruck : public TQvReverseStack<TQvMolecule> {
    QV_CLASS(TQvKnieDruck, TQvReverseStack<TQvMolecule>)
public:
    // M the thread, L the screw length.
    void Init(const std::string& Name, double M, double L);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// The clamp extension, one of five sizes by its article; another article is the element's minor
// error.
class TQvKnieVerl : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvKnieVerl, TQvReverseStack<TQvMultiVolume>)
public:
    // The size texts by row 1 to 5; empty for any other row.
    static std::string RowText(int Row);
    void Init(const std::string& Name, const std::string& Par, bool NoWrite);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

// ---- Clamps ----

// A clamp body as a box from its dimensions, adjustable back along X.
class TQvSpannerBase : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvSpannerBase, TQvReverseStack<TQvMultiVolume>)
public:
    // A clamp body of fixed boxes, with a, c and d of its adjustment.
    struct TFixedBody {
        std::vector<std::pair<TVector3D, TVector3D>> Boxes;
        double A, C, D;
    };

protected:
    // Clamps skip the container's re-initialisation.
    void OnCreateByParam() override {}
    void OnAfterCreateByParam() override;
    // A fixed body of boxes, then the adjustment with SubDX and MaxDX of the creation text.
    void InitFixedBody(const TFixedBody& Body);
};

class TQvKniehebelWaagerecht1 : public TQvSpannerBase {
    QV_CLASS(TQvKniehebelWaagerecht1, TQvSpannerBase)
protected:
    void OnAfterCreateByParam() override;
};

class TQvKniehebelWaagerecht2 : public TQvSpannerBase {
    QV_CLASS(TQvKniehebelWaagerecht2, TQvSpannerBase)
protected:
    void OnAfterCreateByParam() override;
};

// With its base plate.
class TQvKniehebelWaagerecht3 : public TQvSpannerBase {
    QV_CLASS(TQvKniehebelWaagerecht3, TQvSpannerBase)
protected:
    void OnAfterCreateByParam() override;
};

// A clamp article without a model of its own.
class TQvSpannerUnknown : public TQvSpannerBase {
    QV_CLASS(TQvSpannerUnknown, TQvSpannerBase)
};

// Toggle clamps named after their articles, each built as the horizontal model the catalogue
// gives it: the small one as the first, the medium one as the second, the large one as the
// third.
class TQvKniehebel88188 : public TQvSpannerUnknown {
    QV_CLASS(TQvKniehebel88188, TQvSpannerUnknown)
protected:
    void OnAfterCreateByParam() override;
};

class TQvKniehebel50930 : public TQvSpannerUnknown {
    QV_CLASS(TQvKniehebel50930, TQvSpannerUnknown)
protected:
    void OnAfterCreateByParam() override;
};

class TQvKniehebel51623 : public TQvSpannerUnknown {
    QV_CLASS(TQvKniehebel51623, TQvSpannerUnknown)
protected:
    void OnAfterCreateByParam() override;
};

// ---- Raster clamp and clamp sheet ----

class TQvRasterschelle : public TQvReverseStack<TQvMultiVolume> {
    QV_CLASS(TQvRasterschelle, TQvReverseStack<TQvMultiVolume>)
public:
    // B and H become the element's width and height; only H shapes the clamp.
    void Init(const std::string& Name, double B, double H);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvSpannerblechItem : public TQvMultiVolume {
    QV_CLASS(TQvSpannerblechItem, TQvMultiVolume)
protected:
    // The article on both side faces, as high as the sheet is thick.
    void MakeCaption() override;
};

// An L-shaped plate whose catalogue size follows the clamp's position; rebuilt in place for
// another sheet.
class TQvSpannerblech : public TQvReverseStack<TQvSpannerblechItem> {
    QV_CLASS(TQvSpannerblech, TQvReverseStack<TQvSpannerblechItem>)
public:
    TQvSpannerblech();
    // Name and Left do not change the sheet: its side comes from its placement.
    void Init(const std::string& ArtNr, const std::string& Name, double LL, double BB, double HH,
              bool Left);
    using TQvElement::Init;
    // The sheet again from a clean item; the caller rebuilds the console's stacking.
    void ChangeItem(const std::string& ArtNr, double LL, double BB, double HH);

protected:
    void OnAfterCreateByParam() override;
    // "Laenge" holds the height and "Hoehe" the length.
    void DoWrite(TSysIniFile& File) override;

private:
    void BuildSheet(const std::string& ArtNr, double LL, double BB, double HH);
};

// ---- Attachment points, never written ----

class TQvSpannerRefP : public TQvPunkt {
    QV_CLASS(TQvSpannerRefP, TQvPunkt)
public:
    TQvSpannerRefP() { SetTag(tgNoWrite); }
};

class TQvSpannerblechRefP : public TQvPunkt {
    QV_CLASS(TQvSpannerblechRefP, TQvPunkt)
public:
    TQvSpannerblechRefP() { SetTag(tgNoWrite); }
};

// A multi-volume's cylinder along Z from P; a length of 0 leaves a flat box, since a cylinder
// volume needs an axis.
void AddAxisCylinder(TQvMultiVolume& Item, const TVector3D& P, double L, double D);

void QvSpannDruckInitialize();
void QvSpannDruckFinalize();
