// Fuzz harness of the article lookup: article number, description, dimension text and profile
// name (one per line) become an element against a small article table. The lookup's own
// assertions are findings; the element kinds' refusals of what the lookup hands them and the
// program's errors are answers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ArtikelAbruf.h"
#include "FuzzStdGenStart.h"
#include "SysDatabase.h"

namespace {
void Start() {
    if (!FuzzStartStdGen()) {
        return;
    }
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, DDims, Raster) values (?, ?, ?, ?)");
    const std::vector<std::vector<TDbValue>> rows = {
        {std::string("101205"), std::string("Quader"), std::string(" 25x  50x 500"),
         std::int64_t{25}},
        {std::string("240300"), std::string("Kranöse"), std::string("M10"), std::int64_t{-1}},
        {std::string("89424"), std::string("Schraubbock m. Feingewinde"),
         std::string("M24x1  H= 38- 50"), std::int64_t{-1}},
        {std::string("86492"), std::string("Senkrechtspanner"), std::string("NWR1"),
         std::int64_t{-1}}};
    for (const auto& r : rows) {
        q->SetParams(r);
        q->ExecSQL();
    }
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> res;
    std::size_t from = 0;
    for (std::size_t p = Text.find('\n'); p != std::string::npos && res.size() < 3;
         p = Text.find('\n', from)) {
        res.push_back(Text.substr(from, p - from));
        from = p + 1;
    }
    res.push_back(Text.substr(from));
    res.resize(4);
    return res;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::vector<std::string> f = Lines(std::string(FuzzBytes(Data, Size)));
    TQvProfile profil = apNone;
    TEnum<TQvProfile>::TryGetValue(f[3], profil);
    try {
        TArtikelAbruf::CreateQv(f[0], f[1], f[2], profil, "", "");
    } catch (const EAssertionFailed& e) {
        if (std::string(e.what()).find("TArtikel") != std::string::npos) {
            FuzzFail("assertion", e);
        }
    } catch (const Exception&) {
    }
    return 0;
}
