// Fuzz harness of the one-line texts of a design: the first byte chooses a dimension item, a
// view, a face entry, a fix-build text or an older step line; the rest is the text. What was
// read is written, read again, and must give the same fields.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "AdaMeasureObjects.h"
#include "AdaptationObjects.h"
#include "FaceDataObjects.h"
#include "FuzzSupport.h"

namespace {
void Fail(const char* Kind, const std::string& Text) {
    FuzzFail(Kind, Exception("fields do not read back: " + Text));
}

bool HasQuote(const std::string& S) {
    return S.find('"') != std::string::npos;
}

bool Finite(const TVector3D& P) {
    return Vector3DHasNaN(P) || (std::isfinite(P[0]) && std::isfinite(P[1]) && std::isfinite(P[2]));
}

void CheckMeasureItem(const std::string& Text) {
    TAdaMeasureItem a;
    a.SetText(Text);
    // Whatever a file holds, the drawing is built without breaking an invariant.
    a.MakeComplete(0, 0, 1, true);
    a.MakeComplete(0, 5, 1, false);
    for (double v : {a.MTrueValue, a.MOutValue, a.Off}) {
        if (!std::isfinite(v)) {
            return;
        }
    }
    if (!Finite(a.P1) || !Finite(a.P2) || !Finite(a.P3)) {
        return;
    }
    // Numbers are written with three decimals: from the first text written on, the form is
    // its own.
    const std::string first = a.GetText();
    TAdaMeasureItem b;
    b.SetText(first);
    TAdaMeasureItem c;
    c.SetText(b.GetText());
    // Texts carry quotes and item names through.
    if (b.GetText() != first || !b.SameFields(c) || b.R1 != a.R1 || b.R2 != a.R2 || b.R3 != a.R3 ||
        b.PreStr != a.PreStr || b.SufStr != a.SufStr || b.TolStr != a.TolStr || b.View != a.View ||
        b.Varia != a.Varia) {
        Fail("dimension item", Text);
    }
}

void CheckViewItem(const std::string& Text) {
    TAdaViewItem a;
    a.SetText(Text);
    TAdaViewItem b;
    b.SetText(a.GetText());
    if (b.Id != a.Id || b.Dir != a.Dir || b.Rot != a.Rot || b.PrintX != a.PrintX ||
        b.PrintY != a.PrintY) {
        Fail("view", Text);
    }
    TStringList lines;
    lines.Add(Text);
    TAdaMeasure m;
    m.SetViewsSL(lines);
    if (m.ViewItems().Count() > 1) {
        Fail("view slots", Text);
    }
}

void CheckFaceEntry(const std::string& Text) {
    TFaceProp a;
    a.StrToData(Text);
    if (HasQuote(a.SourceName())) {
        return;
    }
    TFaceProp b;
    b.StrToData(a.DataToStr());
    if (b.SourceName() != a.SourceName() || b.Enabled() != a.Enabled() || b.Color() != a.Color() ||
        a.SourceName().find('\\') != std::string::npos) {
        Fail("face entry", Text);
    }
}

bool EndsInMarker(const std::string& S) {
    return !S.empty() && (S.back() == '#' || S.back() == '+' || S.back() == '-');
}

std::string Marker(int RelDir) {
    return RelDir == 0 ? "#" : (RelDir > 0 ? "+" : "-");
}

// The fix text written from the fields read.
std::string FixText(const TFixBuild& F) {
    if (F.Mode() == TFixBuild::fixCoord) {
        std::string s = "X=" + FloatToStrDec3(F.Coords()[0]) +
                        " Y=" + FloatToStrDec3(F.Coords()[1]) +
                        " Z=" + FloatToStrDec3(F.Coords()[2]);
        if (F.Dir() != dirUndefined) {
            s += " Dir=" + TDirHelper::ToString(F.Dir());
            const std::string p = TProfilHelper::ToString(F.Profil()).substr(2);
            for (const char* item : {"Qv", "QEM", "KB"}) {
                if (F.Profil() != pfUndefined && p.rfind(item, 0) == 0 &&
                    p.find_first_of("0123456789") == std::string(item).size()) {
                    s += std::string(" ") + item + "=" + p.substr(std::string(item).size());
                }
            }
        }
        return s;
    }
    std::string s = F.PropertyName();
    if (F.Mode() == TFixBuild::fixDirect) {
        // A second marker "#" and none give the same fields.
        s += Marker(F.RelDir1()) + (F.RelDir2() != 0 ? Marker(F.RelDir2()) : "");
    }
    return s;
}

void CheckFixText(const std::string& Text) {
    TFixBuild a;
    a.SetAsString(Text);
    if (a.Mode() == TFixBuild::fixCoord) {
        for (double v : a.Coords()) {
            if (!std::isfinite(v) || std::fabs(v) > 1e12) {
                return;
            }
        }
    } else if (EndsInMarker(a.PropertyName())) {
        // a marker behind a blank stays in the name; written directly behind it, it is read
        return;
    }
    TFixBuild b;
    b.SetAsString(FixText(a));
    if (a.Mode() != TFixBuild::fixCoord && b.Mode() == TFixBuild::fixCoord) {
        // Blanks or control characters the reader trimmed stood between a key and the marker
        // ("Z\x19+"): written directly behind it, the marker is read as the key's number. The
        // program keeps the text as given and never writes it from the fields.
        return;
    }
    // Written to three decimals: half the last decimal, and the value's own rounding step at
    // large coordinates.
    const auto close = [&](int i) {
        return std::fabs(b.Coords()[i] - a.Coords()[i]) <=
               5e-4 + 4 * std::numeric_limits<double>::epsilon() * std::fabs(a.Coords()[i]);
    };
    const bool sameCoords = close(0) && close(1) && close(2);
    if (b.Mode() != a.Mode() || b.PropertyName() != a.PropertyName() || !sameCoords ||
        b.RelDir1() != a.RelDir1() || b.RelDir2() != a.RelDir2() ||
        (a.Mode() == TFixBuild::fixCoord && (b.Dir() != a.Dir() || b.Profil() != a.Profil()))) {
        Fail("fix build", Text + " -> " + FixText(a));
    }
}

void CheckStepLine(const std::string& Text) {
    TPassBoolItem a;
    a.AssignLegacy(Text, true);
    if (HasQuote(a.Config) || HasQuote(a.ExternalOp) ||
        (!a.Params.empty() && a.Params.back() == '"')) {
        return;
    }
    TPassBoolItem b;
    b.AssignLegacy(a.Caption(), true);
    if (!b.SameFields(a) || b.Caption() != a.Caption()) {
        Fail("step line", Text + " -> " + a.Caption());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    if (size == 0) {
        return 0;
    }
    const std::string text(FuzzBytes(data + 1, size - 1));
    FuzzRun([&] {
        switch (data[0] % 5) {
        case 0:
            CheckMeasureItem(text);
            break;
        case 1:
            CheckViewItem(text);
            break;
        case 2:
            CheckFaceEntry(text);
            break;
        case 3:
            CheckFixText(text);
            break;
        default:
            CheckStepLine(text);
            break;
        }
    });
    return 0;
}
