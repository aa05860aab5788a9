// The structure-creator tests' fixture.
#include "CreatorTestSupport.h"

#include <cmath>
#include <filesystem>

#include "ArticleModules.h"
#include "KitModules.h"

namespace {
// Article and kit modules are started once per test suite, and these flags record which of them
// this fixture started, so that teardown ends just those and leaves modules started elsewhere
// running. Before each test SetUp connects the model to its base model. The remaining functions
// place elements by their lower corner, look up children and compare positions with a tolerance.
bool StartedArticles = false;
bool StartedKit = false;
} // namespace

void CreatorTest::SetUpTestSuite() {
    if (!ArticleModulesInitialized()) {
        InitializeArticleModules();
        StartedArticles = true;
    }
    if (!KitModulesInitialized()) {
        InitializeKitModules();
        StartedKit = true;
    }
}

// Ends the modules in the reverse order of their start and clears the flags, so a following suite
// can start them again.
void CreatorTest::TearDownTestSuite() {
    if (StartedKit) {
        FinalizeKitModules();
        StartedKit = false;
    }
    if (StartedArticles) {
        FinalizeArticleModules();
        StartedArticles = false;
    }
}

void CreatorTest::SetUp() {
    M.Initialize(nullptr, &Base, nullptr);
}

TQvQuader& CreatorTest::Cuboid(TQvContainer& C, const std::string& Name, double Length,
                               TQvAlign Axis, const TVector3D& Lo, TQvProfile Profil) {
    std::unique_ptr<TQvQuader> q = TQvQuader::CreateQuader(TQvQuaderQv::StaticClass(), Name, Profil,
                                                           Length, Axis, qcmVarLength);
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        // Shifts the cuboid by the gap between its present lower end and the wanted one: an extent
        // of -50..50 with Lo 10 moves by 60 to 10..110. k advances with the axis.
        q->Move(Lo[k++] - q->NMinus(a), a);
    }
    return *C.Add(std::move(q));
}

TQvElement& CreatorTest::Block(TQvContainer& C, const std::string& Name, const TVector3D& Lo,
                               const TVector3D& Hi) {
    auto e = std::make_unique<TQvElement>(Name, apQv25D, true);
    e->SetLWH(Hi[0] - Lo[0], Hi[1] - Lo[1], Hi[2] - Lo[2]);
    // The box is laid out from the local origin and moved afterwards, so Lo 10 and Hi 30 give a
    // length of 20 lying at 10..30.
    e->AddLocalBox(0, 0, 0, Hi[0] - Lo[0], Hi[1] - Lo[1], Hi[2] - Lo[2]);
    e->Move(Lo[0], Lo[1], Lo[2]);
    return *C.Add(std::move(e));
}

void CreatorTest::CopyKitTables() {
    std::filesystem::create_directories(AppResDir());
    // QV_SOURCE_DIR must be set in the environment. Overwriting lets several tests copy into the
    // same folder.
    std::filesystem::copy_file(
        std::string(std::getenv("QV_SOURCE_DIR")) + "/articles/Resources/kit-tables.ini",
        JoinPath(AppResDir(), "kit-tables.ini"), std::filesystem::copy_options::overwrite_existing);
}

testing::AssertionResult Spans(TQvElement& E, TQvAlign A, double Lo, double Hi) {
    const double lo = E.NMinus(A), hi = E.NPlus(A);
    if (std::abs(lo - Lo) > 1e-6 || std::abs(hi - Hi) > 1e-6) {
        return testing::AssertionFailure()
               << E.Name() << " spans " << lo << ".." << hi << " on " << TQvAlignHelper::ToString(A)
               << " instead of " << Lo << ".." << Hi;
    }
    return testing::AssertionSuccess();
}

std::string Names(const TQvContainer& C) {
    std::string res;
    for (int i = 0; i < C.Count(); ++i) {
        res += (res.empty() ? "" : " ") + C.GetElement(i)->Name();
    }
    return res;
}

// Searches direct children only, by exact name.
TQvElement* Named(const TQvContainer& C, const std::string& Name) {
    for (int i = 0; i < C.Count(); ++i) {
        if (C.GetElement(i)->Name() == Name) {
            return C.GetElement(i);
        }
    }
    return nullptr;
}

bool Near(const TVector3D& A, const TVector3D& B) {
    return std::abs(A[0] - B[0]) < 1e-6 && std::abs(A[1] - B[1]) < 1e-6 &&
           std::abs(A[2] - B[2]) < 1e-6;
}

// E must not be null, so a result of Named needs its own check first.
testing::AssertionResult At(TQvElement* E, const TVector3D& P) {
    const TVector3D p = E->Position();
    if (!Near(p, P)) {
        return testing::AssertionFailure()
               << E->Name() << " at " << p[0] << "," << p[1] << "," << p[2];
    }
    return testing::AssertionSuccess();
}

TOpenBuilderLogs::TOpenBuilderLogs() {
    BuilderMessages().Open();
    BuilderMessages2().Open();
    // Lines already in the logs are skipped by starting at the present counts.
    FStart[0] = BuilderMessages().Count();
    FStart[1] = BuilderMessages2().Count();
}

TOpenBuilderLogs::~TOpenBuilderLogs() {
    BuilderMessages().Close();
    BuilderMessages2().Close();
}

std::string TOpenBuilderLogs::Log(int Which) {
    TBuilderMessages& l = Which == 1 ? BuilderMessages() : BuilderMessages2();
    int& from = FStart[Which == 1 ? 0 : 1];
    std::string res;
    for (; from < l.Count(); ++from) {
        res += l.List()[from] + "\n";
    }
    return res;
}
