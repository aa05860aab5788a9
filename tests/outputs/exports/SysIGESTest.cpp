// Tests of the IGES model and writer: the section lines column by column, the records of a
// triangle and a sphere, the global section's texts, and a file read back by the kernel.
#include <gtest/gtest.h>

#include "ExportsTestSupport.h"
#include "GlxTestSupport.h"
#include "OcdShapeKernel.h"
#include "OpenIGESWriter.h"
#include "SysIGES.h"
#include "SysLogger.h"
#include "SysStream.h"
#include "ocd.IgesControl.h"

namespace {

// The CR LF is cut off each line, and one at the very end adds no empty line after it. Text after
// the last CR LF is kept as a line of its own, and empty text gives an empty list.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> r;
    for (std::size_t p = 0; p < Text.size();) {
        const std::size_t e = Text.find("\r\n", p);
        r.push_back(Text.substr(p, e - p));
        p = e == std::string::npos ? Text.size() : e + 2;
    }
    return r;
}

// Every line 80 columns; the section letters in the order S, G, D, P, T, each numbered from 1.
testing::AssertionResult IsIGESFile(const std::vector<std::string>& Lines) {
    const std::string order = "SGDPT";
    std::size_t section = 0;
    int number = 0;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::string& l = Lines[i];
        // This check has to come first: the letter at index 72 and the number from index 73 on are
        // only there in a line of full width.
        if (l.size() != 80) {
            return testing::AssertionFailure()
                   << "line " << i + 1 << " has " << l.size() << " columns: " << l;
        }
        const std::size_t s = order.find(l[72]);
        // Only a step backwards fails. A section may be left out, as in an empty model, where T
        // follows G directly.
        if (s == std::string::npos || s < section) {
            return testing::AssertionFailure() << "line " << i + 1 << " letter " << l[72];
        }
        // Starting from section 0 and number 0, a first S line gets 1 like the first line of each
        // later section.
        number = s == section ? number + 1 : 1;
        section = s;
        if (std::stoi(l.substr(73)) != number) {
            return testing::AssertionFailure() << "line " << i + 1 << " numbered " << l.substr(73);
        }
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> Section(const std::vector<std::string>& Lines, char Letter) {
    std::vector<std::string> r;
    for (const std::string& l : Lines) {
        if (l.size() == 80 && l[72] == Letter) {
            r.push_back(l);
        }
    }
    return r;
}

// Data must not be longer than Width: the subtraction is unsigned and would wrap to a huge count.
// Parameter lines pass 64, as their last eight columns before the letter hold the directory line.
std::string Pad(const std::string& Data, int Width = 72) {
    return Data + std::string(Width - Data.size(), ' ');
}

class IgesWriter : public TGlxTest {
protected:
    // The handler's file with the generation date and author fixed.
    std::vector<std::string> Write(const std::function<void(TIGESHandler&)>& Fill,
                                   const std::string& Source = "/nowhere/model.qvx") {
        // The stream is declared outside the handler's scope. Finish is not called here, so the
        // file is complete only once the handler is destroyed, and the text is read after that.
        TMemoryStream s;
        {
            TIGESHandler h(s, Source, "Test");
            // Without a fixed clock the global section would differ on every run; this one appears
            // there as 15H20240102.030405.
            h.Modell().GlobalSection().SetClock(
                [] { return EncodeDateTime(2024, 1, 2, 3, 4, 5, 0); });
            h.Modell().GlobalSection().SetAuthor("tester");
            Fill(h);
        }
        return SplitLines(s.DataString());
    }
};

TEST_F(IgesWriter, EmptyModelWritesStartGlobalAndTerminateLines) {
    const auto lines = Write([](TIGESHandler&) {});
    ASSERT_TRUE(IsIGESFile(lines));
    // The number before each H counts the characters of the text after it, as in 9Hmodel.qvx. The
    // terminate line repeats the last number of each section, 0 for the two that have no lines.
    const std::vector<std::string> expected = {
        Pad("    Test") + "S0000001",
        std::string(TIGESHandler::kRuler) + "S0000002",
        "1H,,1H;,9HQvTessaro,9Hmodel.qvx,0H,0H,32,38,6,308,15,0H,1.0,2,2HMM,1000,G0000001",
        "1.0,15H20240102.030405,0.001,10000.0,6Htester,0H,11,3,                  G0000002",
        // The model date of a missing source file is the date value 0.
        "15H18991230.000000;                                                     G0000003",
        Pad("S0000002G0000003D0000000P0000000") + "T0000001",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(IgesWriter, TriangleGivesCurveAndBoundedPlaneColumnExact) {
    const auto lines = Write([](TIGESHandler& h) {
        h.WriteFan({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    });
    ASSERT_TRUE(IsIGESFile(lines));
    const std::vector<std::string> d = {
        "     106       1       0       0       0       0       0       000000001D0000001",
        "     106       0       0       1      63                               0D0000002",
        "     108       2       0       0       0       0       0       000000001D0000003",
        "     108       0       0       1       1                               0D0000004",
    };
    EXPECT_EQ(Section(lines, 'D'), d);
    const std::vector<std::string> p = {
        // The directory line of the entity in columns 65 to 72; the plane's boundary is 1.
        Pad("106,2,4,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0;", 64) + "       1P0000001",
        Pad("108,0.0,0.0,1.0,0.0,1,0.0,0.0,0.0,0.0;", 64) + "       3P0000002",
    };
    EXPECT_EQ(Section(lines, 'P'), p);
    EXPECT_EQ(Section(lines, 'T').at(0).substr(0, 32), "S0000002G0000003D0000004P0000002");
}

TEST_F(IgesWriter, AFullDiskIsReportedAndNotWrittenAgain) {
    TFullDiskStream disk(400);
    bool failed = false;
    {
        TIGESHandler h(disk, "/nowhere/model.qvx", "Test");
        for (int i = 0; i < 50; ++i) {
            h.WriteFan({{0, 0, double(i)}, {1, 0, double(i)}, {0, 1, double(i)}});
        }
        // WriteFan stands outside the try, so the error is expected from Finish alone. The count
        // of later writes is checked after the handler's scope has ended, which includes whatever
        // its destruction does.
        try {
            h.Finish();
        } catch (const EWriteError&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(disk.WritesAfterFailure, 0);
}

TEST_F(IgesWriter, LongParameterRecordsContinueOnTheNextLine) {
    const auto lines = Write([](TIGESHandler& h) {
        h.SetTM(TCreateMatrix::TXYZ(1000, 0, 0));
        // The matrix moves the first x to 1234.5678, written as 1234.568. With the first point
        // repeated the curve's record has 72 characters, more than the 64 a parameter line has for
        // data.
        h.WriteFan({{234.5678, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    });
    ASSERT_TRUE(IsIGESFile(lines));
    const auto p = Section(lines, 'P');
    ASSERT_EQ(p.size(), 3u) << "a curve of two lines, then the plane";
    EXPECT_EQ(p[0].substr(0, 18), "106,2,4,1234.568,0") << "single precision, three decimals";
    // Searching back from index 63 skips the directory line in columns 65 to 72. The comma found
    // there shows that the record was broken between two values.
    const std::size_t end = p[0].find_last_not_of(' ', 63);
    EXPECT_EQ(p[0][end], ',') << p[0];
    EXPECT_EQ(p[1].substr(64, 8), "       1");
    EXPECT_EQ(p[1][p[1].find_last_not_of(' ', 63)], ';') << p[1];
    EXPECT_EQ(Section(lines, 'D').at(1).substr(24, 8), "       2") << "two parameter lines";
    EXPECT_EQ(Section(lines, 'D').at(2).substr(8, 8), "       3") << "the plane's first line";
}

TEST(IgesFormatReal, IsTheFixedPointTextWithoutTrailingZeros) {
    const struct {
        double V;
        const char* Text;
    } cases[] = {
        {1, "1.0"},       {12.5, "12.5"}, {0.001, "0.001"},        {10000, "10000.0"},
        {-0.25, "-0.25"}, {0, "0.0"},     {1234.5678, "1234.568"}, {0.0004, "0.0"},
        {-0.0004, "0.0"}, {-3, "-3.0"},   {0.0005, "0.001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReal(c.V, 3), c.Text) << c.V;
    }
    EXPECT_EQ(FormatReal(2, 0), "2.0");
}

TEST_F(IgesWriter, SpheresArePlacedByCentreAndRadius) {
    TIGESEntity_128_4_Sphere s;
    s.SetCenter({100, 0, 0});
    s.SetRadius(5);
    const auto net = s.ControlPoints();
    // Six by six control points. Their offsets from the centre grow with the radius: 10.411 here
    // at radius 5 becomes 4.164 in the record below at radius 2.
    ASSERT_EQ(net.size(), 36u);
    EXPECT_NEAR(net[0][0], 105, 1e-9);
    EXPECT_NEAR(net[12][0], 89.007, 1e-9);
    EXPECT_NEAR(net[12][2], -10.4112, 1e-9);
    EXPECT_NEAR(net[2][1], 10.411, 1e-9);

    auto e = ByteCodeEntry([] {
        glxTranslate3f(0, 0, 7);
        glxKugel(2);
        DrawUnitSquare();
    });
    // The model is inspected inside the callback because the handler is gone when Write returns.
    // The centre joins both shifts, 100 from the matrix and 7 from the byte code; each triangle of
    // the square adds a curve and a plane, which makes five entities.
    const auto lines = Write([&](TIGESHandler& h) {
        h.SetTM(TCreateMatrix::TXYZ(100, 0, 0));
        h.CallItem("E", e.get());
        ASSERT_EQ(h.Modell().EntitiesCount(), 5) << "the sphere, then two triangles";
        auto* sphere = dynamic_cast<TIGESEntity_128_4_Sphere*>(&h.Modell().Entities(0));
        ASSERT_TRUE(sphere);
        EXPECT_EQ(sphere->Center(), (TVector3D{100, 0, 7}));
        EXPECT_EQ(sphere->Radius(), 2);
    });
    ASSERT_TRUE(IsIGESFile(lines));
    const auto d = Section(lines, 'D');
    EXPECT_EQ(d[0].substr(0, 16), "     128       1");
    EXPECT_EQ(d[1].substr(32, 8), "       4");
    const auto p = Section(lines, 'P');
    const int sphereLines = std::stoi(d[1].substr(24, 8));
    EXPECT_EQ(p[0].substr(0, 40), "128,5,5,5,5,0,0,1,0,0,0,0,0,0,0,0,1,1,1,");
    EXPECT_EQ(p[sphereLines - 1][p[sphereLines - 1].find_last_not_of(' ', 63)], ';');
    std::string record;
    // The data columns are joined without their padding, since the points searched for may be
    // spread over two lines.
    for (int i = 0; i < sphereLines; ++i) {
        record += p[i].substr(0, p[i].find_last_not_of(' ', 63) + 1);
    }
    EXPECT_EQ(record.substr(record.size() - 9), ",0,1,0,1;") << "the parameter ranges";
    EXPECT_NE(record.find(",1,102.0,0.0,7.0,102.0,3.286,7.0,95.603,4.164,7.0,"), std::string::npos)
        << record;
}

TEST_F(IgesWriter, TooLongGlobalTextsAreShortenedToFit) {
    const std::string longName(100, 'n');
    std::string log;
    GlobalLogger().SetOnAddItem([&](const TLogItem& I) { log += I.Msg() + "\n"; });
    const auto lines = Write([](TIGESHandler&) {}, "/nowhere/" + longName + ".qvx");
    // The callback holds a reference to the local log, so it must be removed before the test ends;
    // no ASSERT may come between setting and removing it.
    GlobalLogger().SetOnAddItem(nullptr);
    ASSERT_TRUE(IsIGESFile(lines));
    const auto g = Section(lines, 'G');
    ASSERT_GE(g.size(), 2u);
    // The longest constant a line takes leaves room for the delimiter that ends it.
    EXPECT_EQ(g[1], "68H" + std::string(68, 'n') + ",G0000002");
    EXPECT_NE(log.find("file name shortened"), std::string::npos) << log;
}

TEST_F(IgesWriter, ReferenceToAnEntityOutsideTheModelFails) {
    TIGESModell m;
    TIGESEntity_106_SimpleClosedCurve outside;
    auto plane = std::make_unique<TIGESEntity_108_Plane>();
    // The curve is never added to the model, so it has no directory line that the plane could
    // refer to.
    plane->SetBoundary(&outside);
    m.Add(std::move(plane));
    TMemoryStream s;
    EXPECT_THROW(m.SaveToStream(s), EAssertionFailed);
}

// The kernel's reader is used here, hence the kernel's test base instead of the one for the
// writer.
class IgesReadBack : public OcdShapeTest {};

TEST_F(IgesReadBack, EveryTriangleBecomesAFace) {
    const auto file = TestFolder() / "tri.igs";
    {
        TMemoryStream s;
        {
            TIGESHandler h(s, file.string(), "Test");
            // Four corners give two triangles and the next fan one, hence three faces. The
            // handler's scope must close before the stream is saved to the file.
            h.WriteFan({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
            h.WriteFan({{0, 0, 0}, {0, 5, 0}, {0, 0, 8}});
        }
        s.SaveToFile(file);
    }
    auto reader = TIGESControl_Reader::Create();
    ASSERT_EQ(reader->ReadFile(file), TIFSelect_ReturnStatus::IFSelect_RetDone);
    reader->TransferRoots();
    auto shape = reader->Create_OneShape();
    ASSERT_FALSE(shape->IsNull());
    EXPECT_EQ(OcdShapeKernel::Count(*shape, TopAbs_FACE), 3);
}

} // namespace
