// Tests of the kernel helpers.
#include <gtest/gtest.h>

#include "SysKernel.h"

TEST(AssertionHandler, MessageNamesModuleAndLine) {
    try {
        QV_ASSERT_MSG(false, "Wert fehlt");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Auswertung von assert fehlgeschlagen: Wert fehlt (SysKernelTest, Zeile " +
                      std::to_string(__LINE__ - 5) + ")");
    }
    try {
        QV_ASSERT(1 == 2);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Auswertung von assert fehlgeschlagen (SysKernelTest", 0),
            0u);
    }
}
