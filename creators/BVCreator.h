// Decides for every block connector of a built model, from the sides on which cuboids touch
// it, its block class and rotation, its article and its threaded inserts; connectors that no
// cuboid touches are removed.
#pragma once

#include <string>

#include "ModelQv.h"
#include "QvBlockverbinder.h"

class TBVCreator : public TObject {
    QV_CLASS(TBVCreator, TObject)
public:
    // One bit per side, as the six hexadecimal digits X-left, X-right, Y-left, Y-right,
    // Z-left, Z-right read: a cuboid above the connector (Z-left) is 0x10.
    enum TSide : int {
        sdXLeft = 0x100000,
        sdXRight = 0x010000,
        sdYLeft = 0x001000,
        sdYRight = 0x000100,
        sdZLeft = 0x000010,
        sdZRight = 0x000001,
    };

    explicit TBVCreator(TModelCustom& Owner) : FOwner(Owner) {}
    // Runs the pass; an error is shown to the user and the build goes on.
    static void Execute(TModelCustom& Model);
    void ExecuteSubstitution();

    // The class and rotation of a side pattern; bkNone, brNone for a pattern without sides.
    static TBlockSituation SituationOf(int Pattern);
    // The base article of the kit for class, rotation and cuboid profile; empty when the kit
    // has none.
    static std::string ArticleOf(TBlockClass Class, TBlockRotation Rotation, TQvProfile Profil);

private:
    void FillLists();
    void Determine(TQvBlockverbinder& B);

    TModelCustom& FOwner;
    TQvList<TQvBlockverbinder> FBList;
    TQvList<TQvQuader> FQList;
};
