// Shared parts of the shell utilities' tests.
#include "ShellCoreTestSupport.h"

#include "ArticleModules.h"
#include "DbUtils.h"
#include "ElementModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "ShellCoreModules.h"
#include "SysDatabase.h"
#include "TestAppFolders.h"

namespace {
// Starts the modules once around the whole test run and implements the article database fixture,
// the ticket spy and the log recording that the tests share. The fixture opens a new database for
// each test, while the modules stay up between tests. Spy and log recording attach themselves to
// process-wide objects when constructed and detach when destroyed, so they see only what happens
// during their lifetime.
class TShellCoreEnv : public testing::Environment {
public:
    void SetUp() override {
        // resources and data of their own, as an installation has them
        Folders = std::make_unique<TTestAppFolders>("Qv-Tessaro");
        InitializeOpenGLModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeModelModules();
        InitializeShellCoreModules();
    }
    void TearDown() override {
        // The modules go down in the reverse order of SetUp, and the folders go last, so they
        // still exist while the modules finalize.
        FinalizeShellCoreModules();
        FinalizeModelModules();
        FinalizeElementModules();
        FinalizeModelTypesModules();
        FinalizeArticleModules();
        FinalizeOpenGLModules();
        Folders.reset();
    }
    std::unique_ptr<TTestAppFolders> Folders;
};
// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it.
testing::Environment* const ShellCoreEnv = testing::AddGlobalTestEnvironment(new TShellCoreEnv);
} // namespace

void TShellDbTest::SetUp() {
    UiScope = std::make_unique<TUiHookScope>(Ui);
    GetSysDatabase().Open("", Tmp / "articles.sqlite", "");
    CreateArtikelTable();
}

void TShellDbTest::TearDown() {
    // A test may leave the query open; it is closed before its database.
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    GetSysDatabase().Close();
    UiScope.reset();
}

void TShellDbTest::Insert(const std::vector<TTestArticle>& Rows) {
    for (const TTestArticle& a : Rows) {
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, Raster) "
            "values (?, ?, ?, ?, ?)");
        // An empty text stays NULL and "32" becomes the integer 32; a text without a number makes
        // std::stoi throw.
        TDbValue raster = std::monostate{};
        if (!a.Raster.empty()) {
            raster = static_cast<std::int64_t>(std::stoi(a.Raster));
        }
        q->SetParams({a.ArtNr, a.DBezeichnung, a.NBezeichnung, a.DDims, raster});
        q->ExecSQL();
    }
}

TTicketSpy::TTicketSpy() {
    TicketController().RegisterTicketHandler(this, &TTicketSpy::Handle);
}

TTicketSpy::~TTicketSpy() {
    TicketController().UnregisterTicketHandler(this, &TTicketSpy::Handle);
}

void TTicketSpy::Handle(TSysTicket* Ticket) {
    TSeen seen{Ticket->Command(), Ticket->Params(), Ticket->Data(), {}};
    // Data is kept as a bare pointer, so the lines are copied while the ticket is being handled.
    if (auto* list = dynamic_cast<TStringList*>(Ticket->Data())) {
        for (int i = 0; i < list->Count(); ++i) {
            seen.DataLines.push_back((*list)[i]);
        }
    }
    Seen.push_back(seen);
    if (Answer) {
        Ticket->Done(this);
    }
}

TLogLines::TLogLines() : FOld(GlobalLogger().OnAddItem()) {
    // Replaces the previous handler without calling it. Nested recordings must end in reverse
    // order, or the wrong handler is put back.
    GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Lines.push_back(I.Msg()); });
}

TLogLines::~TLogLines() {
    GlobalLogger().SetOnAddItem(FOld);
}
