// STEP, IGES and STL through the exchange wrappers over the real bridges: the program's four
// roads, the statuses the callers act on, the kernel's sample files, and the work session's
// handle with its two cached children.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "OcdExchangeTestSupport.h"
#include "QvTestSupport.h"
#include "SysLogger.h"

namespace {
constexpr TIFSelect_ReturnStatus Done = TIFSelect_ReturnStatus::IFSelect_RetDone;

// The tolerance is a fraction of the wanted volume: 1e-6 allows a volume of 1000 to be off by
// 0.001. Because the comparison is <=, a tolerance of 0.0 demands equal volumes. Solid and face
// counts must match exactly, and the kind of shape is left to the caller.
testing::AssertionResult SameFacts(const TShapeFacts& want, const TShapeFacts& got, double relTol) {
    const bool volume = std::fabs(want.Volume - got.Volume) <= relTol * std::fabs(want.Volume);
    if (want.Solids == got.Solids && want.Faces == got.Faces && volume) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "want " << want << ", got " << got;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    // A missing file gives -1, so a check for a size above 0 also proves that the file exists.
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string Head(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    // Cuts the text to the bytes really read: asking for 5 from a file of 3 bytes gives 3, and a
    // file that cannot be opened gives an empty text.
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// The members are public because the case tables below call them through an OcdExchange reference.
// A test class derived from this one could not reach protected members that way.
class OcdExchange : public OcdExchangeFixture {
public:
    // Road 3: the writer's status, Write_'s only when Transfer was done.
    TIFSelect_ReturnStatus WriteStep(const TTopoDS_Shape& shape, const std::string& file) {
        auto writer = TSTEPControl_Writer::Create();
        const TIFSelect_ReturnStatus transferred =
            writer->Transfer(shape, TSTEPControl_StepModelType::STEPControl_AsIs, true);
        // When the transfer fails its status is returned and no file is written, so the caller
        // sees the first step that went wrong.
        return transferred == Done ? writer->Write_(file) : transferred;
    }
    // Road 1, with the reader freed before the shape is looked at.
    std::unique_ptr<TTopoDS_Shape> ReadStep(const std::string& file,
                                            TIFSelect_ReturnStatus* status = nullptr) {
        auto reader = TSTEPControl_Reader::Create();
        reader->ClearShapes();
        const TIFSelect_ReturnStatus read = reader->ReadFile(file);
        // Handed out before the check, so the caller learns the status of a failed read as well,
        // where the result is null.
        if (status) {
            *status = read;
        }
        if (read != Done) {
            return nullptr;
        }
        // An EXPECT is used because a fatal assertion cannot be placed in a function that returns
        // a value.
        EXPECT_GT(reader->TransferRoots(), 0);
        // The reader is freed as this function returns, so the shape must hold everything it needs
        // by itself.
        return reader->Create_OneShape();
    }
    TTempFolder Dir;
};

TEST_F(OcdExchange, StepWriteAndReadBackKeepsTheShapes) {
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TTopoDS_Shape>(OcdExchange&)> Make;
        TTopAbs_ShapeEnum ReadKind;
        int Children; // of the shape read back
    };
    // The expected kind and child count belong to the shape read back: two separate solids come
    // back as one compound with two children.
    const TCase cases[] = {
        // One root, one solid: the one shape is the solid itself, its child the shell.
        {"plate", [](OcdExchange& t) { return t.DrilledPlate(); }, TTopAbs_ShapeEnum::TopAbs_SOLID,
         1},
        {"box and cylinder", [](OcdExchange& t) { return t.BoxAndCylinder(); },
         TTopAbs_ShapeEnum::TopAbs_COMPOUND, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto shape = c.Make(*this);
        const TShapeFacts made = Facts(*shape);
        const std::string file = Dir / (std::string(c.Name) + ".step");
        ASSERT_EQ(Done, WriteStep(*shape, file));
        // The original is freed before reading, so only the recorded facts are left to compare
        // with.
        shape.reset();
        auto back = ReadStep(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.ReadKind, back->ShapeType());
        EXPECT_EQ(c.Children, Children(*back));
        EXPECT_TRUE(SameFacts(made, Facts(*back), 1e-6));
    }
    // The round trip only compares the shape with itself, so this check ties the plate to its
    // known volume.
    EXPECT_NEAR(PlateVolume, Facts(*DrilledPlate()).Volume, 1e-6 * PlateVolume);
}

// The kernel's transfer statistics go to the program's log, never to standard output.
TEST_F(OcdExchange, StepWriteSpeaksIntoTheLogOnly) {
    // Must be asked before SysLoggerInitialize, after which a logger exists either way. Only a
    // logger that was started here is shut down again at the end.
    const bool ownLogger = !GlobalLoggerExists();
    SysLoggerInitialize();
    std::vector<std::string> logged;
    // The callback writes to the local vector by reference, so it has to be removed before the
    // test returns.
    GlobalLogger().SetOnAddItem([&](const TLogItem& item) { logged.push_back(item.Msg()); });
    testing::internal::CaptureStdout();
    const TIFSelect_ReturnStatus written = WriteStep(*DrilledPlate(), Dir / "plate.step");
    // The C++ and C streams buffer separately. Both are flushed while the capture is still active,
    // or late text would escape the check for an empty output.
    std::cout.flush();
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    GlobalLogger().SetOnAddItem(nullptr);
    if (ownLogger) {
        SysLoggerFinalize();
    }
    EXPECT_EQ(Done, written);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& line) {
                                // Calling rfind with position 0 tests for the prefix alone. The
                                // line must start with "Kernel: " and mention the transfer
                                // somewhere after it.
                                return line.rfind("Kernel: ", 0) == 0 &&
                                       line.find("Transfer") != std::string::npos;
                            }))
        << logged.size() << " log lines";
}

TEST_F(OcdExchange, ShapesOfTheReaderOutliveIt) {
    const std::string file = Dir / "pair.step";
    ASSERT_EQ(Done, WriteStep(*BoxAndCylinder(), file));
    auto reader = TSTEPControl_Reader::Create();
    ASSERT_EQ(Done, reader->ReadFile(file));
    reader->TransferRoots();
    // The box and the cylinder arrive as one transferred shape, a compound, and not as two.
    ASSERT_EQ(1, reader->NbShapes());
    auto one = reader->Create_OneShape();
    auto first = reader->Create_Shape(1);
    // Both shapes were taken before this point and are examined only afterwards, so they must not
    // depend on the reader.
    reader.reset();
    EXPECT_EQ(2, Children(*one));
    // With a single transferred shape, the one shape and shape number 1 are the same.
    EXPECT_TRUE(first->IsSame(*one));
    EXPECT_EQ(2, Count(*first, TTopAbs_ShapeEnum::TopAbs_SOLID));
}

TEST_F(OcdExchange, RootCountIsTheSameThroughTheBaseReader) {
    const std::string file = Dir / "pair.step";
    ASSERT_EQ(Done, WriteStep(*BoxAndCylinder(), file));
    auto reader = TSTEPControl_Reader::Create();
    ASSERT_EQ(Done, reader->ReadFile(file));
    // The count can be asked through the derived class and through its base, and both ways must
    // reach the same reader.
    TXSControl_Reader& base = *reader;
    EXPECT_GT(reader->NbRootsForTransfer(), 0);
    EXPECT_EQ(reader->NbRootsForTransfer(), base.NbRootsForTransfer());
    auto iges = TIGESControl_Reader::Create();
    TXSControl_Reader& igesBase = *iges;
    // No file was read here, so the test compares the two answers with each other and expects no
    // particular number.
    EXPECT_EQ(iges->NbRootsForTransfer(), igesBase.NbRootsForTransfer());
}

TEST_F(OcdExchange, StlTextAndBinaryOfTheMeshedPlateReadBack) {
    auto plate = DrilledPlate();
    // The STL writer stores the triangles of the mesh and does not make them itself. Without this
    // step writing fails, as the status table further down shows.
    Mesh(*plate);
    auto writer = TStlAPI_Writer::Create();
    // ASCIIMode returns a pointer to the writer's flag, so it is read and changed through the
    // pointer. Setting it to 0 below turns the same writer to binary for its second file.
    ASSERT_NE(0, *writer->ASCIIMode()) << "the kernel writes text by default";
    const std::string text = Dir / "plate-text.stl";
    const std::string binary = Dir / "plate-binary.stl";
    ASSERT_TRUE(writer->Write_(*plate, text));
    *writer->ASCIIMode() = 0;
    ASSERT_TRUE(writer->Write_(*plate, binary));

    EXPECT_EQ("solid", Head(text, 5));
    // 80 bytes of header, the count, then 50 bytes per triangle.
    const long long triangles = (FileSize(binary) - 84) / 50;
    ASSERT_GT(triangles, 0);
    // The division above rounds down, so this catches sizes that do not fit. With 684 bytes there
    // are 12 triangles and 84 + 600 = 684, while 700 bytes would also give 12 triangles but miss
    // the size.
    EXPECT_EQ(84 + 50 * triangles, FileSize(binary));
    for (const std::string& file : {text, binary}) {
        SCOPED_TRACE(file);
        auto reader = TStlAPI_Reader::Create();
        auto back = TTopoDS_Shape::Create();
        ASSERT_TRUE(reader->Read_(*back, file));
        // Freed before the shape is looked at, which must not need its reader any more.
        reader.reset();
        ASSERT_FALSE(back->IsNull());
        // The reader makes one face per triangle, so the text and the binary file must both give
        // the count worked out from the binary size.
        EXPECT_EQ(triangles, Count(*back, TTopAbs_ShapeEnum::TopAbs_FACE));
        EXPECT_GT(Children(*back), 0);
    }
}

TEST_F(OcdExchange, StatusesReachTheCallerUnchanged) {
    // This file exists and can be opened but holds no STEP text, which separates status 3 from the
    // status 2 of a missing file.
    WriteTextFile(Dir / "notes.step", "Dies ist keine STEP-Datei.\n");
    struct TCase {
        const char* Name;
        // Both kinds of result are converted to int so that one table can hold them. For the
        // statuses 2 is IFSelect_RetError, 3 is IFSelect_RetFail and 4 is IFSelect_RetStop; for
        // the Boolean 0 means failure.
        int Want; // a TIFSelect_ReturnStatus, or the STL Boolean
        std::function<int(OcdExchange&)> Run;
    };
    const TCase cases[] = {
        {"missing file", 2,
         [](OcdExchange& t) { return TSTEPControl_Reader::Create()->ReadFile(t.Dir / "no.step"); }},
        {"empty name", 2, [](OcdExchange&) { return TSTEPControl_Reader::Create()->ReadFile(""); }},
        {"IGES reader on a missing file", 2,
         [](OcdExchange& t) { return TIGESControl_Reader::Create()->ReadFile(t.Dir / "no.igs"); }},
        {"not STEP text", 3,
         [](OcdExchange& t) {
             return TSTEPControl_Reader::Create()->ReadFile(t.Dir / "notes.step");
         }},
        {"STEP write into a missing folder", 4,
         [](OcdExchange& t) { return t.WriteStep(*t.DrilledPlate(), t.Dir / "no/such/p.step"); }},
        {"STL write of an unmeshed shape", 0,
         [](OcdExchange& t) {
             // DrilledPlate comes without a mesh, so there are no triangles to write.
             return TStlAPI_Writer::Create()->Write_(*t.DrilledPlate(), t.Dir / "raw.stl");
         }},
        {"STL read of a missing file", 0,
         [](OcdExchange& t) {
             auto shape = TTopoDS_Shape::Create();
             const bool read = TStlAPI_Reader::Create()->Read_(*shape, t.Dir / "no.stl");
             // A failed read must also leave the target shape null.
             EXPECT_TRUE(shape->IsNull());
             return read ? 1 : 0;
         }},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Want, c.Run(*this)) << c.Name;
    }
}

TEST_F(OcdExchange, UmlautNamesReachTheKernelByteForByte) {
    // The special letters are spelled as UTF-8 bytes, so the name does not depend on the encoding
    // of the source file.
    const std::string name = "Spannplatte \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F";
    const std::string step = Dir / (name + ".step");
    ASSERT_EQ(Done, WriteStep(*DrilledPlate(), step));
    // FileSize looks the name up with the same bytes. If the kernel had converted them, the file
    // would have another name and the size would be -1.
    EXPECT_GT(FileSize(step), 0) << "the file exists under the very bytes given";
    // Starts with a value other than Done, so the check below proves that ReadStep wrote the
    // status.
    TIFSelect_ReturnStatus status = TIFSelect_ReturnStatus::IFSelect_RetVoid;
    auto back = ReadStep(step, &status);
    EXPECT_EQ(Done, status);
    ASSERT_TRUE(back);
    EXPECT_EQ(1, Count(*back, TTopAbs_ShapeEnum::TopAbs_SOLID));

    // Text parameters and results of the session pass the bytes unchanged, the empty text too.
    auto session = TXSControl_WorkSession::Create();
    session->SetLoadedFile(step);
    // The result is copied into a std::string so that the text is compared and not the address.
    EXPECT_EQ(step, std::string(session->LoadedFile()));
    session->SetLoadedFile("");
    EXPECT_STREQ("", session->LoadedFile());

    auto plate = DrilledPlate();
    Mesh(*plate);
    const std::string stl = Dir / (name + ".stl");
    ASSERT_TRUE(TStlAPI_Writer::Create()->Write_(*plate, stl));
    EXPECT_GT(FileSize(stl), 0);
    auto mesh = TTopoDS_Shape::Create();
    EXPECT_TRUE(TStlAPI_Reader::Create()->Read_(*mesh, stl));
}

TEST_F(OcdExchange, SampleFilesReadAsTheKernelReadsThem) {
    struct TCase {
        const char* File;
        std::function<std::unique_ptr<TTopoDS_Shape>(const std::string&)> Wrapped;
        std::function<std::unique_ptr<TTopoDS_Shape>(OcdExchange&, const std::string&)> Kernel;
    };
    // Takes either reader through its base class and owns it, so the reader is freed when the
    // lambda returns and before the shape is used. A failed read gives a null pointer, which the
    // assertion in the loop reports.
    const auto xs = [](std::unique_ptr<TXSControl_Reader> reader, const std::string& file) {
        reader->ClearShapes();
        if (reader->ReadFile(file) != Done) {
            return std::unique_ptr<TTopoDS_Shape>();
        }
        reader->TransferRoots();
        return reader->Create_OneShape();
    };
    const auto step = [&](const std::string& f) { return xs(TSTEPControl_Reader::Create(), f); };
    const auto iges = [&](const std::string& f) { return xs(TIGESControl_Reader::Create(), f); };
    const auto stl = [](const std::string& f) {
        auto shape = TTopoDS_Shape::Create();
        // The shape is moved out only after a successful read, and a failure gives null like the
        // other two roads.
        return TStlAPI_Reader::Create()->Read_(*shape, f) ? std::move(shape) : nullptr;
    };
    const TCase cases[] = {
        {"step/screw.step", step, [](OcdExchange& t, auto& f) { return t.KernelReadStep(f); }},
        {"step/linkrods.step", step, [](OcdExchange& t, auto& f) { return t.KernelReadStep(f); }},
        {"iges/bearing.iges", iges, [](OcdExchange& t, auto& f) { return t.KernelReadIges(f); }},
        {"iges/hammer.iges", iges, [](OcdExchange& t, auto& f) { return t.KernelReadIges(f); }},
        {"stl/shape.stl", stl, [](OcdExchange& t, auto& f) { return t.KernelReadStl(f); }},
    };
    int read = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = SampleFile(c.File);
        // A missing sample is passed over and not counted, so the test still runs with the files
        // that are there. Only when none was found is the whole test skipped.
        if (file.empty()) {
            continue;
        }
        auto ours = c.Wrapped(file);
        // The same file is read a second time by the fixture's KernelRead functions, which give
        // the values the wrapped road must match.
        auto kernel = c.Kernel(*this, file);
        ASSERT_TRUE(ours);
        ASSERT_TRUE(kernel);
        const TShapeFacts want = Facts(*kernel);
        const TShapeFacts got = Facts(*ours);
        EXPECT_GT(got.Faces, 0);
        EXPECT_EQ(want.Kind, got.Kind);
        // Both roads read the same file, so the volumes must be equal without any tolerance.
        EXPECT_TRUE(SameFacts(want, got, 0.0));
        EXPECT_GT(Children(*ours), 0);
        ++read;
    }
    if (read == 0) {
        GTEST_SKIP() << "the sample files of the kernel's data package (occt-misc) are missing";
    }
}

TEST_F(OcdExchange, SessionHandleKeepsBothChildrenAndReleasesOnce) {
    const std::string file = Dir / "plate.step";
    auto writer = TSTEPControl_Writer::Create();
    auto plate = DrilledPlate();
    ASSERT_EQ(Done, writer->Transfer(*plate, TSTEPControl_StepModelType::STEPControl_AsIs, true));
    // The handle refers to the session that the writer itself uses, which is why a model is
    // already present after the transfer.
    auto ws = writer->WS_Create();
    ASSERT_FALSE(ws->IsNull());
    TXSControl_WorkSession& own = ws->WorkSession();
    // The handle and its base class each keep their own child wrapper for the session. The two
    // wrappers are different objects, but both hold the same kernel pointer.
    THandle_IFSelect_WorkSession& asBase = *ws;
    TIFSelect_WorkSession& inherited = asBase.WorkSession();
    // Cast to the base type so that two pointers of the same type are compared.
    EXPECT_NE(static_cast<TIFSelect_WorkSession*>(&own), &inherited);
    EXPECT_EQ(own.CppPtr(), inherited.CppPtr());
    // A GeoBridge6 member on the GeoBridge5 session, through both views.
    EXPECT_TRUE(own.HasModel());
    EXPECT_TRUE(inherited.HasModel());
    EXPECT_STRNE("", own.SelectedNorm(false));

    // Finalize releases the session but leaves the handle object alive, so the references own and
    // inherited may still be read. They are not used after ws.reset(), which ends the handle
    // itself.
    ws->Finalize();
    EXPECT_EQ(0u, own.CppPtr());
    EXPECT_EQ(0u, inherited.CppPtr()) << "the inherited child must not keep the old session";
    ws.reset();
    // The writer's own reference is untouched: one release, not two.
    EXPECT_EQ(Done, writer->Write_(file));
    auto again = writer->WS_Create();
    EXPECT_TRUE(again->WorkSession().HasModel());
}

TEST_F(OcdExchange, SessionMadeByUsIsSharedWithTheReader) {
    const std::string file = Dir / "plate.step";
    ASSERT_EQ(Done, WriteStep(*DrilledPlate(), file));
    auto session = TXSControl_WorkSession::Create();
    // Kept to look at the wrapper's state after the handle was made. The unique_ptr still owns the
    // wrapper object, so this pointer is valid until session.reset().
    TXSControl_WorkSession* raw = session.get();
    // Making the handle passes the ownership of the kernel session to it. The state turns to
    // hAssigned, and freeing the wrapper later must not free the session.
    auto ws = THandle_XSControl_WorkSession::Create(*session);
    EXPECT_EQ(TOpenCascadeReference::hAssigned, raw->State()) << "the handle owns it now";
    EXPECT_EQ(raw->CppPtr(), ws->WorkSession().CppPtr());
    auto reader = TSTEPControl_Reader::Create(*ws, false);
    ASSERT_EQ(Done, reader->ReadFile(file));
    EXPECT_TRUE(ws->WorkSession().HasModel());
    EXPECT_GT(ws->WorkSession().NbStartingEntities(), 0);
    // Our handle goes first; the reader's reference keeps the session alive.
    ws.reset();
    // Frees only our wrapper, since the session no longer belongs to it. The transfer that follows
    // works on the model read earlier, so it would fail if the session had gone with our handle.
    session.reset();
    EXPECT_EQ(1, reader->TransferRoots());
    EXPECT_EQ(1, Count(*reader->Create_OneShape(), TTopAbs_ShapeEnum::TopAbs_SOLID));
}

TEST_F(OcdExchange, GenericHandleResultsAreOwnedAndFreed) {
    const std::string file = Dir / "pair.step";
    ASSERT_EQ(Done, WriteStep(*BoxAndCylinder(), file));
    auto reader = TSTEPControl_Reader::Create();
    ASSERT_EQ(Done, reader->ReadFile(file));
    // Roots are numbered from 1. The generic handle comes back as a new object that the caller
    // owns, which the state hOwned confirms.
    auto root = reader->RootForTransfer_Create(1);
    ASSERT_NE(0u, root->CppPtr());
    EXPECT_EQ(TOpenCascadeReference::hOwned, root->State());
    // The class test looks at the object behind the generic handle: a root of the file is not a
    // work session.
    EXPECT_FALSE(THandle_XSControl_WorkSession::IsClass(*root));
    EXPECT_TRUE(reader->TransferEntity(*root));

    auto ws = reader->WS_Create();
    TXSControl_WorkSession& session = ws->WorkSession();
    ASSERT_GT(session.NbStartingEntities(), 0);
    auto entity = session.StartingEntity_Create(1);
    // Takes the entity back to its number, which shows that the handle refers to the entity asked
    // for.
    EXPECT_EQ(1, session.StartingNumber(*entity));
    EXPECT_STRNE("", session.CategoryName(*entity));

    // Every result's cell goes back: repeating the calls leaves the heap where it was.
    const auto churn = [&] {
        // Both results are freed at the end of each round, so 2000 rounds make and release 4000
        // handles.
        for (int i = 0; i < 2000; ++i) {
            auto r = reader->RootForTransfer_Create(1);
            auto e = session.StartingEntity_Create(1);
        }
    };
    // A first run lets buffers that are kept after first use reach their size, so that the
    // measured run shows only what the repetition adds.
    churn();
    const long long before = HeapInUse();
    churn();
    const long long after = HeapInUse();
    // HeapInUse gives -1 under the address sanitizer, and then there is nothing to compare.
    if (before >= 0) {
        // The limit leaves room for small changes in the heap but not for a leak: 4000 results
        // losing only 8 bytes each would add 32000 bytes, above the 16384 allowed.
        EXPECT_LT(after - before, 16 * 1024) << "generic handle results leak";
    }
}
} // namespace
