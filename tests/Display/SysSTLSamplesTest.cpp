// Reads the STL samples of the kernel's sample package (binary and ASCII) through the cache and
// checks facet counts and bounding boxes against what the kernel's own STL reader reports.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "QvTestSupport.h"
#include "SysSTL.h"

namespace fs = std::filesystem;

namespace {

// Samples that are not found under this folder lead to a skipped test, not to a failure.
const char* kSampleDir = "/usr/share/opencascade/data/stl";

// One row of the table. Facets may exceed KernelFacets: bearing.stl has 24696 facets, of which the
// kernel keeps 24680.
struct TSample {
    const char* File;
    bool Binary;
    int Facets;       // ours: every facet of the file
    int KernelFacets; // the kernel drops degenerate facets
    TVector3D Lo, Hi;
};

// Counts and boxes of the kernel's reader, taken once from the same files.
const TSample kSamples[] = {
    {"TR12J_OCC.stl", true, 26966, 26966, {-244.5, -256, 0}, {261.5, 244.5, 320.5}},
    {"TR12J_OCC64K.stl", true, 67498, 67498, {-244.5, -256, 0}, {261.5, 244.5, 320.5}},
    {"head.stl", true, 117694, 117694, {-108, -65.5, 89.9567337}, {108, 296.5, 173}},
    {"bearing.stl",
     false,
     24696,
     24680,
     {-48.48843, -68.48843, -2.615137e-08},
     {52.48843, 53.48843, 31.35132}},
    {"motor.stl", false, 13506, 13502, {-159, -50, -74}, {50, 45, 114.9}},
    {"propeller.stl", false, 7375, 7374, {-475, -475, -127.5}, {475, 475, 75}},
    {"sh1.stl", false, 3290, 3290, {142.5, -37.49028, -150}, {210, 37.49028, -75}},
    {"sh2.stl", false, 7196, 7196, {-159, -40, -70}, {-55.5, -0.1, 10}},
    {"shape.stl", false, 494, 494, {-87, -86.94477, -157.5}, {210, 81.66395, -67.5}},
    {"video_part.stl", false, 9694, 9694, {-250, -130, -5}, {250, -10, 67.9142}},
};

// GoogleTest finds this overload through the namespace of TSample, so it must stay beside the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const TSample& S, std::ostream* Os) {
    *Os << S.File;
}

// The box starts inverted, so the first point sets both corners, and without points Lo stays above
// Hi. Add does not touch Count: the reader's callback raises it once per facet and then adds three
// corners.
struct TBox {
    int Count = 0;
    TVector3D Lo{DBL_MAX, DBL_MAX, DBL_MAX};
    TVector3D Hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    void Add(const TVector3D& P) {
        for (int i = 0; i < 3; ++i) {
            Lo[i] = std::min(Lo[i], P[i]);
            Hi[i] = std::max(Hi[i], P[i]);
        }
    }
};

// Returns the failure with file, axis and both ranges in its text, and stops at the first axis
// that differs.
testing::AssertionResult SameBox(const TBox& Box, const TSample& S) {
    for (int i = 0; i < 3; ++i) {
        // The kernel keeps ASCII values as doubles, we as singles.
        const double tolLo = 1e-6 * std::max(1.0, std::abs(S.Lo[i]));
        // The tolerance is relative with a floor for small values: 320.5 allows about 0.00032,
        // while a bound near zero still allows 0.000001.
        const double tolHi = 1e-6 * std::max(1.0, std::abs(S.Hi[i]));
        if (std::abs(Box.Lo[i] - S.Lo[i]) > tolLo || std::abs(Box.Hi[i] - S.Hi[i]) > tolHi) {
            return testing::AssertionFailure()
                   << S.File << ": axis " << i << " box " << Box.Lo[i] << ".." << Box.Hi[i]
                   << ", kernel " << S.Lo[i] << ".." << S.Hi[i];
        }
    }
    return testing::AssertionSuccess();
}

} // namespace

class STLSamples : public ::testing::TestWithParam<TSample> {};

TEST_P(STLSamples, CountAndBoxThroughTheCache) {
    const TSample& s = GetParam();
    const std::string source = std::string(kSampleDir) + "/" + s.File;
    if (!fs::exists(source)) {
        GTEST_SKIP() << source << " missing (package occt-misc)";
    }
    // The cache is written next to the source, so the sample is copied and the installed folder
    // stays as it is.
    TTempFolder tmp;
    const std::string copy = tmp / s.File;
    fs::copy_file(source, copy);
    // For a text sample the first pass starts without a cache and the second finds the one just
    // written. Both must deliver the same count and box, so the box is created anew in each pass.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first load" : "second load");
        TBox box;
        TSysSTLReader reader([&](TSysSTLReader& R) {
            ++box.Count;
            box.Add(R.CurrFacet().A3());
            box.Add(R.CurrFacet().B3());
            box.Add(R.CurrFacet().C3());
        });
        ASSERT_TRUE(reader.ExecuteSmart(copy));
        EXPECT_EQ(box.Count, s.Facets);
        // Guards the table itself: a row where the kernel reports more facets than the file holds
        // would be a typing error.
        EXPECT_GE(s.Facets, s.KernelFacets);
        EXPECT_TRUE(SameBox(box, s));
        // Only text sources get a cache.
        EXPECT_EQ(fs::exists(TSysSTLReader::CacheFileName(copy)), !s.Binary);
    }
}

INSTANTIATE_TEST_SUITE_P(Package, STLSamples, ::testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<TSample>& I) {
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so "head.stl" becomes "head_stl". Names must also differ
                             // from each other after this replacement.
                             std::string n = I.param.File;
                             for (char& c : n) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });
