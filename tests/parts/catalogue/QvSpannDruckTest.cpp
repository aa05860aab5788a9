// The clamping chain: every reverse stack from its creation text against its item volumes,
// docking points, variators and written section; the clamp sheet's sizes, rebuild and caption;
// the attachment points.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "DrawKernel.h"
#include "QvPartsLocal.h"
#include "QvSpannDruck.h"
#include "SysIniFile.h"

namespace {
using TBox = std::pair<TVector3D, TVector3D>;

struct TVar {
    const char* Name;
    double Min, Max;
    // Position among the container's children, counted from 0. It fixes whether the variator
    // stands before or after the item, and with it what the variator moves.
    int Index;
};

struct TStackCase {
    const char* Why;
    const char* Class;
    const char* Text;
    // Lower and upper corner of each box, in the order in which the part creates them; the
    // comparison goes by position and does not sort.
    std::vector<TBox> Volumes;
    // Offsets of the item and of the stack dummy, each as its own StackPlus and not summed up.
    TVector3D ItemPlus, StackPlus;
    // An empty list demands that the part has no variator at all.
    std::vector<TVar> Vars;
    // Keys of the written section with their expected text. Unlike Vars, an empty list here checks
    // nothing, and keys that are not listed may hold anything.
    std::vector<std::pair<std::string, std::string>> Keys;
};

// The child that carries the geometry: neither a variator nor the stack dummy.
TQvElement* ItemOf(TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        TQvElement* e = C.GetElement(i);
        // The first match wins, so a part with its variator in front, such as a toggle clamp, and
        // one with the item in front, such as the pressure screw, are both handled.
        if (e && !dynamic_cast<TQvVariator*>(e) && !e->IsDummy()) {
            return e;
        }
    }
    return nullptr;
}

TQvElement* StackOf(TQvContainer& C) {
    // The stack dummy is found by its place at the end alone; IsStack checks its name as well. An
    // empty container gives null.
    return C.Count() > 0 ? C.Last() : nullptr;
}

// The item's volume boxes; a molecule item gives its parts' boxes.
std::vector<TBox> VolumesOf(TQvElement& Item) {
    std::vector<TBox> res;
    // A molecule is measured by one box per child, so a pressure screw gives two, head and thread.
    // Any other item is measured by its volume list, where one element can hold several boxes.
    if (Item.IsContainer()) {
        for (int i = 0; i < Item.ChildCount(); ++i) {
            res.push_back({Item.Child(i)->MinVector(), Item.Child(i)->MaxVector()});
        }
        return res;
    }
    for (const auto& v : Item.VolumeList()) {
        const auto& b = v->LocalBox();
        // The HC values are the lower corner and the HD values the upper one, the same order as in
        // the expected boxes.
        res.push_back({{b.HCX, b.HCY, b.HCZ}, {b.HDX, b.HDY, b.HDZ}});
    }
    return res;
}

// Compares in a fixed order, from boxes and offsets to variators and written keys, and returns at
// the first difference with a text that names it. Later differences stay hidden until the first is
// gone.
testing::AssertionResult IsStack(TQvElement& E, const TStackCase& C) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    TQvElement* item = c ? ItemOf(*c) : nullptr;
    if (!item) {
        return testing::AssertionFailure() << "no item";
    }
    const std::vector<TBox> vols = VolumesOf(*item);
    // The number has to agree before the loop below, which uses one index for both lists. It also
    // catches boxes left over from an earlier build.
    if (vols.size() != C.Volumes.size()) {
        return testing::AssertionFailure()
               << vols.size() << " volumes against " << C.Volumes.size();
    }
    for (std::size_t i = 0; i < vols.size(); ++i) {
        auto lo = NearVec(vols[i].first, C.Volumes[i].first);
        auto hi = NearVec(vols[i].second, C.Volumes[i].second);
        if (!lo || !hi) {
            return testing::AssertionFailure()
                   << "volume " << i << ": " << (lo ? hi.message() : lo.message());
        }
    }
    if (auto r = NearVec(item->StackPlus(), C.ItemPlus); !r) {
        return testing::AssertionFailure() << "item StackPlus: " << r.message();
    }
    TQvElement* stack = StackOf(*c);
    // Checked before the offset is read: without a dummy the last child would be the item or a
    // variator, and its offset would be compared instead.
    if (!stack || stack->Name() != "stack") {
        return testing::AssertionFailure() << "no stack dummy last";
    }
    if (auto r = NearVec(stack->StackPlus(), C.StackPlus); !r) {
        return testing::AssertionFailure() << "stack StackPlus: " << r.message();
    }
    std::vector<TQvVariator*> vars;
    for (int i = 0; i < c->Count(); ++i) {
        if (auto* v = dynamic_cast<TQvVariator*>(c->GetElement(i))) {
            vars.push_back(v);
            // The size test guards the lookup: a part with more variators than expected would
            // otherwise read past the end of C.Vars. Such a surplus is reported by the count after
            // the loop.
            if (vars.size() <= C.Vars.size() && c->IndexOf(v) != C.Vars[vars.size() - 1].Index) {
                return testing::AssertionFailure() << v->Name() << " at " << i;
            }
        }
    }
    if (vars.size() != C.Vars.size()) {
        return testing::AssertionFailure() << vars.size() << " variators";
    }
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const TVar& w = C.Vars[i];
        // Limits are compared exactly, without the tolerance that NearVec gives the vectors. The
        // tag tgLocked is required too, so a message with equal numbers on both sides points to a
        // missing lock.
        if (vars[i]->Name() != w.Name || vars[i]->MinValue() != w.Min ||
            vars[i]->MaxValue() != w.Max || !vars[i]->Tagged(tgLocked)) {
            return testing::AssertionFailure()
                   << vars[i]->Name() << " " << vars[i]->MinValue() << ".." << vars[i]->MaxValue()
                   << " against " << w.Name << " " << w.Min << ".." << w.Max;
        }
    }
    for (const auto& [key, value] : C.Keys) {
        // The section is written anew for each key, from the finished part, so the keys show what
        // a saved file would contain.
        if (WrittenKey(E, key) != value) {
            return testing::AssertionFailure()
                   << key << ": \"" << WrittenKey(E, key) << "\" against \"" << value << "\"";
        }
    }
    return testing::AssertionSuccess();
}

std::unique_ptr<TQvElement> Built(const std::string& Class, const std::string& Text) {
    // Null is passed on, so callers test the result before use. The second step,
    // AfterCreateByParam, is needed because creation alone does not complete the part.
    auto e = CreatePart(Class, Text);
    if (e) {
        e->AfterCreateByParam();
    }
    return e;
}

class QvSpannDruck : public TCatalogueTest {};

TEST_F(QvSpannDruck, EveryReverseStackFromItsCreationText) {
    // The expected numbers follow from the texts. DD10 LL30 gives a box of 5 to each side and 30
    // high. L40 with B20 gives a clamp box from -50 to 0 and 10 to each side. SubDX5 moves the
    // item from -50 to -55 and shortens the travel from -30 to -25. SubDX40 would turn a travel of
    // -32 into +8, so it is held at -1. For the sheet, LL5 BB150 is exchanged to 150 long and 5
    // thick; its upper box begins at 150 - 37 = 113, and the dummy sits at 150 - 18.5 = 131.5,
    // below the middle of that box.
    const TStackCase cases[] = {
        {"a connection pin below its pressure piece",
         "TQvDruckstueckVerbindungsstift",
         "N4711 Bez=Stift DD10 LL30 DSOben1",
         {{{-5, -5, 0}, {5, 5, 30}}},
         {0, 0, 10},
         {0, 0, 25},
         {},
         {{"Typ", "MDyn"}, {"VN", "0"}}},
        {"a connection pin above its pressure piece",
         "TQvDruckstueckVerbindungsstift",
         "N4711 DD10 LL30",
         {{{-5, -5, 0}, {5, 5, 30}}},
         {0, 0, 10},
         {0, 0, -15},
         {},
         {}},
        {"a connection part",
         "TQvDruckstueckVerbindungsbauteil",
         "N1 Bez=Teil DD12 LL20",
         {{{-6, -6, 0}, {6, 6, 20}}},
         {0, 0, 10},
         {0, 0, -10},
         {},
         {}},
        {"a connection set with its pressure piece above",
         "TQvDruckstueckVerbindungssatz",
         "N4711 Bez=Satz Par=\"D6 L30\" DSOben",
         {{{-3, -3, -12}, {3, 3, 18}}, {{20, -3, -12}, {26, 3, 18}}},
         {0, 0, 12},
         {0, 0, 27.9},
         {},
         {}},
        {"a connection set below",
         "TQvDruckstueckVerbindungssatz",
         "N4711 Par=\"D6 L30\"",
         {{{-3, -3, -12}, {3, 3, 18}}, {{20, -3, -12}, {26, 3, 18}}},
         {0, 0, 12},
         {0, 0, -15.9},
         {},
         {}},
        {"a ring of the standard group: half the diameter",
         "TQvKnieRingDruck",
         "N80451 Par=\"D20 M8\" TYP1",
         {{{-15, -15, 0}, {15, 15, 10}}, {{9, -10, 0}, {21, 10, 10}}},
         {0, 0, 0},
         {-10, 0, -10},
         {},
         {{"Typ", "MDyn"}}},
        {"the fourth ring: 19",
         "TQvKnieRingDruck",
         "N250105 Par=\"D20\"",
         {{{-15, -15, 0}, {15, 15, 10}}, {{9, -10, 0}, {21, 10, 10}}},
         {0, 0, 0},
         {-19, 0, -10},
         {},
         {}},
        {"a small toggle-clamp fork",
         "TQvKnieGabelDruck",
         "N715634 Bez=Gabel D99 DSOben",
         {{{-5, -11, 0}, {55, 11, 12}}},
         {0, 0, 0},
         {-33, 0, -12},
         {},
         {}},
        {"any other toggle-clamp fork",
         "TQvKnieGabelDruck",
         "N1",
         {{{-5, -17.5, 0}, {67.5, 17.5, 16}}},
         {0, 0, 0},
         {-49, 0, -16},
         {},
         {}},
        {"a fork pressure piece below",
         "TQvGabeldruckstueck",
         "N1 L72 B35 H16",
         {{{-5, -17.5, 0}, {67, 17.5, 16}}},
         {0, 0, 0},
         {-38, 0, -28},
         {},
         {}},
        {"a fork pressure piece above",
         "TQvGabeldruckstueck",
         "N1 L72 B35 H16 DSOben",
         {{{-5, -17.5, 0}, {67, 17.5, 16}}},
         {0, 0, 0},
         {-38, 0, -16},
         {},
         {}},
        {"the shifted fork",
         "TQvGabeldruckstueck",
         "N886078 L72 B35 H16",
         {{{-5, -17.5, 0}, {67, 17.5, 16}}},
         {0, 0, 0},
         {-43, 0, -28},
         {},
         {}},
        {"a pressure screw M8 x 60: the screw-in depth between item and stack",
         "TQvKnieDruck",
         "N4711 Bez=Schraube Par=\"M8 X60\"",
         {{{-10, -10, 0}, {10, 10, 16}}, {{-4, -4, 16}, {4, 4, 60}}},
         {0, 0, 0},
         {0, 0, -20},
         {{"Z-KnieDruck", -24, 0, 1}},
         {{"Typ", "MDyn"}, {"VN", "1"}, {"V1", "Z-KnieDruck=0mm"}, {"Name", "Schraube"}}},
        {"extension row 1",
         "TQvKnieVerl",
         "N899452",
         {{{-68, -5.5, 0}, {17, 5.5, 12.5}}},
         {-30.4, 0, 0},
         {-21, 0, -1.5},
         {{"X-KnieVerl", -32, 0, 0}},
         {{"Typ", "MDyn"}, {"VN", "1"}, {"V1", "X-KnieVerl=0mm"}, {"Center", "-25.5 0 6.25"}}},
        {"extension row 5",
         "TQvKnieVerl",
         "N250113",
         {{{-129, -9, 0}, {36, 9, 20}}},
         {-45.6, 0, 0},
         {-21, 0, -1.5},
         {{"X-KnieVerl", -66, 0, 0}},
         {}},
        {"SubDX above the travel leaves 1 mm",
         "TQvKnieVerl",
         "N899452 SubDX40",
         {{{-68, -5.5, 0}, {17, 5.5, 12.5}}},
         {-70.4, 0, 0},
         {-21, 0, -1.5},
         {{"X-KnieVerl", -1, 0, 0}},
         {}},
        {"a generic clamp from its dimensions",
         "TQvSpannerBase",
         "N1 Bez=Spanner Par=\"L40 H10 B20\"",
         {{{-50, -10, 0}, {0, 10, 20}}},
         {-50, 0, 20},
         {0, 0, 0},
         {{"X-SpannerBase", -30, 0, 0}},
         {{"Name", "Spanner"}}},
        {"a clamp without a model of its own, SubDX moving its attachment back",
         "TQvSpannerUnknown",
         "N1 Par=\"L40 H10 B20 SubDX5\"",
         {{{-50, -10, 0}, {0, 10, 20}}},
         {-55, 0, 20},
         {0, 0, 0},
         {{"X-SpannerUnknown", -25, 0, 0}},
         {}},
        {"the first horizontal toggle clamp, MaxDX capping its travel",
         "TQvKniehebelWaagerecht1",
         "N88188 Bez=W1 MaxDX12",
         {{{-18.5, -5, -6.7}, {18.5, 5, 32}},
          {{-71.7, -5, 32}, {18.5, 5, 44.5}},
          {{18.5, -5, 24}, {89, 5, 42}}},
         {-34, 0, 32},
         {0, 0, 0},
         {{"X-KniehebelWaagerecht1", -12, 0, 0}},
         {}},
        {"the second horizontal toggle clamp",
         "TQvKniehebelWaagerecht2",
         "N50930",
         {{{-20, -6, -8}, {20, 6, 39.3}},
          {{-80.2, -7.2, 39.3}, {20, 7.2, 54.3}},
          {{20, -6, 45}, {133, 6, 65}}},
         {-34, 0, 39.3},
         {0, 0, 0},
         {{"X-KniehebelWaagerecht2", -34, 0, 0}},
         {}},
        {"the third, with its base plate; B and H change nothing",
         "TQvKniehebelWaagerecht3",
         "N51623 B99 H99",
         {{{-20, -22.25, 0}, {30, 22.25, 3}},
          {{-20, -3, 3}, {30, 3, 43}},
          {{-85, -7, 33}, {-20, 7, 48}},
          {{30, -13, 19}, {120, 13, 53}}},
         {-30, 0, 33},
         {0, 0, 0},
         {{"X-KniehebelWaagerecht3", -48, 0, 0}},
         {}},
        {"a raster clamp rises by up to 15 and writes the width and height it was made with",
         "TQvRasterschelle",
         "N1 B20 H30 Bez=RS",
         {{{-16.5, -16.5, 0}, {16.5, 16.5, 30}}, {{14.5, -7.25, 0}, {30, 7.25, 30}}},
         {0, 0, 0},
         {-22, 0, 0},
         {{"Z-Rasterschelle", 0, 15, 0}},
         {{"Typ", "Rasterschelle"}, {"Breite", "20"}, {"Hoehe", "30"}}},
        {"a clamp sheet: its thickness below 10 swapped into place",
         "TQvSpannerblech",
         "N4711 LL5 BB150 HH40",
         {{{0, -2.5, 0}, {150, 2.5, 20}}, {{113, -2.5, 20}, {150, 2.5, 40}}},
         {5, 0, 0},
         {-131.5, 0, -32.5},
         {},
         {{"Typ", "Spannerblech"},
          {"Laenge", "40"},
          {"Breite", "5"},
          {"Hoehe", "150"},
          {"Name", "Spannerblech Rasterschelle 150x5x40"}}},
        {"a clamp sheet of single-letter keys",
         "TQvSpannerblech",
         "N4711 L120 B4 H60",
         {{{0, -2, 0}, {120, 2, 20}}, {{83, -2, 20}, {120, 2, 60}}},
         {5, 0, 0},
         {-101.5, 0, -52.5},
         {},
         {{"Hoehe", "120"}}},
    };
    for (const TStackCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = Built(c.Class, c.Text);
        // Ends the test if a class name is unknown, since the next line dereferences the part.
        ASSERT_TRUE(e);
        EXPECT_TRUE(IsStack(*e, c));
    }
}

// The catalogue's small, medium and large horizontal toggle clamp are built as the three
// models, their adjustment included; the generic box of their dimensions is no clamp.
TEST_F(QvSpannDruck, TheCatalogueToggleClampsAreTheHorizontalModels) {
    // Each catalogue class stands beside the model it must equal. The models' own sizes are fixed
    // in the stack cases above, so here a comparison of the two is enough.
    const std::pair<const char*, const char*> pairs[] = {
        {"TQvKniehebel88188", "TQvKniehebelWaagerecht1"},
        {"TQvKniehebel50930", "TQvKniehebelWaagerecht2"},
        {"TQvKniehebel51623", "TQvKniehebelWaagerecht3"}};
    for (const auto& [clamp, model] : pairs) {
        SCOPED_TRACE(clamp);
        // SubDX16 is given to both so that the comparison covers the adjustment as well: a class
        // that ignored it would differ in the item's StackPlus.
        const auto a = Built(clamp, "N1 SubDX16");
        const auto m = Built(model, "N1 SubDX16");
        ASSERT_TRUE(a && m);
        TQvElement* ia = ItemOf(dynamic_cast<TQvContainer&>(*a));
        TQvElement* im = ItemOf(dynamic_cast<TQvContainer&>(*m));
        const std::vector<TBox> va = VolumesOf(*ia), vm = VolumesOf(*im);
        ASSERT_EQ(va.size(), vm.size());
        // Without this a pair of single boxes could agree and pass. The generic clamp has one box,
        // while the horizontal models have three or four.
        ASSERT_GE(va.size(), 3u);
        for (std::size_t i = 0; i < va.size(); ++i) {
            EXPECT_TRUE(NearVec(va[i].first, vm[i].first)) << i;
            EXPECT_TRUE(NearVec(va[i].second, vm[i].second)) << i;
        }
        EXPECT_TRUE(NearVec(ia->StackPlus(), im->StackPlus()));
    }
}

TEST_F(QvSpannDruck, ArticlesNamesAndTagsOfTheParts) {
    auto set = Built("TQvDruckstueckVerbindungssatz", "N4711 Par=\"D6 L30\" DSOben");
    // The leading N of the text is not part of the article number. With DSOben the connection
    // set's item gets a # at the end, and the same set without DSOben does not.
    EXPECT_EQ(ItemOf(dynamic_cast<TQvContainer&>(*set))->BaseArtNr(), "4711#");
    auto below = Built("TQvDruckstueckVerbindungssatz", "N4711 Par=\"D6 L30\"");
    EXPECT_EQ(ItemOf(dynamic_cast<TQvContainer&>(*below))->BaseArtNr(), "4711");
    auto pin = Built("TQvDruckstueckVerbindungsstift", "N4711 Bez=Stift DD10 LL30");
    auto& pc = dynamic_cast<TQvContainer&>(*pin);
    EXPECT_EQ(ItemOf(pc)->Name(), "Stift") << "the item is named, not the part";
    EXPECT_FALSE(StackOf(pc)->Tagged(tgUnsichtbar)) << "the pin's stack dummy shows";
    auto screw = Built("TQvKnieDruck", "N4711 Bez=Schraube Par=\"M8 X60\"");
    // The casts go to references, so a child of another type throws and fails the test instead of
    // giving a null pointer. The item of the screw is itself a container, and its first child is
    // the head.
    auto& head = dynamic_cast<TQvZylinderLocal&>(
        *dynamic_cast<TQvContainer&>(*ItemOf(dynamic_cast<TQvContainer&>(*screw))).First());
    EXPECT_EQ(head.Name(), "D");
    EXPECT_EQ(head.LabelText(), "4711");
    EXPECT_EQ(head.LabelRotation(), 90);
    EXPECT_EQ(screw->Name(), "Schraube") << "the whole screw is named";
    auto ext = Built("TQvKnieVerl", "N899452");
    // No Bez is given, so this is the name the extension brings along for its item.
    EXPECT_EQ(ItemOf(dynamic_cast<TQvContainer&>(*ext))->Name(), "Spannerverlängerung");
    // Here the thickness already stands in BB, so nothing is exchanged; in the stack cases LL5
    // BB150 leads to the same sheet.
    auto sheet = Built("TQvSpannerblech", "N4711 LL150 BB5 HH40");
    EXPECT_TRUE(sheet->Tagged(tgFlexArtNr));
    EXPECT_TRUE(sheet->Tagged(tgUseParentMakeCaption));
    EXPECT_TRUE(sheet->Tagged(tgShouldHaveLayer));
    EXPECT_EQ(sheet->Color().FIndex, QvColorGray.FIndex);
    EXPECT_EQ(ItemOf(dynamic_cast<TQvContainer&>(*sheet))->BaseArtNr(), "4711");
    auto left = Built("TQvSpannerblech", "N4711 LL150 BB5 HH40 Bez=Links Left=1");
    EXPECT_EQ(left->Name(), sheet->Name()) << "name and side change nothing";
    // The written keys are not named after the text's own letters: HH40 is written as Laenge, and
    // the 150 goes to Hoehe.
    EXPECT_EQ(WrittenKey(*left, "Laenge"), "40");
}

TEST_F(QvSpannDruck, NwrOnTheRingAndOnTheExtensionsItem) {
    auto ring = Built("TQvKnieRingDruck", "N80451 Par=\"D20\" NWR1");
    EXPECT_TRUE(ring->Tagged(tgNoWrite));
    TSysIniFile ini;
    int n = 0;
    // n is passed by reference as the running number of sections. Staying at 0 shows that the part
    // took no number, so the parts after it would leave no gap.
    ring->WriteQVX(ini, n);
    EXPECT_EQ(n, 0) << "not written";
    // The same NWR1 acts in a different place here: the extension itself stays writable and just
    // its item carries the tag.
    auto ext = Built("TQvKnieVerl", "N899452 NWR1");
    EXPECT_FALSE(ext->Tagged(tgNoWrite));
    EXPECT_TRUE(ItemOf(dynamic_cast<TQvContainer&>(*ext))->Tagged(tgNoWrite)) << "the item only";
    // The counter-check: without NWR1 the item has no tag, so it does come from the text and is
    // not set for extensions in general.
    auto plain = Built("TQvKnieVerl", "N899452");
    EXPECT_FALSE(ItemOf(dynamic_cast<TQvContainer&>(*plain))->Tagged(tgNoWrite));
}

TEST_F(QvSpannDruck, AnUnknownRingOrExtensionArticleIsRefused) {
    // Both classes look their article up and know just certain numbers. 4711, which other parts
    // accept, is refused with eMinor and no part is returned.
    EXPECT_THROW(Built("TQvKnieRingDruck", "N4711 Par=\"D20\""), TQvElement::eMinor);
    EXPECT_THROW(Built("TQvKnieVerl", "N4711"), TQvElement::eMinor);
    // The article below builds well in the stack cases, so its refusal after this call is due to
    // the changed tables. The call stands last because the checks above are meant to run with the
    // usual ones.
    UseKitTables("");
    EXPECT_THROW(Built("TQvKnieVerl", "N899452"), TQvElement::eMinor) << "no table, no article";
}

TEST_F(QvSpannDruck, ChangeItemRebuildsTheSheetFromACleanItem) {
    auto e = Built("TQvSpannerblech", "N4711 LL150 BB5 HH40");
    auto& s = dynamic_cast<TQvSpannerblech&>(*e);
    // Two changes in a row, as a single one would not show whether boxes of an earlier change
    // remain. The arguments are article, length, thickness and height.
    s.ChangeItem("4712", 100, 6, 50);
    s.ChangeItem("4713", 120, 4, 60);
    // The first three fields stay empty because IsStack doesn't read them. With 120, 4 and 60 the
    // upper box starts at 120 - 37 = 83 and the dummy sits at -(120 - 18.5) = -101.5 and -(60 -
    // 7.5) = -52.5.
    EXPECT_TRUE(IsStack(s, {"",
                            "",
                            "",
                            {{{0, -2, 0}, {120, 2, 20}}, {{83, -2, 20}, {120, 2, 60}}},
                            {5, 0, 0},
                            {-101.5, 0, -52.5},
                            {},
                            {{"Hoehe", "120"}, {"Laenge", "60"}}}))
        << "exactly two boxes";
    EXPECT_EQ(s.BaseArtNr(), "4713");
    // The article is kept in two places, on the sheet and on its item, and both have to follow the
    // change. The name is made again from the new sizes.
    EXPECT_EQ(s.Item()->BaseArtNr(), "4713");
    EXPECT_EQ(s.Name(), "Spannerblech Rasterschelle 120x4x60");
}

// The item's caption pass, open for the test.
class TCaptionedSheet : public TQvSpannerblechItem {
public:
    using TQvSpannerblechItem::MakeCaption;
};

TEST_F(QvSpannDruck, TheSheetsCaptionOnItsTwoSides) {
    TCaptionedSheet item;
    // The item is set up by hand and without its sheet: sizes first, then the article and one box,
    // so that the caption pass has something to work on.
    item.InitVolume("S", 150, 5, 40);
    item.SetBaseArtNr("4711");
    item.AddBox(0, -2.5, 0, 150, 2.5, 20);
    // Captions depend on this switch of the shared drawing kernel, so it has to be on before the
    // pass is recorded.
    K.SetDrawNames(true);
    std::vector<std::string> texts;
    for (const std::string& c : Calls([&] { item.MakeCaption(); })) {
        // Keeps the recorded calls that begin with text; the pass may also set colours or
        // positions, which do not matter here.
        if (c.rfind("text", 0) == 0) {
            texts.push_back(c);
        }
    }
    EXPECT_EQ(texts.size(), 2u) << JoinCalls(texts);
    for (const std::string& t : texts) {
        EXPECT_NE(t.find(" 5"), std::string::npos) << "as high as the sheet is thick: " << t;
    }
}

TEST_F(QvSpannDruck, AClonedClampHoldsItsOwnItemAndStack) {
    auto e = Built("TQvSpannerBase", "N1 Par=\"L40 H10 B20\"");
    auto c = TQvElement::Clone(*e);
    auto& s = dynamic_cast<TQvSpannerBase&>(*c);
    // Stops here if the number is wrong, as the next lines take the item from 1 and the dummy from
    // 2. If the clone kept the children of its own construction beside the copied ones, there
    // would be more than three.
    ASSERT_EQ(s.Count(), 3) << "variator, item, stack: no parts left from its construction";
    // Item() and Stack() must lead to the clone's own children. Pointers taken over from the
    // original would still look right by value, so the addresses are compared.
    EXPECT_EQ(s.Item(), s.GetElement(1));
    EXPECT_EQ(s.Stack(), s.GetElement(2));
    EXPECT_TRUE(NearVec(s.Item()->StackPlus(), {-50, 0, 20}));
    // The generic clamp has a single box; two would mean that the constructor's box stayed beside
    // the copied one.
    EXPECT_EQ(s.Item()->VolumeList().Count(), 1);
    EXPECT_EQ(WrittenKey(s, "Typ"), "MDyn") << "one placed child";
    auto sheet = Built("TQvSpannerblech", "N4711 LL150 BB5 HH40");
    auto cs = TQvElement::Clone(*sheet);
    auto& cl = dynamic_cast<TQvSpannerblech&>(*cs);
    // Changing the clone proves the link in use: if its item pointer still led to the original,
    // the wrong sheet would be rebuilt. The item is child 0 here because a sheet has no variator
    // in front.
    cl.ChangeItem("4712", 100, 6, 50);
    EXPECT_EQ(cl.Item()->VolumeList().Count(), 2);
    EXPECT_EQ(cl.Item(), cl.GetElement(0)) << "the clone's own item is rebuilt";
}

TEST_F(QvSpannDruck, TheAttachmentPointsAreNeverWritten) {
    for (const char* cls : {"TQvSpannerRefP", "TQvSpannerblechRefP"}) {
        SCOPED_TRACE(cls);
        // Created by class name alone, with no text and no AfterCreateByParam, so the tags tested
        // below must already be set by construction.
        auto p = TSysClassMgr<TQvElement>::TryCreate(cls);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->Tagged(tgNoWrite));
        EXPECT_TRUE(p->Tagged(tgNoVerbinder));
        TSysIniFile ini;
        int n = 0;
        p->WriteQVX(ini, n);
        // The writer is called directly to show that the tag takes effect, not just that it is
        // set.
        EXPECT_EQ(n, 0);
    }
}
} // namespace
