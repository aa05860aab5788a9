// Shared parts of the bill of materials tests: a fixture article database, an element list
// file written from sections, and a form that reads them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ArticleTestSupport.h"
#include "Stueckliste.h"
#include "SysLanguageMgr.h"

// The language of a test, with a small dictionary.
class TTestLanguage : public TLanguageManagerInterfaceKernel {
public:
    std::string Translate(const std::string& S) override {
        auto it = Dict->find(S);
        return it == Dict->end() ? S : it->second;
    }
    TLanguage Language() override { return *Lang; }
    TLanguage* Lang = nullptr;
    std::map<std::string, std::string>* Dict = nullptr;
};

// One ini section: name and its "key=value" lines.
struct TQvSection {
    std::string Name;
    std::vector<std::string> Lines;
};

class TStklTest : public TArticleDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes "Qv.txt" with the element sections (numbered from 1) and connector sections
    // ("Typ=..;E1=..;E2=..").
    void WriteQv(const std::vector<std::vector<std::string>>& Elements,
                 const std::vector<std::vector<std::string>>& Connectors = {});
    // An article with weight and memo; the English texts are "E " and the German ones.
    void AddFullArticle(const std::string& ArtNr, const std::string& Bez, const std::string& Dims,
                        int Raster, int Gewicht, const std::string& Memo = "");
    // Runs the build and returns the summary lines as the run made them (before the sort).
    std::vector<std::string> Build(TVBMode Mode, bool Black = false);
    TLanguage Lang = lmGerman;
    std::map<std::string, std::string> Dict;
    std::string QvFile;
    TStklForm Form;
    std::vector<std::string> Unsorted;
};

// A form that keeps the summary lines before the grid step sorts them.
std::string RowText(const TStklRow& Row);
