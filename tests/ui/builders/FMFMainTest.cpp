// The multi-frame builder over a spy port and a multi-frame design of two sub-designs: execution,
// the model selection with its rows and steps, "+" and turns with their tickets, the rebuild
// guard, merging, property records, picks, the selection by name and the grid.
#include <gtest/gtest.h>

#include <optional>

#include "BaseModelTestSupport.h"
#include "BuildersTestSupport.h"
#include "FFaceData.h"
#include "FMFMain.h"
#include "MeasuringClick.h"
#include "ModelQv.h"
#include "OpenGrid.h"
#include "QvQuader.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"

namespace {

// A model whose frame raster the test sets.
class TRasterModel : public TModelQv {
public:
    // Writes the inherited field directly. AddSub builds the sub-models as this class so that
    // SetUp can give both a raster of 25, while M stays a plain TModelQv without one.
    void SetRaster(double R) { FRastermassRahmen = R; }
};

// Takes the place of the builder's real port: nothing is recalculated, built, merged or written
// here. Each call only leaves a string in Calls, a verb and, for the per-model calls, the model's
// file name, so one vector comparison checks number, order and target together.
class TMFSpyPort : public TMFModelQvPort {
public:
    TModelQv* Model() override { return Main; }
    void RecalcFrame(TBaseModel*) override { Calls.push_back("RecalcFrame"); }
    // The call is logged before DuringBuild runs, so a nested build would show up as a second
    // entry behind the outer one.
    void MkAufbauFrameOnly(TModelQv& M) override {
        Calls.push_back("MkAufbau " + M.OrigFileName());
        if (DuringBuild)
            DuringBuild();
    }
    void MergeFrames(TModelQv& M) override { Calls.push_back("Merge " + M.OrigFileName()); }
    void WriteProperties(TModelQv& M) override { Calls.push_back("Write " + M.OrigFileName()); }
    // Not owned: SetUp points it at the fixture's M.
    TModelQv* Main = nullptr;
    std::vector<std::string> Calls;
    std::function<void()> DuringBuild;
};

// Exposes the pick handler the view calls.
class TTestMF : public TMFMF {
public:
    using TMFMF::OnPickResult;
    using TMFMF::TMFMF;
};

// Holds a multi-frame design M with the two sub-designs a and b. A, B, FrameA, FrameB and Spy are
// plain pointers into objects owned by M's lists or by MF, so they are valid only as long as those
// owners keep the objects.
class MultiFrameBuilder : public testing::Test {
protected:
    struct THandler : TObject {
        MultiFrameBuilder* Owner = nullptr;
        // Logs two commands and ignores the rest, so other tickets cannot upset the expected
        // lists. The sub-model's path is cut to its file name because the folder differs with the
        // temporary directory.
        void Handle(TSysTicket* T) {
            if (T->Command() == "cmd.SetSubModel")
                Owner->Tickets.push_back(T->Command() + " " + ExtractFileName(T->Params()));
            else if (T->Command() == "cmd.DimPosChanged")
                Owner->Tickets.push_back(T->Command());
        }
    } Handler;

    void SetUp() override {
        Folders.ProjectFolder();
        Base.System = sysMultiFr;
        M.Initialize(Item("main"), &Base, nullptr);
        A = &AddSub("a", {1250, 100, 0}, {2000, 1000, 800});
        B = &AddSub("b", {0, 0, 0}, {1500, 800, 600});
        A->SetRaster(25);
        B->SetRaster(25);
        auto Q = std::make_unique<TQvQuaderQv>();
        Q->SetName("console cuboid");
        M.Konsolen().Add(std::move(Q));
        // The list takes ownership. The returned pointer is kept because the pick and property
        // tests need the element's address.
        FrameA = A->Rahmen().Add(std::make_unique<TQvElement>("frame a", apNone, true));
        FrameB = B->Rahmen().Add(std::make_unique<TQvElement>("frame b", apNone, true));
        Handler.Owner = this;
        TicketController().RegisterTicketHandler(&Handler, &THandler::Handle);
        auto P = std::make_unique<TMFSpyPort>();
        // The pointer has to be taken before P is moved into the builder; afterwards P is null and
        // the spy could no longer be reached.
        Spy = P.get();
        Spy->Main = &M;
        MF = std::make_unique<TTestMF>(
            std::make_unique<TTraceDrawKernel>(&Panel), [] { return 0u; }, std::move(P));
        MF->OnEditValue = [this](const std::string&, double& V, int) {
            if (!NextValue)
                return false;
            V = *NextValue;
            return true;
        };
    }
    // The builder goes first, while the models it points to still exist. The handler must then be
    // unregistered with the same object and method, or the controller would keep a pointer into a
    // destroyed fixture.
    void TearDown() override {
        MF.reset();
        TicketController().UnregisterTicketHandler(&Handler, &THandler::Handle);
    }
    // Load hands the item back through its reference argument. The variable starts as null, so it
    // stays null unless Load sets it.
    TSysProjectManager::TItem* Item(const std::string& Name) {
        TSysProjectManager::TItem* item = nullptr;
        GlobalProjectManager()->Load(MakeProject(Tmp, Name, {{"qvx-main.ini", ""}}), item);
        return item;
    }
    // Adds a sub-design with its own standard base model and M as its parent argument. The
    // reference m is taken before the pointer moves into the item; moving a unique_ptr leaves the
    // object where it is, so m stays valid and keeps the derived type that SetRaster needs.
    TRasterModel& AddSub(const std::string& Name, const TVector3D& Trans, const TVector3D& Size) {
        auto item = std::make_unique<TModelQv::TSubModelItem>();
        item->FileName = Name + ".qvx";
        item->BaseModel = std::make_unique<TBaseModel>();
        item->BaseModel->System = sysStdBase;
        auto Model = std::make_unique<TRasterModel>();
        TRasterModel& m = *Model;
        item->Model = std::move(Model);
        item->Model->Initialize(Item(Name), item->BaseModel.get(), &M);
        m.SetTrans(Trans);
        m.SetSize(Size);
        M.MehrfachListe().push_back(std::move(item));
        return m;
    }
    // Brings the builder to its starting state and drops what that logged, so a test sees only its
    // own calls. The local rebuild is still invalid afterwards, which is why the first change in a
    // test builds M and not the selected sub-model.
    void Execute() {
        MF->Execute(qvbFrame, nullptr, &Base);
        Spy->Calls.clear();
        Tickets.clear();
    }
    // Finds the node by the model's address in Data, not by its text. The tree is searched anew on
    // each call, so no test holds on to a node across a rebuild; nullptr means that the model has
    // no node.
    const TModelTreeNode* NodeOf(TModelQv& Of) {
        for (const TModelTreeNode* N : FlattenTree(MF->TreeNodes()))
            if (N->Data == &Of)
                return N;
        return nullptr;
    }
    void SelectModel(TModelQv& Of) { MF->SelectNode(NodeOf(Of)); }
    // Joins the captions with blanks and marks a disabled row with a trailing "-": a disabled row
    // "L" gives "L-", an enabled one "X1250" stays as it is.
    std::string Captions() const {
        std::string S;
        for (const auto& R : MF->Rows())
            S += (S.empty() ? "" : " ") + R.Caption + (R.Enabled ? "" : "-");
        return S;
    }

    // Static, so one panel serves every test and outlives each kernel that was given its address.
    inline static TTestPanel Panel{200, 100};
    TTestAppFolders Folders{"Qv-Tessaro-MF"};
    TTempFolder Tmp;
    TRecordingUiHook Hook;
    // Must be declared after Hook: it refers to the hook and has to be destroyed before it.
    TUiHookScope HookScope{Hook};
    TBaseModel Base;
    TModelQv M;
    TRasterModel* A = nullptr;
    TRasterModel* B = nullptr;
    TQvElement* FrameA = nullptr;
    TQvElement* FrameB = nullptr;
    TMFSpyPort* Spy = nullptr;
    std::unique_ptr<TTestMF> MF;
    std::vector<std::string> Tickets;
    std::optional<double> NextValue;
};

} // namespace

TEST_F(MultiFrameBuilder, ExecuteCopiesTheConsoleCuboidsRecalculatesAndFillsTheTree) {
    MF->Execute(qvbFrame, nullptr, &Base);
    // The order counts: the frame is recalculated before the build, and the build is for M, not
    // for a sub-model.
    EXPECT_EQ(Spy->Calls,
              (std::vector<std::string>{"RecalcFrame", "MkAufbau " + M.OrigFileName()}));
    ASSERT_EQ(MF->TempGroup().Count(), 1);
    EXPECT_NE(MF->TempGroup().GetElement(0), M.Konsolen().GetElement(0)) << "a copy";
    EXPECT_EQ(MF->TempGroup().GetElement(0)->Name(), "console cuboid");
    EXPECT_NE(NodeOf(*A), nullptr);
    EXPECT_NE(NodeOf(*B), nullptr);
    EXPECT_EQ(MF->CurrSelectedModel(), &M) << "the first node";
    EXPECT_TRUE(MF->LocalRebuildInvalid()) << "the first change rebuilds everything";
    MF->Execute(qvbFrame, nullptr, &Base);
    EXPECT_EQ(MF->TempGroup().Count(), 1) << "emptied first";
}

TEST_F(MultiFrameBuilder, RowsAndStepsFollowTheSelectedModel) {
    Execute();
    EXPECT_EQ(Captions(), "X0 Y0 Z0 L- B- H-") << "the multi-frame main model: X, Y, Z only";
    EXPECT_EQ(MF->TxyzInc(), 0) << "no raster in the main model";
    SelectModel(*A);
    EXPECT_EQ(Captions(), "X1250 Y100 Z0 L2000 B1000 H800");
    EXPECT_EQ(Tickets, (std::vector<std::string>{"cmd.SetSubModel a.qvx"}));
    struct TStep {
        const char* Why;
        TRasterModel* Select;
        double Set, Expected;
    };
    // The cases build on each other, as each starts with the selection left by the one before. 30
    // is no multiple of 25, so the change from A to B turns it into 25; 50 is twice 25 and
    // survives the change back to A; 30 then stays because A is selected again. A Set of -1 means
    // that no step is entered.
    const TStep steps[] = {
        {"0 becomes the raster", A, -1, 25},
        {"a step not on the raster becomes it for another model", B, 30, 25},
        {"a multiple stays", A, 50, 50},
        {"the same model keeps any step", A, 30, 30},
    };
    for (const TStep& S : steps) {
        SCOPED_TRACE(S.Why);
        if (S.Set >= 0) {
            MF->SetTxyzInc(S.Set);
            MF->SetSxyzInc(S.Set);
        }
        SelectModel(*S.Select);
        EXPECT_EQ(MF->TxyzInc(), S.Expected);
        EXPECT_EQ(MF->SxyzInc(), S.Expected);
        // The turning step does not follow the raster: it is 90 in each case, whatever was set for
        // the other two.
        EXPECT_EQ(MF->RxyzInc(), 90);
    }
}

TEST_F(MultiFrameBuilder, PlusOnXMovesTheFrameAndReportsIt) {
    Execute();
    SelectModel(*A);
    MF->SetTxyzInc(25);
    // Clears the model's flag and both logs, so that the checks below see the effect of this one
    // step.
    A->SetChanged(false);
    Spy->Calls.clear();
    Tickets.clear();
    // Row 0 is X and goes by the Txyz step: 1250 + 25 = 1275. The manual value also switches off
    // the calculated frame position.
    MF->WBPlusMinus(0, +1);
    EXPECT_EQ(MF->Rows()[0].Caption, "X1275");
    EXPECT_FALSE(A->RahmenPosCalc());
    EXPECT_EQ(Spy->Calls, (std::vector<std::string>{"MkAufbau " + M.OrigFileName()}))
        << "the first change rebuilds the whole model";
    EXPECT_EQ(Tickets, (std::vector<std::string>{"cmd.SetSubModel a.qvx", "cmd.SetSubModel a.qvx",
                                                 "cmd.DimPosChanged"}))
        << "the rebuild selects the model's node again, then the change is reported";
    EXPECT_TRUE(MF->AnythingChanged());
    Spy->Calls.clear();
    MF->SetSxyzInc(25);
    // Row 4 is B and goes by the Sxyz step: 1000 - 25 = 975. Here the calculated dimensions are
    // switched off. The full build before has made local rebuilds valid, so A alone is built.
    MF->WBPlusMinus(4, -1);
    EXPECT_EQ(MF->Rows()[4].Caption, "B975");
    EXPECT_FALSE(A->RahmenDimCalc());
    EXPECT_EQ(Spy->Calls, (std::vector<std::string>{"MkAufbau " + A->OrigFileName()}))
        << "then only the selected model";
}

TEST_F(MultiFrameBuilder, TurnsGoToTheFrontOfTheSequence) {
    Execute();
    SelectModel(*A);
    // Row 8 turns about Z and row 6 about X, each by 90. The Z turn comes first, yet the result is
    // "RX90 RZ-90", because the later X turn is put in front; appending would give "RZ-90 RX90".
    // The text for display is the same sequence reversed.
    MF->WBPlusMinus(8, -1);
    MF->WBPlusMinus(6, +1);
    TTransformSeq Expected("RX90 RZ-90");
    EXPECT_EQ(A->TransformSeq(), Expected.Text());
    EXPECT_EQ(MF->TransformText(), Expected.ReverseText());
}

TEST_F(MultiFrameBuilder, RebuildIsNotReentered) {
    Execute();
    SelectModel(*A);
    // The hook calls back into the builder in the middle of a build. Without the guard the inner
    // call would reach MkAufbauFrameOnly and this hook again, and so on without end; with it only
    // the outer build is logged.
    Spy->DuringBuild = [this] { MF->Rebuild(true); };
    MF->Rebuild(false);
    EXPECT_EQ(Spy->Calls.size(), 1u);
    Spy->DuringBuild = nullptr;
    MF->Rebuild(false);
    EXPECT_EQ(Spy->Calls.size(), 2u) << "the guard is released";
}

TEST_F(MultiFrameBuilder, MergingOnlyStepsDesignsAndInvalidatesTheLocalRebuild) {
    Execute();
    SelectModel(*A);
    // A full build first makes the local rebuild valid, so the invalid state checked after
    // MergeClick can only come from that click.
    MF->Rebuild(false);
    ASSERT_FALSE(MF->LocalRebuildInvalid());
    Spy->Calls.clear();
    Base.MultiFrType = mfGetrennt;
    MF->MergeClick();
    EXPECT_TRUE(Spy->Calls.empty()) << "not stepped";
    EXPECT_TRUE(MF->LocalRebuildInvalid());
    // Although A is selected, the invalidated state makes this rebuild cover M.
    MF->Rebuild(false);
    EXPECT_EQ(Spy->Calls, (std::vector<std::string>{"MkAufbau " + M.OrigFileName()}));
    Spy->Calls.clear();
    Base.MultiFrType = mfGestuft;
    MF->MergeClick();
    EXPECT_EQ(Spy->Calls, (std::vector<std::string>{"Merge " + M.OrigFileName()}))
        << "only the stepped multi-frame design itself";
}

TEST_F(MultiFrameBuilder, PropertyRecords) {
    Execute();
    // Both models get the same three records, so the main model's disabled command cannot be put
    // down to an empty list.
    for (const char* N : {"p1", "p2", "p3"}) {
        TQvProperties* P = nullptr;
        M.PListe().TryFindOrCreate(N, P);
        A->PListe().TryFindOrCreate(N, P);
    }
    EXPECT_FALSE(MF->DeleteAllPropertiesEnabled()) << "the multi-frame main model";
    SelectModel(*A);
    ASSERT_TRUE(MF->DeleteAllPropertiesEnabled());
    // The hook answers the question in place of a user. "No" must leave all three records; the
    // same click with "Yes" empties the list, writes the properties and only then builds the
    // model.
    Hook.Answers = {IDNO};
    MF->DeleteAllPropertiesClick();
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text,
              "Es sind 3 Eigenschafts-Einträge vorhanden.\rSollen alle gelöscht werden ?");
    EXPECT_EQ(A->PListe().Count(), 3);
    Hook.Answers = {IDYES};
    Spy->Calls.clear();
    MF->DeleteAllPropertiesClick();
    EXPECT_EQ(A->PListe().Count(), 0);
    EXPECT_EQ(Spy->Calls, (std::vector<std::string>{"Write " + A->OrigFileName(),
                                                    "MkAufbau " + A->OrigFileName()}));

    FrameA->SetPropertiesAllowed(true);
    MF->SetCurrSelectedQvE(FrameA);
    ASSERT_TRUE(MF->PropertiesEnabled());
    bool Confirm = false;
    // Confirm is captured by reference, so the same handler cancels the first edit and accepts the
    // second. The record count shows the difference: 0, then 1.
    MF->OnEditProperties = [&Confirm](TQvProperties&) { return Confirm; };
    MF->PropertiesClick();
    EXPECT_EQ(A->PListe().Count(), 0) << "cancelled: the new record is dropped";
    Confirm = true;
    MF->SetCurrSelectedQvE(FrameA);
    MF->PropertiesClick();
    EXPECT_EQ(A->PListe().Count(), 1);
}

TEST_F(MultiFrameBuilder, PicksSelectTheSubModelsNode) {
    Execute();
    SelectModel(*A);
    // The pick result is filled by hand, with the group and the address of the element hit. FrameB
    // belongs to B while A is selected, so the first pick only changes the model; picking the same
    // frame again, now inside the selected model, selects the frame itself.
    TPickResult Res;
    Res.MainGroup = ngAppl;
    Res.Addr = FrameB;
    MF->OnPickResult(Res, true);
    EXPECT_EQ(MF->CurrSelectedModel(), B);
    EXPECT_EQ(MF->SelectedNode(), NodeOf(*B));
    EXPECT_EQ(MF->CurrSelectedQvE(), &B->QvListe()) << "the node's root element";
    Res.Addr = FrameA;
    MF->OnPickResult(Res, false);
    EXPECT_EQ(MF->CurrSelectedModel(), B) << "a pick without selection does nothing";
    Res.Addr = FrameB;
    MF->OnPickResult(Res, true);
    EXPECT_EQ(MF->CurrSelectedQvE(), FrameB) << "the selected model: only the element";
    EXPECT_TRUE(FrameB->Selected());
}

// The multi-frame view measures on the workpiece along the click's ray: where the click meets
// nothing, and where it meets a frame that gives no point of its own.
class MultiFrameBuilderKernel : public TWithShapeKernel<MultiFrameBuilder> {};

TEST_F(MultiFrameBuilderKernel, MeasuringClickMeetsThePlacedWorkpiece) {
    Execute();
    // The cast gives both list entries the same type; a bare nullptr beside a TQvElement* would
    // not let the loop deduce one.
    for (TQvElement* Hit : {static_cast<TQvElement*>(nullptr), FrameA}) {
        SCOPED_TRACE(Hit ? "on the frame" : "on nothing");
        BuildersTest::TMeasuringClick Measuring(*MF);
        if (Hit) {
            Measuring.Hit.MainGroup = ngAppl;
            Measuring.Hit.Addr = Hit;
            // no corner, point or edge of the frame under the click
            Measuring.Hit.Id.fill(-1);
        }
        MF->FaceDataForm = &Measuring.Form;
        BuildersTest::ExpectMeasuringOnTheWorkpiece(*MF, Measuring);
        // Measuring ends with each pass of the loop, so the builder must not keep the address of
        // its form.
        MF->FaceDataForm = nullptr;
    }
}

TEST_F(MultiFrameBuilder, SelectByNameAndGrid) {
    Execute();
    // An unknown name must leave the selection as it was, neither cleared nor moved to the first
    // node.
    const TModelTreeNode* Before = MF->SelectedNode();
    MF->Select("nowhere.qvx");
    EXPECT_EQ(MF->SelectedNode(), Before);
    MF->Select(NodeOf(*B)->Text);
    EXPECT_EQ(MF->CurrSelectedModel(), B);

    // The same grid goes through all the calls: an unknown axis letter and a raster of 0 must both
    // leave it hidden before the valid call shows it.
    TGrid G;
    MF->ChangeGitter(G, 'Q', 100);
    EXPECT_FALSE(G.Visible);
    MF->ChangeGitter(G, 'Z', 0);
    EXPECT_FALSE(G.Visible);
    EXPECT_EQ(G.NX, 0);
    MF->ChangeGitter(G, 'Z', 100);
    EXPECT_TRUE(G.Visible);
    EXPECT_EQ(G.VX, (TVector3D{100, 0, 0})) << "Z: the grid spans X and Y";
    EXPECT_EQ(G.VY, (TVector3D{0, 100, 0}));
}

// Shown, the view borrows the workpiece-face window and puts the tripods at the placement; a
// second activation must not lose the mode from before.
TEST_F(MultiFrameBuilder, ShownItBorrowsTheFaceWindowAndTheTripodMode) {
    BuildersTest::TRegistryScope Registry;
    TFaceDataForm Faces;
    MF->FaceDataForm = &Faces;
    std::vector<bool> Docks;
    MF->OnDockFaceWindow = [&Docks](bool Dock) { Docks.push_back(Dock); };
    const std::string Work = Tmp.Path() + "/work.qvx";
    MF->WorkFileName = [Work] { return Work; };
    MF->SetCenter({10, 20, 30});
    // Saves one centre and then moves the view away, so the centre found after FormShow must have
    // been loaded from the saved parameters. The request is used up by that one load.
    MF->SaveViewParams(Work);
    MF->SetCenter({0, 0, 0});
    MF->SetDoLoadViewParams();
    QvDrawState().SelectionMarkMode = skkStack;

    MF->FormShow();
    EXPECT_EQ(Faces.DrawContext(), MF->DrawContext());
    EXPECT_TRUE(Faces.OnRefreshParent);
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkNormal);
    EXPECT_EQ(MF->GetViewCenter(), (TVector3D{10, 20, 30}))
        << "the view parameters the host asked for";
    EXPECT_FALSE(MF->DoLoadViewParams);
    // The view is already active here. Were the current mode remembered again, skkNormal would
    // replace the saved skkStack and FormHide would restore the wrong one.
    MF->MFFormActivate();
    MF->FormHide();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack);
    EXPECT_EQ(Faces.DrawContext(), nullptr);
    EXPECT_FALSE(Faces.OnRefreshParent);
    EXPECT_EQ(Docks, (std::vector<bool>{true, false}));
    MF->MFFormDeactivate();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack) << "not active: nothing to give back";
    // The draw state is shared beyond this test, so the mode is put back. Faces is local and ends
    // before TearDown destroys the builder, hence the cleared pointer.
    QvDrawState().SelectionMarkMode = skkNormal;
    MF->FaceDataForm = nullptr;
}
