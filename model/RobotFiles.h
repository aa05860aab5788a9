// The robot files of the current design: the kit's flexible robots find them through the
// design's choice between its own "Robot" folder and the resources' one.
#pragma once

void RobotFilesInitialize();
void RobotFilesFinalize();
