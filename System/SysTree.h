// Tree nodes that own their children and carry one value each.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "SysBase.h"

template <typename T> class TNode {
public:
    using TNodeProc = std::function<void(TNode&)>;

    explicit TNode(const T& AData = T{}) : FData(AData) {}
    ~TNode() = default;
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    // A new last child with AData.
    TNode* Add(const T& AData) { return Adopt(std::make_unique<TNode>(AData)); }

    TNode* Parent() const { return FParent; }
    // Moves a child (with its subtree) to the end of Value's children. Roots join a tree
    // through Adopt and leave it through Detach, so that ownership stays explicit.
    void SetParent(TNode* Value) {
        if (Value == FParent) {
            return;
        }
        QV_ASSERT_MSG(FParent && Value, "TNode.SetParent");
        for (TNode* p = Value; p; p = p->FParent) {
            QV_ASSERT_MSG(p != this, "TNode.SetParent");
        }
        Value->Adopt(Detach());
    }
    // Takes the node out of its parent; the caller owns it.
    std::unique_ptr<TNode> Detach() {
        QV_ASSERT_MSG(FParent, "TNode.Detach");
        auto& siblings = FParent->FItems;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& n) { return n.get() == this; });
        std::unique_ptr<TNode> self = std::move(*it);
        siblings.erase(it);
        FParent = nullptr;
        return self;
    }
    // Makes a root the last child of this node; a node cannot become its own descendant.
    TNode* Adopt(std::unique_ptr<TNode> Node) {
        QV_ASSERT_MSG(Node && !Node->FParent, "TNode.Adopt");
        for (TNode* p = this; p; p = p->FParent) {
            QV_ASSERT_MSG(p != Node.get(), "TNode.Adopt");
        }
        Node->FParent = this;
        FItems.push_back(std::move(Node));
        return FItems.back().get();
    }

    const T& Data() const { return FData; }
    void SetData(const T& Value) { FData = Value; }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    TNode* Item(int Index) const {
        QV_ASSERT_MSG(Index >= 0 && Index < Count(), "TNode.Item");
        return FItems[static_cast<std::size_t>(Index)].get();
    }
    int Index() const {
        if (!FParent) {
            return -1;
        }
        for (int i = 0; i < FParent->Count(); ++i) {
            if (FParent->FItems[static_cast<std::size_t>(i)].get() == this) {
                return i;
            }
        }
        return -1;
    }
    int Level() const { return FParent ? FParent->Level() + 1 : 0; }
    void Clear() { FItems.clear(); }

    // Calls AProc for each child; with Recursive, a child's descendants right after it.
    void ForEach(const TNodeProc& AProc, bool Recursive) {
        for (auto& child : FItems) {
            AProc(*child);
            if (Recursive) {
                child->ForEach(AProc, true);
            }
        }
    }

    // Depth first from this node: the first node whose data equals AData.
    bool TryFindFirst(const T& AData, TNode*& ANode) {
        if (FData == AData) {
            ANode = this;
            return true;
        }
        for (auto& child : FItems) {
            if (child->TryFindFirst(AData, ANode)) {
                return true;
            }
        }
        ANode = nullptr;
        return false;
    }

private:
    TNode* FParent = nullptr;
    std::vector<std::unique_ptr<TNode>> FItems;
    T FData;
};
