// The article database library's module table, in start order: the one connection, then the
// shared lookup query on it.
#include "ArticleModules.h"

#include "DbConnect.h"
#include "DbUtils.h"
#include "SysDatabase.h"
#include "SysModules.h"

namespace {
const TModuleStep ArticleSteps[] = {
    {"SysDatabase", SysDatabaseInitialize, SysDatabaseFinalize},
    {"DbUtils", DbUtilsInitialize, DbUtilsFinalize},
    {"DbConnect", DbConnectInitialize, DbConnectFinalize},
};
TModuleSequence& ArticleSequence() {
    static TModuleSequence seq(ArticleSteps,
                               static_cast<int>(sizeof(ArticleSteps) / sizeof(ArticleSteps[0])));
    return seq;
}
} // namespace

void InitializeArticleModules() {
    ArticleSequence().Initialize();
}
void FinalizeArticleModules() {
    ArticleSequence().Finalize();
}
bool ArticleModulesInitialized() {
    return ArticleSequence().Initialized();
}
