// Add-ons: extra parts listed in the design, one definition line each ("name or article
// number, transformation sequence"), shown from a visual file or made as an article.
#pragma once

#include <memory>
#include <string>

#include "QvBase.h"

// An add-on shown from the visual file its base article number names.
class TQvAddOn : public TQvElement {
    QV_CLASS(TQvAddOn, TQvElement)
public:
    QV_EXCEPTIONS(TQvAddOn);
    // Loads the visual into the kernel object and takes its box, under the placement stored
    // for the file (dictionary or ".tmx" side file).
    void InitByWrl();
};

class TQvAddOnVisu : public TObject {
    QV_CLASS(TQvAddOnVisu, TObject)
public:
    QV_NESTED_ENUM(TQvAddOnVisu, TKind, kNone, kHasWrl, kHasDbEntry)
    explicit TQvAddOnVisu(bool AsOwner) : FAsOwner(AsOwner) {}
    ~TQvAddOnVisu() override;

    void InitOrUpdateItem(const std::string& DefName, const std::string& DefStr);
    // The text before "//" and ";": the first word names the visual or article, the rest is
    // the transformation. A name that could leave a folder finds nothing.
    static TKind GetAndCheckParams(const std::string& DefStr, std::string& ResArtNr,
                                   std::string& ResTMS);

    const std::string& DefName() const { return FDefName; }
    TKind Kind() const { return FKind; }
    const std::string& DefArtNr() const { return FDefArtNr; }
    const std::string& DefTMS() const { return FDefTMS; }
    TQvElement* Item() const { return FItem; }
    bool AsOwner() const { return FAsOwner; }
    // The item leaves the reader (a non-owning reader's caller keeps it).
    TQvElement* ReleaseItem();

private:
    void DropItem();
    std::unique_ptr<TQvElement> CreateWrlItem() const;
    std::unique_ptr<TQvElement> CreateDbItem() const;

    std::string FDefName;
    TKind FKind = kNone;
    std::string FDefArtNr;
    std::string FDefTMS;
    TQvElement* FItem = nullptr;
    bool FAsOwner;
};

void QvAddOnInitialize();
void QvAddOnFinalize();
