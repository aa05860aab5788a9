// The kernel cache archive: tessellation entries per scale with the reader's validity checks,
// isolated faces with their size limit, rebuilding faces from the archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "OcdShapeKernel.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysXML.h"
#include "occ.data.h"
#include "occ.structure.h"
#include "occ.tess.base.h"
#include "occ.tess.builder.h"

namespace fs = std::filesystem;

namespace {
using TTess = TOccData::TTess;
using TReader = TOccData::TTess::TReader;

// Writes a kernel cache archive into a temporary folder and reads it back, once for tessellations
// stored per scale and once for single faces stored as .stp entries. The first fixture saves a
// tiny hand-made tessellation and runs the reader through open, header check and data, so each
// test can see at which state it stops. The second tessellates real square faces, saves them
// isolated and rebuilds faces by their number. Both keep one TOccData open on the archive, and it
// must be opened before anything is saved. TLogLines collects log messages while it lives, so it
// has to exist before the call whose message is wanted.
class TLogLines {
public:
    // The handler keeps a pointer to this object, so the object must stay where it is until the
    // destructor has taken the handler out again.
    TLogLines() {
        GlobalLogger().SetOnAddItem([this](const TLogItem& Item) { Lines.push_back(Item.Msg()); });
    }
    // Sets no handler rather than the previous one, so two of these must not overlap: the first to
    // go would silence the other.
    ~TLogLines() { GlobalLogger().SetOnAddItem(nullptr); }
    bool HasSubstring(const std::string& Part) const {
        for (const auto& l : Lines) {
            if (l.find(Part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Lines;
};

TEST(OccDataNames, DeflectionsAndEntryNamesPerScale) {
    // The index is the scale number: ts3 gives 10 and ts4 gives 7.5. Index 0 has deflection 0.
    const double deflections[] = {0, 20, 15, 10, 7.5, 5, 3, 2, 1};
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(deflections[i], TOccData::GetTessDeflectionDeg(static_cast<TTess::TScale>(i)))
            << i;
    }
    EXPECT_EQ("Tess\\Tess-3.xml", TTess::EntryName(TTess::ts3));
    EXPECT_EQ("Topo\\face-0012.stp", TOccData::TTopo::EntryName("face-0012"));
    EXPECT_EQ("Topo\\Done", TOccData::TTopo::DoneEntryName());
}

class OccDataCache : public testing::Test {
protected:
    void SetUp() override {
        Source = Dir / "part.stp";
        // The source must exist on disk with known content, because the reader later compares the
        // stored entry with this file.
        WriteTextFile(Source, "ISO-10303-21;\n");
        Archive = Dir / "part.occdata";
        Data.Open(Archive);
    }
    // A one-triangle tessellation of the source, with Vertices structure vertices.
    void Fill(TOccTesselation& T, int Vertices = 1) {
        // The deflection is that of ts3 whatever scale Save stores the entry under, so it does not
        // tell which scale was saved.
        T.Init(TOccData::GetTessDeflectionDeg(TTess::ts3));
        T.Source().SetFileName(Source);
        TOccTessPointGroup* g = T.CreatePointGroup(nullptr);
        g->Add({{0, 0, 0}, {0, 0, 1}});
        g->Add({{4, 0, 0}, {0, 0, 1}});
        g->Add({{0, 3, 0}, {0, 0, 1}});
        TOccTessFace* f = T.CreateFace(nullptr);
        f->Init(g, TOccItem::TAttr());
        f->Open();
        // Point indices count from 1 in the order the points were added. The corners (0,0), (4,0)
        // and (0,3) give an area of 4 * 3 / 2 = 6, which the tests look for after loading.
        f->AddTriangleNormal(1, 2, 3);
        f->Close();
        // The vertices belong to no face. Their number only makes the stored document larger,
        // which is how a test gets past the memory stream limit.
        for (int i = 0; i < Vertices; ++i) {
            T.CreateVertex(nullptr)->Init(TVector3D{double(i), 0, 0});
        }
    }
    void Save(TTess::TScale Scale, int Vertices = 1) {
        TOccTesselation t;
        Fill(t, Vertices);
        // The callback adds the owner's group to the document. Load reads the name back from it,
        // so the group and item names here must match those there.
        Data.Tess().Save(Scale, t, [](TSysXMLDocument& Doc) {
            Doc.CreateGroup("Owner");
            Doc.SetItem("Class", "TOccObject");
            Doc.SetItem("Name", "part");
            Doc.CloseGroup();
        });
    }
    // The reader's path as the part object runs it; the state it ends in.
    TReader::TState Load(TTess::TScale Scale, TOccTesselation& T, const std::string& Name,
                         int Rev = -1, std::string* Error = nullptr) {
        T.Source().SetFileName(Source);
        auto r = Data.Tess().CreateReader(Scale, &T);
        r->Open();
        if (r->State() == TReader::trsOpen) {
            // The revision found in the document serves as the default, so a test that does not
            // pass one cannot fail on the revision check.
            const int stored = TSysXmlDocumentManager::LoadApplicationRevisionFromXML(r->Doc());
            std::string owner;
            r->Doc().GetGroupItem("Owner", "Name", owner);
            EXPECT_EQ("part", owner);
            // Only a negative Rev means "use the stored one"; 0 is handed on as it is and stands
            // for a document without a revision. Name may differ from Source, which lets a test
            // pretend that the archive serves another file.
            r->LoadAndCheckHeader(Name, Rev < 0 ? stored : Rev);
            // Data is loaded only after the header has passed, so a rejected entry leaves T
            // without faces and the returned state names the check that failed.
            if (r->State() == TReader::trsHeaderOk) {
                r->LoadData();
            }
        }
        if (Error) {
            *Error = r->LastError();
        }
        // Close keeps the state, which is why it can still be returned afterwards.
        r->Close();
        EXPECT_FALSE(r->IsOpen());
        return r->State();
    }
    TTempFolder Dir;
    std::string Source;
    std::string Archive;
    TOccData Data;
};

TEST_F(OccDataCache, SavedEntryLoadsBack) {
    Save(TTess::ts3);
    EXPECT_TRUE(Data.Tess().Exists(TTess::ts3));
    EXPECT_FALSE(Data.Tess().Exists(TTess::ts4));
    TOccTesselation back;
    ASSERT_EQ(TReader::trsDone, Load(TTess::ts3, back, Source));
    EXPECT_EQ(10, back.DeflectionMM());
    ASSERT_EQ(1u, back.FaceList().size());
    EXPECT_DOUBLE_EQ(6, back.FaceList()[0]->AreaMM2());
    EXPECT_EQ(3, back.PointCount());
}

TEST_F(OccDataCache, ReaderStatesTable) {
    Save(TTess::ts3);
    // Each row changes one thing against an entry saved for ts3. The revision limit is tried on
    // both sides: 3197 is refused and 3198 passes.
    struct TCase {
        const char* Why;
        TTess::TScale Scale;
        std::string Name;
        int Rev;
        TReader::TState State;
        const char* Error;
    } cases[] = {
        {"no entry of that scale", TTess::ts5, Source, -1, TReader::trsOpenError, "no .xml"},
        {"revision 3197 is too old", TTess::ts3, Source, 3197, TReader::trsSewedChanged,
         "Revision 3197<3198 ist zu alt (TOccTesselation)"},
        {"revision 3198 passes", TTess::ts3, Source, 3198, TReader::trsDone, ""},
        {"no revision stored passes", TTess::ts3, Source, 0, TReader::trsDone, ""},
        {"the name differs only in case", TTess::ts3, Dir / "PART.STP", -1, TReader::trsDone, ""},
        {"a copy serving another source", TTess::ts3, Dir / "other.stp", -1,
         TReader::trsSourceChanged, "Quelldatei geändert"},
    };
    for (const auto& c : cases) {
        TOccTesselation t;
        std::string error;
        EXPECT_EQ(c.State, Load(c.Scale, t, c.Name, c.Rev, &error)) << c.Why;
        // An empty Error is found at position 0 of every text, so for the rows that succeed it is
        // the state that decides.
        EXPECT_NE(std::string::npos, error.find(c.Error)) << c.Why << ": " << error;
        if (*c.Error) {
            EXPECT_EQ(0u, error.find("TOccData.TTess.TReader: ")) << c.Why;
        }
    }
}

TEST_F(OccDataCache, WrongScaleAndChangedSource) {
    Save(TTess::ts2);
    // The ts2 document under the ts3 entry.
    TMemoryStream s;
    Data.ZipDir().ExtractToStream(TTess::EntryName(TTess::ts2), s);
    s.SetPosition(0);
    Data.ZipDir().AddFromStream(TTess::EntryName(TTess::ts3), s);
    TOccTesselation t;
    std::string error;
    // The document carries its own scale, so the entry name alone does not decide what it is. The
    // mismatch ends in the same state as a revision that is too old; only the message tells them
    // apart.
    EXPECT_EQ(TReader::trsSewedChanged, Load(TTess::ts3, t, Source, -1, &error));
    EXPECT_NE(std::string::npos, error.find("wrong scale ts2, should be ts3")) << error;

    WriteTextFile(Source, "ISO-10303-21; changed\n");
    TOccTesselation u;
    // The ts2 entry is still under its right name and the source path is unchanged, so only the
    // new file content can cause the refusal.
    EXPECT_EQ(TReader::trsSourceChanged, Load(TTess::ts2, u, Source));
}

TEST_F(OccDataCache, LargeEntryGoesThroughATemporaryFileThatIsRemoved) {
    // As many vertices as the limit, each written out as XML, make a document well beyond it.
    Save(TTess::ts1, TTess::MemoryStreamLimit);
    EXPECT_TRUE(Data.Tess().Exists(TTess::ts1));
    EXPECT_FALSE(fs::exists(AppTempFile("Tess/Tess-1.xml")));
    TOccTesselation back;
    ASSERT_EQ(TReader::trsDone, Load(TTess::ts1, back, Source));
    EXPECT_EQ(TTess::MemoryStreamLimit, static_cast<int>(back.VertexList().size()));
}

TEST_F(OccDataCache, EntryOfAnEarlierWriteAtTheDefaultLevelStillLoads) {
    Save(TTess::ts1, TTess::MemoryStreamLimit);
    TMemoryStream s;
    Data.ZipDir().ExtractToStream(TTess::EntryName(TTess::ts1), s);
    // Stores the same document again under its own name with another compression level. The reader
    // must not depend on the level that Save uses.
    Data.ZipDir().AddFromStream(TTess::EntryName(TTess::ts1), s, TSysZipDir::cDefault);
    Data.SaveChanges();
    TOccTesselation back;
    ASSERT_EQ(TReader::trsDone, Load(TTess::ts1, back, Source));
    EXPECT_EQ(TTess::MemoryStreamLimit, static_cast<int>(back.VertexList().size()));
    ASSERT_EQ(1u, back.FaceList().size());
    EXPECT_DOUBLE_EQ(6, back.FaceList()[0]->AreaMM2());
}

TEST_F(OccDataCache, ArchiveLeftEmptyIsDeletedWhenDropped) {
    Save(TTess::ts3);
    // The entry has to be on disk before a second object can open the archive and see it.
    Data.SaveChanges();
    auto other = std::make_unique<TOccData>();
    other->Open(Archive);
    ASSERT_TRUE(other->Tess().Exists(TTess::ts3));
    other->Tess().Delete(TTess::ts3);
    // The only entry is gone by now, so it is the destructor that removes the file.
    other.reset();
    EXPECT_FALSE(fs::exists(Archive));
}

// ---- isolated faces over real kernel faces ----

class OccDataTopo : public OcdShapeTest {
protected:
    // Square faces side by side: Large of 3 x 3 mm, then Small of 2 x 2 mm.
    void Build(int Large, int Small) {
        auto builder = TBRep_Builder::Create();
        Compound = TTopoDS_Compound::Create();
        builder->MakeCompound(*Compound);
        for (int i = 0; i < Large + Small; ++i) {
            const double side = i < Large ? 3 : 2;
            // The box is 1 mm thick in X, and the face taken from it is the side x side one: 9 mm²
            // for a large and 4 mm² for a small face, on either side of the 5 mm² limit. The pitch
            // of 10 mm keeps neighbours from touching.
            auto box = OcdShapeKernel::Box(10.0 * i, 0, 0, 1, side, side);
            builder->Add(*Compound, *OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE));
        }
        Structure.Init(*Compound);
        Tess.Init(1);
        // The tesselator reads the structure and fills the tessellation, so both must be
        // initialised first.
        TOccTesselator(&Structure, &Tess).Execute();
        Data.Open(Dir / "part.occdata");
    }
    int FaceEntries() {
        std::unique_ptr<TStringList> list(Data.ZipDir().CreateFileList());
        int n = 0;
        for (int i = 0; i < list->Count(); ++i) {
            // Counting by extension leaves out the Done marker, which is an entry of the archive
            // but not a face.
            n += list->Strings(i).ends_with(".stp");
        }
        return n;
    }
    TTempFolder Dir;
    std::unique_ptr<TTopoDS_Compound> Compound;
    TOccStructure Structure;
    TOccTesselation Tess;
    TOccData Data;
};

TEST_F(OccDataTopo, SmallFacesPastTheLimitAreLeftOut) {
    Build(550, 50);
    TLogLines log;
    EXPECT_FALSE(Data.Topo().Exists());
    Data.Topo().SaveIsolatedFaces(Tess);
    EXPECT_TRUE(Data.Topo().Exists()) << "the marker also after the size limit";
    // Large faces come first in the compound and get the numbers 1 to 550. The small ones, 551 to
    // 600, are left out.
    EXPECT_EQ(550, FaceEntries());
    EXPECT_TRUE(log.HasSubstring(
        "TOccData.TTopo.SaveIsolatedTopo: 50 Faces kleiner als 5 mm² wurden nicht isoliert"));
    EXPECT_TRUE(Data.ZipDir().FileExists("Topo\\face-0001.stp"));
    EXPECT_FALSE(Data.ZipDir().FileExists("Topo\\face-0551.stp"));
}

TEST_F(OccDataTopo, FewSmallFacesAreAllKeptAndRebuilt) {
    Build(0, 4);
    Data.Topo().SaveIsolatedFaces(Tess);
    EXPECT_EQ(4, FaceEntries());
    EXPECT_EQ(nullptr, Data.Topo().RecreateFaceById(9));
    // ListId is the face's number in the tessellation, while Id counts the rebuilt items. Each
    // call builds a new object that Topo keeps in OwnItems, so the same face comes back first with
    // Id 1 and then with Id 2.
    TOccFace* f = Data.Topo().RecreateFaceById(3);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(3, f->ListId());
    EXPECT_EQ(1, f->Id());
    EXPECT_EQ("face-0003", f->LongName());
    EXPECT_EQ("f003", f->ShortName());
    TOccFace* again = Data.Topo().RecreateFaceById(3);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(f, again);
    EXPECT_EQ(2, again->Id());
    EXPECT_EQ(2u, Data.Topo().OwnItems().size());
    // A tessellation edge is rebuilt through its first face; a free edge has no entry.
    TOccTessEdge* e = Tess.EdgeList()[0].get();
    TOccItem* viaFace = Data.Topo().RecreateTopoEdge(e);
    ASSERT_NE(nullptr, viaFace);
    // The edge's FaceList holds face numbers, so its first entry can be compared directly with the
    // ListId of the rebuilt face.
    EXPECT_EQ(e->FaceList()[0], viaFace->ListId());
    EXPECT_EQ(nullptr, Data.Topo().RecreateEdgeById(1));
    // Nothing left behind in the temporary folder.
    EXPECT_FALSE(fs::exists(AppTempFile("Topo/face-0003.stp")));
}

TEST_F(OccDataTopo, FacesAreRebuiltFromAClosedOrReopenedArchive) {
    Build(0, 2);
    Data.Topo().SaveIsolatedFaces(Tess);
    Data.SaveChanges();
    EXPECT_NE(nullptr, Data.Topo().RecreateFaceById(2)) << "after the archive was flushed";
    TOccData reopened;
    reopened.Open(Dir / "part.occdata");
    EXPECT_NE(nullptr, reopened.Topo().RecreateFaceById(1)) << "nothing read from it before";
    TOccData none;
    // An object that was never opened answers with null instead of raising.
    EXPECT_EQ(nullptr, none.Topo().RecreateFaceById(1)) << "no archive";
}
} // namespace
