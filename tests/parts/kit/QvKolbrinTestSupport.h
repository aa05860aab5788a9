// Checks shared by the positioning-kit tests: local boxes, creation by class name and children.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"

// The first volume item's local box runs from C to D (within 1e-6).
testing::AssertionResult HasBox(const TQvElement& E, const TVector3D& C, const TVector3D& D);
// The element's top stacking point (its stack-plus) is P.
testing::AssertionResult HasTop(const TQvElement& E, const TVector3D& P);
// A new element of the registered class of that simple name, made as a file line makes it
// (whose texts always name a profile).
std::unique_ptr<TQvElement> CreateByName(const std::string& ClassName,
                                         const std::string& CParam = "Profil=apNone");
// The class names of the direct children, joined by blanks.
std::string ChildClasses(const TQvElement& E);
// The keys of the screws among the direct children, joined by blanks.
std::string ScrewKeys(const TQvElement& E);
// The lines among the byte code a drawing records that start with Code ("obglxPushTextParams").
std::vector<std::string> RecordedLines(const std::vector<std::string>& Recorded,
                                       const std::string& Code);
// The caption texts among the byte code a drawing records ("obglxSetText '12.5°'").
std::vector<std::string> CaptionTexts(const std::vector<std::string>& Recorded);
