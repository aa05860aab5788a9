// Installs the design's resolver of robot files into the kit for the time the model runs.
#include "RobotFiles.h"

#include "BaseModelObjects.h"
#include "QvKinRobot.h"

void RobotFilesInitialize() {
    SetRobotFileResolver([](const std::string& LocalName) {
        if (!HasCurrentBaseModel()) {
            throw TBaseModel::eMinor(SafeFormat("no model or resource file \"%s\"", {LocalName}));
        }
        // the preferred path also when no file is there yet: a missing robot file is written
        return CurrentBaseModel()->ExpandExternalDataFileName(LocalName, false);
    });
}

void RobotFilesFinalize() {
    SetRobotFileResolver(nullptr);
}
