// Shared parts of the article lookup tests: an article table of the test's own rows, a fresh
// article list per test and the messages and log lines recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArticleTestSupport.h"
#include "ArtikelAbruf.h"
#include "BaseModelObjects.h"
#include "GestalterUtils.IndiData.h"
#include "QvTestSupport.h"
#include "SysUiHook.h"

class TArtikelAbrufTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Insert(const std::string& ArtNr, const std::string& DBez, const std::string& DDims,
                int Raster);
    // The class name and completed parameters the lookup would create the element with.
    static TArtikelAbruf::TChoice Prepare(const std::string& ArtNr, const std::string& Bez,
                                          const std::string& Dim, TQvProfile Profil,
                                          const std::string& Params = "",
                                          const std::string& XmlName = "");
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    std::unique_ptr<TUiHookScope> UiScope;
    std::unique_ptr<TLogRecorder> Log;
};

// Whether the element is of the class and was created from exactly these parameters.
testing::AssertionResult IsCreatedAs(const TQvElement* E, const std::string& Cls,
                                     const std::string& Params);

// The console generator's runs: an article row whose normalised texts the lookups compare, the
// lines of a list and of the adaptation's standard list.
void InsertGeneratorArticle(const std::string& ArtNr, const std::string& Desc,
                            const std::string& Dims, int Raster = 25);
std::vector<std::string> ItemLines(TIndiData::TList& List, int From = 0);
std::vector<std::string> StandardListLines(const TBaseModel::TAdaptation& Ada);

// A raster-25 design with one adaptation for the console generator's runs: a stop rest "D20"
// without fitting piece.
class TStdGenRunTest : public TArtikelAbrufTest {
protected:
    void SetUp() override;
    TBaseModel Model;
    TBaseModel::TAdaptation* Ada = nullptr;
};

// The adaptation's standard cuts as "command object [params]" entries, " off" for a disabled one.
std::string CutsText(const TBaseModel::TAdaptation& A);
