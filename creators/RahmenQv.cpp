/*
 * Builds a rectangular frame from cuboids that stand for the twelve edges of a box, and adds or
 * exchanges the base plate under it. A layout step creates one member per direction, clones the
 * others and positions them by connecting them to each other; the frame kind then drops, moves or
 * reconnects members. Finish hands the remaining ones to the model's frame and foot groups, after
 * which they can still serve as reference but are no longer owned here. Only then may profiles be
 * substituted, because that step replaces the finished cuboids.
 */
#include "RahmenQv.h"

#include <algorithm>
#include <array>

#include "QvGrundplatte.h"
#include "QvQuader.h"
#include "SysRtti.h"
#include "SysWin.h"

namespace {
// Both ends are included, and the test relies on the profiles of a family being contiguous in the
// enumeration.
bool InRange(TQvProfile P, TQvProfile First, TQvProfile Last) {
    return P >= First && P <= Last;
}

// Slots of the twelve box edges; a frame kind drops some and moves others.
enum TSlot { X1, X2, X3, X4, Y1, Y2, Y3, Y4, Z1, Z2, Z3, Z4, SlotCount };
// Must follow the order of TSlot. The names also steer Finish, which sends members whose name
// begins with F or G to the feet, so a foot made in a Y slot has to be renamed first.
const char* const SlotNames[SlotCount] = {"X1", "X2", "X3", "X4", "Y1", "Y2",
                                          "Y3", "Y4", "Z1", "Z2", "Z3", "Z4"};
// The order in which members enter the groups. SubstituteProfiles takes the first element of the
// frame group as the measure for the profile.
constexpr TSlot FinishOrder[SlotCount] = {X1, X2, X3, X4, Z1, Z2, Z3, Z4, Y1, Y2, Y3, Y4};

class TRahmenQv {
public:
    // Dereferences the base model while initialising, so it must not be null; MkRahmenQv checks
    // that beforehand.
    TRahmenQv(double X, double Y, double Z, TModelQv& Model)
        : FModel(Model), FBase(*Model.BaseModel()), FLenX(X), FLenY(Y), FLenZ(Z) {
        FP = Model.Basisprofil();
        FW = Model.QuaderProfilweite();
        FR = Model.RastermassRahmen();
        FT = TQvProfileHelper::Rastermass(FP);
        FMode = FBase.LengthMode == lgSonder ? qcmVarLength : qcmFixedLength;
        FRect = FBase.FrameRectangleOption();
    }

    // The dimensions are raised before any cuboid gets its length. When no frame is built,
    // substitution is skipped too, so parts already in the model stay as they are.
    void Execute() {
        ChooseClass();
        RaiseDimensions();
        if (Build()) {
            SubstituteProfiles();
        }
    }

private:
    // ---- Setup ----
    void ChooseClass() {
        if (InRange(FP, apQvMin, apQOBMax)) {
            FClass = TQvQuaderQv::StaticClass();
        } else if (InRange(FP, apKBMin, apKBMax)) {
            FClass = TQvQuader::GetQuaderClassFromProfile(FP);
        } else {
            QV_ASSERT_MSG(false, "RahmenQv: Profil " + TQvProfileHelper::ToString(FP));
        }
    }

    // The positioning kit's cuboids join on their own raster.
    void RaiseDimensions() {
        if (!InRange(FP, apKBMin, apKBMax)) {
            return;
        }
        // With a raster of 50 and the kbvbZuganker joint, X goes to a multiple of 100 and Y and Z
        // to a multiple of 50: 430 becomes 500 in X and 450 in Y.
        const double m = QvProfileRastermass(FP);
        switch (FBase.KolbrinConnType) {
        case kbvbZuganker:
            FLenX = RoundToGrid(FLenX, 2 * m, 0, +1);
            FLenY = RoundToGrid(FLenY, m, 0, +1);
            FLenZ = RoundToGrid(FLenZ, m, 0, +1);
            break;
        case kbvbPlatte:
            FLenX = RoundToGrid(FLenX, m, 0, +1);
            FLenY = RoundToGrid(FLenY, m, 20, +1);
            FLenZ = RoundToGrid(FLenZ, m, 20, +1);
            break;
        default:
            QV_ASSERT_MSG(false, "RahmenQv: Verbindung des Positionierbaukastens");
        }
    }

    // False when the kinds build nothing.
    bool Build() {
        if (FBase.ConnType == vbUndefined) {
            return false;
        }
        // Every joint except vbAuflager counts as butt, once vbUndefined has been ruled out.
        const bool butt = FBase.ConnType != vbAuflager;
        switch (FBase.Frame()) {
        case frI:
            butt ? ButtI() : RestingI();
            break;
        case frL:
            butt ? ButtL(0) : RestingL(0);
            break;
        case frLL:
            butt ? ButtL(100) : RestingL(100);
            break;
        case frU:
            if (butt) {
                ButtLayout();
                Drop({Y1, Y2});
            } else {
                RestingU();
            }
            break;
        case frO:
            butt ? ButtLayout() : RestingLayout();
            break;
        case frC:
            butt ? ButtLayout() : RestingLayout();
            Drop({Z3, Z4});
            break;
        case frF:
            butt ? ButtF() : RestingF();
            break;
        case frT:
            butt ? ButtT() : RestingT();
            break;
        default:
            return false;
        }
        // The L kinds have already called Finish themselves. A second call does no harm, since
        // slots that were handed over are empty and are skipped.
        Finish();
        return true;
    }

    // ---- Members ----
    TQvQuader* M(TSlot S) const { return FSlot[S] ? FSlot[S].get() : FPlaced[S]; }
    // True only while the member is still held in its slot. M also finds members already handed
    // over, so Conn can use a placed member as target but does not move it.
    bool Has(TSlot S) const { return FSlot[S] != nullptr; }

    // A negative length, as subtracting profile widths can produce, becomes 0.
    std::unique_ptr<TQvQuader> NewCuboid(const std::string& Name, TQvProfile P, double Len,
                                         TQvAlign A, TQvQCreateMode Mode) const {
        return TQvQuader::CreateQuader(FClass, Name, P, std::max(0.0, Len), A, Mode);
    }
    TQvProfile HorizontalProfile() const {
        return FBase.TrplOnlyVert ? TQvProfileHelper::TripleToDouble(FP) : FP;
    }
    void New(TSlot S, double Len, TQvAlign A, TQvProfile P) {
        FSlot[S] = NewCuboid(SlotNames[S], P, Len, A, FMode);
    }
    void New(TSlot S, double Len, TQvAlign A) { New(S, Len, A, FP); }
    // The clone takes over the position of its source, so the Conn that follows only has to
    // correct the axis in which the two differ. The source must exist, in its slot or already
    // placed.
    void Copy(TSlot S, TSlot From, const std::string& Name = "") {
        std::unique_ptr<TQvElement> c =
            TQvElement::Clone(*M(From), Name.empty() ? SlotNames[S] : Name);
        FSlot[S].reset(static_cast<TQvQuader*>(c.release()));
    }
    void Drop(std::initializer_list<TSlot> L) {
        for (TSlot s : L) {
            FSlot[s].reset();
        }
    }
    // Members of a frame kind that were dropped earlier are passed over.
    void Conn(TSlot S, TSlot To, TQvAlign A, TConnect K) {
        if (Has(S) && M(To)) {
            M(S)->Connect(*M(To), A, K);
        }
    }
    void Conn(std::initializer_list<TSlot> L, TSlot To, TQvAlign A, TConnect K) {
        for (TSlot s : L) {
            Conn(s, To, A, K);
        }
    }
    // Reaches only members still in their slots; what Finish has handed over is moved by
    // MoveUntagged.
    void Move(std::initializer_list<TSlot> L, double D, TQvAlign A) {
        for (TSlot s : L) {
            if (Has(s)) {
                M(s)->Move(D, A);
            }
        }
    }
    void Turn(std::initializer_list<TSlot> L, void (TQvElement::*Fn)()) {
        for (TSlot s : L) {
            if (Has(s)) {
                (M(s)->*Fn)();
            }
        }
    }
    // Has no check for a missing member, so it may be asked only about slots that are filled or
    // placed.
    double Pos(TSlot S, TQvAlign A) const { return M(S)->Position(A); }
    double CeilR(double V) const { return CeilToGrid(V, FR); }

    // ---- Finish ----
    bool HasSides(TSlot S) const {
        // Keeps an edge when a side it belongs to is wanted. X edges depend on top and bottom
        // alone. With only BasisFront set, Y1, Y3, Z1 and Z3 remain.
        const bool top = FBase.BasisTop, bottom = FBase.BasisBottom;
        const bool front = FBase.BasisFront, back = FBase.BasisBack;
        switch (S) {
        case X1:
        case X2:
            return bottom;
        case X3:
        case X4:
            return top;
        case Y1:
            return front || bottom;
        case Y2:
            return back || bottom;
        case Y3:
            return top || front;
        case Y4:
            return top || back;
        case Z1:
        case Z3:
            return front;
        default:
            return back;
        }
    }

    // Passes ownership of each remaining member to the model and keeps a plain pointer in FPlaced
    // for later steps. Members on unwanted sides are destroyed and their FPlaced entry is cleared,
    // so that Conn passes over them as targets.
    void Finish() {
        for (TSlot s : FinishOrder) {
            if (!FSlot[s]) {
                continue;
            }
            if (!HasSides(s)) {
                FSlot[s].reset();
                FPlaced[s] = nullptr;
                continue;
            }
            const char c = FSlot[s]->Name().empty() ? ' ' : FSlot[s]->Name()[0];
            TQvContainer& group = c == 'F' || c == 'G' ? FModel.Fuesse() : FModel.Rahmen();
            FPlaced[s] = FSlot[s].get();
            group.Add(FSlot[s].release());
        }
    }

    // Everything the frame builder laid out, not frame parts marked before.
    void MoveUntagged(double D, TQvAlign A) {
        for (TQvContainer* g : {&FModel.Rahmen(), &FModel.Fuesse()}) {
            for (int i = 0; i < g->Count(); ++i) {
                TQvElement* e = g->GetElement(i);
                if (e && !e->Tagged(tgRahmen) && !e->Tagged(tgSprosse) && !e->Tagged(tgKonsole)) {
                    e->Move(D, A);
                }
            }
        }
    }

    // ---- Layouts ----
    void ButtLayout() {
        // The Y members fit between the X members, and the uprights between bottom and top. With a
        // width of 50 and both sides present, 1000 x 800 x 600 gives X 1000, Y 700 and Z 500. The
        // shortened values stay in the fields, and ButtT goes on calculating with them.
        FLenY = std::max(0.0, FLenY - 2 * FW);
        if (FBase.BasisTop) {
            FLenZ = std::max(0.0, FLenZ - FW);
        }
        if (FBase.BasisBottom) {
            FLenZ = std::max(0.0, FLenZ - FW);
        }
        New(X1, FLenX, alX);
        New(Z1, FLenZ, alZ);
        if (FBase.BasisBottom) {
            Conn(Z1, X1, alZ, cnStumpf);
        }
        New(Y1, FLenY, alY);
        Conn(Y1, Z1, alY, cnStumpf);
        Copy(X3, X1);
        Conn(X3, Z1, alZ, cnStumpf);
        Copy(Y2, Y1);
        Conn(Y2, X1, alX, cnProfil);
        Copy(Z2, Z1);
        Conn(Z2, X1, alX, cnProfil);
        Copy(Z3, Z1);
        Conn(Z3, Y1, alY, cnStumpf);
        Copy(Z4, Z2);
        Conn(Z4, Y2, alY, cnStumpf);
        Copy(X2, X1);
        Conn(X2, Z3, alY, cnProfil);
        Copy(X4, X2);
        Conn(X4, Z3, alZ, cnStumpf);
        Copy(Y3, Y1);
        Conn(Y3, Z1, alZ, cnStumpf);
        Copy(Y4, Y2);
        Conn(Y4, Z2, alZ, cnStumpf);
        // Without a top, X3 and X4 are removed by Finish, so Y3 and Y4 take the cnProfil joint to
        // the uprights instead of the butt one.
        if (!FBase.BasisTop) {
            Conn(Y3, Z1, alZ, cnProfil);
            Conn(Y4, Z3, alZ, cnProfil);
        }
        // The turns come after the copies: turning X1 earlier would hand its turn on to X3 and X2,
        // which need a different one or none.
        if (FRect == 1) {
            Turn({X1, X2, Z1, Z3}, &TQvElement::LocalRZ270);
            Turn({X3, X4, Z2, Z4}, &TQvElement::LocalRZ90);
            Turn({Y3, Y4}, &TQvElement::LocalRZ180);
        } else if (FRect == 2) {
            Turn({X1, X3, Y1, Y2, Z1, Z2}, &TQvElement::LocalRZ180);
        }
    }

    // Here the members keep their full lengths, because they lie beside one another instead of end
    // to end. At the first corner Z1 is set against X1 in Y, Y1 against Z1 in X and X1 against Y1
    // in Z, so each joint uses a different axis. The other corners follow from copies.
    void RestingLayout() {
        const TQvProfile h = HorizontalProfile();
        New(X1, FLenX, alX, h);
        New(Y1, FLenY, alY, h);
        New(Z1, FLenZ, alZ);
        Conn(Z1, X1, alY, cnStumpf);
        Conn(Y1, Z1, alX, cnStumpf);
        Conn(X1, Y1, alZ, cnStumpf);
        Copy(Z2, Z1);
        Conn(Z2, X1, alX, cnProfil);
        Copy(Y2, Y1);
        Conn(Y2, Z2, alXMinus, cnStumpf);
        Copy(X2, X1);
        Conn(X2, Y1, alY, cnProfil);
        Copy(Z3, Z1);
        Conn(Z3, X2, alYMinus, cnStumpf);
        Copy(Z4, Z2);
        Conn(Z4, X2, alYMinus, cnStumpf);
        Copy(X3, X1);
        Conn(X3, Z1, alZ, cnProfil);
        Copy(X4, X2);
        Conn(X4, Z3, alZ, cnProfil);
        Copy(Y3, Y1);
        Conn(Y3, X3, alZMinus, cnStumpf);
        Copy(Y4, Y2);
        Conn(Y4, X3, alZMinus, cnStumpf);
        if (FRect == 1) {
            Turn({X2, X4}, &TQvElement::LocalRZ180);
            Move({X1, X2}, -FT, alZ);
            Turn({Y1, Y2}, &TQvElement::LocalRZ180);
            Move({Z1, Z2}, -FT, alY);
            Turn({Z3, Z4}, &TQvElement::LocalRZ180);
            Move({Z3, Z4}, FT, alY);
        } else if (FRect == 2) {
            Turn({X2, X4, Z1, Z2}, &TQvElement::LocalRZ180);
        }
    }

    // ---- Butt frames ----
    void ButtI() {
        // The single frame keeps only X1, X3, Z1 and Z2. The double one keeps all X and Z members
        // and draws the second frame up against the first in Y.
        ButtLayout();
        if (FBase.DblFrame) {
            Drop({Y1, Y2, Y3, Y4});
            Conn({X2, X4, Z3, Z4}, X1, alY, cnStumpf);
        } else {
            Drop({Y1, Y2, X2, Y3, Y4, X4, Z3, Z4});
        }
    }

    void ButtF() {
        // The lower Y members go in both cases. The single frame keeps X4 with Y3 and Y4, so the
        // top stays a complete rectangle over two uprights; the double one sets the second pair of
        // uprights directly beside the first.
        ButtLayout();
        if (FBase.DblFrame) {
            Conn({Z3, Z4}, Z1, alY, cnStumpf);
            Conn(X2, X1, alY, cnStumpf);
            Conn(Y3, Z3, alY, cnProfil);
            Conn(Y4, Z4, alY, cnProfil);
            Drop({Y1, Y2});
        } else {
            Drop({Z3, Z4, Y1, Y2, X2});
        }
    }

    void ButtT() {
        ButtLayout();
        Drop({Y1, Y2});
        if (FBase.DblFrame) {
            // FLenY has already lost two widths here. From 800 with a width and raster of 50 it is
            // 700: the double frame moves by 350, the single one by (700 + 50) / 2 = 375, raised
            // to 400.
            const double a = CeilR(FLenY / 2);
            Move({Z1, Z2}, a, alY);
            Conn(Z3, Z1, alY, cnStumpf);
            Conn(Z4, Z2, alY, cnStumpf);
            Conn(X2, Z3, alY, cnProfil);
        } else {
            const double a = CeilR((FLenY + FW) / 2);
            Move({Z1, Z2}, a, alY);
            Drop({Z3, Z4, X2});
        }
        Conn(X1, Z1, alY, cnProfil);
    }

    // Only the LL frames: the foot's raster count takes the parity the frame raster asks for.
    void ApplyLLParity(double& Len) const {
        // With a raster of 50, a length of 800 has 16 steps. An odd frame raster count on a single
        // frame lengthens it to 850; otherwise it stays. A length of 850 has 17 steps and is
        // lengthened to 900 only in the other case.
        const std::int64_t n = RoundUpHalf(Len / FR);
        const bool even = n % 2 == 0;
        if (FModel.RahmenNRaster() % 2 != 0 && !FBase.DblFrame) {
            Len += even ? FR : 0;
        } else {
            Len += even ? 0 : FR;
        }
    }

    // G is the share of Q in percent, rounded to a whole number and then up to the frame raster. Q
    // = 330 with G = 100 and a raster of 50 gives 350, and G = 0 gives no shift.
    double FootShift(double Q, int G) const {
        return CeilR(static_cast<double>(RoundHalfAway(Q / 100 * G)));
    }

    // Lays out the upright frame first and puts the feet beneath it afterwards. The wanted depth
    // belongs to the feet, so it is saved before FLenY is overwritten with the depth of the double
    // frame. One profile width is taken off the height, because the feet are later set that much
    // lower.
    void ButtL(int G) {
        FLenZ = std::max(0.0, FLenZ - FW);
        double foot = FLenY;
        if (G == 100) {
            ApplyLLParity(foot);
        }
        // With a width of 50, FLenY becomes 250 for c = 1, 300 for 2, 250 for 3 and 300 for 4;
        // ButtLayout then takes 100 off for the Y members. For 0 the foot's depth stays in use.
        const int c = FBase.Defs.DoppelrahmenAbstand;
        if (c == 2) {
            FLenZ += FW;
            FLenY = 6 * FW;
        } else if (c != 0 && c < 3) {
            FLenY = (c + 4) * FW;
        } else if (c >= 3) {
            FLenY = (c + 2) * FW;
        }
        ButtLayout();
        Drop({Y1, Y2});
        double d;
        TSlot footRef;
        if (FBase.DblFrame) {
            ButtLDouble(c);
            d = Pos(X4, alY);
            footRef = X2;
        } else {
            Drop({Y3, Y4, Z3, Z4, X2, X4});
            d = Pos(X3, alY);
            footRef = X1;
        }
        // The frame has to be in the model's groups before MoveUntagged can shift it. The feet are
        // created only afterwards, so they do not take part in that shift. For G = 100, a foot of
        // 850, d = 0 and a width of 50 give 400.
        Finish();
        MoveUntagged(FootShift((foot - d - FW) / 2, G), alY);
        New(Y1, foot, alY);
        // The new name makes Finish put the member with the feet, and Y2 gets F2 through its copy
        // for the same reason.
        FSlot[Y1]->SetName("F1");
        if (G == 100 && M(footRef)) {
            // A helper cuboid as wide as one or two frames, used only to centre the foot on the
            // frame. It is never added to the model and disappears at the end of the block.
            std::unique_ptr<TQvQuader> tmp =
                NewCuboid("", FSlot[Y1]->Profil(), FBase.DblFrame ? 2 * FW : FW, alY, qcmVarLength);
            tmp->Connect(*M(footRef), alY, cnInnen);
            FSlot[Y1]->Connect(*tmp, alY, cnMitte);
        }
        Copy(Y2, Y1, "F2");
        Conn(Y2, X1, alX, cnProfil);
        Move({Y1, Y2}, FW, alZMinus);
        if (G == 100) {
            Move({Y1, Y2}, FBase.Defs.LLRahmenMittigkeit * FR, alYMinus);
        }
        Finish();
    }

    // The second frame of a butt L beside the first, joined as the double-frame distance asks.
    void ButtLDouble(int C) {
        // First brings the second frame against the first; the branches then settle the upper
        // members. For C = 2 the Y members serve only to position X4 and are dropped once it is
        // connected. From 3 upwards they stay as ButtLayout left them.
        Conn({Z3, Z4, X2}, Z1, alY, cnStumpf);
        if (C == 0) {
            Drop({Y3, Y4});
            Conn(X4, Z1, alY, cnStumpf);
        } else if (C == 1) {
            Conn({Y3, Y4}, X3, alY, cnProfil);
            Conn({Y3, Y4}, X3, alZMinus, cnStumpf);
            Conn(Y3, Z1, alX, cnStumpf);
            Conn(Y4, Z2, alXMinus, cnStumpf);
            Conn(X4, Y3, alY, cnProfil);
        } else if (C == 2) {
            Conn(X3, Z1, alZ, cnProfil);
            Conn({Y3, Y4}, X3, alY, cnProfil);
            Conn(X4, Z1, alZ, cnProfil);
            Conn(X4, Y3, alY, cnProfil);
            Drop({Y3, Y4});
        }
        // Moves the lower part to the middle of the upper one: with X4 at 200 and X2 at 50 half
        // the difference is 75, raised to 100 on a raster of 50.
        const double s = CeilR((Pos(X4, alY) - Pos(X2, alY)) / 2);
        Move({X1, X2, Z1, Z2, Z3, Z4}, s, alY);
    }

    // ---- Resting frames ----
    void RestingI() {
        RestingLayout();
        Drop({Y1, Y2, Y3, Y4});
        if (FBase.DblFrame) {
            Conn(Z3, Z1, alY, cnStumpf);
            Conn(Z4, Z2, alY, cnStumpf);
            Conn({X2, X4}, Z3, alY, cnStumpf);
            Conn(X2, Z3, alZMinus, cnProfil);
        } else {
            Drop({Z3, Z4, X2, X4});
            // The uprights are first brought in line with X1 in Y, and only then are X1 and X3 set
            // against them. In the reverse order X1 would no longer be beside Z1.
            Conn({Z1, Z2}, X1, alY, cnProfil);
            Conn({X1, X3}, Z1, alY, cnStumpf);
        }
        Conn(X1, Z1, alZMinus, cnProfil);
        if (FRect == 1) {
            Move({X1, X3}, -FT, alY);
        }
    }

    void RestingU() {
        RestingLayout();
        Drop({Y1, Y2});
        // X1 and X2 were resting on the dropped Y1 and Y2, so their height is taken from the
        // uprights instead.
        Conn({X1, X2}, Z1, alZMinus, cnProfil);
    }

    void RestingF() {
        RestingLayout();
        Drop({Y1, Y2});
        if (FBase.DblFrame) {
            Conn(Z3, Z1, alY, cnStumpf);
            Conn(Z4, Z2, alY, cnStumpf);
            Conn(X2, Z3, alY, cnStumpf);
            Conn(X2, Z3, alZMinus, cnProfil);
        } else {
            Drop({Z3, Z4, X2});
        }
        Conn(X1, Z1, alZMinus, cnProfil);
    }

    void RestingT() {
        // The uprights lose one width and the upper members are raised by the same amount, so the
        // total height is kept.
        FLenZ = std::max(0.0, FLenZ - FW);
        RestingLayout();
        Move({Y3, Y4, X3, X4}, FW, alZ);
        Drop({Y1, Y2});
        double y = FLenY - FW;
        if (FBase.DblFrame) {
            y = std::max(0.0, y - FW);
        }
        const double a = CeilR(y / 2);
        for (TSlot s : {Z1, Z2}) {
            // Places the uprights at an absolute Y, unlike the relative move in ButtT. A depth of
            // 800 with a width and raster of 50 gives 750 / 2 = 375, so 400, for the single frame
            // and 350 for the double one.
            M(s)->MoveTo(a, alY);
        }
        Conn(X1, Z1, alZMinus, cnProfil);
        if (FBase.DblFrame) {
            Conn(X1, Z1, alYMinus, cnStumpf);
            Conn({Z3, Z4}, Z1, alY, cnStumpf);
            Conn(X2, Z3, alY, cnStumpf);
            Conn(X2, Z3, alZMinus, cnProfil);
        } else {
            Drop({Z3, Z4, X2});
            Conn(X1, Z1, alY, cnStumpf);
        }
        if (FRect == 1) {
            Move({X1}, -FT, alY);
        }
    }

    void RestingL(int G) {
        // CornerStep reads the foot share from this field, so it has to be set before the first
        // call.
        FG = G;
        if (G == 100) {
            ApplyLLParity(FLenY);
        }
        const int c = FBase.Defs.DoppelrahmenAbstand;
        if (!FBase.DblFrame) {
            RestingLayout();
            Drop({Z3, Z4, Y3, Y4});
            CornerStep(1, 0);
        } else if (c == 2) {
            RestingLayout();
            // The Y members must still exist during this call, since X3 and X4 are positioned
            // against them; they are dropped right after.
            CornerStep(2, 2);
            Drop({Y3, Y4});
            Conn(X4, Z3, alY, cnStumpf);
        } else {
            FLenZ = std::max(0.0, FLenZ - FW);
            RestingLayout();
            Drop({Y3, Y4});
            if (c != 0) {
                New(Y3, (c + 2) * FW, alY);
                Conn(Y3, Z1, alZ, cnProfil);
                Conn(Y3, Z1, alX, cnStumpf);
                Copy(Y4, Y3);
                Conn(Y4, Z2, alXMinus, cnStumpf);
            }
            CornerStep(2, c);
        }
        // Read before the feet get their offset from LLRahmenMittigkeit. Moving everything back by
        // p then puts the feet's earlier position at zero and leaves the offset in effect. Finish
        // comes first because MoveUntagged sees only the model's groups.
        const double p = Pos(Y1, alY);
        for (TSlot s : {Y1, Y2}) {
            M(s)->SetName("F" + M(s)->Name().substr(1));
        }
        if (G == 100) {
            Move({Y1, Y2}, FBase.Defs.LLRahmenMittigkeit * FR, alYMinus);
        }
        if (FRect == 1) {
            Move({X2, X4}, -2 * FT, alY);
            Move({Y1, Y2}, -FT, alZ);
        }
        Finish();
        MoveUntagged(p, alYMinus);
    }

    void CornerStep(int I, int J) {
        Conn(Z3, Z1, alY, cnStumpf);
        Conn(Z4, Z2, alY, cnStumpf);
        Conn(X2, Has(Z3) ? Z3 : Z1, alY, cnStumpf);
        if (Has(Y3) && Has(Y4)) {
            // With a width and raster of 50 and I = 2, J = 2 gives no shift, J = 3 gives 25,
            // raised to 50, and J = 4 gives 50.
            Move({Y3, Y4}, CeilR((I + J - 4) * FW / 2), alYMinus);
        }
        if (Has(Y3)) {
            Conn(X3, Y3, alZ, cnStumpf);
            Conn(X3, Y3, alYMinus, cnProfil);
        } else if (FBase.DblFrame) {
            Conn(X3, Z1, alZ, cnStumpf);
            Conn(X3, Z1, alY, cnProfil);
        } else {
            Conn(X3, X1, alY, cnProfil);
        }
        if (Has(Y3)) {
            Conn(X4, Y3, alZ, cnStumpf);
            Conn(X4, Y3, alY, cnProfil);
        } else if (Has(Z3)) {
            Conn(X4, Z3, alZ, cnStumpf);
            Conn(X4, Z3, alY, cnProfil);
        } else {
            Conn(X4, Z1, alZ, cnProfil);
            Conn(X4, Z1, alY, cnStumpf);
        }
        const TSlot ref = Pos(X1, alY) < Pos(X3, alY) ? X1 : X3;
        Conn({Y1, Y2}, ref, alY, cnProfil);
        // Half of the feet's overhang, less what the uprights already stand inside the feet, and
        // never negative. For a depth of 850, one frame of 50 and uprights 50 inside, q is 400 -
        // 50 = 350; G = 100 moves the feet back by that much.
        const double q = std::max(0.0, (FLenY - I * FW) / 2 - (Pos(Z1, alY) - Pos(Y1, alY)));
        Move({Y1, Y2}, FootShift(q, FG), alYMinus);
    }

    // ---- Profile substitution ----
    void SubstituteProfiles() {
        // Only the rectangle options 1 and 2 exchange profiles. The smaller profile derived from
        // the first frame member is used for all parts, feet included; if there is none, nothing
        // is changed.
        if (FRect < 1 || FModel.Rahmen().Count() == 0) {
            return;
        }
        const TQvProfile lower = TQvProfileHelper::Lowered(FModel.Rahmen().First()->Profil());
        if (lower == apNone) {
            return;
        }
        Substitute(FModel.Rahmen(), lower, false);
        Substitute(FModel.Fuesse(), lower, FRect == 1);
    }

    // Replaces each cuboid by one of the same class, name, length, colour, tags and placement in
    // the lower profile. The new ones are all made before the group is emptied, so an element that
    // is no TQvQuader throws while the group is still intact.
    void Substitute(TQvContainer& Group, TQvProfile Lower, bool RaiseByRaster) {
        std::vector<std::unique_ptr<TQvQuader>> made;
        for (int i = 0; i < Group.Count(); ++i) {
            auto* old = dynamic_cast<TQvQuader*>(Group.GetElement(i));
            if (!old) {
                throw EInvalidCast("RahmenQv: " + Group.GetElement(i)->ClassName() +
                                   " ist kein TQvQuader");
            }
            std::unique_ptr<TQvQuader> q = TQvQuader::CreateQuader(
                old->ClassType(), old->Name(), Lower, old->Hei(), alNone, FMode);
            q->SetColorValue(old->Color());
            q->AssignTags(old->Tags());
            q->Reset(old->TM());
            if (RaiseByRaster) {
                q->Move(q->RasterMass(), alZ);
            }
            made.push_back(std::move(q));
        }
        // The pointers in FPlaced refer to the old cuboids, so no step that uses slots may follow.
        Group.Clear();
        for (auto& q : made) {
            Group.Add(q.release());
        }
    }

    TModelQv& FModel;
    TBaseModel& FBase;
    double FLenX, FLenY, FLenZ;
    TQvProfile FP = apNone;
    // FW is the cuboid profile's width, FR the model's frame raster and FT the raster of the base
    // profile.
    double FW = 0, FR = 0, FT = 0;
    int FRect = 0;
    int FG = 0;
    TQvQCreateMode FMode = qcmFixedLength;
    TQvQuader::TClass FClass = nullptr;
    // Owns the members until Finish; an empty entry means never made, dropped or already handed
    // over.
    std::array<std::unique_ptr<TQvQuader>, SlotCount> FSlot;
    // Members finished into a group, still referred to by the steps after a Finish.
    std::array<TQvQuader*, SlotCount> FPlaced{};
};

// ---- Base plates ----

double BoreDiameter(TFootPlateType T, double FrameRaster) {
    switch (T) {
    case fplKBD12:
    case fplKBOQZ:
        return 12;
    case fplKBGruBo25:
        return 12.5;
    case fplKBD16:
        return 16;
    case fplKBWQJ:
        return 20;
    default:
        // Other plate types take half the frame raster, so a raster of 50 gives 25.
        return FrameRaster / 2;
    }
}

// Puts a new raster plate where the first existing one stood in the frame and applies that plate's
// matrix to the groups in the frame. Without an old plate it goes to the front and the matrix is
// the identity. A Z of 0 means a default height: with a raster of 50 that is 50 for one raster and
// 150 for three.
template <class T>
void ReplaceRasterPlate(double X, double Y, double Z, TModelQv& Model, const std::string& Name,
                        int HeightRasters) {
    const double r = TQvProfileHelper::Rastermass(Model.Basisprofil());
    const double h = Z == 0 ? HeightRasters * r : Z;
    auto plate = std::make_unique<T>();
    plate->Init("", apNone);
    plate->Init(Name, Model.Plattenprofil(), X, Y, h,
                BoreDiameter(Model.BaseModel()->FootPlateType, Model.RastermassRahmen()));
    TQvContainer& rahmen = Model.Rahmen();
    TMatrix m = IdentityMatrix;
    int index = 0;
    std::unique_ptr<TQvElement> old;
    for (int i = 0; i < rahmen.Count(); ++i) {
        if (auto* p = dynamic_cast<TQvGrundplatteRasterCustom*>(rahmen.GetElement(i))) {
            index = i;
            m = p->TMI();
            old.reset(rahmen.Extract(i));
            break;
        }
    }
    // Remembered because release gives the plate away to the frame, while the loop below still has
    // to mark it.
    T* np = plate.get();
    rahmen.Insert(index, plate.release());
    for (int i = 0; i < rahmen.Count(); ++i) {
        if (auto* g = dynamic_cast<TQvGroup*>(rahmen.GetElement(i))) {
            g->Transform(m);
            np->SetHasAdaptors(true);
        }
    }
}
} // namespace

void MkRahmenQv(double X, double Y, double Z, TModelQv& Model) {
    QV_ASSERT_MSG(Model.BaseModel() != nullptr, "MkRahmenQv: model without design");
    TRahmenQv(X, Y, Z, Model).Execute();
}

// The gpsQvBase plate is added to whatever the frame holds and ignores Z, whereas both raster
// kinds replace an existing raster plate. Any other system leaves the model unchanged.
void MkGrundplatteQv(double X, double Y, double Z, TModelQv& Model) {
    TBaseModel* base = Model.BaseModel();
    QV_ASSERT_MSG(base != nullptr, "MkGrundplatteQv: model without design");
    switch (base->GPSystem) {
    case gpsQvBase:
        Model.Rahmen().Add(std::make_unique<TQvGrundplatteGP>(
            "P-Qv", Model.Plattenprofil(), X, Y,
            base->LengthMode == lgSonder ? qcmVarLength : qcmFixedLength));
        break;
    case gpsQvGrid:
        ReplaceRasterPlate<TQvGrundplatteRP>(X, Y, Z, Model, "P-Raster", 1);
        break;
    case gpsSWGrid:
        ReplaceRasterPlate<TQvGrundplatteSW>(X, Y, Z, Model, "P-Sandwich", 3);
        break;
    default:
        break;
    }
}
