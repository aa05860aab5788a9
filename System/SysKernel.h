// Lowest layer of the framework: assertion handler, threads, module start of the kernel.
#pragma once

#include <string>
#include <thread>

#include "SysBase.h"

void SysKernelInitialize();
void SysKernelFinalize();

std::thread::id CurrentThreadId();
std::thread::id MainThreadId();
bool IsMainThread();

// True when a tracer (debugger) is attached to the process.
bool DebuggerAttached();
