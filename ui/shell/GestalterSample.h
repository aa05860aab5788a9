// The sample design a new user sees on the first start: a bent sheet made with the kernel's
// makers and written as STEP, a standard-base frame below it and nine adaptations: rests of
// several contact kinds, three of them with clamps, two fitting pins in a hole and a slot and
// a stop on the flange. Written by the program itself into the system folder when it is
// missing there; its part lists come from the standard generator, which reads the article
// database.
#pragma once

#include <string>

namespace GestalterSample {

// "Beispiel.qvx" in the system folder; empty while no system folder is set.
std::string FileName();
// Writes the sample project into Qvx through a project manager item of its own, which is
// dropped again; the project manager's other items stay. False, with Error set, when it could
// not be written.
bool Write(const std::string& Qvx, std::string& Error);
// Writes the sample when the system folder lacks it; false only when writing failed.
bool Install();

} // namespace GestalterSample
