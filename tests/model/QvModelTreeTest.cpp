// The nodes of the structure tree: one per model with its file name relative to the main
// model's, the containers with visible content, molecules as one node, flattened containers,
// the property records, which nodes expand, and what a node resolves to.
#include <gtest/gtest.h>

#include <string>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "ModelQv.h"
#include "QvModelTree.h"

namespace {
// The tests fill small models, let BuildModelTree turn them into nodes and compare the result as
// indented text made by Dump. SetUp prepares the main model on its base model and one adaptation
// record; AddSub hangs further models below it. A node's Data pointer decides what it stands for,
// and the last test goes the opposite way, from a node and its parents back to model, element and
// record.
class QvModelTree : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        // The null owner makes this the main model, while AddSub passes the owning model instead.
        M.Initialize(Item("main"), &Base, nullptr);
        Rec = &Base.Adaptations().CreateNew();
    }
    TSysProjectManager::TItem* Item(const std::string& Name) {
        TSysProjectManager::TItem* item = nullptr;
        // The project consists of an empty qvx-main.ini in the temporary folder. Load hands the
        // item back through its second argument, which starts as null.
        GlobalProjectManager()->Load(MakeProject(Tmp, Name, {{"qvx-main.ini", ""}}), item);
        return item;
    }
    // The base model has to exist before Initialize, which takes its address. The returned
    // reference stays valid after the item is moved into the list and when the list grows, because
    // the model lives on the heap and only pointers move.
    TModelQv& AddSub(TModelQv& Owner, const std::string& Name) {
        auto item = std::make_unique<TModelQv::TSubModelItem>();
        item->FileName = Name + ".qvx";
        item->BaseModel = std::make_unique<TBaseModel>();
        item->Model = std::make_unique<TModelQv>();
        item->Model->Initialize(Item(Name), item->BaseModel.get(), &Owner);
        TModelQv& m = *item->Model;
        Owner.MehrfachListe().push_back(std::move(item));
        return m;
    }
    // The container takes the element over and Add returns a plain pointer to it, so callers can
    // still set tags or add children.
    template <class T = TQvElement> T* Leaf(TQvContainer& C, const std::string& Name) {
        return C.Add(std::make_unique<T>(Name, apNone, true));
    }
    TQvContainer* Box(TQvContainer& C, const std::string& Name) {
        return C.Add(std::make_unique<TQvContainer>(Name, apNone, true));
    }
    // One line per node, indented by depth: "M" model, "E" element, "P" property record, "-"
    // no data; the element's name in place of its text; "+" when it expands.
    static std::string Dump(const TModelTreeNode::TList& Nodes, int Depth = 0) {
        std::string s;
        for (const auto& n : Nodes) {
            s += std::string(2 * Depth, ' ');
            // A node without data holds null. Each dynamic_cast then yields null as well, and the
            // node ends in the last branch as "-".
            if (auto* e = dynamic_cast<TQvElement*>(n->Data)) {
                s += "E " + e->Name();
            } else if (dynamic_cast<TModelQv*>(n->Data)) {
                s += "M " + n->Text;
            } else if (dynamic_cast<TQvProperties*>(n->Data)) {
                s += "P " + n->Text;
            } else {
                s += "- " + n->Text;
            }
            s += ExpandsTreeNode(n->Data) ? "+\n" : "\n";
            s += Dump(n->Children, Depth + 1);
        }
        return s;
    }
    // Members are destroyed in reverse order. The model M goes first, while its base model and the
    // project folder still exist.
    TTempFolder Tmp;
    TBaseModel Base;
    TBaseModel::TAdaptation* Rec = nullptr;
    TModelQv M;
};

TEST_F(QvModelTree, ContainersWithVisibleContentMoleculesAndFlattenedParts) {
    Leaf(M.Rahmen(), "r1");
    Leaf(M.Rahmen(), "hidden")->SetTag(tgUnsichtbar);
    // The container itself is visible, but its only child is hidden. It must vanish from the tree
    // like an empty one.
    Box(M.Fussplatten(), "only hidden")
        ->Add(std::make_unique<TQvElement>("h", apNone, true))
        ->SetTag(tgUnsichtbar);
    TQvContainer* mol = Box(M.Konsolen(), "mol");
    // A molecule becomes one node: "mol" is expected without "part" below it.
    mol->SetTag(tgMolecule);
    Leaf(*mol, "part");
    TQvContainer* flat = Box(M.Konsolen(), "flat");
    // A container with this tag gets no node of its own. Its child "f1" moves up to the level
    // where "flat" would stand.
    flat->SetTag(tgNoSubtree);
    Leaf(*flat, "f1");
    TQvContainer* explode = Box(M.Konsolen(), "explode");
    // This tag also drops the container's own node, but "inner" below it keeps its node and its
    // child "x1".
    explode->SetTag(tgWriteExplode);
    Box(*explode, "inner")->Add(std::make_unique<TQvElement>("x1", apNone, true));
    // Group and assembly keep their nodes and children but are expected without "+", as is the
    // adaptation. ExpandsTreeNode decides this by the object, not by whether there are children.
    Leaf<TQvGroup>(M.Konsolen(), "group")->Add(std::make_unique<TQvElement>("g1", apNone, true));
    Leaf<TQvAssembly>(M.Konsolen(), "asm")->Add(std::make_unique<TQvElement>("a1", apNone, true));
    auto ada = std::make_unique<TQvAdaptation>();
    ada->InitAdaObj(Rec, false, sm_Undefined);
    ada->SetName("ada");
    ada->Add(std::make_unique<TQvElement>("c1", apNone, true));
    M.AdaOrig().Add(std::move(ada));

    const TModelTreeNode::TList tree = BuildModelTree(M, false);
    EXPECT_EQ(Dump(tree), "M main.qvx+\n"
                          "  E Positionen+\n"
                          "    E " +
                              M.AdaOrig().Name() +
                              "+\n"
                              "      E ada\n"
                              "        E c1+\n"
                              "  E Aufbau+\n"
                              "    E " +
                              M.Rahmen().Name() +
                              "+\n"
                              "      E r1+\n"
                              "    E " +
                              M.Konsolen().Name() +
                              "+\n"
                              "      E mol+\n"
                              "      E f1+\n"
                              "      E inner+\n"
                              "        E x1+\n"
                              "      E group\n"
                              "        E g1+\n"
                              "      E asm\n"
                              "        E a1+\n")
        << "no records, no \"Eigenschaften\"; empty containers and hidden parts are skipped";
    ASSERT_FALSE(tree.empty());
    // The path runs from the model over its second child, "Aufbau", to the container of the frames
    // and its first element. Dump prints names, so the node's real text is checked here.
    const TModelTreeNode& r1 = *tree[0]->Children[1]->Children[0]->Children[0];
    EXPECT_EQ(r1.Text, static_cast<TQvElement*>(r1.Data)->TreeInfo());
}

TEST_F(QvModelTree, TopContainersSubModelsAndPropertyRecords) {
    // The multi-frame system is what lets the sub-model and the property records appear. The
    // second half of the test switches it and expects both to be gone.
    Base.System = sysMultiFr;
    TModelQv& a = AddSub(M, "a");
    Leaf(M.Extern(), "ext");
    // With true only the top containers are listed, and the one for frames is not among them. This
    // element must therefore be missing below.
    Leaf(M.Rahmen(), "frame only in the standard tree");
    // Hidden elements are skipped elsewhere, but a top container stays in the tree and its text
    // gets a leading "*".
    M.Adaptionen().SetTag(tgUnsichtbar);
    Leaf(M.AdaOrig(), "in ada");
    Leaf(a.Sonstiges(), "misc");
    TQvProperties* named = nullptr;
    M.PListe().TryFindOrCreate("Rec", named);
    TQvProperties* unnamed = nullptr;
    // A blank name leaves the record without tree text, so its node shows the class name
    // TQvProperties.
    M.PListe().TryFindOrCreate(" ", unnamed);

    const TModelTreeNode::TList tree = BuildModelTree(M, true);
    EXPECT_EQ(Dump(tree), "M main.qvx+\n"
                          "  E " +
                              M.Adaptionen().Name() +
                              "+\n"
                              "    E " +
                              M.AdaOrig().Name() +
                              "+\n"
                              "      E in ada+\n"
                              "  E " +
                              M.Extern().Name() +
                              "+\n"
                              "    E ext+\n"
                              "  - Eigenschaften\n"
                              "    P Rec+\n"
                              "    P TQvProperties+\n"
                              "M a.qvx+\n")
        << "the sub-model relative to the main model's folder, without visible top containers "
           "or records; a record without tree text under its class name";
    ASSERT_FALSE(tree.empty());
    ASSERT_FALSE(tree[0]->Children.empty());
    EXPECT_EQ(tree[0]->Children[0]->Text, "*" + M.Adaptionen().TreeInfo())
        << "a hidden top container is marked";

    // The same model is built again with only the system changed. The two children left are
    // Adaptionen and Extern.
    Base.System = sysIndiBase;
    const TModelTreeNode::TList free = BuildModelTree(M, true);
    ASSERT_EQ(free.size(), 1u) << "no multi-frame design any more";
    EXPECT_EQ(free[0]->Children.size(), 2u) << "no records in freestyle mode";
    // Given as the root, the sub-model shows its own content in the standard tree. As part of the
    // main model's tree above, it had no children.
    EXPECT_EQ(Dump(BuildModelTree(a, false)), "M a.qvx+\n"
                                              "  E " +
                                                  a.Sonstiges().Name() +
                                                  "+\n"
                                                  "    E misc+\n")
        << "a model of its own";
}

TEST_F(QvModelTree, NodesResolveToModelElementOrRecord) {
    TQvProperties* rec = nullptr;
    M.PListe().TryFindOrCreate("Rec", rec);
    TQvElement* e = Leaf(M.Rahmen(), "e");
    TModelQv* m = nullptr;
    TQvElement* el = nullptr;
    TQvProperties* p = nullptr;
    // A class derived from TObject that is neither model, element nor record, for the row that has
    // to fail.
    struct TBaseModelObject : TObject {
    } other;
    struct TRow {
        const char* Why;
        // The path starts at the node itself and goes up through its parents to the root. A null
        // entry is a node without data, such as "Eigenschaften".
        std::vector<TObject*> Path;
        bool Res;
        TModelQv* Model;
        TQvElement* Element;
        TQvProperties* Properties;
    };
    // A model resolves to itself and to its QvListe as the element. Elements and records take the
    // nearest model further up the path, even across the null entry of "Eigenschaften". An empty
    // path counts as success with nothing found.
    const TRow rows[] = {
        {"no node", {}, true, nullptr, nullptr, nullptr},
        {"the node Eigenschaften", {nullptr, &M}, true, nullptr, nullptr, nullptr},
        {"a model", {&M}, true, &M, &M.QvListe(), nullptr},
        {"an element, its model above", {e, &M.Rahmen(), &M}, true, &M, e, nullptr},
        {"a record below Eigenschaften", {rec, nullptr, &M}, true, &M, nullptr, rec},
        {"an element without a model above", {e}, true, nullptr, e, nullptr},
        {"another class", {&other, &M}, false, nullptr, nullptr, nullptr},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Why);
        // All three results start with real objects. A row that expects null therefore proves that
        // the function clears the variable, also when it returns false.
        m = &M;
        el = e;
        p = rec;
        EXPECT_EQ(GetTreeNodeObjects(r.Path, m, el, p), r.Res);
        EXPECT_EQ(m, r.Model);
        EXPECT_EQ(el, r.Element);
        EXPECT_EQ(p, r.Properties);
    }
}
} // namespace
