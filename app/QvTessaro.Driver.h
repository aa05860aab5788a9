// The program driven from outside its window (the window tests): whoever sets the driver gets
// the running main window once it is ready, inside the program's event loop.
#pragma once

#include <functional>

class TMainWindowParts;

std::function<void(TMainWindowParts& Main)>& ProgramDriver();
// The program's main, for a test program that runs it with a driver set.
int QvTessaroMain(int argc, char** argv);
