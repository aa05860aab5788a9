// Leaving console variants out by their lower bound must not change what a search gives: on
// generated fixtures every console is searched exhaustively and with the bound, sequentially and
// in parallel, and compared field by field; every variant built checks that its bounds stay at
// or below its score.
#include <cstdint>
#include <cstring>
#include <random>

#include "CreatorTestSupport.h"
#include "KonsolenVarianten.h"
#include "QvProperties.h"

namespace KonsoleBoundTest {
// Each axis is moved by the gap between the wanted low coordinate and the present NMinus, so a low
// side at 5 with 12 wanted moves by 7. The counter k relies on the axes being listed in the order
// of the vector's components.
void PlaceLowAt(TQvElement& E, const TVector3D& Lo) {
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        E.Move(Lo[k++] - E.NMinus(a), a);
    }
}

std::string Bits(double V) {
    std::uint64_t b = 0;
    std::memcpy(&b, &V, sizeof b);
    return IntToHex(b, 16);
}

// Everything of an element a later pass or a file could see.
std::string ElementText(TQvElement& E) {
    std::string s = E.ClassName() + " \"" + E.Name() + "\" " + IntToStr(E.Profil()) + " " +
                    Bits(E.Hei()) + " tags=" + IntToHex(E.Tags().Bits, 16);
    for (double v : E.TM()) {
        s += " " + Bits(v);
    }
    return s;
}

// The distribution includes both ends, hence size minus one; an empty list would wrap that to a
// huge index, so L must have at least one entry. Repeating an entry raises its weight: a value
// listed twice among five is drawn two times in five.
template <class T> T Pick(std::mt19937& R, std::initializer_list<T> L) {
    std::uniform_int_distribution<std::size_t> d(0, L.size() - 1);
    return *(L.begin() + d(R));
}
double Uniform(std::mt19937& R, double Lo, double Hi) {
    return std::uniform_real_distribution<double>(Lo, Hi)(R);
}
bool Chance(std::mt19937& R, double P) {
    return Uniform(R, 0, 1) < P;
}

// Under the address sanitizer's unoptimised build a search takes some 35 times as long, spread
// over the search's own code (the sanitizer's checks are a tenth of it): there every row's first
// three fixtures are searched the three ways, and the ordinary build compares all 250 consoles.
#if defined(__SANITIZE_ADDRESS__)
constexpr int ConsolesPerRow = 30;
#else
// Generate is asked for 10 consoles at a time, so 250 means 25 fixtures and the 30 above means
// three.
constexpr int ConsolesPerRow = 250;
#endif
} // namespace KonsoleBoundTest

class KonsoleBound : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        CopyKitTables();
        // Must be on before the first search: Compare looks for the text "LB <= score" in the
        // reference result to detect a bound above its score.
        KonsolenBoundCheck = true;
    }
    // These switches are globals that outlive the test object, so they are put back for whatever
    // test runs next in the same process.
    void TearDown() override {
        KonsolenBoundCheck = false;
        KonsolenExhaustive = false;
        UseMultithreading = false;
    }

    // A frame of two rails along X, sometimes a cross rail, and Count adaptations above, beside
    // and below them, off the raster, with turned connectors and varied console settings.
    std::vector<TQvAdaptation*> Generate(std::mt19937& R, int Count,
                                         const std::vector<TSystem>& Systems, bool Mirror) {
        // M owns the adaptations, so clearing here ends the life of all pointers returned by the
        // previous call. The property list has to go too, because names such as Ada-01 repeat in
        // each fixture and would pick up old entries.
        M.Rahmen().Clear();
        M.Adaptionen().Clear();
        M.PListe().Clear();
        Base.System = Systems[std::uniform_int_distribution<std::size_t>(0, Systems.size() - 1)(R)];
        const TQvProfile fp =
            KonsoleBoundTest::Pick(R, {apQv25D, apQv25D, apQv40D, apQv16D, apQv50D});
        M.SetFrameValues(fp, TQvProfileHelper::Profilweite(fp), TQvProfileHelper::Rastermass(fp));
        const double len = std::round(KonsoleBoundTest::Uniform(R, 80, 160));
        // The rail distance is a whole multiple of the raster, from 3 to 6; through the rounding,
        // 3 and 6 come up about half as often as 4 and 5.
        const double gap =
            std::round(KonsoleBoundTest::Uniform(R, 3, 6)) * TQvProfileHelper::Rastermass(fp);
        Cuboid(M.Rahmen(), "R1", len, alX, {0, 0, 0}, fp).SetTag(tgRahmen);
        Cuboid(M.Rahmen(), "R2", len, alX, {0, gap, 0}, fp).SetTag(tgRahmen);
        if (KonsoleBoundTest::Chance(R, 0.3)) {
            Cuboid(M.Rahmen(), "R3", gap, alY, {len / 2, 0, 50}, fp).SetTag(tgRahmen);
        }
        std::vector<TQvAdaptation*> res;
        for (int i = 0; i < Count; ++i) {
            const double x = KonsoleBoundTest::Uniform(R, -40, len + 40);
            const double y = KonsoleBoundTest::Uniform(R, -60, gap + 60);
            // Three of the five entries are 1, so about 60 percent lie above the frame at 60 to
            // 300; the rest split evenly between 0 to 30, level with the rails, and -160 to -40,
            // below them.
            const double z = KonsoleBoundTest::Pick(R, {1, 1, 1, 2, 3}) == 1
                                 ? KonsoleBoundTest::Uniform(R, 60, 300)
                             : KonsoleBoundTest::Chance(R, 0.5)
                                 ? KonsoleBoundTest::Uniform(R, 0, 30)
                                 : KonsoleBoundTest::Uniform(R, -160, -40);
            res.push_back(&Ada(R, SafeFormat("Ada-%.2d", {i + 1}), {x, y, z}));
            if (Mirror) {
                // Halfway between the rails the docks of both rails tie exactly.
                TQvFrameConnector* fc = res.back()->GetFirstFrameConnector();
                // With a gap of 150 and a profile width of 25 the centre goes to 87.5, the middle
                // of the span from 0 to 175 covered by both rails.
                fc->Move((gap + TQvProfileHelper::Profilweite(fp)) / 2 - fc->Center(alY), alY);
            }
        }
        return res;
    }

    // Creates the record in Base and the element in M that refers to it. The returned reference
    // stays good until Generate clears the adaptations again.
    TQvAdaptation& Ada(std::mt19937& R, const std::string& Name, const TVector3D& At) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetAktiv(true);
        rec.SetStatus(astReady);
        rec.SetOptions(KonsoleBoundTest::Pick<const char*>(
            R, {"", "", "", "VI", "VL", "VLL", "VNULL", "VR=1", "VR=2", "VR=3", "VZ", "VL VZ"}));
        rec.KanR = KonsoleBoundTest::Chance(R, 0.2);
        rec.VBStumpf = KonsoleBoundTest::Chance(R, 0.2);
        rec.YNotMerge = KonsoleBoundTest::Chance(R, 0.2);
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(&rec, false, sm_Undefined);
        a->SetName(Name);
        const TQvProfile kp = KonsoleBoundTest::Pick(
            R, {apQv25D, apQv25D, apQv40D, apQv16D, apQv25S, apQEM25D, apQv50D});
        a->KProfile().Assign(kp);
        // In three of ten cases this step's profile is drawn separately, so it can differ from kp;
        // otherwise both are the same.
        a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption,
                                 KonsoleBoundTest::Chance(R, 0.3)
                                     ? KonsoleBoundTest::Pick(R, {apQv25D, apQv40D, apKB25D})
                                     : kp);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", KonsoleBoundTest::Pick(R, {kp, kp, apQv25D}));
        // Of seven entries three are 0, so RX180 alone is the commonest position; 4 falls to the
        // default and leaves the connector unturned.
        switch (KonsoleBoundTest::Pick(R, {0, 0, 0, 1, 2, 3, 4})) {
        case 0:
            fc->RX180();
            break;
        case 1:
            fc->RX90();
            break;
        case 2:
            fc->RY90();
            break;
        case 3:
            fc->RZ90();
            fc->RX180();
            break;
        default:
            break;
        }
        // Placed only after turning, since a turn can change which side of the connector is lowest
        // on an axis.
        KonsoleBoundTest::PlaceLowAt(*fc, At);
        a->Add(std::move(fc));
        if (KonsoleBoundTest::Chance(R, 0.05)) {
            TQvProperties* p = nullptr;
            M.PListe().TryFindOrCreate(Name + "-Q3", p);
            p->SetOptionen("L=" +
                           IntToStr(static_cast<int>(KonsoleBoundTest::Pick(R, {50, 100, 150}))));
        }
        // The raw pointer is taken before the move, which leaves a empty.
        TQvAdaptation* res = a.get();
        M.Adaptionen().Add(std::move(a));
        return *res;
    }

    // One generator runs through all fixtures of a row, so the seed alone fixes every console. The
    // exhaustive sequential search gives the reference text that both bounded searches must match
    // exactly.
    void Compare(std::uint32_t Seed, const std::vector<TSystem>& Systems, bool Mirror) {
        std::mt19937 r(Seed);
        int consoles = 0, found = 0;
        for (int f = 0; consoles < KonsoleBoundTest::ConsolesPerRow; ++f) {
            for (TQvAdaptation* a : Generate(r, 10, Systems, Mirror)) {
                SCOPED_TRACE(SafeFormat("fixture %d, %s", {f, a->Name()}));
                const std::string ref = Search(*a, true, false);
                // A failure here returns from Compare at once, so the remaining consoles of the
                // row are not searched.
                ASSERT_EQ(ref.find("LB <= score"), std::string::npos) << ref;
                EXPECT_EQ(Search(*a, false, false), ref) << "sequential";
                EXPECT_EQ(Search(*a, false, true), ref) << "parallel";
                found += ref.find("chosen ") != std::string::npos;
                ++consoles;
            }
        }
        // Three searches that all find nothing would also agree, so a minimum of finds is
        // required: more than 62 of 250, or more than 7 of 30.
        EXPECT_GT(found, consoles / 4) << "most fixtures give a console";
    }

    // One search of A's console, as text: the choice, its score's bits, its kind, the status
    // and messages, the results applied during the scan and the elements handed out.
    std::string Search(TQvAdaptation& A, bool Exhaustive, bool Parallel) {
        KonsolenExhaustive = Exhaustive;
        UseMultithreading = Parallel;
        // The counter is part of the text compared, so each search has to start from the same
        // number.
        KonsoleIdCounter = 1000;
        TQvFrameConnector* fc = A.GetFirstFrameConnector();
        // The same adaptation is searched three times. Destination, hidden tag and status are set
        // back so that no search starts from what the one before it left behind.
        fc->SetDest(nullptr);
        fc->ClrTag(tgUnsichtbar);
        A.AdaObj()->SetStatus(astReady);
        TFreeStyleAdaptationBlock b("", 0);
        b.InitFromAdaptation(&A, fc);
        TOpenBuilderLogs logs;
        TKResList l;
        std::string s;
        try {
            std::unique_ptr<TQvElement::TObjectListX> res = l.CreateKonsole(M, b);
            TKRes* chosen = nullptr;
            for (int i = 0; i < l.Count(); ++i) {
                // With a result, an entry whose KL is null or empty counts as the chosen one, and
                // the last such entry wins. Without a result chosen stays null and no "chosen"
                // line is written.
                if (!l.Items(i).KL() || l.Items(i).KL()->empty()) {
                    chosen = res ? &l.Items(i) : chosen;
                }
            }
            // Since these counts are compared as well, variants left out by the bound must still
            // be counted as enumerated and leave the id counters as the exhaustive search does.
            s += SafeFormat(
                "docks=%d enumerated=%d ids=%d/%d\n",
                {l.NPos(), l.NVarChecked(), KResIdCounter.load(), KonsoleIdCounter.load()});
            if (chosen) {
                s += SafeFormat("chosen dock=%d variant=%d id=%d %s value=%s va=%d\n",
                                {chosen->SourceIndex(), chosen->Variante(), chosen->Id(),
                                 chosen->KName(), KonsoleBoundTest::Bits(chosen->SortValue()),
                                 int(chosen->VAResult())});
            }
            s += "applied:";
            // The ids are written in list order, so the same results applied in another order also
            // count as a difference.
            for (int id : l.Applied()) {
                s += " " + IntToStr(id);
            }
            s += "\n";
            if (res) {
                for (TQvElement* e : *res) {
                    s += KonsoleBoundTest::ElementText(*e) + "\n";
                    // Each element is freed once its text is taken; after the loop the pointers in
                    // res must not be used.
                    delete e;
                }
            }
        } catch (const std::exception& e) {
            // An exception becomes part of the text, so all three searches must fail alike, and
            // the resets below still run.
            s += std::string("exception: ") + e.what() + "\n";
        }
        fc->SetDest(nullptr);
        s += SafeFormat("status=%d\n", {int(A.Status())});
        s += logs.Log(1) + "|" + logs.Log(2);
        KonsolenExhaustive = false;
        UseMultithreading = false;
        return s;
    }
};

namespace KonsoleBoundTest {
struct TRow {
    const char* Name;
    std::uint32_t Seed;
    std::vector<TSystem> Systems;
    bool Mirror;
};
// The suites below pick their row by position, so a row inserted in the middle would shift the
// data under the suite names that follow.
const TRow Rows[] = {
    {"StandardBase", 20261217, {sysStdBase}, false},
    {"StandardBaseAgain", 31, {sysStdBase}, false},
    {"MirrorSymmetricWithExactTies", 4711, {sysStdBase}, true},
    {"MirrorSymmetricAgain", 815, {sysStdBase}, true},
    {"Cnc", 1234, {sysCNC}, false},
    {"CncAgain", 77, {sysCNC}, false},
    {"Mixed", 99, {sysStdBase, sysStdBase, sysCNC, sysRobot}, false},
    {"MixedAgain", 2026, {sysStdBase, sysCNC}, false},
};
// GoogleTest appends this to the test name, so row names may hold only letters, digits and
// underscores and must be unique within a suite.
std::string RowName(const testing::TestParamInfo<TRow>& I) {
    return I.param.Name;
}
} // namespace KonsoleBoundTest

// WithParamInterface adds GetParam to a fixture that already has its own base class.
class KonsoleBoundFixtures : public KonsoleBound,
                             public testing::WithParamInterface<KonsoleBoundTest::TRow> {};

TEST_P(KonsoleBoundFixtures, TheBoundChangesNoConsole) {
    Compare(GetParam().Seed, GetParam().Systems, GetParam().Mirror);
}

// One suite per row: each runs as a process of its own within its time limit.
INSTANTIATE_TEST_SUITE_P(StandardBase, KonsoleBoundFixtures,
                         testing::Values(KonsoleBoundTest::Rows[0]), KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(StandardBaseAgain, KonsoleBoundFixtures,
                         testing::Values(KonsoleBoundTest::Rows[1]), KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(MirrorSymmetricWithExactTies, KonsoleBoundFixtures,
                         testing::Values(KonsoleBoundTest::Rows[2]), KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(MirrorSymmetricAgain, KonsoleBoundFixtures,
                         testing::Values(KonsoleBoundTest::Rows[3]), KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(Cnc, KonsoleBoundFixtures, testing::Values(KonsoleBoundTest::Rows[4]),
                         KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(CncAgain, KonsoleBoundFixtures, testing::Values(KonsoleBoundTest::Rows[5]),
                         KonsoleBoundTest::RowName);
// The system is drawn once per fixture, not per console; sysStdBase is listed twice among four and
// so gets about half the fixtures.
INSTANTIATE_TEST_SUITE_P(Mixed, KonsoleBoundFixtures, testing::Values(KonsoleBoundTest::Rows[6]),
                         KonsoleBoundTest::RowName);
INSTANTIATE_TEST_SUITE_P(MixedAgain, KonsoleBoundFixtures,
                         testing::Values(KonsoleBoundTest::Rows[7]), KonsoleBoundTest::RowName);
