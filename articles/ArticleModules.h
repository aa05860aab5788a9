// The start table of the article database library.
#pragma once

void InitializeArticleModules();
void FinalizeArticleModules();
bool ArticleModulesInitialized();
