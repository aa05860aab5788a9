// Creation texts come from part lists inside design files: a value a kind refuses is the
// element's minor error (the part is not built, the design's other parts are), never an
// assertion.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "QvBase.h"

namespace {
class CreationTextRefusals : public TCatalogueTest {};

TEST_F(CreationTextRefusals, EachIsTheElementsMinorError) {
    const struct {
        const char* Class;
        const char* Text;
        const char* Message;
    } cases[] = {
        {"TQvPratze", "LA58 M8 HH46", "keine Artikelnummer"},
        {"TQvAbstimmblockShim", "Profil=apQv16S H100 B60 L10", "Raster 25, 40 oder 50 erwartet"},
        {"TQvKnieVerl", "N900002", "kein Verlängerungs-Artikel"},
        {"TQvKnieRingDruck", "N4711 Par=\"D20\"", "kein Druckring-Artikel"},
        {"TQvRPAdapterPlatte100", "", "HT=1 erwartet"},
        {"TQvZylinderAnlage", "N0123 DA12 L6", "ist nicht die Artikelnummer"},
        {"TQvUnit", "N5 H100 B30 L40 TYP5", "Unerlaubter Unit-Typ!"},
        {"TQvQuaderFortsetzung", "QFParams=\"XP3\"", "ohne 1, 2 oder 3 Rasterbreiten"},
        {"TQvQAdapter", "N1 A\"apQv40D\" B\"apKB25D\" H=-1", "negative Höhe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Class) + " \"" + c.Text + "\"");
        try {
            std::unique_ptr<TQvElement> e = TQvElement::CreateByClassName(c.Class, c.Text);
            ASSERT_TRUE(e) << "no registered kind";
            e->AfterCreateByParam();
            ADD_FAILURE() << "built";
        } catch (const TQvElement::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        } catch (const EAssertionFailed& e) {
            ADD_FAILURE() << "an assertion: " << e.what();
        }
    }
}
} // namespace
