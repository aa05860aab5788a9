// The geometric checks of one built design of the corpus, on the STEP file its batch build
// exported, with the kernel's own tools and not the program's collision code: one solid per
// cuboid of the part list, of its volume; no solid meets the workpiece or a solid of another
// group; each adaptation's point touches the fixture. The design-check script
// names the files in QV_DESIGN_STEP, QV_DESIGN_PARTS, QV_DESIGN_WORKPIECE and the points
// ("x y z" a line) in QV_DESIGN_POINTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OcdShapeKernel.h"
#include "RtlClasses.h"
#include "StepReadBack.h"
#include "SysMath.h"
#include "occ.classes.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.utils.boolops.h"
#include "ocd.BRepExtrema.h"

namespace {

// A volume two solids may share where they only touch: the kernel's common of touching faces
// leaves slivers far below a cubic millimetre.
constexpr double SharedVolume = 1.0;
constexpr double PointTolerance = 0.1;

std::string Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? v : "";
}

// A solid of the exported file with the place of its group in the file's tree: the indices of
// the compounds above it, the outermost first.
struct TSolid {
    std::unique_ptr<TTopoDS_Shape> Shape;
    std::vector<int> Path;
    double Volume = 0;
};

void Collect(const TTopoDS_Shape& S, std::vector<int>& Path, std::vector<TSolid>& Res) {
    if (S.ShapeType() == TTopAbs_ShapeEnum::TopAbs_SOLID) {
        Res.push_back({S.Create_Copy(), Path, OcdShapeKernel::Volume(S)});
        return;
    }
    int i = 0;
    for (auto it = TTopoDS_Iterator::Create(S, true, true); it->More(); it->Next(), ++i) {
        Path.push_back(i);
        Collect(it->Value(), Path, Res);
        Path.pop_back();
    }
}

// A common the kernel refuses is no proof that the two are apart: it counts as a collision.
constexpr double Refused = 1e12;
double CommonVolume(const TOccObject& A, const TOccObject& B) {
    std::unique_ptr<TOccObject> common;
    if (!TOccBoolOps::Common(A, B, common) || !common || !common->Shape()) {
        return Refused;
    }
    return OcdShapeKernel::Volume(*common->Shape());
}

double Distance(const TVector3D& P, const TTopoDS_Shape& S) {
    const auto vertex = MakeVertex(P);
    auto dist = TBRepExtrema_DistShapeShape::Create(
        *vertex, S, TExtrema_ExtFlag::Extrema_ExtFlag_MIN, TExtrema_ExtAlgo::Extrema_ExtAlgo_Grad);
    return dist->IsDone() ? dist->Value() : 1e9;
}

std::vector<TVector3D> Points(const std::string& Text) {
    std::vector<TVector3D> res;
    std::stringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        std::stringstream l(line);
        TVector3D p{};
        if (l >> p[0] >> p[1] >> p[2]) {
            res.push_back(p);
        }
    }
    return res;
}

// The group a solid counts to: the compound two levels below the file's root (the fixture's
// containers, then their consoles), or as deep as the solid lies.
std::vector<int> GroupOf(const TSolid& S) {
    return {S.Path.begin(), S.Path.begin() + std::min<size_t>(S.Path.size(), 2)};
}

std::string PathText(const std::vector<int>& Path) {
    std::string t;
    for (int i : Path) {
        t += (t.empty() ? "" : ".") + std::to_string(i);
    }
    return t;
}

class DesignStep : public TOcdDocumentsTest {
protected:
    void SetUp() override {
        TOcdDocumentsTest::SetUp();
        if (Env("QV_DESIGN_STEP").empty()) {
            GTEST_SKIP() << "run by tests/app/design-check.py";
        }
        std::unique_ptr<TTopoDS_Shape> file, workpiece;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(Env("QV_DESIGN_STEP"), file))
            << TCommonReader::LastError();
        ASSERT_TRUE(TCommonReader::TrySmartExecute(Env("QV_DESIGN_WORKPIECE"), workpiece))
            << TCommonReader::LastError();
        std::vector<int> path;
        Collect(*file, path, Solids);
        // the workpiece is the solid of the workpiece file's volume that comes last
        const double wv = OcdShapeKernel::Volume(*workpiece);
        for (size_t i = Solids.size(); i-- > 0;) {
            if (std::abs(Solids[i].Volume - wv) <= 1e-6 * wv) {
                Workpiece = &Solids[i];
                break;
            }
        }
        ASSERT_NE(Workpiece, nullptr) << "no solid of the workpiece's volume " << wv;
        for (const TSolid& s : Solids) {
            if (&s != Workpiece) {
                Fixture.push_back(&s);
            }
        }
    }
    std::vector<TSolid> Solids;
    const TSolid* Workpiece = nullptr;
    std::vector<const TSolid*> Fixture;
};

// The part list gives the dimensions of its cuboids only ("LBH"); each of them is one solid of
// that volume, and the solids of the other parts come on top.
TEST_F(DesignStep, EveryCuboidIsOneSolidOfItsVolume) {
    const std::vector<TBomPart> bom = PhysicalParts(Env("QV_DESIGN_PARTS"));
    ASSERT_FALSE(bom.empty());
    std::vector<const TSolid*> left = Fixture;
    double bomVolume = 0, stepVolume = 0;
    for (const TBomPart& b : bom) {
        bomVolume += b.Volume;
        const auto it = std::find_if(left.begin(), left.end(), [&](const TSolid* s) {
            return std::abs(s->Volume - b.Volume) <= 1e-3 * b.Volume;
        });
        if (it == left.end()) {
            ADD_FAILURE() << b.Name << ": no solid of volume " << b.Volume;
            continue;
        }
        stepVolume += (*it)->Volume;
        left.erase(it);
    }
    EXPECT_NEAR(stepVolume, bomVolume, 1e-3 * bomVolume);
}

TEST_F(DesignStep, NoSolidMeetsTheWorkpiece) {
    TOccObject workpiece;
    workpiece.AssignShape(*Workpiece->Shape);
    for (const TSolid* s : Fixture) {
        TOccObject part;
        part.AssignShape(*s->Shape);
        EXPECT_LE(CommonVolume(part, workpiece), SharedVolume)
            << "the solid " << PathText(s->Path) << " of volume " << s->Volume
            << " runs into the workpiece";
    }
}

// Solid by solid: the kernel's common of two groups' compounds misses a solid that touches
// another of its own group (a screw in its pin's bore).
TEST_F(DesignStep, NoGroupMeetsAnother) {
    std::vector<std::unique_ptr<TOccObject>> objects;
    std::vector<TSysPointStatRec> boxes;
    for (const TSolid* s : Fixture) {
        objects.push_back(std::make_unique<TOccObject>());
        objects.back()->AssignShape(*s->Shape);
        boxes.push_back(objects.back()->GetTessBox());
    }
    const auto apart = [&](std::size_t I, std::size_t J) {
        const TVector3D a0 = boxes[I].MinVector(), a1 = boxes[I].MaxVector();
        const TVector3D b0 = boxes[J].MinVector(), b1 = boxes[J].MaxVector();
        for (int k = 0; k < 3; ++k) {
            if (a1[k] < b0[k] - 1 || b1[k] < a0[k] - 1) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < Fixture.size(); ++i) {
        for (std::size_t j = i + 1; j < Fixture.size(); ++j) {
            if (GroupOf(*Fixture[i]) == GroupOf(*Fixture[j]) || apart(i, j)) {
                continue;
            }
            EXPECT_LE(CommonVolume(*objects[i], *objects[j]), SharedVolume)
                << "the solids " << PathText(Fixture[i]->Path) << " and "
                << PathText(Fixture[j]->Path) << " of the groups " << PathText(GroupOf(*Fixture[i]))
                << " and " << PathText(GroupOf(*Fixture[j])) << " meet";
        }
    }
}

TEST_F(DesignStep, EveryAdaptationPointTouchesTheFixture) {
    const std::vector<TVector3D> points = Points(Env("QV_DESIGN_POINTS"));
    ASSERT_FALSE(points.empty());
    for (const TVector3D& p : points) {
        double nearest = 1e9;
        for (const TSolid* s : Fixture) {
            nearest = std::min(nearest, Distance(p, *s->Shape));
        }
        EXPECT_LE(nearest, PointTolerance)
            << "adaptation point " << p[0] << " " << p[1] << " " << p[2];
    }
}

} // namespace
