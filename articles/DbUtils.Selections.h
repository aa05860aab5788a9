// The article selections by kind of part: one group of the editors' catalogue tree and the
// articles the console article picker offers for an element kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysDatabase.h"

// A node of the tree that FillArticleTree fills; the editors put their widget or model behind.
class TArticleTreeNode {
public:
    virtual ~TArticleTreeNode() = default;
    virtual TArticleTreeNode& AddChild(const std::string& Text, int ImageIndex,
                                       int SelectedIndex) = 0;
};

// The tree as a whole; Refresh repaints it before a fill.
class TArticleTreeView {
public:
    virtual ~TArticleTreeView() = default;
    virtual void Refresh() {}
};

// A tree node that keeps what it is given: the editors' selection tree model, tests and
// benchmarks.
class TPlainArticleNode : public TArticleTreeNode {
public:
    TPlainArticleNode() = default;
    TPlainArticleNode(std::string Text, int ImageIndex, int SelectedIndex)
        : Text(std::move(Text)), ImageIndex(ImageIndex), SelectedIndex(SelectedIndex) {}
    TArticleTreeNode& AddChild(const std::string& Text, int ImageIndex,
                               int SelectedIndex) override {
        return Add(Text, ImageIndex, SelectedIndex);
    }
    TPlainArticleNode& Add(const std::string& Text, int ImageIndex, int SelectedIndex);
    std::vector<std::string> ChildTexts() const;

    std::string Text;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    TPlainArticleNode* Parent = nullptr;
    std::vector<std::unique_ptr<TPlainArticleNode>> Children;
};

// Adds the articles of catalogue group Group as children of Parent, ordered by description
// and dimensions. Raster groups take the articles of Raster and those of every raster (-1).
// MaxSize > 0 leaves cuboids and base plates (groups 9 to 11) out whose first three
// dimensions exceed Raster * MaxSize. A group the table lacks adds nothing and is logged.
// Database errors reach the caller. Flag is the editor's check box; it changes nothing.
void FillArticleTree(int Group, TArticleTreeView& Tree, TArticleTreeNode& Parent, int Raster,
                     int MaxSize, bool Flag);

// Puts the articles of picker kind Kind into Query (all columns), opens it and answers whether
// a row came; the query stays open. Raster and PositioningKit describe the profile. A kind the
// table lacks gives an empty result; a database error is shown and answers false.
bool QueryArticlesOfKind(TSysQuery& Query, int Kind, int Raster, bool PositioningKit);

// The statement FillArticleTree runs for a group with its values; false for a group without
// keywords.
bool ArticleGroupStatement(int Group, int Raster, std::string& Sql, std::vector<TDbValue>& Params);
// The node text of a row of that statement, or empty when the group leaves the row out.
std::string ArticleGroupNodeText(int Group, int Raster, int MaxSize, const std::string& ArtNr,
                                 const std::string& Bez, const std::string& Dims,
                                 std::int64_t ArticleRaster);

// Whether the catalogue group or the picker kind has a keyword table.
bool HasArticleGroup(int Group);
bool HasArticleKind(int Kind, bool PositioningKit);
