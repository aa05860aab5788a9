// What the machine-base frame builders share.
#include "RahmenSysteme.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "AnlagenTraeger.h"
#include "IAComm.h"
#include "QvDocks.h"
#include "QvFreeStyleUtils.h"
#include "QvParts2.h"
#include "QvPassStueck.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"

// The name comes back unchanged unless the model has a master whose base model runs the
// multi-frame system. NamingFrame compares input and result to learn which case it has.
std::string AdaptationInFrame(const TModelCustom& Model, const std::string& Name) {
    const TModelCustom* master = Model.Master();
    if (Name.empty() || !master || !master->BaseModel() ||
        master->BaseModel()->System != sysMultiFr) {
        return Name;
    }
    return TranslateFormat("%s (Rahmen %s)", {Name, FileBaseName(Model.OrigFileName())});
}

std::string NamingFrame(const TModelCustom& Model, const std::string& Name,
                        const std::string& Text) {
    const std::string named = AdaptationInFrame(Model, Name);
    // An empty Name also leaves here, since AdaptationInFrame returns it as it came; the searches
    // below therefore never run with an empty pattern.
    if (named == Name) {
        return Text;
    }
    // the adaptation the message is about comes first; its parts' names may begin with its own
    std::size_t at = Text.find(TranslateText("Adaption") + " " + Name);
    // A hit on the word plus the name is moved past the word and its blank, so that at points to
    // the name itself: for "Adaption Ada-01" at the start of the text, 0 + 8 + 1 = 9. Without such
    // a hit the first bare mention is taken, and with neither the text stays as it is.
    at = at == std::string::npos ? Text.find(Name) : at + TranslateText("Adaption").size() + 1;
    return at == std::string::npos ? Text
                                   : Text.substr(0, at) + named + Text.substr(at + Name.size());
}

std::string JoinNames(const std::vector<std::string>& Names) {
    std::string res;
    for (const std::string& n : Names) {
        res += (res.empty() ? "" : ", ") + n;
    }
    return res;
}

TQvDock* NearestDock(TQvDockList& Docks, const TVector3D& P) {
    TQvDock* res = nullptr;
    double best = 0;
    for (TQvDock* d : Docks) {
        const double dist = Distance3D(d->Center(), P);
        if (!res || dist < best) {
            res = d;
            best = dist;
        }
    }
    return res;
}

// Texts are compared whole, and the memory of those sent lasts as long as this object. The tag and
// the log line come with every call; only the ticket is held back for a repeated text.
void TBaseFaults::Add(TQvElement& Part, const std::string& Text) {
    Part.SetTag(tgHasError);
    BuilderMessages().Add(Text);
    if (std::find(FSent.begin(), FSent.end(), Text) == FSent.end()) {
        FSent.push_back(Text);
        TBuilderLogTicket::CreateAndSend(lcError, Text);
    }
}

void TBaseFaults::Meeting(TQvElement& Part, const std::string& Kind, const std::string& First,
                          const std::vector<std::string>& FirstAdas, const std::string& Second,
                          const std::vector<std::string>& SecondAdas) {
    // With no adaptation on one side there is nothing to merge, so Part is not even tagged.
    if (FirstAdas.empty() || SecondAdas.empty()) {
        return;
    }
    Add(Part,
        TranslateFormat("%s %s (Adaption %s) stößt an %s %s (Adaption %s): beide "
                        "Adaptionen können sich eine Basis teilen ('Konsole muss an "
                        "Rahmen' abwählen)",
                        {Kind, First, JoinNames(FirstAdas), Kind, Second, JoinNames(SecondAdas)}));
}

namespace {
// Part's name after the base's, without the cuboid's "-Q"; empty for another base's part.
std::string AfterBase(const std::string& Base, const std::string& Part) {
    // The dash belongs to the prefix so that base "S1" does not claim the parts of "S10". For base
    // "S1", "S1-Ada-01-Q" gives "Ada-01" and "S1-2" gives "2".
    const std::string prefix = Base + "-";
    if (!Part.starts_with(prefix)) {
        return {};
    }
    std::string rest = Part.substr(prefix.size());
    if (rest.ends_with("-Q")) {
        rest.resize(rest.size() - 2);
    }
    return rest;
}
} // namespace

bool TBaseCarrier::Spacer(const std::string& Base, const std::string& Part) {
    const std::string rest = AfterBase(Base, Part);
    // The test for empty is needed because all_of holds for an empty range, which would make a
    // spacer of every part of another base. Lay numbers the blocks for which Names has no entry,
    // and such parts count as spacers here too.
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char C) {
        return std::isdigit(static_cast<unsigned char>(C)) != 0;
    });
}

bool TBaseCarrier::LaidForAnother(const std::string& Base, const std::string& Part,
                                  const std::string& Ada) {
    const std::string rest = AfterBase(Base, Part);
    // AfterBase also returns an empty rest for a foreign part, which would differ from both the
    // plate and Ada, so the prefix is tested again. For base "S1" and "Ada-01", "S1-Ada-02-Q" is
    // true, while "S1-Ada-01" and "S1-3" are false.
    return Part.starts_with(Base + "-") && !Spacer(Base, Part) &&
           rest != TranslateText("Trägerplatte") && rest != Ada;
}

TQvElement::TObjectListX TBaseCarrier::LaidFor(TModelQv& Model, const std::string& Ada) {
    TQvElement::TObjectListX res;
    TQvContainer& kons = Model.Konsolen();
    for (int i = 0; i < kons.Count(); ++i) {
        TQvElement* e = kons.GetElement(i);
        // The base is unknown here, so parts are recognised by the end of their name alone, in the
        // two forms Lay gives them. The length test drops a name that is nothing but the dash and
        // Ada.
        if (e && !e->IsContainer() &&
            (e->Name().ends_with("-" + Ada) || e->Name().ends_with("-" + Ada + "-Q")) &&
            e->Name().size() > Ada.size() + 1) {
            res.push_back(e);
        }
    }
    return res;
}

namespace {
// The X and Y of an offset that moves in the plane alone; false for none or any other.
bool PlaneOffset(const std::string& Seq, double& X, double& Y) {
    // X and Y are written even when the result is false, so callers may use them only after true.
    // Elements 12 and 13 are the shift in the plane; a Z shift or a rotation changes another
    // element and fails the comparison with the identity.
    const TMatrix m = TMSTextToMatrix(Seq);
    X = m[12];
    Y = m[13];
    for (int i = 0; i < 16; ++i) {
        if (i != 12 && i != 13 && std::fabs(m[i] - IdentityMatrix[i]) > 1e-9) {
            return false;
        }
    }
    return X != 0 || Y != 0;
}

bool PlaneBoxesMeet(TQvElement& A, TQvElement& B) {
    // Boxes that only touch, or overlap by no more than this, do not meet: 0 to 50 beside 50 to
    // 100 is clear.
    constexpr double eps = 0.01;
    return A.NMinus(alX) < B.NPlus(alX) - eps && B.NMinus(alX) < A.NPlus(alX) - eps &&
           A.NMinus(alY) < B.NPlus(alY) - eps && B.NMinus(alY) < A.NPlus(alY) - eps;
}

// What sets the connector off its rest, and moves what hangs under it: the connector itself, or
// else the tuning block above it (with the fitting piece between). None under a carrier plate,
// which stands over the middle of what carries it.
TQvElement* OffsetCarrier(TQvFrameConnector& FC) {
    double x = 0, y = 0;
    // The walk goes from the connector along the stack references and stops at the first element
    // that is neither a tuning block nor a fitting piece. A fitting piece is passed over even if
    // it has an offset of its own.
    for (TQvElement* e = &FC; e; e = e->StackRef()) {
        const bool block = dynamic_cast<TQvCustomAbstimmblock*>(e) != nullptr;
        if (e != &FC && !block && !dynamic_cast<TQvCustomPassstueck*>(e)) {
            return nullptr;
        }
        if ((e == &FC || block) && PlaneOffset(e->StackOffsSeq(), x, y)) {
            const TQvElement* on = e->StackRef();
            // An offset element without a stack reference still counts as the carrier; only a
            // carrier plate directly beneath it rules it out.
            return on && TAnlagenTraeger::IsPlate(*on) ? nullptr : e;
        }
    }
    return nullptr;
}
} // namespace

void SpreadConnectors(TStringList& Blocks) {
    // each connector with what sets it off its rest, which moves with it
    std::vector<std::pair<TQvFrameConnector*, TQvElement*>> fcs;
    for (int i = 0; i < Blocks.Count(); ++i) {
        auto* blk = dynamic_cast<TFreeStyleAdaptationBlock*>(Blocks.Objects(i));
        if (TQvFrameConnector* fc = blk ? blk->FC() : nullptr) {
            fc->MakeValid();
            TQvElement* carrier = OffsetCarrier(*fc);
            if (carrier) {
                carrier->MakeValid();
            }
            fcs.emplace_back(fc, carrier);
        }
    }
    // The block laid up to a connector stands in no other's, nor under what sets another off
    // its rest below its own top; where the carrier moved, it stands in no other carrier.
    const auto under = [](TQvElement& FC, TQvElement* Part) {
        return Part && PlaneBoxesMeet(FC, *Part) && Part->NMinus(alZ) < FC.NPlus(alZ);
    };
    // With Moved null only the connectors' boxes are compared, which tells whether a connector
    // needs moving at all. After a move the carrier is passed, and the carriers are then checked
    // as well.
    const auto clear = [&](TQvFrameConnector& FC, TQvElement* Moved) {
        return std::none_of(fcs.begin(), fcs.end(), [&](const auto& O) {
            const auto* mine = dynamic_cast<const TQvAdaptation*>(FC.Parent());
            const auto* theirs = dynamic_cast<const TQvAdaptation*>(O.first->Parent());
            // Paired adaptations are allowed to overlap, so their connectors never count against
            // each other.
            if (O.first == &FC || (mine && theirs && TAnlagenTraeger::Paired(*mine, *theirs))) {
                return false;
            }
            if (PlaneBoxesMeet(FC, *O.first)) {
                return true;
            }
            TQvElement* hit = nullptr;
            return Moved && (under(FC, O.second) || under(*O.first, Moved) ||
                             (O.second && Moved->FirstCollision(O.second, hit)));
        });
    };
    // Connectors are settled one after another in list order. Later ones are tested against the
    // new places of earlier ones, so the order of Blocks can change the outcome.
    for (auto& [fc, carrier] : fcs) {
        auto* tree = dynamic_cast<TQvTreeContainer*>(fc->Parent());
        double x = 0, y = 0;
        if (!tree || !carrier || clear(*fc, nullptr) ||
            !PlaneOffset(carrier->StackOffsSeq(), x, y)) {
            continue;
        }
        // Kept so that a connector for which no try is clear goes back to where it stood.
        const std::string was = carrier->StackOffsSeq();
        // The tree has to be rebuilt after the offset changes, before the boxes are read again;
        // otherwise clear would judge the old position.
        const auto set = [&](const std::string& Seq) {
            carrier->SetStackOffsSeq(Seq);
            tree->StackRebuild();
            fc->MakeValid();
            carrier->MakeValid();
        };
        // For X12.5 Y10 the tries are (-12.5, 10), (12.5, -10), (-12.5, -10) and finally the rest
        // position; the first clear one wins. If one coordinate is 0, some tries coincide or
        // repeat the present place, which does no harm.
        const std::pair<double, double> tries[] = {{-x, y}, {x, -y}, {-x, -y}, {0, 0}};
        bool moved = false;
        for (const auto& [tx, ty] : tries) {
            set(Trim((tx != 0 ? "X" + FloatToStrDec3(tx) : std::string()) + " " +
                     (ty != 0 ? "Y" + FloatToStrDec3(ty) : std::string())));
            if (clear(*fc, carrier)) {
                moved = true;
                break;
            }
        }
        if (!moved) {
            set(was);
        }
    }
}

TLeftShortAside::TLeftShortAside(TModelQv& Model, const std::vector<TQvAdaptation*>& Adas) {
    for (TQvAdaptation* a : Adas) {
        for (int i = 0; i < a->Count(); ++i) {
            FAside.push_back(a->GetElement(i));
        }
        for (TQvElement* e : TBaseCarrier::LaidFor(Model, a->Name())) {
            FAside.push_back(e);
        }
    }
    // Elements that already carry the tag are dropped from the list, so the destructor does not
    // take away a mark set elsewhere, for instance by an enclosing instance. This must run before
    // the loop that sets the tags.
    std::erase_if(FAside, [](TQvElement* E) { return !E || E->Tagged(tgTempNoCollision); });
    for (TQvElement* e : FAside) {
        e->SetTag(tgTempNoCollision);
    }
}

// The list holds plain pointers, so none of the collected parts may be deleted while this object
// lives.
TLeftShortAside::~TLeftShortAside() {
    for (TQvElement* e : FAside) {
        e->ClrTag(tgTempNoCollision);
    }
}

double TBaseCarrier::Allowance(TQvProfile Profile) {
    // the plate one raster thick, the lowest connector's cuboid one raster long
    return 2 * QvProfileRastermass(Profile);
}

namespace {
// The thinnest machined block laid on a cuboid.
constexpr double MinBlock = 5;

// E moved so that its box's lower corner lies at Lo.
void MoveBoxTo(TQvElement& E, const TVector3D& Lo) {
    E.MakeValid();
    E.Move(SubtractVector3D(Lo, E.MinVector()));
    E.MakeValid();
}
} // namespace

// Works in two passes: the first checks every docking block and widens the plate's outline, the
// second creates the parts. The model owns what is laid; the returned pointers follow the order of
// Blocks and include neither the plate nor the cuboids.
std::vector<TQvElement*> TBaseCarrier::Lay(TModelQv& Model, const std::string& Base,
                                           TQvElement& Top, TQvProfile Profile,
                                           TQvContainer& Blocks,
                                           const std::vector<std::string>& Names) {
    const TQvProfile p = Profile;
    const double t = QvProfileRastermass(p);
    Top.MakeValid();
    TVector3D lo = Top.MinVector(), hi = Top.MaxVector();
    // The upper face of the plate, on which cuboids and blocks stand; the plate itself fills z - t
    // to z.
    const double z = hi[2] + t;
    for (int i = 0; i < Blocks.Count(); ++i) {
        TQvElement& b = *Blocks.GetElement(i);
        b.MakeValid();
        // Since this runs before anything is added, giving up leaves no half-laid carrier in the
        // consoles' group. With the base's top at 100 and a raster of 25, z is 125 and an
        // underside at 125.5 is too low.
        if (b.NMinus(alZ) - z < 1) {
            return {};
        }
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], b.MinVector()[k]);
            hi[k] = std::max(hi[k], b.MaxVector()[k]);
        }
    }
    // machined blocks, of any size
    const auto block = [&](const std::string& Name, double L, double W, double H,
                           const TVector3D& Lo) {
        // The letters of the parameter text do not match the lambda's names: H receives the size
        // along X, B the one along Y, and L the height.
        auto b = TQvElement::CreateByParamOf<TQvAbstimmblockStd>(
            SafeFormat("H%s B%s L%s Profil=%s", {FloatToStrDec3(L), FloatToStrDec3(W),
                                                 FloatToStrDec3(H), TEnum<TQvProfile>::Name(p)}));
        b->SetName(Base + "-" + Name);
        b->SetTag(tgRahmen);
        MoveBoxTo(*b, Lo);
        return Model.Konsolen().Add(std::move(b));
    };
    std::vector<TQvElement*> res;
    block(TranslateText("Trägerplatte"), hi[0] - lo[0], hi[1] - lo[1], t, {lo[0], lo[1], z - t});
    for (int i = 0; i < Blocks.Count(); ++i) {
        TQvElement& b = *Blocks.GetElement(i);
        const std::size_t k = static_cast<std::size_t>(i);
        const std::string name = k < Names.size() ? Names[k] : std::to_string(i + 1);
        // the kit's cuboid in whole raster steps, the machined block at least a few millimetres
        // thick for the rest
        const double h = b.NMinus(alZ) - z;
        // With a raster of 25, a gap of 60 gives a cuboid of 50 and a block of 10. A gap of 52
        // gives 25 and 27, because a cuboid of 50 would leave less than MinBlock. Below 30 there
        // is no cuboid and the block fills the whole gap, even one thinner than MinBlock.
        const double c = std::max(0.0, std::floor((h - MinBlock) / t) * t);
        if (c > 0) {
            // The cuboid is centred under the docking block, as its cross-section comes from the
            // profile and need not match the block's.
            std::unique_ptr<TQvElement> q = TQvQuader::CreateQuader(
                TQvQuaderQv::StaticClass(), Base + "-" + name + "-Q", p, c, alZ, qcmVarMassiv);
            q->SetTag(tgNoMerge);
            q->SetColorValue(QvColorGreen.BColor(10 * i));
            MoveBoxTo(*q,
                      {b.NMitte(alX) - q->Length(alX) / 2, b.NMitte(alY) - q->Length(alY) / 2, z});
            Model.Konsolen().Add(std::move(q));
        }
        // The block takes the docking block's outline and starts on the cuboid, or on the plate
        // when c is 0. Its height h - c makes it end exactly at the docking block's underside.
        res.push_back(block(name, b.Length(alX), b.Length(alY), h - c,
                            {b.NMinus(alX), b.NMinus(alY), z + c}));
    }
    return res;
}
