// The external frame read from a part list file.
#include "RahmenExtern.h"

#include <memory>

#include "QvBase.h"
#include "QvModelServices.h"
#include "QvUtils.h"
#include "RahmenSysteme.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
constexpr int kLinesPerPart = 13;

std::unique_ptr<TQvElement> CreatePart(const std::string& ArtNr, const std::string& Bez) {
    try {
        return TQvModelServices::CreateQv(ArtNr, Bez, "", apNone, "", "");
    } catch (const EMinorBase&) {
        // The lookup's way of saying it knows no such article.
        return nullptr;
    }
}
} // namespace

namespace RahmenExtern {

void ReadPartList(const TStringList& Lines, TQvContainer& Group) {
    const int n = Lines.Count();
    int cursor = 0;
    int part = 0;
    while (cursor < n) {
        ++part;
        std::string consumed;
        auto next = [&]() {
            const std::string line = TrimBlanks(Lines[cursor++]);
            consumed += consumed.empty() ? line : " " + line;
            return StrToFloatDotDef(line, true, 0);
        };
        // A part cut off by the end of the file would be placed with a degenerate matrix.
        if (n - cursor < kLinesPerPart) {
            while (cursor < n) {
                next();
            }
            BuilderMessages2().Add(TranslateText("Stückliste unvollständig:") + " " + consumed);
            break;
        }
        const std::string artNr = FloatToStrComma(next(), 0, false, false);
        std::unique_ptr<TQvElement> e = CreatePart(artNr, "#" + std::to_string(part));
        TMatrix m = IdentityMatrix;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col) {
                m[row * 4 + col] = next();
            }
        }
        if (!e) {
            BuilderMessages2().Add(TranslateText("ArtNr nicht gefunden:") + " " + consumed);
            continue;
        }
        // A singular placement cannot be applied; the part is left out like an unknown one.
        if (!IsValidMatrix(m)) {
            BuilderMessages2().Add(TranslateText("Matrix ungültig:") + " " + consumed);
            continue;
        }
        e->SetName(e->Name() + " " + e->ArtNr() + " " + MatrixToTMSText(m));
        TMatrix inv = e->CatiaTM();
        InvertMatrixInPlace(inv);
        e->Transform(inv);
        e->Transform(m);
        e->MakeValid();
        e->SetTag(tgRahmen);
        e->SetOrgCatiaSeq(consumed);
        Group.Add(std::move(e));
    }
}

} // namespace RahmenExtern

void ReadExternalFrame(const std::string& FileName, double, double, double, TModelQv& Model) {
    TStringList lines;
    lines.LoadFromFile(FileName);
    RahmenExtern::ReadPartList(lines, Model.Rahmen());
}
