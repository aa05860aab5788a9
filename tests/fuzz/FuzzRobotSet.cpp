// Fuzz harness of the robot set file of the robot base: the input is the file; reading it
// ends in a set or in the XML reader's error, and a set read writes itself back and reads the
// same places again (the lengths to the 15 significant digits a number is written with).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzKitStart.h"
#include "FuzzSupport.h"
#include "RahmenRobot.h"
#include "SysXML.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartKit();
    const std::string file = FuzzWriteScratch("Fixture-Standard.xml", FuzzBytes(Data, Size));
    FuzzRun([&] {
        TRahmenRobotSet set;
        LoadXmlFile([&](TSysXMLDocument& d) { set.LoadFromXML(d); }, file);
        SaveXmlFile([&](TSysXMLDocument& d) { set.SaveToXML(d); }, file);
        TRahmenRobotSet again;
        LoadXmlFile([&](TSysXMLDocument& d) { again.LoadFromXML(d); }, file);
        const bool sameLength = again.FXLen == set.FXLen ||
                                std::fabs(again.FXLen - set.FXLen) <= 1e-14 * std::fabs(set.FXLen);
        if (again.FItemList.size() != set.FItemList.size() || !sameLength ||
            again.FProfil != set.FProfil) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < set.FItemList.size(); ++i) {
            if (again.FItemList[i]->FPositionTM != set.FItemList[i]->FPositionTM ||
                again.FItemList[i]->FName != set.FItemList[i]->FName) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
