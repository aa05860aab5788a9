// A stand-in for freecadcmd in the STEP export tests: takes "-P <folder>" pairs and a script,
// records its arguments in "<script>.args" and, as the script's comments ask, writes the STEP
// file of the script's last export line, prints FreeCAD's exception line, writes nothing or
// hangs.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const std::string script = argv[argc - 1];
    {
        std::ofstream rec(script + ".args");
        for (int i = 1; i < argc; ++i) {
            rec << argv[i] << "\n";
        }
    }
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    if (s.find("fake:hang") != std::string::npos) {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    if (s.find("fake:raise") != std::string::npos) {
        std::cout << "Exception while processing file: " << script << " [boom]" << std::endl;
        return 0;
    }
    if (s.find("fake:nofile") != std::string::npos) {
        return 0;
    }
    const std::string head = "ImportGui.export (fexportlist,u\"";
    const std::size_t p = s.rfind(head);
    if (p == std::string::npos) {
        return 3;
    }
    const std::size_t start = p + head.size();
    const std::string target = s.substr(start, s.find('"', start) - start);
    std::ofstream(target, std::ios::binary) << "ISO-10303-21;\nEND-ISO-10303-21;\n";
    std::cout << "fake FreeCAD wrote " << target << std::endl;
    return 0;
}
