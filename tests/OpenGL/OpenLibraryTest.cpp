// Geometry libraries: shared class slots, entries by name, the global list and the entry chunk.
#include <gtest/gtest.h>

#include "GlxTestSupport.h"
#include "OpenBufferedObject.h"
#include "OpenLibrary.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysObj.Chunk.h"

namespace {
// The edge runs from the origin to (X, 1, 1), so different X values give records with different
// content.
std::unique_ptr<TOpenBinaryEdges> OneEdge(double X) {
    auto e = std::make_unique<TOpenBinaryEdges>();
    e->AddEdge({0, 0, 0}, {X, 1, 1}, false);
    return e;
}

TEST(TOpenBinaryLibEntry, SharedSlotsKeepTheirChild) {
    TOpenBinaryLibEntry e("a");
    EXPECT_FALSE(e.Ready());
    e.SetClasses(oblFacesLight, OneEdge(1));
    EXPECT_TRUE(e.Ready());
    // Passes the record that another slot already holds. The entry recognises it and lets both
    // slots refer to one child, so Count stays 1.
    e.SetClasses(oblFacesNormal, e.GetClasses(oblFacesLight));
    EXPECT_EQ(e.Count(), 1);
    e.SetClasses(oblFacesLight, nullptr);
    EXPECT_EQ(e.Count(), 1) << "the other slot still refers to it";
    // The last slot that referred to the child is cleared, and the child goes with it.
    e.SetClasses(oblFacesNormal, nullptr);
    EXPECT_EQ(e.Count(), 0);

    // Removing child 0 lowers the slot of child 2; empty slots stay empty.
    e.SetClasses(oblFacesLight, OneEdge(1));
    e.SetClasses(oblEdgesLight, OneEdge(2));
    e.SetClasses(oblCaption, OneEdge(3));
    e.SetClasses(oblFacesLight, nullptr);
    // The children were 0 faces, 1 edges and 2 caption. With the first one gone, the caption moves
    // from 2 to 1 and the edges from 1 to 0.
    EXPECT_EQ(e.ClassIndex(oblCaption), 1);
    EXPECT_EQ(e.ClassIndex(oblEdgesLight), 0);
    EXPECT_EQ(e.ClassIndex(oblFacesDetailed), -1);
    TStringList sl;
    e.DoSaveToStrings(sl, 0);
    // Must hold before the lines at index 2 and 10 are read.
    ASSERT_GE(sl.Count(), 11);
    EXPECT_NE(sl[2].find("Class[oblFacesDetailed]=-1"), std::string::npos) << sl[2];
    EXPECT_NE(sl[10].find("Class[oblCaption]=1 NItems=2"), std::string::npos) << sl[10];
    EXPECT_EQ(e.FullName(), "Local-a");

    e.SetCompilableObjects(std::make_unique<TOpenBufferedObject>(), nullptr);
    EXPECT_NE(e.FacesCGO(), nullptr);
    EXPECT_THROW(e.SetCompilableObjects(nullptr, nullptr), EAssertionFailed) << "attached once";
}

TEST(TOpenBinaryLibEntry, ChunkRoundTripsByteForByte) {
    TOpenBinaryLibEntry e("ab");
    TMemoryStream ms;
    e.SaveToStream(ms);
    const std::string bytes = ms.DataString();
    EXPECT_EQ(bytes.substr(0, 4), "Lib#");
    // Saving leaves the stream at its end, so it is set back to the start before loading.
    ms.SetPosition(0);
    TOpenBinaryLibEntry back("x");
    back.LoadFromStream(ms, 0, 0);
    EXPECT_EQ(back.GetName(), "ab");
    // The saved entry had no class set, yet it counts as ready after loading, unlike a newly
    // created one.
    EXPECT_TRUE(back.Ready());
    TMemoryStream again;
    back.SaveToStream(again);
    EXPECT_EQ(again.DataString(), bytes);

    // The length is given because the text contains zero bytes; without it the string would end
    // after four characters. The differing identifier must be refused.
    TMemoryStream other(std::string("Lob#\0\0\0\0", 8));
    EXPECT_THROW(back.LoadFromStream(other, 0, 0), EChunk);
}

TEST(TOpenBinaryLibrary, EntriesByNameAndCallIndices) {
    TOpenBinaryLibraryList::Initialize();
    TOpenBinaryLibraryList& list = *OpenBinaryLibraryList();
    TOpenBinaryLibrary* g = GlobalOpenBinaryLibrary();
    // Library names are matched without regard to case and keep their first spelling, so this
    // finds the existing library. Entry names below are case-sensitive.
    EXPECT_EQ(list.Add("global", "")->Name(), "Global");
    EXPECT_EQ(list.Add("Global", ""), g);
    TOpenBinaryLibEntry* a = g->FindOrCreate("a");
    EXPECT_EQ(g->FindOrCreate("a"), a);
    EXPECT_NE(g->FindOrCreate("A"), a) << "names are case-sensitive";
    EXPECT_EQ(a->FullName(), "Global-a");
    EXPECT_THROW(g->FindOrCreate(""), EAssertionFailed);

    // FindOrCreate marks an entry as used again, so a and b count while c is switched off by hand.
    // The indices run on across the libraries over the used entries: a 0, b 1, c -1, and d in the
    // second library 2.
    list.MarkEntriesUnused();
    TOpenBinaryLibrary* other = list.Add("Other", "");
    g->FindOrCreate("a");
    g->FindOrCreate("b");
    TOpenBinaryLibEntry* c = g->FindOrCreate("c");
    c->SetInUse(false);
    TOpenBinaryLibEntry* d = other->FindOrCreate("d");
    list.ValidateCallIndices();
    EXPECT_EQ(a->CallIndex(), 0);
    EXPECT_EQ(g->FindOrCreate("b")->CallIndex(), 1);
    EXPECT_EQ(c->CallIndex(), -1);
    EXPECT_EQ(d->CallIndex(), 2);

    // Refused are a name with a slash and a file in a folder that does not exist.
    EXPECT_THROW(list.Add("x/y", "/tmp/y.lib"), EAssertionFailed);
    EXPECT_THROW(list.Add("y", "/no/such/folder/y.lib"), EAssertionFailed);

    TTempFolder tmp;
    g->SaveToTextFile(tmp / "Lib.txt");
    EXPECT_EQ(LoadFileBytes(tmp / "Lib.txt").substr(0, 3), "a\r\n");

    // Removes the other library but keeps the global one as the same object, so g and a can still
    // be read. The entry a stays and is merely marked as unused.
    list.Reset(true);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), g);
    EXPECT_FALSE(a->InUse());
    TOpenBinaryLibraryList::Finalize();
    EXPECT_EQ(OpenBinaryLibraryList(), nullptr);
}
} // namespace
