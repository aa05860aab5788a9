// Lowest layer of the framework: assertion handler, threads, module start of the kernel.
#include "SysKernel.h"

#include <fstream>

namespace {
std::thread::id GMainThreadId = std::this_thread::get_id();

std::string ModuleNameOf(const char* fileName) {
    std::string name = fileName ? fileName : "";
    auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string AssertionText(const std::string& message) {
    static const std::string kResource = "Auswertung von assert fehlgeschlagen";
    auto sameText = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y) {
                return false;
            }
        }
        return true;
    };
    if (message.empty() || sameText(message, "Assertion fehlgeschlagen")) {
        return kResource;
    }
    return kResource + ": " + message;
}
} // namespace

void SysKernelInitialize() {
    GMainThreadId = std::this_thread::get_id();
}
void SysKernelFinalize() {}

std::thread::id CurrentThreadId() {
    return std::this_thread::get_id();
}
std::thread::id MainThreadId() {
    return GMainThreadId;
}
bool IsMainThread() {
    return CurrentThreadId() == GMainThreadId;
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            return std::stoi(line.substr(10)) != 0;
        }
    }
    return false;
}

void AssertionHandler(const std::string& message, const char* fileName, int line) {
    std::string module = ModuleNameOf(fileName);
    std::string text = AssertionText(message);
    throw EAssertionFailed(text + " (" + module + ", Zeile " + std::to_string(line) + ")", module,
                           line);
}

void AssertionHandlerMayReturn(const std::string& message, const char* fileName, int line) {
    // The question under a debugger needs the UI hook; without one the assertion raises.
    AssertionHandler(message, fileName, line);
}
