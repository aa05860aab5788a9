/*
 * Turns the cuboid contacts of each block connector into one bit pattern and derives everything
 * else from it. Execute wraps a single pass: FillLists gathers connectors and cuboids from the
 * model's containers, then Determine ORs the contact bits of the touching cuboids, looks up class
 * and rotation in a fixed table, reads the article from the kit tables and adds one insert per
 * touched side. A connector without contact is only tagged there; ExecuteSubstitution deletes it
 * afterwards.
 */
#include "BVCreator.h"

#include <array>

#include "QvQuader.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"

QV_RTTI_CLASS(BVCreator, TBVCreator) {}

namespace {
// Both ends count as inside. The test compares enum values, so it relies on the declaration order
// of TQvProfile.
bool ProfileInRange(TQvProfile P, TQvProfile First, TQvProfile Last) {
    return P >= First && P <= Last;
}

// Pattern is the OR of TSide bits: contacts on X-right and Z-right give 0x010000 | 0x000001 =
// 0x010001, which is class bkI turned by brRX90.
struct TSituationRow {
    int Pattern;
    TBlockClass Class;
    TBlockRotation Rotation;
};
// clang-format off
const TSituationRow SituationRows[] = {
    {0x000001, bkB, brNone},      {0x000010, bkB, brNone},      {0x000011, bkC, brUnkown},
    {0x000100, bkB, brNone},      {0x000101, bkI, brRX90RZ90},  {0x000110, bkI, brRX270RZ90},
    {0x000111, bkD, brRX270},     {0x001000, bkB, brNone},      {0x001001, bkI, brRX90RZ270},
    {0x001010, bkI, brRX270RZ270},{0x001011, bkD, brRX90},      {0x001100, bkC, brUnkown},
    {0x001101, bkD, brNone},      {0x001110, bkD, brRX180},     {0x001111, bkE, brRX90RZ90},
    {0x010000, bkB, brNone},      {0x010001, bkI, brRX90},      {0x010010, bkI, brRX270},
    {0x010011, bkD, brRX90RZ90},  {0x010100, bkI, brNone},      {0x010101, bkH, brRX180RZ90},
    {0x010110, bkH, brNone},      {0x010111, bkG, brRX90RZ90},  {0x011000, bkI, brRZ270},
    {0x011001, bkH, brRX180},     {0x011010, bkH, brRZ270},     {0x011011, bkG, brRX90},
    {0x011100, bkD, brRY90},      {0x011101, bkG, brNone},      {0x011110, bkG, brRX180},
    {0x011111, bkF, brRX90RZ90},
    {0x100000, bkB, brNone},      {0x100001, bkI, brRX90RZ180}, {0x100010, bkI, brRX270RZ180},
    {0x100011, bkD, brRX90RZ270}, {0x100100, bkI, brRZ90},      {0x100101, bkH, brRX180RZ180},
    {0x100110, bkH, brRZ90},      {0x100111, bkG, brRX90RZ180}, {0x101000, bkI, brRZ180},
    {0x101001, bkH, brRX180RZ270},{0x101010, bkH, brRZ180},     {0x101011, bkG, brRX90RZ270},
    {0x101100, bkD, brRY90RZ180}, {0x101101, bkG, brRZ180},     {0x101110, bkG, brRX180RZ180},
    {0x101111, bkF, brRX90RZ270}, {0x110000, bkC, brUnkown},    {0x110001, bkD, brRZ90},
    {0x110010, bkD, brRX180RZ270},{0x110011, bkE, brRX90RZ180}, {0x110100, bkD, brRY90RZ90},
    {0x110101, bkG, brRZ90},      {0x110110, bkG, brRX180RZ90}, {0x110111, bkF, brRX90RZ180},
    {0x111000, bkD, brRY90RZ270}, {0x111001, bkG, brRZ270},     {0x111010, bkG, brRX180RZ270},
    {0x111011, bkF, brRX90},      {0x111100, bkE, brNone},      {0x111101, bkF, brNone},
    {0x111110, bkF, brRX180},     {0x111111, bkA, brNone},
};
// clang-format on

// The inserts in the order they are added, with their turn.
struct TInsertSide {
    int Side;
    // An empty string adds the insert without a turn, as for Z-right.
    const char* Rotation;
};
const TInsertSide InsertSides[] = {
    {TBVCreator::sdXLeft, "RY270"},  {TBVCreator::sdXRight, "RY90"}, {TBVCreator::sdYLeft, "RX90"},
    {TBVCreator::sdYRight, "RX270"}, {TBVCreator::sdZLeft, "RX180"}, {TBVCreator::sdZRight, ""},
};

// The size group of the five profile lines ("40D"); empty for every other profile.
std::string SizeGroup(TQvProfile P) {
    // Profiles outside the range leave before their size text is asked for; one inside it with
    // another size ends in the same empty result below.
    if (!ProfileInRange(P, apQvMin, apQOBMax)) {
        return {};
    }
    const std::string s = TQvProfileHelper::SizeText(P);
    for (const char* g : {"25D", "25T", "40D", "40T", "50D", "50T"}) {
        if (s == g) {
            return s;
        }
    }
    return {};
}

// True for the rotations that turn about Z alone or not at all; ArticleOf needs the distinction
// for class bkH.
bool Upright(TBlockRotation R) {
    return R == brNone || R == brRZ90 || R == brRZ180 || R == brRZ270;
}

// The contact digits of cuboid Q on connector B: Q must have B's cross-section on the two
// other axes and touch B's face on the third.
int ContactOf(TQvQuader& Q, TQvBlockverbinder& B) {
    const TOrientation x = Q.Orientation(B, alX);
    const TOrientation y = Q.Orientation(B, alY);
    const TOrientation z = Q.Orientation(B, alZ);
    int res = 0;
    // At most one of the three blocks can set a bit, since each needs orCover on two axes and a
    // bound on the third. Cover in x and y with z left-bound gives 0x10; cover on all three axes
    // gives 0.
    if (x == orCover && y == orCover) {
        res |= z == orLeftbound    ? TBVCreator::sdZLeft
               : z == orRightBound ? TBVCreator::sdZRight
                                   : 0;
    }
    if (z == orCover && x == orCover) {
        res |= y == orLeftbound    ? TBVCreator::sdYLeft
               : y == orRightBound ? TBVCreator::sdYRight
                                   : 0;
    }
    if (y == orCover && z == orCover) {
        res |= x == orLeftbound    ? TBVCreator::sdXLeft
               : x == orRightBound ? TBVCreator::sdXRight
                                   : 0;
    }
    return res;
}
} // namespace

TBlockSituation TBVCreator::SituationOf(int Pattern) {
    TBlockSituation res;
    res.Assign(bkNone, brNone);
    // Each pattern occurs once in the table, so running on after a match changes nothing. A second
    // row for the same pattern would override the first.
    for (const TSituationRow& r : SituationRows) {
        if (r.Pattern == Pattern) {
            res.Assign(r.Class, r.Rotation);
        }
    }
    return res;
}

std::string TBVCreator::ArticleOf(TBlockClass Class, TBlockRotation Rotation, TQvProfile Profil) {
    const std::string group = SizeGroup(Profil);
    if (group.empty()) {
        return {};
    }
    // The key grows from class name and size group; bkH with brRZ90 and a 40D profile ends in
    // ".40D.Upright", with brRX180 in ".40D.Other".
    std::string key = TEnum<TBlockClass>::Name(Class) + "." + group;
    switch (Class) {
    case bkD:
    case bkE:
    case bkF:
    case bkG:
        // These four classes have an article in size 40D only; other sizes return before the
        // tables are opened.
        if (group != "40D") {
            return {};
        }
        break;
    case bkH:
        key += Upright(Rotation) ? ".Upright" : ".Other";
        break;
    case bkI:
        break;
    // bkA, bkB, bkC and bkNone have no article of their own, whatever the profile.
    default:
        return {};
    }
    const std::string file = KitTablesFileName();
    if (file.empty()) {
        return {};
    }
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    return ini.ReadString("BlockConnectors", key);
}

void TBVCreator::Execute(TModelCustom& Model) {
    // A standard exception ends the whole pass, not just one connector: those already handled keep
    // their results, the rest stay undetermined.
    try {
        TBVCreator(Model).ExecuteSubstitution();
    } catch (const std::exception& e) {
        ShowErrorWithExceptionFmt("%s.Execute: unerwarteter Fehler wird ignoriert",
                                  {std::string(StaticClass()->Name())}, e);
    }
}

void TBVCreator::FillLists() {
    FBList.clear();
    FQList.clear();
    std::unique_ptr<TQvListe> containers = FOwner.CreateContainerList(TGetQvContainerSet::All());
    FBList.AddFrom(*containers, true);
    FQList.AddFrom(*containers, true);
}

void TBVCreator::ExecuteSubstitution() {
    FillLists();
    for (TQvBlockverbinder* b : FBList) {
        Determine(*b);
        // The tag is set by Determine. Deletion comes last in the round because b must not be used
        // after it.
        if (b->Tagged(tgFreigeben)) {
            b->DeleteFromOwner();
        }
    }
}

void TBVCreator::Determine(TQvBlockverbinder& B) {
    int pattern = 0;
    int count = 0;
    TQvProfile profil = apNone;
    for (TQvQuader* q : FQList) {
        const int c = ContactOf(*q, B);
        if (c != 0) {
            // Two cuboids on the same side set the same bit twice, so the pattern names sides, not
            // cuboids. The last touching cuboid in list order supplies the profile for the
            // article.
            pattern |= c;
            q->SetTag(tgHasBlockConnector);
            profil = q->Profil();
            ++count;
        }
    }
    if (count == 0) {
        B.SetTag(tgFreigeben);
        // Leaving here keeps a connector that is about to go from being logged as one without an
        // article.
        return;
    }
    B.SetSituation(SituationOf(pattern));
    const TBlockSituation& s = B.Situation();
    // Only the patterns of two opposite sides, 0x000011, 0x001100 and 0x110000, carry brUnkown in
    // the table.
    if (s.BlockRotation == brUnkown) {
        B.SetTag(tgHasCollision);
    }
    const std::string art = ArticleOf(s.BlockClass, s.BlockRotation, profil);
    B.SetBaseArtNr(art);
    if (art.empty()) {
        B.SetAndLogArtNrError();
    }
    B.AssignBlockRotation();
    for (const TInsertSide& i : InsertSides) {
        // Pattern 0x010001 adds the X-right insert "RY90" first and then the unturned Z-right one,
        // following the order of InsertSides.
        if (pattern & i.Side) {
            B.AddGewindeeinsatz(i.Rotation);
        }
    }
}
