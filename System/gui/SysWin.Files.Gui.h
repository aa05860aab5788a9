// The open-file dialog behind PickFileName.
#pragma once

void SysWinFilesGuiInitialize();
void SysWinFilesGuiFinalize();
